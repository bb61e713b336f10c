// The special sales export (list kind 724) on seeded sales of March 2009: each case the table it
// wrote against its golden copy (golden/salesexport_<case>.txt), or the status of a run that
// leaves no table (an earlier export of that name stays as it was).
#include <memory>
#include <string>
#include <vector>

#include "listfixture.h"
#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "printwindow_test.h"
#include "tervix/lists/anyagkulonert.h"

using namespace listfix;

namespace {

namespace a = dbrec::anyag;

// Takes the common Item record and adds szamlalo and nevezo. Calls with nevezo 1 give an item with
// a package weight (1.2 over 1); VIZ-0150 passes 1.5 over 0 for an item without one.
arutorzs_rec Goods(const char* code, const char* name, int32_t group, float szamlalo, float nevezo) {
    arutorzs_rec r = Item(code, name, group);
    r.szamlalo = szamlalo;
    r.nevezo = nevezo;
    return r;
}

// The job lines are appended to fixed ones, so each must end in a newline. The file and status
// fields belong together: cases with status 0 name the table to compare, the failing ones pass
// null. The last field has a default, so a case may leave it out.
struct ExportCase {
    const char* name;
    const char* job;       // after LISTAKOD=724 and PARAM1=1
    const char* settings;  // "ANYAGLST"
    const char* file;      // under the root; null: the earlier file stays
    int status;
    bool documentsLocked = false;  // a second task holds the document heads
};
// GoogleTest finds this overload by argument type and shows the case name in a failure instead of
// the raw bytes of the struct.
void PrintTo(const ExportCase& c, std::ostream* os) { *os << c.name; }

// One seeded company serves all cases. A case therefore sets its own settings and rewrites the
// earlier export before its run, and must not depend on which case ran before it.
class SalesExportTest : public ::testing::TestWithParam<ExportCase> {
protected:
    static void SetUpTestSuite() {
        company_ = new StockCompany;
        StockCompany& c = *company_;
        c.Stock(a::RAKTAR, std::vector<raktar_rec>{Warehouse(1, "Központi raktár"_cp, 1, 2)});
        cikkcsoport_rec wines{};
        wines.cikkcsoportkod = 5;
        Text(wines.nev, "Borok");
        c.Stock(a::CIKKCSOPORT, std::vector<cikkcsoport_rec>{wines});
        // Item codes of 11, 10 and 8 characters; the second's group is not stored, the third
        // has no package weight.
        c.Stock(a::ARUTORZS, std::vector<arutorzs_rec>{Goods("BOR-0750075", "Vörösbor\t0,75 l"_cp, 5, 1.2f, 1),
                                                       Goods("SOR-050-05", "Sör 0,5 l"_cp, 9, 0.55f, 1),
                                                       Goods("VIZ-0150", "Ásványvíz"_cp, 5, 1.5f, 0)});
        partner_rec p{};
        Text(p.partnerkod, "P001");
        Text(p.partnernev, "Kiskereskedő Bt."_cp);
        c.Partner(dbrec::partner::PARTNER, std::vector<partner_rec>{p});
        // The number also forms the document number, so 1 becomes SZ-1.
        auto head = [](int32_t number, int32_t kind, bool receipt, int32_t date, const char* partner, double rate) {
            anyagfej_rec h = Head(1, number, kind, receipt, date);
            Text(h.partner1, partner);
            Text(h.bizonylatszam, ("SZ-" + std::to_string(number)).c_str());
            h.arfolyam = rate;
            return h;
        };
        // Eladasiardev gets five decimals, so the golden table shows how the export rounds it.
        anyaglab_rec foreign = Line("BOR-0750075", 1, 800, 970);
        foreign.eladasiardev = 3.12345;
        // All three documents are dated in March, so the date range alone does not drop the
        // receipt, number 3. Document 1 ends with NINCS-99, which has no goods record, and
        // document 2 names partner P999, who has no partner record.
        std::vector<Document> docs{
            {head(1, 3, false, 20090305, "P001", 0.4),
             {Line("BOR-0750075", 2.346, 800.004, 1000.555), Line("SOR-050-05", 10, 200, 300),
              Line("VIZ-0150", 5, 60, 100), Line("NINCS-99", 1, 40, 50)}},
            {head(2, 3, false, 20090310, "P999", 310.25), {foreign}},
            {head(3, 2, true, 20090312, "", 0), {Line("BOR-0750075", 100, 800)}},
        };
        // Must precede the loop below, which posts the documents.
        docs[0].lines[0].eladasiardev = 3.5;
        for (const Document& d : docs) ASSERT_EQ(c.Post(d), 0) << d.head.tetelszam;
    }
    static void TearDownTestSuite() {
        delete company_;
        company_ = nullptr;
    }
    static StockCompany* company_;
};
StockCompany* SalesExportTest::company_ = nullptr;

TEST_P(SalesExportTest, TableAsGolden) {
    const ExportCase& c = GetParam();
    StockCompany& company = *company_;
    company.Settings(c.settings);
    RegisterAnyagSpecForgalomQueries();
    // The name the export takes when the job has no EXPORTNEV, as the Heading case shows. With
    // NotCreatable and OutOfFolder, the check on this file also proves that a refused name does
    // not fall back to it.
    const AnsiString earlier = company.root + "DBWTEXT.EXP";
    listtest::WriteFile(earlier, "earlier\n");
    // Declared before the holder, which is given a reference to it, so it is destroyed after the
    // holder.
    ANYAGFEJ heads;
    std::unique_ptr<SecondTask> holder;
    if (c.documentsLocked) holder = std::make_unique<SecondTask>(company.StockDb(), heads);
    ListRun run = RunStockList(company, std::string("LISTAKOD=724\nPARAM1=1\n") + c.job);
    holder.reset();
    // A wrong status ends the test here, before a table left over or never written is compared.
    ASSERT_EQ(run.status, c.status) << run.queue;
    if (c.file) {
        ExpectGolden(ReadFileText(company.root + c.file), std::string("salesexport_") + c.name + ".txt");
    } else {
        EXPECT_EQ(ReadFileText(earlier), "earlier\n");
    }
}

// Heading and Currency run the same job, so their tables can differ only through SPECEXPORTSPEC.
// The case name becomes both the test name, where GoogleTest wants letters and digits, and part of
// the golden file name, so renaming a case means renaming its file.
INSTANTIATE_TEST_SUITE_P(
    Tables, SalesExportTest,
    ::testing::Values(
        ExportCase{"Heading", "PARAM2=1\nDATUM1=20090301\nDATUM2=20090331\n", "", "DBWTEXT.EXP", 0},
        ExportCase{"NoHeading", "PARAM2=0\nDATUM1=20090301\nDATUM2=20090331\nEXPORTNEV=ELADAS.TXT\n", "",
                   "ELADAS.TXT", 0},
        ExportCase{"Currency", "PARAM2=1\nDATUM1=20090301\nDATUM2=20090331\n", "SPECEXPORTSPEC=1\n", "DBWTEXT.EXP",
                   0},
        ExportCase{"NoDocument", "DATUM1=20090401\nDATUM2=20090430\n", "", nullptr, 103},
        ExportCase{"NotCreatable", "DATUM1=20090301\nDATUM2=20090331\nEXPORTNEV=NINCS\\ELADAS.TXT\n", "", nullptr,
                   110},
        // A relative name that would lead out of the data folder.
        ExportCase{"DocumentsLocked", "DATUM1=20090301\nDATUM2=20090331\n", "", nullptr, 601, true},
        ExportCase{"OutOfFolder", "DATUM1=20090301\nDATUM2=20090331\nEXPORTNEV=..\\ELADAS.TXT\n", "", nullptr, 110}),
    [](const ::testing::TestParamInfo<ExportCase>& i) { return std::string(i.param.name); });

}  // namespace
