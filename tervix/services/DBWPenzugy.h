// The data service of a company's finance database (module 2, "penzugy"), with the invoice
// (module 6), partner (module 11) and parameter (module 1) databases: the document registers,
// the last document numbers, the document-header search, the settlement reads (the
// settlement search, the settlements of one invoice and the paid total of one invoice) and the
// recording of settlements (payment documents with their settlement records). What has been
// paid on an invoice is always worked out from the settlement records; the invoices themselves
// are never changed here.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "tervix/db/engine/dbwriters.h"

class DKYSession;
class RDMDb;
class RecStore;
struct kivezetes_rec;
struct szamlafej_rec;

// The currency an invoice keeps its value in, to reckon its settlements in: a settlement is
// stored as typed (its value in its own currency at its own rate), and what it pays of the
// invoice is its value in this currency.
struct SzamlaPenznem {
    bool devizas = false;  // the pad's foreign-currency flag: the value is kept in mnbkod
    std::string mnbkod;    // the invoice's currency ("" or "HUF": forints)
    double arfolyam = 0;   // the invoice's rate: forints for the currency's unit
    std::map<std::string, int32_t> egysegek;  // exchange units of the currencies (1 when missing)

    // The invoice's currency and rate from its header fields and the pad's flag.
    static SzamlaPenznem Szamla(bool devizas, const char* mnbkod, double arfolyam);
    int32_t Egyseg(const std::string& kod) const;
    // A settlement's value (in mnbkod at arfolyam, forints for that currency's unit; a rate of 0
    // in the invoice's currency is the invoice's rate) in the invoice's currency, rounded to the
    // cent. A value that cannot be reckoned without a rate stays as it is.
    double Kiegyenlites(double ertek, const char* mnbkod, double arfolyam) const;
    // A unit price kept in `mnbkod` (a price form's currency, "" forints) in the invoice's
    // currency at the invoice's rate, rounded to `tizedesek` when it was converted; none when the
    // rate it needs is missing (a price is never taken as the invoice's currency unconverted).
    std::optional<double> Egysegar(double ar, const char* mnbkod, int tizedesek) const;
    // A currency code as these reckon it: "HUF" for forints (an empty code too).
    static std::string Penznem(const char* kod);
    // The value in the invoice's currency, unrounded; none without a rate it needs.
    std::optional<double> Atszamit(double ertek, const char* mnbkod, double arfolyam) const;
    // What is left to pay of an invoice of `ertek` once `fizetve` was paid, to the cent: sums of
    // cents leave binary residues that would read as a debt or an overpayment.
    static double Hatralek(double ertek, double fizetve);
};

class DBWPenzugy {
public:
    // Search modes of SelectBizonylatfej and ReadKiegyenlitesek (key numbers).
    enum KeresMod {
        kKeresSorszam = 30,       // from a serial on; a negative number counts back from the end
        kKeresPartner = 32,       // partner codes starting with the text
        kKeresBizonylatszam = 35,  // document numbers starting with the text
        kKeresKiallitva = 37,     // from an issue date YYYYMMDD on
    };
    // The invoice kind that settlements point at.
    static constexpr int kSzamlaJelleg = 1;

    explicit DBWPenzugy(DKYSession* session);
    ~DBWPenzugy();
    DBWPenzugy(const DBWPenzugy&) = delete;
    DBWPenzugy& operator=(const DBWPenzugy&) = delete;

    bool AttachSession();
    RDMDb* GetPenzugyDb() const { return penzugyDb_; }

    // ---- registers ----
    // The registers of one kind (below 1: of every kind).
    int ReadBizadatbazisok(RecStore& receiver, int bizjelleg, bool lock, RDMDb* db = nullptr);
    // Creates the register of the store's first row; an id holding 0 becomes the next free one
    // of the kind (1 for the first).
    int InsertAllomany(RecStore& store, int32_t* id, bool flag, RDMDb* db = nullptr);
    // Overwrites the register of the store's first row, keeping its stored closing balance, or
    // creates it as given.
    int WriteAllomany(RecStore& store, bool flag, RDMDb* db = nullptr);
    // Adds the amount to the register's closing balance (a missing register is created).
    int UpdateBizonylatZaroegyenleg(int bizjelleg, int allomany, double amount, bool flag, RDMDb* db = nullptr);
    // The highest serial of the register and the highest document code of one direction (0
    // when there is none).
    int LastBizonylatSorszam(int32_t& lastSerial, int bizjelleg, int allomany, int32_t& lastCode, int direction,
                             bool lock, RDMDb* db = nullptr);

    // ---- documents and settlements ----
    // The document headers of one register by search mode; the text is only a key bound.
    int SelectBizonylatfej(RecStore& store, int mode, int bizjelleg, int allomany, const char* text, bool lock,
                           RDMDb* db = nullptr);
    // One settlement row per document found, and each customer of the settled invoices once.
    int ReadKiegyenlitesek(RecStore& rows, RecStore& customers, int mode, int bizjelleg, int allomany,
                           const char* text, bool lock, RDMDb* db = nullptr);
    // The settlement rows of one invoice of a pad.
    int ReadSzamlaKiegyenlitesek(RecStore& receiver, int allomany, int sorszam, bool lock, RDMDb* db = nullptr);
    // The paid total of one invoice, its currency and the latest issue date of its payments. A
    // settlement whose document is missing is left out and the rest still counted. With the
    // invoice's currency the paid total is reckoned in it; paid2 is always the plain sum.
    int SumSzamlaKiegyenlites(double& paid, char (&mnbkod)[5], double& paid2, int32_t& latest, int jelleg,
                              int allomany, int sorszam, bool lock, RDMDb* db = nullptr,
                              const SzamlaPenznem* penznem = nullptr);

    // ---- recording settlements ----
    // A payment is a document of kind 8 in the register of the invoice's pad (one header, one
    // line whose counter-reference names the settlement) and a settlement record tying it to
    // the invoice {1, pad, serial}. The writers lock {10000, 10001, 10005, 10002} with the flag.
    static constexpr int kKiegyenlitesJelleg = 8;
    // One payment per row of the store (kiegyenlites_rec rows): consecutive document serials
    // and codes after the register's last, settlement numbers after the invoice's highest; the
    // register's balance grows by the total. The out values receive the last serial and number.
    int InsertSzamlaKiegyenlites(RecStore& store, int allomany, int sorszam, int32_t* bizonylatSorszam,
                                 int32_t* kivezetesKod, bool flag, RDMDb* db = nullptr);
    // Corrects the payment {8, register, serial} from the store's first row (value, number,
    // dates, collection code, rate) with its line and settlement; the balance follows the
    // difference. 1 when the document has no line.
    int UpdateSzamlaKiegyenlites(RecStore& store, int allomany, int bizonylatSorszam, bool flag, RDMDb* db = nullptr);
    // Deletes the payments of the register from the first to the last serial (0 or 0x7fffffff:
    // no limit) with their lines and settlements; the balance loses their values.
    int DeleteSzamlaKiegyenlites(int allomany, int elsoSorszam, int utolsoSorszam, bool flag, RDMDb* db = nullptr);
    // Takes back one settlement of an invoice with its payment document; the balance loses its
    // value. 0 when there is no such settlement.
    int DeleteSzamlaKivezetes(int allomany, int sorszam, int kivezetesKod, bool flag, RDMDb* db = nullptr);

private:
    // Under the read locks of the settlement reads: the invoice {jelleg, pad, serial} (its
    // status ends the read), then each of its settlements to the function.
    int invoiceSettlements(RDMDb* db, bool lock, int jelleg, int allomany, int sorszam, szamlafej_rec& invoice,
                           const std::function<int(RDMDb&, const kivezetes_rec&)>& each);
    int registerWrite(RecStore& store, bool flag, RDMDb* db, bool newId, int32_t* id, const char* name);

    DbRef penzugyRef_;
    DKYSession* session_;
    RDMDb* penzugyDb_ = nullptr;
    RDMDb* szamlaDb_ = nullptr;
    RDMDb* partnerDb_ = nullptr;
    RDMDb* paramDb_ = nullptr;
};
