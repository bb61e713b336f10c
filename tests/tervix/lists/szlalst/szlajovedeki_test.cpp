// The excise buyer register and its export file: which invoices and items count, the EKO/TKO
// document number, the buyer bounds, the page lengths of the two forms, the buyer total on a
// fresh page, the company block, the version footer, the missing stock database; the file's
// records with their tax numbers, units, package sizes, currencies and separators; the register
// on paper in both forms.
#include "tervix/lists/szlalst/szlajovedeki.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "listtest.h"
#include "optbase/optset.h"
#include "pageout/abortwin.h"
#include "pageout/printinfo.h"
#include "pageout/xyprinter.h"
#include "pdfpage.h"
#include "platform/sys/files.h"
#include "tervix/lists/anyagkarton.h"
#include "tervix/lists/anyaglist.h"
#include "tervix/lists/anyagrec.h"
#include "szlalst_fixture.h"
#include "tervix/services/dbwprintparams.h"

namespace szlalst {
namespace {

using listtest::WithDb;

// Prints the excise buyer register, writes its export file from the same invoices, and compares
// both with stored texts or expected statuses. Standard stores pads, goods, buyers and invoices in
// a fresh ListCompany, and PatchItems must come after the invoices because it rewrites their
// stored items. RunRegister and RunExport write the job and run a query directly, while the last
// tests go through the print window to the queue, a file or PDF. The list clock and option 31
// outlive a single run, so RunRegister resets both afterwards; the constant time returned here
// keeps printed times equal from run to run.
ListClockTime FixedClock() {
    ListClockTime t;
    t.year = 2009, t.month = 3, t.day = 31, t.hour = 14, t.minute = 5, t.second = 9, t.millisecond = 42;
    return t;
}

// Clears the whole field and copies at most N - 1 bytes, so the text always ends in a zero byte
// and no remains of an earlier value stay behind it. Longer text is cut without notice: a field of
// 8 bytes keeps 7 characters.
template <size_t N>
void Put(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// What the invoice items carry besides the fixture's fields, by item name.
struct ItemExtra {
    const char* name;  // UTF-8, the item's megnevezes
    const char* itemCode;  // tetelkod
    const char* unit;      // egysegnev (UTF-8)
    const char* tariff;    // itj
};

// Call it after the invoices are stored. An item is found by its name alone, so every item of that
// name gets the same values on whichever invoice or pad it stands.
void PatchItems(ListCompany& c, const std::vector<ItemExtra>& extras) {
    WithDb<ListDb::Invoice>(c.InvoiceDb(), [&](StoreDb&) {
        SZAMLATETEL t;
        // The walk ends at the first status other than 0, be it the end of the records or an
        // error.
        for (int st = t[NavFirst]; st == 0; st = t[NavNext]) {
            for (const ItemExtra& e : extras) {
                // The whole name has to be equal, compared in the encoding of the stored record;
                // items without an entry in the list keep what they had.
                if (FieldText(t.rec.megnevezes) != Cp(e.name)) continue;
                Put(t.rec.tetelkod, e.itemCode);
                Put(t.rec.egysegnev, Cp(e.unit));
                Put(t.rec.itj, e.tariff);
                // The record just read is written back in place, then the walk goes on from it. A
                // failed ASSERT leaves only this lambda, not the test.
                ASSERT_EQ(t.Write(), 0);
            }
        }
    });
}

struct Buyer {
    const char* code;
    const char* name;  // UTF-8
    const char* tax;
    const char* country;
    const char* licence;
};

void Buyers(ListCompany& c, const std::vector<Buyer>& buyers) {
    WithDb<ListDb::Partner>(c.data.Db("001/11/000", "partner"), [&](StoreDb&) {
        for (const Buyer& b : buyers) {
            PARTNER p;
            Put(p.rec.partnerkod, b.code);
            Put(p.rec.partnernev, Cp(b.name));
            Put(p.rec.adoszam, b.tax);
            Put(p.rec.orszag, b.country);
            Put(p.rec.jovedekiengedely, b.licence);
            // Every partner gets the same address in Győr, while Sale puts one in Pécs on the
            // invoice itself. The printed address therefore tells which of the two records it was
            // taken from.
            Put(p.rec.iranyitoszam, "9022");
            Put(p.rec.varos, Cp("Győr"));
            Put(p.rec.utca, Cp("Fő tér 1."));
            ASSERT_EQ(p.NewObj(), 0);
        }
    });
}

// Goods B1 and B2 excise goods (special flag), N1 not; B1 with package sizes 7 and 8.
void Goods(ListCompany& c) {
    WithDb<ListDb::Stock>(c.data.Db("001/07/000", "anyag"), [&](StoreDb&) {
        // Two different flags above 0 are used, 2 and 1, so the tests cover more than one value
        // that marks excise goods.
        for (auto [code, flag] : {std::pair<const char*, int>{"B1", 2}, {"B2", 1}, {"N1", 0}}) {
            ARUTORZS a;
            Put(a.rec.cikkszam, code);
            a.rec.specialis = static_cast<unsigned char>(flag);
            ASSERT_EQ(a.NewObj(), 0);
        }
        // Kinds 7 and 8 are the numbers RunExport passes as KISZERELES and KISZERELES2. Only B1
        // has these records, so the export also meets excise goods without a package size, namely
        // B2. The value is text with a decimal comma.
        for (auto [kind, value] : {std::pair<int32_t, const char*>{7, "0,75"}, {8, "0,75"}}) {
            ARUJELLEMZO j;
            Put(j.rec.cikkszam, "B1");
            j.rec.jellemzokod = kind;
            Put(j.rec.jellemzoertek, value);
            ASSERT_EQ(j.NewObj(), 0);
        }
    });
}

// The buyer's name and address on the invoice differ from those in the partner records, which
// matters for Z1: it has no partner record, so the invoice is the only place that holds its data.
Invoice Sale(long serial, long date, const char* buyer, std::vector<Item> items, const char* currency = "") {
    Invoice inv{1, 1, serial, date, std::move(items)};
    inv.buyerCode = buyer;
    inv.buyer = "Számla vevő";
    inv.currency = currency;
    inv.city = "Pécs";
    inv.postcode = "7621";
    inv.street = "Király u. 2.";
    return inv;
}

// One excise item with its EKO number; two excise items, a plain one, a TKO number before an
// EKO number; a buyer without excise goods; a foreign buyer in EUR; a plain Hungarian tax
// number with a "|" in the item's name; a buyer who is no partner; one after the last date;
// one on a pad not chosen.
void Standard(ListCompany& c) {
    c.AddPad({1, 1, "Számlák"});
    c.AddPad({1, 2, "Másik"});
    // Goods and partners are stored under the codes that the invoices below refer to; Z1 is left
    // out on purpose of the case described above.
    Goods(c);
    Buyers(c, {{"V1", "Bor Kft.", "HU12345678", "", "HU00012345678"},
               {"V2", "Üres Bt.", "HU87654321", "HU", ""},
               {"V3", "Wien GmbH", "ATU1234567", "AT", ""},
               {"V4", "Hazai Zrt.", "12345678-1-12", "", "HU9"}});
    c.Put({
        Sale(1, 20090305, "V1", {{6, 1500, 27, 0, "B1", "Tokaji"}, {1, 0, 27, 0, "", "EKO-0001"}}),
        Sale(2, 20090306, "V1",
             {{2, 1500, 27, 0, "B1", "Tokaji"}, {1, 4000, 27, 0, "B2", "Pálinka"}, {2, 100, 27, 0, "N1", "Pohár"},
              {1, 0, 27, 0, "", "TKO-777"}, {1, 0, 27, 0, "", "EKO-888"}}),
        Sale(3, 20090307, "V2", {{2, 100, 27, 0, "N1", "Pohár"}}),
        Sale(4, 20090308, "V3", {{1, 10.5, 27, 0, "B1", "Tokaji"}}, "EUR"),
        Sale(5, 20090309, "V4", {{3, 900, 27, 0, "B1", "Bor | fehér"}}),
        Sale(6, 20090310, "Z1", {{1, 100, 27, 0, "B1", "Tokaji"}}),
        Sale(7, 20090401, "V1", {{9, 9, 27, 0, "B1", "Tokaji"}}),
    });
    // Serial, date and buyer are those of the first invoice, so the pad alone sets it apart: 1:2
    // is not in PARAM5=[1:1]. If the pad were ignored, its 5 pieces would show up among V1's
    // items.
    Invoice other = Sale(1, 20090305, "V1", {{5, 5, 27, 0, "B1", "Tokaji"}});
    other.pad = 2;
    c.Put({other});
    // Upper and lower case are mixed here: EKO-888 has the code eko while the setting says EKO,
    // and the same unit is written üveg and ÜVEG.
    PatchItems(c, {{"Tokaji", "", "üveg", "22042138"},
                   {"Pálinka", "", "ÜVEG", "22089045"},
                   {"Pohár", "", "db", "70133799"},
                   {"Bor | fehér", "", "karton", "22042179"},
                   {"EKO-0001", "EKO", "", ""},
                   {"EKO-888", "eko", "", ""},
                   {"TKO-777", "TKO", "", ""}});
    c.Settings("EKO=EKO\nTKO=TKO\n");
}

int RunRegister(ListCompany& c, const std::string& job, bool tariff = false, bool footer = false) {
    // The case's lines come first, followed by the fixed date range and pad.
    c.Job(job + "DATUM1=20090301\nDATUM2=20090331\nPARAM5=[1:1]\n");
    SetListClock(FixedClock);
    // The call returns the value it replaces, which is kept so that it can be put back after the
    // run. Without that, tests run later in the same process would still see 107.
    const long before = SetOPTSETLong(31, 107);
    // The query is built by this factory because its constructor takes two more arguments, the
    // tariff column and the version footer. The window passed in c.abort is null unless a test has
    // set one.
    const int st = c.RunQuery([&](const char* root, TPrnOut* out) {
        return std::make_unique<TJovedekiListaQuery>(nullptr, c.abort, root, "JOB", out, tariff, footer);
    });
    SetOPTSETLong(31, before);
    // Takes the fixed clock away again; leaving it set would freeze the time for later tests too.
    SetListClock(nullptr);
    return st;
}

struct RegisterCase {
    const char* name;
    const char* job;
    const char* settings;
    bool tariff, footer;
    const char* golden;
};

class ExciseBuyerRegister : public ::testing::TestWithParam<RegisterCase> {};

TEST_P(ExciseBuyerRegister, Golden) {
    const RegisterCase& k = GetParam();
    ListCompany c;
    Standard(c);
    // Standard has already written settings. EKO and TKO are given again here so that this last
    // call holds the full set together with the lines of the case.
    c.Settings(std::string("EKO=EKO\nTKO=TKO\n") + k.settings);
    ASSERT_EQ(RunRegister(c, k.job, k.tariff, k.footer), 0);
    // The foot is compared as well, since the version footer is printed there and not in the body.
    ExpectGolden(c.head + c.foot + c.Body(), k.golden);
}

// Cut to 7 characters, the bounds of the last case are V200000 and V300000. In plain string order
// V2 comes before the first, V3 lies between them and V4 comes after the second, so V3 is the one
// buyer in range.
INSTANTIATE_TEST_SUITE_P(
    Lists, ExciseBuyerRegister,
    ::testing::Values(RegisterCase{"Plain", "", "", false, false, "szlalst/jovedeki.txt"},
                      RegisterCase{"Tariff", "", "", true, false, "szlalst/jovedeki_vtsz.txt"},
                      RegisterCase{"CompanyAndFooter", "", "CEGADATOK=1\nCEGADATOKCIMKE=Eladó:\n", false, true,
                                   "szlalst/jovedeki_ceg.txt"},
                      // bounds longer than 7 characters count by their first 7
                      RegisterCase{"BuyerBounds", "GYUJTO1=V20000009\nGYUJTO2=V300000099\n", "", false, false,
                                   "szlalst/jovedeki_bounds.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

// A buyer's lines fill a page of 51 item lines (36 with the VTSZ column) before the next page
// starts with the buyer block; a buyer whose lines reach 48 (33) gets the total on a fresh page.
TEST(ExciseBuyerRegisterPages, LinesPerPageAndTheTotalOnAFreshPage) {
    // The cases sit on both sides of each limit. 52 plain items give 51 lines and then 1 with the
    // total; 48 fit on one page but push the total to a second; 47 leave room for the total on the
    // same page. With the VTSZ column the same steps come at 37, 33 and 32.
    const struct {
        bool tariff;
        int items;
        int firstPageItems;  // item lines on the buyer's first page
        bool totalAlone;     // the total block on a page of its own
    } cases[] = {{false, 52, 51, false}, {false, 48, 48, true}, {false, 47, 47, false},
                 {true, 37, 36, false},  {true, 33, 33, true},  {true, 32, 32, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.items) + (k.tariff ? " VTSZ" : ""));
        ListCompany c;
        c.AddPad({1, 1, "Számlák"});
        Goods(c);
        std::vector<Item> items(static_cast<size_t>(k.items), Item{1, 10, 27, 0, "B1", "Tokaji"});
        c.Put({Sale(1, 20090305, "V1", items)});
        ASSERT_EQ(RunRegister(c, "", k.tariff), 0);
        const std::string body = c.Body();
        std::vector<std::string> pages;
        // Cuts the body at its page marks. Each piece runs from one mark up to the next, the last
        // one to the end of the text, and anything before the first mark is dropped.
        for (size_t at = body.find("=== page"); at != std::string::npos;) {
            const size_t next = body.find("=== page", at + 1);
            pages.push_back(body.substr(at, next == std::string::npos ? std::string::npos : next - at));
            at = next;
        }
        // A second page has two possible causes: lines left over, as 51 < 52, or a total moved to
        // a fresh page although all 48 lines fitted.
        const bool twoPages = k.firstPageItems < k.items || k.totalAlone;
        // Must stop the test on failure, because pages[0] and pages.back() are read next.
        ASSERT_EQ(pages.size(), twoPages ? 2u : 1u) << body;
        EXPECT_EQ(LinesWith(pages[0], "Tokaji").size(), static_cast<size_t>(k.firstPageItems));
        const std::string& last = pages.back();
        EXPECT_EQ(LinesWith(last, "összesen:").size(), 1u);
        EXPECT_EQ(LinesWith(last, "Vevő:").size(), 1u) << "the buyer block repeated";
        // On a page that holds only the total no item line may appear; in the other cases the last
        // page must have at least one.
        EXPECT_EQ(LinesWith(last, "Tokaji").empty(), k.totalAlone) << last;
    }
}

TEST(ExciseBuyerRegisterFaults, Statuses) {
    // The bounds X to Y fall between V4 and Z1, so every buyer that Standard stores is out of
    // range and the run ends with 103.
    const struct {
        const char* name;
        const char* job;
        bool noStock, stop;
        int status;
    } cases[] = {
        {"stock database missing", "", true, false, 507},
        {"no buyer in range", "GYUJTO1=X\nGYUJTO2=Y\n", false, false, 103},
        {"stopped", "", false, true, 102},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ListCompany c;
        Standard(c);
        TAbortWindow abort(nullptr, "Lista", "", "", "", "", ptQueueOnly, 1);
        if (k.stop) {
            abort.HandleButtonStop();
            c.abort = &abort;
        }
        c.Job(std::string(k.job) + "DATUM1=20090301\nDATUM2=20090331\nPARAM5=[1:1]\n");
        // The factory gives access to the query between its construction and its run, which is
        // when the flag has to be cleared.
        EXPECT_EQ(c.RunQuery([&](const char* root, TPrnOut* out) {
            auto q = std::make_unique<TJovedekiListaQuery>(nullptr, c.abort, root, "JOB", out);
            if (k.noStock) q->needsStockDb = false;
            return q;
        }), k.status);
        // Unlike the sales summary stopped while printing, none of these runs may leave a total
        // line.
        EXPECT_TRUE(LinesWith(c.Body(), "összesen:").empty());
    }
}

// ---- the export file ----

int RunExport(ListCompany& c, const AnsiString& file, const std::string& job = "") {
    // KISZERELES and KISZERELES2 name the kinds of goods characteristics to take as package sizes,
    // here the 7 and 8 that Goods stores for B1. EXPORTNEV is the full path of the file to write.
    c.Job(job + "DATUM1=20090301\nDATUM2=20090331\nPARAM5=[1:1]\nKISZERELES=7\nKISZERELES2=8\nEXPORTNEV=" +
          file.c_str() + "\n");
    return c.Run<TJovedekiExportQuery>();
}

TEST(ExciseExportFile, Golden) {
    ListCompany c;
    Standard(c);
    const AnsiString file = c.data.root + "jovedeki.txt";
    ASSERT_EQ(RunExport(c, file), 0);
    std::string bytes;
    ASSERT_TRUE(sys::ReadFileBytes(file, bytes));
    // The file is not in UTF-8, so its bytes are converted before they are compared with the
    // golden text.
    ExpectGolden(Utf8(bytes.c_str()), "szlalst/jovedeki_file.txt");
}

TEST(ExciseExportFile, PackageSizeUnset) {
    ListCompany c;
    Standard(c);
    const AnsiString file = c.data.root + "jovedeki.txt";
    // Writes its own job because RunExport would add the two KISZERELES lines, and this test is
    // about their absence.
    c.Job("DATUM1=20090301\nDATUM2=20090331\nPARAM5=[1:1]\nEXPORTNEV=" + std::string(file.c_str()) + "\n");
    ASSERT_EQ(c.Run<TJovedekiExportQuery>(), 0);
    std::string bytes;
    ASSERT_TRUE(sys::ReadFileBytes(file, bytes));
    // Three separators in a row enclose two empty fields, one for each package size. The bytes
    // need no conversion, as only ASCII text is searched for.
    for (const std::string& line : LinesWith(bytes, "VT|"))
        EXPECT_NE(line.find("|||"), std::string::npos) << "both package sizes empty: " << line;
}

TEST(ExciseExportFile, TaxNumbersAndUnits) {
    const struct {
        const char* tax;
        const char* country;
        const char* expected;
    } taxes[] = {
        {"HU12345678", "", "12345678"},     {"HU12345678", "HU", "12345678"}, {"hu12345678", "hu", "12345678"},
        {"ATU1234567", "AT", "ATU1234567"}, {"HU12345678", "AT", "HU12345678"}, {"12345678-1-12", "", "12345678"},
        {"", "", ""},
    };
    // The HU prefix goes only when the country is empty or HU, in upper or lower case: HU12345678
    // with AT stays whole. A domestic number keeps the part before its first dash, so
    // 12345678-1-12 gives 12345678, and an empty number stays empty.
    for (const auto& k : taxes) EXPECT_EQ(ExciseBuyerTaxNumber(k.tax, k.country), k.expected) << k.tax << " " << k.country;
    const struct {
        const char* unit;
        const char* expected;
    } units[] = {{"üveg", "db"}, {"ÜVEG", "db"}, {"Üveg", "db"}, {"karton", "ka"}, {"l", "l"}, {"", ""}};
    // The unit is passed in the encoding of the records, so ignoring case has to work for the
    // accented Ü as well. The units l and the empty one come back unchanged.
    for (const auto& k : units) EXPECT_EQ(ExciseUnit(Cp(k.unit).c_str()), k.expected) << k.unit;
}

TEST(ExciseExportFile, Faults) {
    const struct {
        const char* name;
        const char* file;
        const char* job;
        bool stop;
        int status;
    } cases[] = {
        {"folder missing", "nincs/mappa/jovedeki.txt", "", false, 110},
        {"no buyer in range", "earlier.txt", "GYUJTO1=X\nGYUJTO2=Y\n", false, 103},
        {"stopped", "earlier.txt", "", true, 102},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ListCompany c;
        Standard(c);
        const AnsiString earlier = c.data.root + "earlier.txt";
        // Two of the cases export to this very name, so a run that opened or emptied the file
        // before it had anything to write would be noticed.
        ASSERT_TRUE(sys::AtomicWriteFile(earlier, "earlier"));
        TAbortWindow abort(nullptr, "Lista", "", "", "", "", ptQueueOnly, 1);
        if (k.stop) {
            abort.HandleButtonStop();
            c.abort = &abort;
        }
        EXPECT_EQ(RunExport(c, c.data.root + k.file, k.job), k.status);
        std::string bytes;
        EXPECT_TRUE(sys::ReadFileBytes(earlier, bytes));
        // Checked in every case: a run that ends with 110, 103 or 102 must leave a file that was
        // already there exactly as it was.
        EXPECT_EQ(bytes, "earlier") << "the earlier file stays";
        EXPECT_FALSE(sys::FileExists(c.data.root + "nincs/mappa/jovedeki.txt"));
    }
}

// The invoice print window chooses the register for list code 605 kind 4 (with the version
// footer its form section asks for) and the export file on the export target when the settings
// ask for it.
TEST(ExciseThroughThePrintWindow, RegisterAndFile) {
    for (bool file : {false, true}) {
        SCOPED_TRACE(file ? "export file" : "register");
        ListCompany c;
        Standard(c);
        sys::ForceDirectories(c.data.root + "cat/dbd");
        // Runs through the print window get this shipped file in the company's own folder first;
        // the tests that run a query directly do without it.
        ASSERT_TRUE(sys::CopyFile(AnsiString(listtest::ShippedData()) + "/cat/dbd/dbwtemp.dbd",
                                  c.data.root + "cat/dbd/dbwtemp.dbd", true));
        if (file) c.Settings("EKO=EKO\nTKO=TKO\nJOVEDEKIEXPORT=1\n");
        const AnsiString name = c.data.root + "jovedeki.txt";
        const int status = c.RunWindow(
            [&](DBWPrintParams& p) {
                p.listakod = 605;
                // Goes together with the target passed to RunWindow below: 4 with ptExport, 8 with
                // ptQueueOnly. Change the two as a pair.
                p.cel = file ? 4 : 8;
                p.WriteInteger("DATUM1", 20090301);
                p.WriteInteger("DATUM2", 20090331);
                p.WriteInteger("PARAM3", 4);
                p.WriteString("PARAM5", "[1:1]");
                p.WriteString("EXPORTNEV", name.c_str());
            },
            file ? ptExport : ptQueueOnly);
        ASSERT_EQ(status, 0);
        if (file) {
            std::string bytes;
            ASSERT_TRUE(sys::ReadFileBytes(name, bytes));
            // Searching backwards from position 0 can match only at the very start, so this checks
            // how the file begins and not merely that the text occurs in it.
            EXPECT_EQ(bytes.rfind("VF|11|", 0), 0u) << bytes;
            // The export writes its file and puts no page in the queue.
            EXPECT_TRUE(c.pages.empty());
        } else {
            // One total for each buyer with excise goods in range: V1, V3, V4 and Z1. V2 bought
            // only N1, which is not excise goods, and V1's two invoices share one total.
            EXPECT_EQ(LinesWith(c.Body(), "összesen:").size(), 4u) << c.Body();
            EXPECT_NE(c.foot.find("jövedéki verziójával"), std::string::npos) << c.foot;
        }
    }
}

// Gives the page count of the single PDF in the folder by running pdfinfo, which must be
// installed. It returns -1 when there is not exactly one PDF or no number can be read, a value
// that never equals a count of queued pages.
int PdfPages(const AnsiString& folder) {
    const std::vector<AnsiString> files = sys::ListFiles(folder, "*.pdf");
    if (files.size() != 1) return -1;
    const std::string pdf = sys::ToOsPath(sys::JoinPath(folder, files[0]));
    int pages = -1;
    if (FILE* p = popen(("pdfinfo '" + pdf + "' | sed -n 's/^Pages: *//p'").c_str(), "r")) {
        if (std::fscanf(p, "%d", &pages) != 1) pages = -1;
        pclose(p);
    }
    return pages;
}

struct PaperCase {
    const char* name;
    bool keepTariffForm;  // the shipped form file; else without the VTSZ form (portrait)
    // With the two excise items before them, 32 make 34 lines and 47 make 49. That is within the
    // 36 and 51 a page can take, but past the 33 and 48 from which the total moves to a fresh
    // page.
    int items;            // excise items of the third invoice: with the two before, a full first page
    const char* settings = "";
};

class ExciseRegisterOnPaper : public ::testing::TestWithParam<PaperCase> {};

// Through the invoice print window to PDF: every cell of the buyer block, the captions, the item
// lines, the total and the version footer reaches the paper, and a buyer page of the queue is one
// sheet of paper.
TEST_P(ExciseRegisterOnPaper, EveryCellReachesThePaper) {
    const PaperCase& k = GetParam();
    ListCompany c;
    c.AddPad({1, 1, "Számlák"});
    Goods(c);
    Buyers(c, {{"V1", "Borház Kereskedelmi Kft.", "12345678-2-08", "", "HU00012345678"}});
    sys::ForceDirectories(c.data.root + "cat/dbd");
    ASSERT_TRUE(sys::CopyFile(AnsiString(listtest::ShippedData()) + "/cat/dbd/dbwtemp.dbd",
                              c.data.root + "cat/dbd/dbwtemp.dbd", true));
    c.Settings(std::string("EKO=EKO\nTKO=TKO\n") + k.settings);
    std::vector<Item> many(static_cast<size_t>(k.items), Item{1, 10, 27, 0, "B1", "Tokaji"});
    c.Put({Sale(1, 20090305, "V1", {{6, 1500, 27, 0, "B1", "Tokaji Aszú 5 puttonyos 0,5 l"}, {1, 0, 27, 0, "", "EKO-0001234"}}),
           Sale(2, 20090305, "V1", {{2, 123456.78, 27, 0, "B2", "Egri Bikavér"}, {2, 100, 27, 0, "N1", "Pohár"}}),
           Sale(3, 20090305, "V1", many)});
    // Names are compared whole, so Tokaji and the longer Tokaji Aszú name need an entry each.
    PatchItems(c, {{"Tokaji Aszú 5 puttonyos 0,5 l", "", "karton", "22042179"},
                   {"Egri Bikavér", "", "karton", "22042179"},
                   {"Tokaji", "", "karton", "22042179"},
                   {"EKO-0001234", "EKO", "", ""}});
    if (!k.keepTariffForm) {
        const AnsiString form = c.data.root + "FORM/szlalst.ini";
        std::string text;
        ASSERT_TRUE(sys::ReadFileBytes(form, text));
        const size_t at = text.find("[JOVEDEKI_LISTA_VTSZ]");
        ASSERT_NE(at, std::string::npos);
        // Removes the section up to the next line that starts with a bracket. With the section at
        // 100 and the next line break at 150, 52 characters go, and the following header moves up
        // to 100. The form is edited under the company's own root.
        text.erase(at, text.find("\r\n[", at) + 2 - at);
        ASSERT_TRUE(sys::AtomicWriteFile(form, text));
    }
    const AnsiString folder = c.data.root + "pdf";
    ASSERT_TRUE(sys::ForceDirectories(folder));
    const int status = c.RunWindow(
        [&](DBWPrintParams& p) {
            p.listakod = 605;
            p.cel = 8;
            p.WriteInteger("DATUM1", 20090301);
            p.WriteInteger("DATUM2", 20090331);
            p.WriteInteger("PARAM3", 4);
            p.WriteString("PARAM5", "[1:1]");
        },
        ptPrinter, [&](TPrintInfo& info) { info.GetPrinterA()->SetPrinter("PDF", "PDF", sys::ToOsPath(folder).c_str()); });
    ASSERT_EQ(status, 0);
    const std::string text = PdfTextAndFirstPage(folder, std::string("szlalst_excise_register_") + k.name);
    // The amounts follow from the items above: 6 x 1500 gives 9.000,00 and 2 x 123456.78 gives
    // 246.913,56. The long name is searched without its last part, and N1 is not in the list
    // because it is not excise goods.
    std::vector<const char*> cells = {"Vevő:", "Borház Kereskedelmi Kft.", "Cím:", "9022, Győr", "Fő tér 1.", "Dátum:",
                                      "Adószám:", "12345678-2-08", "Engedélyszám:", "HU00012345678", "Cég:", "Adatbázis:",
                                      "Számlaszám / TKO/EKO", "Teljesítve", "Szla.kelte", "Anyag/áru neve", "Egységár",
                                      "Mennyiség", "Eladási ár", "Tokaji Aszú 5 puttonyos", "EKO: EKO-0001234",
                                      "1.500,00", "6,00", "karton", "9.000,00", "Egri Bikavér", "123.456,78",
                                      "246.913,56", "2009.03.05", "2009.03.01-2009.03.31 összesen:", "Készült a"};
    // The tariff caption and number are expected only when the form with that column was kept.
    if (k.keepTariffForm) cells.insert(cells.end(), {"VTSZ", "22042179"});
    if (*k.settings) cells.push_back("Eladó: Próba Kft.");
    for (const char* cell : cells) EXPECT_NE(text.find(cell), std::string::npos) << cell << "\n" << text;
    // If a page of the queue ran over the edge of the paper, the PDF would have more pages than
    // the queue.
    EXPECT_EQ(PdfPages(folder), static_cast<int>(c.pages.size())) << text;
}

INSTANTIATE_TEST_SUITE_P(Lists, ExciseRegisterOnPaper,
                         ::testing::Values(PaperCase{"Landscape", true, 32}, PaperCase{"Portrait", false, 47},
                                           PaperCase{"CompanyBlock", true, 2, "CEGADATOK=1\nCEGADATOKCIMKE=Eladó:\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace szlalst
