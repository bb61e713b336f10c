#include "tervix/lists/szlalst/szlaszedes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "pageout/prnexfmt.h"
#include "pageout/prnout.h"
#include "pageout/prnutil.h"
#include "platform/sys/literal.h"
#include "tervix/db/engine/keytext.h"
#include "tervix/lists/anyagkulcs.h"
#include "tervix/lists/anyaglist.h"

using namespace pageout;

namespace {

// Temporary row fields of the picking lists.
constexpr int kGroup = 1, kCode = 2, kId = 3, kName = 7, kUnit = 9, kQuantity = 11, kGroupName = 12;

#pragma pack(push, 1)
// Key 14007 of the FIFO issues: item code, warehouse, document, line.
struct IssueKey {
    char cikkszam[17];
    int32_t raktarkod;
    int32_t tetelszam;
    int32_t tetelsorszam;
};
#pragma pack(pop)

bool sameIssue(const fifoki_rec& a, const IssueKey& k) {
    return std::strncmp(a.cikkszam, k.cikkszam, sizeof k.cikkszam) == 0 && a.raktarkod == k.raktarkod &&
           a.tetelszam == k.tetelszam && a.tetelsorszam == k.tetelsorszam;
}

}  // namespace

TRaktarRootQuery::TRaktarRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                   const char* jobSection, TPrnOut* stream)
    : TSzlaCollectingQuery(window, abort, handOverFolder, jobSection, stream) {
    needsStockDb = true;
    needsTempDb = true;
    needsParamDb = true;  // the working date of the page header
}

TRaktarRootQuery::~TRaktarRootQuery() = default;

void TRaktarRootQuery::ReadListParams() {
    padKind = ParamLong("PARAM1", 1);
    padNumber = ParamLong("PARAM2", 1);
    firstSerial = ParamLong("SORSZAM1", 1);
    lastSerial = ParamLong("SORSZAM2", 1);
    codeOnEveryLine = Setting("SZEDESILISTACIKKSZAM", 0) != 0;
}

bool TRaktarRootQuery::ParseStockReference(const char* text, long& warehouse, long& document) {
    char letter = 0;
    return text && *text && std::sscanf(text, "%c%ld-%ld", &letter, &warehouse, &document) == 3;
}

void TRaktarRootQuery::MakeRecords(bool sorted) {
    TSzlaListQuery::MakeRecords(dbrec::szamla::K_SZAMLAFEJ_AZON);
    stockPosting = std::make_unique<SZLAANYAGKONTIR>();
    raktar = std::make_unique<RAKTAR>();
    aru = std::make_unique<ARUTORZS>();
    anyagFej = std::make_unique<ANYAGFEJ>();
    anyagLab = std::make_unique<ANYAGLAB>();
    if (sorted) {
        fifoBe = std::make_unique<FIFOBE>();
        fifoKi = std::make_unique<FIFOKI>();
        cikkCsoport = std::make_unique<CIKKCSOPORT>();
        row = std::make_unique<TEMPLIST>(KeyObj(dbrec::dbwtemp::K_TEMPLIST_INDEX, nullptr));
    } else {
        raktarTorzs = std::make_unique<RAKTARTORZS>();
    }
}

void TRaktarRootQuery::FreeRecords() {
    raktarTorzs.reset();
    row.reset();
    cikkCsoport.reset();
    fifoKi.reset();
    fifoBe.reset();
    anyagLab.reset();
    anyagFej.reset();
    aru.reset();
    raktar.reset();
    stockPosting.reset();
    TSzlaListQuery::FreeRecords();
}

int TRaktarRootQuery::FetchList() {
    recLock read(this, pad.get(), 'r');
    if (read.ok() && FindPad(padKind, padNumber)) {
        const std::string name = FieldText(pad->rec.nev);
        if (!name.empty()) {
            const std::string t = std::string(heading, strnlen(heading, sizeof heading)) + " / " + name;
            std::snprintf(heading, sizeof heading, "%s", t.c_str());
        }
    }
    return 0;
}

int TRaktarRootQuery::QueryFilterData() { return FirstSZLAANYAGKONTIR(*fej, *stockPosting); }

int TRaktarRootQuery::FilterFunc() {
    if (QueryFilterData() != 0) return 0;
    long warehouse = 0, document = 0;
    if (!ParseStockReference(FieldText(stockPosting->rec.anyagtetelszam).c_str(), warehouse, document)) return 0;
    const int32_t key[2] = {static_cast<int32_t>(warehouse), static_cast<int32_t>(document)};
    if (anyagFej->StoreObj::Find(KeyObj(dbrec::anyag::K_ANYAGFEJ_AZON, key, sizeof key)) != 0 ||
        anyagFej->rec.raktarkod != key[0] || anyagFej->rec.tetelszam != key[1])
        return 0;
    if (anyagFej->rec.beki == 1 || anyagFej->rec.mozgasnem != 3) return 0;
    if (anyagLab->FromOwner(*anyagFej, dbrec::anyag::S_ANYAGFEJANYAGLAB) != 0) return 0;
    const int32_t code = key[0];
    warehouseFound = raktar->StoreObj::Find(KeyObj(dbrec::anyag::K_RAKTAR_RAKTARKOD, &code, sizeof code)) == 0 &&
                     raktar->rec.raktarkod == code;
    if (warehouseFound) {
        warehouseDecimals = raktar->rec.tizedes;
        warehouseType = raktar->rec.artipus;
        printedDecimals = std::max(printedDecimals, warehouseDecimals);
    } else {
        warehouseDecimals = 2;
        warehouseType = 0;
    }
    QueryNonFilterData();
    return 1;
}

void TRaktarRootQuery::LineRow() {
    templist_rec& r = row->rec;
    std::memset(&r, 0, sizeof r);
    const anyaglab_rec& l = anyagLab->rec;
    PutTempText(r, kCode, FieldText(l.cikkszam).c_str());
    if (FindArticleRecord(*aru, FieldText(l.cikkszam).c_str())) {
        PutTempLong(r, kGroup, aru->rec.cikkcsoport);
        PutTempText(r, kName, FieldText(aru->rec.nev).c_str());
        PutTempText(r, kUnit, FieldText(aru->rec.mennyegyseg).c_str());
        const int32_t group = aru->rec.cikkcsoport;
        if (cikkCsoport->StoreObj::Find(KeyObj(dbrec::anyag::K_CIKKCSOPORT_CIKKCSOPORTKOD, &group, sizeof group)) == 0 &&
            cikkCsoport->rec.cikkcsoportkod == group)
            PutTempText(r, kGroupName, FieldText(cikkCsoport->rec.nev).c_str());
    }
}

int TRaktarRootQuery::AddRow(double quantity) {
    PutTempAmount(row->rec, kQuantity, Round(quantity, warehouseDecimals));
    return row->NewObj();
}

int TRaktarRootQuery::QueryList() {
    int st = WalkBySerial(padKind, padNumber, firstSerial, lastSerial);
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    while (st == 0) {
        for (int on = 0; on == 0; on = anyagLab->Goto(NavNext)) {
            const anyaglab_rec& l = anyagLab->rec;
            LineRow();
            const bool byIssue = l.azonosito[0] == 0 && warehouseFound && (warehouseType == 1 || warehouseType == 2);
            IssueKey key{};
            std::memcpy(key.cikkszam, l.cikkszam, sizeof key.cikkszam);
            key.raktarkod = l.raktarkod, key.tetelszam = l.tetelszam, key.tetelsorszam = l.tetelsorszam;
            const bool issued = byIssue &&
                                fifoKi->StoreObj::Find(KeyObj(dbrec::anyag::K_FIFOKI_AZON, &key, sizeof key)) == 0 &&
                                sameIssue(fifoKi->rec, key);
            if (!issued) {
                PutTempText(row->rec, kId, FieldText(l.azonosito).c_str());
                if (int stored = AddRow(l.mozgas)) return stored;
                continue;
            }
            for (int more = 0; more == 0 && sameIssue(fifoKi->rec, key); more = fifoKi->Goto(NavNext)) {
                std::memset(TempField(row->rec, kId), 0, sizeof row->rec.mezo03);
                const bool batch = fifoBe->FromMember(*fifoKi, dbrec::anyag::S_FIFOBEFIFOKI) == 0;
                PutTempText(row->rec, kId,
                            batch ? FieldText(fifoBe->rec.azonosito).c_str() : FieldText(fifoKi->rec.azonosito).c_str());
                if (int stored = AddRow(fifoKi->rec.mennyiseg)) return stored;
            }
        }
        if (Stopped()) return kListStopped;
        st = GetNextObj();
    }
    return st == 2 ? 0 : st;
}

int TRaktarRootQuery::Execute() {
    if (classStatus_ != 0) return static_cast<int>(classStatus_);
    if (!stockDbOpen) return kListNothing;
    ReadListParams();
    MakeCurrent();
    MakeRecords(true);
    int status = FetchList();
    if (status == 0) {
        MakeCurrent();
        status = CollectRows("Számlakészítö: Szedési lista"_cp,
                             {fej.get(), stockPosting.get(), raktar.get(), aru.get(), anyagFej.get(), anyagLab.get(),
                              fifoBe.get(), fifoKi.get(), cikkCsoport.get()},
                             [this] { return QueryList(); });
        if (status == 0) {
            status = PrintList();
            TerminateList();
        }
    }
    FreeRecords();
    return status;
}

int TRaktarRootQuery::FirstRow(TQuery& walk) {
    const int st = walk.InitQuery(row.get(), kTempKeyLength, dbrec::dbwtemp::K_TEMPLIST_INDEX, TempListLowKey(),
                                  TempListHighKey(), 0);
    return st == 2 ? kListNothing : st;
}

void TRaktarRootQuery::PageHead(const char* firstCaption) {
    MakeHeader("Anyag:", "Szedési lista"_cp);
    *prnOut << headline;
    PrnExFormat f;
    char first[32], last[32];
    MakeHeadline("Szedési lista"_cp, f.FormatLong(lastSerial, last, nullptr), "Utolsó számla:"_cp, f.FormatLong(firstSerial, first, nullptr),
                 "Kezdő számla:"_cp, "", "", "", "");
    *prnOut << firstCaption << "Cikkszám"_cp << "Megnevezés"_cp << "Mennyiség"_cp << "Egység"_cp << "Azonosító"_cp
            << linefeed << lineseparator << footer << data;
    *prnOut << size(0) << counter(0) << autopage(true) << form(1);
}

void TRaktarRootQuery::MakePageHead() { PageHead("Cikkcsoport"); }

void TRaktarRootQuery::EndBody() { *prnOut << form(0) << lineseparator; }

int TRaktarRootQuery::PrintList() {
    TQuery walk(this);
    int st = FirstRow(walk);
    if (st != 0) return st;
    MakePageHead();
    const templist_rec& r = row->rec;
    *prnOut << TempText(r, kGroupName);
    if (!codeOnEveryLine) *prnOut << TempText(r, kCode) << TempText(r, kName);
    bool stopped = false;
    while (st == 0) {
        if (codeOnEveryLine) *prnOut << TempText(r, kCode) << TempText(r, kName);
        *prnOut << real(TempAmount(r, kQuantity), printedDecimals, nullptr) << TempText(r, kUnit) << TempText(r, kId)
                << linefeed;
        const std::string group = TempText(r, kGroup), code = TempText(r, kCode);
        st = walk.GetNextObj();
        if (Stopped()) {
            stopped = true;
            break;
        }
        if (st != 0) break;
        const bool sameGroup = TempText(r, kGroup) == group;
        if (sameGroup && KeyTextCompare(Task() ? Task()->getCmp() : nullptr, TempText(r, kCode).c_str(), code.c_str(),
                                        true) == 0) {
            *prnOut << blank;
            if (!codeOnEveryLine) *prnOut << blank(2);
            continue;
        }
        if (sameGroup)
            *prnOut << blank;
        else
            *prnOut << TempText(r, kGroupName);
        if (!codeOnEveryLine) *prnOut << TempText(r, kCode) << TempText(r, kName);
    }
    EndBody();
    if (stopped) return kListStopped;
    return st == 2 ? 0 : st;
}

// ---- summed lines ----

int TRaktarQuery::PrintList() {
    TQuery walk(this);
    int st = FirstRow(walk);
    if (st != 0) return st;
    MakePageHead();
    const templist_rec& r = row->rec;
    const auto sameCode = [this](const std::string& a, const std::string& b) {
        return KeyTextCompare(Task() ? Task()->getCmp() : nullptr, a.c_str(), b.c_str(), true) == 0;
    };
    std::string group = TempText(r, kGroup), code = TempText(r, kCode), unit = TempText(r, kUnit), id = TempText(r, kId);
    *prnOut << TempText(r, kGroupName) << code << TempText(r, kName);
    double sum = 0;
    bool stopped = false;
    while (st == 0) {
        sum += TempAmount(r, kQuantity);
        st = walk.GetNextObj();
        if (Stopped()) stopped = true;
        const bool more = st == 0 && !stopped;
        const bool sameGroup = more && TempText(r, kGroup) == group;
        const bool sameItem = sameGroup && sameCode(TempText(r, kCode), code);
        if (sameItem && TempText(r, kId) == id) continue;
        *prnOut << real(sum, printedDecimals, nullptr) << unit << id << linefeed;
        sum = 0;
        if (!more) break;
        id = TempText(r, kId);
        if (sameItem) {
            if (codeOnEveryLine)
                *prnOut << blank << TempText(r, kCode) << TempText(r, kName);
            else
                *prnOut << blank(3);
        } else {
            if (sameGroup)
                *prnOut << blank;
            else
                *prnOut << TempText(r, kGroupName);
            *prnOut << TempText(r, kCode) << TempText(r, kName);
        }
        group = TempText(r, kGroup), code = TempText(r, kCode), unit = TempText(r, kUnit);
    }
    EndBody();
    if (stopped) return kListStopped;
    return st == 2 ? 0 : st;
}

// ---- supplier's item numbers ----

int TRaktar2Query::Execute() {
    if (classStatus_ != 0) return static_cast<int>(classStatus_);
    if (!stockDbOpen) return kListNothing;
    ReadListParams();
    MakeCurrent();
    MakeRecords(false);
    int status = FetchList();
    if (status == 0) {
        MakeCurrent();
        status = ReadLock({fej.get(), stockPosting.get(), raktar.get(), aru.get(), anyagFej.get(), anyagLab.get(),
                           raktarTorzs.get()});
        if (status == 0) {
            MakeCurrent();
            status = PrintList();
            Unlock();
            TerminateList();
        }
    }
    FreeRecords();
    return status;
}

void TRaktar2Query::MakePageHead() { PageHead("Száll.cikkszám"_cp); }

int TRaktar2Query::PrintList() {
    int st = WalkBySerial(padKind, padNumber, firstSerial, lastSerial);
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    MakePageHead();
    bool stopped = false;
    while (st == 0) {
        for (int on = 0; on == 0; on = anyagLab->Goto(NavNext)) {
            const anyaglab_rec& l = anyagLab->rec;
            const std::string code = FieldText(l.cikkszam);
            const StockItemKey key = MakeStockItemKey(l.raktarkod, code);
            const bool stock = raktarTorzs->StoreObj::Find(KeyObj(dbrec::anyag::K_RAKTARTORZS_AZON, &key, sizeof key)) == 0 &&
                               raktarTorzs->rec.raktarkod == key.raktarkod &&
                               std::strncmp(raktarTorzs->rec.cikkszam, key.cikkszam, sizeof key.cikkszam) == 0;
            const bool goods = FindArticleRecord(*aru, code.c_str());
            if (stock)
                *prnOut << FieldText(raktarTorzs->rec.szallcikkszam);
            else
                *prnOut << blank;
            *prnOut << code;
            if (goods)
                *prnOut << FieldText(aru->rec.nev);
            else
                *prnOut << blank;
            *prnOut << real(l.mozgas, printedDecimals, nullptr);
            if (goods)
                *prnOut << FieldText(aru->rec.mennyegyseg);
            else
                *prnOut << blank;
            *prnOut << FieldText(l.azonosito) << linefeed;
        }
        if (Stopped()) {
            stopped = true;
            break;
        }
        st = GetNextObj();
    }
    EndBody();
    if (stopped) return kListStopped;
    return st == 2 ? 0 : st;
}
