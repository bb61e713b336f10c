#include "tervix/lists/szlalst/szlaeladasexp.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "pageout/prnexfmt.h"
#include "platform/sys/literal.h"
#include "tervix/lists/anyaglist.h"
#include "tervix/lists/queryregistry.h"
#include "tervix/lists/szlalst/szlautalas.h"

// ---- the file ----

bool TExFile::Write(const void* bytes, size_t count) {
    if (!is_open() || !good()) return false;
    write(static_cast<const char*>(bytes), static_cast<std::streamsize>(count));
    return good();
}

bool TExFile::Seek(long offset) {
    if (!is_open() || !good()) return false;
    seekp(offset, std::ios::beg);
    return good();
}

// ---- the table layout ----

namespace {

struct DbfField {
    const char* name;
    char type;
    int length;
    int decimals;
};

constexpr DbfField kFields[12] = {
    {"M_CL_CODE", 'C', 6, 0},   {"M_CL_NAME", 'C', 30, 0},  {"M_AR_CODE", 'C', 16, 0},  {"M_ARTICLE", 'C', 30, 0},
    {"M_MONTH", 'N', 2, 0},     {"M_YEAR", 'N', 4, 0},      {"M_RATE", 'N', 15, 4},     {"M_SALE_QTY", 'N', 15, 4},
    {"M_SALE_TOT", 'N', 15, 2}, {"M_SALE_NET", 'N', 15, 2}, {"M_SALE_CST", 'N', 15, 2}, {"M_MARGIN", 'N', 15, 2},
};
constexpr int kHeaderLength = 32 + 12 * 32 + 1;  // 417
constexpr int kRecordLength = 179;

// A text field of a record from another one or a literal, cut to fit, zero-terminated.
template <size_t N>
void putText(char (&out)[N], const char* text) {
    const size_t n = strnlen(text, N - 1);
    std::memcpy(out, text, n);
    std::memset(out + n, 0, N - n);
}

void putLE(std::string& s, size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) s[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The twelve values of a line in field order, the numbers formatted by `format`.
std::vector<std::string> lineValues(const TSalesExportLine& l, PrnExFormat& format, const char* zero4,
                                    const char* zero2, const char* monthFormat, const char* yearFormat) {
    char month[16], year[16], buffer[64];
    std::snprintf(month, sizeof month, monthFormat, l.month);
    std::snprintf(year, sizeof year, yearFormat, l.year);
    std::vector<std::string> v = {l.partner, l.partnerName, l.item, l.itemName, month, year};
    const double values[6] = {l.rate, l.quantity, l.sales, l.sales, l.cost, l.sales - l.cost};
    for (int i = 0; i < 6; ++i) {
        const bool four = i < 2;
        v.push_back(format.FormatDouble(values[i], buffer, four ? 4 : 2, four ? zero4 : zero2));
    }
    return v;
}

}  // namespace

std::string SalesExportDbfHeader(long runDate, uint32_t records) {
    std::string h(kHeaderLength, '\0');
    h[0] = 3;
    h[1] = static_cast<char>((runDate / 10000) % 100);
    h[2] = static_cast<char>((runDate / 100) % 100);
    h[3] = static_cast<char>(runDate % 100);
    putLE(h, 4, records, 4);
    putLE(h, 8, kHeaderLength, 2);
    putLE(h, 10, kRecordLength, 2);
    for (int i = 0; i < 12; ++i) {
        const size_t at = 32 + static_cast<size_t>(i) * 32;
        std::memcpy(&h[at], kFields[i].name, std::strlen(kFields[i].name));
        h[at + 11] = kFields[i].type;
        h[at + 16] = static_cast<char>(kFields[i].length);
        h[at + 17] = static_cast<char>(kFields[i].decimals);
    }
    h[kHeaderLength - 1] = 0x0D;
    return h;
}

std::string SalesExportDbfRecord(const TSalesExportLine& line) {
    PrnExFormat format("", '.');
    const std::vector<std::string> v = lineValues(line, format, "0.0000", "0.00", "%2ld", "%4ld");
    std::string r(kRecordLength, ' ');
    size_t at = 1;  // byte 0: the deletion flag
    for (int i = 0; i < 12; ++i) {
        const size_t width = static_cast<size_t>(kFields[i].length);
        if (kFields[i].type == 'C') {
            // Texts are cut at the field's width.
            r.replace(at, std::min(width, v[i].size()), v[i], 0, std::min(width, v[i].size()));
        } else if (v[i].size() > width || v[i] == "-?-") {
            // A number too wide for its field: asterisks, never digits cut away.
            r.replace(at, width, width, '*');
        } else {
            r.replace(at + width - v[i].size(), v[i].size(), v[i]);
        }
        at += width;
    }
    return r;
}

std::string SalesExportTextHeader() {
    std::string s;
    for (int i = 0; i < 12; ++i) s += std::string(i ? "\t" : "") + kFields[i].name;
    return s + "\r\n";
}

std::string SalesExportTextLine(const TSalesExportLine& line) {
    PrnExFormat format("", ',');
    const std::vector<std::string> v = lineValues(line, format, "0,0000", "0,00", "%ld", "%ld");
    std::string s;
    for (size_t i = 0; i < v.size(); ++i) s += (i ? "\t" : "") + v[i];
    return s + "\r\n";
}

// ---- the query ----

TExportQuery::TExportQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                           TPrnOut* stream)
    : TEladasRootQuery(window, abort, handOverFolder, jobSection, stream) {}

TExportQuery::~TExportQuery() = default;

void TExportQuery::ReadListParams() {
    TEladasRootQuery::ReadListParams();
    char name[192] = {};
    if (listProfile) listProfile->GetString("EXPORTNEV", name, sizeof name, "");
    fileName = name;
    // A table when the first ".DBF" of the upper-cased name ends it.
    std::string upper = fileName;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const size_t at = upper.find(".DBF");
    dbf = at != std::string::npos && at + 4 == upper.size();
}

int TExportQuery::Execute() {
    if (classStatus_ != 0) return static_cast<int>(classStatus_);
    ReadListParams();
    MakeCurrent();
    MakeRecords(buyer ? dbrec::szamla::K_SZAMLAFEJ_VEVOKOD : dbrec::szamla::K_SZAMLAFEJ_PARTNERKOD);
    arfolyam = std::make_unique<ARFOLYAM>(KeyObj(dbrec::param::K_ARFOLYAM_AZON, nullptr));
    sale = std::make_unique<ELADASOSSZESITO>(KeyObj(dbrec::dbwtemp::K_ELADASOSSZESITO_PARTNER, nullptr));
    int status = CollectRows("Eladás összesítö"_cp, {fej.get(), tetel.get(), arfolyam.get()},
                             [this] { return QueryList(); });
    if (status == 0) {
        MakeCurrent();
        status = PrintList();
    }
    sale.reset();
    arfolyam.reset();
    FreeRecords();
    return status;
}

bool TExportQuery::EuroRate(const szamlafej_rec& header, double& rate) {
    if (strcasecmp(FieldText(header.mnbkod).c_str(), "EUR") == 0) {
        rate = header.arfolyam;
        return true;
    }
    // {"EUR", the highest date}: not there, so the record before it is the latest "EUR" one
    // when there is any; past the last key the last record is the one before.
    unsigned char key[9] = {'E', 'U', 'R', 0, 0};
    const int32_t highest = INT32_MAX;
    std::memcpy(key + 5, &highest, 4);
    int st = arfolyam->Find(KeyObj(dbrec::param::K_ARFOLYAM_AZON, key, sizeof key));
    if (st == 2) st = (*arfolyam)[NavPrev];
    if (st != 0) st = (*arfolyam)[NavLast];
    if (st == 0 && std::strcmp(FieldText(arfolyam->rec.mnbkod).c_str(), "EUR") == 0) {
        rate = arfolyam->rec.vetel;
        return true;
    }
    rate = 0;
    return false;
}

int TExportQuery::QueryList() {
    return WalkHeaders([this](const szamlafej_rec& h) {
        // The sales value in the home currency; the registered cost is stored in it already.
        const double factor = ForeignInvoice(h) ? CurrencyFactor(h.arfolyam, FieldText(h.mnbkod).c_str()) : 1.0;
        double rate = 0;
        const bool hasRate = EuroRate(h, rate);
        for (bool on = FirstTetel(); on; on = NextTetel()) {
            const szamlatetel_rec& t = tetel->rec;
            if (t.arukod[0] == 0 || !ItemCodeMatches(FieldText(t.arukod).c_str(), pattern)) continue;
            if (rstrcmp(itemFrom.c_str(), t.arukod, 0) > 0) continue;
            if (!itemTo.empty() && rstrcmp(t.arukod, itemTo.c_str(), 0) > 0) continue;
            eladasosszesito_rec& r = sale->rec;
            sale->clear();
            r.allomanyjelleg = h.allomanyjelleg;
            r.allomanykod = h.allomanykod;
            r.tetelszam = h.tetelszam;
            putText(r.arukod, t.arukod);
            putText(r.partnerkod, buyer ? h.vevokod : h.partnerkod);
            putText(r.partnernev, buyer ? h.vevonev : h.partnernev);
            putText(r.megnevezes, t.megnevezes);
            putText(r.szamlaszam, h.szamlaszam);
            r.teljesites = h.teljesites;
            if (hasRate) putText(r.mnbkod, "EUR");
            r.arfolyam = rate;
            r.mennyiseg = t.mennyiseg;
            r.nyilvar = t.nyilvar;
            r.kialar = t.kialar * factor;
            if (int st = sale->NewObj()) return st;
        }
        return 0;
    });
}

int TExportQuery::PrintList() {
    TQuery walk(this);
    const OsszesitoKey low = EladasOsszesitoKey(false, "", "", false);
    const OsszesitoKey high = EladasOsszesitoKey(false, "", "", true);
    int st = walk.InitQuery(sale.get(), low.length, dbrec::dbwtemp::K_ELADASOSSZESITO_PARTNER, low.bytes, high.bytes, 0);
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    if (fileName.empty()) return kListExportFailed;
    TExFile file(fileName.c_str());
    if (!file.is_open() || !file.good()) {
        file.DiscardTextOutput();
        return kListExportFailed;
    }
    uint32_t records = 0;
    file.Write(dbf ? SalesExportDbfHeader(runDate_, 0) : SalesExportTextHeader());

    const eladasosszesito_rec& r = sale->rec;
    TSalesExportLine line;
    double rateSum = 0;
    long rateCount = 0;
    const auto begin = [&] {
        line = TSalesExportLine{FieldText(r.partnerkod), FieldText(r.partnernev), FieldText(r.arukod),
                                FieldText(r.megnevezes), (r.teljesites / 100) % 100, r.teljesites / 10000};
        rateSum = 0, rateCount = 0;
    };
    const auto end = [&] {
        line.rate = rateCount ? rateSum / static_cast<double>(rateCount) : 0;
        file.Write(dbf ? SalesExportDbfRecord(line) : SalesExportTextLine(line));
        ++records;
    };
    begin();
    bool stopped = false;
    while (st == 0) {
        line.quantity += r.mennyiseg;
        line.sales += r.kialar * r.mennyiseg;
        line.cost += r.nyilvar * r.mennyiseg;
        if (r.mnbkod[0]) rateSum += r.arfolyam, ++rateCount;
        const std::string partner = line.partner, item = line.item;
        const long month = line.month, year = line.year;
        st = walk.GetNextObj();
        if (Stopped()) stopped = true;
        if (st != 0 || stopped || rstrcmp(r.arukod, item.c_str(), 0) != 0 ||
            rstrcmp(r.partnerkod, partner.c_str(), 0) != 0 || (r.teljesites / 100) % 100 != month ||
            r.teljesites / 10000 != year) {
            end();
            if (st != 0 || stopped) break;
            begin();
        }
    }
    // A stopped table is finished too: its end marker and the count of the records in it.
    if (dbf) {
        const char eof = 0x1A;
        file.Write(&eof, 1);
        std::string count(4, '\0');
        putLE(count, 0, records, 4);
        if (file.Seek(4)) file.Write(count);
    }
    if (st != 0 && st != 2) {
        file.DiscardTextOutput();
        return st;
    }
    if (file.Close() != 0) return kListExportFailed;
    return stopped ? kListStopped : 0;
}

namespace {
const bool kRegistered = (RegisterListQueryClass<TExportQuery>("TExportQuery"), true);
}
