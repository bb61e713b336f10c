/*
 * Builds a small company in a data directory, prints its invoices there and reads the print job
 * back as text for comparison with golden files. PrintSetup writes the ini files, and
 * InvoiceCompany's constructor adds the VAT, buyer, payment and register records that invoices
 * refer to. Invoices then come in either as plain records through Add or by way of the program's
 * own services through Issue. Run and RunWith print into job.que and job.idx under data.root, and
 * ReadPages turns that job into UTF-8 strings in pages. All steps share this one directory, so
 * records and settings must be in place before the run that should see them.
 */
#include "szamlaprint_fixture.h"
#include "golden_date.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/sys/codepage.h"
#include "platform/sys/files.h"
#include "tervix/lists/listcore/listcore.h"

namespace szamlaprint {

// Literals here are UTF-8 while records and ini files hold code page text, so accented text is
// converted before it is stored; Utf8 is the way back.
std::string Cp(const std::string& utf8) { return sys::FromUtf8(utf8); }

// Pages are numbered from 1 and no break is added after a page, because Dump ends its rows with
// one. The pages "a\n" and "b\n" give "=== page 1\na\n=== page 2\nb\n"; an empty list gives an
// empty string.
std::string JoinedPages(const std::vector<std::string>& pages) {
    std::string s;
    for (size_t i = 0; i < pages.size(); ++i) s += "=== page " + std::to_string(i + 1) + "\n" + pages[i];
    return s;
}

// The run date is taken out before the text is stored as well as before it is compared, so a
// golden file does not depend on the day it was made.
void ExpectGolden(const std::string& raw, const std::string& name) {
    const std::string text = listtest::WithoutRunDate(raw);
    const std::string path = std::string(TERVIX_SOURCE_DIR) + "/tests/tervix/lists/golden/" + name;
    // Only the presence of the variable counts, not its value: TERVIX_UPDATE_GOLDEN=0 rewrites the
    // file too. In this mode nothing is compared.
    if (std::getenv("TERVIX_UPDATE_GOLDEN")) {
        ASSERT_TRUE(sys::AtomicWriteFile(path.c_str(), text)) << path;
        return;
    }
    std::string stored;
    // A failed ASSERT leaves only this function, so the calling test carries on after a missing
    // file.
    ASSERT_TRUE(sys::ReadFileBytes(path.c_str(), stored)) << path << " is missing (TERVIX_UPDATE_GOLDEN=1 makes it)";
    EXPECT_EQ(text, stored) << name;
}
// Null is read as empty text.
std::string Utf8(const char* cp1250) { return sys::ToUtf8(cp1250 ? cp1250 : ""); }

// The copies are checked with EXPECT because ASSERT returns from the enclosing function, which a
// constructor does not allow. Job and Settings are void functions and can use ASSERT themselves.
PrintSetup::PrintSetup() {
    // FORM has to exist before the copies below and before Settings writes listform.ini into it.
    // Paths are joined without a separator, so data.root must end with one.
    sys::ForceDirectories(data.root + "FORM");
    for (const char* f : {"szlalst.ini", "devszla.ini"})
        EXPECT_TRUE(sys::CopyFile(AnsiString(ShippedData()) + "/form/" + f, data.root + "FORM/" + f, true));
    Job("");
    Settings("");
}

// Replaces the whole file, so keys from an earlier call are gone: a test passes all its job keys
// in one call, each on its own line. The section header is added here and must not be in the text.
void PrintSetup::Job(const std::string& lines) {
    ASSERT_TRUE(sys::AtomicWriteFile(data.root + "DBWPRINT.INI", "[JOB]\n" + Cp(lines)));
}

void PrintSetup::Settings(const std::string& lines) {
    ASSERT_TRUE(sys::AtomicWriteFile(data.root + "FORM/listform.ini", "[SZLALST]\n" + Cp(lines)));
}

// The constructor does not call this, unlike Job and Settings; a test that needs these parameters
// has to write them itself before the run.
void PrintSetup::InvoiceIni(const std::string& lines) {
    ASSERT_TRUE(sys::AtomicWriteFile(data.root + "SZAMLA.INI", "[PARAMETEREK]\n" + Cp(lines)));
}

// Takes the complete file with its section headers, and overwrites the shipped copy made by the
// constructor.
void PrintSetup::Captions(const std::string& text) {
    ASSERT_TRUE(sys::AtomicWriteFile(data.root + "FORM/devszla.ini", Cp(text)));
}

// Passes null where Run hands over its TPrnOut, so the query can be examined without a print job
// behind it.
std::unique_ptr<TSzamlaRootQuery> PrintSetup::Query(int target) const {
    return std::make_unique<TSzamlaRootQuery>(nullptr, nullptr, data.root.c_str(), "JOB", nullptr, nullptr, target);
}

std::string PrintSetup::JobValue(const char* key) const {
    TListProfile p("JOB", (data.root + "DBWPRINT.INI").c_str());
    char buf[128];
    return p.GetString(key, buf, sizeof buf, "<none>");
}

}  // namespace szamlaprint

#include "pageout/printinfo.h"
#include "pageout/prnout.h"
#include "pageout/prnqueue.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/lists/anyagrec.h"
#include "pageout/prnspec.h"
#include "tervix/lists/szlalst/szamlaquery.h"
#include "tervix/lists/szlalst/szlarecords.h"
#include "tervix/services/DBWParam.h"
#include "tervix/services/QzSzamlazas.h"
#include "tervix/services/rowstore.h"

namespace szamlaprint {

using listtest::Aim;
using listtest::WithDb;

namespace {

// The text cut to the field, always terminated.
template <size_t N>
void Put(char (&field)[N], const std::string& text) {
    // One byte is kept for the terminator: a char[5] field given "12345" ends up with "1234". The
    // cut counts bytes, and bytes after the terminator keep their old content.
    const size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    field[n] = 0;
}

// The buyer "V0001", the payment method and the dates of an invoice header.
void BuyerAndDates(szamlafej_rec& h, const InvoiceSpec& inv) {
    // The code and name match the PARTNER record made in the InvoiceCompany constructor, and
    // payment method 1 matches its FIZETESIMOD record. Change them together.
    Put(h.vevokod, "V0001");
    Put(h.vevonev, Cp("Vevő Bt."));
    Put(h.iranyitoszam, "6720");
    Put(h.varos, "Szeged");
    Put(h.utca, Cp("Kárász"));
    Put(h.kozttipus, "utca");
    Put(h.hazszam, "5");
    h.fizmodkod = 1;
    h.teljesites = static_cast<int32_t>(inv.performed);
    h.kelt = static_cast<int32_t>(inv.issued);
    h.hatarido = static_cast<int32_t>(inv.due);
}

// The seller block stored with an invoice.
void Seller(szlaceg_rec& s) {
    // This name differs from the long name put in the CEG record, so a printed page shows which of
    // the two it was taken from.
    Put(s.cegnev, Cp("Próba Kft."));
    Put(s.iranyitoszam, "1051");
    Put(s.varos, "Budapest");
    Put(s.utca, Cp("Fő"));
    Put(s.kozttipus, "utca");
    Put(s.hazszam, "1");
    Put(s.adoszam, "11111111-2-41");
    Put(s.bankszamla, "11773016-11111018");
}

std::string Dump(const TPage& page) {
    std::string s;
    for (const TLine& line : page) {
        for (const TFormatString& c : line) s += std::to_string(c.GetFormLine()) + ":" + c.GetText() + "|";
        s += "\n";
    }
    return s;
}

}  // namespace

// The ASSERTs sit inside the lambdas, so a failure ends only its own block and the next database
// is still filled.
InvoiceCompany::InvoiceCompany() {
    data.Standard();
    WithDb<ListDb::System>(data.root + "biltosys/biltosys", [](StoreDb&) {
        AFATORZS v;
        v.rec.ervenyes = 20120101;
        v.rec.afa1 = 27, v.rec.afa2 = 18, v.rec.afa3 = 5;
        ASSERT_EQ(v.NewObj(), 0);
        CEG c;
        int32_t key = 1;
        // The company record is looked up and rewritten, not created, so it must already exist
        // with key 1.
        ASSERT_EQ(c.Find(KeyObj(dbrec::biltosys::K_CEG_CEGKOD, &key, sizeof key)), 0);
        Put(c.rec.hosszunev, Cp("Próba Kereskedelmi Kft."));
        ASSERT_EQ(c.Write(), 0);
    });
    WithDb<ListDb::Partner>(data.Db("001/11/000", "partner"), [](StoreDb&) {
        PARTNER p;
        Put(p.rec.partnerkod, "V0001");
        Put(p.rec.partnernev, Cp("Vevő Bt."));
        Put(p.rec.adoszam, "12345678-2-42");
        Put(p.rec.bankszamlaszam, "117730161111101800000000");
        ASSERT_EQ(p.NewObj(), 0);
    });
    WithDb<ListDb::Param>(data.Db("001/01/000", "param"), [](StoreDb&) {
        FIZETESIMOD f;
        f.rec.fizetesimodkod = 1;
        Put(f.rec.fizetesimodnev, Cp("Átutalás"));
        ASSERT_EQ(f.NewObj(), 0);
    });
    WithDb<ListDb::Invoice>(data.Db("001/06/000", "szamla"), [](StoreDb&) {
        // Both registers have code 1 and differ only in their kind, which is why lookups use the
        // pair, such as {1, 1} for invoices. Pad and FinanceRegister change only the register of
        // kind 1.
        for (int kind : {1, 8}) {
            SZAMLAALLOMANY a;
            a.rec.allomanyjelleg = kind;
            a.rec.allomanykod = 1;
            Put(a.rec.nev, Cp(kind == 1 ? "Számlák" : "Szállítólevelek"));
            Put(a.rec.szamlajel, "SZ");
            a.rec.mennytizedes = 2;
            ASSERT_EQ(a.NewObj(), 0);
        }
    });
}

// The register is found first and then written back, so its name and other fields survive. Both
// arguments are narrowed to 16 bits.
void InvoiceCompany::Pad(int quantityDecimals, int rounding) {
    WithDb<ListDb::Invoice>(data.Db("001/06/000", "szamla"), [&](StoreDb&) {
        SZAMLAALLOMANY a;
        const int32_t key[2] = {1, 1};
        ASSERT_EQ(a.Find(KeyObj(dbrec::szamla::K_SZAMLAALLOMANY_AZON, key, sizeof key)), 0);
        a.rec.mennytizedes = static_cast<int16_t>(quantityDecimals);
        a.rec.kerekertek = static_cast<int16_t>(rounding);
        ASSERT_EQ(a.Write(), 0);
    });
}

void InvoiceCompany::NoVatTable() {
    WithDb<ListDb::System>(data.root + "biltosys/biltosys", [](StoreDb&) {
        // Each pass goes to the first record again, because the previous one has just been
        // deleted; the loop ends when no first record is left. A failed delete returns from the
        // lambda, so it cannot loop forever.
        AFATORZS v;
        while (v.Goto(NavFirst) == 0) ASSERT_EQ(v.Delete(), 0);
    });
}

void InvoiceCompany::WithSession(const std::function<void(DKYSession&)>& work) {
    // The program's session takes a catalogue path with the database's name: the invoice and
    // parameter entries have it while the session runs.
    const auto catalogue = [&](bool session) {
        WithDb<ListDb::System>(data.root + "biltosys/biltosys", [&](StoreDb&) {
            ADATBAZIS a;
            for (int st = a.Goto(NavFirst); st == 0; st = a.Goto(NavNext)) {
                // Entries of other modules are skipped and keep their path.
                const char* name = a.rec.modulkod == 6 ? "szamla" : a.rec.modulkod == 1 ? "param" : nullptr;
                if (!name) continue;
                // For module 6 this gives "001\06\000\szamla" while the session runs and
                // "001\06\000\" afterwards.
                std::snprintf(a.rec.eleresiut, sizeof a.rec.eleresiut, "001\\%02d\\000\\%s", a.rec.modulkod,
                              session ? name : "");
                ASSERT_EQ(a.Write(), 0);
            }
        });
    };
    // The paths must be changed before the session loads the catalogue, and are put back only
    // after the inner block has closed and destroyed it.
    catalogue(true);
    {
        DKYSession session;
        session.setup(data.root, "", "INTERNAL");
        // The country table of the test's list runs (Aim), as the program's session shares its
        // own with the lists it runs: a database open in a list task stays open to both.
        session.ctbPath = ShippedData();
        session.busyRetryPauseMs = 1;
        EXPECT_TRUE(session.open());
        // The chain stops at the first failure, so modules 6 and 1 are opened only once the
        // catalogue has been loaded.
        EXPECT_TRUE(session.openModuleDb(0, 0) && session.loadCatalogue() && session.openModuleDb(6, 0) &&
                    session.openModuleDb(1, 0));
        // The work runs even when opening failed, since EXPECT only records the failure; callbacks
        // should check their own calls.
        work(session);
        session.closeAll();
        session.close();
    }
    catalogue(false);
}

// Sets both parameters to the same value. It needs an open session, and callers use it before they
// have a total calculated.
void InvoiceCompany::AmountDecimals(DKYSession& session, int decimals) {
    DBWParam param(&session);
    EXPECT_EQ(param.SetParamInt(decimals, 6, 11, true), 0);
    EXPECT_EQ(param.SetParamInt(decimals, 6, 12, true), 0);
}

// Has the total calculated anew with the given decimals, then reads it from the header. Header
// opens the database itself, so it is called after the session has been closed.
double InvoiceCompany::StoredTotal(long serial, int decimals) {
    WithSession([&](DKYSession& session) {
        AmountDecimals(session, decimals);
        QzSzamlazas qz(&session, 0);
        const int32_t s = static_cast<int32_t>(serial);
        EXPECT_EQ(qz.CalcSzamlaVegosszeg(SzamlaKulcs{1, 1, s}, s, true), 0);
    });
    return Header(serial).ertek;
}

// Looks only in invoice register 1 of kind 1. When the serial is not found the test fails and the
// caller gets a zeroed record.
szamlafej_rec InvoiceCompany::Header(long serial) {
    szamlafej_rec out{};
    WithDb<ListDb::Invoice>(data.Db("001/06/000", "szamla"), [&](StoreDb&) {
        SZAMLAFEJ h;
        const int32_t key[3] = {1, 1, static_cast<int32_t>(serial)};
        ASSERT_EQ(h.Find(KeyObj(dbrec::szamla::K_SZAMLAFEJ_AZON, key, sizeof key)), 0);
        out = h.rec;
    });
    return out;
}

// Uses only part of the spec: the dates and, for each item, code, name, quantity, unit, price and
// VAT key. Kind, number, currency, rate, note and print fields have an effect only in Add.
long InvoiceCompany::Issue(const InvoiceSpec& inv) {
    int32_t serial = 0;
    WithSession([&](DKYSession& session) {
        AmountDecimals(session, 2);
        szamlafej_rec h{};
        h.allomanyjelleg = 1;
        h.allomanykod = 1;
        BuyerAndDates(h, inv);
        h.nyomtatasmodkod = 1;
        std::vector<szamlatetel_rec> lines;
        for (const ItemSpec& i : inv.items) {
            szamlatetel_rec t{};
            t.allomanyjelleg = 1;
            t.allomanykod = 1;
            // The size is read before the push, so items are numbered 1, 2, 3 in the order of the
            // spec.
            t.tetelsorszam = static_cast<int32_t>(lines.size() + 1);
            Put(t.arukod, i.code);
            Put(t.megnevezes, Cp(i.name));
            t.mennyiseg = i.quantity;
            Put(t.egysegnev, i.unit);
            t.kialar = i.price;
            t.afakulcs = i.vatKey;
            lines.push_back(t);
        }
        szlaceg_rec seller{};
        Seller(seller);
        dbw::RowStore<szamlafej_rec> heads(dbrec::szamla::SZAMLAFEJ);
        heads.rows = {h};
        dbw::RowStore<szamlatetel_rec> items(dbrec::szamla::SZAMLATETEL);
        items.rows = lines;
        dbw::RowStore<szlaceg_rec> sellers(dbrec::szamla::SZLACEG);
        sellers.rows = {seller};
        dbw::RowStore<szlapenzkontir_rec> postings(dbrec::szamla::SZLAPENZKONTIR);
        // One blank posting row is handed over, while the stock store below stays without rows.
        postings.rows = {szlapenzkontir_rec{}};
        dbw::RowStore<szlaanyagkontir_rec> stock(dbrec::szamla::SZLAANYAGKONTIR);
        DBWSzamla invoices(&session);
        // The serial is known only after this call, and both later calls use it as key. A failed
        // insert leaves the lambda here, so they do not run on an invoice that was not stored.
        ASSERT_EQ(invoices.InsertSzamla(heads, items, nullptr, sellers, nullptr, postings, stock, serial, true), 0);
        // The stored total and the print mark, as issuing and printing leave them.
        QzSzamlazas qz(&session, 0);
        ASSERT_EQ(qz.CalcSzamlaVegosszeg(SzamlaKulcs{1, 1, serial}, serial, true), 0);
        int counter = 0;
        ASSERT_EQ(invoices.SzamlaNyomtatva(SzamlaKulcs{1, 1, serial}, serial, false, counter, true), 0);
    });
    return serial;
}

// Puts two articles in one transaction. K-1 gets the second unit, properties, warehouse record and
// bar code; K-2 has only its remark, so lists can be tested with and without the extra data.
void InvoiceCompany::Goods() {
    WithDb<ListDb::Stock>(data.Db("001/07/000", "anyag"), [](StoreDb& db) {
        TransAction trans(db.Task());
        ASSERT_EQ(trans.Begin("goods"), 0);
        struct Goods {
            const char* code;
            const char* name;
            const char* remark;
        };
        // The K-2 remark starts with plain text and goes on with sections under bracketed language
        // names; the K-1 remark has no sections.
        const Goods goods[] = {
            {"K-1", "Kábel", "Réz vezeték, 3x1,5 mm2, beltéri szerelésre"},
            {"K-2", "Kábeldob", "Fa dob\r\n[angol]\r\nCable reel\r\nWooden reel, returnable\r\n[német]\r\nKabeltrommel\r\n"},
        };
        for (const Goods& g : goods) {
            ARUTORZS a;
            Put(a.rec.cikkszam, g.code);
            Put(a.rec.nev, Cp(g.name));
            Put(a.rec.mennyegyseg, "m");
            if (std::string(g.code) == "K-1") {
                a.rec.ketegyseges = 1;
                Put(a.rec.mennyegyseg2, Cp("köteg"));
                a.rec.szamlalo = 1;
                a.rec.nevezo = 50;
            }
            ASSERT_EQ(a.NewObj(), 0);
            const std::string text = Cp(g.remark);
            // The remark is attached to the article record, so the article is stored first. The
            // length is passed in bytes of the converted text, not of the UTF-8 literal.
            VariLenText remark(dbrec::anyag::S_ARUTORZSMEGJ, &db);
            remark.SetOwner(&a, 0);
            remark.SetText(text.data(), static_cast<long>(text.size()));
            ASSERT_EQ(remark.Store(), 0);
        }
        // The codes link the two loops: 1 and 5 are named here, and the next loop stores "SUP-77"
        // under 1 and "piros" under 5 for K-1.
        for (auto [code, name] : {std::pair{1, "Szállítói kód"}, std::pair{5, "Szín"}}) {
            ANYAGJELLEMZO t;
            t.rec.jellemzokod = code;
            Put(t.rec.jellemzonev, Cp(name));
            ASSERT_EQ(t.NewObj(), 0);
        }
        for (auto [code, value] : {std::pair{1, "SUP-77"}, std::pair{5, "piros"}}) {
            ARUJELLEMZO v;
            Put(v.rec.cikkszam, "K-1");
            v.rec.jellemzokod = code;
            Put(v.rec.jellemzoertek, value);
            ASSERT_EQ(v.NewObj(), 0);
        }
        RAKTARTORZS w;
        // Only warehouse 1 has a record for K-1, so an invoice item has to name that warehouse to
        // match it.
        w.rec.raktarkod = 1;
        Put(w.rec.cikkszam, "K-1");
        Put(w.rec.szallcikkszam, "M-123");
        ASSERT_EQ(w.NewObj(), 0);
        MASODCIKK e;
        Put(e.rec.cikkszam, "K-1");
        Put(e.rec.vonalkod, "5991234567890");
        ASSERT_EQ(e.NewObj(), 0);
        ASSERT_EQ(trans.End(), 0);
    });
}

void InvoiceCompany::FinanceRegister(long code, bool wholeForints) {
    // The name is already in code page bytes and must not go through Cp. The letters after the
    // escapes, n and g, are not hex digits, so each escape ends where it should.
    data.Add({{1, 2, 0, 0, "001\\02\\000\\", "P\xE9nz\xFCgy", "penzugy"}});
    data.Link(6, 0, 2, 0);
    WithDb<ListDb::Finance>(data.Db("001/02/000", "penzugy"), [&](StoreDb&) {
        BIZADATBAZIS r;
        r.rec.bizjellegkod = 1;
        r.rec.bizadatbaziskod = static_cast<int32_t>(code);
        r.rec.kerekitett = wholeForints ? 1 : 0;
        ASSERT_EQ(r.NewObj(), 0);
    });
    WithDb<ListDb::Invoice>(data.Db("001/06/000", "szamla"), [&](StoreDb&) {
        SZAMLAALLOMANY a;
        const int32_t key[2] = {1, 1};
        ASSERT_EQ(a.Find(KeyObj(dbrec::szamla::K_SZAMLAALLOMANY_AZON, key, sizeof key)), 0);
        // The link between the registers: this field takes the same code that the finance register
        // was stored with above.
        a.rec.vevokod = static_cast<int32_t>(code);
        ASSERT_EQ(a.Write(), 0);
    });
}

void InvoiceCompany::Add(const InvoiceSpec& inv) { Add(std::vector<InvoiceSpec>{inv}); }

// Writes the records as given, with no service in between: serial and number come from the spec,
// and ertek is not filled in here. The whole batch shares one transaction, and a failed ASSERT
// leaves before End is reached.
void InvoiceCompany::Add(const std::vector<InvoiceSpec>& invoices) {
    WithDb<ListDb::Invoice>(data.Db("001/06/000", "szamla"), [&](StoreDb& db) {
        TransAction trans(db.Task());
        ASSERT_EQ(trans.Begin("invoices"), 0);
        for (const InvoiceSpec& inv : invoices) {
            SZAMLAFEJ h;
            h.rec.allomanyjelleg = static_cast<int32_t>(inv.kind);
            h.rec.allomanykod = 1;
            h.rec.tetelszam = static_cast<int32_t>(inv.serial);
            Put(h.rec.szamlaszam, inv.number);
            BuyerAndDates(h.rec, inv);
            Put(h.rec.emelet, "2");
            Put(h.rec.ajto, "4");
            Put(h.rec.mnbkod, inv.currency);
            h.rec.arfolyam = inv.rate;
            h.rec.nyomtatva = static_cast<int16_t>(inv.printed);
            h.rec.nyomtatasmodkod = static_cast<int32_t>(inv.printMode);
            h.rec.afakulcs1 = inv.rates[0], h.rec.afakulcs2 = inv.rates[1], h.rec.afakulcs3 = inv.rates[2];
            ASSERT_EQ(h.NewObj(), 0);
            SZLACEG s;
            Seller(s.rec);
            Put(s.rec.kerulet, "V.");
            Put(s.rec.epulet, "B");
            Put(s.rec.banknev, Cp("Első Bank Zrt."));
            ASSERT_EQ(s.NewObj(), 0);
            // Both ends are stored before they are connected. Each invoice gets a seller record of
            // its own.
            ASSERT_EQ(s.Connect(h, dbrec::szamla::S_SZAMLAFEJSZLACEG), 0);
            int n = 0;
            for (const ItemSpec& i : inv.items) {
                SZAMLATETEL t;
                t.rec.allomanyjelleg = h.rec.allomanyjelleg;
                t.rec.allomanykod = 1;
                // Kind, register code and serial are the same as in the header; together they tie
                // the item to its invoice.
                t.rec.tetelszam = h.rec.tetelszam;
                t.rec.tetelsorszam = ++n;
                Put(t.rec.arukod, i.code);
                Put(t.rec.megnevezes, Cp(i.name));
                t.rec.mennyiseg = i.quantity;
                Put(t.rec.egysegnev, i.unit);
                t.rec.kialar = i.price;
                t.rec.afakulcs = i.vatKey;
                t.rec.raktarkod = static_cast<int32_t>(i.warehouse);
                Put(t.rec.tetelkod, i.itemCode);
                ASSERT_EQ(t.NewObj(), 0);
            }
            // An empty note stores no remark at all. The pointer itself must not be null, since
            // its first character is read.
            if (*inv.note) {
                const std::string text = Cp(inv.note);
                VariLenText note(dbrec::szamla::S_SZAMLAFEJMEGJ, &db);
                note.SetOwner(&h, 0);
                note.SetText(text.data(), static_cast<long>(text.size()));
                ASSERT_EQ(note.Store(), 0);
            }
        }
        ASSERT_EQ(trans.End(), 0);
    });
}

// Prints with a query the caller makes and returns the status of MakeQuery. The inspect callback
// may be empty; it sees the query after the run, while the output is still open.
int InvoiceCompany::RunWith(const QueryMaker& make, int target,
                            const std::function<void(TSzamlaRootQuery&)>& inspect) {
    const AnsiString queue = data.root + "job.que", index = data.root + "job.idx";
    TPrintInfo info;
    info.SetQueueFile(queue.c_str());
    info.SetQueueIndex(index.c_str());
    info.SetTarget(target);
    int status = 0;
    {
        TPrnOut out(&info);
        std::unique_ptr<TSzamlaRootQuery> q = make(data.root.c_str(), &out, target);
        Aim(*q, data.root, 1, 6, 0);
        status = static_cast<int>(q->MakeQuery());
        if (inspect) inspect(*q);
        // The query was given a pointer to out, so it is destroyed before the output is ended.
        q.reset();
        out.End();
    }
    // The pages are read only after TPrnOut has been ended and destroyed, when the queue is
    // complete.
    ReadPages();
    return status;
}

// Prints the job left by the last run into a file in place of a printer port, so Run or RunWith
// must come first.
std::string InvoiceCompany::RawBytes() const {
    TPrintInfo job;
    job.SetQueueFile((data.root + "job.que").c_str());
    job.SetQueueIndex((data.root + "job.idx").c_str());
    const AnsiString port = data.root + "receipt.prn";
    // Removes the output of an earlier call, so that old bytes are not taken for this one's.
    sys::DeleteFile(port);
    TSpecPrint raw(nullptr, nullptr, &job);
    if (raw.Print(port.c_str()) != 0) return "<not printed>";
    std::string bytes;
    sys::ReadFileBytes(port, bytes);
    return bytes;
}

void InvoiceCompany::ReadPages() {
    const AnsiString queue = data.root + "job.que", index = data.root + "job.idx";
    // Cleared before the queue is opened: if it cannot be read, pages is empty instead of showing
    // the run before.
    pages.clear();
    TPrintInfo job;
    job.SetQueueFile(queue.c_str());
    job.SetQueueIndex(index.c_str());
    TInputQueue in(&job);
    if (in.isOK())
        for (int n = 1; n <= in.GetPageCount(); ++n) {
            in.GotoPage(n);
            pages.push_back(Utf8(Dump(in.GetPage()).c_str()));
        }
}

// Works like RunWith with a TSzamlaQuery, but keeps the query in last, so a test can look at it
// after the run.
int InvoiceCompany::Run(int target) {
    const AnsiString queue = data.root + "job.que", index = data.root + "job.idx";
    TPrintInfo info;
    info.SetQueueFile(queue.c_str());
    info.SetQueueIndex(index.c_str());
    info.SetTarget(target);
    int status = 0;
    {
        TPrnOut out(&info);
        last = std::make_unique<TSzamlaQuery>(nullptr, nullptr, data.root.c_str(), "JOB", &out, nullptr, target);
        Aim(*last, data.root, 1, 6, 0);
        status = static_cast<int>(last->MakeQuery());
        out.End();
    }
    ReadPages();
    return status;
}

void InvoiceCompany::InvoiceTypes() {
    WithDb<ListDb::Invoice>(data.Db("001/06/000", "szamla"), [](StoreDb&) {
        // There is no entry for code 4. Issue stores print mode 1 in the header, and Add takes it
        // from the spec.
        const std::pair<int, const char*> types[] = {
            {1, "Számla"}, {2, "Érvénytelenítő számla"}, {3, "Proforma számla"}, {5, "Helyesbítő számla"}};
        for (auto [code, title] : types) {
            NYOMTATASIMOD m;
            m.rec.nyomtatasimodkod = code;
            m.rec.rogzitesido = code;  // the base type
            Put(m.rec.fejlec, Cp(title));
            ASSERT_EQ(m.NewObj(), 0);
        }
    });
}

// Counts the calls and leaves the work to the base class, so a test can tell how often a list was
// started.
TPrnOut* RangeList::InitList() {
    ++inits;
    return TSzamlaList::InitList();
}

// The base class prints first; then the finished job is read back into one string without page
// marks. Every call adds one entry to jobs, an empty one if the queue cannot be read, so entries
// stay in step with calls.
int RangeList::PrintList() {
    const int status = TSzamlaList::PrintList();
    TPrintInfo job;
    job.SetQueueFile(Info->GetQueueFile());
    job.SetQueueIndex(Info->GetQueueIndex());
    TInputQueue in(&job);
    std::string text;
    for (int n = 1; in.isOK() && n <= in.GetPageCount(); ++n) {
        in.GotoPage(n);
        text += Dump(in.GetPage());
    }
    jobs.push_back(Utf8(text.c_str()));
    // Each job is removed once its text is kept, so the next call cannot pick up these pages
    // again.
    sys::DeleteFile(Info->GetQueueFile());
    sys::DeleteFile(Info->GetQueueIndex());
    return status;
}

}  // namespace szamlaprint
