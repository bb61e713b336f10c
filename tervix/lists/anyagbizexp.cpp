// The text export of a stock document's lines, "BIZEXP.TXT" in the list folder's "TEXT" folder:
// a header row and one row of 15 tab-ended fields per line, CP1250, CR LF.
#include <cstdio>
#include <cstring>

#include "pageout/prnexfmt.h"
#include "pageout/prnutil.h"
#include "platform/sys/literal.h"
#include "tervix/lists/anyagdoc.h"

namespace {

// Writes one stock document as tab-separated text, each document line becoming one row. Execute
// opens the output, lends it and the secondary-code record to the other methods through member
// pointers while Run works, then closes it. FetchList supplies the quantity decimals, PrintList
// finds the document and writes the header row, and rows builds the fields from the document
// header, the line, the article and its secondary code. The order of kColumns and that of the
// fields array in rows must stay the same, since only position ties them together.
constexpr int kCodeChars = 31;
constexpr int kCannotOpen = 110;
constexpr const char* kLineEnd = "\r\n";

const char* const kColumns[] = {"bizazon",           "fizetési mód"_cp,       "fizetési határido"_cp,
                                "beérkezés"_cp,      "könyvelés"_cp,          "ügyfél"_cp,
                                "raktár"_cp,         "mozgás kód"_cp,         "érték"_cp,
                                "mennyiség"_cp,      "minoség biztosítás"_cp, "állapot"_cp,
                                "adóképzés"_cp,      "új cikk neve"_cp,       "új cikk idegen kód"_cp};

}  // namespace

// Keeps positions 0, 1, 3, 4 and 9 to 16 and stops at the first of these that is past the field or
// holds a NUL: "ABCDEFGHIJKLMNOPQ" gives "ABDEJKLMNOPQ".
std::string ExportIdentifier(const char* azonosito, size_t size) {
    static const size_t positions[] = {0, 1, 3, 4, 9, 10, 11, 12, 13, 14, 15, 16};
    std::string out;
    for (size_t p : positions) {
        if (p >= size || !azonosito[p]) break;
        out += azonosito[p];
    }
    return out;
}

// Drops the first three characters and keeps up to 13 of the rest, so "1234567" gives "4567";
// three characters or fewer give an empty text. The field need not be NUL-terminated, as strnlen
// stops at its size.
std::string ExportSecondaryCode(const char* vonalkod, size_t size) {
    std::string code(vonalkod, strnlen(vonalkod, size));
    return code.size() > 3 ? code.substr(3, 13) : std::string();
}

void TAnyagBizonylatTxtQuery::ReadParams() {
    ReadDocumentParams();
    customer = SettingText("UGYFEL", kCodeChars, "BIO002");
    warehouseCode = SettingText("RAKTAR", kCodeChars, "CVC001");
    fileName = dataFolder + "TEXT\\BIZEXP.TXT";
}

int TAnyagBizonylatTxtQuery::Execute() {
    if (int st = BeginRun()) return st;
    MakeCurrent();
    Records common(*this);
    MASODCIKK masodcikkObj{KeyObj(dbrec::anyag::K_MASODCIKK_CIKKSZAM, nullptr)};
    // The file is written under a temporary name and takes its own only when it is whole: a run
    // that fails leaves an earlier export as it was.
    TTextOut out(fileName.c_str(), "");
    if (!out.good()) return kCannotOpen;
    masodcikk_ = &masodcikkObj, out_ = &out;
    int st = Run();
    masodcikk_ = nullptr, out_ = nullptr;
    // A failed run has to mark the stream before it is closed, or the partial output would be
    // closed like a whole one.
    if (st != 0) out.setstate(std::ios::failbit);
    if (out.CloseTextOutput() != 0 && st == 0) st = kCannotOpen;
    return st;
}

int TAnyagBizonylatTxtQuery::FetchList() { return FetchWarehouse(false, false, false); }

void TAnyagBizonylatTxtQuery::AddDirectLocks(GroupLock& lock) { lock.AddRead(aru, fej, lab, masodcikk_, nullptr); }

int TAnyagBizonylatTxtQuery::PrintList() {
    int st = FindDocument();
    if (st != 0) return st;
    for (size_t i = 0; i < std::size(kColumns); ++i) *out_ << kColumns[i] << (i + 1 < std::size(kColumns) ? "\t" : kLineEnd);
    while (st == 0) {
        rows();
        st = GetNextObj();
        if (Cancelled()) return kListStopped;
    }
    // Status 2 is the normal end of the range.
    return st == 2 ? 0 : st;
}

void TAnyagBizonylatTxtQuery::rows() {
    PrnExFormat numbers("", ',');
    char date[16];
    std::snprintf(date, sizeof date, "%04ld/%02ld/%02ld", static_cast<long>(fej->rec.datum / 10000),
                  static_cast<long>((fej->rec.datum / 100) % 100), static_cast<long>(fej->rec.datum % 100));
    // Warehouse 7, item 42 and date 20240315 give "13-00700042-2024/03/15"; the padding is a
    // minimum width, so longer numbers are not cut.
    char key[32];
    std::snprintf(key, sizeof key, "%03ld%05ld", static_cast<long>(fej->rec.raktarkod),
                  static_cast<long>(fej->rec.tetelszam));
    const std::string id = std::string("13-") + key + "-" + date;
    ForEachLine([&](const anyaglab_rec& l) {
        const std::string code = FieldText(l.cikkszam);
        const bool found = FindArticle(code.c_str());
        char codeKey[sizeof masodcikk_->rec.cikkszam] = {};
        std::memcpy(codeKey, l.cikkszam, sizeof codeKey - 1);
        // A successful Find is not enough for a match: the record read must also carry the same
        // code.
        const bool second = masodcikk_->Find(KeyObj(dbrec::anyag::K_MASODCIKK_CIKKSZAM, codeKey, sizeof codeKey)) == 0 &&
                            std::strncmp(masodcikk_->rec.cikkszam, codeKey, sizeof codeKey) == 0;
        // The value is worked out from the rounded quantity: 2.456 at two decimals counts as 2.46
        // and at a price of 100 gives 246. Without a price form the value stays empty.
        const double q = Round(l.mozgas, quantityDecimals);
        char quantity[64], value[64] = {};
        numbers.FormatDouble(q, quantity, quantityDecimals, nullptr);
        if (priceForm > 0)
            numbers.FormatDouble(Round(GetArformaAr(warehouse, code.c_str(), static_cast<int>(priceForm)) * q, 0),
                                 value, 0, nullptr);
        const std::string fields[] = {id,
                                      "0",
                                      date,
                                      date,
                                      date,
                                      customer,
                                      warehouseCode,
                                      "1301",
                                      value,
                                      quantity,
                                      "'" + ExportIdentifier(l.azonosito, sizeof l.azonosito),
                                      "2",
                                      "0",
                                      found ? FieldText(aru->rec.nev) : std::string(),
                                      "'" + (second ? ExportSecondaryCode(masodcikk_->rec.vonalkod,
                                                                          sizeof masodcikk_->rec.vonalkod)
                                                    : std::string())};
        for (const std::string& f : fields) *out_ << f << "\t";
        *out_ << kLineEnd;
    });
}
