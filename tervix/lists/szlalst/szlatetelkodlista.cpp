/*
 * Prints one line per master record whose code lies between two bounds read from the list profile.
 * Execute owns the record, locks it for reading and lends it to PrintList through the master
 * pointer, so PrintList works only inside that call. The walk along the code key gives the order
 * of the lines and its status decides the result.
 */
#include "tervix/lists/szlalst/szlatetelkodlista.h"

#include <cstring>

#include "pageout/prnout.h"
#include "platform/sys/literal.h"
#include "tervix/lists/anyaglist.h"

using namespace pageout;

namespace {
constexpr int kPageLines = 50;
constexpr int kCodeBytes = sizeof(teteltorzs_rec::tetelkod);
}  // namespace

namespace {
// The VAT-free kinds of a negative VAT rate; "?" for a kind the list does not know.
const char* vatFreeText(double rate) {
    if (rate == -1) return "tam";
    if (rate == -2) return "akk";
    if (rate == -3) return "aam";
    return "?";
}
}  // namespace

int TTetelkodQuery::Execute() {
    if (classStatus_ != 0) return static_cast<int>(classStatus_);
    char text[32] = {};
    // Both reads use the same buffer, so each result has to be in its string before the next read.
    firstCode = listProfile ? listProfile->GetString("SORSZAM1", text, 16, "") : "";
    lastCode = listProfile ? listProfile->GetString("SORSZAM2", text, 16, "") : "";
    MakeCurrent();
    TETELTORZS record;
    master = &record;
    int status = ReadLock({&record});
    if (status != 0) {
        classStatus_ = status;
        // The record is a local of this method; the pointer is cleared on both ways out so that it
        // does not outlive it.
        master = nullptr;
        return status;
    }
    FetchList();
    MakeCurrent();
    status = PrintList();
    TerminateList();
    Unlock();
    master = nullptr;
    return status;
}

void TTetelkodQuery::MakePageHead() {
    MakeHeader("Anyag:", "Tételkód lista"_cp);
    *prnOut << headline;
    MakeHeadline("Tételkód lista"_cp, lastCode.c_str(), "Utolsó kód:"_cp, firstCode.c_str(), "Kezdő kód:"_cp, "", "",
                 "", "");
    *prnOut << "Kód"_cp << "Megnevezés"_cp << "Egységár"_cp << "ITJ/SzTJ"_cp << "Egység"_cp << "ÁFA"_cp << "Szla."_cp
            << linefeed;
    prnOut->AddLineSeparator(-1);
    *prnOut << footer << data;
}

int TTetelkodQuery::PrintList() {
    // The codes are compared as texts; an empty last code is the highest key, so that both
    // codes left empty list the whole master.
    char from[kCodeBytes] = {}, to[kCodeBytes] = {};
    // At most kCodeBytes - 1 characters are copied, so the last byte of the key stays zero and a
    // longer code is cut.
    std::memcpy(from, firstCode.data(), std::min<size_t>(firstCode.size(), kCodeBytes - 1));
    if (lastCode.empty())
        std::memset(to, 0xFF, kCodeBytes);
    else
        std::memcpy(to, lastCode.data(), std::min<size_t>(lastCode.size(), kCodeBytes - 1));
    TQuery walk(this);
    int st = walk.InitQuery(master, kCodeBytes, dbrec::szamla::K_TETELTORZS_TETELKOD, from, to, 1);
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    MakePageHead();
    *prnOut << form(1);
    lineCount = 0;
    while (st == 0) {
        // Asked before the row is printed, so a stop adds no further line.
        if (Stopped()) return kListStopped;
        const teteltorzs_rec& r = master->rec;
        prnOut->CheckPaperSize(1, lineCount, kPageLines, 0);
        *prnOut << FieldText(r.tetelkod) << FieldText(r.nev) << real(r.egysegar, 2, nullptr) << FieldText(r.itj)
                << FieldText(r.egyseg);
        // Negative rates are kinds, not percentages: 27 is printed as a number with "%", -2 as
        // "akk", and -4 as "?".
        if (r.afakulcs >= 0)
            prnOut->AddDouble(r.afakulcs, 0, "0", "%");
        else
            *prnOut << vatFreeText(r.afakulcs);
        *prnOut << FieldText(r.fkvszamla) << linefeed;
        st = walk.GetNextObj();
    }
    return st == 2 ? 0 : st;
}
