// The stock operations object: builds stock documents (a header and its lines) in the caller's
// editing datasets from a source (a copy or a reversal of a stock document, the sale of an
// invoice), posts invoices to stock as sale documents and links documents and invoices both
// ways, and checks a document before it is posted.
//
// A build never writes the database. The writers run on two module databases at once (the
// invoice and the stock database, each with its own locks) inside one named transaction of the
// session; transactions nest, so a failure that each level passes on aborts the whole posting.
#pragma once
#include <cstdint>
#include <vector>

#include "tervix/services/DBWAnyag.h"
#include "tervix/services/DBWSzamla.h"

class DBWBiltosys;
class DBWParam;
class DBWPartner;
class DKYSession;
class RecStore;
class TAfakulcsCDS;
class TDBWAnyagfejCDS;
class TDBWAnyaglabCDS;
class TDBWDevizaCDS;
class TField;

// The parameter block of a build.
struct KeszletezesParams {
    int32_t celRaktar = 0;        // raktarkod of the document to build (the warehouse)
    int32_t celTetelszam = 0;     // its number; 0 for a new document, numbered when posted
    AnyagfejKulcs forras;         // the stock document to copy or reverse
    SzamlaKulcs szamla;           // the invoice to post (pads other than delivery notes)
    SzamlaKulcs szallitolevel;    // the invoice to post when its pad is a delivery-note pad
    unsigned char jelzo = 0;      // not read by the builds
    int32_t tartalek1 = 0, tartalek2 = 0;
    int32_t tizedesek = 2;        // decimals of the document value sums
    TDBWAnyagfejCDS* fej = nullptr;    // the build works on its current row
    TDBWAnyaglabCDS* tetelek = nullptr;
    void* tovabbi = nullptr;           // not read
    TField* osszegMezo = nullptr;      // optional: receives the document's selling value
    TAfakulcsCDS* afakulcsok = nullptr;
    TDBWDevizaCDS* devizak = nullptr;

    void Init() { *this = KeszletezesParams{}; }
};

class QzKeszletezes {
public:
    // Build kinds of KeszitKonyveles.
    enum Epites { kMasolat = 0, kStorno = 1, kSzamlabol = 2, kSzallitolevelbol = 3, kSemmi = 5 };
    // Build results.
    static constexpr int kMarKonyvelt = 4;       // the invoice's stock link already holds a reference
    static constexpr int kNincsTetel = 5;        // no line for the target warehouse
    static constexpr int kErvenytelenitett = 2;  // the header's current row is a cancelled document
    static constexpr int kZarolva = 6;           // a read of the build met another task's lock

    QzKeszletezes(DKYSession* session, int kontextus);
    ~QzKeszletezes();
    QzKeszletezes(const QzKeszletezes&) = delete;
    QzKeszletezes& operator=(const QzKeszletezes&) = delete;

    // ---- builds ----
    // 2 when the header's current row is a cancelled document; kinds 0 copy, 1 reversal, 2 and 3
    // the sale of an invoice, 5 nothing (0); any other kind 1.
    int KeszitKonyveles(int kind, KeszletezesParams& p);
    int MasolKonyveles(KeszletezesParams& p);
    int StornoKonyveles(KeszletezesParams& p);
    // The sale document of one invoice: 0 built, 1 a read failed, 4 built although the invoice
    // already holds a stock reference, 5 no line of the target warehouse, 6 a read met another
    // task's lock. Target 0: the warehouse the lines name, or the pad's when they name none.
    int KonyvelesSzamlabolEpit(KeszletezesParams& p);

    // ---- posting and links ----
    // Posts the invoices of one pad from the first key's serial to the last serial as sale
    // documents. On entry the key's series is the warehouse to post to (0: each invoice's own,
    // the one its lines name, else the pad's); after each posting it holds the new document's
    // series and number (the number stays 0 when nothing was posted). -100 when a build refuses
    // an invoice; 5 refused locks, also those a build's reads met; -26.
    int KonyvelesSzamlabol(const SzamlaKulcs& elso, int32_t utolso, AnyagfejKulcs& bizonylat, int checkMode,
                           bool flag);
    // Posts a document the user built and, when its header names an invoice, writes that
    // invoice's stock reference; a failed reference write is the result.
    int InsertRaktariKonyveles(RecStore& fej, RecStore& tetelek, AnyagfejKulcs& bizonylat,
                               const AnyagfejKulcs* stornozott, int checkMode, bool flag);
    // Links an existing document to an invoice: the invoice number and key into the document
    // header, unless it is linked already and overwrite is clear. 2 when either is missing.
    int WriteSzamlaKapcsolat(const SzamlaKulcs& szamla, const AnyagfejKulcs& bizonylat, bool overwrite, bool flag);

    // ---- checks ----
    // Finding codes of the checks (0 none).
    enum Lelet {
        kRendben = 0,
        kHiba = 1,
        kZarolas = 2,
        kIsmeretlenCikk = 3,
        kTiltottCikk = 4,
        kSzolgaltatas = 5,
        kTobbRaktar = 6,
        kNincsRaktar = 7,
        kKeszlethiany = 8,
        kIsmeretlenGyujtokod = 9,
        kPartnerHiba = 10,
        kNincsKonyvelendo = 11,
        kHianyzoErtek = 12,
    };
    // Check modes, the posting's codes (DBWAnyag): 2 collects a shortage and goes on, 3 skips
    // the stock test, any other stops at a shortage.
    static constexpr int kKeszletTilt = DBWAnyag::kKeszletTilt;
    static constexpr int kFigyelmeztet = DBWAnyag::kKeszletFigyelmeztet;
    static constexpr int kKeszletNelkul = DBWAnyag::kKeszletNelkul;

    // The current line (no locks of its own). The stock out receives the stock read with a
    // finding.
    int CheckTetel(TDBWAnyagfejCDS* fej, TDBWAnyaglabCDS* tetel, double* keszlet, int mode);
    int CheckAktTetel(TDBWAnyagfejCDS* fej, TDBWAnyaglabCDS* tetelek, double* keszlet, int mode, bool flag);
    // Every line; the line number out is the position (from 1) of the finding's line.
    int CheckTetelek(TDBWAnyagfejCDS* fej, TDBWAnyaglabCDS* tetelek, int* sor, double* keszlet, int mode, bool flag);
    // The whole document: the header's required fields, the partner, then every line.
    int CheckKonyveles(TDBWAnyagfejCDS* fej, TDBWAnyaglabCDS* tetelek, int* sor, double* keszlet, int mode,
                       bool partnerKell, bool flag);

    bool IsArazott(int32_t mozgasnem) const;
    DBWAnyag& anyag() { return *anyag_; }
    DBWSzamla& szamla() { return *szamla_; }
    DBWParam& param() { return *param_; }

private:
    int masol(KeszletezesParams& p, bool storno);
    int konyvelesSzamlabol(const SzamlaKulcs& elso, int32_t utolso, AnyagfejKulcs& bizonylat, int checkMode);
    int checkTetelek(TDBWAnyagfejCDS* fej, TDBWAnyaglabCDS* tetelek, int* sor, double* keszlet, int mode);
    // The line with the quantity earlier lines of the document already take of its item.
    int checkTetel(TDBWAnyagfejCDS* fej, TDBWAnyaglabCDS* tetel, double* keszlet, int mode, double elozo);
    struct CheckLocks;
    bool lockChecks(bool partner, CheckLocks& locks);

    std::vector<int32_t> arazottMozgasnemek_;  // the priced movement kinds: 2, 5, 7, 9
    DKYSession* session_;
    int kontextus_;
    DBWAnyag* anyag_;
    DBWBiltosys* biltosys_;
    DBWParam* param_;
    DBWSzamla* szamla_;
    DBWPartner* partner_;
};
