/*
 * Produces the excise registers of the stock module: itemised and summary stock registers, an
 * import register, a register of receipts from other EU states and a tax derivation by state and
 * partner. The document filters test movement, date and book mode, and they leave the line object
 * on the first excise line, where the collecting or printing loop starts. Collected lines become
 * temporary rows whose leading fields group them for the totals, while the import register prints
 * straight from the documents. The record objects live on the stack of Execute and are shared
 * through member pointers during Run.
 */
#include "tervix/lists/anyagjovedeki.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>

#include "optbase/optset.h"
#include "pageout/prnout.h"
#include "pageout/prnutil.h"
#include "platform/sys/ansistring.h"
#include "platform/sys/literal.h"
#include "platform/outside/numbers.h"
#include "tervix/lists/queryregistry.h"

using namespace pageout;

namespace {

#pragma pack(push, 1)
// Key 15025 of the documents: warehouse, date, document number.
struct DateKey {
    // The warehouse leads, so a pair of keys with the same warehouse bounds that warehouse's
    // documents by date and then by number. Packing keeps the structure at the 12 bytes handed
    // over as the key length.
    int32_t raktarkod, datum, tetelszam;
};
// Key 15028 of the documents: warehouse, invoice number.
struct InvoiceKey {
    int32_t raktarkod;
    char bizonylatszam[16];
};
// Packed to 21 bytes: the number followed by a code of up to 16 characters and its closing zero.
// Without the packing the size would be rounded up to 24 and the key length given to the search
// would be wrong.
struct StockItemKey {
    int32_t raktarkod;
    char cikkszam[17];
};
// The packing matters inside this key too, since the feature code has to follow the 17 characters
// directly, without three bytes of padding before it.
struct FeatureKey {
    char cikkszam[17];
    int32_t jellemzokod;
};
#pragma pack(pop)

// The largest 32-bit value, used in upper key bounds so that the last date is included with all
// its document numbers.
constexpr int32_t kMaxNumber = 2147483647;
// The excise version among the company parameters.
constexpr int kExciseVersionParam = 31;
// The extension of the excise licence kept in the partner record's filler.
constexpr size_t kLicenceExtensionOffset = 519;
constexpr size_t kLicenceExtensionChars = 6;
// Ties the fixed offset to the record layout: 519 is byte 83 of the filler, so a changed record
// stops the build instead of letting the licence extension be read from some other field.
static_assert(offsetof(partner_rec, toltelek) + 83 == kLicenceExtensionOffset);

// The code must be two capital letters, because the look-up raises the searched text to upper case
// but takes the table as it stands.
struct Country {
    const char* code;
    const char* name;
};
// Greece stands under EL, the prefix used in its VAT numbers, and not under the ISO code GR.
const Country kCountries[] = {
    {"BE", "Belgium"},           {"CY", "Ciprusi"},       {"CZ", "Csehország"_cp},
    {"DK", "Dánia"_cp},          {"EE", "Észtország"_cp}, {"FI", "Finnország"_cp},
    {"FR", "Franciaország"_cp},  {"EL", "Görögország"_cp}, {"NL", "Hollandia"},
    {"IE", "Írország"_cp},       {"PL", "Lengyelország"_cp}, {"LV", "Lettország"_cp},
    {"LT", "Litvánia"_cp},       {"LU", "Luxemburg"},     {"MT", "Málta"_cp},
    {"HU", "Magyarország"_cp},   {"GB", "Nagy-Britannia és Észak-Írország"_cp}, {"DE", "Németország"_cp},
    {"IT", "Olaszország"_cp},    {"AT", "Ausztria"},      {"PT", "Portugália"_cp},
    {"ES", "Spanyolország"_cp},  {"SE", "Svédország"_cp}, {"SK", "Szlovákia Köztársaság"_cp},
    {"SI", "Szlovénia"_cp},      {"RO", "Románia Köztársaság"_cp}, {"BG", "Bulgária"_cp},
};

// Compares with the ASCII digits directly, so the result does not depend on the locale or on the
// sign of char.
bool Digit(char c) { return c >= '0' && c <= '9'; }

// Pads with zeros to 12 digits, so 7 becomes "000000000007". ItemSums compares this text with
// field 1 of the rows, hence it has to agree with what PutTempLong stores there, or no row would
// be found.
std::string Number12Text(long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.12ld", value);
    return text;
}

// Without a print stream the result is an empty text, since the stream does the formatting.
std::string DateText(TPrnOut* out, long date) {
    char text[32] = {};
    if (out) out->FormatDate(date, text, 1, 0, 0);
    return text;
}


// A number with two decimals as the print stream writes numbers.
std::string Amount2(TPrnOut* out, double value) {
    char text[64] = {};
    if (out) out->FormatDouble(value, text, 2, nullptr);
    return text;
}

// Ignores case and stops at the first character that differs, so a text shorter than three
// characters is not read past its end. The two EU registers use this test in opposite senses to
// divide the receipts of kind 5 between them.
bool BeginsWithEko(const char* text) {
    return std::toupper(static_cast<unsigned char>(text[0])) == 'E' &&
           std::toupper(static_cast<unsigned char>(text[1])) == 'K' &&
           std::toupper(static_cast<unsigned char>(text[2])) == 'O';
}

// A text in rows of at most `width` characters.
std::vector<std::string> Rows(const std::string& text, int rows, int width) {
    // Each row has one more byte than `width` for its closing zero, and the block starts zeroed.
    // The result has exactly `rows` elements, empty ones included, so callers may index them
    // without checking the size.
    std::vector<char> block(static_cast<size_t>(rows) * (width + 1), 0);
    MakeUp(text.c_str(), rows, width + 1, block.data());
    std::vector<std::string> out;
    for (int i = 0; i < rows; ++i) out.emplace_back(block.data() + i * (width + 1));
    return out;
}

}  // namespace

// ---- shared functions ----

bool IsAllDigits(const char* text) {
    // A null or empty text passes, so callers that need digits must test the length themselves, as
    // IsHungarianTaxNumber does.
    for (const char* p = text; p && *p; ++p)
        if (!Digit(*p)) return false;
    return true;
}

// Accepts three forms told apart by length: eight digits, "HU" in either case with eight digits,
// and 13 characters with hyphens at positions 8 and 10, such as "12345678-1-23". Blanks or other
// separators make the test fail.
bool IsHungarianTaxNumber(const char* text) {
    if (!text) return false;
    const size_t n = std::strlen(text);
    if (n == 8) return IsAllDigits(text);
    if (n == 10)
        return std::toupper(static_cast<unsigned char>(text[0])) == 'H' &&
               std::toupper(static_cast<unsigned char>(text[1])) == 'U' && IsAllDigits(text + 2);
    if (n == 13) {
        for (size_t i = 0; i < n; ++i) {
            if (i == 8 || i == 10) {
                if (text[i] != '-') return false;
            } else if (!Digit(text[i])) {
                return false;
            }
        }
        return true;
    }
    return false;
}

// Looks at the first two characters alone, so a whole tax number may be passed: "de123" gives the
// name stored for DE. An unknown or too short text gives an empty name and not null, which lets
// the result go straight into a std::string.
const char* EUCountryName(const char* text) {
    if (!text || !std::isalpha(static_cast<unsigned char>(text[0])) ||
        !std::isalpha(static_cast<unsigned char>(text[1])))
        return "";
    for (const Country& c : kCountries)
        if (std::toupper(static_cast<unsigned char>(text[0])) == c.code[0] &&
            std::toupper(static_cast<unsigned char>(text[1])) == c.code[1])
            return c.name;
    return "";
}

// Changes the first comma to a point and reads as far as the text is numeric: "3,5 l" gives 3.5,
// while null or a text without a leading number gives 0.
double ParseCommaDecimal(const char* text) {
    std::string t = text ? text : "";
    if (size_t at = t.find(','); at != std::string::npos) t[at] = '.';
    // strtod follows the current locale and could expect a comma itself, so the thread is switched
    // to "C" numerals for this one call. The locale object is made once and kept; the caller's
    // locale must be put back before returning.
    static locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    locale_t old = uselocale(c);
    const double v = std::strtod(t.c_str(), nullptr);
    uselocale(old);
    return v;
}

// ---- TAnyagJovedekiRootQuery ----

TAnyagJovedekiRootQuery::TAnyagJovedekiRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                                 const char* jobSection, TPrnOut* stream, int footer,
                                                 bool collecting)
    : TAnyagListQuery(window, abort, handOverFolder, jobSection, stream, collecting), footerLine(footer) {
    // Partners for the tax numbers; the parameters for the list date of the heading.
    needsPartnerDb = true;
    needsParamDb = true;
}

// The order counts here: the first date is the default of the last one. A last date given as 0 is
// treated the same way, so both cases produce a one-day list.
void TAnyagJovedekiRootQuery::ReadParams() {
    warehouse = ParamLong("PARAM1", 1);
    // Anything other than 1 becomes 0, which leaves BookModeDrops with two cases to tell apart.
    unitMode = ParamInt("PARAM9", 1) == 1 ? 1 : 0;
    firstDate = ParamLong("DATUM1", TDateToLong(ListNow()));
    lastDate = ParamLong("DATUM2", firstDate);
    if (lastDate == 0) lastDate = firstDate;
}

// Reads the warehouse once for the title and for the number of decimals used by the registers'
// quantities. A warehouse that is not found is no error here: the title gets no suffix and the
// decimals keep their former value.
int TAnyagJovedekiRootQuery::FetchList() {
    MakeCurrent();
    RAKTAR raktarObj;
    GroupLock lock;
    lock.SetTries(3);
    lock.AddRead(&raktarObj, nullptr);
    lock.Lock();
    if (lock.GetLockStatus() != 2) {
        lock.Unlock();
        return kListLockRefused;
    }
    int32_t key = static_cast<int32_t>(warehouse);
    // The key of the record read is compared again, so a neighbouring record cannot pass for the
    // warehouse asked for.
    if (raktarObj.Find(KeyObj(dbrec::anyag::K_RAKTAR_RAKTARKOD, &key, sizeof key)) == 0 &&
        raktarObj.rec.raktarkod == key) {
        AddTitleSuffix(FieldText(raktarObj.rec.nev).c_str(), 0);
        quantityDecimals = static_cast<signed char>(raktarObj.rec.tizedes);
    }
    lock.Unlock();
    return 0;
}

std::string JovedekiEngedelyszam(const partner_rec& p) {
    // Sized for the licence field, the extension and a closing zero, and zeroed at the start, so
    // the joined text is terminated whatever the lengths of its parts.
    char text[sizeof p.jovedekiengedely + kLicenceExtensionChars + 1] = {};
    std::memcpy(text, p.jovedekiengedely, strnlen(p.jovedekiengedely, sizeof p.jovedekiengedely - 1));
    const char* extension = reinterpret_cast<const char*>(&p) + kLicenceExtensionOffset;
    const size_t n = strnlen(extension, kLicenceExtensionChars);
    // The extension has a fixed place at position 15. When the first part is shorter, the zero
    // after it ends the text before the extension is reached.
    if (n > 0) std::memcpy(text + 15, extension, n);
    return text;
}

// The text is kept in a member so that the returned pointer outlives the call. The next call on
// the same object replaces it, so a caller that needs the text longer must copy it.
const char* TAnyagJovedekiRootQuery::JovedekiEngedelyszam(const partner_rec& p) {
    licence_ = ::JovedekiEngedelyszam(p);
    return licence_.c_str();
}

// Starts the walk over the collected rows in index order and leaves `row` on the first one. Status
// 2, an empty range, is turned into kListNothing so that the printers return before writing any
// heading.
int TAnyagJovedekiRootQuery::StartRowWalk() {
    const int st =
        InitQuery(row, kTempKeyLength, dbrec::dbwtemp::K_TEMPLIST_INDEX, TempListLowKey(), TempListHighKey(), 0);
    // A register without rows has nothing to list.
    return st == 2 ? kListNothing : st;
}

// Unit mode 1 drops documents with book mode 2, and unit mode 0 drops those with book mode 1.
// Documents with any other book mode stay in both lists.
bool TAnyagJovedekiRootQuery::BookModeDrops(unsigned char konyvmod) const {
    return unitMode ? konyvmod == 2 : konyvmod == 1;
}

// Besides giving the answer it moves `aru` to the article of the current line; the import register
// prints from that position. With specialOnly set, an article whose `specialis` is 0 does not
// count as excise goods.
bool TAnyagJovedekiRootQuery::ExciseArticle() {
    const std::string code = FieldText(lab->rec.cikkszam);
    return FindArticleRecord(*aru, code.c_str()) && (!specialOnly || aru->rec.specialis != 0);
}

// Leaves `lab` on the document's first excise line. The header filters call it as their test, and
// the loops that follow start from that position without searching again.
int TAnyagJovedekiRootQuery::FirstExciseLine() {
    for (fej->FirstANYAGLAB(*lab); lab->IsOk(); (*lab)[NavNext])
        if (ExciseArticle()) return 0;
    // A line walk may end with status 0, which would look like success to the callers, so 2 is
    // returned in that case.
    return lab->Status() ? lab->Status() : 2;
}

// Steps before testing, so the current line is not given twice. The loops therefore treat the
// current line first and call this at the end of each pass.
int TAnyagJovedekiRootQuery::NextExciseLine() {
    for ((*lab)[NavNext]; lab->IsOk(); (*lab)[NavNext])
        if (ExciseArticle()) return 0;
    return lab->Status() ? lab->Status() : 2;
}

// Tests the pointer as well, because `partner` is set only while Execute runs its list. The lock
// functions use the same test, so the partner records are locked exactly when they can be read.
bool TAnyagJovedekiRootQuery::PartnerOpen() const { return partner && task.partner && task.partner->IsOpen(); }

// A missing partner leaves a cleared record, so that name, address or tax number of the partner
// read before cannot appear under another document. When the partner database is closed, the
// record is not touched.
bool TAnyagJovedekiRootQuery::FindPartner(const char* code) {
    if (!PartnerOpen()) return false;
    char key[sizeof partner->rec.partnerkod] = {};
    // The key is searched with its full field length, so the code is copied into a zeroed buffer
    // and cut one short of the end to keep the closing zero.
    std::memcpy(key, code, strnlen(code, sizeof key - 1));
    const bool found = partner->Find(KeyObj(dbrec::partner::K_PARTNER_PARTNERKOD, key, sizeof key)) == 0 &&
                       std::strncmp(partner->rec.partnerkod, key, sizeof key) == 0;
    if (!found) partner->clear();
    return found;
}

// True for a partner with an EU tax number that is not in one of the Hungarian forms. It also
// leaves `partner` on the document's partner, and the EU registers read the name, licence and tax
// number from there.
bool TAnyagJovedekiRootQuery::ForeignEUPartner() {
    if (!FindPartner(FieldText(fej->rec.partner1).c_str())) return false;
    const std::string tax = FieldText(partner->rec.adoszam);
    return EUTax(tax.c_str()) != 0 && !IsHungarianTaxNumber(tax.c_str());
}

bool TAnyagJovedekiRootQuery::FindStockItem(long warehouseCode, const std::string& code) {
    StockItemKey key{};
    key.raktarkod = static_cast<int32_t>(warehouseCode);
    // The key takes 16 characters at most. The comparison after the search uses the whole code, so
    // a longer one is reported as not found and does not match a shortened namesake.
    std::memcpy(key.cikkszam, code.data(), std::min<size_t>(code.size(), 16));
    const bool found = raktartorzs->Find(KeyObj(dbrec::anyag::K_RAKTARTORZS_AZON, &key, sizeof key)) == 0 &&
                       raktartorzs->rec.raktarkod == key.raktarkod && FieldText(raktartorzs->rec.cikkszam) == code;
    // The itemised register prints the tariff code without looking at the result, so a miss must
    // not leave the previous item's record in place.
    if (!found) raktartorzs->clear();
    return found;
}

// The unit comes from `aru`, so the article of the quantity has to be read beforehand. Without a
// valid article the number stands alone.
std::string TAnyagJovedekiRootQuery::QuantityWithUnit(double quantity) {
    char number[64] = {};
    prnOut->FormatDouble(quantity, number, quantityDecimals, nullptr);
    std::string text = number;
    if (aru->IsOk() && aru->rec.cikkszam[0]) text += " " + FieldText(aru->rec.mennyegyseg);
    return text;
}

void TAnyagJovedekiRootQuery::FooterLine() {
    // Even without a footer the stream has to be switched back to its data part, because the
    // headline has just been written.
    if (!footerLine) {
        *prnOut << data;
        return;
    }
    const long version = GetOPTSETLong(kExciseVersionParam);
    char made[200], stamp[64];
    // Versions are whole numbers with the last two digits after the point, so a programVersion of
    // 512 prints as 5.12.
    std::snprintf(made, sizeof made, "Készült a DavekBiltoWin+ %ld.%02ld program - %ld.%ld jövedéki verziójával"_cp,
                  programVersion / 100, programVersion % 100, version / 100, version % 100);
    const ListClockTime now = ListNow();
    std::snprintf(stamp, sizeof stamp, "%04d.%02d.%02d. %02d:%02d:%02d.%03d", now.year, now.month, now.day, now.hour,
                  now.minute, now.second, now.millisecond % 1000);
    *prnOut << footer << lineseparator << made << blank << stamp << linefeed << data;
}

// Opens the page for all the registers of this group. `v3` and `l3` are the value and label of an
// extra headline field; `headingRows` gives the column headings row by row.
void TAnyagJovedekiRootQuery::JovedekiHeadline(const char* headerText, const char* title, const char* v3,
                                               const char* l3,
                                               const std::vector<std::vector<const char*>>& headingRows) {
    MakeHeader("Anyag:", headerText);
    *prnOut << headline;
    // The texts are held in named strings because MakeHeadline receives plain pointers into them.
    const std::string first = DateText(prnOut, firstDate), last = DateText(prnOut, lastDate);
    MakeHeadline(title, last.c_str(), "Utolsó dátum:"_cp, first.c_str(), "Kezdő dátum:"_cp, v3, l3, "", "");
    for (size_t r = 0; r < headingRows.size(); ++r) {
        if (r) *prnOut << linefeed;
        for (const char* c : headingRows[r]) {
            // A heading without text still takes up its column, otherwise the headings after it
            // would move to the left.
            if (c && *c)
                *prnOut << c;
            else
                *prnOut << blank;
        }
    }
    *prnOut << linefeed << lineseparator;
    // Must come last, since it puts the stream back to data in both of its branches; the rows
    // written afterwards depend on that.
    FooterLine();
}

// ---- the itemised register ----

TAnyagKartonJovedekiTetelesQuery::TAnyagKartonJovedekiTetelesQuery(TWindow* window, TAbortWindow* abort,
                                                                   const char* handOverFolder,
                                                                   const char* jobSection, TPrnOut* stream,
                                                                   int footer)
    : TAnyagJovedekiRootQuery(window, abort, handOverFolder, jobSection, stream, footer, true) {}

const char* TAnyagKartonJovedekiTetelesQuery::TransactionName() const { return "Anyag:Jövedéki lista"_cp; }

void TAnyagKartonJovedekiTetelesQuery::AddCollectLocks(GroupLock& lock) {
    lock.AddRead(fej, lab, aru, nullptr);
    if (PartnerOpen()) lock.AddRead(partner, nullptr);
}

void TAnyagKartonJovedekiTetelesQuery::AddPrintLocks(GroupLock& lock) {
    lock.AddRead(aru, raktartorzs, nullptr);
    if (PartnerOpen()) lock.AddRead(partner, nullptr);
}

// Loads the movement kinds into memory before the base class reads the warehouse. QueryList can
// then find the return kind by name without the kind table being among the collect locks.
int TAnyagKartonJovedekiTetelesQuery::FetchList() {
    MakeCurrent();
    MOZGASNEM kindObj;
    GroupLock lock;
    lock.SetTries(3);
    lock.AddRead(&kindObj, nullptr);
    lock.Lock();
    if (lock.GetLockStatus() != 2) {
        lock.Unlock();
        return kListLockRefused;
    }
    kinds.clear();
    for (int st = kindObj.Goto(NavFirst); st == 0; st = kindObj.Goto(NavNext))
        kinds.push_back({kindObj.rec.mozgasnemkod, kindObj.rec.mozgastipuskod, FieldText(kindObj.rec.nev),
                         static_cast<signed char>(kindObj.rec.irany)});
    // Sorted by number, so if two kinds share a name, the search in QueryList settles on the one
    // with the lower number.
    std::stable_sort(kinds.begin(), kinds.end(), [](const auto& a, const auto& b) { return a.number < b.number; });
    lock.Unlock();
    return TAnyagJovedekiRootQuery::FetchList();
}

int TAnyagKartonJovedekiTetelesQuery::Execute() {
    if (int st = BeginRun()) return st;
    MakeCurrent();
    ANYAGFEJ fejObj{KeyObj(dbrec::anyag::K_ANYAGFEJ_DATUM, nullptr)};
    ANYAGLAB labObj;
    ARUTORZS aruObj;
    RAKTARTORZS raktartorzsObj;
    TEMPLIST rowObj;
    PARTNER partnerObj;
    partnerObj.BindDb(task.partner);
    // The members point at objects on this stack frame and are valid during Run alone. They are
    // set back to null afterwards, which also makes PartnerOpen answer false.
    fej = &fejObj, lab = &labObj, aru = &aruObj, raktartorzs = &raktartorzsObj, row = &rowObj, partner = &partnerObj;
    specialOnly = true;
    int st = Run();
    fej = nullptr, lab = nullptr, aru = nullptr, raktartorzs = nullptr, row = nullptr, partner = nullptr;
    return st;
}

// Selects the headers for the stock register and prepares the collector's positions: `lab` on the
// first excise line and, when the database is open, `partner` on the document's partner.
int TAnyagKartonJovedekiTetelesQuery::KeepHead() {
    const anyagfej_rec& h = fej->rec;
    if (h.mozgastipus != 1) return 0;
    const int32_t k = h.mozgasnem;
    // A returnKind of 0 means that returns are not listed, so it is tested before the comparison;
    // otherwise kind 0 would be let in.
    if (!(k == 1 || k == 2 || k == 3 || k == 5 || (returnKind && k == returnKind))) return 0;
    // There is no lower date limit on purpose of the opening stock: documents before the first
    // date are needed for it.
    if (h.datum > lastDate || BookModeDrops(h.konyvmod)) return 0;
    if (FirstExciseLine() != 0) return 0;
    // The result is not a condition. An unknown partner keeps its document in the register, and
    // AmountField then counts it as not from the EU.
    if (PartnerOpen()) FindPartner(FieldText(h.partner1).c_str());
    return 1;
}

// Chooses the one column that gets the quantity: 10 to 13 raise the stock, 14 to 17 lower it. A
// filled `mnbkod` marks a foreign document; for kind 3 that means 16 with an EU tax number and 17
// without one, and 14 when the code is blank.
int TAnyagKartonJovedekiTetelesQuery::AmountField() {
    const anyagfej_rec& h = fej->rec;
    const int32_t k = h.mozgasnem;
    const bool domestic = FieldText(h.mnbkod).empty();
    auto euPartner = [&] {
        const std::string tax = partner && partner->IsOk() ? FieldText(partner->rec.adoszam) : std::string();
        return !tax.empty() && EUTax(tax.c_str()) != 0;
    };
    if (k == 2 || k == 5) return domestic ? 10 : (euPartner() ? 11 : 12);
    if (k == 3) return domestic ? 14 : (euPartner() ? 16 : 17);
    if (k == 1) return 15;
    // Reached only by the configured return kind, since KeepHead lets no other number past the
    // cases above.
    return 13;
}

int TAnyagKartonJovedekiTetelesQuery::QueryList() {
    // Reset on every run, and it stays 0 when the setting is off or no movement kind has the
    // configured name.
    returnKind = 0;
    if (Setting("VISSZARU", 0)) {
        const std::string name = SettingText("VISSZARUMOZGASNEM", 31, "");
        for (const auto& k : kinds)
            if (rstrcmp(k.name.c_str(), name.c_str(), 0) == 0) {
                returnKind = k.number;
                break;
            }
    }
    TFilterWalk walk(this, [this] { return KeepHead(); });
    // The range starts at date 0 so that the whole earlier history of the warehouse goes into the
    // opening stock, and it ends with the last document number of the last date.
    DateKey from{static_cast<int32_t>(warehouse), 0, 0};
    DateKey to{static_cast<int32_t>(warehouse), static_cast<int32_t>(lastDate), kMaxNumber};
    return CollectWalk(walk, fej, sizeof from, dbrec::anyag::K_ANYAGFEJ_DATUM, &from, &to, [&]() -> int {
        const anyagfej_rec h = fej->rec;
        const bool issue = static_cast<signed char>(h.beki) <= 0;
        const int field = AmountField();
        // KeepHead has already placed `lab` on the first excise line, so the loop body runs before
        // the first call of NextExciseLine.
        for (int line = 0; line == 0; line = NextExciseLine()) {
            TEMPLIST r;
            PutTempText(r.rec, 1, FieldText(lab->rec.cikkszam).c_str());
            PutTempLong(r.rec, 2, h.datum);
            // A movement before the period keeps its sign in field 9 and gets no document number:
            // an issue of 5 is stored as -5. The missing field 3 is how PrintList recognises an
            // opening row.
            if (h.datum < firstDate) {
                PutTempAmount(r.rec, 9, issue ? -lab->rec.mozgas : lab->rec.mozgas);
            } else {
                PutTempLong(r.rec, 3, h.tetelszam);
                PutTempText(r.rec, 7, FieldText(h.partner1).c_str());
                // All eight columns are written, with zero in those that do not apply, so both
                // printers can add them up without asking which one was used.
                for (int f = 10; f <= 17; ++f) PutTempAmount(r.rec, f, f == field ? lab->rec.mozgas : 0.0);
            }
            if (int st = StoreRow(r)) return st;
        }
        return 0;
    });
}

// Prints one section per item: opening stock, one entry per line of the period, closing stock. It
// depends on the rows coming by item and then by date, which puts the opening rows ahead of the
// others.
int TAnyagKartonJovedekiTetelesQuery::PrintList() {
    int st = StartRowWalk();
    if (st != 0) return st;
    JovedekiHeadline("Jövedéki nyilvántartás"_cp, "!/*title*/", "", "",
                     {{"", "", "", "K é s z l e t n ö v e k e d é s"_cp, "K é s z l e t c s ö k k e n é s"_cp},
                      {"Tétel"_cp, "Dátum"_cp, "Partner", "Belf.ről"_cp, "Tagáll.ból"_cp, "Import", "Visszáru"_cp,
                       "Belf.re", "Kisker.be", "Tagáll.ba"_cp, "Export"}});
    *prnOut << autopage(true) << counter(0) << size(0) << pagelengthforce(true);
    const int d = quantityDecimals;
    auto real_ = [&](double x) { return real(x, d, nullptr); };
    bool first = true;
    while (st == 0) {
        // Asked once per item, so a stop lets the item in progress finish with its closing stock.
        if (Cancelled()) return kListStopped;
        // A copy is needed because GetNextObj replaces the contents of `row` while the item is
        // still being compared.
        const std::string item = TempText(row->rec, 1);
        const bool found = FindArticleRecord(*aru, item.c_str());
        FindStockItem(warehouse, item);
        if (!first) *prnOut << formfeed;
        first = false;
        *prnOut << title(found ? FieldText(aru->rec.nev).c_str() : "") << form(2) << linefeed;
        *prnOut << "Megnevezés:"_cp << FieldText(aru->rec.nev) << linefeed << "Vámtarifaszám:"_cp
                << FieldText(raktartorzs->rec.vamtarifakod) << linefeed << "Mennyiségi egység:"_cp
                << FieldText(aru->rec.mennyegyseg) << linefeed << "Cikkszám:"_cp << FieldText(aru->rec.cikkszam)
                << linefeed << linefeed;
        double balance = 0;
        while (st == 0 && rstrcmp(TempText(row->rec, 1).c_str(), item.c_str(), 0) == 0 &&
               TempText(row->rec, 3).empty()) {
            // Every amount is rounded before it is added, so the balance agrees with the printed
            // figures. With one decimal, 0.26 and 0.26 count as 0.3 and 0.3 and give 0.6, not 0.5.
            balance += Round(TempAmount(row->rec, 9), d);
            st = GetNextObj();
        }
        *prnOut << form(0) << lineseparator << form(1) << "Nyitókészlet:"_cp;
        // The label, nine blanks and the balance fill the eleven columns of the heading, so the
        // balance stands in the last one.
        for (int i = 0; i < 9; ++i) *prnOut << blank;
        *prnOut << real_(balance) << linefeed << form(0) << lineseparator;
        while (st == 0 && rstrcmp(TempText(row->rec, 1).c_str(), item.c_str(), 0) == 0) {
            const bool partnerFound = FindPartner(TempText(row->rec, 7).c_str());
            *prnOut << form(1) << TempLong(row->rec, 3) << date(TempLong(row->rec, 2))
                    << (partnerFound ? FieldText(partner->rec.partnernev) : std::string());
            for (int f = 10; f <= 17; ++f) {
                const double a = Round(TempAmount(row->rec, f), d);
                *prnOut << real_(a);
                // Columns up to 13 add and the rest subtract: an opening stock of 10 with 4 in
                // column 10 and later 3 in column 16 closes at 11. This must match the numbering
                // in AmountField.
                balance += f <= 13 ? a : -a;
            }
            *prnOut << linefeed;
            if (partnerFound) {
                const std::string zip = FieldText(partner->rec.iranyitoszam), city = FieldText(partner->rec.varos);
                *prnOut << blank << blank << (zip.empty() ? city : zip + " " + city) << linefeed << blank << blank
                        << FieldText(partner->rec.utca) << linefeed;
            }
            st = GetNextObj();
        }
        *prnOut << form(0) << lineseparator << form(1) << "Zárókészlet:"_cp;
        for (int i = 0; i < 9; ++i) *prnOut << blank;
        *prnOut << real_(balance) << linefeed << form(0) << lineseparator;
    }
    *prnOut << form(0) << lineseparator;
    // Status 2 is the normal end of the rows; any other status is passed on as an error.
    return st == 2 ? 0 : st;
}

// ---- the summary register ----

int TAnyagKartonJovedekiKivonatQuery::PrintList() {
    int st = StartRowWalk();
    if (st != 0) return st;
    JovedekiHeadline("Jövedéki nyilvántartás"_cp, "Jövedéki nyilvántartás"_cp, "", "",
                     {{"Név/Vámtarifaszám"_cp, "Nyitó"_cp, "Belf.ről"_cp, "Tagáll.ból"_cp, "Import",
                       "Visszáru"_cp, "Belf.re", "Kisker.", "Tagállam"_cp, "Export", "Záró"_cp}});
    *prnOut << autopage(true) << counter(0) << size(0) << pagelengthforce(true);
    const int d = quantityDecimals;
    auto real_ = [&](double x) { return real(x, d, nullptr); };
    while (st == 0) {
        const std::string item = TempText(row->rec, 1);
        // Element i belongs to row field i + 9, so element 0 is the opening stock and 1 to 8 are
        // the movement columns.
        double sums[9] = {};
        while (st == 0 && rstrcmp(TempText(row->rec, 1).c_str(), item.c_str(), 0) == 0) {
            for (int f = 9; f <= 17; ++f) sums[f - 9] += Round(TempAmount(row->rec, f), d);
            st = GetNextObj();
            if (Cancelled()) return kListStopped;
        }
        const bool found = FindArticleRecord(*aru, item.c_str());
        // The item code serves as the label when the article no longer has a record, so its
        // quantities still appear.
        std::string label = item;
        if (found) label = FieldText(aru->rec.nev) + " [" + FieldText(aru->rec.mennyegyseg) + "]";
        *prnOut << form(1) << label;
        double closing = sums[0];
        for (int i = 0; i < 9; ++i) {
            *prnOut << real_(sums[i]);
            // Elements 1 to 4 are increases and 5 to 8 decreases. With 10 at 0, 4 at 1 and 3 at 7
            // the closing stock is 10 + 4 - 3 = 11, the same result as in the itemised register.
            if (i >= 1) closing += i <= 4 ? sums[i] : -sums[i];
        }
        *prnOut << real_(closing) << linefeed;
        if (FindStockItem(warehouse, item)) *prnOut << FieldText(raktartorzs->rec.vamtarifakod) << linefeed;
    }
    *prnOut << form(0) << lineseparator;
    return st == 2 ? 0 : st;
}

// ---- the import register ----

TAnyagKartonImportJovedekiQuery::TAnyagKartonImportJovedekiQuery(TWindow* window, TAbortWindow* abort,
                                                                 const char* handOverFolder,
                                                                 const char* jobSection, TPrnOut* stream,
                                                                 int footer)
    : TAnyagJovedekiRootQuery(window, abort, handOverFolder, jobSection, stream, footer, false) {}

int TAnyagKartonImportJovedekiQuery::Execute() {
    if (int st = BeginRun()) return st;
    specialOnly = true;
    MakeCurrent();
    ANYAGFEJ fejObj{KeyObj(dbrec::anyag::K_ANYAGFEJ_DATUM, nullptr)};
    ANYAGLAB labObj;
    ARUTORZS aruObj;
    RAKTAR raktarObj;
    CEG cegObj;
    PARTNER partnerObj;
    partnerObj.BindDb(task.partner);
    // The company record is read from the system database and the partner from its own, so both
    // objects are bound before FetchList and the document filter use them.
    cegObj.BindDb(task.system);
    fej = &fejObj, lab = &labObj, aru = &aruObj, raktar = &raktarObj, ceg = &cegObj, partner = &partnerObj;
    int st = Run();
    fej = nullptr, lab = nullptr, aru = nullptr, raktar = nullptr, ceg = nullptr, partner = nullptr;
    return st;
}

// The warehouse and company records are read once and stay in their objects after the lock is
// released, because PrintList writes their names and address beside every item.
int TAnyagKartonImportJovedekiQuery::FetchList() {
    if (int st = TAnyagJovedekiRootQuery::FetchList()) return st;
    MakeCurrent();
    GroupLock lock;
    lock.SetTries(3);
    lock.AddRead(raktar, ceg, nullptr);
    lock.Lock();
    if (lock.GetLockStatus() != 2) {
        lock.Unlock();
        return kListLockRefused;
    }
    int32_t w = static_cast<int32_t>(warehouse), c = static_cast<int32_t>(company);
    const bool warehouseFound =
        raktar->Find(KeyObj(dbrec::anyag::K_RAKTAR_RAKTARKOD, &w, 4)) == 0 && raktar->rec.raktarkod == w;
    const bool companyFound = ceg->Find(KeyObj(dbrec::biltosys::K_CEG_CEGKOD, &c, 4)) == 0 && ceg->rec.cegkod == c;
    lock.Unlock();
    // Both records are required here, unlike in the base class, which accepts a missing warehouse.
    // Status 2 ends the list when either is not found.
    return warehouseFound && companyFound ? 0 : 2;
}

// This register prints while it walks the documents, so the documents, lines and articles stay
// under one lock for the whole walk.
void TAnyagKartonImportJovedekiQuery::AddDirectLocks(GroupLock& lock) {
    lock.AddRead(fej, lab, aru, nullptr);
    if (PartnerOpen()) lock.AddRead(partner, nullptr);
}

// Keeps receipts of kind 5 whose partner is neither in the EU nor Hungarian. A partner that cannot
// be found drops the document, since its origin cannot be told.
int TAnyagKartonImportJovedekiQuery::FilterFunc() {
    const anyagfej_rec& h = fej->rec;
    if (h.mozgastipus != 1 || h.mozgasnem != 5) return 0;
    if (h.datum < firstDate || h.datum > lastDate || BookModeDrops(h.konyvmod)) return 0;
    if (!FindPartner(FieldText(h.partner1).c_str())) return 0;
    const std::string tax = FieldText(partner->rec.adoszam);
    // Hungarian numbers are tested separately because they may be written without country letters,
    // as plain eight digits.
    if (EUTax(tax.c_str()) != 0 || IsHungarianTaxNumber(tax.c_str())) return 0;
    // Success also leaves `lab` and `aru` on the first excise line, where the line loop of
    // PrintList begins.
    return FirstExciseLine() == 0;
}

int TAnyagKartonImportJovedekiQuery::PrintList() {
    DateKey from{static_cast<int32_t>(warehouse), static_cast<int32_t>(firstDate), 0};
    DateKey to{static_cast<int32_t>(warehouse), static_cast<int32_t>(lastDate), kMaxNumber};
    int st = InitQuery(fej, sizeof from, dbrec::anyag::K_ANYAGFEJ_DATUM, &from, &to, 0);
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    JovedekiHeadline("Karton lista", "Import jövedéki nyilvántartás"_cp, "", "",
                     {{"", "A termék"_cp, "", "", "Vámokmány,"_cp, "Vámhatári"_cp, "Adóraktár"_cp, "Belf.forg.",
                       "Raktár neve, címe"_cp, "Készletre"_cp, "Beszerzés"_cp},
                      {"Sor.", "megnevezése"_cp, "Mennyiség"_cp, "Számlaszám"_cp, "azonosítója"_cp, "belépés"_cp,
                       "eng.száma"_cp, "vámkezelés"_cp, "üzmeltető adószáma"_cp, "vétel"_cp, "célja"_cp}});
    *prnOut << autopage(true) << counter(0) << size(0) << pagelengthforce(true) << form(1);
    // The warehouse name is broken into pieces of 15 characters; the first three go one below the
    // other in the same column of each entry.
    const std::vector<std::string> store = Rows(FieldText(raktar->rec.nev), 4, 15);
    auto cellOrBlank = [&](const std::string& s) {
        if (s.empty())
            *prnOut << blank;
        else
            *prnOut << s;
    };
    while (st == 0) {
        if (Cancelled()) return kListStopped;
        const anyagfej_rec h = fej->rec;
        const std::string text = FieldText(h.szoveg);
        std::string entry, purpose;
        // The header text holds two values divided by the first slash: "A1/resale" gives "A1" for
        // the entry column and "resale" for the purpose. Without a slash both columns remain
        // empty.
        if (size_t slash = text.find('/'); slash != std::string::npos)
            entry = text.substr(0, slash), purpose = text.substr(slash + 1);
        for (int line = 0; line == 0; line = NextExciseLine()) {
            *prnOut << static_cast<long>(h.tetelszam) << FieldText(lab->rec.cikkszam)
                    << QuantityWithUnit(lab->rec.mozgas) << FieldText(h.bizonylatszam) << FieldText(h.szallitoszam)
                    << entry;
            cellOrBlank(store[0]);
            *prnOut << purpose << FieldText(ceg->rec.cegnev) << date(h.datum) << FieldText(h.utobizszam) << linefeed;
            cellOrBlank(aru->IsOk() ? FieldText(aru->rec.nev) : std::string());
            *prnOut << blank << blank << blank << blank << blank;
            cellOrBlank(store[1]);
            *prnOut << blank << FieldText(ceg->rec.varos) << linefeed;
            *prnOut << FieldText(aru->rec.itj) << blank << blank << blank << blank << blank;
            cellOrBlank(store[2]);
            *prnOut << blank << FieldText(ceg->rec.utca) << linefeed;
            // Eight blanks bring the tax number into the ninth column, under the company's name,
            // town and street.
            for (int i = 0; i < 8; ++i) *prnOut << blank;
            *prnOut << FieldText(ceg->rec.adoszam) << linefeed << linefeed;
        }
        st = GetNextObj();
    }
    *prnOut << form(0) << lineseparator;
    return st == 2 ? 0 : st;
}

// ---- the EU register ----

TAnyagKartonEUJovedekiQuery::TAnyagKartonEUJovedekiQuery(TWindow* window, TAbortWindow* abort,
                                                         const char* handOverFolder, const char* jobSection,
                                                         TPrnOut* stream, int footer)
    : TAnyagJovedekiRootQuery(window, abort, handOverFolder, jobSection, stream, footer, true) {}

// The codes of the article features that hold the kind, the quantity factor and the tax rate
// factor can be set per job; 5, 4 and 6 apply when they are not given.
void TAnyagKartonEUJovedekiQuery::ReadParams() {
    TAnyagJovedekiRootQuery::ReadParams();
    kindFeature = ParamLong("PARAM11", 5);
    quantityFeature = ParamLong("PARAM12", 4);
    taxFeature = ParamLong("PARAM13", 6);
}

const char* TAnyagKartonEUJovedekiQuery::TransactionName() const { return "Anyag: Jövedéki"_cp; }

void TAnyagKartonEUJovedekiQuery::AddCollectLocks(GroupLock& lock) {
    lock.AddRead(fej, lab, aru, feature, raktar, nullptr);
    if (PartnerOpen()) lock.AddRead(partner, nullptr);
}

void TAnyagKartonEUJovedekiQuery::AddPrintLocks(GroupLock& lock) { lock.AddRead(aru, feature, nullptr); }

int TAnyagKartonEUJovedekiQuery::Execute() {
    if (int st = BeginRun()) return st;
    specialOnly = true;
    MakeCurrent();
    ANYAGFEJ fejObj{KeyObj(dbrec::anyag::K_ANYAGFEJ_DATUM, nullptr)};
    ANYAGLAB labObj;
    ARUTORZS aruObj;
    RAKTAR raktarObj;
    ARUJELLEMZO featureObj;
    // A second pair of document objects, ordered by invoice number, lets Forwarded search while
    // `fej` and `lab` serve the main walk.
    ANYAGFEJ fej2Obj{KeyObj(dbrec::anyag::K_ANYAGFEJ_BIZSZAM, nullptr)};
    ANYAGLAB lab2Obj;
    TEMPLIST rowObj;
    PARTNER partnerObj;
    partnerObj.BindDb(task.partner);
    fej = &fejObj, lab = &labObj, aru = &aruObj, raktar = &raktarObj, feature = &featureObj;
    fej2 = &fej2Obj, lab2 = &lab2Obj, row = &rowObj, partner = &partnerObj;
    int st = Run();
    fej = nullptr, lab = nullptr, aru = nullptr, raktar = nullptr, feature = nullptr;
    fej2 = nullptr, lab2 = nullptr, row = nullptr, partner = nullptr;
    return st;
}

// Keeps receipts of kind 5 from partners in other EU states, except those whose delivery number
// begins with EKO; these belong to the tax derivation.
int TAnyagKartonEUJovedekiQuery::KeepHead() {
    const anyagfej_rec& h = fej->rec;
    if (h.mozgastipus != 1 || h.mozgasnem != 5) return 0;
    if (h.datum < firstDate || h.datum > lastDate || BookModeDrops(h.konyvmod)) return 0;
    if (!ForeignEUPartner() || BeginsWithEko(h.szallitoszam)) return 0;
    return FirstExciseLine() == 0;
}

// The value is set on both outcomes, to an empty text when the article lacks the feature. The
// article and feature code are checked again after the search so that a neighbouring record is not
// taken.
bool TAnyagKartonEUJovedekiQuery::Feature(const std::string& item, long code, std::string& value) {
    FeatureKey key{};
    std::memcpy(key.cikkszam, item.data(), std::min<size_t>(item.size(), 16));
    key.jellemzokod = static_cast<int32_t>(code);
    const bool found = feature->Find(KeyObj(dbrec::anyag::K_ARUJELLEMZO_AZON, &key, sizeof key)) == 0 &&
                       FieldText(feature->rec.cikkszam) == item && feature->rec.jellemzokod == key.jellemzokod;
    value = found ? FieldText(feature->rec.jellemzoertek) : std::string();
    return found;
}

// Adds up what left the warehouse again under the same invoice number on the same day with
// movement kind 1. Two such documents with 30 and 20 of the item give 50.
double TAnyagKartonEUJovedekiQuery::Forwarded(const anyagfej_rec& head, const std::string& item) {
    InvoiceKey key{};
    key.raktarkod = head.raktarkod;
    std::memcpy(key.bizonylatszam, head.bizonylatszam, sizeof key.bizonylatszam);
    const std::string text = FieldText(head.bizonylatszam);
    double sum = 0;
    for (int st = fej2->Find(KeyObj(dbrec::anyag::K_ANYAGFEJ_BIZSZAM, &key, sizeof key)); st == 0;
         st = fej2->Goto(NavNext)) {
        const anyagfej_rec& h = fej2->rec;
        // Documents with the same invoice number are adjacent in this key, so the first one with a
        // different warehouse or number ends the search.
        if (h.raktarkod != head.raktarkod || rstrcmp(FieldText(h.bizonylatszam).c_str(), text.c_str(), 0) != 0) break;
        if (h.datum == head.datum && h.mozgasnem == 1)
            for (fej2->FirstANYAGLAB(*lab2); lab2->IsOk(); (*lab2)[NavNext])
                if (FieldText(lab2->rec.cikkszam) == item) sum += lab2->rec.mozgas;
    }
    return sum;
}

// Writes the total of one item for a warehouse or for the whole list. With an article record the
// converted quantity is the factor feature times the sum, or 0 without the feature; without the
// record only the code and the rounded sum are printed.
void TAnyagKartonEUJovedekiQuery::SummaryLine(const std::string& item, double sum) {
    const int d = quantityDecimals;
    if (FindArticleRecord(*aru, item.c_str())) {
        const std::vector<std::string> name = Rows(FieldText(aru->rec.nev), 2, 15);
        std::string kindText, factor;
        const bool hasKind = Feature(item, kindFeature, kindText);
        const bool hasFactor = Feature(item, quantityFeature, factor);
        *prnOut << form(1) << name[0] << FieldText(aru->rec.itj);
        if (hasKind)
            *prnOut << kindText;
        else
            *prnOut << blank;
        *prnOut << Amount2(prnOut, hasFactor ? ParseCommaDecimal(factor.c_str()) * sum : 0.0) << blank << blank << blank
                << blank << QuantityWithUnit(sum) << linefeed << name[1] << linefeed;
    } else {
        *prnOut << form(1) << item;
        for (int i = 0; i < 7; ++i) *prnOut << blank;
        *prnOut << Amount2(prnOut, Round(sum, d)) << linefeed;
    }
}

void TAnyagKartonEUJovedekiQuery::ItemSums(const std::string& warehouseField) {
    // The rows of one warehouse (or of all once their warehouse is cleared) by item code.
    char key[kTempKeyLength] = {};
    // The bytes after the warehouse stay zero, so the search key sorts ahead of that warehouse's
    // rows and leads to the first of them.
    std::memcpy(key, warehouseField.data(), std::min<size_t>(warehouseField.size(), kTempFieldChars));
    TEMPLIST r;
    r.Find(KeyObj(dbrec::dbwtemp::K_TEMPLIST_INDEX, key, kTempKeyLength));
    // An exact hit is not expected, because the rows have an item code as well. Status 2 with an
    // address means that the object stands on the next row, which is just what is wanted.
    if (!(r.IsOk() || (r.Status() == 2 && r.Addr() != 0))) return;
    if (TempText(r.rec, 1) != warehouseField) return;
    *prnOut << form(0) << lineseparator;
    std::string item = TempText(r.rec, 2);
    double sum = 0;
    while (true) {
        const bool stop = Cancelled();
        sum += TempAmount(r.rec, 10);
        // The current row is added before stepping on, since the step replaces its fields. From
        // here on `r` holds the next row, and the comparison decides whether the group is
        // complete.
        const bool end = r.Goto(NavNext) != 0 || TempText(r.rec, 1) != warehouseField;
        if (end || stop || TempText(r.rec, 2) != item) {
            // Rows with A 2, A 3 and B 4 produce the lines A 5 and B 4. After a stop, the sum
            // reached so far is still printed before the loop is left.
            SummaryLine(item, sum);
            sum = 0;
            if (end || stop) break;
            item = TempText(r.rec, 2);
        }
    }
}

// Prints each document as it is walked and stores a row for every line at the same time; the
// totals per warehouse and the grand total in PrintList are made from these rows.
int TAnyagKartonEUJovedekiQuery::QueryList() {
    TFilterWalk walk(this, [this] { return KeepHead(); });
    DateKey from{0, 0, 0};
    // The range covers many warehouses instead of one, so the dates cannot be limited by the key
    // and are tested in KeepHead.
    DateKey to{40959, kMaxNumber, kMaxNumber};
    int st = walk.InitQuery(fej, sizeof from, dbrec::anyag::K_ANYAGFEJ_DATUM, &from, &to, 0);
    // Checked before the headline is written, so a period without matching documents leaves no
    // empty page behind.
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    JovedekiHeadline("Jövedéki lista"_cp, "Bejegyzett kereskedő szállító nyilvántartás"_cp, "!/*title*/",
                     "Raktár:"_cp,
                     {{"F o g a d o t t   j ö v e d é k i   t e r m é k"_cp, "T a g á l l a m i   f e l a d ó"_cp,
                       "Termékkísérő"_cp, "Fogadóhelyen"_cp, "Továbbított"_cp},
                      {"megnevezése"_cp, "vámtarifaszáma"_cp, "fajtakód"_cp, "mennyisége"_cp, "fogadás ideje"_cp,
                       "neve", "jöv.eng.száma"_cp, "okmány száma"_cp, "beraktározott"_cp, "mennyiség"_cp}});
    *prnOut << autopage(true) << counter(0) << size(0) << pagelengthforce(true) << form(1);
    long current = fej->rec.raktarkod;
    auto warehouseTitle = [&](long code) {
        int32_t k = static_cast<int32_t>(code);
        if (raktar->Find(KeyObj(dbrec::anyag::K_RAKTAR_RAKTARKOD, &k, 4)) == 0 && raktar->rec.raktarkod == k)
            *prnOut << title(FieldText(raktar->rec.nev).c_str());
    };
    warehouseTitle(current);
    while (st == 0) {
        const anyagfej_rec h = fej->rec;
        const std::vector<std::string> partnerName = Rows(FieldText(partner->rec.partnernev), 2, 15);
        const std::string licence = JovedekiEngedelyszam(partner->rec);
        // The excise lines are read first: the forwarded quantities move the document set.
        std::vector<anyaglab_rec> lines;
        for (int line = 0; line == 0; line = NextExciseLine()) lines.push_back(lab->rec);
        for (const anyaglab_rec& l : lines) {
            const std::string item = FieldText(l.cikkszam);
            const double q = l.mozgas;
            // Collecting all lines beforehand left `aru` at a later position, so the article is
            // read again for each line before its name and unit are printed.
            FindArticleRecord(*aru, item.c_str());
            const std::vector<std::string> name = Rows(FieldText(aru->rec.nev), 2, 15);
            std::string kindText, factor;
            const bool hasKind = Feature(item, kindFeature, kindText);
            const bool hasFactor = Feature(item, quantityFeature, factor);
            const double forwarded = Forwarded(h, item);
            *prnOut << form(1) << name[0] << FieldText(aru->rec.itj);
            if (hasKind)
                *prnOut << kindText;
            else
                *prnOut << blank;
            *prnOut << Amount2(prnOut, hasFactor ? ParseCommaDecimal(factor.c_str()) * q : 0.0) << date(h.datum)
                    << partnerName[0] << licence << FieldText(h.szallitoszam) << QuantityWithUnit(q)
                    << QuantityWithUnit(forwarded) << linefeed;
            TEMPLIST r;
            // Warehouse and item come first because ItemSums searches and groups by these two
            // fields.
            PutTempLong(r.rec, 1, l.raktarkod);
            PutTempText(r.rec, 2, item.c_str());
            PutTempAmount(r.rec, 10, q);
            PutTempAmount(r.rec, 11, forwarded);
            if (int stored = StoreRow(r)) return stored;
            *prnOut << name[1] << blank << blank << blank << blank << partnerName[1] << linefeed << linefeed;
        }
        // Asked after a whole document, so no document is left half printed.
        if (Cancelled()) return kListStopped;
        st = walk.GetNextObj();
        // KeepHead has already set `lab`, `aru` and `partner` for the next document, so nothing
        // needs to be read again within the same warehouse.
        if (st == 0 && fej->rec.raktarkod == current) continue;
        if (st != 0 && st != 2) return st;
        // Runs when the warehouse changes and at the end of the walk, so the last warehouse gets
        // its totals too.
        ItemSums(Number12Text(current));
        *prnOut << form(0) << lineseparator << formfeed;
        if (st == 0) {
            current = fej->rec.raktarkod;
            warehouseTitle(current);
            // The totals have moved `aru` to other articles. These two calls are made for the
            // positions they set, not for their results, so that the loop finds line, article and
            // partner as KeepHead had left them.
            FirstExciseLine();
            ForeignEUPartner();
        }
    }
    return 0;
}

int TAnyagKartonEUJovedekiQuery::PrintList() {
    // The grand total: the rows' warehouses are cleared so that they come back by item code.
    {
        CollectTransaction trans(TransactionName());
        TEMPLIST r;
        for (int st = r.Goto(NavFirst); st == 0; st = r.Goto(NavNext)) {
            PutTempText(r.rec, 1, "");
            if (int written = r.Write()) return written;
        }
        trans.End(nullptr);
    }
    *prnOut << title("Összes"_cp);
    // With field 1 the same on all rows, those of one item stand together whatever their
    // warehouse: 5 in one and 7 in another are printed as a single 12.
    ItemSums("");
    *prnOut << form(0) << lineseparator;
    return Cancelled() ? kListStopped : 0;
}

// ---- the tax derivation ----

void TAnyagKartonEUJovedekiKulonQuery::AddCollectLocks(GroupLock& lock) {
    lock.AddRead(fej, lab, aru, raktartorzs, feature, raktar, tariff, nullptr);
    if (PartnerOpen()) lock.AddRead(partner, nullptr);
}

void TAnyagKartonEUJovedekiKulonQuery::AddPrintLocks(GroupLock& lock) {
    lock.AddRead(aru, feature, kind, nullptr);
    if (PartnerOpen()) lock.AddRead(partner, nullptr);
}

int TAnyagKartonEUJovedekiKulonQuery::Execute() {
    if (int st = BeginRun()) return st;
    specialOnly = true;
    MakeCurrent();
    ANYAGFEJ fejObj{KeyObj(dbrec::anyag::K_ANYAGFEJ_DATUM, nullptr)};
    ANYAGLAB labObj;
    ARUTORZS aruObj;
    RAKTAR raktarObj;
    ARUJELLEMZO featureObj;
    MOZGASNEM kindObj;
    VAMTARIFA tariffObj;
    RAKTARTORZS raktartorzsObj;
    TEMPLIST rowObj;
    PARTNER partnerObj;
    partnerObj.BindDb(task.partner);
    fej = &fejObj, lab = &labObj, aru = &aruObj, raktar = &raktarObj, feature = &featureObj, kind = &kindObj;
    tariff = &tariffObj, raktartorzs = &raktartorzsObj, row = &rowObj, partner = &partnerObj;
    int st = Run();
    fej = nullptr, lab = nullptr, aru = nullptr, raktar = nullptr, feature = nullptr, kind = nullptr;
    tariff = nullptr, raktartorzs = nullptr, row = nullptr, partner = nullptr;
    return st;
}

// Takes receipts of kind 5 and issues of kind 3 with EU partners, and requires the EKO delivery
// number that the EU register leaves out.
int TAnyagKartonEUJovedekiKulonQuery::KeepHead() {
    const anyagfej_rec& h = fej->rec;
    if (h.mozgastipus != 1 || (h.mozgasnem != 5 && h.mozgasnem != 3)) return 0;
    if (h.datum < firstDate || h.datum > lastDate || BookModeDrops(h.konyvmod)) return 0;
    if (!ForeignEUPartner() || !BeginsWithEko(h.szallitoszam)) return 0;
    return FirstExciseLine() == 0;
}

int TAnyagKartonEUJovedekiKulonQuery::QueryList() {
    TFilterWalk walk(this, [this] { return KeepHead(); });
    DateKey from{static_cast<int32_t>(warehouse), 0, 0};
    DateKey to{static_cast<int32_t>(warehouse), kMaxNumber, kMaxNumber};
    return CollectWalk(walk, fej, sizeof from, dbrec::anyag::K_ANYAGFEJ_DATUM, &from, &to, [&]() -> int {
        const anyagfej_rec h = fej->rec;
        // The direction byte is read as signed, and any value above 0 is a receipt. It decides
        // which of the two tax columns is filled.
        const bool receipt = static_cast<signed char>(h.beki) > 0;
        const std::string tax = FieldText(partner->rec.adoszam);
        long dated = 0;
        if (SellingPriceMovement(h.mozgasnem)) {
            dated = h.datum;
        } else {
            const char* s = h.szoveg;
            // Looks for "yy.mm.dd/" at the start of the header text. Each test runs only if those
            // before it held, so a short text is not read beyond its closing zero.
            const bool form = Digit(s[0]) && Digit(s[1]) && s[2] == '.' && Digit(s[3]) && Digit(s[4]) && s[5] == '.' &&
                              Digit(s[6]) && Digit(s[7]) && s[8] == '/';
            // "24.03.15/" becomes 20000000 + 240000 + 300 + 15 = 20240315, so two-digit years
            // count as 2000 to 2099. In any other form `dated` stays 0 and the printed date column
            // is blank.
            if (form)
                dated = 20000000 + ((s[0] - '0') * 10 + (s[1] - '0')) * 10000 +
                        ((s[3] - '0') * 10 + (s[4] - '0')) * 100 + (s[6] - '0') * 10 + (s[7] - '0');
        }
        for (int line = 0; line == 0; line = NextExciseLine()) {
            const anyaglab_rec l = lab->rec;
            const std::string item = FieldText(l.cikkszam);
            TEMPLIST r;
            // Fields 1 and 2, the country letters of the tax number and the partner code, put the
            // rows in the order in which PrintList forms its totals.
            PutTempText(r.rec, 1, tax.substr(0, 2).c_str());
            PutTempText(r.rec, 2, FieldText(h.partner1).c_str());
            if (dated) PutTempLong(r.rec, 3, dated);
            PutTempLong(r.rec, 4, h.tetelszam);
            PutTempText(r.rec, 5, item.c_str());
            // The line number keeps two lines of the same article in one document apart.
            PutTempLong(r.rec, 6, l.tetelsorszam);
            PutTempText(r.rec, 7, FieldText(h.bizonylatszam).c_str());
            PutTempText(r.rec, 8, FieldText(h.szallitoszam).c_str());
            PutTempAmount(r.rec, 9, l.mozgas);
            PutTempAmount(r.rec, 10, l.mozgas * LinePrice(h.mozgasnem, l));
            if (FindStockItem(l.raktarkod, item) && raktartorzs->rec.vamtarifakod[0]) {
                const std::string code = FieldText(raktartorzs->rec.vamtarifakod);
                PutTempText(r.rec, 11, code.c_str());
                char key[sizeof tariff->rec.vamtarifakod] = {};
                std::memcpy(key, code.data(), std::min(code.size(), sizeof key - 1));
                if (tariff->Find(KeyObj(dbrec::anyag::K_VAMTARIFA_VAMTARIFAKOD, key, sizeof key)) == 0 &&
                    FieldText(tariff->rec.vamtarifakod) == code) {
                    const std::string name = FieldText(tariff->rec.vamtarifanev).substr(0, 30);
                    // A row field is shorter than the tariff name may be, so the name, cut to 30
                    // characters, is spread over fields 12 and 13; PrintList joins them again.
                    PutTempText(r.rec, 12, name.c_str());
                    if (name.size() > static_cast<size_t>(kTempFieldChars))
                        PutTempText(r.rec, 13, name.substr(kTempFieldChars).c_str());
                }
            }
            PutTempLong(r.rec, 14, h.mozgasnem);
            std::string first, second;
            const bool hasFirst = Feature(item, quantityFeature, first);
            const bool hasSecond = Feature(item, taxFeature, second);
            // Both features are needed, otherwise the tax is 0. A factor of "0,5", a quantity of
            // 100 and a tax feature of "20" give 0.5 * 100 * 20 = 1000.
            const double taxQuantity =
                hasFirst && hasSecond ? ParseCommaDecimal(first.c_str()) * l.mozgas * ParseCommaDecimal(second.c_str())
                                      : 0.0;
            PutTempAmount(r.rec, 15, receipt ? taxQuantity : 0.0);
            PutTempAmount(r.rec, 16, receipt ? 0.0 : taxQuantity);
            if (int st = StoreRow(r)) return st;
        }
        return 0;
    });
}

int TAnyagKartonEUJovedekiKulonQuery::PrintList() {
    int st = StartRowWalk();
    if (st != 0) return st;
    // The first state and partner are read from the row before the loop, which afterwards looks
    // one row ahead to see where a group ends.
    std::string state = TempText(row->rec, 1), code = TempText(row->rec, 2);
    bool found = FindPartner(code.c_str());
    JovedekiHeadline("Jövedéki lista"_cp, "Tagállamok közötti kereskedelem adó levezetése"_cp, "", "",
                     {{"Tagállami kereskedő"_cp, "J ö v e d é k i   t e r m é k"_cp,
                       "S z á l l í t m á n y   a d a t ok"_cp, "Jövedéki adó"_cp},
                      {"neve", "", "VTSz név"_cp, "VTSz kód"_cp, "fajta", "mennyiség"_cp, "számlaszám"_cp,
                       "dátum"_cp, "", ""},
                      {"adószáma"_cp, "jöv.eng.száma"_cp, "áru neve"_cp, "egység"_cp, "HLB/HL/HP", "érték"_cp,
                       "EKO szám"_cp, "mozgás"_cp, "behozatal", "kivitel"}});
    *prnOut << autopage(true) << counter(0) << size(0) << pagelengthforce(true) << form(1);
    // Three pairs of running totals: by partner, by state and for the whole list. Each row is
    // added to all three, and a pair is cleared once it is printed.
    double pIn = 0, pOut = 0, sIn = 0, sOut = 0, gIn = 0, gOut = 0;
    // The label and seven blanks bring the two sums into the last two columns. The second line
    // gives incoming less outgoing, so 120 and 50 show a balance of 70.
    auto total = [&](const std::string& label, double in, double out) {
        *prnOut << form(0) << lineseparator << form(1) << label;
        for (int i = 0; i < 7; ++i) *prnOut << blank;
        *prnOut << Amount2(prnOut, in) << Amount2(prnOut, out) << linefeed;
        for (int i = 0; i < 7; ++i) *prnOut << blank;
        *prnOut << "Egyenleg:" << blank << Amount2(prnOut, in - out) << linefeed << form(0) << lineseparator;
    };
    bool stopped = false;
    while (st == 0) {
        if (Cancelled()) {
            stopped = true;
            // Leaves the loop instead of returning, so the grand total of the rows printed so far
            // still appears before the stop is reported.
            break;
        }
        const std::string item = TempText(row->rec, 5);
        const bool article = FindArticleRecord(*aru, item.c_str());
        std::string kindText, factor;
        const bool hasKind = article && Feature(item, kindFeature, kindText);
        const bool hasFactor = article && Feature(item, quantityFeature, factor);
        *prnOut << form(1);
        if (found)
            *prnOut << FieldText(partner->rec.partnernev);
        else
            *prnOut << blank;
        *prnOut << blank << TempText(row->rec, 12) + TempText(row->rec, 13) << TempText(row->rec, 11);
        if (hasKind)
            *prnOut << kindText;
        else
            *prnOut << blank;
        *prnOut << Amount2(prnOut, TempAmount(row->rec, 9)) << TempText(row->rec, 7);
        const long dated = TempLong(row->rec, 3);
        if (dated >= 1)
            *prnOut << date(dated);
        else
            *prnOut << blank;
        *prnOut << blank << blank << linefeed;
        if (found)
            *prnOut << FieldText(partner->rec.adoszam) << FieldText(partner->rec.jovedekiengedely);
        else
            *prnOut << blank << blank;
        if (article)
            *prnOut << FieldText(aru->rec.nev) << FieldText(aru->rec.mennyegyseg);
        else
            *prnOut << blank << blank;
        if (hasFactor)
            *prnOut << factor;
        else
            *prnOut << blank;
        *prnOut << Amount2(prnOut, TempAmount(row->rec, 10)) << TempText(row->rec, 8);
        int32_t kindCode = static_cast<int32_t>(TempLong(row->rec, 14));
        if (kind->Find(&kindCode).IsOk() && kind->rec.mozgasnemkod == kindCode)
            *prnOut << FieldText(kind->rec.nev);
        else
            *prnOut << blank;
        // Rounded to two decimals before adding, so the totals equal the sum of the printed
        // amounts.
        const double in = Round(TempAmount(row->rec, 15), 2), out = Round(TempAmount(row->rec, 16), 2);
        *prnOut << Amount2(prnOut, in) << Amount2(prnOut, out) << linefeed;
        pIn += in, pOut += out, sIn += in, sOut += out, gIn += in, gOut += out;
        st = GetNextObj();
        const bool end = st != 0;
        // The row is not read after the end of the walk; blank texts stand in for the next group
        // there.
        const std::string nextState = end ? std::string() : TempText(row->rec, 1);
        const std::string nextCode = end ? std::string() : TempText(row->rec, 2);
        if (!end && rstrcmp(nextState.c_str(), state.c_str(), 0) == 0 && rstrcmp(nextCode.c_str(), code.c_str(), 0) == 0)
            continue;
        // Must come before the next FindPartner, which would replace the name needed for this
        // label. A partner without a record is shown by its code.
        total((found ? FieldText(partner->rec.partnernev) : code) + " összesen:"_cp, pIn, pOut);
        pIn = pOut = 0;
        // The state total follows the total of its last partner. The end of the rows closes the
        // state as well, even though no other state follows.
        if (end || rstrcmp(nextState.c_str(), state.c_str(), 0) != 0) {
            *prnOut << linefeed;
            total(std::string(EUCountryName(state.c_str())) + " (" + state + ") összesen:"_cp, sIn, sOut);
            sIn = sOut = 0;
            state = nextState;
        }
        code = nextCode;
        if (!end) found = FindPartner(code.c_str());
    }
    // An error ends the list without a grand total, while status 2 is the ordinary end.
    if (st != 0 && st != 2) return st;
    *prnOut << linefeed;
    total("Mindösszesen:"_cp, gIn, gOut);
    return stopped ? kListStopped : 0;
}

// ---- registration ----

namespace {

// Registers a factory under the given name. Any class used here must have the six-argument
// constructor that ends with the footer flag.
template <class Query>
void RegisterExcise(const char* name) {
    RegisterListQuery(name, [](const ListQueryArgs& a) -> std::unique_ptr<TModulRootQuery> {
        return std::make_unique<Query>(a.window, a.abort, a.handOverFolder, a.jobSection, a.stream, a.footer);
    });
}

}  // namespace

void RegisterAnyagJovedekiQueries() {
    RegisterExcise<TAnyagKartonJovedekiTetelesQuery>("TAnyagKartonJovedekiTetelesQuery");
    RegisterExcise<TAnyagKartonImportJovedekiQuery>("TAnyagKartonImportJovedekiQuery");
    RegisterExcise<TAnyagKartonJovedekiKivonatQuery>("TAnyagKartonJovedekiKivonatQuery");
    RegisterExcise<TAnyagKartonEUJovedekiQuery>("TAnyagKartonEUJovedekiQuery");
    RegisterExcise<TAnyagKartonEUJovedekiKulonQuery>("TAnyagKartonEUJovedekiKulonQuery");
}

namespace {
// Registers the queries during static initialisation, without a call from elsewhere. The comma
// expression turns the function without a result into a value for the constant.
const bool registered = (RegisterAnyagJovedekiQueries(), true);
}
