/*
 * Builds and prints the stock card lists: itemised cards, item summaries, partner cards, the
 * production register, turnover and consignment settlement. Execute opens the record objects on
 * its stack, lends them to the class through pointers and calls Run. Some lists walk the stock
 * lines directly in item order, with FilterFunc moving fej to each line's document. Others first
 * store sorted TEMPLIST rows in QueryList and then walk those. FetchList has to fill the movement
 * types before printing, since receipt or issue is mostly decided from them. The PrintList loops
 * read one record ahead and print totals when the item or partner changes.
 */
#include "tervix/lists/anyagkarton.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "pageout/prnout.h"
#include "pageout/prnutil.h"
#include "platform/sys/ansistring.h"
#include "platform/sys/datetime.h"
#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "tervix/lists/queryregistry.h"

using namespace pageout;

namespace {

#pragma pack(push, 1)
// Key 16016 of the lines: warehouse, item, document, line.
struct ItemLineKey {
    // Field order is sort order here. Lines sort by warehouse, then item, then document number,
    // then line number, so a walk over a range delivers all lines of one item together and the
    // print loops can total by comparing neighbours.
    int32_t raktarkod;
    char cikkszam[17];
    int32_t tetelszam, tetelsorszam;
};
// Key 16015 of the lines, 15024 of the documents.
struct LineKey {
    int32_t raktarkod, tetelszam, tetelsorszam;
};
struct DocumentKey {
    int32_t raktarkod, tetelszam;
};
struct StockItemKey {
    int32_t raktarkod;
    char cikkszam[17];
};
#pragma pack(pop)
// The images are handed to the index as raw bytes, so no padding may creep in. Packed, the fields
// take 4 + 17 + 4 + 4 = 29 bytes; with natural alignment three bytes would follow cikkszam and the
// size would be 32.
static_assert(sizeof(ItemLineKey) == 29);

// Largest value of a 32-bit key field, used as the upper bound where document or line numbers are
// not limited.
constexpr int32_t kMaxNumber = 2147483647;
// One byte more than the characters a field may hold. TempKey never copies into that last byte, so
// it stays zero and ends the text.
constexpr int kTempFieldBytes = kTempFieldChars + 1;

// Returned by reference, so SetListClock writes and ListNow reads the same variable. Null means
// that no source is installed.
ListClockSource& clockSource() {
    static ListClockSource source = nullptr;
    return source;
}

// Seconds and milliseconds come from one reading of the clock, so they belong to the same moment.
// std::tm counts years from 1900 and months from 0, hence the two corrections.
ListClockTime systemClock() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    ListClockTime c;
    c.year = tm.tm_year + 1900, c.month = tm.tm_mon + 1, c.day = tm.tm_mday;
    c.hour = tm.tm_hour, c.minute = tm.tm_min, c.second = tm.tm_sec;
    c.millisecond = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    return c;
}

bool SameNoCase(const std::string& a, const std::string& b) { return sys::UpperCase(a) == sys::UpperCase(b); }

// An upper item bound that stands for "every code above the first": tildes only, or the stock
// card dialog's run of Z's longer than any item code. Both become the highest key, so codes
// beginning with an accented letter (Á, Ö, Ő ...) are listed too.
bool OpenUpperBound(const std::string& s) {
    // The test for empty is needed because find_first_not_of also returns npos for an empty
    // string; without it an empty bound would open the range to the highest key.
    if (!s.empty() && s.find_first_not_of('~') == std::string::npos) return true;
    // A run of up to 16 Z's still fits an item code and stays an ordinary bound. Open means 17 or
    // more Z's with nothing else among them.
    return s.size() > 16 && s.find_first_not_of('Z') == std::string::npos;
}

// Gives an empty text when there is no stream, because the date format belongs to the stream.
std::string DateText(TPrnOut* out, long date) {
    char text[32] = {};
    if (out) out->FormatDate(date, text, 1, 0, 0);
    return text;
}

// A TEMPLIST key image of the first fields; a field given as null is filled with 0xFF (the
// highest key of that field and of every field after it).
void TempKey(char* key, std::initializer_list<const char*> fields) {
    // Fields that are not listed stay zero, the lowest value, which suits a lower bound. For an
    // upper bound the list ends with null: {"A100", null} gives A100 padded with zeros and then
    // 0xFF to the end, so rows with item A100 sort below it whatever their later fields hold. The
    // caller must not list more fields than kTempKeyLength has room for.
    std::memset(key, 0, kTempKeyLength);
    int i = 0;
    for (const char* f : fields) {
        char* at = key + i * kTempFieldBytes;
        if (!f) {
            std::memset(at, 0xFF, kTempKeyLength - i * kTempFieldBytes);
            return;
        }
        std::memcpy(at, f, strnlen(f, kTempFieldChars));
        ++i;
    }
}

// Pads with zeros to twelve digits, so 45 becomes 000000000045. Text comparison then orders
// non-negative numbers as their values do, which an index over text fields needs.
std::string Number12(long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.12ld", value);
    return text;
}

}  // namespace

// ---- the clock ----

void SetListClock(ListClockSource source) { clockSource() = source; }

// The installed source is asked on each call, so a replacement takes effect at once, and setting
// null returns to the system clock.
ListClockTime ListNow() { return clockSource() ? clockSource()() : systemClock(); }

// 5 March 2024 becomes 5 + 300 + 20240000 = 20240305. Dates in this form compare as plain numbers
// in calendar order, but they cannot be added to or subtracted from as days.
long TDateToLong(const ListClockTime& date) { return date.day + date.month * 100L + date.year * 10000L; }

// ---- TAnyagKartonRootQuery ----

TAnyagKartonRootQuery::TAnyagKartonRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                             const char* jobSection, TPrnOut* stream, bool collecting)
    : TAnyagListQuery(window, abort, handOverFolder, jobSection, stream, collecting) {
    // Partner and collector names come from the collector codes of the parameter database.
    needsParamDb = true;
}

// Turns the job's parameters into the range and switches that the filters and print loops use.
// Sub-kind has to be read before the dates, because it decides how missing dates are treated.
void TAnyagKartonRootQuery::ReadKartonParams() {
    warehouse = ParamLong("PARAM1", 1);
    firstCode = ParamText("PARAM2", 31);
    lastCode = ParamText("PARAM3", 31, firstCode.c_str());
    // However the upper code came out empty, the range shrinks to the single item firstCode
    // instead of ending below it.
    if (lastCode.empty()) lastCode = firstCode;
    movementClass = ParamLong("PARAM4", 1);
    subKind = ParamInt("PARAM5", 1);
    partnerCode = ParamText("PARAM6", 15);
    pattern = ParamText("PARAM7", 31);
    partnerField = ParamInt("PARAM8", 1);
    // Normalised to 0 or 1: a parameter other than 1 counts as 0. BookModeDrops and LineAmounts
    // use it as a truth value.
    unitMode = ParamInt("PARAM9", 1) == 1 ? 1 : 0;
    firstSerial = ParamLong("SORSZAM1", 1);
    // Without an upper number the list covers the one document firstSerial.
    lastSerial = ParamLong("SORSZAM2", firstSerial);
    const long today = TDateToLong(ListNow());
    // For sub-kinds 1 and 2 the dates are optional, and both must be positive before dateRange is
    // set. It then replaces the document number range: CardLine ignores the numbers and the cards
    // open with a carried stock. For other sub-kinds missing dates mean today, and dateRange stays
    // off even when dates are given.
    if (subKind == 1 || subKind == 2) {
        firstDate = ParamLong("DATUM1", 0);
        lastDate = ParamLong("DATUM2", 0);
        dateRange = firstDate > 0 && lastDate > 0;
    } else {
        firstDate = ParamLong("DATUM1", today);
        lastDate = ParamLong("DATUM2", firstDate);
        if (lastDate == 0) lastDate = firstDate;
        dateRange = false;
    }
    if (subKind == 1 || subKind == 4) {
        titleForm = Setting("KARTONCIM", -1);
        showIdentifier = Setting("EGYEDIAZONOSITO", 0);
    }
    companyData = Setting("CEGADATOK", 0);
    companyLabel = SettingText("CEGADATOKCIMKE", 32, "");
    // The mask is derived from pattern and both are passed to CodeMatchesMask together, so a
    // change of pattern requires building the mask again.
    BuildCodeMask(pattern.c_str(), mask);
    kinds.clear();
    classes.clear();
}

// Status 2 means that the range holds no row. It becomes kListNothing here, so callers can return
// a nonzero result as it stands.
int TAnyagKartonRootQuery::StartRowWalk(TEMPLIST* rows, const char* from, const char* to) {
    const int st = InitQuery(rows, kTempKeyLength, dbrec::dbwtemp::K_TEMPLIST_INDEX, from, to, 0);
    return st == 2 ? kListNothing : st;
}

// unitMode 1 drops documents with konyvmod 2, and unitMode 0 drops those with konyvmod 1. Other
// values of konyvmod pass in both modes. BookModeWalk states the same rule the other way round, so
// the two must change together.
bool TAnyagKartonRootQuery::BookModeDrops(unsigned char konyvmod) const {
    return unitMode ? konyvmod == 2 : konyvmod == 1;
}

std::string TAnyagKartonRootQuery::HeadPartner(const anyagfej_rec& head) const {
    return partnerField == 1 ? FieldText(head.partner1) : FieldText(head.partner2);
}

// Fills a key field that serves as an upper bound. An open bound sets every byte to 0xFF;
// otherwise the code is cut to width - 1 bytes, which leaves a terminating zero. The buffer must
// hold width bytes.
void TAnyagKartonRootQuery::UpperItem(char* out, int width, const std::string& code) const {
    std::memset(out, 0, width);
    if (OpenUpperBound(code)) {
        std::memset(out, 0xFF, width);
        return;
    }
    std::memcpy(out, code.data(), std::min<size_t>(code.size(), width - 1));
}

// Both images must have room for a whole ItemLineKey. The document numbers in the key narrow only
// the two ends of the range: from item A, document 10, to item C, document 20, the walk still
// meets item B with document 5. That is why the filters test the number again. With widen the
// numbers are left open, as a date range needs.
void TAnyagKartonRootQuery::CardRange(void* fromImage, void* toImage, bool widen) const {
    ItemLineKey from{}, to{};
    from.raktarkod = to.raktarkod = static_cast<int32_t>(warehouse);
    std::memcpy(from.cikkszam, firstCode.data(), std::min<size_t>(firstCode.size(), 16));
    UpperItem(to.cikkszam, sizeof to.cikkszam, lastCode);
    from.tetelszam = widen ? 0 : static_cast<int32_t>(firstSerial);
    to.tetelszam = widen ? kMaxNumber : static_cast<int32_t>(lastSerial);
    from.tetelsorszam = 0;
    to.tetelsorszam = kMaxNumber;
    std::memcpy(fromImage, &from, sizeof from);
    std::memcpy(toImage, &to, sizeof to);
}

// Leaves aru standing on the article found, and callers read its unit or group afterwards, so
// another lookup must not come in between. An empty result may mean a missing article or an empty
// name; found tells them apart.
std::string TAnyagKartonRootQuery::ItemName(const std::string& code, bool* found) {
    const bool f = FindArticleRecord(*aru, code.c_str());
    if (found) *found = f;
    return f ? FieldText(aru->rec.nev) : std::string();
}

std::string TAnyagKartonRootQuery::MovementClassName(long number) const {
    for (const MovementClass& c : classes)
        if (c.number == number) return c.name;
    return std::string();
}

// Copies the movement types and classes into memory under one read lock, so that later lookups
// need neither a lock nor a read. Without lock status 2 nothing is loaded and kListLockRefused is
// returned. A warehouse that cannot be found is no error: its decimals and currency flag keep
// their previous values.
int TAnyagKartonRootQuery::FetchList() {
    MOZGASNEM kind;
    MOZGASTIPUS klass;
    RAKTAR raktar;
    GroupLock lock;
    lock.SetTries(3);
    lock.AddRead(&kind, &klass, &raktar, nullptr);
    lock.Lock();
    if (lock.GetLockStatus() != 2) {
        lock.Unlock();
        return kListLockRefused;
    }
    kinds.clear();
    // The direction byte is taken as signed, so a stored 0xFF becomes -1 and counts as an issue
    // instead of 255 and a receipt.
    for (int st = kind.Goto(NavFirst); st == 0; st = kind.Goto(NavNext))
        kinds.push_back({kind.rec.mozgasnemkod, kind.rec.mozgastipuskod, FieldText(kind.rec.nev),
                         static_cast<signed char>(kind.rec.irany)});
    // The types in number order, whatever order the records were stored in.
    std::stable_sort(kinds.begin(), kinds.end(), [](const auto& a, const auto& b) { return a.number < b.number; });
    // The order set by the sort below matters beyond tidiness: the partner summary prints the
    // first classes of this list as its columns.
    classes.clear();
    for (int st = klass.Goto(NavFirst); st == 0; st = klass.Goto(NavNext))
        classes.push_back({klass.rec.mozgastipuskod, FieldText(klass.rec.nev), 0});
    std::stable_sort(classes.begin(), classes.end(), [](const auto& a, const auto& b) { return a.number < b.number; });
    int32_t key = static_cast<int32_t>(warehouse);
    if (raktar.Find(KeyObj(dbrec::anyag::K_RAKTAR_RAKTARKOD, &key, sizeof key)) == 0 && raktar.rec.raktarkod == key) {
        AddTitleSuffix(FieldText(raktar.rec.nev).c_str(), 0);
        quantityDecimals = static_cast<signed char>(raktar.rec.tizedes);
        foreignWarehouse = static_cast<signed char>(raktar.rec.devizas);
    }
    lock.Unlock();
    return 0;
}

// Negative means issue, positive receipt. Zero stands for a type that moves no stock and also for
// an unknown type, whose class is then -1; callers treat the two alike. After ruling out zero,
// they test direction < 1 for an issue.
int TAnyagKartonRootQuery::MovementKindDirection(long type, long* klass) const {
    for (const MovementKind& k : kinds)
        if (k.number == type) {
            if (klass) *klass = k.klass;
            return k.direction;
        }
    if (klass) *klass = -1;
    return 0;
}

void TAnyagKartonRootQuery::KartonHeadline() {
    if (!prnOut) return;
    if (companyData) {
        const std::string label = companyLabel.empty() ? std::string() : companyLabel + " ";
        // This line is the fallback. The company's name and address replace it only when the lock
        // was granted and the record found, so a busy or missing company record never stops the
        // list.
        std::string line = label + registeredName;
        MakeCurrent();
        CEG ceg;
        int32_t c = static_cast<int32_t>(company);
        GroupLock read('r', &ceg, nullptr);
        if (read.Lock() == 0 && read.GetLockStatus() == 2 &&
            ceg.Find(KeyObj(dbrec::biltosys::K_CEG_CEGKOD, &c, 4)) == 0 && ceg.rec.cegkod == c) {
            char text[200];
            std::snprintf(text, sizeof text, "%s%s - %s %s, %s", label.c_str(), FieldText(ceg.rec.cegnev).c_str(),
                          FieldText(ceg.rec.iranyitoszam).c_str(), FieldText(ceg.rec.varos).c_str(),
                          FieldText(ceg.rec.utca).c_str());
            line = text;
        }
        read.Unlock();
        // Version 705 prints as 7.05, since the remainder is padded to two digits, and registered
        // number 7 prints as [007].
        char banner[120];
        std::snprintf(banner, sizeof banner, "DavekBiltoWin+ %ld.%02ld [%03ld]", programVersion / 100,
                      programVersion % 100, registeredNumber);
        *prnOut << header << banner << blank << line << linefeed << lineseparator;
    } else {
        MakeHeader("Anyag:", "Karton lista");
    }
    *prnOut << headline;
    const std::string klass = MovementClassName(movementClass);
    switch (subKind) {
    case 3:
        MakeHeadline("!/*title*/", lastCode.c_str(), "Utolsó kód:"_cp, firstCode.c_str(), "Kezdő kód:"_cp, "", "", "",
                     "");
        break;
    case 4: {
        // The partner's name becomes the title of the partner card. Without a collector object the
        // title is empty.
        const std::string name = gyujto ? GyujtoKodNev(gyujto, partnerCode.c_str()) : "";
        MakeHeadline(name.c_str(), klass.c_str(), "Mozgástípus:"_cp, lastCode.c_str(), "Utolsó kód:"_cp,
                     firstCode.c_str(), "Kezdő kód:"_cp, "!/*title*/", "Anyagkód:"_cp);
        break;
    }
    default:
        MakeHeadline(subKind == 2 ? "Karton kivonat" : "!/*title*/", klass.c_str(), "Mozgástípus:"_cp,
                     lastCode.c_str(), "Utolsó kód:"_cp, firstCode.c_str(), "Kezdő kód:"_cp, "", "");
        break;
    }
    // The heading fixes the columns that the print loops must fill: seven for the summary and nine
    // for the itemised cards. A cell added to or dropped from a row without changing the heading
    // shifts what follows, which is why the loops print blank for an unused cell.
    if (subKind == 2)
        *prnOut << "Kód"_cp << "Megnevezés"_cp << "Össz.bevétel"_cp << "Össz.kiadás"_cp << "Menny.egyenleg"_cp
                << "Átlagár"_cp << "Érték"_cp;
    else if (subKind == 3)
        *prnOut << "Kód"_cp << "Megnevezés"_cp << "KI/BE" << "Foglalás"_cp << "Rendelés"_cp << "Biz.adás"_cp
                << "Biz.vétel"_cp << "Leltár"_cp;
    else
        *prnOut << "Tétel"_cp << "Dátum"_cp << "Bizonylat" << "Megnevezés"_cp << "Bevétel"_cp << "Kiadás"_cp
                << "Készlet"_cp << "Egységár"_cp << "Érték"_cp;
    *prnOut << linefeed << lineseparator << footer << data;
}

// An article that is not found is titled by its code in brackets, whatever titleForm says. A
// negative titleForm prints code and name uncut.
void TAnyagKartonRootQuery::KartonItemTitle(const std::string& code) {
    bool found = false;
    const std::string name = ItemName(code, &found);
    std::string text;
    if (!found) {
        text = "[" + code + "]";
    } else if (titleForm == 0) {
        // The 3 counts the two brackets and the space. A code of 6 and a name of 29 characters
        // make exactly 38 and print in full; with a name of 30 the code is dropped and the name
        // printed alone.
        text = code.size() + name.size() + 3 > 38 ? name : "[" + code + "] " + name;
    } else {
        text = "[" + code + "] " + name;
        if (titleForm > 0) text = text.substr(0, 38);
    }
    *prnOut << title(text.c_str());
}

// ---- TAnyagKartonTetelesQuery ----

int TAnyagKartonTetelesQuery::Execute() {
    // The record objects live only as long as this call, so the pointers are cleared after Run and
    // must not be used outside it. The line object is opened on the item key because the card
    // walks pass ItemLineKey ranges. The collector codes are bound to the parameter database,
    // unlike the stock tables.
    if (int st = BeginRun()) return st;
    MakeCurrent();
    ANYAGFEJ fejObj;
    ANYAGLAB labObj{KeyObj(dbrec::anyag::K_ANYAGLAB_CIKKSZAM, nullptr)};
    ARUTORZS aruObj;
    GYUJTOKOD gyujtoObj;
    gyujtoObj.BindDb(task.param);
    fej = &fejObj, lab = &labObj, aru = &aruObj, gyujto = &gyujtoObj;
    int st = Run();
    fej = nullptr, lab = nullptr, aru = nullptr, gyujto = nullptr;
    return st;
}

void TAnyagKartonTetelesQuery::AddDirectLocks(GroupLock& lock) { lock.AddRead(fej, lab, aru, nullptr); }

// Moves fej to the document of the current line. LineAmounts and the print loops read fej->rec on
// the strength of this call, so a filter may accept a line only after it succeeded.
int TAnyagKartonTetelesQuery::QueryFilterData() { return lab->ToANYAGFEJ(*fej).Status(); }

int TAnyagKartonTetelesQuery::FilterFunc() { return CardLine(false); }

// One filter for two walks: with beforeRange it accepts the lines that make up the opening stock,
// otherwise those of the card itself. The tests on the line come before QueryFilterData, which
// spares reading the document of a line that is rejected anyway.
int TAnyagKartonTetelesQuery::CardLine(bool beforeRange) {
    const anyaglab_rec& l = lab->rec;
    if (!dateRange && (l.tetelszam < firstSerial || l.tetelszam > lastSerial)) return 0;
    const std::string code = FieldText(l.cikkszam);
    if (!CodeMatchesMask(mask, code.c_str(), pattern.c_str())) return 0;
    if (QueryFilterData() != 0) return 0;
    const anyagfej_rec& h = fej->rec;
    // The two walks split at firstDate without gap or overlap. For a range from 20240301, a
    // document of 20240229 goes into the opening stock and one of 20240301 onto the card. Without
    // a date range the second branch rejects nothing.
    if (beforeRange ? h.datum >= firstDate : dateRange && (h.datum < firstDate || h.datum > lastDate)) return 0;
    if (h.mozgastipus != movementClass) return 0;
    if (BookModeDrops(h.konyvmod)) return 0;
    QueryNonFilterData();
    return 1;
}

// Sums quantity and value per item from the lines before firstDate. It walks with the same lab and
// fej as the card, so it has to finish before the card's own walk is started. Reaching the end of
// the walk, or finding nothing, is success.
int TAnyagKartonTetelesQuery::CollectOpenings() {
    openings.clear();
    if (!dateRange) return 0;
    // The lines are in document-number order, not in date order: the lines before the range
    // are summed by a walk of their own before the card prints its first line.
    ItemLineKey from{}, to{};
    CardRange(&from, &to, true);
    TFilterWalk walk(this, [this] { return CardLine(true); });
    int st = walk.InitQuery(lab, sizeof from, dbrec::anyag::K_ANYAGLAB_CIKKSZAM, &from, &to, 0);
    for (; st == 0; st = walk.GetNextObj()) {
        if (Cancelled()) return kListStopped;
        const int direction = MovementKindDirection(fej->rec.mozgasnem);
        if (direction == 0) continue;
        const std::string item = FieldText(lab->rec.cikkszam);
        double q, p, v;
        LineAmounts(item, q, p, v);
        // Keyed in upper case because the print loops compare items without regard to case; a
        // first access creates an entry of zeros.
        Opening& o = openings[sys::UpperCase(item)];
        // A receipt of 10 followed by an issue of 4 leaves an opening quantity of 6. The value
        // takes the same sign.
        const double sign = direction < 1 ? -1 : 1;
        o.quantity += sign * q;
        o.value += sign * v;
    }
    return st == 2 ? 0 : st;
}

// An item without earlier lines, or a list without a date range, opens with zeros.
TAnyagKartonTetelesQuery::Opening TAnyagKartonTetelesQuery::OpeningOf(const std::string& item) const {
    const auto it = openings.find(sys::UpperCase(item));
    return it == openings.end() ? Opening{} : it->second;
}

// Openings come first, then the walk that the print loop follows. Status 2 is passed on unchanged,
// and the callers turn it into kListNothing. Cards are driven by the lines in the range, so an
// item with opening stock but no line in the range does not appear.
int TAnyagKartonTetelesQuery::StartCardWalk() {
    if (int st = CollectOpenings()) return st;
    ItemLineKey from{}, to{};
    CardRange(&from, &to, dateRange);
    return InitQuery(lab, sizeof from, dbrec::anyag::K_ANYAGLAB_CIKKSZAM, &from, &to, 0);
}

// Needs lab on the line and fej on its document. The converted quantity goes into the value as
// well, so both follow the same book mode.
void TAnyagKartonTetelesQuery::LineAmounts(const std::string& item, double& q, double& p, double& v) {
    const anyagfej_rec& h = fej->rec;
    const anyaglab_rec& l = lab->rec;
    const double first = foreignWarehouse ? l.mozgasiardev : l.mozgasiar;
    const double second = l.mozgasiar;
    q = ConvertQuantity(item.c_str(), h.konyvmod, l.mozgas);
    // With unitMode 0 the price is zero. Otherwise a foreign currency warehouse uses mozgasiardev,
    // except for selling price movements, which take mozgasiar; in other warehouses both choices
    // give the same price.
    p = unitMode ? (SellingPriceMovement(h.mozgasnem) ? second : first) : 0.0;
    v = MovementValue(h.mozgasnem, q, p);
}

int TAnyagKartonTetelesQuery::PrintList() { return PrintItemised(false); }

// Prints the item cards and, with partner set, the partner cards. Each round prints the current
// line, steps on, and compares the next item with the one in hand; a change or the end prints the
// totals. An error status also counts as the end here, so the totals of the lines read so far are
// printed before it is returned.
int TAnyagKartonTetelesQuery::PrintItemised(bool partner) {
    int st = StartCardWalk();
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    KartonHeadline();
    *prnOut << autopage(true) << counter(0) << size(0);
    std::string item = FieldText(lab->rec.cikkszam);
    KartonItemTitle(item);
    double receipts = 0, issues = 0, receiptValue = 0, issueValue = 0;
    auto real_ = [&](double x) { return real(x, quantityDecimals, nullptr); };
    // A card of a date range opens with the stock and value of the day before the range: the
    // running balance and the closing stock start from it.
    const long dayBefore = dateRange ? sys::DateToLong(sys::LongToDate(firstDate) - 1) : 0;
    Opening opening;
    // Reads item by reference, so item must already hold the new code when this is called. The day
    // before is computed through a real date: for 20240301 it is 20240229, whereas subtracting 1
    // from the number would give 20240300, which is no date.
    auto openItem = [&] {
        opening = OpeningOf(item);
        if (!dateRange) return;
        *prnOut << form(1) << blank << date(dayBefore) << blank << "Nyitókészlet"_cp << blank << blank
                << real_(opening.quantity) << blank << opening.value << linefeed;
    };
    openItem();
    while (true) {
        if (Cancelled()) return kListStopped;
        const anyagfej_rec& h = fej->rec;
        *prnOut << form(1) << static_cast<long>(h.tetelszam) << date(h.datum) << FieldText(h.bizonylatszam)
                << FieldText(h.szoveg);
        const int direction = MovementKindDirection(h.mozgasnem);
        if (direction == 0) {
            *prnOut << blank << blank << real_(opening.quantity + receipts - issues) << blank << blank;
        } else {
            double q, p, v;
            LineAmounts(item, q, p, v);
            if (direction < 1) {
                // Added before the balance is printed, so the line shows the stock after its own
                // movement: opening 10, receipts 5 and an issue of 3 print 12.
                issues += q;
                *prnOut << blank << real_(q) << real_(opening.quantity + receipts - issues) << p << -v;
                issueValue += v;
            } else {
                receipts += q;
                *prnOut << real_(q) << blank << real_(opening.quantity + receipts - issues) << p << v;
                receiptValue += v;
            }
        }
        *prnOut << linefeed;
        // Taken before GetNextObj, which overwrites the line record. The reference h changes with
        // it too, so nothing of the current document may be read after that step.
        const std::string id = FieldText(lab->rec.azonosito);
        // The partner card prints the identifier row even when the identifier is empty; the item
        // card leaves it out.
        if (showIdentifier && (partner || !id.empty())) {
            *prnOut << blank << blank << "Azonosító:"_cp << id;
            if (!partner) *prnOut << blank << blank << blank << blank << blank;
            *prnOut << linefeed;
        }
        st = GetNextObj();
        const bool end = st != 0;
        const std::string next = end ? std::string() : FieldText(lab->rec.cikkszam);
        if (!end && SameNoCase(next, item)) continue;
        // The item's totals.
        const double b = opening.quantity + receipts - issues;
        *prnOut << request(7) << form(0) << lineseparator << form(1) << blank << "Bevétel összesen:"_cp << blank
                << blank << real_(receipts) << blank << blank << blank << receiptValue << linefeed;
        *prnOut << form(0) << lineseparator << form(1) << blank << "Kiadás összesen:"_cp << blank << blank << blank
                << real_(issues) << blank << blank << issueValue << linefeed;
        *prnOut << form(0) << lineseparator << form(1);
        if (partner) {
            *prnOut << blank << "Készletérték összesen:"_cp << blank << blank << blank << blank << blank << blank
                    << receiptValue - issueValue << linefeed;
        } else {
            *prnOut << blank << "Készlet összesen:"_cp << blank << blank;
            // The sign picks the column: a closing stock of zero or more stands under receipts, a
            // negative one under issues.
            if (b >= 0)
                *prnOut << real_(b) << blank;
            else
                *prnOut << blank << real_(b);
            *prnOut << blank << blank << opening.value + receiptValue - issueValue << linefeed;
        }
        *prnOut << form(0) << lineseparator << form(1);
        receipts = issues = receiptValue = issueValue = 0;
        // The list ends on its last item's totals: no fresh page after it.
        if (end) break;
        *prnOut << formfeed;
        if (partner) {
            bool found = false;
            const std::string name = ItemName(next, &found);
            *prnOut << title(found ? name.c_str() : next.c_str());
        } else {
            KartonItemTitle(next);
        }
        item = next;
        openItem();
    }
    return st == 2 ? 0 : st;
}

// ---- TAnyagKartonKivonatQuery ----

int TAnyagKartonKivonatQuery::PrintList() {
    // Follows the same lines as the itemised card but prints one row per item. Movements of
    // direction zero change no sum, though their item still gets its row.
    int st = StartCardWalk();
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    KartonHeadline();
    *prnOut << autopage(true) << counter(0) << size(0);
    std::string item = FieldText(lab->rec.cikkszam);
    double receipts = 0, issues = 0, receiptValue = 0, issueValue = 0;
    double allReceipts = 0, allIssues = 0, allBalance = 0, allValue = 0;
    auto real_ = [&](double x) { return real(x, quantityDecimals, nullptr); };
    while (true) {
        if (Cancelled()) return kListStopped;
        const int direction = MovementKindDirection(fej->rec.mozgasnem);
        if (direction != 0) {
            double q, p, v;
            LineAmounts(item, q, p, v);
            if (direction < 1)
                issues += q, issueValue += v;
            else
                receipts += q, receiptValue += v;
        }
        st = GetNextObj();
        const bool end = st != 0;
        const std::string next = end ? std::string() : FieldText(lab->rec.cikkszam);
        if (!end && SameNoCase(next, item)) continue;
        bool found = false;
        const std::string name = ItemName(item, &found);
        *prnOut << form(1) << item;
        if (found)
            *prnOut << name;
        else
            *prnOut << blank;
        // With a date range the balance and the value start from the stock of the day before it.
        const Opening opening = OpeningOf(item);
        const double closing = opening.quantity + receipts - issues;
        const double value = opening.value + receiptValue - issueValue;
        *prnOut << real_(receipts) << real_(issues) << real_(closing);
        // The divisors are rounded to the warehouse's decimals before the test for zero. A
        // remainder such as 0.0000001 left by floating point would otherwise produce a huge
        // average price.
        const double balance = Round(closing, quantityDecimals);
        const double moved = Round(receipts + issues, quantityDecimals);
        // With 10 received for 100 and 4 issued for 40, the price is 60 / 6 = 10. If all 10 were
        // issued for 100, the balance is zero and the turnover gives 200 / 20 = 10. With neither
        // stock nor turnover the cell stays blank.
        if (balance != 0)
            *prnOut << value / balance;
        else if (moved != 0)
            *prnOut << (receiptValue + issueValue) / moved;
        else
            *prnOut << blank;
        *prnOut << value << linefeed;
        allReceipts += receipts, allIssues += issues, allBalance += closing, allValue += value;
        receipts = issues = receiptValue = issueValue = 0;
        if (end) break;
        item = next;
    }
    // The grand totals are printed only when the walk reached its end; after another status the
    // list stops without them.
    if (st != 2) return st;
    auto bracket = [&](double x) {
        char number[64] = {}, text[80] = {};
        prnOut->FormatDouble(x, number, quantityDecimals, nullptr);
        std::snprintf(text, sizeof text, "[%s]", number);
        return std::string(text);
    };
    *prnOut << form(0) << lineseparator << form(1) << "Forgalom összesen:"_cp << blank << bracket(allReceipts)
            << bracket(allIssues) << bracket(allBalance) << blank << allValue << linefeed << form(0)
            << lineseparator;
    return 0;
}

// ---- TAnyagKartonPrtTetelesQuery ----

int TAnyagKartonPrtTetelesQuery::FilterFunc() {
    // Applies the number range unconditionally and adds the partner to the tests of the item card.
    // The partner stands on the document, so it can be checked only after QueryFilterData.
    const anyaglab_rec& l = lab->rec;
    if (l.tetelszam < firstSerial || l.tetelszam > lastSerial) return 0;
    const std::string code = FieldText(l.cikkszam);
    if (!CodeMatchesMask(mask, code.c_str(), pattern.c_str())) return 0;
    if (QueryFilterData() != 0) return 0;
    const anyagfej_rec& h = fej->rec;
    if (h.mozgastipus != movementClass) return 0;
    if (!SameNoCase(HeadPartner(h), partnerCode)) return 0;
    if (BookModeDrops(h.konyvmod)) return 0;
    QueryNonFilterData();
    return 1;
}

int TAnyagKartonPrtTetelesQuery::PrintList() { return PrintItemised(true); }

// ---- TAnyagKartonNyilvQuery ----

void TAnyagKartonNyilvQuery::NyilvSetup() {
    const int configured = Setting("NYILVURESSOROK", 0);
    // Values outside 0 to 32 count as 0. A page starts with room for 34 lines and each empty line
    // takes one, so at the limit two lines remain, just enough for the separator and the closing
    // balance.
    emptyLines = configured < 0 || configured > 32 ? 0 : static_cast<unsigned>(configured);
    emptyFirstPageOnly = Setting("NYILVURESSOROK1OLDALON", 0);
    logo = SettingText("NYILVLOGO", 31, "");
    std::string path;
    if (!logo.empty()) {
        char ini[400] = {};
        ModulINIPath(ini);
        path = sys::ExtractFilePath(AnsiString(ini)).c_str();
    }
    *prnOut << header << headline << footer;
    if (!logo.empty() && !path.empty()) prnOut->AddImage(path.c_str(), logo.c_str(), nullptr);
    *prnOut << data;
    pageNumber = 1;
}

// Starts a page and resets its line budget. With 5 empty lines at the top, capacity falls from 34
// to 29. If the empty lines are limited to the first page, later pages keep all 34.
void TAnyagKartonNyilvQuery::NyilvPageHeader(const std::string& item) {
    capacity = 34;
    if (pageNumber == 1 || !emptyFirstPageOnly) {
        *prnOut << form(0);
        for (unsigned i = 0; i < emptyLines; ++i) {
            *prnOut << linefeed;
            --capacity;
        }
    }
    *prnOut << linefeed << form(0) << "GYÁRTÁS ALATT LEVŐ ÉS KÉSZTERMÉKEK NYILVÁNTARTÁSA"_cp << linefeed << linefeed;
    // The heading prints the article's own code and unit from aru, which ItemName has just
    // positioned. If the article is missing, that row stays empty but still takes its place.
    bool found = false;
    if (!item.empty()) {
        const std::string name = ItemName(item, &found);
        if (found) {
            char text[120];
            std::snprintf(text, sizeof text, "%s: %s [%s]", FieldText(aru->rec.cikkszam).c_str(), name.c_str(),
                          FieldText(aru->rec.mennyegyseg).c_str());
            *prnOut << text;
        }
    }
    *prnOut << linefeed << linefeed << form(0) << cellseparator << linefeed << form(3);
    const char* rows[3][8] = {
        {"", "", "", "", "", "Gyártásra"_cp, "", "Gyártás"_cp},
        {"", "", "", "Bizonylat", "Aktuális"_cp, "kiadás"_cp, "Munkalap", "befejezés"_cp},
        {"Dátum"_cp, "Megnevezés"_cp, "Partner neve", "mennyiség"_cp, "egyenleg", "dátuma"_cp, "számla"_cp,
         "dátuma"_cp}};
    for (auto& r : rows) {
        for (const char* c : r) *prnOut << c;
        *prnOut << linefeed;
    }
    *prnOut << form(0) << cellseparator << linefeed;
    lineCount = 0;
}

// Fills the page with empty lines up to capacity, so that the foot with date and page number
// stands at the same height on each page: after 20 lines of 34 it adds 14.
void TAnyagKartonNyilvQuery::NyilvPageEnd() {
    while (lineCount < capacity) {
        *prnOut << linefeed;
        ++lineCount;
    }
    *prnOut << form(0) << cellseparator << linefeed << form(4) << date(HeadlineDate()) << blank << totalpaging()
            << linefeed << formfeed;
    ++pageNumber;
}

// Opening stock is loaded into receipts, so receipts minus issues is the running balance from the
// first line. Prices play no part. Each item starts on a page of its own, and pages are numbered
// through the whole list.
int TAnyagKartonNyilvQuery::PrintList() {
    int st = StartCardWalk();
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    NyilvSetup();
    std::string item = FieldText(lab->rec.cikkszam);
    NyilvPageHeader(item);
    // With a date range the balance starts from the stock of the day before it.
    double receipts = OpeningOf(item).quantity, issues = 0;
    auto real_ = [&](double x) { return real(x, quantityDecimals, nullptr); };
    while (true) {
        if (Cancelled()) return kListStopped;
        const anyagfej_rec& h = fej->rec;
        *prnOut << form(3) << date(h.datum) << FieldText(h.szoveg)
                << std::string(GyujtoNev(gyujto, FieldText(h.partner1).c_str()));
        const int direction = MovementKindDirection(h.mozgasnem);
        if (direction == 0) {
            *prnOut << blank << real_(receipts - issues);
        } else {
            const double q = ConvertQuantity(item.c_str(), h.konyvmod, lab->rec.mozgas);
            if (direction < 1) {
                *prnOut << real_(-q);
                issues += q;
            } else {
                *prnOut << real_(q);
                receipts += q;
            }
            *prnOut << real_(receipts - issues);
        }
        *prnOut << FieldText(h.utobizszam) << FieldText(h.bizonylatszam) << FieldText(h.szallitoszam) << linefeed;
        ++lineCount;
        // A full page is closed at once and the next one opened for the same item, so there is
        // room for at least one more line whenever the loop goes on.
        if (lineCount >= capacity) {
            NyilvPageEnd();
            NyilvPageHeader(item);
        }
        st = GetNextObj();
        const bool end = st != 0;
        const std::string next = end ? std::string() : FieldText(lab->rec.cikkszam);
        if (!end && rstrcmp(next.c_str(), item.c_str(), 0) == 0) continue;
        // The closing block takes two lines, a separator and the balance. With capacity 34 it
        // still fits after 32 lines; after 33 a new page is begun for it.
        if (lineCount + 1 >= capacity) {
            NyilvPageEnd();
            NyilvPageHeader(item);
        }
        *prnOut << form(3) << blank << blank << blank << blank << cellseparator << linefeed;
        ++lineCount;
        *prnOut << blank << blank << blank << blank << real_(receipts - issues) << linefeed;
        ++lineCount;
        NyilvPageEnd();
        if (end) break;
        item = next;
        receipts = OpeningOf(item).quantity, issues = 0;
        NyilvPageHeader(item);
    }
    return st == 2 ? 0 : st;
}

// ---- TAnyagKartonPrtKivonatQuery ----

namespace {

// Keeps the documents that pass the book-mode rule.
class BookModeWalk : public TQuery {
public:
    // The parent query is handed to the base class. The head object must be the one this walk
    // moves, because the filter looks only at its current record.
    BookModeWalk(TQuery* parent, ANYAGFEJ* head, int unitMode) : TQuery(parent), head_(head), unitMode_(unitMode) {}
    int FilterFunc() override {
        const unsigned char k = head_->rec.konyvmod;
        return unitMode_ ? k != 2 : k != 1;
    }

protected:
    ANYAGFEJ* head_;
    int unitMode_;
};

}  // namespace

// The last argument selects the collecting way of working: QueryList stores rows first, and
// PrintList reads them back in key order.
TAnyagKartonPrtKivonatQuery::TAnyagKartonPrtKivonatQuery(TWindow* window, TAbortWindow* abort,
                                                         const char* handOverFolder, const char* jobSection,
                                                         TPrnOut* stream)
    : TAnyagKartonRootQuery(window, abort, handOverFolder, jobSection, stream, true) {}

const char* TAnyagKartonPrtKivonatQuery::TransactionName() const { return "Anyag: Karton partner kivonat lista"; }

void TAnyagKartonPrtKivonatQuery::AddCollectLocks(GroupLock& lock) { lock.AddRead(fej, lab, nullptr); }

void TAnyagKartonPrtKivonatQuery::AddPrintLocks(GroupLock& lock) { lock.AddRead(fej, lab, aru, nullptr); }

// Two line objects are needed: lab follows the lines of a document while collecting, and byKey
// finds single lines by document and line number while printing.
int TAnyagKartonPrtKivonatQuery::Execute() {
    if (int st = BeginRun()) return st;
    MakeCurrent();
    ANYAGFEJ fejObj;
    ANYAGLAB labObj;
    ANYAGLAB byKeyObj{KeyObj(dbrec::anyag::K_ANYAGLAB_AZON, nullptr)};
    ARUTORZS aruObj;
    TEMPLIST rowObj;
    GYUJTOKOD gyujtoObj;
    gyujtoObj.BindDb(task.param);
    fej = &fejObj, lab = &labObj, byKey = &byKeyObj, aru = &aruObj, row = &rowObj, gyujto = &gyujtoObj;
    int st = Run();
    fej = nullptr, lab = nullptr, byKey = nullptr, aru = nullptr, row = nullptr, gyujto = nullptr;
    return st;
}

// A quantity whose class is not in the list is dropped without notice, which includes the -1 of an
// unknown movement type.
void TAnyagKartonPrtKivonatQuery::AddToMovementType(long klass, double quantity) {
    for (MovementClass& c : classes)
        if (c.number == klass) {
            c.quantity += quantity;
            return;
        }
}

// Applies to the stored rows during printing, not to documents; the collecting walk has a filter
// of its own. Field 1 of a row is the item.
int TAnyagKartonPrtKivonatQuery::FilterFunc() {
    const std::string code = TempText(row->rec, 1);
    return CodeMatchesMask(mask, code.c_str(), pattern.c_str());
}

// Stores one row per line, keyed by item, partner, document and line. That order is what lets
// PrintList total by partner within item. The quantity is not stored but read again when printing.
// The movement class is not tested, since the classes become the columns.
int TAnyagKartonPrtKivonatQuery::QueryList() {
    BookModeWalk walk(this, fej, unitMode);
    DocumentKey from{static_cast<int32_t>(warehouse), static_cast<int32_t>(firstSerial)};
    DocumentKey to{static_cast<int32_t>(warehouse), static_cast<int32_t>(lastSerial)};
    return CollectWalk(walk, fej, sizeof from, dbrec::anyag::K_ANYAGFEJ_AZON, &from, &to, [&]() -> int {
        for (fej->FirstANYAGLAB(*lab); lab->IsOk(); (*lab)[NavNext]) {
            TEMPLIST r;
            PutTempText(r.rec, 1, FieldText(lab->rec.cikkszam).c_str());
            PutTempText(r.rec, 2, HeadPartner(fej->rec).c_str());
            PutTempLong(r.rec, 3, fej->rec.tetelszam);
            PutTempLong(r.rec, 4, lab->rec.tetelsorszam);
            if (int st = StoreRow(r)) return st;
        }
        return 0;
    });
}

int TAnyagKartonPrtKivonatQuery::PrintList() {
    // The sheet has room for six class columns, taken in number order.
    const size_t n = std::min<size_t>(classes.size(), 6);
    std::vector<double> totals(n, 0.0);
    for (MovementClass& c : classes) c.quantity = 0;
    char from[kTempKeyLength], to[kTempKeyLength];
    const std::string zero = Number12(0);
    TempKey(from, {firstCode.c_str(), "", zero.c_str(), zero.c_str()});
    // The null after lastCode raises partner, document and line to their highest value. Without it
    // the bound would sort before the last item's own rows and they would be left out.
    if (OpenUpperBound(lastCode))
        TempKey(to, {nullptr});
    else
        TempKey(to, {lastCode.c_str(), nullptr});
    int st = StartRowWalk(row, from, to);
    if (st != 0) return st;
    KartonHeadline();
    *prnOut << autopage(true) << counter(0) << size(0);
    std::string item = TempText(row->rec, 1), partner = TempText(row->rec, 2);
    KartonItemTitle(item);
    auto real_ = [&](double x) { return real(x, quantityDecimals, nullptr); };
    while (true) {
        if (Cancelled()) return kListStopped;
        LineKey key{static_cast<int32_t>(warehouse), static_cast<int32_t>(TempLong(row->rec, 3)),
                    static_cast<int32_t>(TempLong(row->rec, 4))};
        // Both numbers are compared with the row, so a different line is never counted in its
        // place. If the line or its document can no longer be read, the row adds nothing, but its
        // partner is still printed.
        if (byKey->Find(KeyObj(dbrec::anyag::K_ANYAGLAB_AZON, &key, sizeof key)) == 0 &&
            byKey->rec.tetelszam == key.tetelszam && byKey->rec.tetelsorszam == key.tetelsorszam &&
            byKey->ToANYAGFEJ(*fej).IsOk()) {
            long klass = -1;
            const int direction = MovementKindDirection(fej->rec.mozgasnem, &klass);
            if (direction != 0) {
                double q = ConvertQuantity(item.c_str(), fej->rec.konyvmod, byKey->rec.mozgas);
                // Issues are negative, so a column shows the net movement: 10 in and 4 out of the
                // same class give 6.
                if (direction < 1) q = -q;
                AddToMovementType(klass, q);
            }
        }
        st = GetNextObj();
        const bool end = st != 0;
        const std::string nextItem = end ? std::string() : TempText(row->rec, 1);
        const std::string nextPartner = end ? std::string() : TempText(row->rec, 2);
        // Two levels of change: a new partner or a new item ends the partner's row, and a new item
        // also ends the item's block. The item has to be compared too, since the same partner may
        // open the next item.
        if (!end && SameNoCase(nextItem, item) && SameNoCase(nextPartner, partner)) continue;
        *prnOut << form(1) << partner << std::string(GyujtoNev(gyujto, partner.c_str()));
        for (size_t i = 0; i < n; ++i) {
            *prnOut << real_(classes[i].quantity);
            totals[i] += classes[i].quantity;
            classes[i].quantity = 0;
        }
        *prnOut << linefeed;
        // partner moves on after each printed row, item only after its total, because the test
        // below still needs the old item.
        partner = nextPartner;
        if (!end && SameNoCase(nextItem, item)) continue;
        *prnOut << form(0) << lineseparator << form(1) << "Összesen:"_cp << blank;
        for (double& t : totals) {
            *prnOut << real_(t);
            t = 0;
        }
        *prnOut << linefeed << form(0) << lineseparator << form(1);
        // The list ends on its last item's total: no fresh page after it.
        if (end) break;
        *prnOut << formfeed;
        item = nextItem;
        bool found = false;
        const std::string name = ItemName(item, &found);
        *prnOut << title(found ? name.c_str() : item.c_str());
    }
    return st == 2 ? 0 : st;
}

// ---- TCikkCsoport ----

// ---- TAnyagKartonForgalomQuery ----

int TAnyagKartonForgalomQuery::Execute() {
    if (int st = BeginRun()) return st;
    turnoverFilter = Setting("FORGALOMSZURO", 0);
    registerPrice = Setting("KARTONFORGNYILVAR", 0);
    MakeCurrent();
    ANYAGFEJ fejObj;
    ANYAGLAB labObj{KeyObj(dbrec::anyag::K_ANYAGLAB_CIKKSZAM, nullptr)};
    ARUTORZS aruObj;
    RAKTARTORZS raktartorzsObj;
    CIKKCSOPORT csoportObj;
    fej = &fejObj, lab = &labObj, aru = &aruObj, raktartorzs = &raktartorzsObj, csoport = &csoportObj;
    int st = Run();
    fej = nullptr, lab = nullptr, aru = nullptr, raktartorzs = nullptr, csoport = nullptr;
    return st;
}

// The return type is found by its configured name. With the setting off or no match, returnKind
// stays 0, and headline, rows and totals all use that to choose their columns.
void TAnyagKartonForgalomQuery::AddDirectLocks(GroupLock& lock) {
    // The return movement type is known once FetchList read the movement types.
    returnKind = 0;
    if (Setting("VISSZARU", 0)) {
        const std::string name = SettingText("VISSZARUMOZGASNEM", 31, "");
        for (const MovementKind& k : kinds)
            if (rstrcmp(k.name.c_str(), name.c_str(), 0) == 0) {
                returnKind = k.number;
                break;
            }
    }
    lock.AddRead(fej, lab, aru, raktartorzs, csoport, nullptr);
}

int TAnyagKartonForgalomQuery::QueryFilterData() { return lab->ToANYAGFEJ(*fej).Status(); }

// Documents before firstDate are let through on purpose, since PrintList makes the opening stock
// from them. Only those after lastDate are dropped by date.
int TAnyagKartonForgalomQuery::FilterFunc() {
    const anyaglab_rec& l = lab->rec;
    if (l.tetelszam < firstSerial || l.tetelszam > lastSerial) return 0;
    const std::string code = FieldText(l.cikkszam);
    if (!CodeMatchesMask(mask, code.c_str(), pattern.c_str())) return 0;
    if (QueryFilterData() != 0) return 0;
    const anyagfej_rec& h = fej->rec;
    if (h.mozgastipus != movementClass || h.datum > lastDate) return 0;
    if (BookModeDrops(h.konyvmod)) return 0;
    QueryNonFilterData();
    return 1;
}

// Uses the article aru already stands on, which saves a lookup right after ItemName. A missing
// article belongs to group 0.
long TAnyagKartonForgalomQuery::ItemGroupOf(const std::string& code) {
    if (aru->IsOk() && FieldText(aru->rec.cikkszam) == code) return aru->rec.cikkcsoport;
    return FindArticleRecord(*aru, code.c_str()) ? aru->rec.cikkcsoport : 0;
}

void TAnyagKartonForgalomQuery::ForgalomHeadline() {
    MakeHeader("Anyag:", "Karton lista");
    *prnOut << headline;
    const std::string first = DateText(prnOut, firstDate), last = DateText(prnOut, lastDate);
    MakeHeadline("Forgalom lista", MovementClassName(movementClass).c_str(), "Mozgástípus:"_cp, last.c_str(),
                 "Utolsó dátum:"_cp, first.c_str(), "Kezdő dátum:"_cp, "", "");
    *prnOut << "Csop." << "Cikk" << "Megnevezés"_cp << "Nyitó"_cp << "Bevétel"_cp;
    // The returns column takes the place of the price column at the end, so the table has eight
    // columns either way. Rows and totals repeat the same two conditions.
    if (returnKind) *prnOut << "Visszáru"_cp;
    *prnOut << "Kiadás"_cp << "Záró"_cp;
    if (!returnKind) *prnOut << "Beszer.ár"_cp;
    *prnOut << linefeed << lineseparator << footer << data;
}

int TAnyagKartonForgalomQuery::PrintList() {
    ItemLineKey from{}, to{};
    CardRange(&from, &to, false);
    int st = InitQuery(lab, sizeof from, dbrec::anyag::K_ANYAGLAB_CIKKSZAM, &from, &to, 0);
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    // The walk stands on its first line: the groups are read through an object of their own.
    TCikkCsoport groups;
    {
        CIKKCSOPORT g;
        for (int s = g.Goto(NavFirst); s == 0; s = g.Goto(NavNext)) groups.AddCsoport(g.rec.cikkcsoportkod, FieldText(g.rec.nev));
    }
    std::string item = FieldText(lab->rec.cikkszam);
    ForgalomHeadline();
    *prnOut << autopage(true) << counter(0) << size(0);
    auto real_ = [&](double x) { return real(x, quantityDecimals, nullptr); };
    double Ro = 0, Io = 0, R = 0, I = 0, V = 0;
    double sR = 0, sI = 0, sRo = 0, sIo = 0, sV = 0;
    while (true) {
        if (Cancelled()) return kListStopped;
        const anyagfej_rec& h = fej->rec;
        const double q = lab->rec.mozgas;
        // The side comes from the document's own beki here, not from the movement type; zero and
        // negative values count as issues.
        const bool issue = static_cast<signed char>(h.beki) < 1;
        if (h.datum < firstDate) {
            (issue ? Io : Ro) += q;
        } else {
            (issue ? I : R) += q;
            // V is counted in addition to R or I, so the receipts column prints R - V: with 100
            // received, 10 of them returns, it shows 90 and 10.
            if (returnKind && h.mozgasnem == returnKind) V += q;
        }
        st = GetNextObj();
        const bool end = st != 0;
        const std::string next = end ? std::string() : FieldText(lab->rec.cikkszam);
        if (!end && next == item) continue;
        // With Ro 20, Io 5, R 30 and I 12 the item opens with 15 and closes with 33.
        const double C = Ro - Io + R - I;
        // With the filter on, an item needs receipts in the range and a closing stock other than
        // zero. One that fails is missing from the grand totals and group sums too, so the sums
        // agree with the printed rows.
        if (!turnoverFilter || (R != 0 && C != 0)) {
            bool found = false;
            const std::string name = ItemName(item, &found);
            const long group = found ? aru->rec.cikkcsoport : 0;
            *prnOut << form(1) << group << item;
            if (found)
                *prnOut << name;
            else
                *prnOut << blank;
            *prnOut << real_(Ro - Io) << real_(returnKind ? R - V : R);
            if (returnKind) *prnOut << real_(V);
            *prnOut << real_(I) << real_(C);
            // J becomes the fourth group sum and has two meanings: the returned quantity when
            // returnKind is set, otherwise the stock value. The group table below prints it
            // accordingly.
            double J = 0;
            if (returnKind) {
                J = V;
            } else {
                StockItemKey key{};
                key.raktarkod = static_cast<int32_t>(warehouse);
                std::memcpy(key.cikkszam, item.data(), std::min<size_t>(item.size(), 16));
                if (raktartorzs->Find(KeyObj(dbrec::anyag::K_RAKTARTORZS_AZON, &key, sizeof key)) == 0 &&
                    raktartorzs->rec.raktarkod == key.raktarkod && FieldText(raktartorzs->rec.cikkszam) == item) {
                    const double price = registerPrice ? raktartorzs->rec.nyilvar : raktartorzs->rec.utolsoftar;
                    *prnOut << price;
                    // The closing stock is rounded first, so the value matches the quantity
                    // printed in the row: 2.5 at a price of 40 gives 100. Without a stock record J
                    // stays 0.
                    J = Round(C, quantityDecimals) * price;
                } else {
                    *prnOut << blank;
                }
            }
            *prnOut << linefeed;
            groups.AddTotals(ItemGroupOf(item), Ro - Io, R, I, J);
            sR += R, sI += I, sRo += Ro, sIo += Io, sV += V;
        }
        // Cleared for skipped items as well, otherwise their sums would run into the next item.
        Ro = Io = R = I = V = 0;
        if (end) break;
        item = next;
    }
    if (st != 2) return st;
    *prnOut << form(0) << lineseparator << form(1) << "Összesen:"_cp << blank << blank << real_(sRo - sIo)
            << real_(returnKind ? sR - sV : sR);
    if (returnKind) *prnOut << real_(sV);
    *prnOut << real_(sI) << real_(sRo - sIo + sR - sI);
    if (!returnKind) *prnOut << blank;
    *prnOut << linefeed << form(0) << lineseparator << linefeed;
    if (!groups.Groups().empty()) {
        *prnOut << request(static_cast<unsigned>(groups.Groups().size())) << form(1)
                << "Cikkcsoportonkénti összesítés:"_cp << linefeed << form(0) << lineseparator << form(1);
        // The sums come in the order given to AddTotals: opening, receipts, issues, J. The closing
        // stock is worked out as the first plus the second minus the third.
        for (const TCikkCsoport::Csoport& g : groups.Groups()) {
            *prnOut << g.number << g.name << blank << real_(g.sums[0])
                    << real_(returnKind ? g.sums[1] - g.sums[3] : g.sums[1]);
            if (returnKind) *prnOut << real_(g.sums[3]);
            *prnOut << real_(g.sums[2]) << real_(g.sums[0] + g.sums[1] - g.sums[2]);
            if (!returnKind) *prnOut << g.sums[3];
            *prnOut << linefeed;
        }
        *prnOut << form(0) << lineseparator;
    }
    return 0;
}

// ---- TAnyagKartonBizomanyosQuery ----

namespace {

// Keeps the documents of kinds 3, 13 and 14 that pass the book-mode rule.
class ConsignmentWalk : public BookModeWalk {
public:
    using BookModeWalk::BookModeWalk;
    // PrintList counts kind 13 as goods received, 14 as goods given back and 3 as sold. Another
    // kind let through here would be stored but added to none of its sums.
    int FilterFunc() override {
        const int32_t k = head_->rec.mozgasnem;
        return BookModeWalk::FilterFunc() && (k == 3 || k == 13 || k == 14);
    }
};

}  // namespace

TAnyagKartonBizomanyosQuery::TAnyagKartonBizomanyosQuery(TWindow* window, TAbortWindow* abort,
                                                         const char* handOverFolder, const char* jobSection,
                                                         TPrnOut* stream)
    : TAnyagKartonRootQuery(window, abort, handOverFolder, jobSection, stream, true) {}

const char* TAnyagKartonBizomanyosQuery::TransactionName() const { return "Anyag: Bizományos elszámolás"_cp; }

void TAnyagKartonBizomanyosQuery::AddCollectLocks(GroupLock& lock) { lock.AddRead(fej, lab, aru, nullptr); }

void TAnyagKartonBizomanyosQuery::AddPrintLocks(GroupLock& lock) {
    lock.AddRead(fej, lab, aru, raktartorzs, nullptr);
}

int TAnyagKartonBizomanyosQuery::Execute() {
    if (int st = BeginRun()) return st;
    MakeCurrent();
    ANYAGFEJ fejObj, fej2Obj;
    ANYAGLAB labObj;
    // A second pair of line and document objects serves the search for a consignor. This one is
    // opened on the item key, because the search steps backwards through the lines of one item.
    ANYAGLAB lab2Obj{KeyObj(dbrec::anyag::K_ANYAGLAB_CIKKSZAM, nullptr)};
    ARUTORZS aruObj;
    RAKTARTORZS raktartorzsObj;
    GYUJTOKOD gyujtoObj;
    gyujtoObj.BindDb(task.param);
    TEMPLIST rowObj;
    fej = &fejObj, lab = &labObj, aru = &aruObj, raktartorzs = &raktartorzsObj, fej2 = &fej2Obj, lab2 = &lab2Obj;
    gyujto = &gyujtoObj, row = &rowObj;
    int st = Run();
    fej = nullptr, lab = nullptr, aru = nullptr, raktartorzs = nullptr, fej2 = nullptr, lab2 = nullptr;
    gyujto = nullptr, row = nullptr;
    return st;
}

// Credits a sale to the nearest earlier receipt of kind 13. It positions on the sale line and
// steps back in key order, so earlier means a lower document number, not an earlier date: with
// receipts in documents 5 and 9, a sale in 12 goes to 9. The whole line goes to that one partner
// at the receipt's price. On false, partner and price are left untouched.
bool TAnyagKartonBizomanyosQuery::FindConsignor(const anyaglab_rec& sale, std::string& partner, double& price) {
    ItemLineKey key{};
    key.raktarkod = sale.raktarkod;
    std::memcpy(key.cikkszam, sale.cikkszam, sizeof key.cikkszam);
    key.tetelszam = sale.tetelszam;
    key.tetelsorszam = sale.tetelsorszam;
    if (lab2->Find(KeyObj(dbrec::anyag::K_ANYAGLAB_CIKKSZAM, &key, sizeof key)) != 0) return false;
    const std::string item = FieldText(sale.cikkszam);
    for (int st = lab2->Goto(NavPrev); st == 0; st = lab2->Goto(NavPrev)) {
        // The index runs on into the previous item or warehouse, so the search must stop there or
        // it would credit someone else's goods.
        if (lab2->rec.raktarkod != warehouse || rstrcmp(FieldText(lab2->rec.cikkszam).c_str(), item.c_str(), 0) != 0)
            break;
        if (!lab2->ToANYAGFEJ(*fej2).IsOk() || fej2->rec.mozgasnem != 13) continue;
        partner = HeadPartner(fej2->rec);
        price = lab2->rec.mozgasiar;
        return true;
    }
    return false;
}

int TAnyagKartonBizomanyosQuery::QueryList() {
    ConsignmentWalk walk(this, fej, unitMode);
    // All document numbers are walked and no date is tested, because the opening stock needs the
    // documents before the range. PrintList sorts the rows out by date.
    DocumentKey from{static_cast<int32_t>(warehouse), 0};
    DocumentKey to{static_cast<int32_t>(warehouse), kMaxNumber};
    return CollectWalk(walk, fej, sizeof from, dbrec::anyag::K_ANYAGFEJ_AZON, &from, &to, [&]() -> int {
        // A copy, not a reference, so the head's values stay valid while the searches below move
        // the record objects.
        const anyagfej_rec h = fej->rec;
        // The lines are read first: the search of a consignor moves the document set.
        std::vector<anyaglab_rec> lines;
        for (fej->FirstANYAGLAB(*lab); lab->IsOk(); (*lab)[NavNext]) lines.push_back(lab->rec);
        for (const anyaglab_rec& line : lines) {
            TEMPLIST r;
            const std::string item = FieldText(line.cikkszam);
            // A sale does not name its consignor, so partner and price come from the receipt
            // found. If there is none, both fields stay unset and the row is stored all the same.
            // Receipts and returns carry their own partner and price.
            if (h.mozgasnem == 3) {
                std::string partner;
                double price = 0;
                if (FindConsignor(line, partner, price)) {
                    PutTempText(r.rec, 1, partner.c_str());
                    PutTempAmount(r.rec, 9, price);
                }
            } else {
                PutTempText(r.rec, 1, HeadPartner(h).c_str());
                PutTempAmount(r.rec, 9, line.mozgasiar);
            }
            PutTempText(r.rec, 2, item.c_str());
            PutTempLong(r.rec, 3, h.datum);
            PutTempLong(r.rec, 7, h.mozgasnem);
            PutTempAmount(r.rec, 8, ConvertQuantity(item.c_str(), h.konyvmod, line.mozgas));
            if (int st = StoreRow(r)) return st;
        }
        return 0;
    });
}

void TAnyagKartonBizomanyosQuery::BizomanyosHeadline() {
    MakeHeader("Anyag:", "Bizományos elszámolás"_cp);
    *prnOut << headline;
    const std::string first = DateText(prnOut, firstDate), last = DateText(prnOut, lastDate);
    MakeHeadline("!/*title*/", last.c_str(), "Utolsó dátum:"_cp, first.c_str(), "Kezdő dátum:"_cp, "", "", "", "");
    *prnOut << blank << blank << "Induló"_cp << "Átvett"_cp << "Vissza" << "Eladott" << "Egység"_cp
            << "Fizetendő"_cp << "Raktár"_cp << linefeed;
    *prnOut << "Kód"_cp << "Megnevezés"_cp << "készlet"_cp << "menny." << "adott" << "menny." << "ár"_cp
            << "összeg"_cp << "készlet"_cp << linefeed << lineseparator << footer << data;
}

// Prints one row per item and a sum to pay per partner. An empty partnerCode opens the range to
// all partners; otherwise both bounds carry the same partner.
int TAnyagKartonBizomanyosQuery::PrintList() {
    char from[kTempKeyLength], to[kTempKeyLength];
    const std::string zero = Number12(0);
    TempKey(from, {partnerCode.c_str(), "", zero.c_str()});
    if (partnerCode.empty())
        TempKey(to, {nullptr});
    else
        TempKey(to, {partnerCode.c_str(), nullptr});
    int st = StartRowWalk(row, from, to);
    if (st != 0) return st;
    BizomanyosHeadline();
    *prnOut << autopage(true) << counter(0) << size(0);
    std::string partner = TempText(row->rec, 1), item = TempText(row->rec, 2);
    *prnOut << title(GyujtoNev(gyujto, partner.c_str()));
    auto real_ = [&](double x) { return real(x, quantityDecimals, nullptr); };
    const int d = quantityDecimals;
    double opening = 0, received = 0, returned = 0, sold = 0, price = 0, payable = 0;
    while (true) {
        if (Cancelled()) return kListStopped;
        const long day = TempLong(row->rec, 3);
        const long kind = TempLong(row->rec, 7);
        const double q = TempAmount(row->rec, 8);
        // Later rows are passed over but still take part in the change of item and partner.
        if (day <= lastDate) {
            // Overwritten by each row counted, so the whole quantity sold is priced with the last
            // row up to lastDate.
            price = TempAmount(row->rec, 9);
            // Earlier movements go into the opening stock with their sign: 20 received and 5 sold
            // before the range open with 15. With 10 received, 2 given back and 8 sold in the
            // range, 15 remain.
            const bool before = day < firstDate;
            if (kind == 13)
                (before ? opening : received) += q;
            else if (kind == 14)
                before ? opening -= q : returned += q;
            else if (kind == 3)
                before ? opening -= q : sold += q;
        }
        st = GetNextObj();
        const bool end = st != 0;
        const std::string nextPartner = end ? std::string() : TempText(row->rec, 1);
        const std::string nextItem = end ? std::string() : TempText(row->rec, 2);
        if (!end && rstrcmp(nextPartner.c_str(), partner.c_str(), 0) == 0 &&
            rstrcmp(nextItem.c_str(), item.c_str(), 0) == 0)
            continue;
        bool found = false;
        const std::string name = ItemName(item, &found);
        *prnOut << form(1) << item;
        if (found)
            *prnOut << name;
        else
            *prnOut << blank;
        // The sold quantity is rounded as it is printed, so that quantity times price gives the
        // amount on the sheet: 8 at 100 make 800.
        const double amount = Round(sold, d) * price;
        *prnOut << real_(opening) << real_(received) << real_(returned) << real_(sold) << price << amount
                << real_(Round(opening, d) + Round(received, d) - Round(returned, d) - Round(sold, d)) << linefeed;
        payable += amount;
        opening = received = returned = sold = price = 0;
        item = nextItem;
        // The item has already moved on at this point; partner follows only after the sum to pay
        // is printed and cleared.
        if (!end && rstrcmp(nextPartner.c_str(), partner.c_str(), 0) == 0) continue;
        *prnOut << form(0) << lineseparator << form(1) << "Fizetendő:"_cp << blank << blank << blank << blank << blank
                << blank << payable << blank << linefeed << form(0) << lineseparator << form(1);
        payable = 0;
        // The list ends on its last partner's total: no fresh page after it.
        if (end) break;
        *prnOut << formfeed;
        partner = nextPartner;
        *prnOut << title(GyujtoNev(gyujto, partner.c_str()));
    }
    return st == 2 ? 0 : st;
}

void RegisterAnyagKartonQueries() {
    RegisterListQueryClass<TAnyagKartonTetelesQuery>("TAnyagKartonTetelesQuery");
    RegisterListQueryClass<TAnyagKartonNyilvQuery>("TAnyagKartonNyilvQuery");
    RegisterListQueryClass<TAnyagKartonKivonatQuery>("TAnyagKartonKivonatQuery");
    RegisterListQueryClass<TAnyagKartonPrtTetelesQuery>("TAnyagKartonPrtTetelesQuery");
    RegisterListQueryClass<TAnyagKartonPrtKivonatQuery>("TAnyagKartonPrtKivonatQuery");
    RegisterListQueryClass<TAnyagKartonForgalomQuery>("TAnyagKartonForgalomQuery");
    RegisterListQueryClass<TAnyagKartonBizomanyosQuery>("TAnyagKartonBizomanyosQuery");
}

namespace {
// The comma expression runs the registration while static objects are initialised and then yields
// true. If this code is linked from a static library and nothing refers to it, the linker may
// leave the object out, and the registration with it.
const bool registered = (RegisterAnyagKartonQueries(), true);
}
