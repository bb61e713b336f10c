/*
 * Prints invoice items grouped by revenue ledger account. The plain lists walk the items in
 * account key order: the filter drops items outside the selected pads or dates and, for an
 * accepted one, leaves the invoice header and pad settings in place, so that ItemValues can price
 * it. The collector forms use the same walk only to store summary rows, then print from those rows
 * in a second walk under a new lock. The list of items without an account walks invoice headers
 * pad by pad instead. Group breaks compare the record just fetched with a saved code, so they
 * depend on the key order and on saving the code before stepping on.
 */
#include "tervix/lists/szlalst/szlakontir.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "pageout/prnout.h"
#include "pageout/prnutil.h"
#include "platform/sys/literal.h"
#include "tervix/db/engine/keytext.h"
#include "tervix/lists/anyaglist.h"

using namespace pageout;

namespace {

constexpr int kPageLines = 50;
constexpr int kAccountBytes = 7;

#pragma pack(push, 1)
// Key 17019 of the invoice items: account, pad kind, pad number, invoice serial.
struct AccountItemKey {
    // Holds the code without a terminator when all 7 bytes are used; shorter codes are filled up
    // with zero bytes, and longer ones are cut.
    unsigned char account[kAccountBytes];
    int32_t kind;
    int32_t number;
    int32_t serial;
};
#pragma pack(pop)
// The structure is handed to the walk as raw key bytes, so padding would shift the numbers: 7 + 3
// × 4 = 19.
static_assert(sizeof(AccountItemKey) == 19);

// A typed last account, or the open end: an empty text or "|" lies below every lower-case and
// accented account, so the walk then ends at the highest key instead.
AccountItemKey ItemKey(const std::string& account, bool high) {
    AccountItemKey k{};
    if (high && (account.empty() || account == "|"))
        std::memset(k.account, 0xFF, sizeof k.account);
    else
        std::memcpy(k.account, account.data(), std::min<size_t>(account.size(), sizeof k.account));
    // The numbers widen the range to whole accounts. A last account "911" becomes those three
    // characters, four zero bytes and INT32_MAX three times, so the items of 911 itself are
    // inside, while account 9111 already lies above the end.
    k.kind = k.number = k.serial = high ? INT32_MAX : 0;
    return k;
}

}  // namespace

// ---- TKontirListaRootQuery ----

TKontirListaRootQuery::TKontirListaRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                             const char* jobSection, TPrnOut* stream)
    : TSzlaCollectingQuery(window, abort, handOverFolder, jobSection, stream) {
    needsParamDb = true;  // the names of the ledger accounts and collector codes
}

TKontirListaRootQuery::~TKontirListaRootQuery() = default;

// Has to run before a walk starts, because the filter reads the dates and the key range comes from
// the two accounts. Without a profile the account range is open at both ends: an empty first
// account and "|" as the last.
void TKontirListaRootQuery::ReadListParams() {
    startDate = ParamLong("DATUM1", YearStart());
    endDate = ParamLong("DATUM2", WorkingDate());
    char low[16] = {}, high[16] = {};
    if (listProfile) {
        listProfile->GetString("SZAMLA1", low, 16, "");
        listProfile->GetString("SZAMLA2", high, 16, "|");
    } else {
        std::strcpy(high, "|");
    }
    firstAccount = low;
    lastAccount = high;
    // The print window chooses the extract when PARAM1 is missing: the list shows the same.
    listKind = ParamInt("PARAM1", 2);
    ReadFileParams(3);
}

// Must precede the lock, which is taken on these records. Resetting the current pad to 0/0 makes
// the first accepted item of another pad load its settings instead of using those of an earlier
// run.
void TKontirListaRootQuery::MakeRecords() {
    TSzlaListQuery::MakeRecords(dbrec::szamla::K_SZAMLAFEJ_TELJESITES);
    byAccount = std::make_unique<SZAMLATETEL>(KeyObj(dbrec::szamla::K_SZAMLATETEL_ARBEVFKVSZLA, nullptr));
    posting = std::make_unique<SZLAPENZKONTIR>(SetObj(dbrec::szamla::S_SZAMLAFEJSZLAPENZKONTIR));
    accountName = std::make_unique<FKVSZAMLA>();
    collectorName = std::make_unique<GYUJTOKOD>();
    summary = std::make_unique<SZAMLAOSSZESITO>(KeyObj(dbrec::dbwtemp::K_SZAMLAOSSZESITO_ARU, nullptr));
    currentKind = currentNumber = 0;
}

void TKontirListaRootQuery::FreeRecords() {
    summary.reset();
    collectorName.reset();
    accountName.reset();
    posting.reset();
    byAccount.reset();
    TSzlaListQuery::FreeRecords();
}

// Linear search of the selected pads; kind and number must both match, since the same number can
// occur under different kinds.
bool TKontirListaRootQuery::Selected(long kind, long number) const {
    return std::any_of(files.begin(), files.end(),
                       [&](const TSzamlaFile& f) { return f.kind == kind && f.number == number; });
}

std::string TKontirListaRootQuery::ItemAccount() const { return FieldText(byAccount->rec.arbevfkvszla); }

// The tests run from cheap to costly: the pad comes from the item itself, and only then is the
// header read for its date. Both date limits are inclusive. An item whose header cannot be read is
// left out and does not end the walk. The pad settings are loaded last, for accepted items only,
// so they belong to the item that ItemValues sees next.
int TKontirListaRootQuery::FilterFunc() {
    const szamlatetel_rec& t = byAccount->rec;
    if (!Selected(t.allomanyjelleg, t.allomanykod)) return 0;
    if (QueryFilterData() != 0) return 0;
    const long d = fej->rec.teljesites;
    if (d < startDate || d > endDate) return 0;
    QueryNonFilterData();
    return 1;
}

int TKontirListaRootQuery::QueryFilterData() {
    const int st = ToSZAMLAFEJ(*byAccount, *fej);
    if (st != 0) return st;
    // Cleared first, so that an invoice without a posting record gets an empty code and not that
    // of the invoice before it.
    collector.clear();
    if (collectorForm || listKind == 1) {
        if (FirstSZLAPENZKONTIR(*fej, *posting) == 0) collector = FieldText(posting->rec.arbevgyujto);
    }
    return 0;
}

// Runs for each accepted item but does its work only when the pad changes. Items are ordered by
// account first, so the same pad can become current again under every new account.
int TKontirListaRootQuery::QueryNonFilterData() {
    const long kind = byAccount->rec.allomanyjelleg, number = byAccount->rec.allomanykod;
    if (kind == currentKind && number == currentNumber) return 0;
    currentKind = kind, currentNumber = number;
    // The collector forms can find the pad record already on the wanted pad and then skip the
    // read.
    const bool held = collectorForm && pad->rec.allomanyjelleg == kind && pad->rec.allomanykod == number;
    if (!held) FindPad(kind, number);  // a missing pad leaves the record empty: no rounding
    quantityDecimals = pad->rec.mennytizedes;
    wholeRounding = pad->rec.kerekertek;
    // The collector forms need no prefix here: their lines build it from the kind and number kept
    // in the summary row.
    if (!collectorForm) {
        char text[32];
        std::snprintf(text, sizeof text, "%c%ld/", PadKindLetter(kind), number);
        padPrefix = text;
    }
    return 0;
}

// Net is quantity times price, rounded to whole units or to 2 decimals by the pad's setting; VAT
// is then taken from the rounded net. Example: 3 × 1250.40 = 3751.20, or 3751 with whole rounding;
// at 27 percent the VAT is 1012.77 and rounds to 1013. A negative VAT rate counts as 0.
void TKontirListaRootQuery::ItemValues(double& net, double& vat) {
    const szamlatetel_rec& t = byAccount->rec;
    const szamlafej_rec& h = fej->rec;
    double price = t.kialar;
    // Kind 4 prices are converted in all forms, kind 8 prices only in the collector forms and only
    // when the header names a currency.
    const bool foreign = t.allomanyjelleg == 4 || (collectorForm && h.allomanyjelleg == 8 && h.mnbkod[0] != 0);
    if (foreign) price *= CurrencyFactor(h.arfolyam, FieldText(h.mnbkod).c_str());
    net = Round(t.mennyiseg * price, wholeRounding ? 0 : 2);
    vat = (t.afakulcs > 0 ? t.afakulcs : 0) * 0.01 * net;
    // Kind 4 keeps its VAT unrounded here; for other kinds it is rounded to whole units. The
    // itemised collector list repeats this rule when it works VAT out again, so the two must
    // change together.
    if (t.allomanyjelleg != 4) vat = Round(vat, 0);
}

// Both ends are compared over the full 19 bytes. The walk passes through the virtual FilterFunc,
// so the parameters and the selected pads must be ready before this call.
int TKontirListaRootQuery::StartItemWalk() {
    const AccountItemKey from = ItemKey(firstAccount, false), to = ItemKey(lastAccount, true);
    return InitQuery(byAccount.get(), sizeof from, dbrec::szamla::K_SZAMLATETEL_ARBEVFKVSZLA, &from, &to, 0);
}

bool TKontirListaRootQuery::SameCode(const std::string& a, const std::string& b) const {
    DavekTask* t = Task();
    return KeyTextCompare(t ? t->getCmp() : nullptr, a.c_str(), b.c_str(), true) == 0;
}

// Call it before writing the lines, with the height of the whole block, so that a total and its
// separators are reserved together.
void TKontirListaRootQuery::Reserve(int lines) { prnOut->CheckPaperSize(lines, lineCount, kPageLines, 0); }

void TKontirListaRootQuery::AccountTitle(const std::string& account) {
    char t[80];
    std::snprintf(t, sizeof t, "[%s] %s", account.c_str(), FkvSzamlaNev(accountName.get(), account.c_str()));
    *prnOut << title(t);
}

// Ends the page, which is why the line count restarts at 0 for the next account. The three
// reserved lines are the two separators and the total between them.
void TKontirListaRootQuery::AccountFooter() {
    *prnOut << form(1);
    Reserve(3);
    *prnOut << lineseparator << "Összesen:"_cp << blank(3) << real(accountNet, 2, nullptr)
            << real(accountVat, 2, nullptr) << linefeed << lineseparator << formfeed;
    lineCount = 0;
}

// The records exist before the lock is asked for, and are freed whether or not it is granted. A
// refused lock becomes the class status, so a later call returns at once. After a granted lock,
// TerminateList and Unlock run whatever PrintList returns.
int TKontirListaRootQuery::Execute() {
    if (classStatus_ != 0) return static_cast<int>(classStatus_);
    MakeCurrent();
    MakeRecords();
    int status = ReadLock({pad.get(), fej.get(), tetel.get(), byAccount.get(), posting.get()});
    if (status != 0) {
        SetClassStatus(status);
    } else {
        ReadListParams();
        // The qualified call runs the base class's own fetch even if a derived class overrides
        // FetchList.
        TSzlaListQuery::FetchList();
        MakeCurrent();
        lineCount = 0;
        status = PrintList();
        TerminateList();
        Unlock();
    }
    FreeRecords();
    return status;
}

void TKontirListaRootQuery::MakePageHead() {
    MakeHeader("Anyag:", "Kontír lista"_cp);
    *prnOut << headline;
    const std::string from = DateText(startDate), to = DateText(endDate);
    // The captions chosen by kind must match the cells the print methods write: six for an
    // itemised line, three for an extract line and three for an item without an account.
    const char* t = listKind == 1 ? "!/*title*/" : (listKind == 2 ? "Kontírozási kivonat"_cp : "Nem kontírozott tételek"_cp);
    MakeHeadline(t, to.c_str(), "Utolsó dátum:"_cp, from.c_str(), "Kezdő dátum:"_cp, lastAccount.c_str(),
                 "Utolsó számla:"_cp, firstAccount.c_str(), "Kezdő számla:"_cp);
    if (listKind == 1)
        *prnOut << "Számlaszám"_cp << "Megnevezés"_cp << "Gyűjtőkód"_cp << "Mennyiség"_cp << "Nettó érték"_cp << "ÁFA"_cp;
    else if (listKind == 2)
        *prnOut << "Számla"_cp << "Megnevezés"_cp << "Forgalom";
    else
        *prnOut << "Számlaszám"_cp << "Tétel"_cp << "Megnevezés"_cp;
    *prnOut << linefeed << lineseparator << footer << data;
}

// ---- itemised list ----

void TKontirTetelesListaQuery::PrintItemLine(double net, double vat) {
    const szamlatetel_rec& t = byAccount->rec;
    *prnOut << form(1) << (padPrefix + FieldText(fej->rec.szamlaszam)) << FieldText(t.megnevezes) << collector
            << real(t.mennyiseg, 2, "-") << real(net, 2, "-") << real(vat, 2, "-") << linefeed;
}

// Each turn of the outer loop prints one account, each turn of the inner loop one item. After
// GetNextObj the record already holds the next item, so the account is saved before the inner loop
// and compared afterwards.
int TKontirTetelesListaQuery::PrintList() {
    int st = StartItemWalk();
    // Status 2 on the first step means no accepted item; returning before the page head keeps an
    // empty run from printing anything.
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    MakePageHead();
    bool stopped = false;
    while (st == 0 && !stopped) {
        currentAccount = ItemAccount();
        accountNet = accountVat = 0;
        AccountTitle(currentAccount);
        do {
            double net, vat;
            ItemValues(net, vat);
            Reserve(1);
            PrintItemLine(net, vat);
            accountNet += net, accountVat += vat;
            st = GetNextObj();
            stopped = Stopped();
        } while (st == 0 && !stopped && SameCode(ItemAccount(), currentAccount));
        AccountFooter();
    }
    if (stopped) return kListStopped;
    // Status 2 is the normal end of the walk here and becomes 0; other statuses are passed on.
    return st == 2 ? 0 : st;
}

// ---- extract ----

void TKontirKivonatListaQuery::PrintAccountLine(double sum) {
    *prnOut << form(1) << currentAccount << FkvSzamlaNev(accountName.get(), currentAccount.c_str())
            << real(sum, 2, nullptr) << linefeed;
}

// Sums one account's net values before printing its line, and needs no page break between
// accounts. VAT is calculated by ItemValues but not used.
int TKontirKivonatListaQuery::PrintList() {
    int st = StartItemWalk();
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    MakePageHead();
    currentAccount = ItemAccount();
    accountNet = 0;  // the grand total
    bool stopped = false;
    while (st == 0 && !stopped) {
        double sum = 0;
        do {
            double net, vat;
            ItemValues(net, vat);
            sum += net;
            st = GetNextObj();
            stopped = Stopped();
        } while (st == 0 && !stopped && SameCode(ItemAccount(), currentAccount));
        Reserve(1);
        PrintAccountLine(sum);
        // Moves on only after the line is printed, since PrintAccountLine takes code and name from
        // currentAccount. At the end of the walk there is no new item to read.
        if (st == 0) currentAccount = ItemAccount();
        accountNet += sum;
    }
    // Printed after a stop as well; the total then covers the lines printed so far.
    Reserve(3);
    *prnOut << lineseparator << "Összesen:"_cp << blank << real(accountNet, 2, nullptr) << linefeed << lineseparator
            << formfeed;
    if (stopped) return kListStopped;
    return st == 2 ? 0 : st;
}

// ---- items without an account ----

int TNemKontirozottListaQuery::FilterFunc() {
    // Uses the decimals of the pad being walked, which PrintList sets before starting the walk.
    // With 2 decimals a quantity of 0.004 rounds to 0 and does not select the invoice; with 3
    // decimals it does.
    const int decimals = quantityDecimals;
    for (bool on = FirstTetel(); on; on = NextTetel()) {
        const szamlatetel_rec& t = tetel->rec;
        if (t.arbevfkvszla[0] == 0 && Round(t.mennyiseg, decimals) != 0) return 1;
    }
    return 0;
}

// Starts again from the first item, because the filter left the item record on the first match.
// The quantity is not tested here, so an accepted invoice also shows its zero-quantity items
// without an account. The invoice number stands on the first line only, with a blank cell keeping
// the columns on the rest.
void TNemKontirozottListaQuery::PrintInvoiceItems() {
    bool first = true;
    for (bool on = FirstTetel(); on; on = NextTetel()) {
        const szamlatetel_rec& t = tetel->rec;
        if (t.arbevfkvszla[0] != 0) continue;
        Reserve(1);
        if (first)
            *prnOut << (padPrefix + FieldText(fej->rec.szamlaszam));
        else
            *prnOut << blank;
        first = false;
        *prnOut << static_cast<long>(t.tetelsorszam) << FieldText(t.megnevezes) << linefeed;
    }
}

int TNemKontirozottListaQuery::PrintList() {
    bool printed = false, stopped = false;
    int last = 0;
    for (const TSzamlaFile& file : files) {
        if (FindPad(file.kind, file.number)) {
            quantityDecimals = pad->rec.mennytizedes;
            wholeRounding = pad->rec.kerekertek;
        } else {
            // A pad that cannot be found is still walked, with 4 decimals for the quantity test
            // and no whole rounding.
            quantityDecimals = 4;
            wholeRounding = 0;
        }
        char text[32];
        std::snprintf(text, sizeof text, "%c%ld/", PadKindLetter(file.kind), file.number);
        padPrefix = text;
        int st = WalkByDate(file.kind, file.number, startDate, endDate);
        while (st == 0) {
            // The page head waits for the first invoice found, so a run without any prints nothing
            // and can return 103.
            if (!printed) {
                MakePageHead();
                *prnOut << form(1);
                printed = true;
            }
            PrintInvoiceItems();
            st = GetNextObj();
            if (Stopped()) {
                stopped = true;
                break;
            }
        }
        last = st == 2 ? 0 : st;
        if (stopped) break;
    }
    if (!printed) return stopped ? kListStopped : kListNothing;
    // Keeps the legend with its separators on one page, with room growing by one line per selected
    // pad.
    Reserve(static_cast<int>(files.size()) + 5);
    // The legend's lines take the whole width of the page.
    *prnOut << form(0) << lineseparator;
    PrintFileLegend();
    *prnOut << lineseparator;
    return stopped ? kListStopped : last;
}

// ---- collector forms ----

TKontirGyujtoListaRootQuery::TKontirGyujtoListaRootQuery(TWindow* window, TAbortWindow* abort,
                                                         const char* handOverFolder, const char* jobSection,
                                                         TPrnOut* stream)
    : TKontirListaRootQuery(window, abort, handOverFolder, jobSection, stream) {
    needsTempDb = true;
    // Makes QueryFilterData read the collector code whatever the list kind, because the summary
    // rows are grouped by it.
    collectorForm = true;
}

// The parameters come first, since the collecting walk already filters by them. Printing starts
// only after collection gave 0, under a second lock on the same records. The records are freed on
// every path after they are made.
int TKontirGyujtoListaRootQuery::Execute() {
    if (classStatus_ != 0) return static_cast<int>(classStatus_);
    ReadListParams();
    MakeCurrent();
    MakeRecords();
    int status = CollectRows("Kontír/gyűjtő lista"_cp, {pad.get(), fej.get(), tetel.get(), posting.get()},
                             [this] { return FetchList(); });
    if (status == 0) {
        status = ReadLock({pad.get(), fej.get(), tetel.get(), posting.get()});
        if (status == 0) {
            MakeCurrent();
            lineCount = 0;
            status = PrintList();
            Unlock();
        }
    }
    FreeRecords();
    return status;
}

// Reuses the item walk and its filter, and stores one row per item rather than sums, so the
// itemised form can still list each one.
int TKontirGyujtoListaRootQuery::FetchList() {
    int st = StartItemWalk();
    while (st == 0) {
        if (Stopped()) return kListStopped;
        double net, vat;
        ItemValues(net, vat);
        const szamlatetel_rec& t = byAccount->rec;
        szamlaosszesito_rec& r = summary->rec;
        // Zeroing the row also terminates its texts, as the copies below leave at least the last
        // byte untouched.
        std::memset(&r, 0, sizeof r);
        r.allomanyjelleg = t.allomanyjelleg;
        r.allomanykod = t.allomanykod;
        r.tetelszam = t.tetelszam;
        // The row's fields are borrowed: the goods code carries the account, the partner code the
        // collector code and the unit price the net value. The rows can therefore be read back by
        // account through the goods key.
        std::memcpy(r.arukod, t.arbevfkvszla, std::min(sizeof r.arukod, sizeof t.arbevfkvszla) - 1);
        std::memcpy(r.partnerkod, collector.data(), std::min(collector.size(), sizeof r.partnerkod - 1));
        std::memcpy(r.megnevezes, t.megnevezes, sizeof r.megnevezes - 1);
        std::memcpy(r.szamlaszam, fej->rec.szamlaszam, sizeof r.szamlaszam - 1);
        r.mennyiseg = t.mennyiseg;
        r.kialar = net;
        r.afakulcs = t.afakulcs > 0 ? t.afakulcs : 0;
        if (int stored = summary->NewObj()) return stored;
        st = GetNextObj();
    }
    return st == 2 ? 0 : st;
}

// Spans the summary key from its lowest to its highest value. The rows belong to the walk passed
// in, so callers must step with that object's GetNextObj and not with the list's own.
int TKontirGyujtoListaRootQuery::FirstRow(TQuery& walk) {
    const OsszesitoKey from = SzamlaOsszesitoKey(true, "", "", false), to = SzamlaOsszesitoKey(true, "", "", true);
    const int st = walk.InitQuery(summary.get(), from.length, dbrec::dbwtemp::K_SZAMLAOSSZESITO_ARU, from.bytes,
                                  to.bytes, 0);
    return st == 2 ? kListNothing : st;
}

// The itemised form has one cell for code and name together; the extract prints the code in a cell
// of its own and asks for the name alone.
std::string TKontirGyujtoListaRootQuery::CollectorText(const std::string& code, bool withCode) {
    if (code.empty()) return withCode ? "gyűjtőkód nélkül:"_cp : "gyűjtőkód nélkül"_cp;
    return withCode ? GyujtoKodNev(collectorName.get(), code.c_str()) : GyujtoNev(collectorName.get(), code.c_str());
}

void TKontirGyujtoListaRootQuery::MakePageHead() {
    MakeHeader("Anyag:", "Kontír lista"_cp);
    *prnOut << headline;
    const std::string from = DateText(startDate), to = DateText(endDate);
    MakeHeadline("!/*title*/", to.c_str(), "Utolsó dátum:"_cp, from.c_str(), "Kezdő dátum:"_cp, lastAccount.c_str(),
                 "Utolsó számla:"_cp, firstAccount.c_str(), "Kezdő számla:"_cp);
    // The third caption is blank because item lines leave that cell empty: the collector code
    // appears on its subtotal line instead.
    if (listKind == 1)
        *prnOut << "Számlaszám"_cp << "Megnevezés"_cp << blank << "Mennyiség"_cp << "Nettó érték"_cp << "ÁFA"_cp;
    else
        *prnOut << "Gyűjtő"_cp << "Gyűjtő neve"_cp << "Forgalom";
    *prnOut << linefeed << lineseparator << footer << data;
}

void TKontirTetelesGyujtoListaQuery::PrintItemLine(double net, double vat) {
    const szamlaosszesito_rec& r = summary->rec;
    char invoice[40];
    std::snprintf(invoice, sizeof invoice, "%c%d/%s", PadKindLetter(r.allomanyjelleg), r.allomanykod,
                  FieldText(r.szamlaszam).c_str());
    *prnOut << form(1) << invoice << FieldText(r.megnevezes) << blank << real(r.mennyiseg, 2, nullptr)
            << real(net, 2, nullptr) << real(vat, 2, nullptr) << linefeed;
}

// Two nested totals run side by side, for the collector code and for the account. Example: 911 has
// 100 and 50 under code A and 30 under B, then 912 has 20 under B. The output is A 150, B 30,
// account 911 180, and on the next page B 20, account 912 20.
int TKontirTetelesGyujtoListaQuery::PrintList() {
    TQuery walk(this);
    int st = FirstRow(walk);
    if (st != 0) return st;
    MakePageHead();
    // A reference to the live record: its fields change with every step of the walk, so codes
    // needed after a step are copied first.
    const szamlaosszesito_rec& r = summary->rec;
    currentAccount = FieldText(r.arukod);
    collector = FieldText(r.partnerkod);
    collectorNet = collectorVat = 0;
    bool stopped = false;
    while (st == 0 && !stopped) {
        currentAccount = FieldText(r.arukod);
        accountNet = accountVat = 0;
        *prnOut << title(FkvSzamlaKodNev(accountName.get(), currentAccount.c_str()));
        bool sameAccount = true;
        do {
            // Already converted and rounded when the row was stored; converting it again would
            // count the currency rate twice.
            const double net = r.kialar;
            double vat = r.afakulcs * 0.01 * net;
            if (r.allomanyjelleg != 4) vat = Round(vat, 0);
            Reserve(1);
            PrintItemLine(net, vat);
            accountNet += net, accountVat += vat;
            collectorNet += net, collectorVat += vat;
            st = walk.GetNextObj();
            stopped = Stopped();
            sameAccount = st == 0 && SameCode(FieldText(r.arukod), currentAccount);
            // The end of an account closes the collector group too, so a code that continues under
            // the next account starts again from zero.
            if (!sameAccount || !SameCode(FieldText(r.partnerkod), collector)) {
                Reserve(3);
                *prnOut << lineseparator << CollectorText(collector, true) << blank(3) << real(collectorNet, 2, nullptr)
                        << real(collectorVat, 2, nullptr) << linefeed << lineseparator;
                // After the last row the record is not read any more, so the code is emptied
                // instead.
                collector = st == 0 ? FieldText(r.partnerkod) : std::string();
                collectorNet = collectorVat = 0;
            }
        } while (sameAccount && !stopped);
        AccountFooter();
    }
    if (stopped) return kListStopped;
    return st == 2 ? 0 : st;
}

// Prints one line per collector code within an account, then the account total on the same page.
// The line is written when the next row shows a different code or account, so it uses the saved
// code and not the record.
int TKontirKivonatGyujtoListaQuery::PrintList() {
    TQuery walk(this);
    int st = FirstRow(walk);
    if (st != 0) return st;
    MakePageHead();
    *prnOut << form(1);
    const szamlaosszesito_rec& r = summary->rec;
    collector = FieldText(r.partnerkod);
    collectorNet = 0;
    bool stopped = false;
    while (st == 0 && !stopped) {
        currentAccount = FieldText(r.arukod);
        accountNet = 0;
        *prnOut << title(FkvSzamlaKodNev(accountName.get(), currentAccount.c_str()));
        bool sameAccount = true;
        do {
            accountNet += r.kialar;
            collectorNet += r.kialar;
            st = walk.GetNextObj();
            stopped = Stopped();
            sameAccount = st == 0 && SameCode(FieldText(r.arukod), currentAccount);
            if (!sameAccount || !SameCode(FieldText(r.partnerkod), collector)) {
                Reserve(1);
                *prnOut << collector << CollectorText(collector, false) << real(collectorNet, 2, nullptr) << linefeed;
                collector = st == 0 ? FieldText(r.partnerkod) : std::string();
                collectorNet = 0;
            }
        } while (sameAccount && !stopped);
        *prnOut << form(1);
        Reserve(3);
        *prnOut << lineseparator << "Összesen:"_cp << blank << real(accountNet, 2, nullptr) << linefeed << lineseparator
                << formfeed;
        lineCount = 0;
    }
    if (stopped) return kListStopped;
    return st == 2 ? 0 : st;
}
