// The data service of a company's invoice database (module 6, "szamla"): invoice pads with
// their bank account and note, the seller block and the printed number of an invoice, and
// whole invoices (header, lines, seller block, address, finance and stock postings, note) with
// their serials, cancellation and final-invoice marks, print counter and stock link.
//
// An invoice is identified by {pad kind, pad id, serial}, a pad by {pad kind, pad id}. A new
// invoice takes the next serial of its pad (the pad's start number when the pad has none yet);
// the serial is read and the header stored under the pad's write lock inside the insert's own
// transaction, so two workstations issuing from one pad never get the same serial and never
// leave a gap. A refused lock comes back as 5 with nothing written; the caller may try again.
#pragma once
#include <map>
#include <string>
#include <cstdint>

#include "tervix/db/engine/dbwriters.h"
#include "tervix/db/engine/keymanip.h"
#include "tervix/db/engine/recselector.h"
#include "tervix/db/records/szamla.h"
#include "tervix/services/dbwkeys.h"

class DKYSession;
class RDMDb;
class RecStore;

// The key of an invoice.
struct SzamlaKulcs {
    int32_t allomanyjelleg = 0;
    int32_t allomanykod = 0;
    int32_t tetelszam = 0;
};

// The pad selector of the pad writers: one pad by {pad kind, pad id}.
using SzamlaallomanySelector = TypedSingleRecSelector<dbw::Long2, dbrec::szamla::SZAMLAALLOMANY,
                                                      dbrec::szamla::K_SZAMLAALLOMANY_AZON, ByteStructManipL2>;

// One invoice language: a code, the name (at most 30 characters) and the short name (at most
// 10). The name lies where a code-list row keeps its text, so a code-list receiver takes it.
#pragma pack(push, 1)
struct NyelvRow {
    int32_t kod;
    char nev[31];
    char rovidnev[13];
};
#pragma pack(pop)
static_assert(sizeof(NyelvRow) == 48);

// The payment summary of an invoice (part 1 of a search row beside its header): the paid
// total, the second total, the latest payment date and the currency.
#pragma pack(push, 1)
struct SzamlaKiegyenlitesOsszeg {
    double fizetve;
    double fizetve2;
    int32_t utolsoDatum;
    char mnbkod[5];
};
#pragma pack(pop)

class DBWSzamla {
public:
    // Pad kinds.
    static constexpr int kSzamla = 1;
    static constexpr int kSzallitolevel = 8;
    static constexpr int kEgyebBizonylat = 64;
    // Status bits of an invoice header (sztornirozva).
    static constexpr int kSztornozott = 1;
    static constexpr int kVegszamlazott = 2;
    // Base types of invoice kinds (nyomtatasmodkod, and alaptipus of a user-defined type).
    static constexpr int kErvenytelenito = 2;
    static constexpr int kHelyesbito = 5;
    // Open end of a serial range.
    static constexpr int32_t kUtolso = 0x7FFFFFFF;
    // Search kinds of KeresSzamla (header fields 16000 + position, address fields 29000 + position).
    enum KeresMod {
        kKeresSzamlatipus = 16002,    // the number in the rogzitesido slot
        kKeresPartnernev = 16011,     // invoices of the partners whose name starts with the text
        kKeresErtek = 16029,          // the value within the amount's tolerance
        kKeresVevonev = 16033,        // buyer names starting with the text
        kKeresSztornozott = 16036,    // cancelled invoices
        kKeresSztornozo = 16037,      // cancelling invoices
        kKeresSorszam = 16046,        // from a serial on; a negative number counts back from the end
        kKeresTeljesites = 16047,     // a delivery date "d" or a range "d1-d2"
        kKeresVevokod = 16049,        // buyer codes starting with the text
        kKeresPartnerkod = 16050,     // partner codes starting with the text
        kKeresCimnev = 29003,         // address names (either line) starting with the text
    };
    // Part keys of a search row.
    static constexpr int kReszFej = 0;
    static constexpr int kReszKiegyenlites = 1;

    explicit DBWSzamla(DKYSession* session);
    ~DBWSzamla();
    DBWSzamla(const DBWSzamla&) = delete;
    DBWSzamla& operator=(const DBWSzamla&) = delete;

    // Takes the open invoice, partner, parameter, finance and system databases of the
    // session's current company; opens nothing. Without a session every slot is null.
    bool AttachSession();
    RDMDb* GetSzamlaDb() const { return szamlaDb_; }

    // ---- invoices ----
    // One invoice into the receivers (a null receiver skips its part), always under read locks
    // (refused: 5), on the session's invoice database. A missing key: serial 0 reads the pad's
    // first invoice, kUtolso its last, any other serial the next one (direction > 0) or the
    // previous one (< 0), falling back to the other side; direction 0 gives 2.
    int ReadSzamla(RecStore* fej, RecStore* tetelek, RecStore* cim, RecStore* ceg, RecStore* megj,
                   RecStore* penzkontir, RecStore* anyagkontir, const SzamlaKulcs& kulcs, int irany);
    // Stores one invoice per header row. A header row with serial 0 takes the next serial of
    // its pad; the serial output is the counter after the last row. A line row whose key is
    // set and differs from its header row's key belongs to a later header row. A header with
    // stornosorszam cancels that invoice of its pad; a header of a kind 1 pad with
    // {gyujtoperiodus, ismetles, -serial} settles that advance invoice (the three are stored 0).
    // Without the flag the caller's transaction and locks hold the numbering: they must include
    // the write lock of the pad (10015) for two workstations to get distinct serials.
    int InsertSzamla(RecStore& fej, RecStore& tetelek, RecStore* cim, RecStore& ceg, RecStore* megj,
                     RecStore& penzkontir, RecStore& anyagkontir, int32_t& tetelszam, bool flag);
    // Replaces the invoice of the first header row under its serial, with the printed number
    // built afresh from the pad. A header row with serial 0 has no old invoice: nothing is
    // erased and it is stored as a new one.
    int UpdateSzamla(RecStore& fej, RecStore& tetelek, RecStore* cim, RecStore& ceg, RecStore* megj,
                     RecStore& penzkontir, RecStore& anyagkontir, bool flag);
    // The invoices of a pad from the first serial to the last (0 or kUtolso: no upper bound)
    // with every part, and their address records; the pad's own address record stays.
    int EraseSzamla(int jelleg, int kod, int32_t elso, int32_t utolso, bool flag);
    // Marks the invoice cancelled by the canceller's serial (same pad); once only: again for the
    // same canceller 0, for another one -100; 2 missing.
    int StornoSzamla(int jelleg, int kod, int32_t tetelszam, int stornoJelleg, int stornoKod, int32_t stornoTetelszam,
                     bool flag);
    // Corrects the printed mark, the cancelled mark and the canceller's serial of a stored header
    // and nothing else, under the header's write lock (2 missing). A printed marker already set
    // stays; the final-invoice mark is kept.
    int JavitSzamlaJelek(const SzamlaKulcs& kulcs, bool nyomtatott, bool ervenytelenitve, int32_t stornosorszam,
                         bool flag);
    // Marks the advance invoice settled by the final invoice; once only: again for the same
    // final invoice 0, for another one -100; 2 missing.
    int VegszamlazSzamla(const SzamlaKulcs& eloleg, const SzamlaKulcs& vegszamla, bool flag);
    // Counts a print for the invoices from the key's serial to the last serial (reset: sets
    // the counters to 0); the counter of the last invoice written goes to szamlalo.
    int SzamlaNyomtatva(const SzamlaKulcs& elso, int32_t utolso, bool reset, int& szamlalo, bool flag);
    // The invoice's stock link "R<series>-<number>". Without find the header is the current
    // record already (a caller inside its own transaction).
    int WriteAnyagkontir(const SzamlaKulcs& kulcs, int sorozat, int szam, bool find, bool flag, RDMDb* db = nullptr);
    // 2 when the invoice or its stock link is missing.
    int ReadAnyagkontir(RecStore& receiver, const SzamlaKulcs& kulcs, bool lock, RDMDb* db = nullptr);
    // The smallest and largest serial of the pad; 0 for a pad without invoices. A null pointer
    // asks for none of that one (the largest alone is one look-up fewer).
    int GetElsoUtolsoSzamla(int32_t* elso, int32_t* utolso, int jelleg, int kod, bool lock, RDMDb* db = nullptr);
    // The issue date of the pad's last invoice (serial 0) or of the invoice before the serial;
    // 0 when there is none; 2 with the date unchanged when the serial does not exist.
    int GetSzamlaDatum(int32_t& datum, int jelleg, int kod, int32_t tetelszam, bool lock);
    // The serial and date of the pad's last printed invoice; none printed: the start number
    // minus 1 (when positive) and date 0. 2 for a missing pad.
    int GetUtolsoNyomtatottSzamla(int32_t& tetelszam, int32_t& datum, int jelleg, int kod, bool lock);

    // ---- pads ----
    // Every pad of the kind (every kind below 1), each with its bank-account record as the
    // part 10029 of its row.
    int ReadSzamlaallomanyok(RecStore& receiver, int jelleg, bool lock, RDMDb* db = nullptr);
    int ReadSzamlaallomany(RecStore& store, int jelleg, int kod, bool lock, RDMDb* db = nullptr);
    // Creates the store's pads and the bank-account record of the first (one that exists
    // already is kept).
    int InsertSzamlaallomany(RecStore& store, const char* bankszamla, bool flag, RDMDb* db = nullptr);
    // Rewrites the pad the selector finds from the store's current row and writes its bank
    // account.
    int UpdateSzamlaallomany(RecStore& store, const char* bankszamla, SingleRecSelector& sel, bool flag,
                             RDMDb* db = nullptr);
    // Deletes the pad with its note and bank account: 2 when missing; -100 with nothing
    // removed while the pad still has invoices.
    int DeleteSzamlaallomany(SingleRecSelector& sel, bool flag, RDMDb* db = nullptr);
    int ReadAllomanyMegj(RecStore& store, int jelleg, int kod, bool lock, RDMDb* db = nullptr);
    int WriteAllomanyMegj(RecStore& store, int jelleg, int kod, bool flag, RDMDb* db = nullptr);
    // The seller block (szlaceg_rec) of the pad's invoices from the company record: the EU VAT
    // number when asked and the pad is a foreign-currency pad; the pad's bank account before
    // the company's; the bank of the pad, else of the company.
    int ReadSzallitoAdatok(RecStore& receiver, int cegkod, bool euAdoszam, int jelleg, int kod, bool lock,
                           RDMDb* db = nullptr);
    // The invoices of the kind's pads whose year text is the year or empty: 0 when the walk
    // reached another kind, 2 when it ran off the last pad.
    int CountSzamlak(int& darab, int jelleg, int ev, bool lock, RDMDb* db = nullptr);
    // The printed invoice number (at most 16 characters) into out.
    static void FormatSzamlaszam(char (&out)[17], int forma, const char* szamlajel, int32_t tetelszam,
                                 const char* idoszak, int jelleg, int kod, int tombtipus);
    // The printed number the pad gives the serial, as a stored invoice of the pad carries it.
    static void PadSzamlaszam(char (&out)[17], const szamlaallomany_rec& pad, int32_t tetelszam);
    // The number forms as {code, example} code-list rows.
    int ListSzamlaszamFormak(RecStore& receiver);
    // The invoice languages as NyelvRow rows: the keys of section "NYELV" of "\form\devszla.ini"
    // beside the company folders, numbered from 1 in file order; without any, the built-in
    // five (1 magyar ... 5 német/magyar). Returns 0.
    int ReadNyelvek(RecStore& receiver);

    // ---- searches and lists ----
    // The invoices of one pad by search kind, always under read locks (refused: 5). The text is
    // only a key bound or a filter value. With the payment summary each header comes as a row
    // with its summary as part 1 (none for cash invoices, fizmodkod 1). An unknown kind: 2 with
    // the store untouched.
    int KeresSzamla(RecStore& store, int mod, int jelleg, int kod, const char* text, bool kiegyenlites);
    // The amount tolerance of the value search: a difference strictly below it matches; 0 for
    // an amount of 1000000000 or more (nothing matches).
    static double ErtekTures(double ertek);
    // The customer list of the pads of the selection text ("[kind:id],..."): one
    // szamlavevolista_rec row per invoice delivered between the dates whose buyer code lies
    // in the range (an empty bound is open), only those with a balance when asked; each buyer
    // once as a gyujtokod_rec to the buyer receiver when the last pad's walk ended well.
    int ReadVevolista(RecStore& rows, RecStore& vevok, const char* kodTol, const char* kodIg, int32_t datumTol,
                      int32_t datumIg, bool csakNyitott, const char* tombok);
    // The exchange units of the currencies of the system database by currency code; empty
    // without the database.
    static int DevizaEgysegek(RDMDb* biltosys, std::map<std::string, int32_t>& egysegek);
    // The codes of the cash payment methods of the parameter database (the caller holds its
    // read lock); empty without the database.
    static int KeszpenzesFizetesimodok(RDMDb* param, std::vector<int32_t>& kodok);
    // The invoice kinds the pad kind allows as code-list rows.
    int ListSzamlafajtak(RecStore& receiver, int jelleg, RDMDb* db = nullptr);
    static bool IsSzamlatipusEngedelyezett(int szamlatipus, int jelleg);
    int ListAllomanyfajtak(RecStore& receiver, int jelleg);
    int ListNyomtatasiTipusok(RecStore& receiver);
    // The user-defined invoice types (nyomtatasimod_rec) whose base kind the pad kind allows.
    int ReadSzamlatipusok(RecStore& receiver, int jelleg, bool lock, RDMDb* db = nullptr);

    // The base type of an invoice kind: a type of the type list gives its alaptipus, any other
    // code is a built-in kind and its own base type. On the given database, without locks.
    static int SzamlatipusAlaptipus(RDMDb& d, int32_t nyomtatasmodkod, int& alaptipus);
    // The same on the service's invoice database under a read lock (refused: 5).
    int SzamlatipusAlaptipus(int32_t nyomtatasmodkod, int& alaptipus);

private:
    int insertSzamla(RDMDb& d, RecStore& fej, RecStore& tetelek, RecStore* cim, RecStore& ceg, RecStore* megj,
                     RecStore& penzkontir, RecStore& anyagkontir, int32_t& tetelszam);
    int eraseSzamla(RDMDb& d, int jelleg, int kod, int32_t elso, int32_t utolso);
    int stornoSzamla(RDMDb& d, int jelleg, int kod, int32_t tetelszam, int32_t stornoTetelszam);
    int vegszamlazSzamla(RDMDb& d, const SzamlaKulcs& eloleg, const SzamlaKulcs& vegszamla);
    int writeAnyagkontir(RDMDb& d, const SzamlaKulcs& kulcs, int sorozat, int szam, bool find);

    DbRef szamlaRef_;
    DKYSession* session_;
    RDMDb* szamlaDb_ = nullptr;
    RDMDb* partnerDb_ = nullptr;
    RDMDb* paramDb_ = nullptr;
    RDMDb* penzugyDb_ = nullptr;
    RDMDb* biltosysDb_ = nullptr;
};
