/*
 * Builds a one-company data root on disk for the stock list tests, fills its databases and runs
 * lists over it, handing back the status with the queue's or the PDF's text. The StockCompany
 * constructor prepares the databases and copies in the shipped form files. After that, records go
 * in raw through put or, for movements, through the posting service in Post. Owner records must be
 * stored before Batches or Characteristics, which look them up to connect to them. RunStockList
 * writes the job section and runs the print window and its list; the PDF variants build on it.
 * ExpectGolden compares such text with a stored file once the run date is masked.
 */
#include "listfixture.h"
#include "golden_date.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "optbase/optset.h"
#include "pageout/printinfo.h"
#include "pageout/prnwin.h"
#include "pageout/xyprinter.h"
#include "platform/sys/literal.h"
#include "printwindow_test.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/db/engine/recstore.h"
#include "tervix/lists/anyagrec.h"
#include "tervix/lists/anyprintwin.h"
#include "tervix/services/DBWAnyag.h"
#include "tests/tervix/db/engine/dbtest.h"

namespace listfix {

namespace {

}  // namespace

// The direction is kept in one byte, 1 for a receipt and 255 (the bits of -1) for an issue.
// konyvmod starts as 1; SeedMovements changes it afterwards for two documents.
anyagfej_rec Head(int32_t warehouse, int32_t number, int32_t mozgasnem, bool receipt, int32_t datum) {
    anyagfej_rec h{};
    h.raktarkod = warehouse;
    h.tetelszam = number;
    h.mozgastipus = 1;
    h.mozgasnem = mozgasnem;
    h.beki = static_cast<unsigned char>(receipt ? 1 : 255);
    h.datum = datum;
    h.konyvmod = 1;
    return h;
}

// Warehouse, document number, line number and date stay zero here, because Post fills them in from
// the document's head.
anyaglab_rec Line(const char* code, double quantity, double price, double sellingPrice, const char* id) {
    anyaglab_rec l{};
    Text(l.cikkszam, code);
    l.mozgas = quantity;
    l.mozgasiar = price;
    l.eladasiar = sellingPrice;
    Text(l.azonosito, id);
    return l;
}

// Fields not named here are zero, so a caller sets just the flags its case needs, as
// SeedStockStatus does for two-unit and batch-tracked items.
arutorzs_rec Item(const char* code, const char* name, int32_t group, const char* unit, float vat) {
    arutorzs_rec r{};
    Text(r.cikkszam, code);
    Text(r.nev, name);
    Text(r.mennyegyseg, unit);
    r.cikkcsoport = group;
    r.afakulcs = vat;
    return r;
}

raktar_rec Warehouse(int32_t code, const char* name, int32_t artipus, int decimals) {
    raktar_rec w{};
    w.raktarkod = code;
    Text(w.nev, name);
    w.artipus = artipus;
    w.tizedes = static_cast<unsigned char>(decimals);
    return w;
}

raktartorzs_rec StockItem(int32_t warehouse, const char* code, double bookPrice, double correction) {
    raktartorzs_rec r{};
    r.raktarkod = warehouse;
    Text(r.cikkszam, code);
    r.nyilvar = bookPrice;
    r.korrkoltseg = correction;
    return r;
}

// in and out are in the item's first unit, in2 and out2 in its second. LEM-2 is given 2 in and 20
// in2, which fits its ratio of 10 to 1.
halmozas_rec Accumulation(int32_t warehouse, const char* code, int32_t kind, double in, double out, double in2,
                          double out2) {
    halmozas_rec h{};
    h.raktarkod = warehouse;
    Text(h.cikkszam, code);
    h.mozgastipus = kind;
    h.bevetelmenny = in;
    h.kiadasmenny = out;
    h.bevetelmenny2 = in2;
    h.kiadasmenny2 = out2;
    return h;
}

// Holds no warehouse: a batch belongs to one through the stock item that Batches connects it to.
fifobe_rec Batch(const char* code, const char* id, double price, double remaining) {
    fifobe_rec b{};
    Text(b.cikkszam, code);
    Text(b.azonosito, id);
    b.beszar = price;
    b.maradek = remaining;
    return b;
}

StockCompany::StockCompany() {
    // Module numbers 7, 1 and 11 reappear in the folder names, and StockDb, ParamDb and PartnerDb
    // must spell the same places. The stock row has nullptr where the other two name a database;
    // the MakeDb call below deals with that one.
    Add({{1, 7, 0, 0, "001\\07\\000\\anyag", "anyag", nullptr},
         {1, 1, 0, 0, "001\\01\\000\\", "param", "param"},
         {1, 11, 0, 0, "001\\11\\000\\", "partner", "partner"}});
    listtest::MakeDb(root, "001/07/000", "anyag");
    listtest::WithDb<ListDb::System>(root + "biltosys/biltosys", [&](StoreDb&) {
        CEG c;
        c.rec.cegkod = 1;
        // The literal is split because b and a are hex digits: "\xF3ba" would be read as one
        // escape that does not fit a char. In the street name the blank ends the escape.
        Text(c.rec.cegnev, "Pr\xF3" "ba Kft.");
        Text(c.rec.iranyitoszam, "1051");
        Text(c.rec.varos, "Budapest");
        Text(c.rec.utca, "F\xF5 utca 1.");
        ASSERT_EQ(c.NewObj(), 0);
    });
    // The system data folder holds the country table and the shipped dictionaries.
    SetOPTSETString(7, root.c_str());
    // GoogleTest's ASSERT macros return from the function with an expression, which a constructor
    // may not do. The copies therefore use EXPECT, and a failed one lets the setup go on.
    EXPECT_TRUE(sys::CopyFile(AnsiString(listtest::ShippedData()) + "/vista.ctb", root + "vista.ctb", true));
    sys::ForceDirectories(root + "cat/dbd");
    EXPECT_TRUE(sys::CopyFile(AnsiString(listtest::ShippedData()) + "/cat/dbd/dbwtemp.dbd",
                              root + "cat/dbd/dbwtemp.dbd", true));
    sys::ForceDirectories(root + "FORM");
    for (const char* f : {"anyaglst.ini", "listform.ini", "devszla.ini"})
        EXPECT_TRUE(sys::CopyFile(AnsiString(listtest::ShippedData()) + "/form/" + f, root + "FORM/" + f, true)) << f;
    LongParam(1, 20090315);
}

// The log path is shared by the whole process and outlives the company, so it is emptied here to
// leave none behind for the next test.
StockCompany::~StockCompany() { RDMErrorLogPath() = AnsiString(); }

// Company, module and database number make up the folder; the path ends in the database's name
// without an extension.
AnsiString StockCompany::StockDb() const { return root + "001/07/000/anyag"; }
AnsiString StockCompany::ParamDb() const { return root + "001/01/000/param"; }
AnsiString StockCompany::PartnerDb() const { return root + "001/11/000/partner"; }

// Stores `count` records of `size` bytes that lie one after another in memory. The record type is
// known just as a number here, so the caller must pass a type, size and kind that belong together.
void StockCompany::put(const AnsiString& db, int kind, int type, const void* records, size_t size, size_t count) {
    // A record object of the type over the raw bytes.
    struct Raw : BiltoObj {
        Raw(int type, size_t size, ListDb kind) : type_(type), kind_(kind), bytes_(size) {}
        // Looked up at each call, so a record goes to the database that is current for its kind
        // then, not the one current when the object was made.
        StoreDb* DefaultDb() override { return CurrentListDb(kind_); }
        void* RecData() override { return bytes_.data(); }
        int RecDataSize() override { return static_cast<int>(bytes_.size()); }
        int RecType() override { return type_; }
        int type_;
        ListDb kind_;
        std::vector<char> bytes_;
    };
    // Record i starts at byte i * size, so with 40-byte records the third one starts at 80. A
    // failed assertion leaves the lambda: later records are not stored, while the code that called
    // put runs on.
    auto store = [&](StoreDb&) {
        for (size_t i = 0; i < count; ++i) {
            Raw r(type, size, static_cast<ListDb>(kind));
            std::memcpy(r.bytes_.data(), static_cast<const char*>(records) + i * size, size);
            ASSERT_EQ(r.NewObj(), 0) << type;
        }
    };
    // WithDb takes the kind as a template argument, so the run-time number is matched against the
    // three kinds by hand. A further kind needs a line here, otherwise its records are not stored.
    if (kind == static_cast<int>(ListDb::Stock)) listtest::WithDb<ListDb::Stock>(db, store);
    if (kind == static_cast<int>(ListDb::Param)) listtest::WithDb<ListDb::Param>(db, store);
    if (kind == static_cast<int>(ListDb::Partner)) listtest::WithDb<ListDb::Partner>(db, store);
}

// Path and kind must name the same database in each of these three: the path is what gets opened,
// and the kind tells the record which open database to go to.
void StockCompany::PutStock(int type, const void* records, size_t size, size_t count) {
    put(StockDb(), static_cast<int>(ListDb::Stock), type, records, size, count);
}
void StockCompany::PutParam(int type, const void* records, size_t size, size_t count) {
    put(ParamDb(), static_cast<int>(ListDb::Param), type, records, size, count);
}
void StockCompany::PutPartner(int type, const void* records, size_t size, size_t count) {
    put(PartnerDb(), static_cast<int>(ListDb::Partner), type, records, size, count);
}

// Stores a new record without looking for an old one, so it is no way to change a value. The
// constructor has already stored id 1.
void StockCompany::LongParam(int32_t id, int32_t value) {
    longparam_rec p{};
    p.kod = id;
    p.ertek = value;
    Param(dbrec::param::LONGPARAM, std::vector<longparam_rec>{p});
}

// The stock item of this warehouse and code must be in the database already, because each batch is
// connected to it.
void StockCompany::Batches(int32_t warehouse, const char* code, const std::vector<fifobe_rec>& batches) {
    listtest::WithDb<ListDb::Stock>(StockDb(), [&](StoreDb&) {
#pragma pack(push, 1)
        // Packed, the key is 4 + 17 = 21 bytes. Without packing, sizeof would round up to 24 and
        // the search would be given a longer key. The braces zero the bytes after the code.
        struct {
            int32_t raktarkod;
            char cikkszam[17];
        } key{};
#pragma pack(pop)
        key.raktarkod = warehouse;
        Text(key.cikkszam, code);
        RAKTARTORZS owner;
        ASSERT_EQ(owner.Find(KeyObj(dbrec::anyag::K_RAKTARTORZS_AZON, &key, sizeof key)), 0) << code;
        for (const fifobe_rec& b : batches) {
            FIFOBE batch;
            batch.rec = b;
            // The batch has to be stored before it can be connected: first it becomes a record of
            // its own, then a member of the owner's set.
            ASSERT_EQ(batch.NewObj(), 0);
            ASSERT_EQ(batch.Connect(owner, dbrec::anyag::S_RAKTARTORZSFIFOBE), 0);
        }
    });
}

// The owner is the item itself, found by code alone, so the values hold for the item in all
// warehouses, unlike the batches.
void StockCompany::Characteristics(const char* code, const std::vector<arujellemzo_rec>& values) {
    listtest::WithDb<ListDb::Stock>(StockDb(), [&](StoreDb&) {
        // All 17 bytes are passed as the key, so the array starts zeroed to leave nothing
        // undefined after the code.
        char key[17] = {};
        Text(key, code);
        ARUTORZS owner;
        ASSERT_EQ(owner.Find(KeyObj(dbrec::anyag::K_ARUTORZS_CIKKSZAM, key, sizeof key)), 0) << code;
        for (const arujellemzo_rec& v : values) {
            ARUJELLEMZO value;
            value.rec = v;
            ASSERT_EQ(value.NewObj(), 0);
            ASSERT_EQ(value.Connect(owner, dbrec::anyag::S_ARUTORZSARUJELLEMZO), 0);
        }
    });
}

// Currencies are in the system database, where the constructor put the company record, and not in
// the company's own folders.
void StockCompany::Currency(const char* code, const char* name, int32_t unit) {
    listtest::WithDb<ListDb::System>(root + "biltosys/biltosys", [&](StoreDb&) {
        DEVIZA d;
        Text(d.rec.mnbkod, code);
        Text(d.rec.devizanev, name);
        d.rec.valtasiegyseg = unit;
        ASSERT_EQ(d.NewObj(), 0);
    });
}

// Posts a document through the service, as opposed to the raw storing of put. Returns the
// service's status, 0 for success, or -1 when the session or one of its databases cannot be
// opened.
int StockCompany::Post(const Document& d) {
    auto heads = VecStore::of(dbrec::anyag::ANYAGFEJ, std::vector<anyagfej_rec>{d.head});
    std::vector<anyaglab_rec> numbered;
    for (anyaglab_rec l : d.lines) {
        l.raktarkod = d.head.raktarkod;
        l.tetelszam = d.head.tetelszam;
        // The size is taken before the line is added, so a document of three lines gets 1, 2 and
        // 3. `l` is a copy, which leaves the caller's document as it was.
        l.tetelsorszam = static_cast<int32_t>(numbered.size()) + 1;
        l.datum = d.head.datum;
        numbered.push_back(l);
    }
    auto lines = VecStore::of(dbrec::anyag::ANYAGLAB, numbered);
    AnyagfejKulcs numbering{d.head.raktarkod, d.head.tetelszam};
    // The program's own session on the data root, open only while it posts.
    DKYSession session;
    session.setup(root, "", "INTERNAL");
    session.busyRetryPauseMs = 1;
    if (!session.open()) return -1;
    int st = -1;
    // Evaluated left to right and ended by the first failure: the database of module 0, the
    // catalogue, then the stock database of module 7. On a failure `st` keeps its -1 and the
    // closing calls still run.
    if (session.openModuleDb(0, 0) && session.loadCatalogue() && session.openModuleDb(7, 0)) {
        // The service is given a pointer to the session, so it lives in this block and is gone
        // before the session is closed.
        DBWAnyag service(&session);
        st = service.InsertRaktariKonyveles(*heads, *lines, numbering, nullptr, false, DBWAnyag::kKeszletNelkul, true);
    }
    session.closeAll();
    session.close();
    return st;
}

// `lines` carries keys with their own line ends and no section header, since the header is put in
// front here.
void StockCompany::Settings(const std::string& lines) const {
    listtest::WriteFile(FormSettings(), "[ANYAGLST]\n" + lines);
}

// One data set in which the items differ by case: several movement kinds, two units, batches, a
// negative stock, a remainder near zero. Order matters, as stock items must be in before their
// batches and items before their characteristics.
void SeedStockStatus(StockCompany& c) {
    namespace a = dbrec::anyag;
    c.Stock(a::RAKTAR, std::vector<raktar_rec>{Warehouse(1, "Központi raktár"_cp, 1, 2), Warehouse(2, "Bolt", 5, 0),
                                               Warehouse(3, "Külső raktár"_cp, 5, 2)});
    arutorzs_rec cs = Item("CS-M6", "Csavar M6 horganyzott"_cp), al = Item("AL-6", "Alátét 6 mm széles"_cp),
                 fur = Item("FÚR-6"_cp, "Fúrószár 6 mm, kobaltos, hosszú"_cp), kesz = Item("KÉSZ-1"_cp, "Szerelt készlet"_cp),
                 lem = Item("LEM-2", "Acéllemez 2 mm"_cp, 0, "m2"), nul = Item("NUL-1", "Maradék tétel"_cp),
                 korr = Item("KORR", "Szállítási költség"_cp), ek = Item("ÉK-1"_cp, "Ékszíj A-13"_cp),
                 neg = Item("NEG-1", "Negatív tétel"_cp);
    Text(cs.idegennev, "Screw M6 zinc");
    // FÚR-6, KÉSZ-1, KORR and NEG-1 keep type 0, for which no ledger type record is stored below.
    cs.fkvtipus = 1, al.fkvtipus = 2, lem.fkvtipus = 1, ek.fkvtipus = 2, nul.fkvtipus = 9;
    fur.egyediazonosito = 1, neg.egyediazonosito = 1;
    kesz.termek = 1;
    // One m2 counts as 10 / 1 = 10 kg, so the 2 m2 accumulated further down come with 20 kg.
    lem.ketegyseges = 1, lem.szamlalo = 10, lem.nevezo = 1;
    Text(lem.mennyegyseg2, "kg");
    c.Stock(a::ARUTORZS, std::vector<arutorzs_rec>{cs, al, fur, kesz, lem, nul, korr, ek, neg});
    // Ledger types 1 and 2 with their accounts; type 9 names no account.
    std::vector<anyagfkvtipus_rec> types(3);
    types[0].fkvtipus = 1, types[1].fkvtipus = 2, types[2].fkvtipus = 9;
    // The name goes to byte 0 and the account number to byte 31 of this field. No end marks are
    // copied; the zeros after the text come from the vector, which zeroes its elements.
    std::memcpy(reinterpret_cast<char*>(types[0].toltelek4), "\xC1ruk", 4);
    std::memcpy(reinterpret_cast<char*>(types[0].toltelek4) + 31, "261", 3);
    std::memcpy(reinterpret_cast<char*>(types[1].toltelek4) + 31, "2621", 4);
    c.Stock(a::ANYAGFKVTIPUS, types);
    fkvszamla_rec f261{}, f2621{};
    Text(f261.fkvszamlaszam, "261");
    Text(f261.fkvszamlanev, "Kereskedelmi áruk"_cp);
    Text(f2621.fkvszamlaszam, "2621");
    Text(f2621.fkvszamlanev, "Egyéb áruk"_cp);
    c.Param(dbrec::param::FKVSZAMLA, std::vector<fkvszamla_rec>{f261, f2621});
    gyujtokod_rec sup{};
    Text(sup.gyujtokod, "SZ01");
    Text(sup.gyujtonev, "Vasáru Kft."_cp);
    c.Param(dbrec::param::GYUJTOKOD, std::vector<gyujtokod_rec>{sup});
    arforma_rec retail{};
    retail.arformakod = 1;
    Text(retail.arformanev, "Kisker ár"_cp);
    c.Param(dbrec::param::ARFORMA, std::vector<arforma_rec>{retail});

    raktartorzs_rec r1cs = StockItem(1, "CS-M6", 12.5, 15), r1al = StockItem(1, "AL-6", 3.2),
                    r1fur = StockItem(1, "FÚR-6"_cp, 1850), r1kesz = StockItem(1, "KÉSZ-1"_cp, 100),
                    r1lem = StockItem(1, "LEM-2", 900), r1nul = StockItem(1, "NUL-1", 10),
                    r1korr = StockItem(1, "KORR", 0, 500), r1ek = StockItem(1, "ÉK-1"_cp, 40),
                    r1neg = StockItem(1, "NEG-1", 100);
    // The minimum is set on either side of the stock: CS-M6 has 100 - 10.5 = 89.5 of its first
    // movement kind against 10, while AL-6 has 250 - 40 = 210 against 300.
    r1cs.utolsoftar = 12, r1cs.utolsodevar = 0.04, r1cs.minmennyiseg = 10;
    Text(r1cs.szallitokod, "SZ01");
    // The values follow from quantity and price: 100 * 12.5 = 1250 in, 10.5 * 12.5 = 131.25 out,
    // and 10.5 * 19.9 = 208.95 sold. For AL-6, 250 * 3.2 = 800 and 40 * 3.2 = 128. Change them
    // together with the accumulations.
    r1cs.beertek = 1250, r1cs.kiertek = 131.25, r1cs.eladasiertek = 208.95, r1cs.elabe = 131.25;
    r1al.minmennyiseg = 300, r1al.beertek = 800, r1al.kiertek = 128;
    // No supplier record is stored for SZ02, so this item covers a code without a name.
    Text(r1al.szallitokod, "SZ02");
    r1lem.minmennyiseg = 50;
    r1ek.eladasiertek = 0;
    // Warehouses 0 and 40960 have no warehouse record. With a price of 99 here and 1000 pieces
    // below, they would stand out in a total that took them in.
    c.Stock(a::RAKTARTORZS, std::vector<raktartorzs_rec>{
                                r1cs, r1al, r1fur, r1kesz, r1lem, r1nul, r1korr, r1ek, r1neg,
                                StockItem(2, "CS-M6", 12), StockItem(2, "ÉK-1"_cp, 40), StockItem(2, "FÚR-6"_cp, 10),
                                StockItem(3, "CS-M6", 12.5), StockItem(3, "AL-6", 3.2), StockItem(0, "CS-M6", 99),
                                StockItem(40960, "CS-M6", 99)});
    // NUL-1 leaves 1.004 - 1 = 0.004, which is 0.00 at the two decimals of warehouse 1. FÚR-6 has
    // 2.6 in warehouse 2, which is set to no decimals.
    c.Stock(a::HALMOZAS,
            std::vector<halmozas_rec>{
                Accumulation(1, "CS-M6", 1, 100, 10.5), Accumulation(1, "CS-M6", 2, 4, 0),
                Accumulation(1, "CS-M6", 3, 20, 0), Accumulation(1, "CS-M6", 4, 3, 0),
                Accumulation(1, "CS-M6", 5, 5, 0), Accumulation(1, "AL-6", 1, 250, 40),
                Accumulation(1, "FÚR-6"_cp, 1, 4, 1), Accumulation(1, "KÉSZ-1"_cp, 1, 5, 0),
                Accumulation(1, "LEM-2", 1, 2, 0, 20, 0), Accumulation(1, "NUL-1", 1, 1.004, 1),
                Accumulation(1, "NUL-1", 3, 0.004, 0), Accumulation(1, "ÉK-1"_cp, 1, 6, 1),
                Accumulation(1, "NEG-1", 1, 0, 2), Accumulation(2, "CS-M6", 1, 50, 0),
                Accumulation(2, "ÉK-1"_cp, 1, 3, 0), Accumulation(2, "FÚR-6"_cp, 1, 2.6, 0),
                Accumulation(3, "CS-M6", 1, 7, 2), Accumulation(3, "AL-6", 1, 10, 0),
                Accumulation(0, "CS-M6", 1, 1000, 0), Accumulation(40960, "CS-M6", 1, 1000, 0)});
    // The price of 19.9 is tied to the price form stored above through its code 1. CS-M6 in
    // warehouse 1 is the one stock item that gets a price.
    eladasiar_rec price{};
    price.raktarkod = 1;
    Text(price.cikkszam, "CS-M6");
    price.arforma = 1;
    price.ar = 19.9;
    c.Stock(a::ELADASIAR, std::vector<eladasiar_rec>{price});
    // The remainders add up to the stock: 2 + 1 + 0 = 3 against 4 - 1 = 3 accumulated. The batches
    // of NEG-1 (-2), CS-M6 (89.5) and FÚR-6 in warehouse 2 (2.6) agree in the same way.
    c.Batches(1, "FÚR-6"_cp, {Batch("FÚR-6"_cp, "B-0901", 1800, 2), Batch("FÚR-6"_cp, "B-0902", 1900, 1),
                              Batch("FÚR-6"_cp, "B-0815", 1700, 0)});
    c.Batches(1, "NEG-1", {Batch("NEG-1", "N-1", 100, -2)});
    c.Batches(1, "CS-M6", {Batch("CS-M6", "C-1", 12.5, 89.5)});
    c.Batches(2, "FÚR-6"_cp, {Batch("FÚR-6"_cp, "B-0903", 10, 2.6)});
    anyagjellemzo_rec size{}, finish{};
    size.jellemzokod = 1;
    Text(size.jellemzonev, "Méret"_cp);
    finish.jellemzokod = 2;
    Text(finish.jellemzonev, "Felület"_cp);
    c.Stock(a::ANYAGJELLEMZO, std::vector<anyagjellemzo_rec>{size, finish});
    arujellemzo_rec v1{}, v2{}, v3{};
    Text(v1.cikkszam, "CS-M6"), Text(v2.cikkszam, "CS-M6"), Text(v3.cikkszam, "CS-M6");
    // Codes 1 and 2 have the definitions stored just above, while 20001 has none.
    v1.jellemzokod = 20001, v2.jellemzokod = 1, v3.jellemzokod = 2;
    Text(v1.jellemzoertek, "belső jel"_cp), Text(v2.jellemzoertek, "M6"), Text(v3.jellemzoertek, "horganyzott");
    c.Characteristics("CS-M6", {v1, v2, v3});
}

// Unlike the status data, the movements go through the posting service, so the items and stock
// items must be stored first.
void SeedMovements(StockCompany& c) {
    namespace a = dbrec::anyag;
    c.Stock(a::RAKTAR, std::vector<raktar_rec>{Warehouse(1, "Központi raktár"_cp, 1, 2)});
    // NINCS-1 is an item without a stock item in the warehouse, yet document 1 has a line for it
    // and is expected to post with status 0.
    c.Stock(a::ARUTORZS, std::vector<arutorzs_rec>{Item("CS-M6", "Csavar M6 horganyzott"_cp),
                                                   Item("AL-6", "Alátét 6 mm széles"_cp),
                                                   Item("FÚR-6"_cp, "Fúrószár 6 mm, kobaltos"_cp),
                                                   Item("NINCS-1", "Nem tartott tétel"_cp)});
    raktartorzs_rec cs = StockItem(1, "CS-M6", 12.5), al = StockItem(1, "AL-6", 3.2),
                    fur = StockItem(1, "FÚR-6"_cp, 1850);
    // CS-M6 and AL-6 share a tariff number, so a grouping by it has two items to join; FÚR-6 gets
    // none.
    Text(cs.vamtarifakod, "7318");
    Text(al.vamtarifakod, "7318");
    c.Stock(a::RAKTARTORZS, std::vector<raktartorzs_rec>{cs, al, fur});
    vamtarifa_rec t{};
    Text(t.vamtarifakod, "7318");
    Text(t.vamtarifanev, "Csavarok, anyák"_cp);
    c.Stock(a::VAMTARIFA, std::vector<vamtarifa_rec>{t});
    c.Currency("EUR", "Euró"_cp);
    c.Currency("USD", "");
    auto head = [](int32_t number, int32_t kind, bool receipt, int32_t date, const char* currency) {
        anyagfej_rec h = Head(1, number, kind, receipt, date);
        Text(h.mnbkod, currency);
        return h;
    };
    // The dates run from 28 February to 31 March 2009 and do not follow the document numbers:
    // number 5 is the earliest. Number 3 is the one document with movement kind 3.
    std::vector<Document> docs{
        {head(1, 2, true, 20090301, ""), {Line("CS-M6", 100, 12.5), Line("AL-6", 250, 3.2, 0, "A-1"), Line("NINCS-1", 3, 5)}},
        {head(2, 2, true, 20090305, "EUR"), {Line("FÚR-6"_cp, 4, 1850), Line("CS-M6", 20, 13)}},
        {head(3, 3, false, 20090310, ""), {Line("CS-M6", 10, 12.5, 19.9)}},
        {head(4, 2, false, 20090331, "USD"), {Line("AL-6", 40, 3.2)}},
        {head(5, 2, true, 20090228, ""), {Line("CS-M6", 7, 12)}},
        {head(6, 2, true, 20090312, ""), {Line("CS-M6", 1000, 12)}},
        {head(7, 2, false, 20090320, "EUR"), {Line("AL-6", 40, 3.5)}},
        {head(8, 2, true, 20090325, ""), {Line("FÚR-6"_cp, 1, 1850)}},
        {head(9, 2, true, 20090315, ""), {Line("CS-M6", 10, 19.9)}},
        {head(10, 2, true, 20090318, "EUR"), {Line("CS-M6", 500, 12)}},
    };
    // The index is one less than the document number: these are documents 6 and 10. The others
    // keep the 1 set by Head.
    docs[5].head.konyvmod = 2;
    docs[9].head.konyvmod = 4;
    // Each Post opens and closes its own session. The first failure ends the seeding, and the
    // message names the document.
    for (const Document& d : docs) ASSERT_EQ(c.Post(d), 0) << d.head.tetelszam;
}

// A file that cannot be opened gives an empty string and no error, which ExpectGolden relies on to
// notice an absent golden file. Binary mode keeps the line ends as written.
std::string ReadFileText(const AnsiString& path) {
    std::ifstream in(sys::ToOsPath(path), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Prepares the job and the queue settings but runs nothing, for tests that call a query directly,
// as RunFaulty does.
QueueJob::QueueJob(const AnsiString& root, const std::string& job) : info(std::make_unique<TPrintInfo>()) {
    listtest::WriteFile(root + "DBWPRINT.INI", "[JOB]\nMODUL=7\nCEG=1\nADATBAZIS=0\n" + job);
    info->SetTarget(ptQueueOnly);
    queue = root + "direct.que";
    info->SetQueueFile(sys::ToOsPath(queue).c_str());
    info->SetQueueIndex(sys::ToOsPath(root + "direct.idx").c_str());
}

// Defined here because deleting through the unique_ptr needs the complete TPrintInfo, which
// printinfo.h gives to this file.
QueueJob::~QueueJob() = default;

// Runs a list through its print window. If the window refuses the job, the ListRun comes back as
// it was made, with no status or queue text taken over.
ListRun RunStockList(StockCompany& company, const std::string& job, int target,
                     const std::function<void(TPrintInfo&)>& prepare) {
    listtest::EnsureApplication();
    listtest::DialogLog dialogs;
    listtest::WriteFile(company.root + "DBWPRINT.INI", "[JOB]\nMODUL=7\nCEG=1\nADATBAZIS=0\n" + job);
    ListRun run;
    TPrintInfo info;
    info.SetTarget(target);
    const AnsiString queue = company.root + "list.que";
    // Without this, a run that writes no queue would be judged by the text an earlier run on the
    // same company left.
    sys::DeleteFile(queue);
    info.SetQueueFile(sys::ToOsPath(queue).c_str());
    info.SetQueueIndex(sys::ToOsPath(company.root + "list.idx").c_str());
    // Comes after the defaults, so it can override them, and before the window is made. The text
    // is still read from list.que, even if `prepare` sets another queue file.
    if (prepare) prepare(info);
    TAnyPrintWindow w(nullptr, company.root.c_str(), "JOB", &info, GetPrinterDLLModul());
    if (!w.SetupPrint()) return run;
    TList list(nullptr, &info, &w);
    list.Run();
    run.status = list.GetQueryCode();
    run.queue = ReadFileText(queue);
    const std::string os = sys::ToOsPath(company.root);
    // The data root's path would make the text depend on where the root lies, so a fixed mark
    // replaces it. The search can start from the beginning each time because the mark does not
    // contain the path.
    for (size_t at; (at = run.queue.find(os)) != std::string::npos;) run.queue.replace(at, os.size(), "<root>/");
    return run;
}

namespace {
// Returns what the command wrote to standard output. A command that cannot be started gives an
// empty string, and the exit status is dropped.
std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        // The count is passed to append because the buffer is not zero-terminated and may hold
        // zero bytes.
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
        pclose(p);
    }
    return out;
}
}  // namespace

PdfRun RunStockListToPdf(StockCompany& company, const std::string& job, const std::string& picture) {
    return RunStockListToPdfWith(company, job, picture, {});
}

// The text is filled in just when exactly one PDF is in the folder; otherwise status and file
// count come back alone. The folder is not emptied first, so a file left by an earlier run counts
// too.
PdfRun RunStockListToPdfWith(StockCompany& company, const std::string& job, const std::string& picture,
                             const std::function<void(TPrintInfo&)>& prepare) {
    PdfRun result;
    const AnsiString pdfFolder = company.root + "pdf";
    if (!sys::ForceDirectories(pdfFolder)) return result;
    ListRun run = RunStockList(company, job, ptPrinter, [&](TPrintInfo& info) {
        info.GetPrinterA()->SetPrinter("PDF", "PDF", sys::ToOsPath(pdfFolder).c_str());
        // The caller's changes come after the PDF printer is chosen, so they can adjust it.
        if (prepare) prepare(info);
    });
    result.status = run.status;
    const std::vector<AnsiString> files = sys::ListFiles(pdfFolder, "*.pdf");
    result.files = static_cast<int>(files.size());
    if (files.size() != 1) return result;
    const std::string pdf = sys::ToOsPath(sys::JoinPath(pdfFolder, files[0]));
    result.text = Shell("pdftotext -layout '" + pdf + "' -");
    const std::string shots = TERVIX_SCREENSHOT_DIR;
    std::system(("mkdir -p '" + shots + "'").c_str());
    // Makes a picture of the first page for a person to look at. The result is ignored, so a
    // failure here does not fail the test.
    std::system(("pdftoppm -png -r 80 -f 1 -singlefile '" + pdf + "' '" + shots + "/" + picture + "'").c_str());
    return result;
}

std::string QueueBody(const std::string& queue) {
    // The pages start at the first page marker; what comes before is the job's header.
    size_t at = queue.find("*k*");
    // A queue without a page marker is returned whole, so a comparison shows what was written
    // instead of an empty text.
    return at == std::string::npos ? queue : queue.substr(at);
}

// The run date is masked before both writing and comparing, so a golden file made on one day still
// matches on another.
void ExpectGolden(const std::string& raw, const std::string& name) {
    const std::string text = listtest::WithoutRunDate(raw);
    const std::string path = std::string(TERVIX_TEST_DATA) + "/golden/" + name;
    // It is enough that the variable exists, whatever its value. The file is then written anew and
    // nothing is compared, so such a run does not test the text.
    if (std::getenv("TERVIX_UPDATE_GOLDEN")) {
        sys::ForceDirectories(sys::ExtractFileDir(AnsiString(path.c_str())));
        std::ofstream(path, std::ios::binary) << text;
        return;
    }
    std::string expected = ReadFileText(AnsiString(path.c_str()));
    // An empty golden file counts as missing, since ReadFileText gives the same result for both.
    // Stopping here reports the name instead of a long difference.
    ASSERT_FALSE(expected.empty()) << "missing golden file " << name;
    EXPECT_EQ(text, expected) << "differs from golden " << name;
}

}  // namespace listfix
