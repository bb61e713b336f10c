// The XML files of printed invoices: the writer's escaping, conversion and element stack; the
// four kinds of electronic invoice written after a print to a device (goldens, well-formed and
// valid against the schemas beside this test), texts the data may hold, the register file of
// kind 4, the file names, and the failures that must not pass silently.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "../../casename.h"
#include "printwindow_test.h"
#include "szamlaprint_fixture.h"
#include "platform/sys/codepage.h"
#include "platform/sys/files.h"
#include "tervix/lists/szlalst/szamlaquery.h"
#include "tervix/lists/szlalst/xmlexport.h"

using namespace szamlaprint;

namespace {

// The path ends with a slash, so callers append the bare name of a schema file.
std::string SchemaDir() { return std::string(TERVIX_SOURCE_DIR) + "/tests/tervix/lists/xsd/"; }

// The outcome of the read is not passed on, so tests either assert that the file exists first or
// compare the content, where a failed read shows as a mismatch.
std::string Read(const AnsiString& path) {
    std::string bytes;
    sys::ReadFileBytes(path, bytes);
    return bytes;
}

// xmllint's verdict: "" when the file is well-formed (and valid against the schema when one is
// named), else its messages.
std::string Lint(const AnsiString& file, const char* schema = nullptr) {
    // The messages go to a file beside the linted one, because std::system hands back only the
    // exit status. It is read and removed again before the function returns.
    const std::string out = std::string(sys::ToOsPath(file)) + ".lint";
    // --noout keeps the parsed document out of the messages, and --nonet stops xmllint from
    // fetching anything over the network, so a verdict depends on local files only.
    std::string cmd = "xmllint --noout --nonet ";
    if (schema) cmd += std::string("--schema '") + SchemaDir() + schema + "' ";
    cmd += "'" + sys::ToOsPath(file) + "' > '" + out + "' 2>&1";
    // The status is also nonzero when the shell cannot find xmllint, so a machine without the tool
    // fails these tests instead of passing them.
    const int rc = std::system(cmd.c_str());
    std::string text;
    sys::ReadFileBytes(out.c_str(), text);
    std::remove(out.c_str());
    // A failure that left no messages gets a text of its own, because the callers take an empty
    // result as "valid".
    return rc == 0 ? std::string() : (text.empty() ? "xmllint failed" : text);
}

// ---- the writer ----

constexpr char kNames[][32] = {"root", "leaf", "box", ""};
// The values index kNames, so both must keep the same order. All is the index of the empty name at
// the end, which the tests pass to Close to end what is still open; the count of 4 given to the
// writer includes it.
enum { Root, Leaf, Box, All };

// Each text is written twice, as an attribute of the root and as the content of a leaf, and both
// places must hold the same expected bytes.
struct TextCase {
    const char* name;
    const char* cp1250;  // the text as the program holds it
    int encoding;
    const char* expected;  // the bytes of the leaf's content
};

// The program's texts are in code page 1250, where \x80 is the euro sign; ISO-8859-2 has no such
// character, hence "?". The letters \xF5 and \xFB have the same codes in both, so they pass
// unchanged. A \r\n pair becomes one space, not two, and a tab survives while the other control
// characters go. The literals are split after \x01 and the like because a following "b", "c", "e"
// or "f" would be read as another hex digit.
const TextCase kTexts[] = {
    {"markup utf8", "a & b < c > d \" e ' f", xml_export::Utf8, "a &amp; b &lt; c &gt; d &quot; e &apos; f"},
    {"markup latin2", "a & b < c > d \" e ' f", xml_export::Iso8859_2, "a &amp; b &lt; c &gt; d &quot; e &apos; f"},
    {"hungarian utf8", "\xF5\xFB \xD5\xDB", xml_export::Utf8, "\xC5\x91\xC5\xB1 \xC5\x90\xC5\xB0"},
    {"hungarian latin2", "\xF5\xFB \xD5\xDB", xml_export::Iso8859_2, "\xF5\xFB \xD5\xDB"},
    {"euro utf8", "10 \x80", xml_export::Utf8, "10 \xE2\x82\xAC"},
    {"euro latin2", "10 \x80", xml_export::Iso8859_2, "10 ?"},
    {"line breaks", "first\r\nsecond\nthird\rfourth", xml_export::Utf8, "first second third fourth"},
    {"controls dropped", "a\x01" "b\x1F" "c\td\x7F" "e\x81" "f", xml_export::Utf8, "abc\tdef"},
};

class XmlTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(XmlTextTest, TextsAreEscapedAndConverted) {
    const TextCase& t = GetParam();
    const AnsiString folder = sys::MakePrivateTempFolder("xmltext");
    const AnsiString file = folder + "/t.xml";
    {
        xml_export x(kNames, 4, file.c_str(), t.encoding);
        // Open puts the space between the tag name and the attributes itself, as the next test
        // shows with a="1", so the first character of what Attribute returns is cut off here.
        x.Open(Root, x.Attribute("name", t.cp1250).substr(1).c_str());
        x.Text(Leaf, t.cp1250);
        x.Close(All);
        // Finish reports whether the file was completed. The inner block then ends the writer's
        // life before the file is read back.
        ASSERT_TRUE(x.Finish());
    }
    const std::string bytes = Read(file);
    EXPECT_NE(bytes.find(std::string("<leaf>") + t.expected + "</leaf>"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find(std::string("<root name=\"") + t.expected + "\">"), std::string::npos) << bytes;
    EXPECT_EQ(Lint(file), "");
    sys::RemoveDirTree(folder);
}

INSTANTIATE_TEST_SUITE_P(Writer, XmlTextTest, ::testing::ValuesIn(kTexts),
                         [](const auto& info) { return casename::Make(info.index, info.param.name); });

TEST(XmlWriter, NestsIndentsAndClosesInOrder) {
    const AnsiString folder = sys::MakePrivateTempFolder("xmlwriter");
    const AnsiString file = folder + "/w.xml";
    {
        xml_export x(kNames, 4, file.c_str(), xml_export::Utf8);
        x.Open(Root, "a=\"1\"");
        x.Open(Box);
        x.Date(Leaf, 20260307);
        // A zero date still writes its element, but empty, so the structure of the file does not
        // depend on whether a date is set.
        x.Date(Leaf, 0);
        x.Number(Leaf, 1.5, 2);
        // A negative number of decimals gives six of them, as a negative precision does in printf:
        // 2.25 becomes 2.250000, while 1.5 with two decimals becomes 1.50.
        x.Number(Leaf, 2.25, -1);
        x.Integer(Leaf, -12);
        // The third argument limits the length of the text: three characters of "abcdef" leave
        // "abc".
        x.Text(Leaf, "abcdef", 3);
        x.Open(Box);
        // Closing the outer box closes the inner one first.
        x.Close(Box);
        x.Close(Box);
        // Nothing is in place before the writer is finished.
        EXPECT_FALSE(sys::FileExists(file));
        // There is no call of Finish in this test: the end of the block has to put the file in
        // place, and the comparison below relies on it.
        x.Close(All);
    }
    EXPECT_EQ(Read(file),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<root a=\"1\">\n"
              "\t<box>\n"
              "\t\t<leaf>2026-03-07</leaf>\n"
              "\t\t<leaf></leaf>\n"
              "\t\t<leaf>1.50</leaf>\n"
              "\t\t<leaf>2.250000</leaf>\n"
              "\t\t<leaf>-12</leaf>\n"
              "\t\t<leaf>abc</leaf>\n"
              "\t\t<box>\n"
              "\t\t</box>\n"
              "\t</box>\n"
              "</root>\n");
    sys::RemoveDirTree(folder);
}

TEST(XmlWriter, AFileThatCannotBeCreatedSaysWhy) {
    xml_export x(kNames, 4, "/nonexistent-folder-of-tervix/x.xml", xml_export::Utf8);
    EXPECT_FALSE(x.IsOpen());
    // Writing to a writer that never opened must do no harm. The failure still shows at the end,
    // where Finish returns false and Error holds the reason.
    x.Open(Root);
    EXPECT_FALSE(x.Finish());
    EXPECT_FALSE(x.Error().empty());
    xml_export none(kNames, 4, "", xml_export::Utf8);
    EXPECT_FALSE(none.IsOpen());
}

// ---- the exports of the printout ----

// A company whose printed invoices are exported: a currency pad (kind 4) besides the fixture's.
class ExportCompany : public InvoiceCompany {
public:
    // The base constructor has already run, so the invoice store exists when the pad is added. The
    // ASSERT stands in the lambda because it needs a function returning void, which a constructor
    // is not; a failure there leaves only the lambda.
    ExportCompany() {
        listtest::WithDb<ListDb::Invoice>(data.Db("001/06/000", "szamla"), [](StoreDb&) {
            SZAMLAALLOMANY a;
            a.rec.allomanyjelleg = 4;
            a.rec.allomanykod = 1;
            std::snprintf(a.rec.nev, sizeof a.rec.nev, "%s", "Deviza");
            std::snprintf(a.rec.szamlajel, sizeof a.rec.szamlajel, "DV");
            a.rec.mennytizedes = 2;
            ASSERT_EQ(a.NewObj(), 0);
        });
    }
    AnsiString Folder() const { return data.Db("001/06/000", "ESZAMLA") + "/"; }
    // Changes the stored header of an invoice.
    void Header(long kind, long serial, const std::function<void(szamlafej_rec&)>& change) {
        listtest::WithDb<ListDb::Invoice>(data.Db("001/06/000", "szamla"), [&](StoreDb&) {
            SZAMLAFEJ h;
            // The key is the invoice's kind, the pad code and the serial, as 32-bit integers in
            // the order of the index. The pad code is fixed at 1, so only invoices of pads with
            // that code can be changed here, and the invoice must have been added before.
            const int32_t key[3] = {static_cast<int32_t>(kind), 1, static_cast<int32_t>(serial)};
            ASSERT_EQ(h.Find(KeyObj(dbrec::szamla::K_SZAMLAFEJ_AZON, key, sizeof key)), 0);
            change(h.rec);
            ASSERT_EQ(h.Write(), 0);
        });
    }
};

// The items mix two VAT rates, a text item without quantity or price, and a negative rate in place
// of a percentage, so one invoice takes an export through each of these item forms.
InvoiceSpec Invoice() {
    InvoiceSpec i;
    i.items = {{"A-100", "Csavar M6 (100 db)", 2, "doboz", 5000, 27},
               {"", "Horganyzott", 0, "", 0, 0},
               {"B-300", "Szakkönyv", 4, "db", 4250, 5},
               {"C-400", "Fordított adózású munka", 1, "ora", 10000, -4}};
    i.note = "Köszönjük a vásárlást!";
    return i;
}

struct KindInfo {
    int kind;
    const char* schema;
};
const KindInfo kKinds[] = {{1, "einvoice_kind1.xsd"}, {2, "einvoice_kind2.xsd"}, {3, "einvoice_kind3.xsd"},
                           {4, "einvoice_kind4.xsd"}};

struct ExportCase {
    const char* name;
    KindInfo kind;
    // "normal", "cancelling", "foreign"; "correction" names an invoice as a cancellation does
    // and stays an invoice; "user cancelling" is a user type of the cancelling base.
    const char* variant;
};

std::vector<ExportCase> ExportCases() {
    std::vector<ExportCase> cases;
    // The cases keep bare pointers into these strings, so the vector is static to outlive the
    // call.
    static std::vector<std::string> names;
    // Four kinds times five variants make 20 names. Without the room reserved up front, push_back
    // could move the strings and leave the pointers already stored in the cases dangling, so a new
    // kind or variant needs a larger number here.
    names.reserve(20);
    for (const KindInfo& k : kKinds)
        for (const char* v : {"normal", "cancelling", "foreign", "correction", "user cancelling"}) {
            names.push_back("kind " + std::to_string(k.kind) + " " + v);
            cases.push_back({names.back().c_str(), k, v});
        }
    return cases;
}

// Prints the invoice to a printer with the export of a kind on: the path of its XML file.
AnsiString PrintAndExport(ExportCompany& c, int kind, const char* variant) {
    const bool foreign = std::strcmp(variant, "foreign") == 0;
    c.Settings("XMLEXPORT=1\nXMLEXPORTTIPUS=" + std::to_string(kind) + "\n");
    InvoiceSpec inv = Invoice();
    if (foreign) {
        // Kind 4 is the currency pad that ExportCompany adds. The job has to name the same kind,
        // or the print would not look for this invoice.
        inv.kind = 4, inv.number = "DV-1/26", inv.currency = "EUR", inv.rate = 390.5;
        inv.items = {{"E-1", "Export goods", 10, "pcs", 12.5, 0}, {"E-2", "Freight", 1, "lot", 40, 0}};
        c.Job("PARAM1=4\nDEVIZAS=1\nPARAM7=12\n");
    }
    c.Add(inv);
    // The codes stored as the invoice's print mode for the three variants that refer to another
    // invoice. The other variants match no row and keep the header as it was added.
    const struct {
        const char* variant;
        int32_t kind;
    } referring[] = {{"cancelling", 2}, {"correction", 5}, {"user cancelling", 12}};
    for (const auto& r : referring) {
        if (std::strcmp(variant, r.variant) != 0) continue;
        if (r.kind == 12)
            listtest::WithDb<ListDb::Invoice>(c.data.Db("001/06/000", "szamla"), [](StoreDb&) {
                // Code 12 needs a print mode record of its own. Its rogzitesido holds 2, the code
                // of the "cancelling" row above, and that ties the user type to the cancelling
                // base.
                NYOMTATASIMOD m;
                m.rec.nyomtatasimodkod = 12;
                m.rec.rogzitesido = 2;
                ASSERT_EQ(m.NewObj(), 0);
            });
        c.Header(1, 1, [&](szamlafej_rec& h) {
            h.stornosorszam = 7;
            h.nyomtatasmodkod = r.kind;
        });
    }
    // Fixed values for the recording fields, so whatever an export takes from them is the same in
    // each run and the goldens can be compared byte by byte. This must follow Add, since Header
    // looks up the stored record.
    c.Header(inv.kind, 1, [](szamlafej_rec& h) {
        h.rogzitesdatum = 20261201;
        h.rogzitesido = 93015;
    });
    // EXPECT is used because ASSERT cannot leave a function that returns a value; a failed print
    // also shows in the caller's check for the file.
    EXPECT_EQ(c.Run(2), 0);
    // The name has eight characters: the pad's mark, the serial in five digits and the last
    // character of the invoice number. DV-1/26 with serial 1 gives DV, 00001 and 6.
    return c.Folder() + (foreign ? "DV000016" : "SZ000016") + ".xml";
}

class ExportTest : public ::testing::TestWithParam<ExportCase> {};

TEST_P(ExportTest, WritesTheElectronicInvoiceOfThePrintedInvoice) {
    const ExportCase& e = GetParam();
    listtest::EnsureApplication();
    ExportCompany c;
    const AnsiString file = PrintAndExport(c, e.kind.kind, e.variant);
    ASSERT_TRUE(sys::FileExists(file)) << file.c_str();
    ExpectGolden(Read(file), "szamlavariant_xml_" + casename::Clean(e.name) + ".xml");
    // The golden pins the exact bytes, while the schema check also catches a golden that was
    // itself renewed from an invalid file.
    EXPECT_EQ(Lint(file, e.kind.schema), "");
}

INSTANTIATE_TEST_SUITE_P(Kinds, ExportTest, ::testing::ValuesIn(ExportCases()),
                         [](const auto& info) { return casename::Make(info.index, info.param.name); });

class ExportTextTest : public ::testing::TestWithParam<KindInfo> {};

// Markup, accented letters, the euro sign and control characters in every text taken from the
// data: every kind stays well-formed and valid.
TEST_P(ExportTextTest, TextsOfTheDataKeepTheFileValid) {
    const KindInfo& k = GetParam();
    listtest::EnsureApplication();
    ExportCompany c;
    c.Settings("XMLEXPORT=1\nXMLEXPORTTIPUS=" + std::to_string(k.kind) + "\n");
    InvoiceSpec inv = Invoice();
    inv.items = {{"X&<1", "Tűzőgép \"Profi\" & <társa>", 2, "db", 5000, 27}, {"X2", "Díj 10 €\x01", 1, "db", 100, 27}};
    inv.note = "Megjegyzés & <jegyzet> \"idézet\" őű €\x02";
    c.Add(inv);
    c.Header(1, 1, [](szamlafej_rec& h) {
        std::snprintf(h.vevonev, sizeof h.vevonev, "%s", Cp("Kovács & Fia <\"Bt\"> ő").c_str());
        // The last letter is replaced after the conversion to code page 1250, where "ő" is a
        // single byte, so the control character takes the place of a whole letter.
        h.vevonev[std::strlen(h.vevonev) - 1] = '\x07';
    });
    ASSERT_EQ(c.Run(2), 0);
    const AnsiString file = c.Folder() + "SZ000016.xml";
    ASSERT_TRUE(sys::FileExists(file));
    EXPECT_EQ(Lint(file, k.schema), "") << Read(file);
    const std::string bytes = Read(file);
    // Kind 3 is the one expected in ISO-8859-2. For the others the UTF-8 literals of this source
    // can be compared as they stand.
    if (k.kind == 3) {
        // ISO-8859-2: the letters as their bytes, the euro sign as "?".
        EXPECT_NE(bytes.find("T\xFBz\xF5g\xE9p &quot;Profi&quot; &amp; &lt;t\xE1rsa&gt;"), std::string::npos) << bytes;
        EXPECT_NE(bytes.find("D\xEDj 10 ?"), std::string::npos) << bytes;
    } else {
        EXPECT_NE(bytes.find("Tűzőgép &quot;Profi&quot; &amp; &lt;társa&gt;"), std::string::npos) << bytes;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ExportTextTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return "Kind" + std::to_string(info.param.kind); });

TEST(InvoiceExport, TheRegisterGetsALineForEachExportOnceTheFileIsWhole) {
    listtest::EnsureApplication();
    ExportCompany c;
    c.Settings("XMLEXPORT=1\n");
    c.Job("SORSZAM1=1\nSORSZAM2=2\n");
    InvoiceSpec first = Invoice(), second = Invoice();
    second.serial = 2, second.number = "SZ-2/26";
    c.Add({first, second});
    ASSERT_EQ(c.Run(2), 0);
    const std::string lines = Read(c.Folder() + "eszlaprt.txt");
    // The path relative to the company data folder, as the catalogue names the folders.
    const std::string line1 = "\"001\\06\\000\\ESZAMLA\\SZ000016.xml\",\"12345678242\"\n";
    EXPECT_EQ(lines, line1 + "\"001\\06\\000\\ESZAMLA\\SZ000026.xml\",\"12345678242\"\n");
    // A second print of the first invoice rewrites its file and adds a line.
    c.Job("SORSZAM1=1\nSORSZAM2=1\n");
    ASSERT_EQ(c.Run(2), 0);
    EXPECT_EQ(Read(c.Folder() + "eszlaprt.txt"), lines + line1);
}

TEST(InvoiceExport, APadWithoutMarkNamesTheFileBySixDigitsAndTwoNumberCharacters) {
    listtest::EnsureApplication();
    ExportCompany c;
    c.Settings("XMLEXPORT=1\nXMLEXPORTTIPUS=1\n");
    listtest::WithDb<ListDb::Invoice>(c.data.Db("001/06/000", "szamla"), [](StoreDb&) {
        SZAMLAALLOMANY a;
        // The key of a pad is its kind and its code; this is the fixture's pad on which Invoice()
        // is stored.
        const int32_t key[2] = {1, 1};
        ASSERT_EQ(a.Find(KeyObj(dbrec::szamla::K_SZAMLAALLOMANY_AZON, key, sizeof key)), 0);
        a.rec.szamlajel[0] = 0;
        ASSERT_EQ(a.Write(), 0);
    });
    c.Add(Invoice());
    ASSERT_EQ(c.Run(2), 0);
    // With no mark in front, the name is still eight characters long: the serial as 000001 and
    // then 26, the last two characters of the number.
    EXPECT_TRUE(sys::FileExists(c.Folder() + "00000126.xml"));
}

TEST(InvoiceExport, OnlyAPrintedInvoiceOnADeviceIsExported) {
    listtest::EnsureApplication();
    listtest::DialogLog dialogs;
    {
        // Not marked printed: refused, and no file.
        ExportCompany c;
        c.Settings("XMLEXPORT=1\n");
        InvoiceSpec inv = Invoice();
        inv.printed = 0;
        c.Add(inv);
        EXPECT_EQ(c.Run(2), kListStopped);
        EXPECT_FALSE(sys::FileExists(c.Folder() + "SZ000016.xml"));
        EXPECT_FALSE(sys::FileExists(c.Folder() + "eszlaprt.txt"));
    }
    // These targets print successfully, yet no file may appear. Each pass has its own company, so
    // a file from one target cannot be mistaken for another's.
    for (int target : {1, 4, 8}) {
        ExportCompany c;
        c.Settings("XMLEXPORT=1\n");
        c.Add(Invoice());
        EXPECT_EQ(c.Run(target), 0);
        EXPECT_FALSE(sys::FileExists(c.Folder() + "SZ000016.xml")) << target;
    }
    // Values outside 1 to 4 switch the export off without failing the print. A missing
    // XMLEXPORTTIPUS is not the same as 0: the register test above leaves it out and still gets
    // its files.
    for (int kind : {0, 5, 6}) {
        ExportCompany c;
        c.Settings("XMLEXPORT=1\nXMLEXPORTTIPUS=" + std::to_string(kind) + "\n");
        c.Add(Invoice());
        EXPECT_EQ(c.Run(2), 0);
        EXPECT_FALSE(sys::FileExists(c.Folder() + "SZ000016.xml")) << kind;
    }
}

TEST(InvoiceExport, AFileThatCannotBeWrittenIsReportedAndLeavesNoRegisterLine) {
    listtest::EnsureApplication();
    listtest::DialogLog dialogs;
    ExportCompany c;
    const AnsiString folder = c.data.root + "eszamla-ro";
    ASSERT_TRUE(sys::ForceDirectories(folder));
    // Only the parent folder was created, so the export's target folder does not exist and the
    // writer cannot create its file there.
    c.Settings("XMLEXPORT=1\nESZAMLA_UTVONAL=" + std::string(folder.c_str()) + "/missing/\n");
    c.Add(Invoice());
    // The invoice itself has been printed, so the run still counts as successful; the failed
    // export shows only in the dialog and in the log, which must name the file.
    EXPECT_EQ(c.Run(2), 0);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0], "ERROR_DLG");
    EXPECT_FALSE(sys::FileExists(folder + "/missing/eszlaprt.txt"));
    const std::string log = Read(c.data.root + "dbwprint.log");
    EXPECT_NE(log.find("SZ000016.xml"), std::string::npos) << log;
}

// Kind 1 writes the goods data of an item: the supplier's code under its names and the goods
// remark, and the code the printout shows in the item's place.
TEST(InvoiceExport, KindOneWritesTheSupplierCodesAndTheGoodsRemark) {
    listtest::EnsureApplication();
    struct Case {
        const char* name;
        const char* job;
        const char* settings;
        std::vector<const char*> present;
        std::vector<const char*> absent;
    };
    // The expected fragments contain the line breaks and tabs of the writer's indentation, so a
    // change in nesting breaks them even when the values are right. SZALLITONEV=1 changes the
    // caption from "Vevő cikkszám:" to "Szállítói kód" while the value SUP-77 stays, and
    // CIKKSZAMCSERE=1 moves that code into ITEM_ID in place of K-1.
    const Case cases[] = {
        {"supplier code without its name", "SZALLITOKOD=1\n", "",
         {"<NAME_VALUE_SET>\n\t\t\t\t<NAME>Vevő cikkszám:</NAME>\n\t\t\t\t<VALUE>SUP-77</VALUE>"}, {"Megjegyzés:</NOTE_ID>\n\t\t\t\t<NOTE>Réz"}},
        {"supplier code with its name", "SZALLITOKOD=1\nSZALLITONEV=1\n", "",
         {"<NAME>Szállítói kód</NAME>\n\t\t\t\t<VALUE>SUP-77</VALUE>"}, {"Vevő cikkszám:"}},
        {"retailer code", "", "METRO=1\n", {"<NAME>Szállítói cikkszám:</NAME>\n\t\t\t\t<VALUE>M-123</VALUE>"},
         {"SUP-77"}},
        {"goods remark", "", "ARUMEGJEGYZES=1\n",
         {"<NOTE_ID>Megjegyzés:</NOTE_ID>\n\t\t\t\t<NOTE>Réz vezeték, 3x1,5 mm2, beltéri szerelésre</NOTE>"},
         {"NAME_VALUE_SET"}},
        {"supplier code in the item code's place", "PARAM3=1\nSZALLITOKOD=1\n", "CIKKSZAMCSERE=1\n",
         {"<ITEM_ID>SUP-77</ITEM_ID>"}, {"<ITEM_ID>K-1</ITEM_ID>"}},
        {"no goods settings", "PARAM3=1\n", "", {"<ITEM_ID>K-1</ITEM_ID>"}, {"NAME_VALUE_SET", "Réz"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ExportCompany c;
        c.Goods();
        c.Job(k.job);
        // The settings of the case follow the two export lines, so each case runs with the export
        // on and with kind 1.
        c.Settings(std::string("XMLEXPORT=1\nXMLEXPORTTIPUS=1\n") + k.settings);
        InvoiceSpec inv;
        inv.items = {{"K-1", "Kábel", 100, "m", 250, 27, 1}};
        c.Add(inv);
        ASSERT_EQ(c.Run(2), 0);
        const AnsiString file = c.Folder() + "SZ000016.xml";
        ASSERT_TRUE(sys::FileExists(file));
        EXPECT_EQ(Lint(file, "einvoice_kind1.xsd"), "");
        const std::string xml = Read(file);
        for (const char* text : k.present) EXPECT_NE(xml.find(text), std::string::npos) << text << "\n" << xml;
        // The absent texts prove that goods data stays out unless its setting asks for it; the
        // last case, with no goods settings, expects neither a name and value set nor the remark.
        for (const char* text : k.absent) EXPECT_EQ(xml.find(text), std::string::npos) << text << "\n" << xml;
    }
}

}  // namespace
