#include "tervix/lists/szlalst/szlaeladasossz.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "pageout/prnout.h"
#include "platform/sys/literal.h"
#include "tervix/lists/anyaglist.h"

using namespace pageout;

bool ItemCodeMatches(const char* code, const std::string& pattern) {
    const size_t n = std::min<size_t>(pattern.size(), 16);
    const size_t length = std::strlen(code);
    for (size_t i = 0; i < n; ++i) {
        if (pattern[i] == '*') continue;
        if (i >= length || code[i] != pattern[i]) return false;
    }
    return true;
}

TEladasRootQuery::TEladasRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                   const char* jobSection, TPrnOut* stream)
    : TSzlaCollectingQuery(window, abort, handOverFolder, jobSection, stream) {
    needsTempDb = true;
    needsParamDb = true;  // the currency units of foreign-currency invoices
}

TEladasRootQuery::~TEladasRootQuery() = default;

void TEladasRootQuery::ReadListParams() {
    startDate = ParamLong("DATUM1", runDate_);
    endDate = ParamLong("DATUM2", runDate_);
    const auto text = [&](const char* key, int chars) {
        char buffer[32] = {};
        if (listProfile) listProfile->GetString(key, buffer, chars + 1, "");
        return std::string(buffer);
    };
    partyFrom = text("GYUJTO1", 6), partyTo = text("GYUJTO2", 6);
    itemFrom = text("PARAM1", 16), itemTo = text("PARAM2", 16);
    buyer = ParamInt("PARAM3", 1) == 1;
    pattern = text("PARAM4", 20);
    mode = static_cast<int>(Setting("ELADASOSSZESITO", 0));
    if (mode < 0 || mode > 2) mode = 0;
    ReadFileParams(5);
}

int TEladasRootQuery::FilterFunc() {
    const long d = fej->rec.teljesites;
    return d >= startDate && d <= endDate;
}

int TEladasRootQuery::Execute() {
    if (classStatus_ != 0) return static_cast<int>(classStatus_);
    ReadListParams();
    MakeCurrent();
    MakeRecords(buyer ? dbrec::szamla::K_SZAMLAFEJ_VEVOKOD : dbrec::szamla::K_SZAMLAFEJ_PARTNERKOD);
    row = std::make_unique<SZAMLAOSSZESITO>(KeyObj(dbrec::dbwtemp::K_SZAMLAOSSZESITO_ARU, nullptr));
    int status = CollectRows("Eladás összesítö"_cp, {fej.get(), tetel.get()}, [this] { return QueryList(); });
    if (status == 0) {
        MakeCurrent();
        status = PrintList();
    }
    row.reset();
    FreeRecords();
    return status;
}

int TEladasRootQuery::WalkHeaders(const std::function<int(const szamlafej_rec&)>& header) {
    bool started = false, stopped = false;
    const int key = buyer ? dbrec::szamla::K_SZAMLAFEJ_VEVOKOD : dbrec::szamla::K_SZAMLAFEJ_PARTNERKOD;
    for (const TSzamlaFile& file : files) {
        if (stopped) break;
        // {pad kind, pad number, party code of 7, serial}
        unsigned char from[19] = {}, to[19] = {};
        const int32_t kind = static_cast<int32_t>(file.kind), number = static_cast<int32_t>(file.number);
        const int32_t first = 1, last = INT32_MAX;
        for (unsigned char* k : {from, to}) std::memcpy(k, &kind, 4), std::memcpy(k + 4, &number, 4);
        std::memcpy(from + 8, partyFrom.data(), std::min<size_t>(partyFrom.size(), 6));
        if (partyTo.empty())
            std::memset(to + 8, 0xFF, 7);
        else
            std::memcpy(to + 8, partyTo.data(), std::min<size_t>(partyTo.size(), 6));
        std::memcpy(from + 15, &first, 4);
        std::memcpy(to + 15, &last, 4);
        int walk = InitQuery(fej.get(), sizeof from, key, from, to, 0);
        if (walk != 0) continue;
        started = true;
        while (walk == 0) {
            if (int st = header(fej->rec)) return st;
            walk = GetNextObj();
            if (Stopped()) {
                stopped = true;
                break;
            }
        }
    }
    if (!started) return kListNothing;
    return stopped ? kListStopped : 0;
}

int TEladasRootQuery::QueryList() {
    return WalkHeaders([this](const szamlafej_rec& h) {
        const double f = ForeignInvoice(h) ? CurrencyFactor(h.arfolyam, FieldText(h.mnbkod).c_str()) : 1.0;
        for (bool on = FirstTetel(); on; on = NextTetel()) {
            const szamlatetel_rec& t = tetel->rec;
            if (t.arukod[0] == 0 || !ItemCodeMatches(FieldText(t.arukod).c_str(), pattern)) continue;
            FillOsszesitoRow(row->rec, h, t, buyer, f);
            if (int st = row->NewObj()) return st;
        }
        return 0;
    });
}

void TEladasQuery::MakePageHead() {
    MakeHeader("Anyag:", "Áru összesítő"_cp);
    *prnOut << headline;
    const std::string from = DateText(startDate), to = DateText(endDate);
    MakeHeadline("Eladás összesítő"_cp, to.c_str(), "Utolsó dátum:"_cp, from.c_str(), "Kezdő dátum:"_cp,
                 partyTo.c_str(), "Utolsó partner:"_cp, partyFrom.c_str(), "Kezdő partner:"_cp);
    *prnOut << "Cikkszám"_cp << "Megnevezés"_cp;
    if (mode == 2)
        *prnOut << blank(2);
    else
        *prnOut << "Partner" << "Név"_cp;
    *prnOut << "Mennyiség"_cp << "Nettó érték"_cp << linefeed << lineseparator << footer << data;
}

int TEladasQuery::PrintList() {
    TQuery walk(this);
    const OsszesitoKey from = SzamlaOsszesitoKey(true, itemFrom, "", false);
    const OsszesitoKey to = SzamlaOsszesitoKey(true, itemTo, "", true);
    int st = walk.InitQuery(row.get(), from.length, dbrec::dbwtemp::K_SZAMLAOSSZESITO_ARU, from.bytes, to.bytes, 0);
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    MakePageHead();
    *prnOut << size(50) << counter(0) << autopage(true) << form(1);
    const szamlaosszesito_rec& r = row->rec;
    const auto startItem = [&] { *prnOut << FieldText(r.arukod) << FieldText(r.megnevezes); };
    const auto partyCells = [&] { *prnOut << FieldText(r.partnerkod) << FieldText(r.partnernev); };
    startItem();
    if (mode == 2)
        *prnOut << blank(2);
    else
        partyCells();
    std::string item = FieldText(r.arukod), party = FieldText(r.partnerkod);
    double partyQ = 0, partyV = 0, itemQ = 0, itemV = 0, totalQ = 0, totalV = 0;
    bool stopped = false;
    while (st == 0) {
        partyQ += r.mennyiseg;
        partyV += r.kialar * r.mennyiseg;
        st = walk.GetNextObj();
        if (Stopped()) stopped = true;
        const bool end = st != 0 || stopped;
        const bool itemChange = end || rstrcmp(r.arukod, item.c_str(), 0) != 0;
        const bool partyChange = itemChange || rstrcmp(r.partnerkod, party.c_str(), 0) != 0;
        if (partyChange) {
            itemQ += partyQ, itemV += partyV, totalQ += partyQ, totalV += partyV;
            if (mode != 2) *prnOut << real(partyQ, 2, nullptr) << partyV << linefeed;
            partyQ = partyV = 0;
        }
        if (itemChange) {
            if (mode == 1)
                *prnOut << request(3) << blank(4) << cellseparator << cellseparator << linefeed << blank(4)
                        << real(itemQ, 2, nullptr) << itemV << linefeed << linefeed;
            else if (mode == 2)
                *prnOut << real(itemQ, 2, nullptr) << itemV << linefeed;
            itemQ = itemV = 0;
        }
        if (end) break;
        // A new line begins with a new partner, in mode 2 with a new item only.
        if (!partyChange || (mode == 2 && !itemChange)) continue;
        if (mode == 2) {
            startItem();
            *prnOut << blank(2);
        } else {
            if (itemChange)
                startItem();
            else
                *prnOut << blank(2);
            partyCells();
        }
        item = FieldText(r.arukod), party = FieldText(r.partnerkod);
    }
    if (!stopped && st != 2) return st;
    // A stopped run still prints the total of what it printed.
    *prnOut << form(0) << lineseparator << form(1) << "Összesen:"_cp << blank(3)
            << ("[" + AmountText(totalQ, "") + "]") << totalV << linefeed << form(0) << lineseparator << form(1);
    return stopped ? kListStopped : 0;
}
