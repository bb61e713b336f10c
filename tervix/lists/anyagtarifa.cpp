/*
 * Prints the goods movements of one warehouse grouped by customs tariff number, either line by
 * line with currency subtotals or summed per tariff number and currency. A shared root reads the
 * settings and the warehouse record and copies document lines into temporary rows. The two list
 * classes read those rows back by the same field numbers, so a FillRow and the PrintList that uses
 * it must change together. Both printing loops close a block when the tariff number of the next
 * row differs, which needs the rows of one number to arrive next to each other.
 */
#include "tervix/lists/anyagtarifa.h"

#include <cstring>

#include "pageout/prnout.h"
#include "platform/sys/ansistring.h"
#include "platform/sys/literal.h"
#include "tervix/lists/queryregistry.h"

using namespace pageout;

namespace {

// Ignores case, so "ab12" and "AB12" stay in one block.
bool sameText(const std::string& x, const std::string& y) { return sys::UpperCase(x) == sys::UpperCase(y); }

}  // namespace

// ---- TAnyagTarifaRootQuery ----

void TAnyagTarifaRootQuery::ReadParams() {
    TAnyagDevizaRootQuery::ReadParams();
    // The itemised form alone reads this setting; with 0 the FillRow below never stores an
    // identifier.
    identifiers = listForm == 1 ? Setting("EGYEDIAZONOSITO", 0) : 0;
    // Cleared here because FetchList sets it only when it finds the warehouse record.
    warehouseIds = 0;
}

// A warehouse that is not found is no error: the title, decimals and flags stay as they were and
// the result is still 0. Only a refused lock ends the list here.
int TAnyagTarifaRootQuery::FetchList() {
    MakeCurrent();
    RAKTAR raktar;
    GroupLock read('r', &raktar, nullptr);
    if (read.Lock() != 0 || read.GetLockStatus() != 2) return kListLockRefused;
    const int32_t key = static_cast<int32_t>(warehouse);
    // The code of the record found is compared with the key again, so the settings below come from
    // the requested warehouse alone.
    if (raktar.Find(KeyObj(dbrec::anyag::K_RAKTAR_RAKTARKOD, &key, sizeof key)) == 0 && raktar.rec.raktarkod == key) {
        AddTitleSuffix(FieldText(raktar.rec.nev).c_str(), 0);
        quantityDecimals = static_cast<signed char>(raktar.rec.tizedes);
        foreignWarehouse = static_cast<signed char>(raktar.rec.devizas);
        warehouseIds = raktar.rec.artipus == 1 ? 1 : 0;
    }
    read.Unlock();
    return 0;
}

void TAnyagTarifaRootQuery::AddPrintLocks(GroupLock& lock) { lock.AddRead(fej, lab, aru, vamtarifa, nullptr); }

// Gives false for a line without a tariff number before anything is put in the row. Fields 1, 8 to
// 12 and 14 are the ones PrintList reads by number.
bool TAnyagTarifaRootQuery::FillRow(templist_rec& row) {
    const std::string tariff = FieldText(raktartorzs->rec.vamtarifakod);
    if (tariff.empty()) return false;
    const anyaglab_rec& l = lab->rec;
    PutTempText(row, 1, tariff.c_str());
    PutTempLong(row, 2, l.tetelszam);
    PutTempLong(row, 3, l.tetelsorszam);
    PutTempLong(row, 7, fej->rec.datum);
    PutTempText(row, 8, FieldText(l.cikkszam).c_str());
    PutTempText(row, 9, FieldText(fej->rec.mnbkod).c_str());
    // The quantity goes to field 10 for a receipt (beki 1) and to field 11 otherwise. PrintList
    // uses both fields of a row, so it relies on the unfilled one reading as 0.
    PutTempAmount(row, fej->rec.beki == 1 ? 10 : 11, l.mozgas);
    PutTempAmount(row, 12, UnitPrice());
    const std::string id = FieldText(l.azonosito);
    if (identifiers && warehouseIds && !id.empty()) PutTempText(row, 14, id.c_str());
    return true;
}

void TAnyagTarifaRootQuery::PrintTariffHeading(const char* subtitle, std::initializer_list<const char*> columns) {
    PrintPageHeading("Vámtarifa lista"_cp, subtitle, columns);
}

// ---- the itemised tariff list ----

void TAnyagTarifaTetelesQuery::ReadDevizaTable() {
    // Emptied before the lock is tried, so a refused lock leaves no entries from an earlier run.
    table.clear();
    DEVIZA deviza;
    GroupLock lock('r', &deviza, nullptr);
    lock.SetTries(5);
    lock.Lock();
    if (lock.GetLockStatus() != 2) return;
    // The home entry keeps an empty code, which is what a row without a currency code matches;
    // closeBlock prints it as HUF.
    devatom home;
    std::snprintf(home.name, sizeof home.name, "%s", "Forint");
    table.push_back(home);
    for (int st = deviza[NavFirst].Status(); st == 0; st = deviza[NavNext].Status()) {
        devatom e;
        // At most 5 characters go into the zero-filled 8-byte field, so the code stays terminated;
        // the name has the same margin with 31 of 32.
        std::memcpy(e.code, deviza.rec.mnbkod, strnlen(deviza.rec.mnbkod, 5));
        std::memcpy(e.name, deviza.rec.devizanev, strnlen(deviza.rec.devizanev, 31));
        table.push_back(e);
    }
    lock.Unlock();
}

void TAnyagTarifaTetelesQuery::AddDevizaValues(const char* code, double receipt, double issue) {
    devatom key;
    std::memcpy(key.code, code, strnlen(code, 5));
    // Searched from the end, so when two codes agree in their first 4 characters the later entry
    // gets the values.
    for (auto e = table.rbegin(); e != table.rend(); ++e) {
        if (!(*e == key)) continue;
        e->receipt += receipt, e->issue += issue, e->used = 1;
        return;
    }
}

int TAnyagTarifaTetelesQuery::PrintList() {
    TQuery walk(this);
    TEMPLIST row;
    std::string tariff;
    bool open = false, headed = false;
    long lastPosting = -1;
    double inQ = 0, outQ = 0;
    // Prints the totals of the block held in tariff, then one line per currency used in it. It
    // must run before tariff takes the new number, and it clears the sums for the next block.
    auto closeBlock = [&] {
        *prnOut << request(2) << form(0) << lineseparator << form(2) << "Tarifaszám:"_cp << tariff
                << real(inQ, quantityDecimals, nullptr) << real(outQ, quantityDecimals, nullptr) << blank << blank
                << linefeed;
        for (devatom& e : table) {
            if (e.used)
                *prnOut << form(2) << blank << (e.code[0] ? std::string(e.code) : std::string("HUF")) << blank << blank
                        << e.receipt << e.issue << linefeed;
            // Unused entries are cleared too, so the table can serve the next block without being
            // read again.
            e.receipt = e.issue = 0, e.used = 0;
        }
        *prnOut << form(0) << lineseparator << form(1);
        inQ = outQ = 0;
        lastPosting = -1;
    };
    int st = PrintRowsOf(walk, row, [&] {
        // Done on the first row, so a list without rows prints no heading, and the currency table
        // is ready before the first AddDevizaValues.
        if (!headed) {
            PrintTariffHeading("Vámtarifa tételes lista"_cp,
                               {"Tétel"_cp, "Dátum"_cp, "Kód"_cp, "Megnevezés"_cp, "Dev.", "Bevét."_cp, "Kiad.",
                                "Egységár"_cp, "Be. érték"_cp, "Ki. érték"_cp});
            ReadDevizaTable();
            headed = true;
        }
        const std::string rowTariff = TempText(row.rec, 1);
        if (open && !sameText(rowTariff, tariff)) closeBlock();
        // Within a block the spelling of its first row is kept for the total line.
        if (!open || !sameText(rowTariff, tariff)) tariff = rowTariff;
        open = true;
        const double in = TempAmount(row.rec, 10), out = TempAmount(row.rec, 11), price = TempAmount(row.rec, 12);
        const std::string currency = TempText(row.rec, 9);
        // A receipt of 10 at a price of 2.5 adds 25 to the currency's receipts and 0 to its
        // issues.
        AddDevizaValues(currency.c_str(), in * price, out * price);
        inQ += in, outQ += out;
        PrintPosting(row.rec, lastPosting);
        const std::string code = TempText(row.rec, 8);
        *prnOut << code;
        if (FindArticleRecord(*aru, code.c_str()))
            *prnOut << FieldText(aru->rec.nev);
        else
            *prnOut << blank;
        *prnOut << currency << real(in, quantityDecimals, nullptr) << real(out, quantityDecimals, nullptr) << price
                << in * price << out * price << linefeed;
        const std::string id = TempText(row.rec, 14);
        if (!id.empty())
            *prnOut << blank << blank << "Azonosító:"_cp << id << blank << blank << blank << blank << blank << blank
                    << linefeed;
    });
    // The last block has no following row to close it; after an error or a stop it is left
    // unprinted.
    if (st == 0 && open) closeBlock();
    return st;
}

// ---- the tariff summary ----

bool TAnyagTarifaKivonatQuery::FillRow(templist_rec& row) {
    const std::string tariff = FieldText(raktartorzs->rec.vamtarifakod);
    if (tariff.empty()) return false;
    PutTempText(row, 1, tariff.c_str());
    PutTempText(row, 2, FieldText(fej->rec.mnbkod).c_str());
    PutTempAmount(row, fej->rec.beki == 1 ? 10 : 11, lab->rec.mozgas);
    PutTempAmount(row, 12, UnitPrice());
    return true;
}

int TAnyagTarifaKivonatQuery::PrintList() {
    TQuery walk(this);
    TEMPLIST row;
    std::string tariff, currency;
    bool open = false, headed = false;
    double sums[4] = {}, totals[4] = {};
    auto closeCurrency = [&] {
        *prnOut << form(1) << CurrencyCode(currency) << CurrencyName(currency);
        // Each sum is printed, carried into the tariff totals and only then cleared.
        for (int i = 0; i < 4; ++i) *prnOut << sums[i], totals[i] += sums[i], sums[i] = 0;
        *prnOut << linefeed;
    };
    auto closeTariff = [&] {
        *prnOut << form(0) << lineseparator << form(2) << "Tarifaszám:"_cp << tariff;
        for (double& t : totals) *prnOut << t, t = 0;
        *prnOut << linefeed << form(0) << lineseparator << linefeed << form(1);
    };
    int st = PrintRowsOf(walk, row, [&] {
        if (!headed) {
            PrintTariffHeading("Vámtarifa kivonat lista"_cp, {"Deviza", "Megnevezés"_cp, "Be. menny.", "Ki. menny.",
                                                               "Be. érték"_cp, "Ki. érték"_cp});
            *prnOut << form(1);
            headed = true;
        }
        const std::string rowTariff = TempText(row.rec, 1), rowCurrency = TempText(row.rec, 2);
        const bool newTariff = open && !sameText(rowTariff, tariff);
        // A new tariff number closes the currency even when its code is unchanged, so EUR under
        // two numbers gives two lines.
        if (open && (newTariff || !sameText(rowCurrency, currency))) closeCurrency();
        // Has to follow closeCurrency, which adds the last currency to the totals printed here.
        if (newTariff) closeTariff();
        tariff = rowTariff, currency = rowCurrency, open = true;
        const double in = TempAmount(row.rec, 10), out = TempAmount(row.rec, 11), price = TempAmount(row.rec, 12);
        sums[0] += in, sums[1] += out, sums[2] += in * price, sums[3] += out * price;
    });
    if (st == 0 && open) {
        closeCurrency();
        closeTariff();
    }
    return st;
}

void RegisterAnyagTarifaQueries() {
    RegisterListQueryClass<TAnyagTarifaTetelesQuery>("TAnyagTarifaTetelesQuery");
    RegisterListQueryClass<TAnyagTarifaKivonatQuery>("TAnyagTarifaKivonatQuery");
}

namespace {
// The comma expression runs the registration while static objects are initialised.
const bool registered = (RegisterAnyagTarifaQueries(), true);
}
