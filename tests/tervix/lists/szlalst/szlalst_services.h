// Invoices stored through the invoicing services (as the invoice form saves them) for the
// invoice lists' end-to-end tests, and the amounts and cells of a list line read back.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class DKYSession;
class TPrintInfo;

namespace szlalst {

struct Line {
    double quantity, price, rate;
    const char* name = "Áru";  // UTF-8
    const char* goods = "";    // arukod
};

struct Doc {
    long pad;
    long date;
    std::vector<Line> lines;
    long cancels = 0;  // the serial this invoice cancels
    const char* currency = "";
    double rate = 0;
    const char* buyer = "V0001";           // vevokod
    const char* buyerName = "Vevő Bt.";    // UTF-8
};

// Stores the invoice of pad kind 1 through the invoicing services and computes its totals as
// the invoice form does: its serial.
int32_t Insert(DKYSession& session, const Doc& d);

// "1.234,56" and "-" as numbers.
double Amount(std::string text);

// The cells of a body line "<form>:<text>|<form>:<text>|...".
std::vector<std::string> Cells(const std::string& line);

// A list printed to PDF into a folder of its own: `Prepare` empties the folder and points the
// job's printer at it; `Text` reads the one PDF back (pdftotext -layout) and saves its first
// page as <screenshots>/<picture>.png to look at.
struct PdfPrinter {
    explicit PdfPrinter(const std::string& folder);
    void Prepare(TPrintInfo& info) const;
    std::string Text(const std::string& picture) const;
    std::string folder;
};

}  // namespace szlalst
