/*
 * Gives the invoice lists their common steps: reading settings, creating and locking records,
 * walking the headers of one pad with their items, and formatting numbers, dates and the receipt
 * head. A run creates the records first, locks them, starts one of the walks, reads the items of
 * each header before moving on, then unlocks and frees. The walk and the item set share the header
 * object fej, so the items read are those of the header it stands on at that moment.
 */
#include "tervix/lists/szlalst/szlalistrun.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "pageout/prnexfmt.h"
#include "pageout/prnout.h"
#include "platform/sys/literal.h"
#include "tervix/lists/listcore/printwin.h"

TSzlaListQuery::TSzlaListQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                               const char* jobSection, TPrnOut* stream)
    : TSzamlaModulQuery(window, abort, handOverFolder, jobSection, stream) {
    // The invoice list settings are the print window's "SZLALST" section of the form settings.
    char path[400];
    // The profile the base class left in the pointer is released before it is overwritten;
    // deleting null does nothing. The base constructor must already have set dataFolder, since the
    // path is built from it.
    delete modulProfile;
    modulProfile = new TListProfile("szlalst", FormSettingsPath(dataFolder.c_str(), path));
}

TSzlaListQuery::~TSzlaListQuery() = default;

long TSzlaListQuery::ParamLong(const char* key, long def) const {
    return listProfile ? listProfile->GetLong(key, def) : def;
}

int TSzlaListQuery::ParamInt(const char* key, int def) const { return listProfile ? listProfile->GetInt(key, def) : def; }

long TSzlaListQuery::Setting(const char* key, long def) const { return modulProfile ? modulProfile->GetLong(key, def) : def; }

std::string TSzlaListQuery::DateText(long date) {
    PrnExFormat f;
    char buffer[64];
    return f.FormatDate(date, buffer, 1, 0, 0);
}

std::string TSzlaListQuery::AmountText(double value, const char* zeroText) {
    PrnExFormat f;
    char buffer[64];
    return f.FormatDouble(value, buffer, 2, zeroText);
}

double TSzlaListQuery::CurrencyFactor(double rate, const char* currency) {
    const long unit = GetDevizaEgyseg(this, currency);
    // A rate of 280 for a unit of 100 gives 280 / 100 = 2.8. The test on the unit also keeps the
    // division away from zero.
    return rate / static_cast<double>(unit > 0 ? unit : 1);
}

void TSzlaListQuery::ReadVatRates(long date, double rates[3]) {
    // The defaults go in first, so the early return on a refused lock or a failed search still
    // leaves three usable rates.
    rates[0] = 20, rates[1] = 15, rates[2] = 5;
    AFATORZS vat;
    vat.BindDb(task.system);
    recLock read(this, &vat, 'r');
    if (!read.ok() || FindAfaTorzs(vat, date) != 0) return;
    rates[0] = vat.rec.afa1, rates[1] = vat.rec.afa2, rates[2] = vat.rec.afa3;
    // Three compare-and-swap steps sort any order of three values. With 5, 15, 20 they give 15, 5,
    // 20, then 15, 20, 5, then 20, 15, 5, so the third step, which repeats the first, is needed.
    if (rates[0] < rates[1]) std::swap(rates[0], rates[1]);
    if (rates[1] < rates[2]) std::swap(rates[1], rates[2]);
    if (rates[0] < rates[1]) std::swap(rates[0], rates[1]);
}

// The header key has to suit the walk that follows: a run that uses WalkBySerial passes
// K_SZAMLAFEJ_AZON. fileRecord only borrows the pad object, which the unique_ptr owns.
void TSzlaListQuery::MakeRecords(int headerKey) {
    pad = std::make_unique<SZAMLAALLOMANY>();
    fej = std::make_unique<SZAMLAFEJ>(KeyObj(headerKey, nullptr));
    tetel = std::make_unique<SZAMLATETEL>(SetObj(dbrec::szamla::S_SZAMLAFEJSZAMLATETEL));
    fileRecord = pad.get();
}

void TSzlaListQuery::FreeRecords() {
    // The lock group holds plain pointers to the records and fileRecord points at the pad, so both
    // are emptied before the objects are destroyed.
    lock.Clear();
    fileRecord = nullptr;
    tetel.reset();
    fej.reset();
    pad.reset();
}

int TSzlaListQuery::ReadLock(std::initializer_list<StoreObj*> records) {
    lock.Clear();
    MakeCurrent();
    for (StoreObj* r : records)
        if (r) lock.Add('r', r);
    lock.SetTries(3);
    lock.Lock();
    // Status 2 means granted. After a refusal the group is emptied again, so no record pointers
    // stay in it and the caller has nothing to unlock.
    if (lock.GetLockStatus() != 2) {
        lock.Unlock();
        lock.Clear();
        return kListLockRefused;
    }
    return 0;
}

void TSzlaListQuery::Unlock() {
    if (lock.GetLockStatus() == 2) lock.Unlock();
    lock.Clear();
}

bool TSzlaListQuery::FindPad(long kind, long number) { return FindSzamlaAllomany(*pad, kind, number) == 0; }

int TSzlaListQuery::WalkBySerial(long kind, long number, long first, long last) {
    // Kind and number are the same in both bounds, which keeps the walk inside one pad; only the
    // third part spans a range. The size passed on is the key length in bytes, here 12.
    const int32_t from[3] = {static_cast<int32_t>(kind), static_cast<int32_t>(number), static_cast<int32_t>(first)};
    const int32_t to[3] = {static_cast<int32_t>(kind), static_cast<int32_t>(number), static_cast<int32_t>(last)};
    return InitQuery(fej.get(), sizeof from, dbrec::szamla::K_SZAMLAFEJ_AZON, from, to, 0);
}

int TSzlaListQuery::WalkByDate(long kind, long number, long fromDate, long toDate) {
    // The fourth key part runs from 0 to INT32_MAX, so the headers of the first and the last day
    // are all included, whatever their value there.
    const int32_t from[4] = {static_cast<int32_t>(kind), static_cast<int32_t>(number), static_cast<int32_t>(fromDate), 0};
    const int32_t to[4] = {static_cast<int32_t>(kind), static_cast<int32_t>(number), static_cast<int32_t>(toDate),
                           INT32_MAX};
    return InitQuery(fej.get(), sizeof from, dbrec::szamla::K_SZAMLAFEJ_TELJESITES, from, to, 0);
}

bool TSzlaListQuery::FirstTetel() { return FirstSZAMLATETEL(*fej, *tetel) == 0; }

bool TSzlaListQuery::NextTetel() { return tetel->Goto(NavNext) == 0; }

std::string TSzlaListQuery::PadPrefix(long kind, long number) const {
    // A missing pad leaves the object empty: its letter comes from the kind alone.
    szamlaallomany_rec r = pad->rec;
    // The kind is written into a copy of the record, so the pad object itself stays unchanged.
    r.allomanyjelleg = static_cast<int32_t>(kind);
    char text[32];
    std::snprintf(text, sizeof text, "%c%ld/", SzamlaAllomanyBetu(r), number);
    return text;
}

std::string TSzlaListQuery::PrefixedNumber(const std::string& prefix, const std::string& number) {
    // With the prefix "N1/" the stem is "N1". "N1-000001/26" is returned as it is, while
    // "N12-000001/26" has a digit after the stem, belongs to another pad number and becomes
    // "N1/N12-000001/26". An empty stem never counts as a match. The cast is needed because
    // isdigit is undefined for negative char values.
    const std::string stem = prefix.substr(0, prefix.find('/'));
    const bool hasIt = !stem.empty() && number.compare(0, stem.size(), stem) == 0 &&
                       (number.size() == stem.size() || !std::isdigit(static_cast<unsigned char>(number[stem.size()])));
    return hasIt ? number : prefix + number;
}

std::unique_ptr<BlockControl> TSzlaListQuery::MakeReceipt() {
    auto b = std::make_unique<BlockControl>(prnOut);
    char ini[300];
    GetUserIni(window, ini);
    b->ReadProfile(ini, "BLOKK");
    return b;
}

void TSzlaListQuery::PrintReceiptHead(BlockControl& b, const char* title, long from, long to,
                                      const char* const heads[3]) {
    constexpr int width = BlockControl::kPrintedBytes;
    const std::string upper(width, '\x9F');
    *prnOut << pageout::headline << pageout::footer << pageout::data;
    char line[160];
    // The version is held times one hundred: 1205 prints as 12.05, and the number 7 as [007]. A
    // long registered name is cut at the buffer's end.
    std::snprintf(line, sizeof line, "Davek Tervix %ld.%02ld [%03ld] %s", programVersion / 100, programVersion % 100,
                  registeredNumber, registeredName);
    b.PrintField(width, 0, line, 0);
    b.PrintField(width, 0, upper.c_str(), 0);
    b.PrintField(width, 1, title, 1);
    b.PrintLine();
    // The two-part rows split into 18 + 22 and the column heads into 10 + 15 + 15, both 40 wide,
    // so a changed width has to be balanced within its row.
    b.AddField(18, 0, ("Kezdő: "_cp + DateText(from)).c_str(), 0);
    b.AddField(22, 2, companyName, 0);
    b.PrintLine();
    b.AddField(18, 0, ("Utolsó:"_cp + DateText(to)).c_str(), 0);
    b.AddField(22, 2, heading, 0);
    b.PrintLine();
    b.PrintField(width, 0, upper.c_str(), 0);
    b.AddField(10, 0, heads[0], 0);
    b.AddField(15, 2, heads[1], 0);
    b.AddField(15, 2, heads[2], 0);
    b.PrintLine();
    b.PrintField(width, 0, upper.c_str(), 0);
}
