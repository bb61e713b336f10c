/*
 * Builds invoice records from plain test data and stores them through the invoicing services, then
 * turns printed results back into values a test can compare. Storing and totalling are two service
 * calls tied by the serial that the first one yields. On the reading side, a body line is split
 * into cells and a cell's text becomes a number. For PDF output the folder is emptied before the
 * run, because reading back expects exactly one file there.
 */
#include "szlalst_services.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "pageout/printinfo.h"
#include "pageout/xyprinter.h"
#include "platform/sys/files.h"
#include "szlalst_fixture.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/services/DBWSzamla.h"
#include "tervix/services/QzSzamlazas.h"
#include "tervix/services/rowstore.h"

namespace szlalst {
namespace {

template <size_t N>
void PutText(char (&field)[N], const std::string& text) {
    // Zeroing first leaves no stale bytes after a short text. Copying at most N - 1 bytes keeps a
    // terminating zero, so a longer text is cut.
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

}  // namespace

int32_t Insert(DKYSession& session, const Doc& d) {
    szamlafej_rec h{};
    h.allomanyjelleg = 1;
    h.allomanykod = static_cast<int32_t>(d.pad);
    PutText(h.vevokod, d.buyer);
    PutText(h.vevonev, Cp(d.buyerName));
    h.fizmodkod = 1;
    h.teljesites = h.kelt = h.hatarido = static_cast<int32_t>(d.date);
    // A cancelling document is of the cancelling kind (2): only that kind marks its original.
    h.nyomtatasmodkod = d.cancels ? 2 : 1;
    h.stornosorszam = static_cast<int32_t>(d.cancels);
    PutText(h.mnbkod, d.currency);
    h.arfolyam = d.rate;
    std::vector<szamlatetel_rec> lines;
    for (const Line& l : d.lines) {
        szamlatetel_rec t{};
        t.allomanyjelleg = 1;
        t.allomanykod = h.allomanykod;
        // Taken before the push, so items number from 1 in the order given.
        t.tetelsorszam = static_cast<int32_t>(lines.size() + 1);
        PutText(t.megnevezes, Cp(l.name));
        PutText(t.arukod, l.goods);
        t.mennyiseg = l.quantity;
        t.kialar = l.price;
        t.afakulcs = l.rate;
        lines.push_back(t);
    }
    dbw::RowStore<szamlafej_rec> heads(dbrec::szamla::SZAMLAFEJ);
    heads.rows = {h};
    dbw::RowStore<szamlatetel_rec> items(dbrec::szamla::SZAMLATETEL);
    items.rows = lines;
    dbw::RowStore<szlaceg_rec> sellers(dbrec::szamla::SZLACEG);
    sellers.rows = {szlaceg_rec{}};
    dbw::RowStore<szlapenzkontir_rec> postings(dbrec::szamla::SZLAPENZKONTIR);
    postings.rows = {szlapenzkontir_rec{}};
    dbw::RowStore<szlaanyagkontir_rec> stock(dbrec::szamla::SZLAANYAGKONTIR);
    DBWSzamla invoices(&session);
    int32_t serial = 0;
    EXPECT_EQ(invoices.InsertSzamla(heads, items, nullptr, sellers, nullptr, postings, stock, serial, true), 0);
    QzSzamlazas qz(&session, 0);
    // Must follow the insert: the key needs the serial assigned there. A failed expectation does
    // not stop the function, so a serial is returned either way.
    EXPECT_EQ(qz.CalcSzamlaVegosszeg(SzamlaKulcs{1, static_cast<int32_t>(d.pad), serial}, serial, true), 0);
    return serial;
}

// Dots are dropped as thousands separators and the comma becomes the decimal point: "1.234,56" is
// parsed as "1234.56". A lone "-" or an empty cell counts as 0, while a leading minus is kept.
double Amount(std::string text) {
    if (text == "-" || text.empty()) return 0;
    std::string plain;
    for (char c : text)
        if (c == ',') plain += '.';
        else if (c != '.') plain += c;
    return std::strtod(plain.c_str(), nullptr);
}

// "1:A1|2:Alma|" gives "A1" and "Alma". Only the first colon ends the form number, so later colons
// stay in the text; a tail without a closing bar is dropped.
std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    size_t at = 0;
    while (at < line.size()) {
        size_t colon = line.find(':', at), bar = line.find('|', at);
        if (colon == std::string::npos || bar == std::string::npos) break;
        cells.push_back(line.substr(colon + 1, bar - colon - 1));
        at = bar + 1;
    }
    return cells;
}

PdfPrinter::PdfPrinter(const std::string& folder) : folder(folder) {
    EXPECT_TRUE(sys::ForceDirectories(folder.c_str()));
}

void PdfPrinter::Prepare(TPrintInfo& info) const {
    for (const AnsiString& f : sys::ListFiles(folder.c_str(), "*.pdf")) sys::DeleteFile(sys::JoinPath(folder.c_str(), f));
    info.GetPrinterA()->SetPrinter("PDF", "PDF", sys::ToOsPath(folder.c_str()).c_str());
}

std::string PdfPrinter::Text(const std::string& picture) const {
    const std::vector<AnsiString> files = sys::ListFiles(folder.c_str(), "*.pdf");
    EXPECT_EQ(files.size(), 1u);
    // The expectation above only records the failure, so this return keeps files[0] from being
    // read on an empty list.
    if (files.size() != 1) return std::string();
    const std::string pdf = sys::ToOsPath(sys::JoinPath(folder.c_str(), files[0]));
    std::string text;
    if (FILE* p = popen(("pdftotext -layout '" + pdf + "' -").c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) text.append(buffer, n);
        pclose(p);
    }
    const std::string shots = TERVIX_SCREENSHOT_DIR;
    std::system(("mkdir -p '" + shots + "'").c_str());
    // With -singlefile no page number is appended, so the image is named exactly after the
    // picture.
    std::system(("pdftoppm -png -r 80 -f 1 -singlefile '" + pdf + "' '" + shots + "/" + picture + "'").c_str());
    return text;
}

}  // namespace szlalst
