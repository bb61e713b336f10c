/*
 * Collects the invoices of one payment kind together with the customer's bank data into temporary
 * rows, then lists them or writes them as a collection file. RunCollected holds the common course:
 * parameters, records, locked collection, printing, release. TBankListTextQuery passes through it
 * as well and replaces the parameters and PrintList, so both lists work on the same rows. Output
 * files are closed through EndFile, which keeps a file only after a complete walk. The two queries
 * are entered in the list registry by name when the program's static objects are set up.
 */
#include "tervix/lists/szlalst/szlautalas.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "pageout/msgdlg.h"
#include "pageout/prnexfmt.h"
#include "pageout/prnout.h"
#include "pageout/prnutil.h"
#include "pageout/xyprofile.h"
#include "platform/sys/literal.h"
#include "tervix/lists/anyaglist.h"
#include "platform/outside/numbers.h"
#include "tervix/lists/queryregistry.h"
#include "tervix/lists/szamlamodulquery.h"
#include "tervix/lists/tempdb.h"

using namespace pageout;

namespace {

constexpr int kFieldBytes = kTempFieldChars + 1;
// The target for which a query is created with its file switch on.
constexpr int kTextTarget = 4;

// Row fields of the collected invoices (a text longer than 20 characters runs on into the
// following fields).
enum : int { fBank = 1, fAccount = 2, fName = 7, fCity = 9, fPostcode = 11, fStreet = 12, fInvoice = 14,
             fAmount = 15, fCustomer = 16 };

// A database field may be filled to its last byte, so the length is bounded by the array and does
// not rely on a terminator.
template <size_t N>
std::string text(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

std::string Cell(const std::string& s) { return ExportCell(s, "\t|"); }

long Today() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    // The C library counts years from 1900 and months from 0, hence the two additions. The result
    // has the form yyyymmdd.
    return (t.tm_year + 1900) * 10000L + (t.tm_mon + 1) * 100L + t.tm_mday;
}

}  // namespace

std::string ExportCell(std::string s, const char* separators) {
    // Keeps a value from breaking the line or column structure of an export: each separator or
    // line-end character becomes one space, so the length stays the same. The test of c comes
    // before strchr, which would also find the terminating zero and so turn zero bytes into
    // spaces.
    for (char& c : s)
        if (c == '\r' || c == '\n' || (c && std::strchr(separators, c))) c = ' ';
    return s;
}

void DiscardTextOutput(TTextOut& out) {
    if (!out.is_open()) return;
    // The failure state has to be set before closing, since it tells CloseTextOutput that the
    // content is not to be kept. An output that was never opened is left untouched, so callers
    // need not check.
    out.setstate(std::ios::failbit);
    out.CloseTextOutput();
}

// ---- the collection-file records ----

std::string BeszedesFej(const char* identifier, long date, long twoDigit, const char* numberText, const char* code) {
    // The record is 178 characters and a line end, like the other two. Precision beside width, as
    // in %-16.16s, both pads and cuts a text, but the number widths are only minimums: twoDigit
    // must lie between 0 and 99, or the columns after it move.
    char line[400];
    std::snprintf(line, sizeof line,
                  "80102%-16.16s%08ld%02ld          00000000%-8.8s00000000%50s%-3.3s%60s\r\n", identifier, date,
                  twoDigit, numberText, "", code, "");
    return line;
}

std::string BeszedesTetel(long count, double amount, const char* customer, const char* account, const char* name) {
    char line[400];
    // Amounts go out as whole numbers with leading zeros: 12500 becomes 00000000012500, and a
    // count of 1 becomes 0000001. The count must fit 7 digits and the amount 14 to keep the
    // columns.
    std::snprintf(line, sizeof line, "88000%07ld%014.0f000HUF          %-20.20s%-24.24s%-32.32s        000%49s\r\n",
                  count, amount, customer, account, name, "");
    return line;
}

std::string BeszedesZaro(const char* identifier, long date, long twoDigit, long count, double total) {
    char line[400];
    // Carries the same identifier, date and number as the head record, then the number of detail
    // records and their sum.
    std::snprintf(line, sizeof line, "88888%-16.16s%08ld%02ld          00000000%07ld%014.0f%027d%81s\r\n", identifier,
                  date, twoDigit, count, total, 0, "");
    return line;
}

// Gives the bare digits of an account, or an empty text when it cannot be used. Three groups of
// eight digits joined by hyphens become 24 digits and go on to the check; a letter, a length other
// than 16 or 24, a null pointer or a failed check gives an empty text.
std::string BeszedesSzamla(const char* account) {
    std::string digits;
    for (const char* p = account; p && *p; ++p) {
        if (*p == '-' || *p == ' ') continue;
        if (*p < '0' || *p > '9') return {};
        digits += *p;
    }
    if (digits.size() != 16 && digits.size() != 24) return {};
    return IBAN::HungarianAccountOk(digits) ? digits : std::string();
}

// ---- TBankListQuery ----

TBankListQuery::TBankListQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                               const char* jobSection, TPrnOut* stream, bool fileSwitch_)
    : TSzlaListQuery(window, abort, handOverFolder, jobSection, stream), fileSwitch(fileSwitch_) {
    needsPartnerDb = true;
    needsTempDb = true;
}

TBankListQuery::~TBankListQuery() = default;

void TBankListQuery::ReadListParams() {
    startDate = ParamLong("DATUM1", 1);
    endDate = ParamLong("DATUM2", startDate);
    payment = ParamLong("PARAM1", 1);
    // Without the setting the default of 1 applies, and the list is grouped by account prefix.
    prefixOrder = Setting("BANKSORREND", 1) == 1;
    // Cleared first, so that a name from an earlier read does not remain when there is no export.
    fileName.clear();
    if (fileSwitch && listProfile) {
        char name[143];
        listProfile->GetString("EXPORTNEV", name, sizeof name, "");
        fileName = name;
    }
    ReadFileParams(2);
}

int TBankListQuery::QueryFilterData() {
    char key[7] = {};
    std::memcpy(key, fej->rec.vevokod, sizeof key - 1);
    if (partner->Find(KeyObj(dbrec::partner::K_PARTNER_PARTNERKOD, key, sizeof key)) != 0) return 2;
    // Find alone does not prove an exact match, so the code of the record found is compared with
    // the customer's.
    return std::strncmp(partner->rec.partnerkod, key, sizeof key) == 0 ? 0 : 2;
}

// Accepts an invoice of the chosen payment kind whose customer is found and has a bank account. On
// acceptance the partner record stands on that customer, and QueryList copies the bank data from
// there without another lookup.
int TBankListQuery::FilterFunc() {
    const szamlafej_rec& h = fej->rec;
    // A cancelled invoice and its cancellation are left out; a correction counts.
    if (h.sztornirozva != 0 || ErvenytelenitoSzamla(h) || h.fizmodkod != payment) return 0;
    if (QueryFilterData() != 0) return 0;
    // One byte longer than the field, so that the copy is terminated even when the number fills
    // the field.
    char account[sizeof partner->rec.bankszamlaszam + 1] = {};
    std::memcpy(account, partner->rec.bankszamlaszam, sizeof partner->rec.bankszamlaszam);
    if (xstrlen(account) == 0) return 0;
    QueryNonFilterData();
    return 1;
}

int TBankListQuery::Execute() {
    return RunCollected("Számlakészítö:Átutalás lista"_cp);
}

// The calls to ReadListParams, QueryList and PrintList reach the methods of the derived list where
// it has its own. Returns kListNothing without a partner database, kListLockRefused when the locks
// are not granted, else the status of the collection or of the printing.
int TBankListQuery::RunCollected(const char* transactionName) {
    if (classStatus_ != 0) return static_cast<int>(classStatus_);
    if (!partnerDbOpen) return kListNothing;
    ReadListParams();
    MakeCurrent();
    FetchList();
    MakeCurrent();
    MakeRecords(dbrec::szamla::K_SZAMLAFEJ_TELJESITES);
    partner = std::make_unique<PARTNER>();
    partner->BindDb(task.partner);
    row = std::make_unique<TEMPLIST>();
    int status = 0;
    {
        lock.Clear();
        MakeCurrent();
        // Header and partner records must exist before they are added here, which is why they are
        // created above.
        lock.Add('r', fej.get());
        lock.Add('r', partner.get());
        lock.SetTries(3);
        CollectTransaction trans(transactionName);
        lock.Lock();
        if (lock.GetLockStatus() != 2) {
            trans.Abort(&lock);
            lock.Clear();
            status = kListLockRefused;
        } else {
            MakeCurrent();
            status = QueryList();
            // A stop and an empty result are nonzero too, so they also abort the transaction and
            // nothing is printed.
            if (status != 0) trans.Abort(&lock);
            else trans.End(&lock);
            Unlock();
        }
    }
    // The locks are already released here. The rows hold the invoice and partner data that the
    // printing needs.
    if (status == 0) {
        status = PrintList();
        TerminateList();
    }
    row.reset();
    partner.reset();
    FreeRecords();
    return status;
}

int TBankListQuery::QueryList() {
    bool anyInvoice = false, stopped = false;
    for (const TSzamlaFile& f : files) {
        if (stopped) break;
        int st = WalkByDate(f.kind, f.number, startDate, endDate);
        if (st == 0) anyInvoice = true;
        while (st == 0) {
            const szamlafej_rec& h = fej->rec;
            const partner_rec& p = partner->rec;
            templist_rec& r = row->rec;
            std::memset(&r, 0, sizeof r);
            // The bank code leads the sort order. With prefix order it is 0 in every row, so the
            // account number behind it decides and equal prefixes come together.
            PutTempLong(r, fBank, prefixOrder ? 0 : p.bankkod);
            PutTempSpan(r, fAccount, 5, text(p.bankszamlaszam), 30);
            PutTempSpan(r, fName, 2, text(p.partnernev), 41);
            PutTempText(r, fCity, text(p.varos).c_str());
            PutTempText(r, fPostcode, text(p.iranyitoszam).c_str());
            PutTempSpan(r, fStreet, 2, text(p.utca), 41);
            PutTempText(r, fInvoice, text(h.szamlaszam).c_str());
            char amount[32];
            // Rounded to whole units before it becomes text: 1234.6 is stored as "1235". Totals
            // are later added from these rounded amounts, so they agree with the printed lines.
            std::snprintf(amount, sizeof amount, "%.0f", Round(h.ertek, 0));
            PutTempText(r, fAmount, amount);
            PutTempText(r, fCustomer, text(h.vevokod).c_str());
            // The temporary task is current only while the row is stored; the list's own task
            // returns before any exit from the loop.
            TEMP_TASK::Instance().MakeCurrent();
            const int stored = row->NewObj();
            MakeCurrent();
            if (stored != 0) return stored;
            // The current row is already stored when a stop is noticed; the collection then ends
            // with kListStopped and is not printed.
            if (Stopped()) {
                stopped = true;
                break;
            }
            st = GetNextObj();
        }
        // 2 ends one pad normally and the next one follows.
        if (st != 0 && st != 2) return st;
    }
    if (!anyInvoice) return kListNothing;
    return stopped ? kListStopped : 0;
}

// Takes its own read lock, because it is called while printing, after the locks of the collection
// are gone. A refused lock, a failed search or a record with another code gives "?", so a missing
// bank does not end the list.
std::string TBankListQuery::BankName(long code) {
    BANK bank;
    bank.BindDb(task.system);
    recLock read(this, &bank, 'r');
    int32_t key = static_cast<int32_t>(code);
    if (read.ok() && bank.Find(KeyObj(dbrec::biltosys::K_BANK_BANKKOD, &key, sizeof key)) == 0 &&
        bank.rec.bankkod == key)
        return text(bank.rec.banknev);
    return "?";
}

void TBankListQuery::PrintListHead() {
    MakeHeader("Anyag:", "Átutalás lista"_cp);
    *prnOut << headline;
    const std::string from = DateText(startDate), to = DateText(endDate);
    MakeHeadline(prefixOrder ? "Banki átutalás lista"_cp : "!/*title*/", to.c_str(), "Utolsó dátum:"_cp,
                 from.c_str(), "Kezdő dátum:"_cp, "", "", "", "");
    const char* const captions[6] = {"Bankszámlaszám"_cp, "Név"_cp, "Számlaszám"_cp, "Összeg"_cp, "Lakhely"_cp,
                                     "Utca/házszám"_cp};
    for (const char* c : captions) *prnOut << c;
    *prnOut << linefeed << lineseparator << footer << data;
    // The caption line goes into the file once, because this method runs once before the rows and
    // not at each new group.
    if (fileSwitch && out.is_open() && out.good()) {
        for (int i = 0; i < 6; ++i) out << (i ? "\t" : "") << captions[i];
        out << "\r\n";
    }
}

void TBankListQuery::PrintRow() {
    const templist_rec& r = row->rec;
    const std::string account = TempSpan(r, fAccount, 5), name = TempSpan(r, fName, 2),
                      invoice = TempText(r, fInvoice), amount = TempText(r, fAmount), city = TempText(r, fCity),
                      street = TempSpan(r, fStreet, 2);
    char laid[64] = {};
    FormatBankszamla(account.c_str(), laid);
    *prnOut << form(1) << laid << name << invoice << real(TempAmount(r, fAmount), 0, nullptr) << city << street
            << linefeed;
    // The file gets the stored amount text, such as 1235, without print formatting. Texts pass
    // through Cell, so a tab inside a name cannot add a seventh column.
    if (fileSwitch && out.is_open() && out.good())
        out << Cell(laid) << '\t' << Cell(name) << '\t' << Cell(invoice) << '\t' << amount << '\t' << Cell(city)
             << '\t' << Cell(street) << "\r\n";
}

int TBankListQuery::PrintList() {
    // The text file first: a file that cannot be made ends the run before anything is printed.
    if (fileSwitch) {
        out.OpenTextOutput(fileName.c_str(), "w");
        if (fileName.empty() || !out.is_open() || !out.good()) {
            DiscardTextOutput(out);
            return kListExportFailed;
        }
    }
    TQuery walk(this);
    MakeCurrent();
    int st = walk.InitQuery(row.get(), kTempKeyLength, dbrec::dbwtemp::K_TEMPLIST_INDEX, TempListLowKey(),
                            TempListHighKey(), 0);
    if (st != 0) {
        // No effect when no export was asked for, as the output is then not open.
        DiscardTextOutput(out);
        return st == 2 ? kListNothing : st;
    }
    // Bank and prefix are both remembered, but only the one that fits the chosen order decides
    // where a group ends.
    long bank = TempLong(row->rec, fBank);
    std::string prefix = TempSpan(row->rec, fAccount, 5).substr(0, 3);
    double total = 0;
    if (!prefixOrder) *prnOut << title(BankName(bank).c_str());
    PrintListHead();
    *prnOut << autopage(true) << counter(0) << size(0);
    bool stopped = false;
    while (st == 0) {
        // Added before the step to the next row, which overwrites the record.
        total += TempAmount(row->rec, fAmount);
        PrintRow();
        st = walk.GetNextObj();
        const bool more = st == 0;
        bool group = !more;
        if (more) {
            // With prefix order, accounts beginning with 123 share a page and total, and the first
            // one beginning with 456 closes that group.
            if (prefixOrder) group = TempSpan(row->rec, fAccount, 5).substr(0, 3) != prefix;
            else group = TempLong(row->rec, fBank) != bank;
        }
        if (group) {
            *prnOut << request(2) << form(0) << lineseparator << form(1) << "Összesen:"_cp << blank(2)
                    << real(total, 0, nullptr) << linefeed;
            // Only a following group needs a new page, new comparison values and a total from 0;
            // after the last row the list simply ends.
            if (more) {
                *prnOut << formfeed;
                bank = TempLong(row->rec, fBank);
                prefix = TempSpan(row->rec, fAccount, 5).substr(0, 3);
                total = 0;
                if (!prefixOrder) *prnOut << title(BankName(bank).c_str());
            }
        }
        if (Stopped()) {
            stopped = true;
            break;
        }
    }
    return EndFile(st, stopped, fileSwitch);
}

// Decides the fate of the output file and the result of the run. Only a walk that ended with 2 and
// without a stop is complete; a stop takes precedence even when the last row was already reached.
// A file that fails on closing turns the result into kListExportFailed.
int TBankListQuery::EndFile(int walkStatus, bool stopped, bool written) {
    if (stopped || walkStatus != 2) {
        DiscardTextOutput(out);
        return stopped ? kListStopped : walkStatus;
    }
    if (written && out.CloseTextOutput() != 0) return kListExportFailed;
    return 0;
}

// ---- TBankListTextQuery ----

TBankListTextQuery::TBankListTextQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                       const char* jobSection, TPrnOut* stream, bool fileSwitch_)
    : TBankListQuery(window, abort, handOverFolder, jobSection, stream, fileSwitch_) {}

void TBankListTextQuery::ReadListParams() {
    const bool keep = fileSwitch;
    // Switched off during the inherited read, so that the base does not take the export name as
    // its own file; the caller's value is put back afterwards.
    fileSwitch = false;
    TBankListQuery::ReadListParams();
    fileSwitch = keep;
    // The collection-file parameters: the bank's identifier, numbers and code are settings of the
    // invoice lists; the file is the one the user named for the export.
    char buffer[160];
    // The buffer serves three reads in turn, so each text has to be in its own string before the
    // next one.
    identifier = modulProfile ? modulProfile->GetString("BESZEDESAZONOSITO", buffer, 20, "") : "";
    twoDigit = Setting("BESZEDESSZAM", 0);
    sequence_ = Setting("BESZEDESSORSZAM", 0);
    numberText = std::to_string(sequence_);
    code = modulProfile ? modulProfile->GetString("BESZEDESKOD", buffer, 4, "") : "";
    outputName = listProfile ? listProfile->GetString("EXPORTNEV", buffer, 128, "") : "";
}

int TBankListTextQuery::Execute() {
    if (classStatus_ != 0) return static_cast<int>(classStatus_);
    if (!partnerDbOpen) return kListNothing;
    // Nothing is read or collected until accepted has been set; without it the run ends as if
    // stopped.
    if (!accepted) return kListStopped;
    ReadListParams();
    // Checked before the collection, so a missing identifier or file name costs no database work.
    // RunCollected reads the parameters again, which gives the same sequence number because it is
    // raised only after the file is complete.
    if (identifier.empty() || outputName.empty()) {
        ErrorMessageBox(nullptr, "Beszedési állomány készítés"_cp,
                        identifier.empty() ? "Nincs megadva a beszedési azonosító (BESZEDESAZONOSITO)."_cp
                                           : "Nincs megadva a beszedési állomány neve."_cp);
        return kListExportFailed;
    }
    return RunCollected("Számlakészítö:Beszedési állomány"_cp);
}

// Writes head, details and trailer in one pass over the rows. Bank grouping plays no part here;
// the rows only supply the order.
int TBankListTextQuery::PrintList() {
    TQuery walk(this);
    MakeCurrent();
    int st = walk.InitQuery(row.get(), kTempKeyLength, dbrec::dbwtemp::K_TEMPLIST_INDEX, TempListLowKey(),
                            TempListHighKey(), 0);
    if (st != 0) return st == 2 ? kListNothing : st;
    // Opened only after a first row was found, so an empty collection does not touch the file.
    out.OpenTextOutput(outputName.c_str(), "w");
    if (!out.is_open() || !out.good()) {
        DiscardTextOutput(out);
        return kListExportFailed;
    }
    const long today = Today();
    out << BeszedesFej(identifier.c_str(), today, twoDigit, numberText.c_str(), code.c_str());
    long count = 0;
    double total = 0;
    leftOut.clear();
    bool stopped = Stopped();
    while (st == 0 && !stopped) {
        templist_rec& r = row->rec;
        const double amount = TempAmount(r, fAmount);
        const std::string account = BeszedesSzamla(TempSpan(r, fAccount, 5).c_str());
        std::string name = TempSpan(r, fName, 2), customer = TempText(r, fCustomer);
        // Such an invoice is noted for the message and takes no number, so the count runs without
        // gaps: of three rows with a bad second account, the others become records 1 and 2, and
        // the trailer says 2.
        if (account.empty() || amount <= 0) {
            leftOut += TempText(r, fInvoice) + " " + name + ": " +
                       (account.empty() ? "hibás bankszámlaszám"_cp : "nem pozitív összeg"_cp) + "\n";
        } else {
            ++count;
            total += amount;
            // Converted only for the file; the message text above uses the name as it was stored.
            CodeConvert(name, 2);
            CodeConvert(customer, 2);
            out << BeszedesTetel(count, amount, customer.c_str(), account.c_str(), name.c_str());
        }
        st = walk.GetNextObj();
        stopped = Stopped();
    }
    // Also written after a stop or a failure, but EndFile then discards the whole output.
    out << BeszedesZaro(identifier.c_str(), today, twoDigit, count, total);
    if (!leftOut.empty())
        ErrorMessageBox(nullptr, "Beszedési állomány készítés"_cp,
                        ("A beszedési állományból kimaradt számlák:\n"_cp + leftOut).c_str());
    // Only a whole file takes its name: a stopped or failed run leaves the earlier file alone.
    const int status = EndFile(st, stopped, true);
    // A bank refuses a second file with the number of one it already has.
    if (status == 0) AdvanceSequence();
    return status;
}

void TBankListTextQuery::AdvanceSequence() {
    // If 7 went into the head record, 8 is saved for the next file. A failed save gives a message
    // only, because the file is already complete and the result of the run stays 0.
    if (modulProfile && modulProfile->WriteLong("BESZEDESSORSZAM", sequence_ + 1)) return;
    ErrorMessageBox(nullptr, "Beszedési állomány készítés"_cp,
                    "Az állomány elkészült, de a következő sorszám (BESZEDESSORSZAM) nem menthető a "
                    "beállítások közé: a következő állomány ugyanezt a sorszámot kapná."_cp);
}

namespace {

// One template serves both classes, as their constructors take the same arguments. The new query
// is handed over as a unique_ptr, so the receiver owns it.
template <class Query>
void RegisterBankList(const char* name) {
    RegisterListQuery(name, [](const ListQueryArgs& a) -> std::unique_ptr<TModulRootQuery> {
        return std::make_unique<Query>(a.window, a.abort, a.handOverFolder, a.jobSection, a.stream,
                                       a.target == kTextTarget);
    });
}

// The comma expression makes both registrations while the constant is initialised; the value true
// is only there to give the constant something to hold.
const bool kRegistered = (RegisterBankList<TBankListQuery>("TBankListQuery"),
                          RegisterBankList<TBankListTextQuery>("TBankListTextQuery"), true);

}  // namespace
