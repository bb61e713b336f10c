// The data service of a company's stock database (module 7, "anyag"), with the parameter
// database (module 1) for the price forms: the posting of stock documents with the running
// totals (halmozas_rec) and stock values (raktartorzs_rec) every posting changes, warehouses,
// the item selections and the warehouse-item search, the stock record and selling prices of an
// item in a warehouse, the item's own data (characteristics, second code, note), units,
// characteristic definitions and the product import.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tervix/db/engine/dbwriters.h"
#include "tervix/db/engine/recstore.h"
#include "tervix/db/records/anyag.h"

class CDSRecStoreBase;
class DKYSession;
class RDMDb;
class TDataSet;

// A stock document's key: the warehouse (the numbering series) and the number in it.
struct AnyagfejKulcs {
    int32_t raktarkod = 0;
    int32_t tetelszam = 0;
};

// One posted line as the two value routines take it.
struct MozgasTetel {
    char cikkszam[17] = {};
    int32_t raktarkod = 0;
    double mennyiseg = 0;     // the line's quantity
    int32_t irany = 0;        // +1 incoming, -1 outgoing
    int32_t mozgastipus = 0;  // movement kind of the header
    int32_t mozgasnem = 0;    // movement code of the header
    int32_t datum = 0;
    double elozokeszlet = 0;  // out of UpdateHalmozas: the balance before the line
    double mozgasiar = 0;     // in: the line's price; out: the price the line is valued at
    double eladasiar = 0;
};

// True for the fill kinds of the warehouse-item dataset that take prices (2 and 3).
bool NeedsPriceFill(int fillKind);

class DBWAnyag {
public:
    explicit DBWAnyag(DKYSession* session);
    ~DBWAnyag();
    DBWAnyag(const DBWAnyag&) = delete;
    DBWAnyag& operator=(const DBWAnyag&) = delete;

    // Takes the open stock and parameter databases of the session; opens nothing.
    bool AttachSession();
    RDMDb* GetAnyagDb() const { return anyagDb_; }
    RDMDb* GetParamDb() const { return paramDb_; }

    // Stock-check modes. The document checks (QzKeszletezes) and the posting take the same
    // codes, so a caller hands one mode to both: kKeszletTilt stops the checks at a shortage and
    // makes the posting refuse it (-100); kKeszletFigyelmeztet reports a shortage of the checks
    // as a warning after the other findings and lets the posting through; kKeszletNelkul skips
    // the stock test in both. Any other value stops the checks and refuses nothing here.
    static constexpr int kKeszletTilt = 1;
    static constexpr int kKeszletFigyelmeztet = 2;
    static constexpr int kKeszletNelkul = 3;

    // ---- posting ----
    // Posts the documents of the header store with their lines (each document's lines after
    // the previous document's; a line whose raktarkod or tetelszam is neither 0 nor its
    // document's starts the next document). numbering.tetelszam 0 numbers automatically (the
    // warehouse's last number + 1), else it is the first document's number; on success it
    // holds the last posted number. A cancelled-document key with both parts set marks that
    // document cancelled (one cancelled already: -100). With updateValues the running totals and stock values follow each
    // line (not in an auxiliary-journal warehouse); with kKeszletTilt a line that would make the
    // stock negative refuses the posting (-100). In "InsertRaktariKonyveles" with the flag.
    int InsertRaktariKonyveles(RecStore& headers, RecStore& lines, AnyagfejKulcs& numbering,
                               const AnyagfejKulcs* cancelled, bool updateValues, int checkMode, bool flag,
                               RDMDb* db = nullptr);
    // Rewrites existing documents and replaces their lines as they stand; running totals and
    // stock values stay. 2 when a document does not exist.
    int UpdateRaktariKonyveles(RecStore& headers, RecStore& lines, AnyagfejKulcs& key, bool flag,
                               RDMDb* db = nullptr);
    // The running total of the line's movement kind; sets elozokeszlet.
    int UpdateHalmozas(MozgasTetel& line, RDMDb* db);
    // The stock values of the line's item by the warehouse's price type and book-price
    // decimals; sets the line's mozgasiar to the price it is valued at.
    int UpdateKeszletertek(MozgasTetel& line, int artipus, int decimals, RDMDb* db);
    // Incoming minus outgoing quantity of movement kind 1 (0 without a running total); 2 and
    // stock 0 when the item has no stock record in the warehouse.
    int GetKeszlet(int32_t raktarkod, const char* cikkszam, double* keszlet, bool lock, RDMDb* db = nullptr);
    // Reads ahead what the stock checks and bookings of the items `codes` in the warehouse look
    // up next, one read per record type: the items, their stock records there and, with `totals`,
    // their running totals of movement kind 1. The caller holds the read locks; a code given twice
    // is read once. Changes no currency; 0, or the engine's status of a read that failed.
    int PrefetchKeszlet(int32_t raktarkod, const std::vector<std::string>& codes, RDMDb* db = nullptr,
                        bool totals = true);
    static int GetKeszletElojel(int mozgasnem);
    static int GetMozgasCsoport(int mozgasnem);

    // ---- stock documents ----
    // One document with its lines into the receivers (a null receiver skips its part) and the
    // name and unit of each line's item (a missing item gives no name row), under read locks
    // (refused: 5), on the session's stock database. A missing key: number 0 reads the
    // warehouse's first document, 0x7FFFFFFF its last, any other number the next one
    // (direction >= 0) or the previous one (< 0), falling back to the other side; the key gets
    // the number read. 2 when the warehouse has no document.
    int ReadRaktariKonyveles(RecStore* headers, RecStore* lines, RecStore* names, AnyagfejKulcs& key, int direction);
    // The first and last document number of the warehouse (0 and 0 for none).
    int GetElsoUtolsoSorszam(int32_t* first, int32_t* last, int32_t raktarkod, bool lock, RDMDb* db = nullptr);

    // The document headers of a warehouse by the search key field: 15024 from the number in the
    // text (-N: the last N documents; no text: all), 15025 from the date YYYYMMDD in the text,
    // 15028 from the document number text on, 15026 the partner codes starting with the text
    // (at most 6 characters); any other field 2. A non-zero movement code lists only its
    // documents. Then each collection code the listed headers' partner1 names, once, to the
    // code receiver (the result is the last lookup's: 2 when that code does not exist).
    int ReadAnyagfejek(RecStore& headers, RecStore* codes, int keyField, int32_t raktarkod, const char* text,
                       int32_t mozgasnem, bool lock, RDMDb* db = nullptr);
    // The change of the movement code of a run of documents.
    struct MozgasnemValtas {
        unsigned char aktiv = 0;
        int32_t regi = 0;  // 0: every document, -1: documents without a code, else that code
        int32_t uj = 0;    // 0 keeps the code
    };
    // Deletes the documents from first to last (0: no limit) with their lines, then every
    // running total and stock value of the warehouse; re-posting rebuilds them.
    int EraseRaktariKonyveles(int32_t raktarkod, int32_t first, int32_t last, bool flag, RDMDb* db = nullptr);
    // Re-posts the warehouse's documents in number order: the running totals and stock values
    // rebuilt from nothing, each line's balance before it and (reprice) the book price of
    // outgoing lines, each document's value. Only a re-post from the warehouse's first document
    // up to its last is done (-100 otherwise): a later start would add its documents a second
    // time, an earlier end would leave the documents after it out of the values. 2 for a
    // missing warehouse; an auxiliary-journal warehouse is left as it is.
    int Ujrakonyveles(int32_t raktarkod, int32_t first, int32_t last, bool reprice, bool flag, RDMDb* db = nullptr);
    // The movement code (with its kind and direction) of the documents from first to last.
    int RaktariKonyvelesModositas(int32_t raktarkod, int32_t first, int32_t last, const MozgasnemValtas& valtas,
                                  bool flag, RDMDb* db = nullptr);
    // Every running total of the warehouse.
    int DeleteHalmozasok(int32_t raktarkod, bool lock, RDMDb* db = nullptr);
    // The values of every stock record of the warehouse cleared (the records stay).
    int DeleteKeszletertekek(int32_t raktarkod, bool lock, RDMDb* db = nullptr);

    // ---- warehouses, items, stock records ----
    int ReadRaktarak(RecStore& receiver, bool lock, RDMDb* db = nullptr);
    // A blank stock record of the item carrying the warehouse's currency; 2 without the
    // warehouse.
    int ReadRaktar(RecStore& receiver, int32_t raktarkod, const char* cikkszam, bool lock, RDMDb* db = nullptr);
    // Key 2006 kind 0: every item; kind 1: from..to (a prefix of from when to is empty), by
    // item group; kinds 2 and 3: every item matching the pattern ('@' any one character) and
    // group. Key 2008: by name from the text on (prefix). Anything else: 2.
    int SelectArutorzs(RecStore& receiver, int keyField, int kind, const char* from, const char* to,
                       const char* pattern, int32_t cikkcsoport, bool lock, RDMDb* db = nullptr);
    // One warehouse-item row per item (parts 710002, 710004, 710017, 710007 by price-form
    // position, 710029), by code or name (2006, 2008) or by second code (29001). termek 100 and
    // cikkcsoport 0 filter nothing; blocked mode 0 leaves out items blocked in the warehouse, 1
    // takes all, 2 only blocked ones. `priceForms`: the codes of the first price forms in key
    // order when the caller read them under a lock it holds still; else they are read here.
    int ReadRaktariaruk(RecStore& receiver, int keyField, int32_t raktarkod, const char* from, const char* to,
                        int32_t cikkcsoport, int termek, int blockedMode, RDMDb* anyag = nullptr,
                        RDMDb* param = nullptr, const std::vector<int32_t>* priceForms = nullptr);
    int ReadRaktartorzs(const char* cikkszam, int32_t raktarkod, RecStore* stockRecord, RecStore* prices, bool lock,
                        RDMDb* db = nullptr);
    // Replaces the item's selling prices in the warehouse by the price store's rows and writes
    // the stock record (update or create), in "WriteRaktariErtek".
    int WriteRaktariErtek(const char* cikkszam, int32_t raktarkod, RecStore* stockRecord, RecStore* prices,
                          bool flag, RDMDb* db = nullptr);

    // ---- item data ----
    // The characteristics of codes 20000..20098 go to group1, 20100..21000 to group2.
    int ReadArutorzs(const char* cikkszam, RecStore* item, RecStore* secondCode, RecStore* characteristics,
                     RecStore* group1, RecStore* group2, RecStore* note, bool lock, RDMDb* db = nullptr);
    // A second-code row with an empty barcode, or an empty second-code store, deletes it.
    int WriteAruAdat(const char* cikkszam, RecStore* secondCode, RecStore* characteristics, RecStore* group1,
                     RecStore* group2, RecStore* note, bool flag, RDMDb* db = nullptr);
    // Fills the name and unit of every row's item; 2 at the first item that does not exist.
    int ReadCikknevek(CDSRecStoreBase& names, bool lock, RDMDb* db = nullptr);
    int ReadAnyagjellemzok(RecStore& receiver, bool lock, RDMDb* db = nullptr);
    int ReadMegysegek(RecStore& receiver, bool lock, RDMDb* db = nullptr);
    // The first entries of the walks of ReadRaktarak, ReadMegysegek and ReadAnyagjellemzok
    // asked for ahead (RecSelector::ahead), before they are read: with the other code lists
    // of a window asked so, they go to the server in one round trip.
    int AskCodeLists(RDMDb* db = nullptr);
    // The three built-in item kinds into a dataset whose first two fields are code and name.
    int FillArutipusok(TDataSet* dataSet);
    // Items with their stock record in the warehouse, second code and the prices of the first
    // priceForms price forms, from rows of record parts 710002, 710004, 710029 and 710007; with
    // updateExisting an existing item is overwritten, else every row is a new item. In
    // "ImportTermek" with the flag: every row or none.
    int ImportTermek(RecStore& rows, int32_t raktarkod, bool updateExisting, int priceForms, long* newCount,
                     long* changedCount, bool flag, RDMDb* db = nullptr);
    static bool SplitArujellemzok(RecStore& characteristics, RecStore* group1, RecStore* group2);
    static int MergeArujellemzok(RecStore& target, RecStore* characteristics, RecStore* group1, RecStore* group2);

    // ---- year opening and built-in movement types ----
    // Sums the documents of the source warehouse numbered from `elso` to below `utolso` (0: no
    // limit) into one opening receipt "Évnyitás" of the target warehouse dated `datum`: one line
    // per item in the order the items first appear, its quantity the signed sum of its lines
    // (the sign of each document's movement code, GetKeszletElojel), valued at the item's book
    // price in the source warehouse (an item without a stock record keeps its first line's
    // price). Into the same warehouse every document of it is deleted first, so only the whole
    // warehouse may be given (else -100). Deletion and posting run in one transaction
    // "Evnyitas": a failed posting leaves the warehouse as it was.
    int Evnyitas(int32_t forras, int32_t cel, int32_t elso, int32_t utolso, int32_t datum, RDMDb* db = nullptr);
    // Replaces every movement type by the four built-in ones, in "InsertGyariMozgasnemek".
    int InsertGyariMozgasnemek(bool flag, RDMDb* db = nullptr);

private:
    int postDocuments(RDMDb& d, RecStore& headers, RecStore& lines, AnyagfejKulcs& numbering,
                      const AnyagfejKulcs* cancelled, bool updateValues, int checkMode);
    int priceFormCodes(RDMDb* param, int32_t (&codes)[5], int wanted, int& count);
    // The running total and stock values of one posted line: its balance before it and, for an
    // outgoing line when reprice is set, the book price it is valued at.
    int PostLineValues(anyaglab_rec& l, const anyagfej_rec& h, int irany, int artipus, int decimals, bool reprice,
                       RDMDb& d);
    int deleteHalmozasok(RDMDb& d, int32_t raktarkod);
    int deleteKeszletertekek(RDMDb& d, int32_t raktarkod);
    int ujrakonyveles(RDMDb& d, int32_t raktarkod, int32_t first, int32_t last, bool reprice);

    DbRef anyagRef_;
    DKYSession* session_;
    RDMDb* anyagDb_ = nullptr;
    RDMDb* paramDb_ = nullptr;
};

// ---- the stores of the item selections ----

// Passes on the items of an item group (0: all) whose code matches a pattern (empty: all).
class ArutorzsFilterStore : public RecStore {
public:
    static constexpr char kWildcard = '@';
    // The pattern is lower-cased here.
    ArutorzsFilterStore(RecStore& next, int32_t cikkcsoport, const char* pattern);
    bool receive(const void* record, int partKey) override;
    // At least what the next store takes.
    int rowsWanted() override { return next_.rowsWanted(); }
    // The code, lower-cased, starts with the pattern, each wildcard standing for one
    // character; pattern characters past the code's end must all be wildcards.
    static bool Matches(const char* code, const char* lowerPattern);

private:
    RecStore& next_;
    int32_t cikkcsoport_;
    char pattern_[18] = {};
};

// Builds one warehouse-item row per item received.
class RaktariaruFromArutorzsStore : public RecStore {
public:
    RaktariaruFromArutorzsStore(RDMDb* anyag, RDMDb* param, RecStore& receiver, int32_t cikkcsoport,
                                int32_t raktarkod, int termek, int blockedMode);
    // The codes of the first five price forms in key order: of `known`, or read.
    int loadPriceForms(const std::vector<int32_t>* known = nullptr);
    // Items are taken in batches: the lookups of a batch's rows are read ahead together before
    // its rows are passed on. False when the receiver took no more rows (the walk ends).
    bool receive(const void* record, int partKey) override;
    // A receiver with a row limit: the items of its first batch.
    int rowsWanted() override;
    // The rows of the items still held; called once the walk has ended.
    bool flush();

private:
    bool row(const arutorzs_rec& item);
    RDMDb* anyag_;
    RDMDb* param_;
    RecStore& receiver_;
    int32_t cikkcsoport_;
    int32_t raktarkod_;
    int32_t priceForms_[5] = {};
    int priceFormCount_ = 0;
    int termek_;
    int blockedMode_;
    std::vector<arutorzs_rec> pending_;
};

// Feeds the items of the second codes it receives to a RaktariaruFromArutorzsStore.
class RaktariaruFromMasodcikkStore : public RecStore {
public:
    RaktariaruFromMasodcikkStore(RDMDb* anyag, RDMDb* param, RaktariaruFromArutorzsStore& next, int termek = 100);
    bool receive(const void* record, int partKey) override;

private:
    RDMDb* anyag_;
    RDMDb* param_;
    RaktariaruFromArutorzsStore& next_;
    int termek_;
};
