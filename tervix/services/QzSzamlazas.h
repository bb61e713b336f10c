// The invoicing operations object: fills the editing datasets of a new invoice from a source
// document (a copy, a cancellation, a final invoice from delivery notes or proformas, an
// invoice from a stock document), computes the lines and totals with the pad's rounding and
// the cash rounding, prints a run of invoices with the stock posting it causes, and helps the
// invoice form while it is edited.
//
// Printing posts each invoice of a run to stock (QzKeszletezes) and marks it printed in one
// named transaction over the invoice and the stock database, so no invoice is left booked
// without its print mark or the other way round; a failing invoice stops the run.
#pragma once
#include <cstdint>

#include "tervix/services/DBWSzamla.h"

class DBWAnyag;
class DBWBiltosys;
class DBWParam;
class DBWPartner;
class DBWPenzugy;
class DKYSession;
class RecStore;
class TAfakulcsCDS;
class TDataSet;
class TDBWDevizaCDS;
class TDBWSzamlaallomanyCDS;
class TDBWSzamlacimCDS;
class TDBWSzamlafejCDS;
class TDBWSzamlatetelCDS;
class TDBWSzlaanyagkontirCDS;
class TDBWSzlacegCDS;
class TetelSzamitas;
class TField;
class TSzamlaLogoCDS;
class TBlobSegmentCDS;
struct SzamlatombDeviza;
struct SzamlatombKerekites;

class QzSzamlazas {
public:
    // Fill kinds of FillSzamla.
    enum Toltes { kMasolat = 1, kStorno = 2, kBizonylatbol5 = 5, kBizonylatbol6 = 6, kKonyvelesbol = 7,
                  kBizonylatbol8 = 8 };
    // Fill results besides 0 and 1.
    static constexpr int kStornozoSzamla = 2;     // the header row or a source is a cancelling invoice
    static constexpr int kMarStornozott = 3;      // the invoice is cancelled already
    static constexpr int kNemNyomtatott = 4;      // the invoice was never printed
    static constexpr int kMarVegszamlazott = 5;   // the source already has a final invoice
    static constexpr int kMarSzamlazott = 6;      // the stock document is linked to an invoice already
    // Posting modes of the printing.
    static constexpr int kNemKonyvel = 1;
    static constexpr int kCsakUjat = 2;
    // The cash-rounding line.
    static constexpr const char* kKerekitesSzoveg = "5 Ft-ra kerek\xEDt\xE9s";  // CP1250

    // The parameter block of a fill.
    struct FillSzamlaParams {
        SzamlaKulcs cel;                 // the invoice being made
        SzamlaKulcs forras;              // the source invoice, delivery note or proforma
        AnsiString forrasLista;          // serials of several sources, separated by ","
        int32_t forrasRaktar = 0;        // a stock document: series
        int32_t forrasBizonylat = 0;     // and number
        TDBWSzamlafejCDS* fej = nullptr;
        TDBWSzamlatetelCDS* tetelek = nullptr;
        TDBWSzamlaallomanyCDS* tombok = nullptr;
        TDBWSzamlacimCDS* cim = nullptr;
        TDBWSzlacegCDS* ceg = nullptr;
        TBlobSegmentCDS* megj = nullptr;  // may be absent
        TDBWSzlaanyagkontirCDS* anyagkontir = nullptr;
        TDBWDevizaCDS* devizak = nullptr;
        TAfakulcsCDS* afakulcsok = nullptr;  // may be absent for the stock-document fill
    };

    QzSzamlazas(DKYSession* session, int kontextus);
    ~QzSzamlazas();
    QzSzamlazas(const QzSzamlazas&) = delete;
    QzSzamlazas& operator=(const QzSzamlazas&) = delete;

    // ---- amounts and totals ----
    // The line calculator on every line from the first.
    static void RecalcTetelek(TDBWSzamlatetelCDS* tetelek, const TetelSzamitas& szamitas);
    // Lines and header totals of an invoice being filled, with the pad's rounding and currency:
    // net, VAT and the foreign amounts of every line, the totals of the header's current row.
    static void SzamlaSzamitas(TDBWSzamlafejCDS* fej, TDBWSzamlatetelCDS* tetelek, const SzamlatombKerekites& kerekites,
                               const SzamlatombDeviza& deviza);
    // Recomputes the stored gross totals of a run of invoices of one pad (last serial 0 or
    // 0x7FFFFFFF: to the pad's last). 2 without parameter 6/12.
    int CalcSzamlaVegosszeg(const SzamlaKulcs& elso, int32_t utolso, bool flag);
    // Removes the cash-rounding line and, with the flag, adds one that brings the total to the
    // nearest multiple of 5 (the optional text field receives "AKK").
    static void KerekitesSor(TDBWSzamlafejCDS* fej, TDBWSzamlatetelCDS* tetelek, TField* szoveg, bool flag);
    // The lines with a non-zero net amount.
    static int CountTetelek(TDBWSzamlatetelCDS* tetelek);

    // ---- printing with stock posting ----
    // Posts (by the mode: 1 nothing, 2 only invoices without a stock reference, else every
    // one) and counts the print of the invoices from the first key's serial to the last serial
    // of its pad. The print counter out receives the counter of the last invoice. With the flag
    // each invoice is posted and marked in a transaction of its own, so a failing invoice stops
    // the run with its status and leaves the invoices before it printed and booked.
    int NyomtatSzamla(const SzamlaKulcs& elso, int32_t utolso, int& szamlalo, int mode, int checkMode, int32_t raktar,
                      bool flag);
    // Posts the run to stock and writes each posted invoice's stock reference.
    int NyomtatasRKonyveles(const SzamlaKulcs& elso, int32_t utolso, int mode, int checkMode, int32_t raktar, bool flag);
    int NyomtatasRKonyvelesKulon(const SzamlaKulcs& elso, int32_t utolso, int checkMode, int32_t raktar, bool flag) {
        return NyomtatasRKonyveles(elso, utolso, kCsakUjat, checkMode, raktar, flag);
    }

    // ---- filling ----
    int FillSzamla(int kind, FillSzamlaParams& p);
    // Reference mode: 0 clears the stock reference, 1 keeps it, 2 marks it as posted through
    // another document ("(R..)").
    int MasolSzamla(FillSzamlaParams& p, int referenciaMod);
    // The cancelling invoice: quantities negated, its own stock reference cleared (its print
    // posts the goods back); a reference marked "(R..)" is kept, as another document holds
    // those goods.
    int StornoSzamla(FillSzamlaParams& p);
    int SzamlaBizonylatbol(FillSzamlaParams& p);
    int SzamlaKonyvelesbol(FillSzamlaParams& p);
    // After the insert of a final invoice made from several sources: marks every source of the
    // list settled by it (the insert settles only the one the header names).
    int VegszamlazForrasok(const FillSzamlaParams& p, const SzamlaKulcs& vegszamla, bool flag);

    // ---- editing support ----
    // The invoice lines against the item master and the stock: 0, 1 a read failed, 2 unknown
    // item, 3 lines of two warehouses, 4 not enough stock (item code and stock out), 5 item
    // blocked in the warehouse.
    int CheckSzamlaKeszlet(TDBWSzamlatetelCDS* tetelek, double* keszlet, char (*cikkszam)[17], bool keszletCheck,
                           bool lock);
    static void CopyPartnerToVevo(TDataSet* partner, TDBWSzamlafejCDS* fej);
    static void CopySzlacimToSzamlacim(TDataSet* szlacim, TDBWSzamlacimCDS* cim);
    // "R<series>-<number>" or "(R<series>-<number>)".
    static bool ParseKonyvelesRef(const char* text, int32_t& sorozat, int32_t& szam);
    int ReadLogoParams(TSzamlaLogoCDS* logo, bool flag);
    int WriteLogoParams(TSzamlaLogoCDS* logo, bool flag);
    int UpdateParam(RecStore& store, bool flag);

    DBWSzamla& szamla() { return *szamla_; }

private:
    int futas(const SzamlaKulcs& elso, int32_t utolso, int mode, int checkMode, int32_t raktar, int* szamlalo);
    int konyvelesFrame(const SzamlaKulcs& elso, int32_t utolso, int mode, int checkMode, int32_t raktar,
                       int* szamlalo, bool flag);
    // A source invoice into the editing datasets (the header and seller block overwrite their
    // current row, the rest append); the lines only when asked.
    int olvasForras(FillSzamlaParams& p, const SzamlaKulcs& forras, bool tetelekkel);
    int bizonylatbolEgy(FillSzamlaParams& p);
    int bizonylatbolTobb(FillSzamlaParams& p);
    void szamitasTombbel(FillSzamlaParams& p, int jelleg, int kod);
    // Whether the header row is a cancelling invoice (by its kind's base type); the status of
    // the type read.
    int stornozo(TDBWSzamlafejCDS* fej, bool& igen);

    DBWSzamla* szamla_;
    DBWParam* param_;
    DKYSession* session_;
    int kontextus_;
    DBWBiltosys* biltosys_;
    DBWAnyag* anyag_;
    DBWPartner* partner_;
    DBWPenzugy* penzugy_;
};
