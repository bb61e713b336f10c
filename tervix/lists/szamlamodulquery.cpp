/*
 * Opens and closes the databases an invoice list works on and gives the lists their shared
 * services. OpenModulDatabase fills the task's database objects and sets the open flags and levels
 * that derived queries consult; ReadFileParams turns the list parameters into the pad selection
 * that PrintFileLegend goes through. The exchange-rate functions build on each other:
 * ReadArfolyamParam finds the company's rate kind, ForintFactor passes such a kind to GetArfolyam
 * and divides by the currency's unit. The bank account functions work on plain text and need no
 * database.
 */
#include "tervix/lists/szamlamodulquery.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pageout/prnout.h"
#include "platform/sys/rounding.h"
#include "tervix/lists/szlalst/szlaosszesito.h"

namespace {

constexpr int kParamText = 128;
constexpr int kAccountLookAt = 32;

// A record field filled to its full size may lack the closing null, so strnlen bounds the read.
std::string fixed(const char* p, size_t size) { return std::string(p, strnlen(p, size)); }

bool foreignPad(const szamlaallomany_rec& r) { return (r.azonnalnyomtat & 1) != 0; }

// Bit 0 of azonnalnyomtat outranks the pad's kind: with it set the letter is D whatever
// allomanyjelleg holds.
char padLetter(const szamlaallomany_rec& r) { return foreignPad(r) ? 'D' : PadKindLetter(r.allomanyjelleg); }

// The accented letters are single bytes written as hex escapes. Such an escape swallows following
// hex digits, so a text with a digit or a letter from a to f right after one has to be split into
// two literals.
const char* padKindText(const szamlaallomany_rec& r) {
    switch (padLetter(r)) {
    case 'N': return "norm\xE1l sz\xE1ml\xE1k";
    case 'K': return "k\xE9szp\xE9nzes sz\xE1ml\xE1k";
    case 'D': return "deviz\xE1s sz\xE1ml\xE1k";
    case 'S': return "sz\xE1ll\xEDt\xF3levelek";
    default: return "";
    }
}

// The characters of an account number that count: not blanks, control characters or "-".
std::string accountDigits(const char* account) {
    // Letters are kept too, and bytes from 0x80 up count because the comparison is unsigned. A
    // null account gives an empty string.
    std::string out;
    for (int i = 0; account && i < kAccountLookAt && account[i]; ++i) {
        unsigned char c = static_cast<unsigned char>(account[i]);
        if (c > ' ' && c != '-') out += static_cast<char>(c);
    }
    return out;
}

}  // namespace

TSzamlaModulQuery::TSzamlaModulQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                     const char* jobSection, TPrnOut* stream)
    : TModulQuery(window, abort, handOverFolder, jobSection, stream) {
    needsPartnerDb = false;
}

long TSzamlaModulQuery::HeadlineDate() { return headlineDate_ ? headlineDate_ : runDate_; }

// The invoice database is indispensable: without a path or a successful open the class status is
// set and 0 returned. The linked stock and finance databases are optional; when one cannot be
// opened its flag stays false and the method still succeeds, so callers must look at stockDbOpen
// or financeDbOpen before using them.
int TSzamlaModulQuery::OpenModulDatabase() {
    if (!modulDbPath[0]) {
        classStatus_ = kListNoInvoiceDb;
        return 0;
    }
    if (!OpenModuleDb<SZAMLA_DB>(task.invoice, modulDbPath, "szamla")) {
        classStatus_ = kListInvoiceDbFailed;
        return 0;
    }
    DbEntry v = Version(task.invoice);
    // Both counts must be above their limits, otherwise the level keeps its default from the class
    // definition.
    if (v.fileCount > 24 && v.recordCount > 29) invoiceLevel = 200;
    ReadHeadlineDate();
    if (needsStockDb && !linkedDbs.empty()) {
        AnsiString path = LinkedDbPath(7);
        if (!path.IsEmpty() && OpenModuleDb<ANYAG_DB>(task.stock, path, "anyag")) {
            stockDbOpen = true;
            DbEntry s = Version(task.stock);
            if (s.fileCount > 19 && s.recordCount > 29) stockLevel = 400;
        }
    }
    if (needsFinanceDb && !linkedDbs.empty()) {
        AnsiString path = LinkedDbPath(2);
        if (!path.IsEmpty() && OpenModuleDb<PENZUGY_DB>(task.finance, path, "penzugy")) financeDbOpen = true;
    }
    if (needsTempDb && !OpenTempDatabase()) return 0;
    return 1;
}

int TSzamlaModulQuery::CloseModulDatabase() {
    if (needsTempDb) CloseTempDatabase();
    if (KeepsTask()) return 1;   // kept with the task after a run that succeeded, else closed with it
    for (StoreDb* db : {task.finance, task.stock, task.invoice}) {
        if (!db) continue;
        MakeCurrent();
        if (db->IsOpen()) db->Close();
    }
    return 1;
}

// Reads PARAM<first>, PARAM<first+1> and so on until a value is empty, starts with 0 or has no
// bracket; a gap in the numbering therefore ends the selection. "[1:3],[4:12]" gives the pads kind
// 1 number 3 and kind 4 number 12, in that order. Duplicates are kept.
void TSzamlaModulQuery::ReadFileParams(int first) {
    files.clear();
    if (!listProfile) return;
    char value[kParamText];
    for (int i = first;; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "PARAM%d", i);
        listProfile->GetString(key, value, sizeof value, "");
        if (!value[0] || value[0] == '0' || !std::strchr(value, '[')) break;
        std::string text = value;
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find(',', start);
            if (end == std::string::npos) end = text.size();
            std::string item = text.substr(start, end - start);
            start = end + 1;
            if (item.size() < 2) continue;
            // Drops the first and last character, taken to be the brackets: "[4:12]" becomes
            // "4:12". Blanks around an item would shift this cut.
            item = item.substr(1, item.size() - 2);
            size_t colon = item.find(':');
            if (colon == std::string::npos) continue;
            files.push_back({std::atol(item.substr(0, colon).c_str()), std::atol(item.substr(colon + 1).c_str())});
        }
    }
}

void TSzamlaModulQuery::PrintFileLegend() {
    if (!prnOut) return;
    prnOut->AddStr("A lista \xE1llom\xE1nyai:");
    prnOut->AddLineFeed();
    if (!fileRecord) return;
    for (const TSzamlaFile& f : files) {
        // Two adjacent 32-bit numbers, kind before number, form the search key. A selected pad
        // that is not found is left out of the legend.
        struct {
            int32_t kind, number;
        } key{static_cast<int32_t>(f.kind), static_cast<int32_t>(f.number)};
        if (fileRecord->Find(KeyObj(dbrec::szamla::K_SZAMLAALLOMANY_AZON, &key, sizeof key)) != 0) continue;
        const szamlaallomany_rec& r = fileRecord->rec;
        char line[160];
        std::snprintf(line, sizeof line, "  [%c%ld/...] \x97\x97> [%s] (%s)", padLetter(r), f.number,
                      fixed(r.nev, sizeof r.nev).c_str(), padKindText(r));
        prnOut->AddStr(line);
        prnOut->AddLineFeed();
    }
}

// Goes from the company record to its bank code and from there to the bank record. On a refused
// lock or a missing record the buffer keeps its content, so the caller should preset it.
char* TSzamlaModulQuery::GetCegBank(char* buffer) {
    if (!buffer) return buffer;
    CEGADAT ceg;
    ceg.BindDb(task.system);
    recLock cegLock(this, &ceg, 'r');
    if (!cegLock.ok()) return buffer;
    int32_t key = static_cast<int32_t>(company);
    if (ceg.Find(KeyObj(dbrec::biltosys::K_CEG_CEGKOD, &key, sizeof key)) != 0 || ceg.rec.cegkod != company)
        return buffer;
    BANKADAT bank;
    bank.BindDb(task.system);
    recLock bankLock(this, &bank, 'r');
    if (!bankLock.ok()) return buffer;
    int32_t bankKey = ceg.rec.bankkod;
    if (bank.Find(KeyObj(dbrec::biltosys::K_BANK_BANKKOD, &bankKey, sizeof bankKey)) == 0 &&
        bank.rec.bankkod == bankKey)
        std::snprintf(buffer, sizeof bank.rec.banknev, "%s", fixed(bank.rec.banknev, sizeof bank.rec.banknev).c_str());
    return buffer;
}

// Kind 0 is answered before the query is looked at, so it works with a null query as well.
double GetArfolyam(TSzamlaModulQuery* query, const char* currency, long date, int rateKind, double documentRate) {
    if (rateKind == 0) return documentRate;
    if (!query) return 0;
    ARFOLYAM rate;
    rate.BindDb(query->PrintTask().param);
    recLock lock(query, &rate, 'r');
    if (!lock.ok()) return 0;
#pragma pack(push, 1)
    // Packed so that the date follows the five code bytes directly: 9 bytes in all. With normal
    // alignment it would start at offset 8 and the key would not match.
    struct {
        char mnbkod[5];
        int32_t ervenyes;
    } key{};
#pragma pack(pop)
    std::string code = std::string(rateKind == 1 ? "^" : "") + (currency ? currency : "");
    std::snprintf(key.mnbkod, sizeof key.mnbkod, "%s", code.substr(0, sizeof key.mnbkod - 1).c_str());
    key.ervenyes = static_cast<int32_t>(date);
    auto value = [&] { return rateKind == 1 ? rate.rec.vetel : rate.rec.eladas; };
    if (rate.Find(KeyObj(dbrec::param::K_ARFOLYAM_AZON, &key, sizeof key)) == 0) return value();
    // After a failed exact search the previous record in key order is the candidate. It may belong
    // to another currency, hence the comparison of the codes; a buying rate is compared with its
    // "^" included.
    if (rate.Goto(NavPrev) == 0 && query->rstrcmp(fixed(rate.rec.mnbkod, sizeof rate.rec.mnbkod).c_str(), key.mnbkod, 0) == 0)
        return value();
    return 0;
}

// A rate of 250 quoted for 100 units gives 2.5 forints per unit. A unit of 0 or less counts as 1,
// which avoids dividing by zero.
double ForintFactor(TSzamlaModulQuery* query, const char* currency, long date, long rateKind, double documentRate) {
    const long unit = GetDevizaEgyseg(query, currency);
    return GetArfolyam(query, currency, date, static_cast<int>(rateKind), documentRate) / (unit > 0 ? unit : 1);
}

// A base of 1234 at 27 percent gives 333.18, or 333 when whole.
double ForintVatOf(double base, double ratePercent, bool whole) {
    return sys::RoundMoney(base * ratePercent / 100, whole ? 0 : 2);
}

// Finds the linked parameter database's code, then reads the long parameter there. Refused locks,
// a catalogue entry of another company or a missing parameter give 0, which GetArfolyam takes as
// the document's own rate.
long ReadArfolyamParam(TSzamlaModulQuery* query) {
    if (!query) return 0;
    query->MakeCurrent();
    PRINT_TASK& task = query->PrintTask();
    LONGPARAM param;
    ADATBAZIS catalogue;
    KAPCSADATBAZIS links;
    param.BindDb(task.param);
    catalogue.BindDb(task.system);
    links.BindDb(task.system);
    GroupLock lock('r', &param, &catalogue, &links, nullptr);
    if (lock.Lock() != 0 || lock.GetLockStatus() != 2) return 0;
    struct {
        int32_t module, code;
    } key{static_cast<int32_t>(query->moduleIndex), static_cast<int32_t>(query->dbCode)};
    // The loop over the links has no early exit, so with several matching links the last one
    // counts.
    long result = 0;
    if (catalogue.Find(KeyObj(dbrec::biltosys::K_ADATBAZIS_AZON, &key, sizeof key)) == 0 &&
        catalogue.rec.cegkod == query->company) {
        long paramCode = 0;
        // The links of the entry: the link records of its module and database code.
        for (int st = links.Goto(NavFirst); st == 0; st = links.Goto(NavNext))
            if (links.rec.modulkod == key.module && links.rec.adatbaziskod == key.code &&
                links.rec.kapcsmodulkod == kParamModule)
                paramCode = links.rec.kapcsadatbaziskod;
        long value = 0;
        // The key packs the database code above the lowest 12 bits: code 3 gives 16777216 + 12288
        // + 15 = 16789519.
        if (query->LongParam(&param, (1L << 24) + (paramCode << 12) + 15, value)) result = value;
    }
    lock.Unlock();
    return result;
}

char* FormatBankszamla(const char* account, char* result) {
    if (!result) return result;
    result[0] = 0;
    if (!account) return result;
    // The work is done on a copy: the stored account text stays as it is.
    std::string a(account, strnlen(account, 64));
    while (!a.empty() && static_cast<unsigned char>(a.back()) <= ' ') a.pop_back();
    // The order matters: removing the first dash moves the second from position 17 to 16, where
    // the next line looks for it.
    if (a.size() > 8 && a[8] == '-') a.erase(8, 1);
    if (a.size() > 16 && a[16] == '-') a.erase(16, 1);
    std::string out;
    size_t n = a.size();
    // Lengths are those without the two dashes. 15 characters print as 8-7 and 24 as 8-8-8; from
    // 25 on the text is not grouped, just cut to 30 characters.
    if (n >= 25) out = a.substr(0, 30);
    else if (n <= 8) out = a;
    else if (n <= 16) out = a.substr(0, 8) + "-" + a.substr(8);
    else out = a.substr(0, 8) + "-" + a.substr(8, 8) + "-" + a.substr(16);
    std::snprintf(result, 31, "%s", out.c_str());
    return result;
}

// The result needs 9 bytes; separators do not count towards the 8 characters.
char* BankszamlaBankkod(const char* account, char* result) {
    if (!result) return result;
    std::snprintf(result, 9, "%s", accountDigits(account).substr(0, 8).c_str());
    return result;
}

// The result needs 17 bytes. "11112222-33334444-55556666" gives "3333444455556666"; with 8 or
// fewer counted characters it is empty.
char* BankszamlaSzamla(const char* account, char* result) {
    if (!result) return result;
    std::string d = accountDigits(account);
    std::snprintf(result, 17, "%s", d.size() > 8 ? d.substr(8, 16).c_str() : "");
    return result;
}
