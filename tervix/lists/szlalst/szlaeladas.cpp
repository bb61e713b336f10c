#include "tervix/lists/szlalst/szlaeladas.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "pageout/prnout.h"
#include "pageout/prnutil.h"
#include "platform/sys/literal.h"
#include "tervix/lists/anyaglist.h"
#include "tervix/lists/anyagrec.h"

using namespace pageout;

TSzamlaAruEladasQuery::TSzamlaAruEladasQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                             const char* jobSection, TPrnOut* stream)
    : TSzlaCollectingQuery(window, abort, handOverFolder, jobSection, stream) {
    needsStockDb = true;
    needsTempDb = true;
    needsParamDb = true;  // the currency units of foreign-currency invoices
}

TSzamlaAruEladasQuery::~TSzamlaAruEladasQuery() = default;

void TSzamlaAruEladasQuery::ReadListParams() {
    startDate = ParamLong("DATUM1", YearStart());
    endDate = ParamLong("DATUM2", WorkingDate());
    order = ParamLong("PARAM1", 1);
    partyKind = ParamInt("PARAM2", 1);
    secondUnit = ParamInt("PARAM4", 0) != 0;
    thousands = Setting("ARUELADASOSZTAS", 0) != 0;
    char low[32] = {}, high[32] = {};
    const bool byParty = order == 2;
    if (listProfile) {
        listProfile->GetString("GYUJTO1", low, byParty ? 7 : 17, "");
        listProfile->GetString("GYUJTO2", high, byParty ? 7 : 17, "~");
    }
    // The dialog's "~" and an empty highest code leave the range open.
    const std::string top = std::strcmp(high, "~") == 0 ? std::string() : std::string(high);
    goodsFrom = goodsTo = partyFrom = partyTo = "";
    if (byParty)
        partyFrom = low, partyTo = top;
    else
        goodsFrom = low, goodsTo = top;
    ReadFileParams(5);
}

int TSzamlaAruEladasQuery::FilterFunc() { return fej->rec.teljesites <= endDate; }

void TSzamlaAruEladasQuery::MakePageHead() {
    MakeHeader("Anyag:", "Áru összesítő"_cp);
    *prnOut << headline;
    const std::string from = DateText(startDate), to = DateText(endDate);
    MakeHeadline(order == 2 ? "!/*title*/" : "Anyag/áru eladások"_cp,
                 secondUnit ? "2. menny. szerint"_cp : "1. menny. szerint"_cp, "Mennyiség:"_cp, to.c_str(),
                 "Utolsó dátum:"_cp, from.c_str(), "Kezdő dátum:"_cp, "", "");
    *prnOut << "N y i t ó"_cp << "I d ő s z a k i"_cp << "Z á r ó"_cp << linefeed;
    *prnOut << "Árukód"_cp << "Áru megnevezése"_cp;
    for (int i = 0; i < 3; ++i) *prnOut << "mennyiség"_cp << "érték"_cp;
    *prnOut << linefeed << lineseparator << footer << data;
}

int TSzamlaAruEladasQuery::Execute() {
    if (classStatus_ != 0) return static_cast<int>(classStatus_);
    if (!stockDbOpen) return 507;
    ReadListParams();
    MakeCurrent();
    MakeRecords(dbrec::szamla::K_SZAMLAFEJ_AZON);
    byPartner = std::make_unique<ELADASOSSZESITO>(KeyObj(dbrec::dbwtemp::K_ELADASOSSZESITO_PARTNER, nullptr));
    byGoods = std::make_unique<ELADASOSSZESITO>(KeyObj(dbrec::dbwtemp::K_ELADASOSSZESITO_ARU, nullptr));
    row = order == 1 ? byGoods.get() : byPartner.get();
    int status = CollectRows("Áruösszesítö"_cp, {fej.get(), tetel.get()}, [this] { return QueryList(); });
    if (status == 0) {
        MakeCurrent();
        aru = std::make_unique<ARUTORZS>(KeyObj(dbrec::anyag::K_ARUTORZS_CIKKSZAM, nullptr));
        CIKKCSOPORT group;
        status = ReadLock({aru.get(), &group, pad.get()});
        if (status == 0) {
            MakeCurrent();
            status = PrintList();
            Unlock();
        }
        aru.reset();
    }
    row = nullptr;
    byGoods.reset();
    byPartner.reset();
    FreeRecords();
    return status;
}

int TSzamlaAruEladasQuery::QueryList() {
    bool found = false;
    for (const TSzamlaFile& file : files) {
        int walk = WalkBySerial(file.kind, file.number, 1, INT32_MAX);
        if (walk == 0) found = true;
        while (walk == 0) {
            const szamlafej_rec& h = fej->rec;
            const double f = ForeignInvoice(h) ? CurrencyFactor(h.arfolyam, FieldText(h.mnbkod).c_str()) : 1.0;
            for (bool on = FirstTetel(); on; on = NextTetel()) {
                const szamlatetel_rec& t = tetel->rec;
                if (t.arukod[0] == 0) continue;
                row->clear();
                eladasosszesito_rec& r = row->rec;
                if (order == 2) {
                    std::memcpy(r.partnerkod, partyKind == 1 ? h.vevokod : h.partnerkod, sizeof r.partnerkod - 1);
                    std::memcpy(r.partnernev, partyKind == 1 ? h.vevonev : h.partnernev, sizeof r.partnernev - 1);
                }
                r.allomanyjelleg = h.allomanyjelleg;
                r.allomanykod = h.allomanykod;
                r.tetelszam = h.tetelszam;
                r.teljesites = h.teljesites;
                std::memcpy(r.szamlaszam, h.szamlaszam, sizeof r.szamlaszam - 1);
                std::memcpy(r.arukod, t.arukod, sizeof r.arukod - 1);
                std::memcpy(r.megnevezes, t.megnevezes, sizeof r.megnevezes - 1);
                r.mennyiseg = t.mennyiseg;
                r.kialar = t.kialar * f;
                if (int st = row->NewObj()) return st;
            }
            walk = GetNextObj();
            if (Stopped()) return kListStopped;
        }
        if (walk != 2) return walk;
    }
    return found ? 0 : kListNothing;
}

long TSzamlaAruEladasQuery::GoodsGroup(const std::string& code) {
    aruFound = aru && FindArticleRecord(*aru, code.c_str());
    return aruFound ? aru->rec.cikkcsoport : 0;
}

void TSzamlaAruEladasQuery::AddRow(const eladasosszesito_rec& r, Sums& sums) {
    double quantity = r.mennyiseg;
    if (secondUnit && aruFound) {
        const arutorzs_rec& a = aru->rec;
        if (a.ketegyseges && a.mennyegyseg2[0] && a.szamlalo != 0 && a.nevezo != 0)
            quantity = quantity * a.szamlalo / a.nevezo;
    }
    double value = Round(r.kialar * r.mennyiseg, 2);
    if (thousands) quantity *= 0.001, value *= 0.001;
    const int at = r.teljesites < startDate ? 0 : 2;
    sums.v[at] += quantity;
    sums.v[at + 1] += value;
}

void TSzamlaAruEladasQuery::PrintGoodsLine(const std::string& code, const std::string& name, const Sums& s) {
    *prnOut << code << name;
    for (int i = 0; i < 4; ++i) *prnOut << real(s.v[i], 2, nullptr);
    *prnOut << real(s.v[0] + s.v[2], 2, nullptr) << real(s.v[1] + s.v[3], 2, nullptr) << linefeed;
}

void TSzamlaAruEladasQuery::LoadGroups(TCikkCsoportEladas& groups) { groups.Load(nullptr); }

void TSzamlaAruEladasQuery::PrintClosing(const Sums& total, const TCikkCsoportEladas& groups) {
    *prnOut << request(3) << lineseparator << "Összesen:"_cp << blank;
    for (int i = 0; i < 4; ++i) *prnOut << real(total.v[i], 2, nullptr);
    *prnOut << real(total.v[0] + total.v[2], 2, nullptr) << real(total.v[1] + total.v[3], 2, nullptr) << linefeed
            << lineseparator;
    if (!groups.Empty()) {
        *prnOut << linefeed << request(static_cast<unsigned>(groups.Groups().size())) << form(1)
                << "Cikkcsoportonkénti összesítés:"_cp << linefeed << form(0) << lineseparator << form(1);
        for (const TCikkCsoport::Csoport& g : groups.Groups()) {
            if (g.Empty()) continue;
            prnOut->AddLong(g.number, "0");
            *prnOut << g.name;
            for (double v : g.sums) *prnOut << real(v, 2, nullptr);
            *prnOut << real(g.sums[0] + g.sums[2], 2, nullptr) << real(g.sums[1] + g.sums[3], 2, nullptr)
                    << linefeed;
        }
        *prnOut << form(0) << lineseparator;
    }
    *prnOut << request(static_cast<unsigned>(files.size() + 4)) << form(1);
    PrintFileLegend();
    *prnOut << form(0) << lineseparator << form(1);
}

int TSzamlaAruEladasAruQuery::PrintList() {
    TQuery walk(this);
    const OsszesitoKey from = EladasOsszesitoKey(true, goodsFrom, "", false);
    const OsszesitoKey to = EladasOsszesitoKey(true, goodsTo, "", true);
    int st = walk.InitQuery(row, from.length, dbrec::dbwtemp::K_ELADASOSSZESITO_ARU, from.bytes, to.bytes, 0);
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    TCikkCsoportEladas groups;
    LoadGroups(groups);
    MakePageHead();
    *prnOut << autopage(true) << counter(0) << size(0) << form(1);
    Sums total;
    bool stopped = false;
    while (st == 0) {
        if (Stopped()) {
            stopped = true;
            break;
        }
        const std::string code = FieldText(row->rec.arukod), name = FieldText(row->rec.megnevezes);
        const long group = GoodsGroup(code);
        Sums sums;
        do {
            AddRow(row->rec, sums);
            st = walk.GetNextObj();
        } while (st == 0 && rstrcmp(row->rec.arukod, code.c_str(), 0) == 0);
        PrintGoodsLine(code, name, sums);
        groups.AddTotals(group, sums.v[0], sums.v[1], sums.v[2], sums.v[3]);
        total.Add(sums);
    }
    PrintClosing(total, groups);
    if (stopped) return kListStopped;
    return st == 2 ? 0 : st;
}

int TSzamlaAruEladasPartnerQuery::PrintList() {
    TQuery walk(this);
    const OsszesitoKey from = EladasOsszesitoKey(false, partyFrom, "", false);
    const OsszesitoKey to = EladasOsszesitoKey(false, partyTo, "", true);
    int st = walk.InitQuery(row, from.length, dbrec::dbwtemp::K_ELADASOSSZESITO_PARTNER, from.bytes, to.bytes, 0);
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    MakePageHead();
    *prnOut << autopage(true) << counter(0) << size(0) << form(1);
    bool stopped = false;
    bool firstPage = true;
    while (st == 0 && !stopped) {
        const std::string party = FieldText(row->rec.partnerkod);
        TCikkCsoportEladas groups;
        LoadGroups(groups);
        char t[64];
        std::snprintf(t, sizeof t, "[%s] %s", party.c_str(), FieldText(row->rec.partnernev).c_str());
        if (!firstPage) *prnOut << formfeed;
        firstPage = false;
        *prnOut << title(t);
        Sums partyTotal;
        // A stop completes the goods line in progress and the party's page.
        while (st == 0 && !stopped && rstrcmp(row->rec.partnerkod, party.c_str(), 0) == 0) {
            const std::string code = FieldText(row->rec.arukod), name = FieldText(row->rec.megnevezes);
            const long group = GoodsGroup(code);
            Sums sums;
            do {
                AddRow(row->rec, sums);
                st = walk.GetNextObj();
                if (Stopped()) stopped = true;
            } while (st == 0 && !stopped && rstrcmp(row->rec.partnerkod, party.c_str(), 0) == 0 &&
                     rstrcmp(row->rec.arukod, code.c_str(), 0) == 0);
            PrintGoodsLine(code, name, sums);
            groups.AddTotals(group, sums.v[0], sums.v[1], sums.v[2], sums.v[3]);
            partyTotal.Add(sums);
        }
        PrintClosing(partyTotal, groups);
    }
    if (stopped) return kListStopped;
    return st == 2 || st == 0 ? 0 : st;
}
