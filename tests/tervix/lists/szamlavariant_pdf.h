// The invoice layouts printed from end to end: the job handed over in "DBWPRINT.INI" runs through
// the invoice module's list connector and print window, which chooses the layout registered
// under a name and its form section, into a PDF; the PDF's text by pdftotext and its first page
// as a picture by pdftoppm (build/<type>/screenshots).
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "invoiceconnector_test.h"
#include "pageout/printinfo.h"
#include "pageout/xyprinter.h"
#include "printwindow_test.h"
#include "szamlaprint_fixture.h"
#include "tervix/lists/szlalst/printwindow.h"
#include "tervix/lists/szlalst/szamlaquery.h"

namespace szamlaprint {

// Prints the company's job with `Query` registered as `registered` (made with `handOver` as its
// hand-over folder, the data root when empty) to the PDF printer and expects the form section
// `section`; the registrations of the print window are put back after. The caller points the
// company parameters at the data root. The paths of the PDFs the run wrote (one per copy when
// the job asks for more), in name order.
template <class Query>
std::vector<std::string> PrintVariantPdfs(InvoiceCompany& c, const char* registered, const char* section,
                                          const AnsiString& handOver = AnsiString(), TPrintTarget target = ptPreview) {
    RegisterInvoicePrintQueries();
    const AnsiString root = c.data.root;
    RegisterListQuery(registered, [root, handOver](const ListQueryArgs& a) -> std::unique_ptr<TModulRootQuery> {
        auto q = std::make_unique<Query>(a.window, a.abort, handOver.IsEmpty() ? a.handOverFolder : handOver.c_str(),
                                         a.jobSection, a.stream, static_cast<TSzamlaList*>(a.list), a.target);
        listtest::Aim(*q, root, 1, 6, 0);
        return q;
    });
    const AnsiString pdfFolder = c.data.root + "pdf";
    EXPECT_TRUE(sys::ForceDirectories(pdfFolder));
    {
        listtest::InvoiceConnector conn;
        conn.attach(nullptr, c.data.root.c_str(), "JOB");
        conn.JobInfo()->SetTarget(target);
        conn.JobInfo()->GetPrinterA()->SetPrinter("PDF", "PDF", sys::ToOsPath(pdfFolder).c_str());
        EXPECT_TRUE(conn.print(0, 0, -2, 0, true));
        EXPECT_STREQ(conn.JobInfo()->GetFormFileSection(), section);
        conn.close();
    }
    RegisterInvoicePrintQueries();
    std::vector<AnsiString> files = sys::ListFiles(pdfFolder, "*.pdf");
    std::sort(files.begin(), files.end(), [](const AnsiString& a, const AnsiString& b) { return a.str() < b.str(); });
    std::vector<std::string> paths;
    for (const AnsiString& f : files) paths.push_back(sys::ToOsPath(sys::JoinPath(pdfFolder, f)));
    return paths;
}

// As PrintVariantPdfs for a job of one copy: the PDF's path, or "" (with a failure) when the run
// did not write exactly one.
template <class Query>
std::string PrintVariantPdf(InvoiceCompany& c, const char* registered, const char* section,
                            const AnsiString& handOver = AnsiString(), TPrintTarget target = ptPreview) {
    const std::vector<std::string> files = PrintVariantPdfs<Query>(c, registered, section, handOver, target);
    EXPECT_EQ(files.size(), 1u);
    return files.size() == 1 ? files[0] : std::string();
}

// The PDF's text laid out as on the page ("" with a failure when pdftotext fails).
inline std::string PdfText(const std::string& pdf) {
    const int rc = std::system(("pdftotext -layout '" + pdf + "' '" + pdf + ".txt'").c_str());
    EXPECT_EQ(rc, 0);
    if (rc != 0) return {};
    std::ifstream in(pdf + ".txt");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Makes a layout of the given class over the run's stream, for InvoiceCompany::RunWith.
template <class Query>
InvoiceCompany::QueryMaker Maker() {
    return [](const char* root, TPrnOut* out, int target) -> std::unique_ptr<TSzamlaRootQuery> {
        return std::make_unique<Query>(nullptr, nullptr, root, "JOB", out, nullptr, target);
    };
}

// The PDF's first page as screenshots/<name>.png at `dpi`: the picture's path, "" with a failure.
inline std::string PdfPicture(const std::string& pdf, const std::string& name, int dpi = 90) {
    const std::string shots = TERVIX_SCREENSHOT_DIR;
    std::system(("mkdir -p '" + shots + "'").c_str());
    const int rc = std::system(("pdftoppm -png -r " + std::to_string(dpi) + " -f 1 -l 1 -singlefile '" + pdf + "' '" +
                                shots + "/" + name + "'")
                                   .c_str());
    EXPECT_EQ(rc, 0);
    return rc == 0 ? shots + "/" + name + ".png" : std::string();
}

}  // namespace szamlaprint
