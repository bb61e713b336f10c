// The text of a printed PDF as pdftotext lays it out, for tests that read their printouts.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

// The text of `pdf`, its lines laid out as on the page; the text file is left beside the PDF.
inline std::string PdfText(const std::string& pdf) {
    const std::string txt = pdf + ".txt";
    EXPECT_EQ(std::system(("pdftotext -layout '" + pdf + "' '" + txt + "'").c_str()), 0);
    std::ifstream in(txt);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
