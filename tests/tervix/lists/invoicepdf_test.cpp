// An invoice print run from end to end: the list connector makes the invoice print window over a
// job of "DBWPRINT.INI", the window picks the shipped form file and section of the data root, the
// invoice list runs the query registered for the printout, and the print library prints the
// queue into a PDF; pdftoppm makes a picture of the page (build/<type>/screenshots).
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "pageout/printinfo.h"
#include "pageout/prnout.h"
#include "pageout/xyprinter.h"
#include "platform/sys/literal.h"
#include "printwindow_test.h"
#include "invoiceconnector_test.h"
#include "tervix/lists/szlalst/printwindow.h"

using namespace listtest;

namespace {

// An invoice of three lines, as the invoice printout writes one into the form's parts.
class TestInvoiceQuery : public TModulRootQuery {
public:
    explicit TestInvoiceQuery(const ListQueryArgs& a)
        : TModulRootQuery(a.window, a.abort, a.handOverFolder, a.jobSection, a.stream), target_(a.target) {}
    long MakeQuery() override {
        ++runs;
        lastTarget = target_;
        TPrnOut& out = *prnOut;
        out << pageout::header << pageout::form(0) << "SZÁMLA"_cp << "Sorszám: 2026/000001"_cp << pageout::linefeed;
        out << pageout::form(1) << "Eladó: Próba Kft., 1051 Budapest, Fő utca 1."_cp << pageout::linefeed;
        out << pageout::headline << pageout::form(0) << "Megnevezés"_cp << "Nettó érték"_cp << pageout::linefeed;
        out << pageout::footer << pageout::form(0) << "Fizetendő: 38 100 Ft"_cp << pageout::linefeed;
        out << pageout::data;
        const char* const items[][4] = {{"Csavar M6 (100 db)"_cp, "2", "5 000", "12 700"},
                                        {"Alátét 6 mm (200 db)"_cp, "1", "3 000", "3 810"},
                                        {"Fúrószár 6 mm"_cp, "4", "4 250", "21 590"}};
        for (const auto& i : items) out << pageout::form(0) << i[0] << i[1] << i[2] << i[3] << pageout::linefeed;
        return 0;
    }
    static inline int runs = 0;
    static inline int lastTarget = 0;

private:
    int target_;
};

TEST(InvoicePdfTest, AnInvoiceRunThroughTheConnectorPrintsAPdf) {
    EnsureApplication();
    Companies data;
    DialogLog dialogs;
    ASSERT_TRUE(sys::ForceDirectories(data.root + "FORM"));
    for (const char* f : {"szlalst.ini", "devszla.ini", "listform.ini"})
        ASSERT_TRUE(sys::CopyFile(AnsiString(ShippedData()) + "/form/" + f, data.root + "FORM/" + f, true));
    WriteFile(data.root + "DBWPRINT.INI", "[JOB]\nMODUL=6\nLISTAKOD=601\nPARAM1=1\nPARAM7=1\nSORSZAM1=1\nSORSZAM2=1\n");
    RegisterListQuery("TSzamlaQuery", [](const ListQueryArgs& a) -> std::unique_ptr<TModulRootQuery> {
        return std::make_unique<TestInvoiceQuery>(a);
    });
    TestInvoiceQuery::runs = 0;

    const AnsiString pdfFolder = data.root + "pdf";
    ASSERT_TRUE(sys::ForceDirectories(pdfFolder));
    {
        InvoiceConnector c;
        c.attach(nullptr, data.root.c_str(), "JOB");
        c.JobInfo()->SetTarget(ptPreview);
        c.JobInfo()->GetPrinterA()->SetPrinter("PDF", "PDF", sys::ToOsPath(pdfFolder).c_str());
        ASSERT_TRUE(c.print(0, 0, -2, 0, true));
        EXPECT_EQ(TestInvoiceQuery::runs, 1);
        EXPECT_EQ(TestInvoiceQuery::lastTarget, ptPreview);
        EXPECT_STREQ(c.JobInfo()->GetFormFileSection(), "SZAMLA_GRAFIKUS_BRT");
        EXPECT_EQ(c.getPageCount(), 0);  // no preview page was made
        c.close();
    }
    RegisterListQuery("TSzamlaQuery", nullptr);
    EXPECT_TRUE(dialogs.shown.empty() || dialogs.shown == std::vector<std::string>{"INIT_DLG"});

    const std::vector<AnsiString> files = sys::ListFiles(pdfFolder, "*.pdf");
    ASSERT_EQ(files.size(), 1u);
    const std::string pdf = sys::ToOsPath(sys::JoinPath(pdfFolder, files[0]));
    EXPECT_EQ(std::system(("pdfinfo '" + pdf + "' | grep -q '^Pages: *1$'").c_str()), 0);
    const std::string text = pdf + ".txt";
    ASSERT_EQ(std::system(("pdftotext -layout '" + pdf + "' '" + text + "'").c_str()), 0);
    std::ifstream in(text);
    std::stringstream s;
    s << in.rdbuf();
    for (const char* expected : {"SZÁMLA", "Megnevezés", "Alátét 6 mm (200 db)", "21 590", "Fizetendő: 38 100 Ft"})
        EXPECT_NE(s.str().find(expected), std::string::npos) << expected;
    const std::string shots = TERVIX_SCREENSHOT_DIR;
    std::system(("mkdir -p '" + shots + "'").c_str());
    EXPECT_EQ(std::system(("pdftoppm -png -r 80 -singlefile '" + pdf + "' '" + shots + "/invoice_pdf'").c_str()), 0);
}

}  // namespace
