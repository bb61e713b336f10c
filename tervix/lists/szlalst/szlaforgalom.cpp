/*
 * Prints turnover lists with margins from the collected summary rows, one list per goods code and
 * one per party. Both lists walk the rows in key order and sum each run of equal codes into a
 * ForgalomValues, which also feeds the list total or the party total. The row walk reads one
 * record ahead, so a group ends when the record already loaded belongs to another code. The
 * item-group form reuses the goods list through its AfterGoodsLine and AfterTotals hooks: the
 * first adds each printed line to a group table, the second prints that table under the grand
 * total.
 */
#include "tervix/lists/szlalst/szlaforgalom.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "pageout/prnout.h"
#include "pageout/prnutil.h"
#include "platform/sys/literal.h"
#include "tervix/lists/anyaglist.h"
#include "tervix/lists/anyagrec.h"

using namespace pageout;

// ---- values ----

void ForgalomValues::Add(const szamlaosszesito_rec& r) {
    // Each row's value is rounded to two decimals before it is added, so totals are sums of
    // rounded row values and not a rounded sum. A price of 1.333 with quantity 3 adds 4.00, not
    // 3.999.
    quantity += r.mennyiseg;
    sales += Round(r.kialar * r.mennyiseg, 2);
    purchase += Round(r.nyilvar * r.mennyiseg, 2);
}

// With quantity 10, purchase 800 and sales 1000 the margin is 200, the per-unit cell 20, and the
// percent 20 of sales or 25 of purchase. In a total line (`average`) a label takes the per-unit
// cell, so the percent after it reads as the average. Every path fills the same three cells, which
// keeps the columns aligned.
void PrintMarginCells(TPrnOut& out, const ForgalomValues& v, bool ofSales, bool average) {
    out << v.Margin();
    if (average)
        out << "Átlag:"_cp;
    else if (v.quantity != 0)
        out << v.Margin() / v.quantity;
    else
        out << blank;
    const double divisor = ofSales ? v.sales : v.purchase;
    if (divisor != 0)
        out << v.Margin() * 100 / divisor;
    else
        out << blank;
    out << linefeed;
}

namespace {

void forgalomPageHead(TAruOsszesitoRootQuery& q, const char* title) {
    TPrnOut& out = *q.prnOut;
    q.MakeHeader("Anyag:", "Áru összesítő"_cp);
    out << headline;
    const std::string from = TSzlaListQuery::DateText(q.startDate), to = TSzlaListQuery::DateText(q.endDate);
    q.MakeHeadline(title, to.c_str(), "Utolsó dátum:"_cp, from.c_str(), "Kezdő dátum:"_cp, "", "", "", "");
    out << "Árukód"_cp << "Áru megnevezése"_cp << "Mennyiség"_cp << "ELÁBÉ"_cp << "Eladási érték"_cp
        << "Össz.árrés"_cp << "Árrés/egys."_cp << "Árrés[%]"_cp << linefeed << lineseparator << footer << data;
}

void totalLine(TPrnOut& out, const ForgalomValues& t, bool ofSales) {
    out << lineseparator << "Összesen:"_cp << blank << real(t.quantity, 2, nullptr) << t.purchase << t.sales;
    PrintMarginCells(out, t, ofSales, true);
    out << lineseparator;
}

}  // namespace

// ---- TAruOsszesitoForgalomQuery ----

void TAruOsszesitoForgalomQuery::MakePageHead() { forgalomPageHead(*this, "Anyag/áru forgalom"_cp); }

void TAruOsszesitoForgalomQuery::PrintGoodsLine(const char* code, const char* name, const ForgalomValues& v) {
    *prnOut << code << name << real(v.quantity, 2, nullptr) << v.purchase << v.sales;
    PrintMarginCells(*prnOut, v, ofSales_, false);
}

// The walk runs on the goods key, so rows of one code are adjacent whatever their party, and each
// pass of the outer loop turns one such run into one printed line.
int TAruOsszesitoForgalomQuery::PrintList() {
    ofSales_ = Setting("ARRES", 1) != 0;
    TQuery walk(this);
    const OsszesitoKey from = LowKey(), to = HighKey();
    int st = walk.InitQuery(row, from.length, dbrec::dbwtemp::K_SZAMLAOSSZESITO_ARU, from.bytes, to.bytes, 0);
    // Both early returns come before the page head, so an empty range or a failed start prints
    // nothing.
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    MakePageHead();
    if (SelfPaging()) *prnOut << autopage(true) << counter(0) << size(0);
    *prnOut << form(1);
    lineCount = 0;
    ForgalomValues total;
    bool stopped = false;
    while (st == 0) {
        // The stop is polled only between goods lines, so a line that has begun is summed whole.
        // The totals below are still printed for the lines done so far, and then the stopped
        // status is returned.
        if (Stopped()) {
            stopped = true;
            break;
        }
        // Code and name are copied because GetNextObj overwrites row->rec, and by the time the
        // line is printed the record belongs to the next group.
        const std::string code = FieldText(row->rec.arukod), name = FieldText(row->rec.megnevezes);
        ForgalomValues line;
        do {
            line.Add(row->rec);
            st = walk.GetNextObj();
        } while (st == 0 && GroupCompare(row->rec.arukod, code.c_str()) == 0);
        // Lines are counted by hand only when the form does not page itself; in the other case
        // autopage and the request before the total do that work.
        if (!SelfPaging()) CountLines(1);
        PrintGoodsLine(code.c_str(), name.c_str(), line);
        total.Add(line);
        AfterGoodsLine(code.c_str(), line);
    }
    if (SelfPaging())
        *prnOut << request(3);
    else
        CountLines(3);
    totalLine(*prnOut, total, ofSales_);
    AfterTotals();
    if (stopped) return kListStopped;
    // Status 2 is the normal end of the range and becomes 0; another status is passed on, although
    // the total has been printed.
    return st == 2 ? 0 : st;
}

// ---- TAruOsszesitoForgalomSpecQuery ----

TAruOsszesitoForgalomSpecQuery::TAruOsszesitoForgalomSpecQuery(TWindow* window, TAbortWindow* abort,
                                                               const char* handOverFolder, const char* jobSection,
                                                               TPrnOut* stream)
    : TAruOsszesitoForgalomQuery(window, abort, handOverFolder, jobSection, stream) {
    needsStockDb = true;
}

int TAruOsszesitoForgalomSpecQuery::Execute() {
    if (classStatus_ != 0) return static_cast<int>(classStatus_);
    if (!stockDbOpen) return 507;
    return TAruOsszesitoForgalomQuery::Execute();
}

// Wraps the goods list in a read lock on the article and item-group tables. `aru_` points at a
// local record, so it is set only after the lock succeeds and cleared before returning.
int TAruOsszesitoForgalomSpecQuery::PrintPhase() {
    MakeCurrent();
    ARUTORZS aru(KeyObj(dbrec::anyag::K_ARUTORZS_CIKKSZAM, nullptr));
    CIKKCSOPORT group;
    int status = ReadLock({&aru, &group});
    if (status != 0) return status;
    aru_ = &aru;
    // A fresh table makes the group sums start at zero on each run; it is loaded under the lock
    // taken above.
    groups_ = TCikkCsoport();
    groups_.Load(nullptr);
    MakeCurrent();
    status = PrintList();
    Unlock();
    aru_ = nullptr;
    groups_ = TCikkCsoport();
    return status;
}

// Goods without an article record are summed under group 0, so their values are not lost from the
// group table.
void TAruOsszesitoForgalomSpecQuery::AfterGoodsLine(const char* code, const ForgalomValues& v) {
    const long number = aru_ && FindArticleRecord(*aru_, code) ? aru_->rec.cikkcsoport : 0;
    groups_.AddTotals(number, v.quantity, v.purchase, v.sales);
}

void TAruOsszesitoForgalomSpecQuery::AfterTotals() {
    if (groups_.Empty()) return;
    *prnOut << linefeed << request(static_cast<unsigned>(groups_.Groups().size())) << form(1)
            << "Cikkcsoportonkénti összesítés:"_cp << linefeed << form(0) << lineseparator << form(1);
    for (const TCikkCsoport::Csoport& g : groups_.Groups()) {
        // A group is left out only when all three sums are 0. One whose quantity nets to 0 but
        // still has a value is printed.
        if (g.sums[0] == 0 && g.sums[1] == 0 && g.sums[2] == 0) continue;
        ForgalomValues v;
        v.quantity = g.sums[0], v.purchase = g.sums[1], v.sales = g.sums[2];
        prnOut->AddLong(g.number, "0");
        *prnOut << g.name << real(v.quantity, 2, nullptr) << v.purchase << v.sales;
        PrintMarginCells(*prnOut, v, ofSales_, false);
    }
    *prnOut << form(0) << lineseparator;
}

// ---- TPartnerForgalomQuery ----

void TPartnerForgalomQuery::MakePageHead() { forgalomPageHead(*this, "!/*title*/"); }

// The walk runs on the party key, so goods runs are nested inside party runs. A goods line closes
// when either code changes, which keeps the same goods of two neighbouring parties on separate
// lines.
int TPartnerForgalomQuery::PrintList() {
    const bool ofSales = Setting("ARRES", 1) != 0;
    TQuery walk(this);
    const OsszesitoKey from = LowKey(), to = HighKey();
    int st = walk.InitQuery(row, from.length, dbrec::dbwtemp::K_SZAMLAOSSZESITO_PARTNER, from.bytes, to.bytes, 0);
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    MakePageHead();
    *prnOut << form(1);
    lineCount = 0;
    GroupTitle(row->rec);
    ForgalomValues party;
    std::string partyCode = FieldText(row->rec.partnerkod);
    while (st == 0) {
        const std::string code = FieldText(row->rec.arukod), name = FieldText(row->rec.megnevezes);
        ForgalomValues line;
        do {
            // A stop ends the list at once: the line in progress and the party's total are not
            // printed.
            if (Stopped()) return kListStopped;
            line.Add(row->rec);
            st = walk.GetNextObj();
        } while (st == 0 && GroupCompare(row->rec.partnerkod, partyCode.c_str()) == 0 &&
                 GroupCompare(row->rec.arukod, code.c_str()) == 0);
        CountLines(1);
        *prnOut << code << name << real(line.quantity, 2, nullptr) << line.purchase << line.sales;
        PrintMarginCells(*prnOut, line, ofSales, false);
        party.Add(line);
        // The record loaded here is already the first of the next party, or the walk has ended;
        // both close the party with its total.
        if (st != 0 || GroupCompare(row->rec.partnerkod, partyCode.c_str()) != 0) {
            CountLines(3);
            totalLine(*prnOut, party, ofSales);
            // Leaving before the form feed avoids an empty page after the last party. Otherwise
            // the title, code and sums restart from the record already loaded.
            if (st != 0) break;
            *prnOut << formfeed;
            lineCount = 0;
            GroupTitle(row->rec);
            partyCode = FieldText(row->rec.partnerkod);
            party = ForgalomValues();
        }
    }
    return st == 2 ? 0 : st;
}
