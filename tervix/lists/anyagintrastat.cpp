/*
 * Turns the INTRASTAT lines of a date range into an itemised list, a summary, a declaration list
 * or a declaration file, and checks documents for missing data. For the first four, the root's
 * QueryList walks the INTRASTAT headers, matches them to stock documents and calls AddRow, where
 * each list chooses the fields of its rows. Their PrintList then reads the rows back, and Groups
 * merges neighbours with equal keys. The check list collects nothing and walks the stock documents
 * directly. FetchList must load the movement kinds before documents are filtered, and the record
 * pointers hold only during Run.
 */
#include "tervix/lists/anyagintrastat.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "pageout/prnout.h"
#include "platform/sys/datetime.h"
#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "tervix/lists/queryregistry.h"

using namespace pageout;

namespace {

namespace a = dbrec::anyag;

#pragma pack(push, 1)
// Names one document. The same image finds the stock document and its INTRASTAT header, since both
// are looked up by warehouse and number.
struct DocKey {
    int32_t raktarkod, tetelszam;
};
// Names one line, and serves for both the stock line and the INTRASTAT line with the same three
// numbers.
struct LineKey {
    int32_t raktarkod, tetelszam, tetelsorszam;
};
// The warehouse comes before the date, so a range over several warehouses cannot also limit the
// dates; the check list tests them in its loop.
struct DateKey {
    int32_t raktarkod, datum, tetelszam;
};
#pragma pack(pop)

constexpr long kJournalWarehouse = 40960;
// The commodity code under which the declaration gathers lines below the threshold.
constexpr const char* kSmallLines = "99500000";

// Builds a reference such as R3/120/2 from warehouse, document and line. Three numbers of 11
// characters still fit the buffer.
std::string lineRef(const intrastat2lab_rec& l) {
    char ref[64];
    std::snprintf(ref, sizeof ref, "R%ld/%ld/%ld", static_cast<long>(l.raktarkod), static_cast<long>(l.tetelszam),
                  static_cast<long>(l.tetelsorszam));
    return ref;
}

// Positions the stock document line object on the line of the key: false when there is none.
bool findDocumentLine(ANYAGLAB& lab, const LineKey& key) {
    lab.Find(&key);
    // The record is compared with the key as well, so a neighbouring record is not taken for the
    // line.
    return lab.IsOk() && lab.rec.raktarkod == key.raktarkod && lab.rec.tetelszam == key.tetelszam &&
           lab.rec.tetelsorszam == key.tetelsorszam;
}

bool findIntrastatLine(INTRASTAT2LAB& ilab, const LineKey& key) {
    ilab.Find(&key);
    return ilab.IsOk() && ilab.rec.raktarkod == key.raktarkod && ilab.rec.tetelszam == key.tetelszam &&
           ilab.rec.tetelsorszam == key.tetelsorszam;
}

// Compares the raw key bytes at the front of the row; fields behind the key may differ within a
// group.
bool sameGroup(const templist_rec& x, const templist_rec& y) {
    return std::memcmp(&x, &y, kTempKeyLength) == 0;
}

}  // namespace

// ---- the movement-kind filter ----

void TIntrastatMozgasnemSzuroArray::Add(long kind) {
    // Inserts at the sorted place, which the binary search in Find relies on. A repeated kind is
    // kept twice, and Find returns the first.
    kinds_.insert(std::lower_bound(kinds_.begin(), kinds_.end(), kind), kind);
}

int TIntrastatMozgasnemSzuroArray::Find(long kind) const {
    auto it = std::lower_bound(kinds_.begin(), kinds_.end(), kind);
    return it != kinds_.end() && *it == kind ? static_cast<int>(it - kinds_.begin()) : kNotFound;
}

// Splits at commas and semicolons, with the closing zero byte ending the last piece. "1,3;15"
// gives 1, 3 and 15; empty pieces, words and numbers of 0 or less are dropped. A null text gives
// no kinds.
void ParseIntrastatMozgasnemek(const char* text, TIntrastatMozgasnemSzuroArray& kinds) {
    std::string piece;
    for (const char* p = text ? text : "";; ++p) {
        if (*p == ',' || *p == ';' || *p == 0) {
            long kind = std::atol(piece.c_str());
            if (kind > 0) kinds.Add(kind);
            piece.clear();
            if (*p == 0) break;
        } else {
            piece += *p;
        }
    }
}

// ---- TAnyagINTRASTATRootQuery ----

TAnyagINTRASTATRootQuery::TAnyagINTRASTATRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                                   const char* jobSection, TPrnOut* stream, bool collecting)
    : TAnyagListQuery(window, abort, handOverFolder, jobSection, stream, collecting) {
    // The check list names the documents' partners from the collector codes.
    needsParamDb = true;
}

void TAnyagINTRASTATRootQuery::ReadParams() {
    irany = ParamInt("IRANY", 1);
    firstDate = ParamLong("DATUM1", runDate_);
    // Without an end date the range is the first day alone.
    lastDate = ParamLong("DATUM2", firstDate);
    const std::string limit = SettingText("INTRASTATOSSZEVONASHATAR", 40, "");
    // Lines from this invoiced amount upwards need the full set of data; 50000 applies when the
    // setting is empty.
    threshold = limit.empty() ? 50000.0 : std::strtod(limit.c_str(), nullptr);
}

const char* TAnyagINTRASTATRootQuery::DirectionText() const {
    return Arrivals() ? "Beérkezések"_cp : "Kiszállítások"_cp;
}

int TAnyagINTRASTATRootQuery::FetchList() {
    DbEntry entry = Version(task.stock);
    // The stock database must be of a version that has the INTRASTAT records, so this is tested
    // before anything else is read.
    if (entry.fileCount < 32 || entry.recordCount < 41) return kIntrastatNoRecords;
    if (int st = TAnyagListQuery::FetchList()) return st;
    // The movement kinds of the lists stand in "MOZGAS.INI" beside the stock database.
    std::string path = task.stock && task.stock->Name() ? task.stock->Name() : "";
    // Keeps the folder with its slash: "data/stock.db" leads to "data/MOZGAS.INI". A name without
    // a folder leaves the bare file name.
    const size_t cut = path.find_last_of("\\/");
    path = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
    path += "MOZGAS.INI";
    char text[256] = {};
    if (sys::FileExists(sys::ResolvePath(path.c_str())))
        TListProfile("MOZGASNEMEK", path.c_str()).GetString("INTRASTAT", text, sizeof text, "");
    // A missing file or entry leaves the text empty and the filter without kinds, and
    // KeepsDocument then accepts all movement kinds.
    ParseIntrastatMozgasnemek(text, kinds);
    return 0;
}

int TAnyagINTRASTATRootQuery::Execute() {
    if (int st = BeginRun()) return st;
    MakeCurrent();
    ANYAGFEJ fejObj;
    ANYAGLAB labObj{KeyObj(a::K_ANYAGLAB_AZON, nullptr)};
    ARUTORZS aruObj;
    // The headers are opened on their date key because QueryList walks them by date.
    INTRASTAT2FEJ ifejObj{KeyObj(a::K_INTRASTAT2FEJ_DATUM, nullptr)};
    INTRASTAT2LAB ilabObj;
    fej = &fejObj, lab = &labObj, aru = &aruObj, ifej = &ifejObj, ilab = &ilabObj;
    int st = Run();
    fej = nullptr, lab = nullptr, aru = nullptr, ifej = nullptr, ilab = nullptr;
    return st;
}

void TAnyagINTRASTATRootQuery::AddCollectLocks(GroupLock& lock) { lock.AddRead(fej, lab, aru, ifej, ilab, nullptr); }

const char* TAnyagINTRASTATRootQuery::TransactionName() const { return "Anyag:Jövedéki lista"_cp; }

bool TAnyagINTRASTATRootQuery::KeepsDocument(int mozgasnem, int beki, bool strict) const {
    // The sign of beki gives the direction: positive for arrivals, negative for dispatches. A
    // value of 0 passes in both directions when not strict, as in the collected lists, and in
    // neither when strict, as in the check list.
    if (Arrivals() ? (strict ? beki <= 0 : beki < 0) : (strict ? beki >= 0 : beki > 0)) return false;
    return kinds.Empty() || kinds.Find(mozgasnem) != TIntrastatMozgasnemSzuroArray::kNotFound;
}

int TAnyagINTRASTATRootQuery::QueryList() {
    TQuery walk(this);
    const int32_t from = static_cast<int32_t>(firstDate), to = static_cast<int32_t>(lastDate);
    return CollectWalk(walk, ifej, sizeof from, a::K_INTRASTAT2FEJ_DATUM, &from, &to, [&]() -> int {
        const intrastat2fej_rec h = ifej->rec;
        if (h.raktarkod == kJournalWarehouse) return 0;
        DocKey doc{h.raktarkod, h.tetelszam};
        fej->Find(&doc);
        // An INTRASTAT header without its stock document is passed over.
        if (!fej->IsOk() || fej->rec.raktarkod != doc.raktarkod || fej->rec.tetelszam != doc.tetelszam) return 0;
        // Reading beki as a signed char makes a stored byte of 255 count as -1.
        if (!KeepsDocument(fej->rec.mozgasnem, static_cast<signed char>(fej->rec.beki), false)) return 0;
        LineKey key{h.raktarkod, h.tetelszam, 1};
        for (FindAtOrAfter(*ilab, &key); ilab->IsOk() && ilab->rec.raktarkod == h.raktarkod && ilab->rec.tetelszam == h.tetelszam;
             (*ilab)[NavNext]) {
            LineKey line{ilab->rec.raktarkod, ilab->rec.tetelszam, ilab->rec.tetelsorszam};
            // Besides testing that the stock line exists, this positions lab, from which AddRow
            // takes the item code.
            if (!findDocumentLine(*lab, line)) continue;
            // A line with neither an invoiced nor a statistical value has nothing to report.
            if (ilab->rec.szamlazott == 0 && ilab->rec.statertek == 0) continue;
            TEMPLIST row;
            if (int st = AddRow(row)) return st;
        }
        return 0;
    });
}

// Expects lab and ilab on the same line, as QueryList leaves them. The caller chooses fields 1 and
// 15, the leading code and the closing column; the other fields are the same for the lists.
void TAnyagINTRASTATRootQuery::FillItemisedRow(templist_rec& row, const std::string& first, const std::string& last) {
    const intrastat2lab_rec& l = ilab->rec;
    const bool found = FindArticleRecord(*aru, FieldText(lab->rec.cikkszam).c_str());
    PutTempText(row, 1, first.c_str());
    PutTempText(row, 2, FieldText(l.ugylet).c_str());
    PutTempText(row, 3, FieldText(l.paritas).c_str());
    PutTempText(row, 4, FieldText(l.fuvar).c_str());
    PutTempText(row, 5, FieldText(l.orszag1).c_str());
    PutTempText(row, 6, FieldText(l.orszag2).c_str());
    PutTempText(row, 7, found ? FieldText(aru->rec.nev).c_str() : "");
    // Mass and supplementary quantity are rounded up and amounts to the nearest whole number, line
    // by line before summing. Two lines of 0.4 kg therefore make 2 kg in a group, not 1.
    PutTempAmount(row, 10, std::ceil(l.tomeg));
    PutTempAmount(row, 11, std::round(l.szamlazott));
    PutTempAmount(row, 12, std::round(l.statertek));
    PutTempAmount(row, 13, std::ceil(l.kiegmenny));
    PutTempText(row, 14, lineRef(l).c_str());
    PutTempText(row, 15, last.c_str());
}

// Returns 12 titles in both directions, and the callers index 0 to 11. A title added or dropped
// here must be matched there and in the printed rows.
std::vector<const char*> TAnyagINTRASTATRootQuery::ListColumns(const char* last) const {
    std::vector<const char*> c{"Termékkód"_cp, "Termék megnevezése"_cp, "Ügy."_cp, "Par.", "Fuv."};
    if (Arrivals())
        c.insert(c.end(), {"Fel.", "Szárm."_cp});
    else
        c.insert(c.end(), {"Ren.", "Kív."_cp});
    c.insert(c.end(), {"[kg]", "Menny.", "Számlázott"_cp});
    // The empty title keeps the column in place when no statistical value is shown.
    c.push_back(StatisticalColumn() ? "Stat.érték"_cp : "");
    c.push_back(last);
    return c;
}

void TAnyagINTRASTATRootQuery::PrintHeading(const char* title, std::initializer_list<const char*> columns) {
    char first[32] = {}, last[32] = {};
    prnOut->FormatDate(firstDate, first, 1, 0, 0);
    prnOut->FormatDate(lastDate, last, 1, 0, 0);
    ListHeadline("Intrastat", title,
                 {DirectionText(), "Típus:"_cp, last, "Utolsó dátum:"_cp, first, "Kezdő dátum:"_cp, "", ""}, columns);
    *prnOut << size(0) << counter(0) << autopage(true);
}

// ---- the itemised list ----

int TAnyagINTRASTATTetelesQuery::AddRow(TEMPLIST& row) {
    // The item code leads the row and the closing field stays empty, since this list prints the
    // line reference as its last column.
    FillItemisedRow(row.rec, FieldText(lab->rec.cikkszam), "");
    return StoreRow(row);
}

int TAnyagINTRASTATTetelesQuery::PrintList() {
    TQuery walk(this);
    TEMPLIST row;
    bool headed = false;
    int st = PrintRowsOf(walk, row, [&] {
        // The heading waits for the first row, so a walk without rows prints none.
        if (!headed) {
            const std::vector<const char*> c = ListColumns("Sorszám"_cp);
            PrintHeading("INTRASTAT tételes lista"_cp,
                         {c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10], c[11]});
            headed = true;
        }
        const templist_rec& r = row.rec;
        const double invoiced = TempAmount(r, 11);
        // Small lines may lack most data, so several of the question marks below depend on this
        // flag.
        const bool large = invoiced >= threshold;
        // Both fields were stored as text and are read back as numbers, so a value below 1 counts
        // as not filled in.
        const long nature = TempLong(r, 2), transport = TempLong(r, 4);
        *prnOut << form(1) << TempText(r, 1) << TempText(r, 7);
        if (large && nature < 1)
            *prnOut << "?";
        else
            *prnOut << nature;
        if (large && TempText(r, 3).empty())
            *prnOut << "?";
        else
            *prnOut << TempText(r, 3);
        if (large && transport < 1)
            *prnOut << "?";
        else
            *prnOut << transport;
        // The partner country is required whatever the amount.
        if (TempText(r, 5).empty())
            *prnOut << "?";
        else
            *prnOut << TempText(r, 5);
        // The second country is required for large arrivals, and for large dispatches only with
        // nature 91.
        if (large && TempText(r, 6).empty() && (Arrivals() || nature == 91))
            *prnOut << "?";
        else
            *prnOut << TempText(r, 6);
        *prnOut << real(TempAmount(r, 10), 0, nullptr) << real(TempAmount(r, 13), 0, nullptr)
                << real(invoiced, 0, nullptr);
        if (StatisticalColumn())
            *prnOut << real(TempAmount(r, 12), 0, nullptr);
        else
            *prnOut << blank;
        *prnOut << TempText(r, 14) << linefeed;
    });
    if (headed) *prnOut << form(0) << lineseparator;
    return st;
}

// ---- the summary ----

int TAnyagINTRASTATKivonatQuery::AddRow(TEMPLIST& row) {
    // The commodity code goes into the closing field, which PrintSums prints as the last column.
    FillItemisedRow(row.rec, FieldText(lab->rec.cikkszam), FieldText(ilab->rec.knkod));
    return StoreRow(row);
}

// Calls each once per group of neighbouring rows with equal keys, which relies on the rows
// arriving in key order. Rows A with 10 kg, A with 5 kg and B with 3 kg give A with 15 kg when B
// arrives, and B with 3 kg after the loop.
template <class Each>
int TAnyagINTRASTATKivonatQuery::Groups(Each&& each) {
    TQuery walk(this);
    TEMPLIST row;
    Group g;
    bool open = false;
    int st = PrintRowsOf(walk, row, [&] {
        if (open && !sameGroup(g.first, row.rec)) {
            each(g);
            open = false;
        }
        if (!open) {
            g = Group{};
            // A copy is kept because the walk reuses row for the next record; texts such as the
            // item name come from this first row.
            g.first = row.rec;
            open = true;
        }
        g.mass += TempAmount(row.rec, 10);
        g.invoiced += TempAmount(row.rec, 11);
        g.statistical += TempAmount(row.rec, 12);
        g.quantity += TempAmount(row.rec, 13);
    });
    // The last group has no following row to close it. After a stop it may be incomplete, so it is
    // not handed out.
    if (open && st != kListStopped) each(g);
    return st;
}

// Shared by the summary and the declaration list, which differ in title, in the printing of the
// name and in the last column, left blank for the declaration.
int TAnyagINTRASTATKivonatQuery::PrintSums(const char* title, const char* lastColumn, bool declaration) {
    bool headed = false;
    double total = 0;
    int st = Groups([&](const Group& g) {
        if (!headed) {
            const std::vector<const char*> c = ListColumns(lastColumn);
            PrintHeading(title, {c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10], c[11]});
            headed = true;
        }
        const templist_rec& r = g.first;
        *prnOut << form(1) << TempText(r, 1);
        if (declaration)
            *prnOut << str(TempText(r, 7).c_str(), 31);
        else
            *prnOut << TempText(r, 7);
        *prnOut << TempLong(r, 2) << TempText(r, 3) << TempLong(r, 4) << TempText(r, 5) << TempText(r, 6)
                << real(g.mass, 0, nullptr) << real(g.quantity, 0, nullptr) << real(g.invoiced, 0, nullptr);
        if (StatisticalColumn())
            *prnOut << real(g.statistical, 0, nullptr);
        else
            *prnOut << blank;
        if (declaration)
            *prnOut << blank;
        else
            *prnOut << TempText(r, 15);
        *prnOut << linefeed;
        total += std::round(g.invoiced);
    });
    // Without a heading no group was printed, so there is no total either.
    if (headed) {
        *prnOut << form(0) << lineseparator << form(1);
        // Nine blanks move the total under the invoiced amount, the tenth column.
        for (int i = 0; i < 9; ++i) *prnOut << blank;
        *prnOut << real(total, 0, nullptr) << linefeed;
    }
    return st;
}

int TAnyagINTRASTATKivonatQuery::PrintList() { return PrintSums("INTRASTAT kivonat lista", "KN kód"_cp, false); }

// ---- the declaration list ----

int TAnyagINTRASTATJelentesQuery::AddRow(TEMPLIST& row) {
    const intrastat2lab_rec& l = ilab->rec;
    const std::string item = FieldText(lab->rec.cikkszam);
    // Compared before rounding: with a threshold of 50000, a line of 49999.6 still counts as
    // small, although it is stored as 50000.
    if (l.szamlazott >= threshold) {
        // Unlike in the summary, the commodity code leads the row and the item code closes it.
        FillItemisedRow(row.rec, FieldText(l.knkod), item);
    } else {
        // Small lines go under one commodity code per partner country.
        PutTempText(row.rec, 1, kSmallLines);
        PutTempText(row.rec, 5, FieldText(l.orszag1).c_str());
        // Of a small line only the invoiced amount is carried over, without mass, quantity or
        // statistical value.
        PutTempAmount(row.rec, 11, std::round(l.szamlazott));
        PutTempText(row.rec, 14, lineRef(l).c_str());
        PutTempText(row.rec, 15, item.c_str());
    }
    return StoreRow(row);
}

int TAnyagINTRASTATJelentesQuery::PrintList() { return PrintSums("INTRASTAT bevallás lista"_cp, "", true); }

// ---- the declaration file ----

TAnyagINTRASTATExportQuery::TAnyagINTRASTATExportQuery(TWindow* window, TAbortWindow* abort,
                                                       const char* handOverFolder, const char* jobSection,
                                                       TPrnOut* stream, const char* name)
    : TAnyagINTRASTATJelentesQuery(window, abort, handOverFolder, jobSection, stream),
      fileName(name ? std::string(name, strnlen(name, 255)) : std::string()) {}

void TAnyagINTRASTATExportQuery::ReadParams() {
    // The inherited parameters come first: direction, dates and threshold are needed as for the
    // printed declaration, whose rows and groups are used here too.
    TAnyagINTRASTATJelentesQuery::ReadParams();
    separator = SettingText("CSVseparator", 3, ";");
}

// A width of 0 means no limit. The text is cut first and unwanted characters are then replaced one
// for one, so the width still holds: with ";" as separator, "A;B" becomes "A B".
void TAnyagINTRASTATExportQuery::WriteField(TTextOut& out, const std::string& text, int width) {
    std::string t = width > 0 && static_cast<int>(text.size()) > width ? text.substr(0, width) : text;
    // A separator or line break inside a text would shift every later field of the line.
    for (char& c : t)
        if (c == '\t' || c == '\r' || c == '\n' || (!separator.empty() && separator.find(c) != std::string::npos))
            c = ' ';
    out << t;
}

// Zero leaves the field empty; the caller writes the separators, so the field count stays the
// same.
void TAnyagINTRASTATExportQuery::WriteNumber(TTextOut& out, long value) {
    if (value != 0) out << value;
}

void TAnyagINTRASTATExportQuery::WriteAmount(TTextOut& out, double value) {
    if (value == 0.0) return;
    char text[64];
    // Writes a whole number without decimals or exponent.
    std::snprintf(text, sizeof text, "%.0f", value);
    out << text;
}

void TAnyagINTRASTATExportQuery::WriteFileHeader(TTextOut& out) {
    char folder[300] = {};
    GetUserIniPath(window, folder);
    // The settings come from the user's folder or, if there is none, from the data folder. The
    // file name is appended directly, so the folder text must end with its separator.
    std::string ini = folder[0] ? folder : dataFolder.c_str();
    ini += "ANYAG.INI";
    TListProfile settings("INTRASTAT", ini.c_str());
    const std::string& sep = separator;
    out << "02";
    const struct {
        const char* key;
        int width;
    } keys[] = {{"ADATSZOLGALTATO", 8}, {"JELENTESKESZITO", 8}, {"KITOLTO", 60},
                {"EMAIL", 60},          {"TELEFON", 20},         {"FAX", 20}};
    // The order of the table is the order of the fields in the header line. A missing setting
    // still writes its separator and leaves the field empty.
    for (const auto& k : keys) {
        char value[64] = {};
        settings.GetString(k.key, value, sizeof value, "");
        out << sep;
        WriteField(out, value, k.width);
    }
    const long today = sys::DateToLong(Date());
    char text[64];
    // 20240305 is written as 2024.03.05. with the closing point.
    std::snprintf(text, sizeof text, "%04ld.%02ld.%02ld.", today / 10000, today / 100 % 100, today % 100);
    out << sep << text;
    // The direction numbers 1 to 4 become 2010 to 2013. PrintList has already refused other
    // values.
    std::snprintf(text, sizeof text, "201%d", irany >= 1 && irany <= 4 ? irany - 1 : 0);
    out << sep << text;
    // Year and month come from the first date alone, so 20240315 gives 2024 and 03; a range into
    // the next month does not change them.
    const long period = firstDate ? firstDate : today;
    std::snprintf(text, sizeof text, "%04ld", period / 10000);
    out << sep << text;
    std::snprintf(text, sizeof text, "%02ld", period / 100 % 100);
    out << sep << text << sep;
    // The position is taken after the flush and just before the placeholder, so that
    // PatchLineCount can write the count there once it is known.
    out.flush();
    countAt_ = out.tellp();
    out << "####" << sep << "\r\n";
}

// Overwrites the four placeholder characters with four digits, such as 0037 for 37, so nothing
// after them moves. The count must not exceed 9999, which PrintList tests first. It fails when no
// header position has been noted.
bool TAnyagINTRASTATExportQuery::PatchLineCount(TTextOut& out, long lines) {
    if (countAt_ < 0) return false;
    char text[16];
    std::snprintf(text, sizeof text, "%04ld", lines);
    const std::streamoff end = out.tellp();
    out.seekp(countAt_);
    out << text;
    // Back to the end, so that the stream is left where the last line finished.
    out.seekp(end);
    return out.good();
}

int TAnyagINTRASTATExportQuery::PrintList() {
    {
        // Looks for a first row before any file is opened. The block ends this walk before Groups
        // starts its own over the same rows.
        TQuery probe(this);
        TEMPLIST row;
        if (probe.InitQuery(&row, kTempKeyLength, dbrec::dbwtemp::K_TEMPLIST_INDEX, TempListLowKey(),
                            TempListHighKey(), 0) != 0)
            return kListNothing;
    }
    if (irany < 1 || irany > 4 || fileName.empty()) return kIntrastatFileFailed;
    const AnsiString target = sys::ResolvePath(fileName.c_str());
    const std::string path = target.c_str();
    const size_t cut = path.find_last_of('/');
    // The folder of the declarations is made when it is missing.
    if (cut != std::string::npos) sys::ForceDirectories(path.substr(0, cut).c_str());
    TTextOut out(path.c_str(), "w");
    if (!out.good()) {
        out.DiscardTextOutput();
        return kIntrastatFileFailed;
    }
    WriteFileHeader(out);
    long lines = 0;
    const std::string& sep = separator;
    int st = Groups([&](const Group& g) {
        const templist_rec& r = g.first;
        // The running number opens each line, and its last value becomes the count in the header.
        ++lines;
        out << lines << sep;
        WriteField(out, TempText(r, 1));
        out << sep;
        WriteNumber(out, TempLong(r, 2));
        out << sep;
        WriteField(out, TempText(r, 3));
        out << sep;
        WriteNumber(out, TempLong(r, 4));
        out << sep;
        WriteField(out, TempText(r, 5));
        out << sep;
        WriteField(out, TempText(r, 6));
        out << sep;
        WriteAmount(out, g.mass);
        out << sep;
        WriteAmount(out, g.quantity);
        out << sep;
        WriteAmount(out, g.invoiced);
        out << sep;
        // The last field is followed by the line end and not by a separator.
        WriteAmount(out, g.statistical);
        out << "\r\n";
    });
    // Only a whole declaration takes the file's name: a stopped or failed run, or one whose line
    // count does not fit the header, leaves an earlier file of that name as it was.
    if (st != 0) {
        out.DiscardTextOutput();
        return st;
    }
    if (lines > 9999) {
        out.DiscardTextOutput();
        return kIntrastatTooManyLines;
    }
    // The count has to be written before closing. If that fails, the close is not attempted and
    // the output is discarded.
    if (!PatchLineCount(out, lines) || out.CloseTextOutput() != 0) {
        out.DiscardTextOutput();
        return kIntrastatFileFailed;
    }
    return 0;
}

// ---- the check list ----

TAnyagINTRASTATEllenorzesQuery::TAnyagINTRASTATEllenorzesQuery(TWindow* window, TAbortWindow* abort,
                                                               const char* handOverFolder, const char* jobSection,
                                                               TPrnOut* stream)
    : TAnyagINTRASTATRootQuery(window, abort, handOverFolder, jobSection, stream, false) {}

int TAnyagINTRASTATEllenorzesQuery::Execute() {
    if (int st = BeginRun()) return st;
    MakeCurrent();
    // The stock documents are opened on their date key, which PrintList walks.
    ANYAGFEJ fejObj{KeyObj(a::K_ANYAGFEJ_DATUM, nullptr)};
    ANYAGLAB labObj;
    ARUTORZS aruObj;
    INTRASTAT2FEJ ifejObj;
    INTRASTAT2LAB ilabObj;
    GYUJTOKOD gyujtoObj;
    fej = &fejObj, lab = &labObj, aru = &aruObj, ifej = &ifejObj, ilab = &ilabObj, gyujto = &gyujtoObj;
    int st = Run();
    fej = nullptr, lab = nullptr, aru = nullptr, ifej = nullptr, ilab = nullptr, gyujto = nullptr;
    return st;
}

void TAnyagINTRASTATEllenorzesQuery::AddDirectLocks(GroupLock& lock) {
    lock.AddRead(fej, lab, aru, ifej, ilab, nullptr);
}

bool TAnyagINTRASTATEllenorzesQuery::LineComplete(const intrastat2lab_rec& l) const {
    // Commodity code, partner country and a nonzero amount are required of all lines.
    if (FieldText(l.knkod).empty() || FieldText(l.orszag1).empty() || l.szamlazott == 0) return false;
    // Below the threshold nothing more is asked: with a threshold of 50000, a line of 1200 passes
    // without mass or nature. The tests that follow apply to large lines.
    if (l.szamlazott < threshold) return true;
    if (FieldText(l.ugylet).empty() || FieldText(l.fuvar).empty()) return false;
    if (Arrivals() && FieldText(l.orszag2).empty()) return false;
    if (!(l.tomeg > 0)) return false;
    if (StatisticalColumn() && !(l.statertek > 0)) return false;
    return true;
}

// Searches from the current line of lab onwards and stays on the first one whose INTRASTAT line is
// missing or incomplete. It sets lineFlag but does not clear it, so callers must do that first.
void TAnyagINTRASTATEllenorzesQuery::NextFailingLine() {
    for (; lab->IsOk(); (*lab)[NavNext]) {
        LineKey key{lab->rec.raktarkod, lab->rec.tetelszam, lab->rec.tetelsorszam};
        if (!findIntrastatLine(*ilab, key) || !LineComplete(ilab->rec)) {
            lineFlag = true;
            return;
        }
    }
}

// Examines the current document and reports through the two flags, on which PrintList relies. The
// result is 0 when there is something to report and 2 when all lines passed.
int TAnyagINTRASTATEllenorzesQuery::QueryFilterData() {
    documentFlag = lineFlag = false;
    DocKey doc{fej->rec.raktarkod, fej->rec.tetelszam};
    ifej->Find(&doc);
    const bool headed = ifej->IsOk() && ifej->rec.raktarkod == doc.raktarkod && ifej->rec.tetelszam == doc.tetelszam;
    // Returning here leaves lineFlag false, so PrintList prints no lines from lab, which has not
    // been moved to this document.
    if (!headed || ifej->rec.allapot <= 0) {
        // Lines of a document whose INTRASTAT data are missing or not yet taken are not examined;
        // the document is marked instead of passing as checked.
        documentFlag = true;
        return 0;
    }
    fej->FirstANYAGLAB(*lab);
    NextFailingLine();
    return lineFlag ? 0 : 2;
}

int TAnyagINTRASTATEllenorzesQuery::PrintList() {
    TQuery walk(this);
    // The range takes in warehouses 1 to 40959 with all their dates, because the key puts the
    // warehouse first.
    DateKey from{1, 0, 0};
    DateKey to{40959, INT32_MAX, INT32_MAX};
    int st = walk.InitQuery(fej, sizeof from, a::K_ANYAGFEJ_DATUM, &from, &to, 0);
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    bool headed = false;
    for (; st == 0; st = walk.GetNextObj()) {
        if (Cancelled()) return kListStopped;
        const anyagfej_rec& h = fej->rec;
        if (h.datum < firstDate || h.datum > lastDate || h.raktarkod == kJournalWarehouse) continue;
        // The strict test leaves out documents whose beki is 0.
        if (!KeepsDocument(h.mozgasnem, static_cast<signed char>(h.beki), true)) continue;
        if (!headed) {
            const std::vector<const char*> c = {"Sorszám"_cp, "Dátum"_cp, "Partner", "Bizonylat", "Könyv.szöveg"_cp,
                                                "",           "Hiba"};
            PrintHeading("INTRASTAT kitöltés ellenőrzés"_cp, {c[0], c[1], c[2], c[3], c[4], c[5], c[6]});
            headed = true;
        }
        // Documents that pass are printed too, without a mark; the exclamation mark on the
        // document row stands for missing or untaken data.
        QueryFilterData();
        char ref[40];
        std::snprintf(ref, sizeof ref, "R%ld/%ld", static_cast<long>(h.raktarkod), static_cast<long>(h.tetelszam));
        // A partner without a name gives a null pointer, which is replaced by an empty text when
        // printed.
        const char* partner = GyujtoNev(gyujto, FieldText(h.partner1).c_str());
        *prnOut << form(1) << ref << date(h.datum) << (partner ? partner : "") << FieldText(h.bizonylatszam)
                << FieldText(h.szoveg) << blank << (documentFlag ? "!" : "") << linefeed;
        // Each round prints the failing line on which lab stands and then looks for the next one.
        while (lab->IsOk() && lineFlag) {
            // A line whose item record is missing is still printed, with blanks for name and unit.
            const bool found = FindArticleRecord(*aru, FieldText(lab->rec.cikkszam).c_str());
            *prnOut << form(2) << blank << blank << blank << FieldText(lab->rec.cikkszam);
            if (found)
                *prnOut << FieldText(aru->rec.nev);
            else
                *prnOut << blank;
            *prnOut << real(lab->rec.mozgas, 2, nullptr);
            if (found)
                *prnOut << FieldText(aru->rec.mennyegyseg);
            else
                *prnOut << blank;
            *prnOut << "!" << linefeed;
            // The flag is cleared and lab moved on before searching again; without the move the
            // same line would be found for ever.
            lineFlag = false;
            (*lab)[NavNext];
            NextFailingLine();
        }
        *prnOut << linefeed;
    }
    if (st != 2) return st;
    // A walk that found documents but kept none also counts as an empty list.
    return headed ? 0 : kListNothing;
}

void RegisterAnyagINTRASTATQueries() {
    RegisterListQueryClass<TAnyagINTRASTATTetelesQuery>("TAnyagINTRASTATTetelesQuery");
    RegisterListQueryClass<TAnyagINTRASTATKivonatQuery>("TAnyagINTRASTATKivonatQuery");
    RegisterListQueryClass<TAnyagINTRASTATJelentesQuery>("TAnyagINTRASTATJelentesQuery");
    RegisterListQueryClass<TAnyagINTRASTATEllenorzesQuery>("TAnyagINTRASTATEllenorzesQuery");
    // The export query takes a file name as an extra constructor argument, so it is registered
    // with a factory of its own that passes a.file.
    RegisterListQuery("TAnyagINTRASTATExportQuery", [](const ListQueryArgs& a) -> std::unique_ptr<TModulRootQuery> {
        return std::make_unique<TAnyagINTRASTATExportQuery>(a.window, a.abort, a.handOverFolder, a.jobSection,
                                                            a.stream, a.file.c_str());
    });
}

namespace {
// Runs the registration while the program's static objects are set up, so the five queries can be
// found by name.
const bool registered = (RegisterAnyagINTRASTATQueries(), true);
}
