// The tax authority's 2013 invoice data file from invoices stored through the real services:
// a table of invoice kinds exported by invoice date and by serial, each file validated against
// the schema with xmllint and compared with its golden copy (data/ngm/<case>.xml; set
// TERVIX_UPDATE_GOLDEN to rewrite them); the date range bounds, the empty range, an invoice the
// schema cannot take, a refused lock and a failed run that leave an existing file untouched.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include "ngmfixture.h"
#include "tervix/db/engine/rdmlocks.h"
#include "tervix/modules/szamla/ngmquery.h"
#include "tervix/modules/szamla/ngmreport.h"

namespace szamlatest {
namespace {

// Export() writes this over the report's export date after the run and before Finish, so the
// golden files do not depend on the day the tests run. It shows in the head as 2026-12-17.
constexpr int32_t kExportDatum = 20261217;

// What a case left in the database, in the form Selection() needs to find it again. A default one
// stands for pad 11 with serials 0 to 0, which is enough for runs by date, where the serial bounds
// do not narrow the result.
struct Built {
    int32_t kod = 11;
    int32_t elso = 0, utolso = 0;  // serials
    bool ev = false;
    const char* evSzam = "";
    bool kisadozo = false;
};

// The name is also the suffix of the test's name and the golden file's name, so it must be unique
// and made of letters, digits and underscores.
struct ExportCase {
    const char* name;
    std::function<void(NgmTest&, Built&)> build;
};

// One invoice on pad 11 (normal) for buyer V1 with a Hungarian tax number.
Built One(NgmTest& t, NgmSzamla s, int tombtipus = 2, const char* devizanem = "") {
    Built b;
    b.kod = s.kod;
    // The pad and the buyer are stored before the invoice, because Issue reads the seller block
    // for this pad. A case that needs rounding bits or another buyer cannot use One and stores its
    // own.
    t.Pad(s.kod, tombtipus, devizanem);
    t.Buyer("V1", "12345678-2-42");
    b.elso = b.utolso = t.Issue(s);
    return b;
}

// Fields other than the items keep their defaults: pad 11, buyer V1, both dates 20260105, HUF at
// rate 1, kind 1, no invoice referred to.
NgmSzamla With(std::vector<NgmTetel> tetelek) {
    NgmSzamla s;
    s.tetelek = std::move(tetelek);
    return s;
}

// Two at 1000 with 27 % VAT: net 2000, VAT 540, gross 2540.
const NgmTetel kAlma{"Alma csomag", 2, 1000, 27, "db", "0808"};

// An invoice and, five days later, a document of kind `tipus` (a user type of base `alaptipus`
// when that is not 0) naming it, with `menny` of its apples.
Built Referring(NgmTest& t, int32_t tipus, int32_t alaptipus, double menny) {
    // The user type has to be in the database before the second invoice is issued with it.
    if (alaptipus) t.Type(tipus, alaptipus);
    Built b = One(t, With({kAlma}));
    NgmSzamla c = With({{"Alma csomag", menny, 1000, 27, "db", "0808"}});
    // Still inside the January range that Selection() sets, so a run by date finds both documents,
    // as a run by serial does.
    c.kelt = c.teljesites = 20260110;
    c.storno = b.elso;
    c.tipus = tipus;
    // Only the upper end moves. elso stays at the first invoice, so the range covers both and the
    // test expects a count of 2.
    b.utolso = t.Issue(c);
    return b;
}

const ExportCase kCases[] = {
    {"normal",
     [](NgmTest& t, Built& b) {
         // A text line (no rate, no price) is left out; a 0 % line with a price keeps a row of its own.
         b = One(t, With({kAlma, {"Szállítás díjmentesen", 1, 0, 0, ""}, {"Csomagolás", 1, 150, 0, ""}}));
     }},
    {"simplified_pad", [](NgmTest& t, Built& b) { b = One(t, With({kAlma}), 4); }},
    {"cancelling",
     [](NgmTest& t, Built& b) {
         b = One(t, With({kAlma}));
         // The full quantity is reversed: 2 x 1000 on the invoice and -2 x 1000 here, so the two
         // nets add up to 0. Kind 2 is used without a Type call because it is built in.
         NgmSzamla storno = With({{"Alma csomag", -2, 1000, 27, "db", "0808"}});
         storno.kelt = storno.teljesites = 20260110;
         storno.storno = b.elso;
         storno.tipus = 2;
         b.utolso = t.Issue(storno);
     }},
    // A document that names the invoice before it: its kind's base type, built in or of a user
    // type, says whether it cancels (4) or corrects it (3).
    {"correction", [](NgmTest& t, Built& b) { b = Referring(t, 5, 0, -1); }},
    {"user_cancelling_type", [](NgmTest& t, Built& b) { b = Referring(t, 8, 2, -2); }},
    {"user_correction_type", [](NgmTest& t, Built& b) { b = Referring(t, 7, 5, -1); }},
    {"corrective_type",
     [](NgmTest& t, Built& b) {
         // A correcting kind whose storno stays 0: the document names no earlier invoice, unlike
         // the cases made by Referring.
         t.Type(7, 5);
         NgmSzamla s = With({kAlma});
         s.tipus = 7;
         b = One(t, s);
     }},
    {"reverse_charge", [](NgmTest& t, Built& b) { b = One(t, With({{"Építési munka", 10, 5000, -4, "óra"}})); }},
    {"exempt", [](NgmTest& t, Built& b) { b = One(t, With({{"Oktatás", 1, 20000, -1, "alk"}})); }},
    {"foreign_currency",
     [](NgmTest& t, Built& b) {
         NgmSzamla s = With({kAlma});
         // One creates the pad from this code and copies it into Built, so the selection follows
         // to pad 13. The pad's currency and the invoice's mnbkod must both say EUR; the pad's
         // azonnalnyomtat becomes 2 | 1 = 3.
         s.kod = 13;
         s.mnbkod = "EUR";
         s.arfolyam = 300;
         b = One(t, s, 2, "EUR");
     }},
    {"eu_buyer",
     [](NgmTest& t, Built& b) {
         t.Pad(11);
         // One would register V1 with a Hungarian number, so this case stores its own buyer. Built
         // keeps its default pad 11, which is also the default of NgmSzamla.
         t.Buyer("V2", "ATU12345678");
         NgmSzamla s = With({kAlma});
         s.vevokod = "V2";
         s.vevonev = "Wiener Handel GmbH";
         b.elso = b.utolso = t.Issue(s);
     }},
    {"sole_trader",
     [](NgmTest& t, Built& b) {
         b = One(t, With({kAlma}));
         // Set after One, whose returned Built replaces the whole of b. The flag and the number
         // reach the export through the selection; nothing about them is stored with the invoice.
         b.ev = true;
         b.evSzam = "EV-1234567";
     }},
    {"small_taxpayer",
     [](NgmTest& t, Built& b) {
         b = One(t, With({kAlma}));
         b.kisadozo = true;
     }},
    {"markup_characters",
     [](NgmTest& t, Built& b) {
         // The angle brackets and ampersands must come out escaped or xmllint rejects the file.
         // The letters ű and Ő also take the text through the CP1250 conversion both ways.
         NgmSzamla s = With({{"Tűzifa <tölgy> & bükk", 3, 12000, 27, "m3"}});
         s.vevonev = "Kovács & <Fiai> Bt. Őrség";
         b = One(t, s);
     }},
    {"full_length_name",
     [](NgmTest& t, Built& b) {
         NgmSzamla s = With({kAlma});
         s.vevonev = "Harmincegy Karakteres Vevőnév K";
         // The 31 characters are 31 bytes in CP1250 and are stored with no terminator, so code
         // reading the name must stop at the field's size instead of looking for a zero byte.
         s.fullName = true;
         b = One(t, s);
     }},
    {"exempt_before_27",
     [](NgmTest& t, Built& b) { b = One(t, With({{"Oktatás", 1, 500, -1, "alk"}, {"Tankönyv", 2, 1000, 27}})); }},
    {"rounding_pad",
     [](NgmTest& t, Built& b) {
         // 7 is 1 + 2 + 4, so net, VAT and gross are all rounded.
         t.Pad(14, 2, "", 7);
         t.Buyer("V1", "12345678-2-42");
         // The line nets are 3 x 333.33 = 999.99 and 0.5, neither of them whole, so rounding has
         // something to change.
         NgmSzamla s = With({{"Csavar", 3, 333.33, 27}, {"Anyag", 1, 0.5, 27}});
         s.kod = 14;
         // Must match s.kod, otherwise the selection would look in pad 11.
         b.kod = 14;
         b.elso = b.utolso = t.Issue(s);
     }},
    {"six_rates",
     [](NgmTest& t, Built& b) {
         // With a net of 100 on each line the VAT equals the rate, which makes the golden file
         // easy to check: net 600, VAT 5 + 10 + 18 + 20 + 25 + 27 = 105, gross 705.
         b = One(t, With({{"Öt", 1, 100, 5}, {"Tíz", 1, 100, 10}, {"Tizennyolc", 1, 100, 18},
                          {"Húsz", 1, 100, 20}, {"Huszonöt", 1, 100, 25}, {"Huszonhét", 1, 100, 27}}));
     }},
};

class NgmExportTest : public NgmTest, public ::testing::WithParamInterface<ExportCase> {
public:
    // Runs the export into the file; the export date is fixed for the comparison.
    int Export(const NgmSelection& sel, const std::string& file, NGMReport& report) {
        EXPECT_TRUE(report.Open(AnsiString(file.c_str())));
        NGMQuery query(&session, DMod()->companyId);
        const int status = query.Run(report, sel);
        // Set after Run so that it holds whatever the run does to Params, and before Finish, which
        // completes the file.
        report.Params.exportDatum = kExportDatum;
        // Finish is called for status 0 alone. Any other status goes to Discard, which must leave
        // a file already at that path as it was.
        if (status == 0) EXPECT_TRUE(report.Finish());
        else report.Discard();
        return status;
    }
    // Mode 0 selects by invoice date and mode 1 by serial. Both pairs of bounds are filled either
    // way, so a test can switch the mode without touching the rest.
    NgmSelection Selection(const Built& b, int mode) {
        NgmSelection sel;
        sel.mode = mode;
        sel.allomanyjelleg = DBWSzamla::kSzamla;
        sel.allomanykod = b.kod;
        sel.datumtol = 20260101;
        sel.datumig = 20260131;
        sel.sorszamtol = b.elso;
        sel.sorszamig = b.utolso;
        sel.egyeniVallalkozo = b.ev;
        // Cuts a number that is too long and still terminates it.
        std::snprintf(sel.evSzam, sizeof sel.evSzam, "%s", b.evSzam);
        sel.kisadozo = b.kisadozo;
        return sel;
    }
    std::string OutFile(const std::string& name) { return std::string(dir.c_str()) + "/" + name + ".xml"; }
};

void CompareWithGolden(const std::string& text, const std::string& name) {
    const std::string path = std::string(TERVIX_SOURCE_DIR) + "/tests/tervix/modules/szamla/data/ngm/" + name + ".xml";
    // A rewriting run then reads back what it has just written, so the comparison passes whatever
    // the text is; check the changed golden files by hand. Binary mode keeps the CR LF line ends.
    if (std::getenv("TERVIX_UPDATE_GOLDEN")) std::ofstream(path, std::ios::binary) << text;
    std::string expected;
    sys::ReadFileBytes(AnsiString(path.c_str()), expected);
    // An unreadable file leaves the string empty, so this catches a missing golden file as well as
    // an empty one. The assertion ends this function, not the calling test.
    ASSERT_FALSE(expected.empty()) << "missing golden file " << path;
    EXPECT_EQ(text, expected) << "differs from golden " << path;
}

TEST_P(NgmExportTest, ByDateAndBySerialTheFileValidatesAndMatchesItsGolden) {
    const ExportCase& c = GetParam();
    Built b;
    c.build(*this, b);
    // A fatal assertion inside Pad or Buyer returns from that helper only and the builder carries
    // on, so the serial is checked here before any export.
    ASSERT_GT(b.elso, 0);
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode == 0 ? "by date" : "by serial");
        const std::string file = OutFile(std::string(c.name) + "_" + std::to_string(mode));
        NGMReport report;
        ASSERT_EQ(Export(Selection(b, mode), file, report), 0);
        // The streamed part is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(report.Missing.empty()) << report.Missing.front().mezo;
        // Relies on serials running without gaps in the pad: 1 for a single invoice, 2 for an
        // invoice and the document naming it.
        EXPECT_EQ(report.Params.db, b.utolso - b.elso + 1);
        EXPECT_EQ(report.Params.elsoSzamlaszam, Number(b.kod, b.elso));
        EXPECT_EQ(report.Params.utolsoSzamlaszam, Number(b.kod, b.utolso));
        EXPECT_EQ(Validate(file), "");
        // Both modes are compared with the same golden file, so the way of selecting must not show
        // in the output.
        CompareWithGolden(ReadAll(file), c.name);
    }
}

INSTANTIATE_TEST_SUITE_P(Invoices, NgmExportTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- ranges, left-out invoices and failed runs ---------------------------------------------

class NgmRunTest : public NgmExportTest {};

TEST_F(NgmRunTest, TheDateRangeStartsAtTheNextInvoiceDateAndIncludesItsLastDay) {
    Pad(11);
    Buyer("V1", "12345678-2-42");
    std::vector<int32_t> serials;
    for (int32_t kelt : {20260105, 20260110, 20260115, 20260120}) {
        NgmSzamla s = With({kAlma});
        s.kelt = s.teljesites = kelt;
        serials.push_back(Issue(s));
    }
    // For 20260106 to 20260115 the invoices of the 10th and 15th qualify: db 2, first index 1,
    // last index 1 + 2 - 1 = 2. The last two rows are a gap between invoices and a reversed range;
    // both must succeed with nothing found.
    struct Case {
        int32_t tol, ig;
        int db;
        int elso;  // index of the first invoice taken
    } cases[] = {{20260106, 20260115, 2, 1}, {20260105, 20260105, 1, 0}, {20260101, 20261231, 4, 0},
                 {20260116, 20260119, 0, -1}, {20260120, 20260101, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tol) + "-" + std::to_string(c.ig));
        Built b;
        NgmSelection sel = Selection(b, 0);
        sel.datumtol = c.tol;
        sel.datumig = c.ig;
        NGMReport report;
        ASSERT_EQ(Export(sel, OutFile("range"), report), 0);
        EXPECT_EQ(report.Params.db, c.db);
        // With nothing found elso is -1 and must not be used as an index.
        if (c.db > 0) {
            EXPECT_EQ(report.Params.elsoSorszam, serials[static_cast<size_t>(c.elso)]);
            EXPECT_EQ(report.Params.utolsoSorszam, serials[static_cast<size_t>(c.elso + c.db - 1)]);
            EXPECT_EQ(Validate(OutFile("range")), "");
        }
    }
}

TEST_F(NgmRunTest, AnEmptyRangeWritesTheHeadOnly) {
    Pad(11);
    Built b;
    NGMReport report;
    // Finding nothing is a success: the status is 0 and a file is written, with zero dates and
    // empty numbers in its head.
    ASSERT_EQ(Export(Selection(b, 0), OutFile("empty"), report), 0);
    EXPECT_EQ(report.Params.db, 0);
    EXPECT_EQ(ReadAll(OutFile("empty")),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
              "<szamlak xmlns=\"http://schemas.nav.gov.hu/2013/szamla\">\r\n"
              "  <export_datuma>2026-12-17</export_datuma>\r\n"
              "  <export_szla_db>0</export_szla_db>\r\n"
              "  <kezdo_ido>0000-00-00</kezdo_ido>\r\n"
              "  <zaro_ido>0000-00-00</zaro_ido>\r\n"
              "  <kezdo_szla_szam></kezdo_szla_szam>\r\n"
              "  <zaro_szla_szam></zaro_szla_szam>\r\n"
              "</szamlak>\r\n");
}

TEST_F(NgmRunTest, AnInvoiceLackingWhatTheSchemaNeedsIsLeftOutAndNamed) {
    Pad(11);
    Buyer("V1", "12345678-2-42");
    Buyer("V3", "123");
    const int32_t good = Issue(With({kAlma}));
    NgmSzamla shortPostcode = With({kAlma});
    // Two digits are too few for a postcode; this is the invoice's single defect.
    shortPostcode.irsz = "11";
    const int32_t bad = Issue(shortPostcode);
    // Three defects on one invoice: an item without a name, no buyer name, and buyer V3 whose tax
    // number is 123. The good apple item beside them does not save it.
    NgmSzamla noName = With({kAlma, {"", 1, 10, 27}});
    noName.vevonev = "";
    noName.vevokod = "V3";
    const int32_t worse = Issue(noName);
    Built b;
    b.elso = good;
    b.utolso = worse;
    NGMReport report;
    ASSERT_EQ(Export(Selection(b, 1), OutFile("missing"), report), 0);
    EXPECT_EQ(report.Params.db, 1);
    // The head names the last invoice written, not the end of the requested range, which is the
    // serial in worse.
    EXPECT_EQ(report.Params.utolsoSzamlaszam, Number(11, good));
    std::vector<std::string> named;
    for (const NGMReport::Hiany& h : report.Missing) named.push_back(sys::ToUtf8(h.szamlaszam + ": " + h.mezo));
    const std::string b1 = sys::ToUtf8(Number(11, bad)), b2 = sys::ToUtf8(Number(11, worse));
    // The order matters: by invoice, then in the sequence the report finds the gaps. An invoice
    // with several gaps is listed once for each.
    EXPECT_EQ(named, (std::vector<std::string>{b1 + ": vevő irányítószáma", b2 + ": vevő adószáma",
                                               b2 + ": vevő neve", b2 + ": tétel megnevezése"}));
    EXPECT_EQ(Validate(OutFile("missing")), "") << "what is written stays valid";
}

TEST_F(NgmRunTest, AFailedRunLeavesAnExistingFileAsItWas) {
    Pad(11);
    Buyer("V1", "12345678-2-42");
    const int32_t serial = Issue(With({kAlma}));
    const std::string file = OutFile("kept");
    // Export opens the report on this path before it runs the query, so finding these bytes later
    // also shows that opening does not truncate the file.
    std::ofstream(file, std::ios::binary) << "régi tartalom";
    Built b;
    b.elso = b.utolso = serial;

    // Another user writes invoices: the read lock is refused and nothing is read.
    auto other = AnotherUser();
    RDMDb* theirs = other->szamla;
    ASSERT_NE(theirs, nullptr);
    {
        RDMLocks hold(theirs);
        // A write lock on the invoice headers is enough to have the export's read lock refused,
        // with status 5.
        hold.add('w', dbrec::szamla::SZAMLAFEJ);
        ASSERT_TRUE(theirs->lock(hold));
        NGMReport report;
        EXPECT_EQ(Export(Selection(b, 1), file, report), 5);
        EXPECT_EQ(report.Params.db, 0);
        // Released before the cases below, which expect status 2 and, at the end, a successful
        // run.
        theirs->unlock(hold);
    }
    EXPECT_EQ(ReadAll(file), "régi tartalom");

    struct Case {
        const char* name;
        int mode;
        int32_t pad;
        // Pad 99 is not created in this test; both an unknown mode and a missing pad give status
        // 2.
        int status;
    } cases[] = {{"unknown mode", 2, 11, 2}, {"missing pad", 1, 99, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NgmSelection sel = Selection(b, c.mode);
        sel.allomanykod = c.pad;
        NGMReport report;
        EXPECT_EQ(Export(sel, file, report), c.status);
        EXPECT_EQ(ReadAll(file), "régi tartalom");
    }
    // Only a finished run replaces the file.
    NGMReport report;
    // The same selection that was refused under the lock now succeeds, so the lock alone caused
    // that failure.
    ASSERT_EQ(Export(Selection(b, 1), file, report), 0);
    EXPECT_EQ(Validate(file), "");
}

TEST_F(NgmRunTest, TheSellersCommunityNumberComesFromTheCompanyOfTheRun) {
    Pad(11);
    Buyer("V1", "12345678-2-42");
    ceg_rec other{};
    other.cegkod = 2;
    NgmText(other.cegnev, "Másik Kft.");
    NgmText(other.euadoszam, "HU87654321");
    Put(DMod()->biltosys->GetBiltosysDb(), dbrec::biltosys::CEG, std::vector<ceg_rec>{other});
    Built b;
    b.elso = b.utolso = Issue(With({kAlma}));
    // Both pairs must have the same type for the list to be deduced, so the company code has to
    // stay an int. The first number is the one Seller() stored.
    for (auto [company, expected] : {std::pair{DMod()->companyId, "HU12345678"}, std::pair{2, "HU87654321"}}) {
        SCOPED_TRACE(company);
        NGMReport report;
        ASSERT_TRUE(report.Open(AnsiString(OutFile("company").c_str())));
        // Export() is bypassed because it takes the company from DMod(). The same invoice is
        // exported twice, and only the company given to the query differs.
        NGMQuery query(&session, company);
        ASSERT_EQ(query.Run(report, Selection(b, 1)), 0);
        ASSERT_TRUE(report.Finish());
        EXPECT_NE(ReadAll(OutFile("company")).find(std::string("<kozadoszam>") + expected + "</kozadoszam>"),
                  std::string::npos);
    }
}

TEST(NgmReportTest, ControlsAndUndefinedBytesAreDroppedFromTheText) {
    NGMReport report;
    // The report is fed by hand with no database, in this order: pad, ClearInvoice, header, items,
    // seller, partner, company, then WriteInvoice.
    report.SetPad(szamlaallomany_rec{});
    report.ClearInvoice();
    szamlafej_rec h{};
    NgmText(h.szamlaszam, "N1-000001/26");
    // Ten bytes, five of which must go, leaving ABCD and Š (8A in CP1250). The literal is split
    // because D after \x7F would be read as another hex digit. memcpy is used since NgmText
    // expects UTF-8.
    std::memcpy(h.vevonev, "A\tB\r\nC\x81\x7F" "D\x8A", 10);  // tab, CR LF, an undefined byte, DEL, Š
    NgmText(h.iranyitoszam, "1111");
    NgmText(h.varos, "Budapest");
    NgmText(h.utca, "Fő");
    h.kelt = h.teljesites = 20260105;
    report.SetHeader(h);
    szamlatetel_rec t{};
    NgmText(t.megnevezes, "Alma");
    t.mennyiseg = 1;
    t.kialar = 10;
    t.afakulcs = 27;
    report.AddItem(t);
    szlaceg_rec c{};
    NgmText(c.cegnev, "Minta Kft.");
    NgmText(c.adoszam, "12345678-2-42");
    NgmText(c.iranyitoszam, "6720");
    NgmText(c.varos, "Szeged");
    NgmText(c.utca, "Kárász");
    report.SetSeller(c, false, "", false);
    // An empty partner record is accepted: a buyer without a tax number does not count as a gap,
    // while the malformed 123 in the test above does.
    report.SetPartner(partner_rec{});
    report.SetCompany(ceg_rec{});
    report.WriteInvoice();
    // An invoice with gaps is left out of the document, so this must hold before the name can be
    // looked for. That is why the addresses and the item are filled in.
    ASSERT_TRUE(report.Missing.empty()) << report.Missing.front().mezo;
    EXPECT_NE(report.Document().find("<nev>ABCDŠ</nev>"), std::string::npos) << report.Document();
}

TEST(NgmReportTest, OpenRefusesAFolderThatDoesNotExistAndFinishNeedsOpen) {
    NGMReport report;
    EXPECT_FALSE(report.Open("/nincs/ilyen/mappa/export.xml"));
    // After a refused Open there is nothing to finish, and Finish reports that with false.
    EXPECT_FALSE(report.Finish());
    EXPECT_FALSE(report.Open(""));
}

}  // namespace
}  // namespace szamlatest
