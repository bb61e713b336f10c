/*
 * Builds the excise goods register of buyers, as a printed list or as a "|"-separated export file.
 * Execute first collects one summary row per invoice header within the selected pads and dates,
 * then locks the tables and hands over to PrintList, which walks those rows in buyer order. The
 * filter finds each row's header again and keeps only invoices with at least one excise item. It
 * thereby leaves `fej` on the current invoice, and the printing and export methods read it from
 * there, so an invoice must be written before GetNextObj is called. The export class replaces only
 * the output step and shares the collection and the filter.
 */
#include "tervix/lists/szlalst/szlajovedeki.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "optbase/optset.h"
#include "pageout/prnout.h"
#include "pageout/prnutil.h"
#include "platform/sys/ansistring.h"
#include "platform/sys/literal.h"
#include "tervix/lists/anyagjovedeki.h"
#include "tervix/lists/anyagkarton.h"
#include "tervix/lists/anyaglist.h"
#include "tervix/lists/anyagrec.h"
#include "tervix/lists/queryregistry.h"
#include "tervix/lists/szlalst/szlautalas.h"

using namespace pageout;

namespace {

constexpr int kExciseVersionParam = 31;
constexpr size_t kDocumentNumberChars = 23;

// The summary-row key 1015 over a buyer range: the first 7 bytes of the bound, then the goods
// code and the three numbers at their lowest or highest.
OsszesitoKey BuyerKey(const std::string& buyer, bool high) {
    // The buyer bytes are zeroed first, so a shorter code is padded with zeros: "A12" becomes
    // three characters and four zero bytes. As an upper bound with the rest of the key at its
    // highest, it takes in all rows of A12 but not those of A123.
    OsszesitoKey k = SzamlaOsszesitoKey(false, "", high ? "~~~~~" : "", high);
    std::memset(k.bytes, 0, 7);
    std::memcpy(k.bytes, buyer.data(), std::min<size_t>(buyer.size(), 7));
    return k;
}

// A stored text as one field of a "|"-separated line: a "|", tab, CR or LF becomes a blank.
std::string Field(const std::string& text) {
    std::string s = sys::OneLineText(text, '|');
    for (char& c : s)
        if (c == '\t') c = ' ';
    return s;
}

}  // namespace

// An empty country counts as Hungarian. "12345678-2-41" gives "12345678", and so does "HU12345678"
// once its prefix is dropped, while a number with another country, such as "AT", is returned
// whole. Null arguments are read as empty texts.
std::string ExciseBuyerTaxNumber(const char* taxNumber, const char* country) {
    const std::string tax = taxNumber ? taxNumber : "", land = country ? country : "";
    if (!land.empty() && !sys::StartsWithIC(land, "HU")) return tax;
    if (!sys::StartsWithIC(tax, "HU")) return tax.substr(0, 8);
    return tax.substr(2, 8);
}

// The one special unit is matched without regard to case; other names are cut to two characters,
// so "liter" becomes "li". A null unit gives an empty text.
std::string ExciseUnit(const char* unit) {
    const std::string u = unit ? unit : "";
    if (sys::SameTextIC(u, "üveg"_cp)) return "db";
    return u.substr(0, 2);
}

// FindDocumentNumber fills at most one of the two numbers, so testing them in this order hides
// nothing. An empty result tells the caller to print a blank cell.
std::string TJovedekiListaQuery::DocumentNumber::Cell() const {
    if (!eko.empty()) return "EKO: " + eko;
    if (!tko.empty()) return "TKO: " + tko;
    return {};
}

// ---- the root ----

TJovedekiRootQuery::TJovedekiRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                       const char* jobSection, TPrnOut* stream)
    : TSzlaCollectingQuery(window, abort, handOverFolder, jobSection, stream) {
    needsTempDb = true;
}

void TJovedekiRootQuery::MakePageHead() {
    MakeHeader("Anyag:", "Áru összesítő"_cp);
    *prnOut << headline;
}

// ---- the register ----

TJovedekiListaQuery::TJovedekiListaQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                         const char* jobSection, TPrnOut* stream, bool tariffSwitch,
                                         bool footer)
    : TJovedekiRootQuery(window, abort, handOverFolder, jobSection, stream), tariff(tariffSwitch),
      footerSwitch(footer) {
    needsPartnerDb = true;
    needsStockDb = true;
    needsParamDb = true;  // the collector codes of buyers that are no partners
}

TJovedekiListaQuery::~TJovedekiListaQuery() = default;

// One more than `chars` is asked for to leave room for the terminator, and the buffer caps the
// text at 63 characters. Without a module profile the result is empty.
std::string TJovedekiListaQuery::ReadSettingText(const char* key, int chars) const {
    char buffer[64] = {};
    if (modulProfile) modulProfile->GetString(key, buffer, std::min<int>(chars + 1, sizeof buffer), "");
    return buffer;
}

void TJovedekiListaQuery::ReadListParams() {
    startDate = ParamLong("DATUM1", YearStart());
    endDate = ParamLong("DATUM2", WorkingDate());
    char text[17] = {};
    if (listProfile) listProfile->GetString("GYUJTO1", text, sizeof text, "");
    buyerFrom = text;
    // Cleared so that the first buyer code cannot carry over into the last one.
    std::memset(text, 0, sizeof text);
    // The default "~" sorts after letters and digits, which leaves the buyer range open at the
    // top.
    if (listProfile) listProfile->GetString("GYUJTO2", text, sizeof text, "~");
    buyerTo = text;
    ekoCode = ReadSettingText("EKO", 23);
    tkoCode = ReadSettingText("TKO", 23);
    companyData = Setting("CEGADATOK", 0) != 0;
    companyLabel = ReadSettingText("CEGADATOKCIMKE", 31);
    ReadFileParams(5);
}

// Runs in two phases: the headers are collected into summary rows, and only if that succeeds are
// the tables locked for output. Between creating the records and releasing them there is no early
// return, so each outcome reaches the resets at the end with its status kept.
int TJovedekiListaQuery::Execute() {
    if (classStatus_ != 0) return static_cast<int>(classStatus_);
    if (!stockDbOpen) return 507;
    ReadListParams();
    MakeCurrent();
    MakeRecords(dbrec::szamla::K_SZAMLAFEJ_TELJESITES);
    row = std::make_unique<SZAMLAOSSZESITO>(KeyObj(dbrec::dbwtemp::K_SZAMLAOSSZESITO_PARTNER, nullptr));
    aru = std::make_unique<ARUTORZS>();
    jellemzo = std::make_unique<ARUJELLEMZO>();
    partner = std::make_unique<PARTNER>();
    gyujto = std::make_unique<GYUJTOKOD>();
    int status = CollectRows("Jövedéki lista"_cp, {fej.get()}, [this] { return FetchList(); });
    if (status == 0) {
        // The partner record is not in this list because ReadPartner takes and releases its own
        // lock for each lookup.
        status = ReadLock({pad.get(), fej.get(), tetel.get(), aru.get(), jellemzo.get()});
        if (status == 0) {
            MakeCurrent();
            status = PrintList();
            Unlock();
        }
    }
    row.reset();
    aru.reset();
    jellemzo.reset();
    partner.reset();
    gyujto.reset();
    FreeRecords();
    return status;
}

// Goes through all headers in fulfilment order and tests each one, rather than starting at the
// first date. Both dates are inclusive. Excise goods are not checked here; that is left to
// FilterFunc when the rows are read back.
int TJovedekiListaQuery::FetchList() {
    szamlaosszesito_rec& r = row->rec;
    for (int st = (*fej)[NavFirst]; st == 0; st = (*fej)[NavNext]) {
        const szamlafej_rec& h = fej->rec;
        bool selected = false;
        // A header counts as selected only when pad kind and pad number both match the same entry,
        // so an empty selection collects nothing.
        for (const TSzamlaFile& f : files) selected = selected || (f.kind == h.allomanyjelleg && f.number == h.allomanykod);
        if (!selected || h.teljesites < startDate || h.teljesites > endDate) continue;
        // Clearing leaves the goods code empty, so the rows of one buyer are ordered by the three
        // invoice numbers alone. It also supplies the terminators that the copies below do not
        // write.
        row->clear();
        std::memcpy(r.partnerkod, h.vevokod, sizeof r.partnerkod - 1);
        std::memcpy(r.partnernev, h.vevonev, sizeof r.partnernev - 1);
        r.allomanyjelleg = h.allomanyjelleg;
        r.allomanykod = h.allomanykod;
        r.tetelszam = h.tetelszam;
        // A row that is not stored ends the run: a register without it would be wrong.
        if (int stored = row->NewObj()) return stored;
        if (Stopped()) return kListStopped;
    }
    return 0;
}

// Places `fej` on the invoice named by the current summary row. A status of 0 from Find is not
// enough by itself: the three numbers are compared as well, and a header that differs gives 2.
int TJovedekiListaQuery::QueryFilterData() {
    const szamlaosszesito_rec& r = row->rec;
    const int32_t key[3] = {r.allomanyjelleg, r.allomanykod, r.tetelszam};
    if (fej->Find(KeyObj(dbrec::szamla::K_SZAMLAFEJ_AZON, key, sizeof key)) != 0) return 2;
    const szamlafej_rec& h = fej->rec;
    return h.allomanyjelleg == key[0] && h.allomanykod == key[1] && h.tetelszam == key[2] ? 0 : 2;
}

// The order of the tests matters: the article record is read only after it has been found for this
// code. Each call moves `aru`.
bool TJovedekiListaQuery::ExciseGoods(const char* goodsCode) {
    return goodsCode[0] && FindArticleRecord(*aru, goodsCode) && aru->rec.specialis != 0;
}

// Returns 1 at the first excise item and so leaves the item walk part way through. Later readers
// therefore begin again with FirstTetel.
int TJovedekiListaQuery::FilterFunc() {
    if (QueryFilterData() != 0) return 0;
    for (bool on = FirstTetel(); on; on = NextTetel())
        if (ExciseGoods(FieldText(tetel->rec.arukod).c_str())) return 1;
    return 0;
}

// The number is held in the name of an item whose code equals one of the two settings, compared
// without regard to case. The first such item decides and the search ends. With ekoCode "E1", an
// item coded "e1" and named "12345" yields eko "12345", shown as "EKO: 12345". An empty setting is
// skipped, as it would otherwise match items without a code.
TJovedekiListaQuery::DocumentNumber TJovedekiListaQuery::FindDocumentNumber() {
    DocumentNumber d;
    for (bool on = FirstTetel(); on; on = NextTetel()) {
        const std::string code = FieldText(tetel->rec.tetelkod);
        const std::string name = FieldText(tetel->rec.megnevezes).substr(0, kDocumentNumberChars);
        if (!ekoCode.empty() && sys::SameTextIC(code, ekoCode)) {
            d.eko = name;
            break;
        }
        if (!tkoCode.empty() && sys::SameTextIC(code, tkoCode)) {
            d.tko = name;
            break;
        }
    }
    return d;
}

std::vector<szamlatetel_rec> TJovedekiListaQuery::ExciseItems() {
    // Read before anything else walks the invoice's item set.
    std::vector<szamlatetel_rec> items;
    for (bool on = FirstTetel(); on; on = NextTetel())
        if (ExciseGoods(FieldText(tetel->rec.arukod).c_str())) items.push_back(tetel->rec);
    return items;
}

// An empty range is turned into the "nothing to list" status here, so both callers can tell it
// from a walk that ended normally with 2.
int TJovedekiListaQuery::StartRowWalk() {
    const OsszesitoKey low = BuyerKey(buyerFrom, false), high = BuyerKey(buyerTo, true);
    const int st = InitQuery(row.get(), low.length, dbrec::dbwtemp::K_SZAMLAOSSZESITO_PARTNER, low.bytes, high.bytes, 0);
    return st == 2 ? kListNothing : st;
}

// Loads the buyer into `partner` and sets partnerFound. The record is cleared first and again
// after a miss, so callers see either the buyer asked for or empty fields, and never the previous
// buyer's data. A closed database or a lock that was not obtained gives the same result as an
// unknown code.
bool TJovedekiListaQuery::ReadPartner(const char* code) {
    partner->clear();
    partnerFound = false;
    if (!partnerDbOpen) return false;
    GroupLock read('r', partner.get(), nullptr);
    read.SetTries(3);
    read.Lock();
    if (read.GetLockStatus() != 2) return false;
    char key[sizeof partner->rec.partnerkod] = {};
    // The key is zero-filled and the copy stops one byte short of its end, so it stays terminated,
    // and the comparison below covers its full width.
    std::memcpy(key, code, strnlen(code, sizeof key - 1));
    partnerFound = partner->Find(KeyObj(dbrec::partner::K_PARTNER_PARTNERKOD, key, sizeof key)) == 0 &&
                   std::strncmp(partner->rec.partnerkod, key, sizeof key) == 0;
    if (!partnerFound) partner->clear();
    read.Unlock();
    return partnerFound;
}

void TJovedekiListaQuery::MakePageHead() {
    if (companyData) {
        const std::string label = companyLabel.empty() ? std::string() : companyLabel + " ";
        // The registered name is the fallback; it is replaced only when the company's own record
        // can be locked and found.
        std::string text = label + registeredName;
        if (task.system) {
            CEG ceg;
            ceg.BindDb(task.system);
            // A read lock that is already held is used as it is. Only a lock taken here is freed
            // below, so the caller's lock survives.
            const bool lockHere = ceg.LockStatus() != 'r';
            if (!lockHere || ceg.Lock("r") == 0) {
                const int32_t c = static_cast<int32_t>(company);
                if (ceg.Find(KeyObj(dbrec::biltosys::K_CEG_CEGKOD, &c, 4)) == 0 && ceg.rec.cegkod == c)
                    text = label + FieldText(ceg.rec.cegnev) + " - " + FieldText(ceg.rec.iranyitoszam) + " " +
                           FieldText(ceg.rec.varos) + ", " + FieldText(ceg.rec.utca);
                if (lockHere) ceg.FreeLock();
            }
        }
        char program[96];
        // Version 1234 prints as 12.34, and registered number 7 as [007].
        std::snprintf(program, sizeof program, "DavekBiltoWin+ %ld.%02ld [%03ld]", programVersion / 100,
                      programVersion % 100, registeredNumber);
        prnOut->AddTo(0);
        *prnOut << program << blank << text << linefeed << lineseparator << headline;
    } else {
        TJovedekiRootQuery::MakePageHead();
    }
    *prnOut << "Jövedéki vevőnyilvántartás"_cp << linefeed;
    if (footerSwitch) PrintVersionFooter();
    *prnOut << data;
}

void TJovedekiListaQuery::PrintVersionFooter() {
    const long v = GetOPTSETLong(kExciseVersionParam);
    char made[200], stamp[64];
    std::snprintf(made, sizeof made, "Készült a DavekBiltoWin+ %ld.%02ld program - %ld.%ld jövedéki verziójával"_cp,
                  programVersion / 100, programVersion % 100, v / 100, v % 100);
    const ListClockTime now = ListNow();
    std::snprintf(stamp, sizeof stamp, "%04d.%02d.%02d. %02d:%02d:%02d.%03d", now.year, now.month, now.day, now.hour,
                  now.minute, now.second, now.millisecond % 1000);
    *prnOut << footer << lineseparator << made << blank << stamp << linefeed;
}

// Prints the head of one buyer page, for a new buyer and again after each page break. A buyer who
// is no partner gets blank cells for address, tax number and permit, so the labels on the right
// stay in their columns. The method leaves the column-title form selected and does not touch
// lineCount; callers reset the count and choose the row form themselves.
void TJovedekiListaQuery::PrintBuyerHead() {
    const partner_rec& p = partner->rec;
    *prnOut << form(1) << "Vevő:"_cp << buyerName.c_str() << blank(2) << linefeed;
    *prnOut << "Cím:"_cp;
    // Postcode "1011" and city "Budapest" print as "1011, Budapest"; without a postcode the city
    // stands alone, with no comma.
    if (partnerFound) {
        const std::string postcode = FieldText(p.iranyitoszam), city = FieldText(p.varos);
        *prnOut << (postcode.empty() ? city : postcode + ", " + city).c_str();
    } else {
        *prnOut << blank;
    }
    *prnOut << blank;
    prnOut->AddPageNumber();
    *prnOut << linefeed << blank;
    if (partnerFound)
        *prnOut << FieldText(p.utca).c_str();
    else
        *prnOut << blank;
    *prnOut << "Dátum:"_cp << date(HeadlineDate()) << linefeed << "Adószám:"_cp;
    if (partnerFound)
        *prnOut << FieldText(p.adoszam).c_str();
    else
        *prnOut << blank;
    *prnOut << "Cég:"_cp << companyName << linefeed << "Engedélyszám:"_cp;
    if (partnerFound)
        *prnOut << JovedekiEngedelyszam(p).c_str();
    else
        *prnOut << blank;
    *prnOut << "Adatbázis:"_cp << heading << linefeed;
    *prnOut << form(0) << lineseparator << form(2) << "Számlaszám / TKO/EKO"_cp << "Teljesítve"_cp << "Szla.kelte";
    // This title must appear under the same switch as the tariff cell in PrintInvoiceLines, or the
    // columns would shift.
    if (tariff) *prnOut << "VTSZ";
    *prnOut << "Anyag/áru neve"_cp << "Egységár"_cp << "Mennyiség"_cp << blank << "Eladási ár"_cp << linefeed
            << form(0) << lineseparator << form(2);
}

// Prints the excise items of the invoice that `fej` stands on and adds their values to buyerTotal.
// The left three cells are shared out over the lines: invoice number and dates on the first, the
// document number on the second, blanks from the third on.
void TJovedekiListaQuery::PrintInvoiceLines() {
    const DocumentNumber number = FindDocumentNumber();
    // The items are copied only after the document number has been looked up, since both steps
    // walk the same item set with the same record.
    const std::vector<szamlatetel_rec> items = ExciseItems();
    const szamlafej_rec& h = fej->rec;
    const int pageLines = tariff ? 35 : 50;
    *prnOut << form(3);
    int n = 0;
    for (const szamlatetel_rec& t : items) {
        ++n;
        if (n == 1) {
            *prnOut << FieldText(h.szamlaszam).c_str() << date(h.teljesites) << date(h.kelt);
        } else if (n == 2) {
            if (number.Cell().empty())
                *prnOut << blank;
            else
                *prnOut << number.Cell().c_str();
            *prnOut << blank(2);
        } else {
            *prnOut << blank(3);
        }
        if (tariff) *prnOut << FieldText(t.itj).c_str();
        const double value = t.mennyiseg * t.kialar;
        *prnOut << FieldText(t.megnevezes).c_str() << real(t.kialar, 2, nullptr) << real(t.mennyiseg, 2, nullptr)
                << FieldText(t.egysegnev).c_str() << real(value, 2, nullptr) << linefeed;
        buyerTotal += value;
        // The count is raised before the test, so the page breaks after its 51st line, or its 36th
        // with the tariff column. The row form is chosen again afterwards because the buyer head
        // leaves another one active.
        if (++lineCount > pageLines) {
            *prnOut << formfeed;
            lineCount = 0;
            PrintBuyerHead();
            *prnOut << form(3);
        }
    }
    // An invoice with one item has no second line to carry the document number, so it gets an
    // extra one. That line is counted too, which keeps the page filling in PrintList right.
    if (items.size() == 1) {
        if (number.Cell().empty())
            *prnOut << blank;
        else
            *prnOut << number.Cell().c_str();
        *prnOut << linefeed;
        ++lineCount;
    }
}

// Gives each buyer a page of their own with a closing total. Starting the walk before the page
// head means that an empty range prints nothing.
int TJovedekiListaQuery::PrintList() {
    const std::string totalLabel = DateText(startDate) + "-" + DateText(endDate) + " összesen:"_cp;
    int st = StartRowWalk();
    if (st != 0) return st;
    MakePageHead();
    const int totalAt = tariff ? 33 : 48, lastLine = tariff ? 32 : 47;
    while (st == 0) {
        if (Stopped()) return kListStopped;
        // Copied because GetNextObj replaces the summary row, and the loop below compares the new
        // row with this buyer.
        const std::string buyer = FieldText(row->rec.partnerkod);
        lineCount = 0;
        // A buyer missing from the partners takes the name from the collector codes instead.
        buyerName = ReadPartner(buyer.c_str()) ? FieldText(partner->rec.partnernev) : GyujtoNev(gyujto.get(), buyer.c_str());
        buyerTotal = 0;
        PrintBuyerHead();
        bool stopped = false;
        do {
            PrintInvoiceLines();
            st = GetNextObj();
            // A stop within a buyer only ends the loop: the total and the rest of the page are
            // still printed, and the stopped status is returned after that. A stop noticed at the
            // top of the outer loop returns at once, before a new buyer begins.
            stopped = Stopped();
        } while (st == 0 && !stopped && sys::SameTextIC(FieldText(row->rec.partnerkod), buyer));
        // Near the foot of the page the total no longer fits, so it moves to a new page under a
        // repeated head.
        if (lineCount >= totalAt) {
            *prnOut << formfeed;
            lineCount = 0;
            PrintBuyerHead();
        }
        *prnOut << form(3) << lineseparator << totalLabel.c_str() << blank(tariff ? 7 : 6)
                << real(buyerTotal, 2, "-") << linefeed << lineseparator;
        // Fills the page to a constant length before the form feed. With 20 lines printed and no
        // tariff column, 27 line feeds follow; with 47 there are none.
        for (; lineCount < lastLine; ++lineCount) *prnOut << linefeed;
        *prnOut << formfeed;
        if (stopped) return kListStopped;
    }
    return st == 2 ? 0 : st;
}

// ---- the export file ----

TJovedekiExportQuery::TJovedekiExportQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                           const char* jobSection, TPrnOut* stream)
    : TJovedekiListaQuery(window, abort, handOverFolder, jobSection, stream, false, false) {}

// Looks up one characteristic value of an article. Code 0 means that none was configured, and
// this, an empty goods code and a record that is not found all give an empty text.
std::string TJovedekiExportQuery::Characteristic(const char* goodsCode, long code) {
    if (code == 0 || !goodsCode[0]) return {};
#pragma pack(push, 1)
    // The struct is the raw key, so it must be packed: normal alignment would put three bytes
    // between the 17-byte code and the number and make it 24 bytes instead of 21. Its zero
    // initialisation ends and pads the code.
    struct {
        char cikkszam[17];
        int32_t jellemzokod;
    } key{};
#pragma pack(pop)
    std::memcpy(key.cikkszam, goodsCode, strnlen(goodsCode, sizeof key.cikkszam - 1));
    key.jellemzokod = static_cast<int32_t>(code);
    static_assert(sizeof key == 21);
    if (jellemzo->Find(KeyObj(dbrec::anyag::K_ARUJELLEMZO_AZON, &key, sizeof key)) != 0 ||
        std::strcmp(jellemzo->rec.cikkszam, key.cikkszam) != 0 || jellemzo->rec.jellemzokod != key.jellemzokod)
        return {};
    return FieldText(jellemzo->rec.jellemzoertek);
}

// Writes one "VF" line of 17 fields for the invoice and one "VT" line of 10 fields for each excise
// item, tied together by the repeated invoice number. Fields are known by position, so an absent
// value stays as an empty field.
void TJovedekiExportQuery::WriteInvoice(TTextOut& out) {
    const DocumentNumber number = FindDocumentNumber();
    const std::vector<szamlatetel_rec> items = ExciseItems();
    const szamlafej_rec& h = fej->rec;
    ReadPartner(FieldText(row->rec.partnerkod).c_str());
    const partner_rec& p = partner->rec;
    // Name and address come from the partner record when there is one, otherwise from the invoice
    // header. Tax number and permit are taken from the partner alone and stay empty without one.
    const auto either = [&](const std::string& own, const std::string& header) { return partnerFound ? own : header; };
    const std::string invoice = Field(FieldText(h.szamlaszam));
    const std::string fields[17] = {
        "VF",
        "11",
        Field(taxPrefix),
        Field(bankName),
        Field(either(FieldText(p.partnernev), FieldText(h.vevonev))),
        partnerFound ? Field(ExciseBuyerTaxNumber(FieldText(p.adoszam).c_str(), FieldText(p.orszag).c_str())) : "",
        "",
        partnerFound ? Field(JovedekiEngedelyszam(p)) : "",
        Field(either(FieldText(p.iranyitoszam), FieldText(h.iranyitoszam))),
        Field(either(FieldText(p.varos), FieldText(h.varos))),
        Field(either(FieldText(p.utca), FieldText(h.utca))),
        !number.eko.empty() ? "1" : !number.tko.empty() ? "2" : "",
        Field(number.tko),
        Field(number.eko),
        invoice,
        std::to_string(h.kelt),
        std::to_string(h.teljesites),
    };
    // The separator goes before each field but the first, so 17 fields are joined by 16 bars and
    // the line has none at its end.
    for (int i = 0; i < 17; ++i) out << (i ? "|" : "") << fields[i];
    out << "\r\n";
    const std::string currency = h.mnbkod[0] ? Field(FieldText(h.mnbkod)) : "HUF";
    for (const szamlatetel_rec& t : items) {
        const std::string code = FieldText(t.arukod);
        std::string size2 = Characteristic(code.c_str(), packageCode2);
        // A decimal comma becomes a point, so "0,75" is written as "0.75". Only the first comma is
        // changed.
        if (const size_t comma = size2.find(','); comma != std::string::npos) size2[comma] = '.';
        char quantity[64], value[64];
        std::snprintf(quantity, sizeof quantity, "%.2f", Round(t.mennyiseg, 2));
        std::snprintf(value, sizeof value, "%.2f", Round(t.mennyiseg * t.kialar, 2));
        const std::string item[10] = {"VT",
                                      invoice,
                                      Field(FieldText(t.itj)),
                                      Field(FieldText(t.megnevezes)),
                                      quantity,
                                      Field(ExciseUnit(FieldText(t.egysegnev).c_str())),
                                      Field(Characteristic(code.c_str(), packageCode1)),
                                      Field(size2),
                                      value,
                                      currency};
        for (int i = 0; i < 10; ++i) out << (i ? "|" : "") << item[i];
        out << "\r\n";
    }
}

// Opens the output before any row is read, so an empty or unusable file name fails early. Each
// path after that ends in either a discard or a close.
int TJovedekiExportQuery::PrintList() {
    packageCode1 = ParamLong("KISZERELES", 0);
    packageCode2 = ParamLong("KISZERELES2", 0);
    char name[128] = {};
    if (listProfile) listProfile->GetString("EXPORTNEV", name, sizeof name, "DBWTEXT.EXP");
    fileName = name;
    TTextOut out;
    out.OpenTextOutput(fileName.c_str(), "w");
    if (fileName.empty() || !out.is_open() || !out.good()) {
        out.DiscardTextOutput();
        return kListExportFailed;
    }
    taxPrefix.clear();
    companyName_.clear();
    {
        CEG ceg;
        ceg.BindDb(task.system);
        // The lock lives in this block only and is released before the invoices are walked. When
        // the company cannot be read, its name and tax prefix stay empty and the export goes on.
        recLock cegLock(this, &ceg, 'r');
        const int32_t c = static_cast<int32_t>(company);
        if (task.system && cegLock.ok() && ceg.Find(KeyObj(dbrec::biltosys::K_CEG_CEGKOD, &c, 4)) == 0 &&
            ceg.rec.cegkod == c) {
            companyName_ = FieldText(ceg.rec.cegnev);
            taxPrefix = FieldText(ceg.rec.adoszam).substr(0, 8);
        }
    }
    char bank[64] = {};
    bankName = GetCegBank(bank);
    // With nothing to list the loop is skipped and the status, not being 0, leads to the discard
    // below, so no empty file is produced.
    int st = StartRowWalk();
    bool stopped = false;
    while (st == 0) {
        if (Stopped()) {
            stopped = true;
            break;
        }
        WriteInvoice(out);
        st = GetNextObj();
    }
    const int status = stopped ? kListStopped : st == 2 ? 0 : st;
    // Only a whole file takes its name; a stopped or failed run leaves the earlier one.
    if (status != 0) {
        out.DiscardTextOutput();
        return status;
    }
    // A failed close is reported as a failed export, even though all invoices were written.
    return out.CloseTextOutput() == 0 ? 0 : kListExportFailed;
}

namespace {
// Registration runs while this static constant is initialised. The register needs its own factory
// because its constructor takes the tariff and footer switches, while the export class has only
// the common arguments.
const bool kRegistered = [] {
    RegisterListQuery("TJovedekiListaQuery", [](const ListQueryArgs& a) -> std::unique_ptr<TModulRootQuery> {
        return std::make_unique<TJovedekiListaQuery>(a.window, a.abort, a.handOverFolder, a.jobSection, a.stream,
                                                     a.flag != 0, a.footer != 0);
    });
    RegisterListQueryClass<TJovedekiExportQuery>("TJovedekiExportQuery");
    return true;
}();
}  // namespace
