// A list printed to PDF through the print window, its text read back and its first page saved as
// a picture in the screenshot folder to look at.
#pragma once
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "pageout/printinfo.h"
#include "pageout/xyprinter.h"
#include "platform/sys/files.h"
#include "szlalst_fixture.h"

namespace szlalst {

class PaperRun {
public:
    explicit PaperRun(ListCompany& c) : folder_(c.data.root + "pdf") { sys::ForceDirectories(folder_); }

    // The window's printer set to a PDF file in the run's folder (earlier files removed).
    std::function<void(TPrintInfo&)> Prepare() {
        return [this](TPrintInfo& info) {
            for (const AnsiString& f : sys::ListFiles(folder_, "*.pdf")) sys::DeleteFile(sys::JoinPath(folder_, f));
            info.GetPrinterA()->SetPrinter("PDF", "PDF", sys::ToOsPath(folder_).c_str());
        };
    }

    // The text of the printed PDF files (one per copy), in the order of their names; the first
    // page of the first saved as <picture>.png. `files`: how many there were.
    std::string Text(const std::string& picture, size_t* files = nullptr) {
        std::vector<AnsiString> names = sys::ListFiles(folder_, "*.pdf");
        std::sort(names.begin(), names.end(), [](const AnsiString& a, const AnsiString& b) {
            return std::string(a.c_str()) < std::string(b.c_str());
        });
        if (files) *files = names.size();
        EXPECT_FALSE(names.empty());
        std::string text;
        for (const AnsiString& name : names) {
            const std::string pdf = sys::ToOsPath(sys::JoinPath(folder_, name));
            if (FILE* p = popen(("pdftotext -layout '" + pdf + "' -").c_str(), "r")) {
                char buffer[4096];
                for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) text.append(buffer, n);
                pclose(p);
            }
        }
        if (names.empty()) return text;
        const std::string first = sys::ToOsPath(sys::JoinPath(folder_, names[0]));
        const std::string shots = TERVIX_SCREENSHOT_DIR;
        std::system(("mkdir -p '" + shots + "'").c_str());
        std::system(("pdftoppm -png -r 80 -f 1 -singlefile '" + first + "' '" + shots + "/" + picture + "'").c_str());
        return text;
    }

private:
    AnsiString folder_;
};

}  // namespace szlalst
