// The document printouts' shared steps, the voucher and the voucher with product data.
#include <cstdio>
#include <cstring>

#include "pageout/prnout.h"
#include "pageout/xyprofile.h"
#include "platform/sys/literal.h"
#include "tervix/lists/anyagdoc.h"

using namespace pageout;

namespace {

// Prints one stock document, found by warehouse and number, as a voucher with a head, one row or
// more per line and a signature block with the total. The base class holds the shared steps, and
// the two derived queries add their own columns and lookups. Each Execute keeps the record objects
// on its stack and publishes them through member pointers, so the other methods work only while
// Run is active. FetchWarehouse must come before printing, because the head and the rows use the
// warehouse, company, decimals and ledger switch it leaves behind. PrintList then finds the
// document, writes the head, walks the lines and closes.
constexpr long kCopiesMax = 16;
constexpr long kOwnSeriesWarehouse = 40960;
constexpr int kLedgerParam = 9;

#pragma pack(push, 1)
// The key structs are packed because they are handed over as raw bytes. This one is 8 bytes and
// serves as both ends of the search range.
struct DocumentKey {
    int32_t raktarkod;
    int32_t tetelszam;
};
// Packed, this is 17 + 4 + 4 + 4 = 29 bytes; with normal alignment three padding bytes would
// follow cikkszam and shift the numbers behind it.
struct FifoKey {
    char cikkszam[17];
    int32_t raktarkod;
    int32_t tetelszam;
    int32_t tetelsorszam;
};
// Packed to 21 bytes, which is also the key length passed to Find; natural alignment would make it
// 24.
struct StockKey {
    int32_t raktarkod;
    char cikkszam[17];
};
#pragma pack(pop)

// The format must take its conversions in the order long, long, long, text. It may use fewer, and
// callers fill the unused places with 0 and "". Results over 95 characters are cut.
std::string format(const char* f, long a, long b, long c, const char* d) {
    char text[96];
    std::snprintf(text, sizeof text, f, a, b, c, d);
    return text;
}

}  // namespace

// ---- TAnyagDokumentumQuery ----

TAnyagDokumentumQuery::TAnyagDokumentumQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                             const char* jobSection, TPrnOut* stream)
    : TAnyagListQuery(window, abort, handOverFolder, jobSection, stream, false) {
    // Collector codes, ledger accounts, the list date and the ledger switch.
    needsParamDb = true;
}

// Turns the filter's status around: 0 from QueryFilterData means the record is accepted and gives
// 1 here. The dependent line record is read only for accepted headers.
int TAnyagDokumentumQuery::FilterFunc() {
    int r = QueryFilterData();
    if (r == 0) QueryNonFilterData();
    return r == 0;
}

// Loads the document's first line, whose collector codes WriteCompanyBlock prints. When there is
// none the record is cleared, so that codes of an earlier document cannot appear. It is not an
// error.
int TAnyagDokumentumQuery::QueryNonFilterData() {
    if (fej && lab && !fej->FirstANYAGLAB(*lab).IsOk()) lab->clear();
    return 0;
}

// Points the query at the record objects this helper owns. The destructor sets the pointers back
// to null, so they never outlive the records, whichever way Execute is left.
TAnyagDokumentumQuery::Records::Records(TAnyagDokumentumQuery& q) : query(q) {
    q.raktar = &raktar, q.aru = &aru, q.fej = &fej, q.lab = &lab, q.ceg = &ceg, q.gyujto = &gyujto, q.fkv = &fkv;
    q.csoport = &csoport;
}

TAnyagDokumentumQuery::Records::~Records() {
    query.raktar = nullptr, query.aru = nullptr, query.fej = nullptr, query.lab = nullptr, query.ceg = nullptr;
    query.gyujto = nullptr, query.fkv = nullptr, query.csoport = nullptr;
}

// An empty text still has to take up its cell, otherwise the following texts would move one column
// to the left.
void TAnyagDokumentumQuery::Cell(const std::string& text) {
    if (text.empty())
        *prnOut << blank;
    else
        *prnOut << text;
}

// The number of copies is held between 1 and 16: 0 becomes 1 and 50 becomes 16. The price form
// defaults to 0.
void TAnyagDokumentumQuery::ReadDocumentParams() {
    warehouse = ParamLong("PARAM1", 1);
    number = ParamLong("SORSZAM1", 1);
    copies = ParamLong("PARAM3", 1);
    if (copies < 1) copies = 1;
    if (copies > kCopiesMax) copies = kCopiesMax;
    priceForm = ParamLong("PARAM4", 0);
}

// The same key is given as start and end, which narrows the query to one document. Status 2,
// nothing found, becomes kListNothing; other statuses pass through unchanged.
int TAnyagDokumentumQuery::FindDocument() {
    DocumentKey key{static_cast<int32_t>(warehouse), static_cast<int32_t>(number)};
    int st = InitQuery(fej, sizeof key, dbrec::anyag::K_ANYAGFEJ_AZON, &key, &key, 0);
    return st == 2 ? kListNothing : st;
}

// Reads the warehouse and, as the flags ask, the company and the ledger switch under a short lock
// of its own. Only a refused lock fails the call: missing records are cleared, so their texts
// print blank. For an unknown warehouse quantityDecimals keeps its previous value, and without
// ledgerSwitch so does ledger.
int TAnyagDokumentumQuery::FetchWarehouse(bool titleSuffix, bool company, bool ledgerSwitch) {
    MakeCurrent();
    LONGPARAM param;
    GroupLock local;
    local.SetTries(5);
    local.AddRead(raktar, nullptr);
    if (company) local.AddRead(ceg, nullptr);
    if (ledgerSwitch) local.AddRead(&param, nullptr);
    local.Lock();
    // Status 2 is the granted lock here, not an end-of-data status as in FindDocument.
    if (local.GetLockStatus() != 2) {
        local.Unlock();
        return kListLockRefused;
    }
    MakeCurrent();
    int32_t code = static_cast<int32_t>(warehouse);
    // Find must succeed and also return this very code, so a neighbouring record is not taken for
    // the warehouse.
    warehouseFound = raktar->Find(KeyObj(dbrec::anyag::K_RAKTAR_RAKTARKOD, &code, 4)) == 0 &&
                     raktar->rec.raktarkod == code;
    if (warehouseFound) {
        if (titleSuffix) AddTitleSuffix(FieldText(raktar->rec.nev).c_str(), 0);
        quantityDecimals = static_cast<signed char>(raktar->rec.tizedes);
    } else {
        raktar->clear();
    }
    if (company) {
        int32_t c = static_cast<int32_t>(this->company);
        if (ceg->Find(KeyObj(dbrec::biltosys::K_CEG_CEGKOD, &c, 4)) != 0 || ceg->rec.cegkod != c) ceg->clear();
    }
    if (ledgerSwitch) {
        long value = 0;
        param.BindDb(task.param);
        // The switch is off when the parameter database is not open, the parameter is missing or
        // its value is 0. The order of the tests keeps LongParam from running without an open
        // database.
        ledger = task.param && task.param->IsOpen() &&
                 LongParam(&param, ListParamId(moduleIndex, dbCode, kLedgerParam), value) && value != 0;
    }
    local.Unlock();
    return 0;
}

void TAnyagDokumentumQuery::WriteProgramHeader() {
    // The version is held in hundredths, so 1205 prints as "12.05". A long registered name is cut
    // at the end of the buffer.
    char program[160];
    std::snprintf(program, sizeof program, "%s %ld.%02ld [%03ld] %s", "DavekBiltoWin+", programVersion / 100,
                  programVersion % 100, registeredNumber, registeredName);
    char date[32];
    prnOut->FormatDate(HeadlineDate(), date, 1, 0, 0);
    char made[64];
    std::snprintf(made, sizeof made, "K\xE9sz\xFClt: %s", date);
    *prnOut << copy(static_cast<int>(copies)) << header << form(0) << program << "Anyagkönyvelés"_cp << made << linefeed
            << lineseparator;
}

// Warehouse 3, item 120 and a headline date of 20240315 give "No.: R3-120/24/BE". The year is that
// of the headline date, not of the document.
std::string TAnyagDokumentumQuery::VoucherNumber(const char* kind) {
    return format("No.: R%ld-%ld/%02ld/%s", warehouse, static_cast<long>(fej->rec.tetelszam),
                  (HeadlineDate() / 10000) % 100, kind);
}

// Besides loading aru it records the outcome in articleFound_, which Unit relies on. It therefore
// has to run for each line before the units are written.
bool TAnyagDokumentumQuery::FindArticle(const char* code) {
    articleFound_ = FindArticleRecord(*aru, code);
    return articleFound_;
}

// Starts a row with code and name and returns the unit price. It must come first in a line's
// output, because it is also what moves aru and articleFound_ on to this line's article.
double TAnyagDokumentumQuery::LineHead(const anyaglab_rec& l) {
    const std::string code = FieldText(l.cikkszam);
    *prnOut << code;
    Cell(FindArticle(code.c_str()) ? FieldText(aru->rec.nev) : std::string());
    return LinePrice(fej->rec.mozgasnem, l);
}

// A miss clears the record, so the name of the previous line's group cannot be printed. Without a
// group record the answer is simply false.
bool TAnyagDokumentumQuery::FindItemGroup(long code) {
    int32_t c = static_cast<int32_t>(code);
    bool found = csoport && csoport->Find(&c).IsOk() && csoport->rec.cikkcsoportkod == c;
    if (csoport && !found) csoport->clear();
    return found;
}

bool TAnyagDokumentumQuery::SecondUnitBooked() const { return fej->rec.konyvmod == 2 || fej->rec.konyvmod == 4; }

// Gives the unit the quantity was booked in, or the opposite one when other is true. For konyvmod
// 2, Unit() is mennyegyseg2 and Unit(true) is mennyegyseg; for konyvmod 1 it is the reverse. An
// article that was not found has no unit.
std::string TAnyagDokumentumQuery::Unit(bool other) const {
    if (!articleFound_) return std::string();
    return SecondUnitBooked() != other ? FieldText(aru->rec.mennyegyseg2) : FieldText(aru->rec.mennyegyseg);
}

bool TAnyagDokumentumQuery::Receipt() const { return fej->rec.beki == 1; }

// Labels and values alternate by row, two cells to a row, so a value belongs to the label above it
// and cells cannot be added singly. The collector codes come from the document's first line only
// and stand for the whole document.
void TAnyagDokumentumQuery::WriteCompanyBlock() {
    TPrnOut& out = *prnOut;
    const std::string partner1 = FieldText(fej->rec.partner1);
    const std::string code1 = FieldText(lab->rec.gyujtokod1);
    const std::string code2 = FieldText(lab->rec.gyujtokod2);
    const std::string postcode = FieldText(ceg->rec.iranyitoszam), city = FieldText(ceg->rec.varos);
    out << "Cég neve, címe:"_cp << "Partner:" << linefeed;
    Cell(FieldText(ceg->rec.cegnev));
    Cell(partner1.empty() ? std::string() : GyujtoKodNev(gyujto, partner1.c_str()));
    out << linefeed;
    Cell(postcode.empty() ? city : postcode + " " + city);
    out << (ledger ? "Gyűjtő:"_cp : "Gyűjtő 1.:"_cp) << linefeed;
    Cell(FieldText(ceg->rec.utca));
    Cell(code1.empty() ? std::string() : GyujtoKodNev(gyujto, code1.c_str()));
    out << linefeed;
    out << "Kiállítva:"_cp << (ledger ? "Másodlagos számla:"_cp : "Gyűjtő 2.:"_cp) << linefeed;
    out << date(fej->rec.datum);
    // With the ledger switch on, the second code is an account and is looked up among the accounts
    // instead of the collectors. The label above follows the same switch.
    Cell(code2.empty() ? std::string()
                       : (ledger ? FkvSzamlaKodNev(fkv, code2.c_str()) : GyujtoKodNev(gyujto, code2.c_str())));
    out << linefeed;
    out << "Bizonylat:" << "Raktár neve:"_cp << linefeed;
    Cell(FieldText(fej->rec.bizonylatszam));
    Cell(FieldText(raktar->rec.nev));
    out << linefeed;
    out << "Szállítólevél száma:"_cp << "Megjegyzés:"_cp << linefeed;
    Cell(FieldText(fej->rec.szallitoszam));
    Cell(FieldText(fej->rec.szoveg));
    out << linefeed;
}

// ---- TAnyagBizonylatQuery ----

void TAnyagBizonylatQuery::ReadParams() {
    ReadDocumentParams();
    layout = ParamInt("PARAM2", 1);
    halfPage = Setting("BIZONYLATFELOLDALON") != 0;
    // FIFO rows are on unless the setting turns them off, unlike the two settings beside it, which
    // have no default given here.
    fifoRows = Setting("BIZONYLATFIFOKIAZONOSITO", 1) != 0;
    supplierCode = Setting("AZON2SZALLCIKK");
}

int TAnyagBizonylatQuery::Execute() {
    if (int st = BeginRun()) return st;
    MakeCurrent();
    Records common(*this);
    RAKTARTORZS raktartorzsObj;
    FIFOKI fifokiObj;
    FIFOBE fifobeObj;
    MOZGASNEM mozgasnemObj;
    raktartorzs_ = &raktartorzsObj, fifoki_ = &fifokiObj, fifobe_ = &fifobeObj, mozgasnem_ = &mozgasnemObj;
    return Run();
}

int TAnyagBizonylatQuery::FetchList() { return FetchWarehouse(true, true, true); }

// The choice of tables mirrors PrintList: bodySupplier reads raktartorzs_, while bodyIdentifier
// reads the two FIFO tables, and the item group only when there is no price form. A lookup added
// to either body needs its table here too.
void TAnyagBizonylatQuery::AddDirectLocks(GroupLock& lock) {
    lock.AddRead(aru, fej, lab, nullptr);
    if (supplierCode)
        lock.AddRead(raktartorzs_, nullptr);
    else
        lock.AddRead(fifoki_, fifobe_, nullptr);
    lock.AddRead(mozgasnem_, nullptr);
    if (priceForm == kArformaNincs) lock.AddRead(csoport, nullptr);
}

int TAnyagBizonylatQuery::PrintList() {
    int st = FindDocument();
    if (st != 0) return st;
    headline();
    *prnOut << autopage(true) << counter(0) << size(halfPage ? 14 : 43);
    if (!Cancelled()) {
        double total = 0;
        if (supplierCode)
            bodySupplier(total);
        else
            bodyIdentifier(total);
        closing(total);
    }
    return Cancelled() ? kListStopped : 0;
}

// Layout 1 prints a titled voucher with its number; other layouts print the booking voucher with
// movement kind and item number. The column heads at the end must match the cells the body methods
// write.
void TAnyagBizonylatQuery::headline() {
    TPrnOut& out = *prnOut;
    WriteProgramHeader();
    out << pageout::headline;
    // A receipt without a price form shows the item group in place of price and value.
    // bodyIdentifier tests the same condition for its rows, so the two have to change together.
    const bool noPrices = Receipt() && priceForm == kArformaNincs;
    if (layout == 1) {
        const char* title = Receipt() ? (priceForm == kArformaNincs ? "Betárolási lista"_cp : "Bevételi bizonylat"_cp)
                                      : "Kiadási bizonylat"_cp;
        out << title << VoucherNumber(Receipt() ? "BE" : "KI");
    } else {
        out << "Anyag/áru könyvelési bizonylat"_cp << linefeed;
        int32_t code = fej->rec.mozgasnem;
        bool found = mozgasnem_->Find(&code).IsOk() && mozgasnem_->rec.mozgasnemkod == code;
        out << form(2) << "Mozgásnem:"_cp;
        if (found)
            out << FieldText(mozgasnem_->rec.nev);
        else
            out << blank;
        // Warehouse 40960 prints its number alone, as "N-120", while warehouse 3 gives "R3-120".
        out << "Tételszám:"_cp
            << (warehouse == kOwnSeriesWarehouse
                    ? format("N-%ld", static_cast<long>(fej->rec.tetelszam), 0, 0, "")
                    : format("R%ld-%ld", warehouse, static_cast<long>(fej->rec.tetelszam), 0, ""));
    }
    out << linefeed << form(0) << lineseparator;
    WriteCompanyBlock();
    out << "Utóbizonylat:"_cp << blank << linefeed;
    if (fej->rec.utobizszam[0])
        out << FieldText(fej->rec.utobizszam);
    else
        out << blank;
    out << blank << linefeed;
    prnOut->AddTotalPageNumber();
    out << linefeed << lineseparator;
    out << form(1) << "Kód"_cp << "Megnevezés"_cp << (supplierCode ? "Száll.cikkszám"_cp : "Azonosító"_cp)
        << "Mennyiség"_cp << "Egység"_cp;
    if (noPrices)
        out << blank << "Cikkcsoport";
    else
        out << "Egységár"_cp << "Érték"_cp;
    out << linefeed << form(0) << lineseparator << footer << data;
}

// An issue line without an identifier of its own can be split into one row per FIFO issue record,
// showing which lots it was taken from. This needs the setting and a warehouse of artipus 1 or 2;
// other lines take one row.
void TAnyagBizonylatQuery::bodyIdentifier(double& total) {
    TPrnOut& out = *prnOut;
    const int kind = fej->rec.mozgasnem;
    const bool fifoWarehouse = warehouseFound && (raktar->rec.artipus == 1 || raktar->rec.artipus == 2);
    out << form(1);
    ForEachLine([&](const anyaglab_rec& l) {
        const double p = LineHead(l);
        const std::string code = FieldText(l.cikkszam);
        const std::string unit = Unit();
        std::string group;
        if (Receipt() && priceForm == kArformaNincs && articleFound_ && FindItemGroup(aru->rec.cikkcsoport))
            group = FieldText(csoport->rec.nev);
        bool split = false;
        if (!l.azonosito[0] && !Receipt() && fifoRows && fifoWarehouse) {
            FifoKey key{};
            std::memcpy(key.cikkszam, l.cikkszam, sizeof key.cikkszam);
            key.raktarkod = l.raktarkod, key.tetelszam = l.tetelszam, key.tetelsorszam = l.tetelsorszam;
            // Walks on from the line's key and stops at the first record that differs in article,
            // warehouse, item or line number, since the index continues with other lines' records.
            for (fifoki_->Find(&key); fifoki_->IsOk(); (*fifoki_)[NavNext]) {
                const fifoki_rec& f = fifoki_->rec;
                if (Hstricmp(FieldText(f.cikkszam).c_str(), code.c_str()) != 0 || f.raktarkod != l.raktarkod ||
                    f.tetelszam != l.tetelszam || f.tetelsorszam != l.tetelsorszam)
                    break;
                // LineHead has already filled code and name for the first row; later rows leave
                // those two cells blank.
                if (split) out << blank << blank;
                // The identifier of the linked receipt is preferred, and the issue record's own is
                // used when the link leads nowhere.
                const bool lot = fifoki_->ToFIFOBE(*fifobe_).IsOk();
                out << (lot ? FieldText(fifobe_->rec.azonosito) : FieldText(f.azonosito));
                const double q = f.mennyiseg;
                out << real(q, quantityDecimals, "") << unit << real(p, 2, "") << real(MovementValue(kind, q, p), 2, "")
                    << linefeed;
                split = true;
            }
        }
        // Also reached when a splittable line has no FIFO records, so no line is left without its
        // quantity.
        if (!split) {
            out << FieldText(l.azonosito) << real(l.mozgas, quantityDecimals, "") << unit;
            if (!Receipt() || priceForm != kArformaNincs)
                out << real(p, 2, "") << real(MovementValue(kind, l.mozgas, p), 2, "");
            else
                out << blank << group;
            out << linefeed;
        }
        // The line counts once with its full quantity, whether or not it was split, so the FIFO
        // rows do not affect the total.
        total += MovementValue(kind, l.mozgas, p);
    });
}

void TAnyagBizonylatQuery::bodySupplier(double& total) {
    TPrnOut& out = *prnOut;
    const int kind = fej->rec.mozgasnem;
    out << form(1);
    ForEachLine([&](const anyaglab_rec& l) {
        const double p = LineHead(l);
        const std::string unit = Unit();
        // The braces zero the code before the copy. The stock record must match in both warehouse
        // and article, as the supplier's number belongs to that pair.
        StockKey key{static_cast<int32_t>(warehouse), {}};
        std::memcpy(key.cikkszam, l.cikkszam, sizeof key.cikkszam);
        bool stock = raktartorzs_->Find(KeyObj(dbrec::anyag::K_RAKTARTORZS_AZON, &key, sizeof key)) == 0 &&
                     raktartorzs_->rec.raktarkod == key.raktarkod &&
                     std::strncmp(raktartorzs_->rec.cikkszam, key.cikkszam, sizeof key.cikkszam) == 0;
        if (stock && raktartorzs_->rec.szallcikkszam[0])
            out << FieldText(raktartorzs_->rec.szallcikkszam);
        else
            out << blank;
        out << real(l.mozgas, quantityDecimals, "") << unit << real(p, 2, "")
            << real(MovementValue(kind, l.mozgas, p), 2, "") << linefeed;
        total += MovementValue(kind, l.mozgas, p);
    });
}

// Empty rows push the signature block down to a fixed place: up to counter 11 on a half page and
// 40 on a full one, three below the sizes 14 and 43 set in PrintList. Form feeds are off while the
// block is written, and must be turned on again after it.
void TAnyagBizonylatQuery::closing(double total) {
    TPrnOut& out = *prnOut;
    out << request(5);
    const int until = halfPage ? 11 : 40;
    while (out.SetCounter() < until) out << linefeed;
    out << disableformfeed << linefeed << form(0) << lineseparator << form(2) << "Kiállító:"_cp << "Utalványozó:"_cp
        << (Receipt() ? "Átadó:"_cp : "Átvevő:"_cp) << "Ellenőr:"_cp << "Össz.Érték:"_cp << linefeed << form(3)
        << real(total, 2, "") << linefeed << form(0) << lineseparator << enableformfeed;
}

// ---- TAnyagBizonylatSpecQuery ----

void TAnyagBizonylatSpecQuery::ReadParams() { ReadDocumentParams(); }

int TAnyagBizonylatSpecQuery::Execute() {
    if (int st = BeginRun()) return st;
    MakeCurrent();
    Records common(*this);
    FIFOKI fifokiObj;
    FIFOBE fifobeObj;
    // The secondary codes of the articles are there from entry version 31 of the stock database.
    const bool secondary = Version(task.stock).recordCount >= 31;
    MASODCIKK masodcikkObj{KeyObj(dbrec::anyag::K_MASODCIKK_CIKKSZAM, nullptr)};
    // On an older database the pointer stays null, which headline checks before looking up the
    // drawing number.
    fifoki_ = &fifokiObj, fifobe_ = &fifobeObj, masodcikk_ = secondary ? &masodcikkObj : nullptr;
    return Run();
}

int TAnyagBizonylatSpecQuery::FetchList() { return FetchWarehouse(true, true, true); }

void TAnyagBizonylatSpecQuery::AddDirectLocks(GroupLock& lock) {
    // The argument list ends at the first null, so masodcikk_, which may be null, has to stay
    // last; a record placed after it would then not be locked.
    lock.AddRead(aru, fej, lab, fifoki_, fifobe_, masodcikk_, nullptr);
}

int TAnyagBizonylatSpecQuery::PrintList() {
    int st = FindDocument();
    if (st != 0) return st;
    headline();
    TPrnOut& out = *prnOut;
    out << autopage(true) << counter(0) << size(37);
    if (!Cancelled()) {
        const int kind = fej->rec.mozgasnem;
        double total = 0;
        out << form(1);
        ForEachLine([&](const anyaglab_rec& l) {
            const double p = LineHead(l);
            out << real(l.mozgas, quantityDecimals, "") << Unit();
            const double num = aru->rec.szamlalo, den = aru->rec.nevezo;
            if (articleFound_ && aru->rec.ketegyseges) {
                // A ratio with a zero side has no second quantity.
                const double divisor = SecondUnitBooked() ? num : den;
                if (divisor != 0)
                    out << real(l.mozgas * (SecondUnitBooked() ? den / num : num / den), quantityDecimals, "");
                else
                    out << blank;
                out << Unit(true);
            } else {
                // Two blanks stand for the second quantity and its unit, keeping price and value
                // in their columns.
                out << blank << blank;
            }
            const double value = MovementValue(kind, l.mozgas, p);
            out << real(p, 2, "") << real(value, 2, "") << linefeed;
            total += value;
        });
        out << request(5);
        while (out.SetCounter() < 34) out << linefeed;
        out << disableformfeed << linefeed << form(0) << lineseparator << form(2) << "Kiállító:"_cp
            << "Utalványozó:"_cp << (Receipt() ? "Átadó:"_cp : "Átvevő:"_cp) << "Ellenőr:"_cp << "Össz.Érték:"_cp
            << linefeed << form(3) << real(total, 2, "") << linefeed << form(0) << lineseparator << enableformfeed;
    }
    return Cancelled() ? kListStopped : 0;
}

void TAnyagBizonylatSpecQuery::headline() {
    TPrnOut& out = *prnOut;
    WriteProgramHeader();
    out << pageout::headline;
    out << (Receipt() ? "Bevételi bizonylat"_cp : "Kiadási bizonylat"_cp) << VoucherNumber(Receipt() ? "BE" : "KI")
        << linefeed << lineseparator;
    WriteCompanyBlock();
    // Here utobizszam is read as the code of the product and szallitoszam is printed as its
    // quantity. An empty or unknown product leaves the name cells blank.
    const std::string product = FieldText(fej->rec.utobizszam);
    out << "Termék cikkszáma:"_cp << "Mennyiség:"_cp << linefeed;
    Cell(product);
    Cell(FieldText(fej->rec.szallitoszam));
    out << linefeed << "Termék neve:"_cp << "Rajzszám:"_cp << linefeed;
    const bool found = !product.empty() && FindArticle(product.c_str());
    Cell(found ? FieldText(aru->rec.nev) : std::string());
    std::string drawing;
    if (masodcikk_ && !product.empty()) {
        // The zeroed buffer and the limit of one byte less than its size keep the key
        // NUL-terminated even when the product code is longer.
        char key[sizeof masodcikk_->rec.cikkszam] = {};
        std::memcpy(key, product.c_str(), std::min(product.size(), sizeof key - 1));
        if (masodcikk_->Find(KeyObj(dbrec::anyag::K_MASODCIKK_CIKKSZAM, key, sizeof key)) == 0 &&
            std::strncmp(masodcikk_->rec.cikkszam, key, sizeof key) == 0)
            drawing = FieldText(masodcikk_->rec.vonalkod);
    }
    Cell(drawing);
    out << linefeed << "Termék idegen neve:"_cp << linefeed;
    Cell(found ? FieldText(aru->rec.idegennev) : std::string());
    out << linefeed;
    prnOut->AddTotalPageNumber();
    out << linefeed << lineseparator;
    out << form(1) << "Kód"_cp << "Megnevezés"_cp << "Mennyiség(1)"_cp << "Egység(1)"_cp << "Mennyiség(2)"_cp
        << "Egység(2)"_cp << "Egységár"_cp << "Érték"_cp << linefeed << form(0) << lineseparator << footer << data;
    // The product lookup above used the same aru and flag as the lines do. Resetting the flag
    // keeps Unit from answering for the product before LineHead has found a line's article.
    articleFound_ = false;
}
