/*
 * Turns invoices into commission lines in two passes: QueryList writes one temporary row per
 * invoice, and PrintList reads the rows back in the order of agent and date. The temporary key
 * does the sorting, so the agent and the date must stay the first two row fields. FilterFunc not
 * only chooses invoices but leaves the partner record on the customer, where QueryList reads the
 * percentage. Execute creates the records before the collection and releases them after the
 * printing, whatever the status.
 */
#include "tervix/lists/szlalst/szlaugynok.h"

#include <climits>
#include <cstring>

#include "pageout/prnout.h"
#include "platform/sys/literal.h"
#include "tervix/db/engine/keytext.h"
#include "tervix/lists/anyaglist.h"
#include "tervix/lists/tempdb.h"

using namespace pageout;

namespace {

// The characters of a field and one byte for its terminator.
constexpr int kFieldBytes = kTempFieldChars + 1;

// Row fields; the agent's and the customer's names run on into the field after them, so that
// a name longer than one field is kept whole.
enum : int { fAgent = 1, fDate = 2, fInvoice = 3, fAgentName = 7, fCustomer = 9, fCustomerName = 10, fNet = 12,
             fPercent = 13, fCommission = 14 };

// A name over two row fields, whole up to their 41 characters.
void putName(templist_rec& r, int field, const char* name, size_t size) {
    // Two fields of 21 bytes less one final terminator make 41 characters. The strnlen stops at
    // the field's end when a name fills it without a terminator.
    PutTempSpan(r, field, 2, std::string(name, strnlen(name, size)), 2 * kFieldBytes - 1);
}

// A bound of the row walk: the agent code and the date field, the rest zero.
std::string bound(const std::string& agent, long date) {
    // Filled through a row, so that a bound has the same layout as the stored keys. For the upper
    // bound the date is INT_MAX, 2147483647; an eight-digit date stays below it, so the zero rest
    // cuts off no invoice of the last agent.
    std::string key(kTempKeyLength, '\0');
    templist_rec r{};
    PutTempText(r, fAgent, agent.c_str());
    PutTempLong(r, fDate, date);
    std::memcpy(key.data(), TempField(r, fAgent), 2 * kFieldBytes);
    return key;
}

}  // namespace

TUgynokiEladasQuery::TUgynokiEladasQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                         const char* jobSection, TPrnOut* stream)
    : TSzlaCollectingQuery(window, abort, handOverFolder, jobSection, stream) {
    needsPartnerDb = true;
    needsTempDb = true;
    needsParamDb = true;  // the currency units of foreign-currency invoices
}

TUgynokiEladasQuery::~TUgynokiEladasQuery() = default;

void TUgynokiEladasQuery::ReadListParams() {
    startDate = ParamLong("DATUM1", 1);
    // Without an end date the list covers the start date alone.
    endDate = ParamLong("DATUM2", startDate);
    char text[16] = {};
    firstAgent = listProfile ? listProfile->GetString("GYUJTO1", text, 5, "") : "";
    lastAgent = listProfile ? listProfile->GetString("GYUJTO2", text, 5, "") : "";
    ReadFileParams(5);
}

int TUgynokiEladasQuery::QueryFilterData() {
    // The last byte of the key stays zero as terminator, as one byte less than its size is copied.
    char key[sizeof partner->rec.partnerkod] = {};
    std::memcpy(key, fej->rec.vevokod, sizeof key - 1);
    if (partner->Find(KeyObj(dbrec::partner::K_PARTNER_PARTNERKOD, key, sizeof key)) != 0) return 2;
    // A successful Find is not taken as a match by itself: the code found must equal the one
    // sought, or the customer counts as missing.
    return std::strncmp(partner->rec.partnerkod, key, sizeof key) == 0 ? 0 : 2;
}

int TUgynokiEladasQuery::FilterFunc() {
    const szamlafej_rec& h = fej->rec;
    // A cancelled invoice and its cancellation are left out; a correction counts.
    if (h.sztornirozva != 0 || ErvenytelenitoSzamla(h)) return 0;
    // The lookup comes after the header tests, which need no database access. Its position on the
    // customer is used later, so another move of the partner record between filter and row would
    // bring in a wrong percentage.
    return QueryFilterData() == 0;
}

int TUgynokiEladasQuery::Execute() {
    if (classStatus_ != 0) return static_cast<int>(classStatus_);
    if (!partnerDbOpen) return kListNothing;
    ReadListParams();
    // Qualified on purpose: the FetchList of this class only returns 0.
    TSzlaListQuery::FetchList();
    MakeCurrent();
    // The walk by dates needs the headers on their fulfilment-date key.
    MakeRecords(dbrec::szamla::K_SZAMLAFEJ_TELJESITES);
    partner = std::make_unique<PARTNER>();
    partner->BindDb(task.partner);
    row = std::make_unique<TEMPLIST>(KeyObj(dbrec::dbwtemp::K_TEMPLIST_INDEX, nullptr));
    int status = CollectRows("Számlakészítö:Ügynöki lista"_cp, {fej.get(), tetel.get(), partner.get()},
                             [this] { return QueryList(); });
    // Printing needs a collection that ended with 0; a stop, an empty result or a failure goes
    // straight to the release of the records.
    if (status == 0) {
        MakeCurrent();
        status = PrintList();
        TerminateList();
    }
    row.reset();
    partner.reset();
    FreeRecords();
    return status;
}

double TUgynokiEladasQuery::NetTurnover() {
    const szamlafej_rec& h = fej->rec;
    const double f = ForeignInvoice(h) ? CurrencyFactor(h.arfolyam, FieldText(h.mnbkod).c_str()) : 1.0;
    double net = 0;
    for (bool on = FirstTetel(); on; on = NextTetel()) net += tetel->rec.mennyiseg * tetel->rec.kialar * f;
    return net;
}

int TUgynokiEladasQuery::QueryList() {
    bool anyInvoice = false, stopped = false;
    for (const TSzamlaFile& file : files) {
        int st = WalkByDate(file.kind, file.number, startDate, endDate);
        if (st == 0) anyInvoice = true;
        while (st == 0) {
            const szamlafej_rec& h = fej->rec;
            templist_rec& r = row->rec;
            // The record is reused for each invoice; clearing it keeps the end of a longer name
            // out of the next row.
            std::memset(&r, 0, sizeof r);
            PutTempText(r, fAgent, FieldText(h.partnerkod).c_str());
            PutTempLong(r, fDate, h.teljesites);
            PutTempText(r, fInvoice, FieldText(h.szamlaszam).c_str());
            putName(r, fAgentName, h.partnernev, sizeof h.partnernev);
            PutTempText(r, fCustomer, FieldText(h.vevokod).c_str());
            putName(r, fCustomerName, h.vevonev, sizeof h.vevonev);
            // The percentage is taken from the customer's partner record, not from the agent's.
            const double net = NetTurnover(), percent = partner->rec.hitelkepesseg;
            PutTempAmount(r, fNet, net);
            PutTempAmount(r, fPercent, percent);
            // With 5 percent, a net turnover of 400 gives a commission of 20.
            PutTempAmount(r, fCommission, percent * 0.01 * net);
            // The row belongs to the temporary database, whose task must be current for storing
            // it. The list's own task is made current again before the status is looked at, so the
            // early return leaves it in place too.
            TEMP_TASK::Instance().MakeCurrent();
            const int stored = row->NewObj();
            MakeCurrent();
            if (stored != 0) return stored;
            if (Stopped()) {
                stopped = true;
                break;
            }
            st = GetNextObj();
        }
        if (stopped) break;
        // 2 is the normal end of one pad and leads on to the next; another status ends the
        // collection.
        if (st != 2) return st;
    }
    if (!anyInvoice) return kListNothing;
    return stopped ? kListStopped : 0;
}

void TUgynokiEladasQuery::MakePageHead() {
    MakeHeader("Anyag:", "Ügynöki eladások kimutatása"_cp);
    *prnOut << headline;
    const std::string from = DateText(startDate), to = DateText(endDate);
    MakeHeadline("!/*title*/", to.c_str(), "Utolsó dátum:"_cp, from.c_str(), "Kezdő dátum:"_cp, "", "", "", "");
    *prnOut << "Számlaszám"_cp << "Dátum"_cp << "Vevő"_cp << "Nettó forgalom"_cp << "[%]" << "Jutalék"_cp << linefeed
            << lineseparator << footer << data;
}

int TUgynokiEladasQuery::PrintList() {
    // An empty last agent code is open: the walk runs to the highest key.
    const std::string from = bound(firstAgent, 0),
                      to = lastAgent.empty() ? std::string(TempListHighKey(), kTempKeyLength) : bound(lastAgent, INT_MAX);
    // The walk gives the rows sorted by agent, so one comparison with the previous code finds the
    // end of a group. A stop inside a group ends the list without a total for that agent.
    TQuery walk(this);
    MakeCurrent();
    int st = walk.InitQuery(row.get(), kTempKeyLength, dbrec::dbwtemp::K_TEMPLIST_INDEX, from.data(), to.data(), 0);
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    std::string agent = TempText(row->rec, fAgent);
    *prnOut << title(TempSpan(row->rec, fAgentName, 2).c_str());
    MakePageHead();
    *prnOut << size(0) << counter(0) << autopage(true);
    double total = 0;
    bool stopped = false;
    while (st == 0) {
        const templist_rec& r = row->rec;
        // Kept in a local, because the record is overwritten by the step to the next row before
        // the total is printed.
        const double commission = TempAmount(r, fCommission);
        *prnOut << form(1) << TempText(r, fInvoice) << date(TempLong(r, fDate)) << TempSpan(r, fCustomerName, 2)
                << TempAmount(r, fNet) << TempAmount(r, fPercent) << commission << linefeed;
        total += commission;
        st = walk.GetNextObj();
        const bool more = st == 0;
        // At the end of the walk there is no next row to compare, so that case is tested first; it
        // closes the last agent.
        if (!more || KeyTextCompare(Task() ? Task()->getCmp() : nullptr, TempText(row->rec, fAgent).c_str(),
                                     agent.c_str(), true) != 0) {
            *prnOut << request(2) << form(0) << lineseparator << form(1) << "Összesen:"_cp << blank(4) << total
                    << linefeed;
            if (more) {
                *prnOut << formfeed;
                agent = TempText(row->rec, fAgent);
                *prnOut << title(TempSpan(row->rec, fAgentName, 2).c_str());
                // Each agent's total starts again from 0; the list has no grand total.
                total = 0;
            }
        }
        if (Stopped()) {
            stopped = true;
            break;
        }
    }
    if (stopped) return kListStopped;
    return st == 2 ? 0 : st;
}
