// The one PDF a printout wrote into a folder: its text as pdftotext lays it out, and its first
// page saved as a PNG in the screenshot folder to look at.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sys/files.h"

inline std::string PdfTextAndFirstPage(const AnsiString& folder, const std::string& picture) {
    const std::vector<AnsiString> files = sys::ListFiles(folder, "*.pdf");
    EXPECT_EQ(files.size(), 1u);
    if (files.size() != 1) return {};
    const std::string pdf = sys::ToOsPath(sys::JoinPath(folder, files[0]));
    std::string text;
    if (FILE* p = popen(("pdftotext -layout '" + pdf + "' -").c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) text.append(buffer, n);
        pclose(p);
    }
    const std::string shots = TERVIX_SCREENSHOT_DIR;
    EXPECT_EQ(std::system(("mkdir -p '" + shots + "'").c_str()), 0);
    EXPECT_EQ(std::system(("pdftoppm -png -r 80 -f 1 -singlefile '" + pdf + "' '" + shots + "/" + picture + "'").c_str()), 0);
    return text;
}
