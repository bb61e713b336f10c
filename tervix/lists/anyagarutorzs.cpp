/*
 * Lists article master data with columns chosen by the user, either on paper or into a
 * tab-separated export file. ReadParams turns the column list into positions, and PrintList walks
 * the articles by code. For each one ArticleRows gathers the multi-row texts, ArticleCells makes
 * one cell per column, and WriteRow formats them for the current target. The cells and the columns
 * are matched by index throughout, so their order must stay the same. FilterFunc also fetches the
 * stock record of an accepted article, which ArticleCells relies on.
 */
#include "tervix/lists/anyagarutorzs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pageout/msgdlg.h"
#include "pageout/prnout.h"
#include "pageout/prnutil.h"
#include "platform/sys/literal.h"
#include "tervix/lists/anyagarlista.h"
#include "tervix/lists/anyagdoc.h"
#include "tervix/lists/anyagtermek.h"
#include "tervix/lists/anyagtorzsrange.h"
#include "tervix/lists/arformaprec.h"
#include "tervix/lists/queryregistry.h"
#include "tervix/lists/szlalst/szlarecords.h"

using namespace pageout;

namespace {

constexpr int kRemarkRows = 5;
// Also the size of a remark row in the wrapping buffer, and equal to the width of column 17.
constexpr int kRemarkWidth = 61;
constexpr int kPriceColumn = 53;
// Price-form columns: 100 + the form's number, forms 1 to 49.
constexpr int kFirstPriceForm = 1;
constexpr int kLastPriceForm = 49;
constexpr const char* kLineEnd = "\r\n";
// Characters of a composed line per cell: the form sets the pieces side by side.
constexpr size_t kLinePiece = 120;

// The align value is read by WriteRow: 2 sets the text to the right, 1 centres it and 0 sets it to
// the left.
struct ColumnDef {
    const char* name;
    int align;
    int width;
};

// The selectable columns by code (entry 0 empty; 53 gives every price-form column's shape).
const ColumnDef kColumns[54] = {
    {"", 0, 0},
    {"Megnevezés"_cp, 0, 30},
    {"Idegen név"_cp, 0, 30},
    {"Cikkcsoport", 0, 30},
    {"ITJ/SzTJ", 0, 15},
    {"ÁFA"_cp, 2, 5},
    {"Főkönyvi típus"_cp, 0, 30},
    {"Egység"_cp, 0, 6},
    {"Termékadó"_cp, 2, 15},
    {"Költ.szorzó"_cp, 2, 10},
    {"2.egys.", 0, 6},
    {"1/2 egység arány"_cp, 0, 17},
    {"Közv.költség"_cp, 2, 12},
    {"Egyedi", 0, 6},
    {"Spec.", 0, 5},
    {"Jellemzők"_cp, 0, 62},
    {"Termék adatok"_cp, 0, 65},
    {"Megjegyzés"_cp, 0, 61},
    {"Beszerzési ár"_cp, 2, 15},
    {"Dev. beszer. ár"_cp, 2, 15},
    {"Nyilv. ár"_cp, 2, 15},
    {"Korr.költség"_cp, 2, 15},
    {"Száll.cikkszám"_cp, 0, 16},
    {"Szállító kód"_cp, 0, 6},
    {"Szállító"_cp, 0, 30},
    {"Min.készlet"_cp, 2, 15},
    {"Max.készlet"_cp, 2, 15},
    {"Min.érték"_cp, 2, 15},
    {"Max.érték"_cp, 2, 15},
    {"Vámtarifa kód"_cp, 0, 15},
    {"Vámtarifa név"_cp, 0, 30},
    {"MNB", 0, 4},
    {"Idő.egy."_cp, 0, 8},
    {"Figyelendő"_cp, 2, 8},
    {"Inkurrens", 2, 8},
    {"Átfutás"_cp, 2, 8},
    {"Eladott menny."_cp, 2, 15},
    {"Időszak átlag"_cp, 2, 15},
    {"Össz. be érték"_cp, 2, 15},
    {"Össz. ki érték"_cp, 2, 15},
    {"Egyenleg", 2, 15},
    {"Eladási érték"_cp, 2, 15},
    {"ELÁBÉ"_cp, 2, 15},
    {"Árrés"_cp, 2, 15},
    {"BE", 2, 15},
    {"KI", 2, 15},
    {"Készlet"_cp, 2, 15},
    {"Foglalás"_cp, 2, 15},
    {"Biz.adás"_cp, 2, 15},
    {"Biz.vétel"_cp, 2, 15},
    {"Szabad készlet"_cp, 2, 15},
    {"Rendelés"_cp, 2, 15},
    {"Leltár"_cp, 2, 15},
    {"Árforma"_cp, 2, 15},
};

// Indexed by the period unit of the stock record; column 32 checks for 1 to 7 before using it.
const char* const kPeriodUnits[] = {"", "nap", "hét"_cp, "dekád"_cp, "hónap"_cp, "negyedév"_cp, "félév"_cp, "év"_cp};

#pragma pack(push, 1)
// These structures are used as raw key bytes, so a padding byte or a changed field order would
// make the lookups miss.
struct CodeKey {
    char cikkszam[17];
};
struct StockKey {
    int32_t raktarkod;
    char cikkszam[17];
};
struct KindKey {
    int32_t raktarkod;
    char cikkszam[17];
    int32_t kind;
};
struct FeatureKey {
    int32_t jellemzokod;
};
#pragma pack(pop)

// The name of a ledger type follows its number in the record.
std::string ledgerTypeName(const anyagfkvtipus_rec& r) {
    // The name is read out of a filler field of bytes; strnlen stops at 31 in case there is no
    // terminator.
    const char* name = reinterpret_cast<const char*>(r.toltelek4);
    return std::string(name, strnlen(name, 31));
}

// The kind letter tells CellText which member of the cell is filled: s for text, f for a real
// number, l for a whole number and b for a yes/no mark.
TAnyagAruTorzsQuery::Cell textCell(const std::string& text) {
    TAnyagAruTorzsQuery::Cell c;
    c.kind = 's';
    c.text = text;
    return c;
}

TAnyagAruTorzsQuery::Cell realCell(double value, int decimals = 2) {
    TAnyagAruTorzsQuery::Cell c;
    c.kind = 'f';
    c.real = value;
    c.decimals = decimals;
    return c;
}

TAnyagAruTorzsQuery::Cell longCell(long value) {
    TAnyagAruTorzsQuery::Cell c;
    c.kind = 'l';
    c.number = value;
    return c;
}

TAnyagAruTorzsQuery::Cell yesNoCell(int yes) {
    TAnyagAruTorzsQuery::Cell c;
    c.kind = 'b';
    c.yes = yes;
    return c;
}

}  // namespace

TAnyagAruTorzsQuery::TAnyagAruTorzsQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                         const char* jobSection, TPrnOut* stream, bool landscape)
    : TAnyagListQuery(window, abort, handOverFolder, jobSection, stream, false),
      pageWidth(landscape ? kLandscapeWidth : kPortraitWidth) {
    needsParamDb = true;
    needsPartnerDb = true;
    columns.reserve(15);
    // The precision table is shared with TAnyagArlistaQuery through one pointer, so an old table
    // is freed before the new one takes its place.
    delete TheArformaPrec();
    TheArformaPrec() = new ArformaPrec;
}

TAnyagAruTorzsQuery::~TAnyagAruTorzsQuery() {
    delete TheArformaPrec();
    TheArformaPrec() = nullptr;
    // An export left open here was not finished: it must not take its name.
    if (is_open()) {
        setstate(std::ios::failbit);
        CloseTextOutput();
    }
}

// Turns a comma-separated list of codes into columns with their positions. The codes 1, 7 and 18
// get the positions 0, 32 and 40, since their widths are 30, 6 and 15 and two blanks follow each
// column. With fit set, columns that would pass the page width are left out.
std::vector<TAnyagAruTorzsQuery::Column> TAnyagAruTorzsQuery::ParseColumns(const std::string& list, int width,
                                                                           bool fit) {
    std::vector<Column> out;
    if (list.empty() || list == "0") return out;
    int position = 0;
    size_t from = 0;
    while (from <= list.size()) {
        size_t comma = list.find(',', from);
        const std::string piece = list.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        // Going one past the end finishes the loop. After a trailing comma one empty piece is
        // still read, which becomes code 0 and is skipped.
        from = comma == std::string::npos ? list.size() + 1 : comma + 1;
        char* end = nullptr;
        long code = std::strtol(piece.c_str(), &end, 10);
        if (end == piece.c_str()) code = 0;
        int w, align;
        // Valid codes are 1 to 52 and 101 to 149. Entry 53 is just the pattern for the price forms
        // and cannot be chosen itself.
        if (code >= 1 && code <= 52)
            w = kColumns[code].width, align = kColumns[code].align;
        else if (code >= 100 + kFirstPriceForm && code <= 100 + kLastPriceForm)
            w = kColumns[kPriceColumn].width, align = kColumns[kPriceColumn].align;
        else
            continue;
        // A column that is too wide is passed over without ending the loop, so a narrower one
        // later in the list can still take the space.
        if (fit && position + w > width) continue;
        out.push_back({static_cast<int>(code), position, w, align});
        position += w + 2;
    }
    return out;
}

void TAnyagAruTorzsQuery::ReadParams() {
    firstCode = ParamText("PARAM2", 30);
    lastCode = ParamText("PARAM3", 30);
    if (lastCode.empty()) lastCode = firstCode;
    // Group 0 means no restriction in FilterFunc, and a negative number is treated the same way.
    itemGroup = std::max(0L, ParamLong("PARAM4", 0));
    target = ParamInt("CEL", 1);
    exportName = target == 2 ? ParamText("EXPORTNEV", 126, "DBWTEXT.EXP") : std::string("DBWTEXT.EXP");
    columnList = ParamText("PARAM5", 126);
    warehouse = ParamLong("PARAM6", 0);
    exporting_ = target == 2;
    // Needs exporting_ set first: a file has no page width, so an export takes all valid columns.
    columns = ParseColumns(columnList, pageWidth, !exporting_);
}

int TAnyagAruTorzsQuery::FetchList() {
    // Loaded before printing, because ArticleCells asks the table for the decimals and the
    // currency of each price form.
    if (TheArformaPrec()) TheArformaPrec()->Load(task.param ? task.param->Name() : "");
    RAKTAR raktar;
    return ReadRaktar(&raktar, warehouse);
}

void TAnyagAruTorzsQuery::AddDirectLocks(GroupLock& lock) {
    lock.AddRead(aru, remark, csoport, beepulo, arujellemzo, fkvtipus, raktartorzs, vamtarifa, halmozas, nullptr);
}

// Owns the record objects for the length of the run and opens the export around it. The members
// point to objects on this stack frame, so they are set before Run and cleared before returning.
int TAnyagAruTorzsQuery::Execute() {
    if (int st = BeginRun()) return st;
    MakeCurrent();
    ARUTORZS aruObj, partObj;
    ARUTORZSMEGJ remarkObj;
    BEEPULO beepuloObj;
    ANYAGJELLEMZO jellemzoObj;
    ARUJELLEMZO arujellemzoObj;
    CIKKCSOPORT csoportObj;
    ANYAGFKVTIPUS fkvObj;
    RAKTARTORZS raktartorzsObj;
    GYUJTOKOD gyujtoObj;
    if (task.param) gyujtoObj.BindDb(task.param);
    VAMTARIFA vamObj;
    HALMOZAS halmozasObj;
    aru = &aruObj, part = &partObj, remark = &remarkObj, beepulo = &beepuloObj, jellemzo = &jellemzoObj;
    arujellemzo = &arujellemzoObj, csoport = &csoportObj, fkvtipus = &fkvObj, raktartorzs = &raktartorzsObj;
    gyujto = &gyujtoObj, vamtarifa = &vamObj, halmozas = &halmozasObj;
    if (exporting_) {
        // Opened before Run, since the headings are already written to it.
        OpenTextOutput(exportName.c_str(), "w");
        if (!good()) {
            // The list is printed instead, and the user learns that the file was not written.
            exporting_ = false;
            // Resets the error state that the failed opening left on the stream.
            clear();
            std::string text = "\nAz export file nem írható:\n"_cp + exportName + "\nA lista nyomtatásra kerül.\n"_cp;
            ErrorMessageBox(window, nullptr, text.c_str());
        }
    }
    int st = Run();
    if (exporting_) {
        // Marks the stream as failed before closing, so that an unfinished export does not take
        // its final name.
        if (st != 0) setstate(std::ios::failbit);
        // A failure on closing makes a good run fail with 110, but does not hide an earlier error.
        if (CloseTextOutput() != 0 && st == 0) st = 110;
    }
    aru = part = nullptr, remark = nullptr, beepulo = nullptr, jellemzo = nullptr, arujellemzo = nullptr;
    csoport = nullptr, fkvtipus = nullptr, raktartorzs = nullptr, gyujto = nullptr, vamtarifa = nullptr;
    halmozas = nullptr;
    return st;
}

// The stock record is looked up just for accepted articles, which saves a search for each one that
// the group filter rejects.
int TAnyagAruTorzsQuery::FilterFunc() {
    QueryFilterData();
    const bool accepted = itemGroup == 0 || aru->rec.cikkcsoport == itemGroup;
    if (accepted) QueryNonFilterData();
    return accepted;
}

// Finds the stock record of the current article in the chosen warehouse and notes the result in
// stockFound_. With warehouse 0 there is no search and the stock columns stay empty.
int TAnyagAruTorzsQuery::QueryNonFilterData() {
    stockFound_ = false;
    if (warehouse != 0) {
        StockKey key{};
        key.raktarkod = static_cast<int32_t>(warehouse);
        std::memcpy(key.cikkszam, aru->rec.cikkszam, sizeof key.cikkszam);
        // A hit counts when the warehouse and all 17 bytes of the code agree, so the record of a
        // neighbouring article is not used.
        stockFound_ = raktartorzs->Find(KeyObj(dbrec::anyag::K_RAKTARTORZS_AZON, &key, sizeof key)) == 0 &&
                      raktartorzs->rec.raktarkod == key.raktarkod &&
                      std::memcmp(raktartorzs->rec.cikkszam, key.cikkszam, sizeof key.cikkszam) == 0;
    }
    // Clears the data of the previous article, which would otherwise remain in the record.
    if (!stockFound_) raktartorzs->clear();
    return 0;
}

std::string TAnyagAruTorzsQuery::PriceFormName(int form) {
    if (!task.param) return "Ár"_cp;
    ARFORMA f;
    f.BindDb(task.param);
    // Takes a lock if the object does not report a read lock yet, and below releases no lock other
    // than its own.
    const bool lockHere = f.LockStatus() != 'r';
    std::string name = "Ár"_cp;
    if (lockHere && f.Lock("r") != 0) return name;
    int32_t key = form;
    if (f.Find(&key).IsOk() && f.rec.arformakod == key) name = FieldText(f.rec.arformanev);
    if (lockHere) f.FreeLock();
    return name;
}

// The found flag tells a stored price of 0 from a missing one: the first is printed as a number,
// the second as an empty cell. A refused lock counts as missing.
double TAnyagAruTorzsQuery::SellingPrice(int form, bool& found) {
    ELADASIAR price;
    found = false;
    const bool lockHere = price.LockStatus() != 'r';
    if (lockHere && price.Lock("r") != 0) return 0;
#pragma pack(push, 1)
    // Has the same layout as the key of the selling prices: warehouse, item code, price form.
    struct {
        int32_t raktarkod;
        char cikkszam[17];
        int32_t arforma;
    } key{};
#pragma pack(pop)
    key.raktarkod = static_cast<int32_t>(warehouse);
    std::memcpy(key.cikkszam, aru->rec.cikkszam, sizeof key.cikkszam);
    key.arforma = form;
    found = price.Find(KeyObj(dbrec::anyag::K_ELADASIAR_AZON, &key, sizeof key)) == 0 &&
            price.rec.raktarkod == key.raktarkod && price.rec.arforma == form &&
            std::memcmp(price.rec.cikkszam, key.cikkszam, sizeof key.cikkszam) == 0;
    const double value = found ? price.rec.ar : 0;
    if (lockHere) price.FreeLock();
    return value;
}

// Reads the accumulated receipts and issues of one movement kind. Both results are set to 0 before
// the search, so they are defined even when it returns false.
bool TAnyagAruTorzsQuery::Accumulation(int kind, double& receipts, double& issues) {
    KindKey key{};
    key.raktarkod = static_cast<int32_t>(warehouse);
    std::memcpy(key.cikkszam, aru->rec.cikkszam, sizeof key.cikkszam);
    key.kind = kind;
    receipts = issues = 0;
    if (!halmozas->Find(&key).IsOk() || halmozas->rec.raktarkod != key.raktarkod || halmozas->rec.mozgastipus != kind ||
        std::memcmp(halmozas->rec.cikkszam, key.cikkszam, sizeof key.cikkszam) != 0)
        return false;
    receipts = halmozas->rec.bevetelmenny, issues = halmozas->rec.kiadasmenny;
    return true;
}

// Uses the feature record on which arujellemzo stands. The name with its colon is padded to 16
// characters so that the values line up; an unknown feature gives an empty text, which still takes
// a row.
std::string TAnyagAruTorzsQuery::FeatureCell() {
    FeatureKey key{arujellemzo->rec.jellemzokod};
    if (!jellemzo->Find(&key).IsOk() || jellemzo->rec.jellemzokod != key.jellemzokod) return {};
    char text[128];
    std::snprintf(text, sizeof text, "%-16s%s", (FieldText(jellemzo->rec.jellemzonev) + ":").c_str(),
                  FieldText(arujellemzo->rec.jellemzoertek).c_str());
    return text;
}

std::string TAnyagAruTorzsQuery::ComponentCell(bool firstRow) {
    const std::string code = FieldText(beepulo->rec.cikkszam);
    const bool found = FindArticleRecord(*part, code.c_str());
    // An unknown component in the first row gives an empty text. In later rows its code and
    // quantity are still shown, with a blank name.
    if (firstRow && !found) return {};
    char quantity[80] = {};
    float q = 0;
    // The quantity is a float kept in a filler field; copying the bytes avoids reading it through
    // a pointer of the wrong type.
    std::memcpy(&q, beepulo->rec.toltelek17, sizeof q);
    prnOut->FormatDouble(q, quantity, 2, nullptr);
    char text[160];
    // The pieces add up to 16 + 2 + 30 + 2 + 15 = 65 characters, the width of column 16.
    std::snprintf(text, sizeof text, "%-16s  %-30s  %15s", code.c_str(), found ? FieldText(part->rec.nev).c_str() : "",
                  quantity);
    return text;
}

// Makes the cells of an article's first row. Each pass of the loop must add exactly one cell, also
// for a missing value, because WriteRow pairs cells and columns by index.
std::vector<TAnyagAruTorzsQuery::Cell> TAnyagAruTorzsQuery::ArticleCells(std::vector<std::string>& features,
                                                                         std::vector<std::string>& parts,
                                                                         std::vector<std::string>& remarkRows) {
    const arutorzs_rec& a = aru->rec;
    const raktartorzs_rec& w = raktartorzs->rec;
    // Two conditions are kept apart: the stock columns need a stock record, while the accumulated
    // ones need just a warehouse, as they come from a different record.
    const bool stock = warehouse != 0 && stockFound_;
    const bool accumulation = warehouse != 0;
    auto wReal = [&](double v) { return stock ? realCell(v) : textCell(""); };
    // Gives an empty cell when there is no accumulation record, whereas balanceOr0 counts a
    // missing one as 0 so that it can be used in a sum.
    auto aBalance = [&](int kind) {
        double in, out;
        if (!accumulation || !Accumulation(kind, in, out)) return textCell("");
        return realCell(in - out);
    };
    auto balanceOr0 = [&](int kind) {
        double in, out;
        return Accumulation(kind, in, out) ? in - out : 0.0;
    };
    std::vector<Cell> cells;
    cells.reserve(columns.size());
    for (const Column& col : columns) {
        const int code = col.code;
        // The form number is the code less 100, so column 103 shows the price of form 3.
        if (code >= 101) {
            bool found = false;
            const double price = SellingPrice(code - 100, found);
            int decimals = 2;
            if (TheArformaPrec()) {
                const int p = TheArformaPrec()->Decimals(code - 100);
                const char* currency = TheArformaPrec()->Currency(code - 100);
                // The table's decimals apply when the form has an entry and a currency; otherwise
                // the price keeps 2.
                if (p != ArformaPrec::kNoEntry && currency && *currency) decimals = p;
            }
            cells.push_back(found ? realCell(price, decimals) : textCell(""));
            continue;
        }
        switch (code) {
        case 1: cells.push_back(textCell(FieldText(a.nev))); break;
        case 2: cells.push_back(textCell(FieldText(a.idegennev))); break;
        case 3: {
            int32_t key = a.cikkcsoport;
            cells.push_back(textCell(csoport->Find(&key).IsOk() && csoport->rec.cikkcsoportkod == key
                                         ? FieldText(csoport->rec.nev)
                                         : std::string()));
            break;
        }
        case 4: cells.push_back(textCell(FieldText(a.itj))); break;
        case 5:
            // A negative rate is not a percentage and is printed as the text VatText gives for it.
            if (a.afakulcs < 0) {
                cells.push_back(textCell(VatText(a.afakulcs)));
            } else {
                Cell c = realCell(a.afakulcs, 0);
                // Makes CellText add a percent sign and leave a rate of 0 empty.
                c.vat = true;
                cells.push_back(c);
            }
            break;
        case 6: {
            int32_t key = a.fkvtipus;
            cells.push_back(textCell(fkvtipus->Find(&key).IsOk() && fkvtipus->rec.fkvtipus == key
                                         ? ledgerTypeName(fkvtipus->rec)
                                         : std::string()));
            break;
        }
        case 7: cells.push_back(textCell(FieldText(a.mennyegyseg))); break;
        case 8: cells.push_back(realCell(a.termekado)); break;
        case 9: cells.push_back(realCell(a.koltsegszorzo)); break;
        case 10: cells.push_back(textCell(FieldText(a.mennyegyseg2))); break;
        case 11: {
            char text[64] = {};
            // Filled just for articles with two units: 1 and 12 give " 1.00 / 12.00".
            if (a.ketegyseges) std::snprintf(text, sizeof text, "%5.2f / %5.2f", a.szamlalo, a.nevezo);
            cells.push_back(textCell(text));
            break;
        }
        case 12: cells.push_back(realCell(a.kozvkoltseg)); break;
        case 13: cells.push_back(yesNoCell(a.egyediazonosito != 0)); break;
        case 14: cells.push_back(yesNoCell(a.specialis != 0)); break;
        // This row takes the first feature, component and remark line; ArticleRows prints the rest
        // below it.
        case 15: cells.push_back(textCell(features.empty() ? std::string() : features.front())); break;
        case 16: cells.push_back(textCell(parts.empty() ? std::string() : parts.front())); break;
        case 17: cells.push_back(textCell(remarkRows.empty() ? std::string() : remarkRows.front())); break;
        case 18: cells.push_back(wReal(w.utolsoftar)); break;
        case 19: cells.push_back(wReal(w.utolsodevar)); break;
        case 20: cells.push_back(wReal(w.nyilvar)); break;
        case 21: cells.push_back(wReal(w.korrkoltseg)); break;
        case 22: cells.push_back(textCell(stock ? FieldText(w.szallcikkszam) : std::string())); break;
        case 23: cells.push_back(textCell(stock ? FieldText(w.szallitokod) : std::string())); break;
        case 24:
            cells.push_back(textCell(stock ? std::string(GyujtoNev(gyujto, FieldText(w.szallitokod).c_str()))
                                           : std::string()));
            break;
        case 25: cells.push_back(wReal(w.minmennyiseg)); break;
        case 26: cells.push_back(wReal(w.maxmennyiseg)); break;
        case 27: cells.push_back(wReal(w.minertek)); break;
        case 28: cells.push_back(wReal(w.maxertek)); break;
        case 29: cells.push_back(textCell(stock ? FieldText(w.vamtarifakod) : std::string())); break;
        case 30: {
            std::string name;
            // The tariff code comes from the stock record, so without one there is nothing to look
            // up. A code with no matching tariff record leaves the cell empty.
            if (stock) {
                char tariff[16] = {};
                std::memcpy(tariff, w.vamtarifakod, sizeof tariff);
                if (vamtarifa->Find(tariff).IsOk() &&
                    std::strncmp(vamtarifa->rec.vamtarifakod, tariff, sizeof tariff) == 0)
                    name = FieldText(vamtarifa->rec.vamtarifanev);
            }
            cells.push_back(textCell(name));
            break;
        }
        case 31: cells.push_back(textCell(stock ? FieldText(w.mnbkod) : std::string())); break;
        case 32:
            cells.push_back(textCell(stock && w.idoszakegyseg >= 1 && w.idoszakegyseg <= 7
                                         ? kPeriodUnits[w.idoszakegyseg]
                                         : ""));
            break;
        case 33: cells.push_back(stock ? longCell(w.figyelendo) : textCell("")); break;
        case 34: cells.push_back(stock ? longCell(w.inkurrens) : textCell("")); break;
        case 35: cells.push_back(stock ? longCell(w.atfutas) : textCell("")); break;
        case 36: cells.push_back(wReal(w.eladottmenny)); break;
        case 37: cells.push_back(wReal(w.idoszakatlag)); break;
        case 38: cells.push_back(wReal(w.beertek)); break;
        case 39: cells.push_back(wReal(w.kiertek)); break;
        case 40: cells.push_back(wReal(w.beertek - w.kiertek)); break;
        case 41: cells.push_back(wReal(w.eladasiertek)); break;
        case 42: cells.push_back(wReal(w.elabe)); break;
        case 43: cells.push_back(wReal(w.eladasiertek - w.elabe)); break;
        // Columns 44 and 45 show the two sides of movement kind 1, and column 46 shows their
        // difference.
        case 44: {
            double in, out;
            cells.push_back(accumulation && Accumulation(1, in, out) ? realCell(in) : textCell(""));
            break;
        }
        case 45: {
            double in, out;
            cells.push_back(accumulation && Accumulation(1, in, out) ? realCell(out) : textCell(""));
            break;
        }
        case 46: cells.push_back(aBalance(1)); break;
        case 47: cells.push_back(aBalance(2)); break;
        case 48: cells.push_back(aBalance(4)); break;
        case 49: cells.push_back(aBalance(5)); break;
        case 50:
            // Stock less reservations, plus kind 5, less kind 4: balances of 100, 20, 5 and 10
            // give 100 - 20 + 5 - 10 = 75. The cell is filled even if none of the records exists.
            cells.push_back(accumulation ? realCell(balanceOr0(1) - balanceOr0(2) + balanceOr0(5) - balanceOr0(4))
                                         : textCell(""));
            break;
        case 51: cells.push_back(aBalance(3)); break;
        case 52: cells.push_back(aBalance(6)); break;
        default: cells.push_back(textCell("")); break;
        }
    }
    return cells;
}

// Formats a cell according to its kind, without padding or cutting; fitting it into the column is
// left to WriteRow, and the export takes the text as it is.
std::string TAnyagAruTorzsQuery::CellText(const Cell& c) const {
    char text[128] = {};
    switch (c.kind) {
    case 'b': return c.yes ? "  ×"_cp : "";
    case 'f':
        if (c.vat) {
            if (c.real == 0) return {};
            prnOut->FormatDouble(c.real, text, 0, nullptr);
            return std::string(text) + "%";
        }
        prnOut->FormatDouble(c.real, text, c.decimals, nullptr);
        return text;
    case 'l': prnOut->FormatLong(c.number, text, nullptr); return text;
    case 'd': prnOut->FormatDate(c.number, text, 1, 0, 0); return text;
    default: return c.text;
    }
}

// Writes a row to the current target. In the export a tab follows every field, including the last
// one. On paper the cells are laid into a line of blanks as wide as the page.
void TAnyagAruTorzsQuery::WriteRow(const std::string& code, const std::vector<Cell>& cells) {
    if (exporting_) {
        TTextOut& out = *this;
        out << code << '\t';
        for (const Cell& c : cells) out << CellText(c) << '\t';
        out << kLineEnd;
        return;
    }
    std::string line(static_cast<size_t>(pageWidth), ' ');
    for (size_t i = 0; i < cells.size() && i < columns.size(); ++i) {
        const Column& col = columns[i];
        // Columns taken without the page test (an export that fell back to paper) stay out.
        if (col.position + col.width > pageWidth) continue;
        std::string t = CellText(cells[i]);
        // Text as long as the column or longer is cut to its width, so it cannot run into the next
        // column.
        if (static_cast<int>(t.size()) >= col.width) {
            t.resize(static_cast<size_t>(col.width));
            line.replace(static_cast<size_t>(col.position), t.size(), t);
            continue;
        }
        const int gap = col.width - static_cast<int>(t.size());
        // In a column of 15 a text of 7 leaves a gap of 8: set to the right it starts at offset 8,
        // centred at 4.
        const int offset = col.align == 2 ? gap : (col.align == 1 ? gap / 2 : 0);
        line.replace(static_cast<size_t>(col.position + offset), t.size(), t);
    }
    line.resize(static_cast<size_t>(pageWidth));
    // A cell of the print stream holds at most 127 characters: the line goes in pieces that
    // the form sets side by side.
    *prnOut << code;
    // A line of 200 characters, for example, goes out as pieces of 120 and 80.
    for (size_t at = 0; at < line.size(); at += kLinePiece) *prnOut << line.substr(at, kLinePiece);
    *prnOut << linefeed;
}

// The headings go through WriteRow like the data, so they stand exactly above their columns and
// form the first row of an export. Price columns are headed by the name of their form.
void TAnyagAruTorzsQuery::Headings() {
    std::vector<Cell> cells;
    for (const Column& col : columns)
        cells.push_back(textCell(col.code >= 101 ? PriceFormName(col.code - 100) : kColumns[col.code].name));
    WriteRow("Cikkszám"_cp, cells);
}

// Prints one article: the main row, then as many further rows as the longest of its features,
// components and remark lines needs. These three are read only if their column was chosen.
void TAnyagAruTorzsQuery::ArticleRows() {
    const std::string code = FieldText(aru->rec.cikkszam);
    auto wants = [&](int c) {
        return std::any_of(columns.begin(), columns.end(), [c](const Column& col) { return col.code == c; });
    };
    std::vector<std::string> features, parts, remarkRows;
    if (wants(15))
        for (FirstARUJELLEMZO(*aru, *arujellemzo); arujellemzo->IsOk(); (*arujellemzo)[NavNext])
            features.push_back(FeatureCell());
    if (wants(16) && aru->rec.termek) {
        // Tells ComponentCell which row is the first, where an unknown component is treated
        // differently.
        bool first = true;
        for (FirstBEEPULO(*aru, *beepulo); beepulo->IsOk(); (*beepulo)[NavNext], first = false)
            parts.push_back(ComponentCell(first));
    }
    if (wants(17) && task.stock) {
        VariLenText text(dbrec::anyag::S_ARUTORZSMEGJ, task.stock);
        text.SetOwner(aru, 1);
        const long length = text.Length();
        if (length > 0) {
            const std::string whole(text.Buffer(), static_cast<size_t>(length));
            // MakeUp fills fixed slots of 61 characters, so row r starts at r * 61; the zeroed
            // block keeps unused slots empty.
            char block[kRemarkRows * kRemarkWidth] = {};
            const int rows = MakeUp(whole.c_str(), kRemarkRows, kRemarkWidth, block);
            for (int r = 0; r < rows; ++r) remarkRows.emplace_back(block + r * kRemarkWidth);
        }
    }
    // A single feature or component already asks for the blank line after the article, but a
    // remark does so only from its second line on.
    const bool continuation = !features.empty() || !parts.empty() || remarkRows.size() > 1;
    WriteRow(code, ArticleCells(features, parts, remarkRows));
    // Entry 0 of each list was printed in the main row.
    size_t f = 1, p = 1, r = 1;
    // With 3 features, 1 component and 2 remark lines this gives two more rows, the second holding
    // just the third feature.
    while (f < features.size() || p < parts.size() || r < remarkRows.size()) {
        std::vector<Cell> cells;
        for (const Column& col : columns) {
            std::string t;
            if (col.code == 15 && f < features.size()) t = features[f];
            if (col.code == 16 && p < parts.size()) t = parts[p];
            if (col.code == 17 && r < remarkRows.size()) t = remarkRows[r];
            cells.push_back(textCell(t));
        }
        ++f, ++p, ++r;
        // The empty code shows that the row belongs to the article above.
        WriteRow("", cells);
    }
    if (continuation) {
        if (exporting_)
            static_cast<TTextOut&>(*this) << kLineEnd;
        else
            *prnOut << linefeed;
    }
}

// Runs the walk over the code range and prints each accepted article. The page header, the
// headline and the page settings belong to paper alone; an export gets the heading row and the
// data.
int TAnyagAruTorzsQuery::PrintList() {
    CodeKey from{}, to{};
    ItemCodeRange(firstCode, lastCode, from.cikkszam, to.cikkszam);
    int st = InitQuery(aru, sizeof from, dbrec::anyag::K_ARUTORZS_CIKKSZAM, &from, &to, 0);
    // Status 2 at the start means that no article qualified; at the end of the walk it is the
    // normal finish and becomes 0.
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    if (!exporting_) {
        MakeHeader("Anyag:", "Anyag/áru törzs"_cp);
        *prnOut << headline;
        // With a group filter its name is added to the headline; a missing group record leaves the
        // name empty.
        if (itemGroup) {
            int32_t key = static_cast<int32_t>(itemGroup);
            const std::string group =
                csoport->Find(&key).IsOk() && csoport->rec.cikkcsoportkod == key ? FieldText(csoport->rec.nev) : "";
            MakeHeadline("Anyag/áru törzsadatok"_cp, group.c_str(), "Cikkcsoport:", lastCode.c_str(),
                         "Utolsó kód:"_cp, firstCode.c_str(), "Kezdő kód:"_cp, "", "");
        } else {
            MakeHeadline("Anyag/áru törzsadatok"_cp, lastCode.c_str(), "Utolsó kód:"_cp, firstCode.c_str(),
                         "Kezdő kód:"_cp, "", "", "", "");
        }
    }
    Headings();
    if (!exporting_) {
        *prnOut << lineseparator << footer << data;
        *prnOut << autopage(true) << counter(0) << size(0) << form(1);
    }
    while (st == 0) {
        if (Cancelled()) return kListStopped;
        // Copied before ArticleRows, because the code is needed afterwards to find the article
        // again.
        const std::string code = FieldText(aru->rec.cikkszam);
        ArticleRows();
        // The components' articles are found on the walk's own key: the walk goes on from its
        // article.
        if (!FindArticleRecord(*aru, code.c_str())) return kListNothing;
        st = GetNextObj();
    }
    return st == 2 ? 0 : st;
}

void RegisterAnyagTorzsQueries() {
    // Registered with its own factory because the constructor takes a landscape flag besides the
    // five usual arguments.
    RegisterListQuery("TAnyagAruTorzsQuery", [](const ListQueryArgs& a) -> std::unique_ptr<TModulRootQuery> {
        return std::make_unique<TAnyagAruTorzsQuery>(a.window, a.abort, a.handOverFolder, a.jobSection, a.stream,
                                                     a.landscape != 0);
    });
    RegisterListQueryClass<TAnyagArlistaQuery>("TAnyagArlistaQuery");
    RegisterListQueryClass<TAnyagTermekQuery>("TAnyagTermekQuery");
    RegisterListQueryClass<TAnyagTermekSpecQuery>("TAnyagTermekSpecQuery");
}

namespace {
// Runs the registration during static initialization, also for the price list and the two product
// lists.
const bool registered = (RegisterAnyagTorzsQueries(), true);
}
