// The collector-code and partner turnover lists run through the stock print window on a company
// whose documents were posted through the stock service and whose print modes were stored
// through the engine: the queue of each case against its golden copy (golden/forgalom_<case>.que),
// the statuses of the runs that print nothing, the optional keys the lists complete and the
// refusals of a second task's locks.
#include <functional>
#include <memory>
#include <string>

#include "listfixture.h"
#include "pageout/abortwin.h"
#include "pageout/printinfo.h"
#include "pageout/prnout.h"
#include "platform/sys/literal.h"
#include "printwindow_test.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/lists/anyagforgalom.h"
#include "tervix/lists/anyagszuro.h"

using namespace listfix;

namespace {

// A column of a print mode as the tests describe it. PrintMode stores the multiplier and each sign
// in a single unsigned byte, so -1 arrives in the database as 255 and whoever reads it back has to
// treat 255 as minus one.
struct ModeColumn {
    const char* name;
    int multiplier;
    std::vector<std::pair<int32_t, int>> kinds;   // movement type, sign
};

// Stores a print mode with its columns and their movement types.
void PrintMode(StockCompany& c, int32_t code, int kind, const std::vector<ModeColumn>& columns) {
    // All the records are written inside one opened database. The ASSERT macros return from this
    // lambda only, not from PrintMode or the calling test: a failure is recorded and leaves the
    // mode incomplete, but the seeding after it goes on.
    listtest::WithDb<ListDb::Stock>(c.StockDb(), [&](StoreDb&) {
        ANYAGNYOMTMOD mode;
        mode.rec.nyomtatasimodkod = code;
        mode.rec.tipus = static_cast<unsigned char>(kind);
        ASSERT_EQ(mode.NewObj(), 0);
        // The order is owner first: the mode is stored before its columns and a column before its
        // parameters, because Connect ties a stored member to an owner that is itself already
        // stored. The order of the vector is the order of connection, which matters where a list
        // uses only the first column or the first movement types.
        for (const ModeColumn& mc : columns) {
            NYOMTOSZLOP column;
            Text(column.rec.oszlopnev, mc.name);
            column.rec.szorzo = static_cast<unsigned char>(mc.multiplier);
            ASSERT_EQ(column.NewObj(), 0);
            ASSERT_EQ(column.Connect(mode, dbrec::anyag::S_ANYAGNYOMTMODOSZLOP), 0);
            for (auto [type, sign] : mc.kinds) {
                OSZLOPPARAM param;
                param.rec.mozgasnemkod = type;
                param.rec.elojel = static_cast<unsigned char>(sign);
                ASSERT_EQ(param.NewObj(), 0);
                ASSERT_EQ(param.Connect(column, dbrec::anyag::S_NYOMTOSZLOPPARAM), 0);
            }
        }
    });
}

// Takes the line by value and returns the changed copy, so calls can be nested inside a document's
// line list. Both code fields are written: without a second argument gyujtokod2 is set from an
// empty text.
anyaglab_rec Coded(anyaglab_rec l, const char* code1, const char* code2 = "") {
    Text(l.gyujtokod1, code1);
    Text(l.gyujtokod2, code2);
    return l;
}

anyagfej_rec Doc(int32_t number, int32_t mozgasnem, int32_t datum, const char* partner, unsigned char konyvmod = 1) {
    // The documents all belong to warehouse 3, the one the jobs name in PARAM1. The flag is true
    // for movement types 2 and 5, the receipts and revaluations, and false for sales and type 1; a
    // new incoming type used here has to be added to the condition.
    anyagfej_rec h = Head(3, number, mozgasnem, mozgasnem == 2 || mozgasnem == 5, datum);
    h.konyvmod = konyvmod;
    Text(h.partner1, partner);
    // Sixteen bytes are enough for any number: an int32_t takes at most 11 characters, so with the
    // prefix and the terminator the text needs 14.
    char number_text[16];
    std::snprintf(number_text, sizeof number_text, "B-%d", number);
    Text(h.bizonylatszam, number_text);
    return h;
}

// Warehouse 3 (2 decimals); collector codes of type 1 (K01, K02, Ö01) and 2 (X01); partners as
// collector codes P01 to P03 for their names; print modes 1 to 5 (below); documents of March 2009
// and around it.
void Company(StockCompany& c) {
    c.Stock(dbrec::anyag::RAKTAR, std::vector<raktar_rec>{Warehouse(3, "Műhely"_cp)});
    // The first three letters of ABC1 and abc2 differ only in case, which the cases grouping by a
    // prefix of three run into. Changing these codes changes the golden queues.
    c.Stock(dbrec::anyag::ARUTORZS,
            std::vector<arutorzs_rec>{Item("ABC1", "Anyag egy"_cp), Item("abc2", "Anyag kettő"_cp),
                                      Item("XYZ", "Gép alkatrész"_cp)});
    std::vector<gyujtokod_rec> codes;
    // The three types share one table. The partners are entered as type 3, apart from types 1 and
    // 2 that the collector lists select with PARAM6.
    for (auto [type, code, name] : std::vector<std::tuple<int32_t, const char*, const char*>>{
             {1, "K01", "Karbantartás"_cp}, {1, "K02", "Üzemeltetés"_cp}, {1, "Ö01"_cp, "Öntöde"_cp},
             {2, "X01", "Másik fajta"_cp}, {3, "P01", "Első Partner Kft."_cp}, {3, "P02", "Második Bt."_cp},
             {3, "P03", "Harmadik Zrt."_cp}}) {
        gyujtokod_rec g{};
        g.gyujtotipuskod = type;
        Text(g.gyujtokod, code);
        Text(g.gyujtonev, name);
        codes.push_back(g);
    }
    c.Param(dbrec::param::GYUJTOKOD, codes);
    // 1: quantity and value pairs of receipts and sales; 2: values of receipts (revaluations too)
    // and sales; 3: quantities only; 4: a column without movement types; 5: the quantity signs.
    PrintMode(c, 1, 3, {{"Beszerzés"_cp, 1, {{2, 0}}}, {"Eladás"_cp, -1, {{3, 0}}}});
    PrintMode(c, 2, 2, {{"Bevétel"_cp, 1, {{2, 0}, {5, 0}}}, {"Kiadás"_cp, -1, {{3, 0}}}});
    PrintMode(c, 3, 1, {{"Be"_cp, 1, {{2, 0}}}, {"Ki"_cp, -1, {{3, 0}}}});
    PrintMode(c, 4, 2, {{"Üres"_cp, 1, {}}});
    // All three columns take movement type 1 and differ only in multiplier and sign: 1 with 1, -1
    // with -1, and 0 with 7. Document 7 supplies the lines for them, with quantities -2, 3 and 0.
    PrintMode(c, 5, 2, {{"Pozitív"_cp, 1, {{1, 1}}}, {"Negatív"_cp, -1, {{1, -1}}}, {"Mind"_cp, 0, {{1, 7}}}});
    // 6: a first column of 40 movement types, the sales among the last eight.
    std::vector<std::pair<int32_t, int>> many{{2, 0}};
    // This loop adds 31 types, 100 to 130, which with type 2 makes exactly 32. The next loop adds
    // eight more at positions 33 to 40, so types 3, 1 and 5 lie beyond the first 32. Adding or
    // removing a type here moves that boundary and changes what the filter list case of mode 6
    // shows.
    for (int32_t k = 100; k < 131; ++k) many.emplace_back(k, 0);
    for (int32_t k : {3, 1, 5, 131, 132, 133, 134, 135}) many.emplace_back(k, 0);
    PrintMode(c, 6, 2, {{"Sok"_cp, 1, many}, {"Eladás"_cp, 1, {{3, 0}}}});
    std::vector<mozgasnem_rec> kinds;
    // Only types 1 to 3 get a name record. The revaluations of type 5 are posted without one, so
    // lists meet a movement type that has no entry here.
    for (auto [code, name, direction] : std::vector<std::tuple<int32_t, const char*, int>>{
             {1, "Felhasználás"_cp, -1}, {2, "Beszerzés"_cp, 1}, {3, "Eladás"_cp, -1}}) {
        mozgasnem_rec m{};
        m.mozgasnemkod = code;
        Text(m.nev, name);
        m.irany = static_cast<unsigned char>(direction);
        kinds.push_back(m);
    }
    c.Stock(dbrec::anyag::MOZGASNEM, kinds);
    // As in PrintMode, a refused posting ends only this lambda; the documents after it are still
    // posted and the test fails on the recorded assertion.
    auto post = [&](const anyagfej_rec& h, std::vector<anyaglab_rec> lines) {
        ASSERT_EQ(c.Post(Document{h, std::move(lines)}), 0);
    };
    // Receipts in range: K01 gets 10 × 5 + 4 × 6 = 74 and K02 gets 2 × 100 = 200. The totals
    // expected by the PDF cases are derived from these lines, so a changed quantity or price has
    // to be followed there and in the golden queues.
    post(Doc(1, 2, 20090302, "P01"), {Coded(Line("ABC1", 10, 5), "K01"), Coded(Line("abc2", 4, 6), "K01"),
                                       Coded(Line("XYZ", 2, 100), "K02")});
    post(Doc(2, 3, 20090310, "P02"), {Coded(Line("ABC1", 3, 5, 9), "K01"), Coded(Line("XYZ", 1, 100, 150), "Ö01"_cp)});
    post(Doc(3, 3, 20090311, "P01", 2), {Coded(Line("ABC1", 100, 5, 9), "K01")});   // posting mode 2
    post(Doc(4, 2, 20090405, "P02"), {Coded(Line("ABC1", 50, 5), "K01")});          // after the range
    // X01 sorts between K01 and the tildes that end the collector range, so the code bounds alone
    // would let this line through; only the collector type keeps it apart.
    post(Doc(5, 2, 20090315, "P03"), {Coded(Line("ABC1", 7, 5), "X01")});           // another collector type
    // The quantity is 0 and the price 40, so the line moves a value without moving stock.
    post(Doc(6, 5, 20090316, "P01"), {Coded(Line("XYZ", 0, 40), "K02")});           // a revaluation
    // A negative, a positive and a zero quantity under one code. Together they come to a quantity
    // of 1 and a value of -2 × 5 + 3 × 5 = 5.
    post(Doc(7, 1, 20090317, "P03"), {Coded(Line("ABC1", -2, 5), "K01"), Coded(Line("ABC1", 3, 5), "K01"),
                                       Coded(Line("abc2", 0, 5), "K01")});
    post(Doc(8, 3, 20090220, "P02"), {Coded(Line("ABC1", 1, 5, 9), "K02")});        // before the range
}

// The name serves twice, as the test's name and as part of the golden file's name, so it must be
// unique and consist of characters valid in both. Renaming a case means renaming its golden file.
struct TurnoverCase {
    const char* name;
    const char* job;       // after the warehouse and the dates
    const char* settings;  // "ANYAGLST"
    int status;
};
// GoogleTest finds this overload through the parameter's type and prints the case by name in its
// messages; without it the raw bytes of the struct would be shown.
void PrintTo(const TurnoverCase& c, std::ostream* os) { *os << c.name; }

class TurnoverListTest : public ::testing::TestWithParam<TurnoverCase> {};

TEST_P(TurnoverListTest, QueueAsGolden) {
    const TurnoverCase& c = GetParam();
    // Each case builds its own company, because settings and the optional keys a list completes
    // are written to stored data and would otherwise carry over into the next case.
    StockCompany company;
    Company(company);
    company.Settings(c.settings);
    RegisterAnyagForgalomQueries();
    // The job text is put together as lines, so every fragment has to end with a line break or its
    // last value would run into the next key.
    ListRun run = RunStockList(company, std::string("PARAM1=3\nDATUM1=20090301\nDATUM2=20090331\n") + c.job);
    // A wrong status stops the test before the golden comparison, so a failed run is reported by
    // its status and not as a difference in the queue. Runs expected to be refused are checked by
    // status alone.
    ASSERT_EQ(run.status, c.status);
    if (c.status == 0) ExpectGolden(run.queue, std::string("forgalom_") + c.name + ".que");
}

// These are macros because the compiler joins neighbouring string literals, which it cannot do
// with a constant pointer. The upper bound of tildes sorts after the plain letters and digits. The
// PDF case also expects the name of Ö01 from this range, so the bounds are not compared by plain
// byte value, where Ö would come after the tilde.
#define GY "LISTAKOD=703\nPARAM2=0\nPARAM6=1\nGYUJTO1=K01\nGYUJTO2=~~~~~~\n"
#define PA "LISTAKOD=704\nGYUJTO1=P01\nGYUJTO2=P03\n"

// PARAM5 chooses the form (1 itemised, 2 by quantity, 3 by period) and PARAM4 the print mode
// stored by Company. Mode 3 holds quantities only: the itemised lists refuse it with 103, while
// the period lists accept it. Mode 4 has a column without movement types and mode 99 is not
// stored; both end in 103.
INSTANTIATE_TEST_SUITE_P(
    Lists, TurnoverListTest,
    ::testing::Values(
        // collector codes
        TurnoverCase{"CollectorItemisedValues", GY "PARAM5=1\nPARAM4=2\n", "", 0},
        TurnoverCase{"CollectorItemisedDocumentBlocks", GY "PARAM5=1\nPARAM4=2\n", "GYUJTOTETELESBIZONYLAT=1\n", 0},
        TurnoverCase{"CollectorItemisedQuantityModeRefused", GY "PARAM5=1\nPARAM4=3\n", "", 103},
        TurnoverCase{"CollectorQuantityPairs", GY "PARAM5=2\nPARAM4=1\n", "", 0},
        TurnoverCase{"CollectorQuantityValuesOnly", GY "PARAM5=2\nPARAM4=2\n", "", 0},
        TurnoverCase{"CollectorQuantityPrefixGroups", GY "PARAM5=2\nPARAM4=1\n", "GYUJTOMENNYCSOPORT=3\n", 0},
        TurnoverCase{"CollectorQuantityPrefixTotals", GY "PARAM5=2\nPARAM4=1\n", "GYUJTOMENNYCSOPORTOSSZ=40\n", 0},
        TurnoverCase{"CollectorQuantitySigns", GY "PARAM5=2\nPARAM4=5\n", "", 0},
        TurnoverCase{"CollectorPeriod", GY "PARAM5=3\nPARAM4=1\n", "", 0},
        TurnoverCase{"CollectorPeriodQuantitiesOnly", GY "PARAM5=3\nPARAM4=3\n", "", 0},
        TurnoverCase{"CollectorOtherType", "LISTAKOD=703\nPARAM2=0\nPARAM6=2\nGYUJTO1=K01\nGYUJTO2=~~\nPARAM5=3\nPARAM4=1\n",
                     "", 0},
        TurnoverCase{"CollectorModeWithoutTypes", GY "PARAM5=2\nPARAM4=4\n", "", 103},
        TurnoverCase{"CollectorNoSuchMode", GY "PARAM5=2\nPARAM4=99\n", "", 103},
        // partners
        TurnoverCase{"PartnerItemised", PA "PARAM5=1\nPARAM4=2\n", "", 0},
        TurnoverCase{"PartnerQuantity", PA "PARAM5=2\nPARAM4=1\n", "", 0},
        TurnoverCase{"PartnerQuantityValuesOnly", PA "PARAM5=2\nPARAM4=2\n", "", 0},
        TurnoverCase{"PartnerPeriod", PA "PARAM5=3\nPARAM4=2\n", "", 0},
        TurnoverCase{"PartnerPeriodQuantitiesOnly", PA "PARAM5=3\nPARAM4=3\n", "", 0},
        TurnoverCase{"PartnerItemisedQuantityModeRefused", PA "PARAM5=1\nPARAM4=3\n", "", 103},
        TurnoverCase{"PartnerOn703", "LISTAKOD=703\nPARAM2=1\nGYUJTO1=P01\nGYUJTO2=P03\nPARAM5=3\nPARAM4=2\n", "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- monthly lists over the accumulations ----

template <class Rec>
Rec Monthly(int32_t warehouse, int kind, const char* code, double inMarch, double outMarch, double inJanuary) {
    Rec r{};
    r.raktarkod = warehouse;
    // The kind and the code are written by position, so that one template fills both record types:
    // the kind in byte 4 and the code in the seven bytes from 5. Both records must keep this
    // layout, since the compiler cannot notice a moved field. Copying one byte of the int takes
    // its low byte on a little-endian machine.
    std::memcpy(reinterpret_cast<char*>(&r) + 4, &kind, 1);
    Text(*reinterpret_cast<char(*)[7]>(reinterpret_cast<char*>(&r) + 5), code);
    r.haviertek[0] = inJanuary;
    r.haviertek[2] = inMarch;
    // The array holds twelve incoming months followed by twelve outgoing ones, so March is index 2
    // coming in and 12 + 2 = 14 going out. The months not set here stay zero from the
    // initialisation.
    r.haviertek[12 + 2] = outMarch;
    return r;
}

struct MonthlyCase {
    const char* name;
    const char* job;
};
void PrintTo(const MonthlyCase& c, std::ostream* os) { *os << c.name; }

class MonthlyListTest : public ::testing::TestWithParam<MonthlyCase> {};

TEST_P(MonthlyListTest, QueueAsGolden) {
    StockCompany company;
    Company(company);
    // The values differ from the posted documents and are written straight into the table. The 999
    // entries, here under another kind and below under warehouse 4, belong to no list of these
    // cases and would stand out in a queue.
    company.Stock(dbrec::anyag::GYUJTOHALMOZAS,
                  std::vector<gyujtohalmozas_rec>{Monthly<gyujtohalmozas_rec>(3, 1, "K01", 100, 40, 7),
                                                  Monthly<gyujtohalmozas_rec>(3, 1, "K02", 10, 60, 0),
                                                  Monthly<gyujtohalmozas_rec>(3, 1, "X01", 5, 5, 0),
                                                  Monthly<gyujtohalmozas_rec>(3, 2, "K01", 999, 999, 0)});
    company.Stock(dbrec::anyag::PARTNERHALMOZAS,
                  std::vector<partnerhalmozas_rec>{Monthly<partnerhalmozas_rec>(3, 1, "P01", 100, 40, 7),
                                                   Monthly<partnerhalmozas_rec>(3, 1, "P02", 20, 50, 0),
                                                   Monthly<partnerhalmozas_rec>(4, 1, "P01", 999, 0, 0)});
    RegisterAnyagForgalomQueries();
    ListRun run = RunStockList(company, std::string("PARAM1=3\nPARAM4=1\nPARAM5=4\n") + GetParam().job);
    ASSERT_EQ(run.status, 0);
    ExpectGolden(run.queue, std::string("forgalom_") + GetParam().name + ".que");
}

// Two cases end in a lower month than they start: March 2009 to February 2008, and March 2009 to
// January 2010. The second has its dates in the right order, so it is the month numbers, not the
// dates, that run backwards.
INSTANTIATE_TEST_SUITE_P(
    Lists, MonthlyListTest,
    ::testing::Values(
        MonthlyCase{"CollectorMonthlyJanuaryToMarch",
                    "LISTAKOD=703\nPARAM2=0\nPARAM6=1\nGYUJTO1=K01\nGYUJTO2=~~\nDATUM1=20090101\nDATUM2=20090331\n"},
        MonthlyCase{"CollectorMonthlyMarchToFebruaryIsZero",
                    "LISTAKOD=703\nPARAM2=0\nPARAM6=1\nGYUJTO1=K01\nGYUJTO2=~~\nDATUM1=20090301\nDATUM2=20080229\n"},
        MonthlyCase{"PartnerMonthlyMarch", "LISTAKOD=704\nGYUJTO1=P01\nGYUJTO2=P03\nDATUM1=20090301\nDATUM2=20090331\n"},
        MonthlyCase{"PartnerMonthlyMarchToJanuaryIsZero",
                    "LISTAKOD=704\nGYUJTO1=P01\nGYUJTO2=P03\nDATUM1=20090301\nDATUM2=20100131\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- optional keys ----

// The entries of an optional key of the stock database, counted by a task of its own.
int KeyEntries(StockCompany& c, int key) {
    int n = 0;
    listtest::WithDb<ListDb::Stock>(c.StockDb(), [&](StoreDb& db) {
        // The loop ends at the first nonzero status, which is how the engine reports that no entry
        // follows.
        for (int st = db.Engine()->keyFirst(key); st == 0; st = db.Engine()->keyNext(key)) ++n;
    });
    return n;
}

TEST(TurnoverOptionalKeys, TheListsStoreTheMissingKeysOnce) {
    StockCompany company;
    Company(company);
    // Lines posted without collector codes and documents without partners carry no optional
    // keys of those codes yet.
    ASSERT_EQ(company.Post(Document{Doc(20, 2, 20090305, ""), {Line("ABC1", 1, 5), Line("XYZ", 1, 5)}}), 0);
    // The counts have to be taken before the first list runs, because that run stores the missing
    // keys. Company posts 13 lines, each with a first code, and document 20 adds two lines without
    // one: 13 entries for 15 lines.
    const int lines1 = KeyEntries(company, dbrec::anyag::K_ANYAGLAB_GYUJTO1);
    const int lines2 = KeyEntries(company, dbrec::anyag::K_ANYAGLAB_GYUJTO2);
    const int heads1 = KeyEntries(company, dbrec::anyag::K_ANYAGFEJ_PARTNER1);
    RegisterAnyagForgalomQueries();
    const std::string collector = GY "PARAM5=3\nPARAM4=1\nPARAM1=3\nDATUM1=20090301\nDATUM2=20090331\n";
    ASSERT_EQ(RunStockList(company, collector).status, 0);
    // 15 lines in warehouse 3: every one has both keys now.
    EXPECT_EQ(lines1, 13);
    EXPECT_EQ(KeyEntries(company, dbrec::anyag::K_ANYAGLAB_GYUJTO1), 15);
    EXPECT_EQ(KeyEntries(company, dbrec::anyag::K_ANYAGLAB_GYUJTO2), 15);
    EXPECT_LT(lines2, 15);
    // The second run finds nothing to complete. A count above 15 afterwards would mean that keys
    // were stored twice for the same line.
    ASSERT_EQ(RunStockList(company, collector).status, 0);
    EXPECT_EQ(KeyEntries(company, dbrec::anyag::K_ANYAGLAB_GYUJTO1), 15);
    // The partner lists complete the documents' keys the same way.
    EXPECT_EQ(heads1, 8);
    ASSERT_EQ(RunStockList(company, PA "PARAM5=3\nPARAM4=2\nPARAM1=3\nDATUM1=20090301\nDATUM2=20090331\n").status, 0);
    // Eight documents of Company have a partner and document 20 has none, which makes nine. Doc
    // never fills the second partner, yet its key reaches nine as well: an empty code gets an
    // entry too.
    EXPECT_EQ(KeyEntries(company, dbrec::anyag::K_ANYAGFEJ_PARTNER1), 9);
    EXPECT_EQ(KeyEntries(company, dbrec::anyag::K_ANYAGFEJ_PARTNER2), 9);
}

// ---- a second task's locks ----

struct LockCase {
    const char* name;
    const char* job;
    std::function<std::unique_ptr<TAnyagForgalomQuery>(TAbortWindow*, const char*, TPrnOut*)> make;
    // Returns the lock as an untyped owner, so the cases can hold different record types; the lock
    // lasts as long as the returned pointer.
    std::function<std::shared_ptr<void>(StockCompany&)> hold;
    int status;
};
void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }

template <class Record>
std::function<std::shared_ptr<void>(StockCompany&)> Hold() {
    return [](StockCompany& c) -> std::shared_ptr<void> {
        auto r = std::make_shared<Record>();
        // The second task refers to the record, so the record must outlive it. A pair destroys its
        // second member first, which ends the task before the record goes. The shared pointer to
        // void still runs the pair's own destructor.
        return std::make_shared<std::pair<std::shared_ptr<Record>, std::shared_ptr<SecondTask>>>(
            r, std::make_shared<SecondTask>(c.StockDb(), *r));
    };
}

template <class Query>
std::function<std::unique_ptr<TAnyagForgalomQuery>(TAbortWindow*, const char*, TPrnOut*)> Make() {
    // The test sees only the base class, so every query named in a case must derive from
    // TAnyagForgalomQuery and take these five constructor arguments.
    return [](TAbortWindow* abort, const char* root, TPrnOut* out) -> std::unique_ptr<TAnyagForgalomQuery> {
        return std::make_unique<Query>(nullptr, abort, root, "JOB", out);
    };
}

class TurnoverLockTest : public ::testing::TestWithParam<LockCase> {};

TEST_P(TurnoverLockTest, RefusedLockPrintsNothing) {
    const LockCase& c = GetParam();
    listtest::EnsureApplication();
    listtest::DialogLog dialogs;
    StockCompany company;
    Company(company);
    QueueJob job(company.root, std::string("PARAM1=3\nDATUM1=20090301\nDATUM2=20090331\n") + c.job);
    TAbortWindow abort(nullptr, "Lista", "", "", "", "", ptQueueOnly, 1);
    // A value that no case expects, so a run that never sets the status cannot pass.
    long status = -1;
    {
        TPrnOut out(job.info.get());
        auto q = c.make(&abort, company.root.c_str(), &out);
        listtest::Aim(*q, company.root, 1, 7, 0);
        // The lock is taken after the query is built and aimed, so the refusal falls within
        // MakeQuery. Declared last, it is released first at the end of the block, before the query
        // and the printout are destroyed.
        auto held = c.hold(company);
        status = q->MakeQuery();
        out.End();
    }
    EXPECT_EQ(status, c.status);
    // The queue is read only after the block, when the printout has been ended and destroyed and
    // its output is complete.
    EXPECT_EQ(ReadFileText(job.queue).find("*1*"), std::string::npos) << "nothing is printed";
}

// The status tells the phase in which the lock was refused: 103 while keys are completed or the
// print mode is read, 601 once the list itself reads its data. The monthly lists report 601 for
// their accumulations.
INSTANTIATE_TEST_SUITE_P(
    Lists, TurnoverLockTest,
    ::testing::Values(
        // The optional-key completion cannot write the lines: the list is not made.
        LockCase{"CollectorKeysLocked", GY "PARAM5=2\nPARAM4=1\n", Make<TAnyagGyujtoMennyQuery>(), Hold<ANYAGLAB>(), 103},
        LockCase{"PartnerKeysLocked", PA "PARAM5=2\nPARAM4=1\n", Make<TAnyagPartnerMennyQuery>(), Hold<ANYAGFEJ>(), 103},
        // The print mode cannot be read.
        LockCase{"CollectorModeLocked", GY "PARAM5=2\nPARAM4=1\n", Make<TAnyagGyujtoMennyQuery>(),
                 Hold<ANYAGNYOMTMOD>(), 103},
        // The print phase cannot read the goods.
        LockCase{"CollectorPrintLocked", GY "PARAM5=2\nPARAM4=1\n", Make<TAnyagGyujtoMennyQuery>(), Hold<ARUTORZS>(),
                 601},
        LockCase{"PartnerPrintLocked", PA "PARAM5=1\nPARAM4=2\n", Make<TAnyagPartnerTetelesQuery>(), Hold<ARUTORZS>(),
                 601},
        LockCase{"PartnerMonthlyLocked", PA "PARAM5=4\n", Make<TAnyagPartnerHaviQuery>(), Hold<PARTNERHALMOZAS>(), 601},
        LockCase{"CollectorMonthlyLocked", GY "PARAM5=4\n", Make<TAnyagGyujtoHaviQuery>(), Hold<GYUJTOHALMOZAS>(), 601}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the filter list ----

struct FilterCase {
    const char* name;
    const char* job;   // after LISTAKOD=719 and the warehouse
    int status;
};
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class FilterListTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FilterListTest, QueueAsGolden) {
    const FilterCase& c = GetParam();
    StockCompany company;
    Company(company);
    // A receipt line without collector codes.
    ASSERT_EQ(company.Post(Document{Doc(21, 2, 20090306, "P01"), {Line("abc2", 5, 6)}}), 0);
    RegisterAnyagSzuroQueries();
    // The dates are left to the cases, unlike in the turnover tests, so that one of them can run
    // without any.
    ListRun run = RunStockList(company, std::string("LISTAKOD=719\nPARAM1=3\n") + c.job);
    ASSERT_EQ(run.status, c.status);
    if (c.status == 0) ExpectGolden(run.queue, std::string("szuro_") + c.name + ".que");
}

#define DATES "DATUM1=20090301\nDATUM2=20090331\n"

// PARAM4 sets the pages and PARAM5 the subtotals, with 1 for the item, 2 for the first collector
// code and 3 for the second. Equal or absent groupings give 110, missing dates 103. Of mode 6 only
// type 2 and types 100 to 130 count, so the receipts remain while sales, issues and revaluations
// drop out.
INSTANTIATE_TEST_SUITE_P(
    Lists, FilterListTest,
    ::testing::Values(
        // Receipts and issues only; pages per first collector code, subtotals per item.
        FilterCase{"CollectorThenItem", DATES "PARAM2=\nPARAM3=~~~~~~\nPARAM4=2\nPARAM5=1\n", 0},
        // Pages per item, subtotals per second collector code, the first one on each line.
        FilterCase{"ItemThenSecondCollector", DATES "PARAM2=A\nPARAM3=~~\nPARAM4=1\nPARAM5=3\n", 0},
        // The first column of print mode 6 names 40 movement types: the sales among the last
        // eight are not listed.
        FilterCase{"PrintModeFirst32Kinds", DATES "PARAM2=\nPARAM3=~~\nPARAM4=1\nPARAM5=2\nPARAM6=6\n", 0},
        FilterCase{"PrintModeReceiptsOnly", DATES "PARAM2=\nPARAM3=~~\nPARAM4=1\nPARAM5=2\nPARAM6=1\n", 0},
        FilterCase{"PartnerMode", DATES "PARAM2=\nPARAM3=~~\nPARAM4=1\nPARAM5=2\nPARAM7=1\n", 0},
        FilterCase{"BothDatesZero", "PARAM2=\nPARAM3=~~\nPARAM4=2\nPARAM5=1\n", 103},
        FilterCase{"EqualGroupings", DATES "PARAM4=2\nPARAM5=2\n", 110},
        FilterCase{"NoGroupings", DATES, 110}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- from end to end ----

struct PdfCase {
    const char* picture;
    const char* job;
    std::vector<const char*> texts;
};
void PrintTo(const PdfCase& c, std::ostream* os) { *os << c.picture; }

class TurnoverPdfTest : public ::testing::TestWithParam<PdfCase> {};

// The balances are the sums of the posted lines per code: K01 receives 10 × 5 + 4 × 6 and sells
// 3 for 9 each; P01 receives 74 + 200 and revalues by 40.
TEST_P(TurnoverPdfTest, PrintsToPdf) {
    const PdfCase& c = GetParam();
    StockCompany company;
    Company(company);
    // Both families are registered because the cases mix turnover lists with the filter list.
    RegisterAnyagForgalomQueries();
    RegisterAnyagSzuroQueries();
    PdfRun run = RunStockListToPdf(company, std::string("PARAM1=3\nDATUM1=20090301\nDATUM2=20090331\n") + c.job,
                                   c.picture);
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.files, 1);
    for (const char* expected : c.texts)
        EXPECT_NE(run.text.find(expected), std::string::npos) << expected << "\n" << run.text;
}

// The figures follow from the posted lines. K01 has 10 + 4 - 3 = 11 pieces in print mode 1, and
// P01 receives 10 + 4 + 2 = 16 worth 74 + 200 + 40 = 314. The filter list leaves out sales but
// counts issues, so K01 has 14 - 1 = 13 pieces worth 74 - 5 = 69.
INSTANTIATE_TEST_SUITE_P(
    Lists, TurnoverPdfTest,
    ::testing::Values(PdfCase{"collector_quantity_list", GY "PARAM5=2\nPARAM4=1\n",
                              {"Anyag: Gyűjtő lista", "K01 Karbantartás", "Anyag kettő", "Forgalom összesen:",
                               "11,00", "Öntöde"}},
                      PdfCase{"partner_turnover_list", PA "PARAM5=1\nPARAM4=2\n",
                              {"Anyag: Partner lista", "P01 Első Partner Kft.", "Gép alkatrész", "[16,00]", "314,00"}},
                      PdfCase{"stock_filter_list", "LISTAKOD=719\nPARAM2=\nPARAM3=~~\nPARAM4=2\nPARAM5=1\n",
                              {"Anyag: Cikkszám/gyűjtőkód lista", "[K01] Karbantartás", "[13,00]", "69,00"}}),
    [](const auto& info) { return std::string(info.param.picture); });

}  // namespace
