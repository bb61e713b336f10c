// The product-fee annex, list and extract of the invoices: the fee records of the invoiced goods
// from the linked stock database, their statement texts, roundings and the waste mode.
#include "tervix/lists/szlalst/szlatermekdij.h"

#include <cstring>
#include <string>
#include <vector>

#include "listtest.h"
#include "paper.h"
#include "printscreen_handover.h"
#include "pageout/abortwin.h"
#include "pageout/printinfo.h"
#include "szlalst_fixture.h"
#include "tervix/lists/anyagrec.h"

namespace szlalst {
namespace {

using listtest::WithDb;

// The stock records of this file all go through this one path, so the goods and fee records
// written by Stock land in the database that the invoices' company links to.
AnsiString StockDb(ListCompany& c) { return c.data.Db("001/07/000", "anyag"); }

// One row of literal data that Stock copies into an ARUTERMEKDIJ record. The rows are filled by
// position, so the order of the fields is part of every table below. The fee of an item is its
// quantity x menny x ar, less kedv per cent: ten boxes at menny 1, ar 19 and kedv 12.5 give 10 x
// 19 x 0.875 = 166.25.
struct Fee {
    const char* goods;
    const char* kt;
    double menny;
    double ar;
    long kind;
    double kedv;
    const char* partner;
    unsigned char type;
};

// AKKU is an accumulator with a fee in kilograms (kind 8, recovery organisation P001) and a
// piece-counted packaging fee (kind 2, 12.5 % exemption); DOB carries the same packaging fee;
// SZEG has no fee records; the goods code G9 has no goods record.
const std::vector<Fee> kFees = {
    {"AKKU", "5123", 14.2, 57, 8, 0, "P001", 3},
    {"AKKU", "4B9111", 1, 19, 2, 12.5, "", 1},
    {"DOB", "4B9111", 1, 19, 2, 12.5, "", 1},
    {"G9", "41", 1, 19, 1, 0, "", 2},
};

// Writes the three goods records first and then whatever fee rows the caller passes, including
// rows whose goods code has no record. The ASSERTs return from the lambda alone: the first failed
// insert ends the writing, but the calling test runs on and reports further failures that follow
// from it.
void Stock(ListCompany& c, const std::vector<Fee>& fees = kFees) {
    WithDb<ListDb::Stock>(StockDb(c), [&](StoreDb&) {
        for (const char* code : {"AKKU", "DOB", "SZEG"}) {
            ARUTORZS a;
            std::snprintf(a.rec.cikkszam, sizeof a.rec.cikkszam, "%s", code);
            std::snprintf(a.rec.mennyegyseg, sizeof a.rec.mennyegyseg, "db");
            std::snprintf(a.rec.mennyegyseg2, sizeof a.rec.mennyegyseg2, "karton");
            ASSERT_EQ(a.NewObj(), 0);
        }
        for (const Fee& f : fees) {
            ARUTERMEKDIJ d;
            // The size argument bounds each copy to its record field, so a longer literal would be
            // cut and still end in a null character.
            std::snprintf(d.rec.cikkszam, sizeof d.rec.cikkszam, "%s", f.goods);
            std::snprintf(d.rec.ktkod, sizeof d.rec.ktkod, "%s", f.kt);
            d.rec.menny = f.menny;
            d.rec.ar = f.ar;
            d.rec.dijfajta = static_cast<int32_t>(f.kind);
            d.rec.kedv = f.kedv;
            std::snprintf(d.rec.partner, sizeof d.rec.partner, "%s", f.partner);
            d.rec.tipus = f.type;
            ASSERT_EQ(d.NewObj(), 0);
        }
    });
}

// The kind and the pad are fixed at 1 and 1. They must match the pad added by Company and the
// PARAM1 and PARAM2 of RunAnnex, otherwise the invoices fall outside the selection.
Invoice Sale(long serial, long date, std::vector<Item> items) {
    Invoice inv{1, 1, serial, date, std::move(items)};
    return inv;
}

// Invoice 1: the accumulator with two fee records, two boxes of the same code and type, goods
// without fee records, without a goods record and without a code; invoice 2 only the boxes;
// invoice 3 only goods without fees; invoice 4 lies in the next month.
std::vector<Invoice> Sales() {
    return {
        Sale(1, 20090305,
             {{2, 10000, 27, 0, "AKKU", "Akkumulátor 12 V"},
              {3, 100, 27, 0, "DOB", "Doboz"},
              {5, 10, 27, 0, "SZEG", "Szeg"},
              {1, 10, 27, 0, "G9", "Gomba"},
              {1, 10, 27, 0, "", "Szolgáltatás"},
              {1, 100, 27, 0, "DOB", "Doboz"}}),
        Sale(2, 20090310, {{10, 100, 27, 0, "DOB", "Doboz"}}),
        Sale(3, 20090312, {{1, 10, 27, 0, "SZEG", "Szeg"}}),
        Sale(4, 20090401, {{7, 100, 27, 0, "DOB", "Doboz"}}),
    };
}

// The common data of most tests here. The partner P001 is needed for the fee of kind 8, whose
// statement names that partner. Tests that need another pad or other invoices call Stock and Put
// themselves instead.
void Company(ListCompany& c, const std::vector<Fee>& fees = kFees) {
    c.AddPad({1, 1, "Számlák"});
    Stock(c, fees);
    c.Put(Sales());
    c.Partner({"P001", "Hasznosító Nonprofit Kft.", ""});
}

// Runs the annex over pad 1 of kind 1 and returns the status of the run. The first of two equal
// keys holds in a job, so a PARAM1 or PARAM2 in the caller's text has no effect here. The before
// function is handed on to Run and receives the query, which lets a test change its members.
int RunAnnex(ListCompany& c, const std::string& job, const std::function<void(TModulRootQuery&)>& before = {}) {
    c.Job("PARAM1=1\nPARAM2=1\n" + job);
    return c.Run<TTermekdijQuery>(1, before);
}

// Runs the list or the extract; PARAM1 and the query class are both chosen from the same flag, so
// they cannot disagree.
int RunList(ListCompany& c, bool extract, const std::string& job,
            const std::function<void(TModulRootQuery&)>& before = {}) {
    // March 2009 is the default range and leaves out invoice 4 of 1 April. Because the first of
    // two equal keys holds, these defaults must be dropped, not just followed, when the job brings
    // dates of its own. One DATUM key in the job drops both defaults, so a caller has to give both
    // ends.
    const std::string dates = job.find("DATUM") == std::string::npos ? "DATUM1=20090301\nDATUM2=20090331\n" : "";
    c.Job("PARAM1=" + std::string(extract ? "2" : "1") + "\nPARAM2=1\nPARAM3=1\n" + dates + job);
    return extract ? c.Run<TTermekdijKivonatListQuery>(1, before) : c.Run<TTermekdijListQuery>(1, before);
}

TEST(ProductFeeAnnex, InvoicesAsGolden) {
    ListCompany c;
    Company(c);
    ASSERT_EQ(RunAnnex(c, "SORSZAM1=1\nSORSZAM2=3\n"), 0);
    ExpectGolden(c.Body(), "szlalst/termekdij_annex.txt");
    EXPECT_NE(c.head.find("Környzetvédelmi termékdíj melléklet"), std::string::npos) << c.head;
    EXPECT_NE(c.head.find("T e r m é k d í j"), std::string::npos) << c.head;
}

TEST(ProductFeeAnnex, StatementsAndSums) {
    ListCompany c;
    Company(c);
    ASSERT_EQ(RunAnnex(c, "SORSZAM1=1\nSORSZAM2=3\n"), 0);
    const std::string body = c.Body();
    // Invoice 1: the boxes (3 + 1 pieces) and the accumulator's piece (2 of 1) share one
    // statement of code 4B9111 type 1: 19 x 6 x (1 - 0.125); invoice 2 has only its own ten boxes.
    EXPECT_EQ(LinesWith(body, "(KT-kód: 4B9111)").size(), 2u) << body;
    // The text is searched across a line break, since the statement is wrapped within its column.
    // The expected string therefore depends on the column width as well as on the amount, 19 x 6 x
    // 0.875 = 99.75.
    EXPECT_NE(body.find("kedvezményben részesül, bruttó árból 12,50|\n1:környezetvédelmi termékdíja: 99,75 Ft|"),
              std::string::npos)
        << body;
    // Ten boxes on invoice 2: 19 x 10 x 0.875 = 166.25. A table of fees carried over from invoice
    // 1 would raise this sum.
    EXPECT_NE(body.find("termékdíja: 166,25 Ft|"), std::string::npos) << body;
    // Fee kind 8 names the recovery organisation by its partner name.
    const std::vector<std::string> taken = LinesWith(body, "átvállalásra került");
    ASSERT_EQ(taken.size(), 1u) << body;
    EXPECT_NE(taken[0].find("a termékdíjE2 fizetés"), std::string::npos) << taken[0];
    EXPECT_NE(taken[0].find("Hasznosító Nonprofit Kft. hasznosítást"), std::string::npos) << taken[0];
    // Invoice 3 has no fee: no page; the goods without a goods record add nothing.
    EXPECT_TRUE(LinesWith(body, "Szeg").empty()) << body;
    // Both of these goods also stand on invoice 1, which does print, so their absence is not
    // merely the result of a skipped page.
    EXPECT_TRUE(LinesWith(body, "Gomba").empty()) << body;
    // One sum for each of the invoices 1 and 2.
    EXPECT_EQ(LinesWith(body, "A környezetvédelmi termékdíj összege").size(), 2u);
}

TEST(ProductFeeAnnex, RecoveryOrganisationUnreadable) {
    // The partner's lock refused and the partner unknown both write the code itself.
    for (bool locked : {true, false}) {
        SCOPED_TRACE(locked ? "lock refused" : "partner unknown");
        ListCompany c;
        // A copy is changed because the shared table is const; the change must come before
        // Company, which writes the rows to the database.
        std::vector<Fee> fees = kFees;
        // Element 0 is the kind 8 fee of the accumulator, the one row with a partner code.
        if (!locked) fees[0].partner = "NINCS";
        Company(c, fees);
        PARTNER partner;
        std::unique_ptr<HeldLock<ListDb::Partner>> held;
        // The lock is held until the end of the loop body and so covers the whole run. It is
        // declared after the company and the partner record and is therefore destroyed before
        // them.
        if (locked) held = std::make_unique<HeldLock<ListDb::Partner>>(c.data.Db("001/11/000", "partner"), partner);
        // The status stays 0: an unreadable partner changes the text but does not end the annex,
        // unlike locked invoice headers, which give 601.
        ASSERT_EQ(RunAnnex(c, "SORSZAM1=1\nSORSZAM2=1\n"), 0);
        const std::vector<std::string> taken = LinesWith(c.Body(), "átvállalásra került");
        ASSERT_EQ(taken.size(), 1u);
        EXPECT_NE(taken[0].find(locked ? "(cég neve) P001 hasznosítást" : "(cég neve) NINCS hasznosítást"),
                  std::string::npos)
            << taken[0];
    }
}

// The pad's quantity decimals count only for a named pad: a missing or unnamed pad gives 2.
TEST(ProductFeeAnnex, QuantityDecimalsOfThePad) {
    const struct {
        const char* name;
        bool pad;
        const char* padName;
        const char* quantity;
    } cases[] = {{"named pad of 3 decimals", true, "Számlák", "|1:2,000|"},
                 {"unnamed pad of 3 decimals", true, "", "|1:2,00|"},
                 {"no pad", false, "", "|1:2,00|"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ListCompany c;
        // Without this call the invoice below still refers to pad 1 of kind 1, which then has no
        // record.
        if (k.pad) c.AddPad({1, 1, k.padName, 3});
        Stock(c);
        c.Put({Sale(1, 20090305, {{2, 100, 27, 0, "AKKU", "Akkumulátor"}})});
        ASSERT_EQ(RunAnnex(c, ""), 0);
        // The closing bar makes the number of decimals exact, as "|1:2,00|" does not match within
        // "|1:2,000|". The quantity is expected in one line although the accumulator has two fee
        // records.
        EXPECT_EQ(LinesWith(c.Body(), k.quantity).size(), 1u) << c.Body();
    }
}

// Calls the statement function directly, without a database. Kinds 1 and 9 share one general text,
// and the waste flag overrides the kind: 2 and 8 then give the same sentence, without the
// exemption.
TEST(ProductFeeStatements, TextPerFeeKind) {
    PrnExFormat f;
    const struct {
        long kind;
        bool waste;
        const char* text;
    } cases[] = {
        {2, false,
         "aakkumulátorE2 (KT-kód: 5123) környezetvédelmi termékdíja kedvezményben részesül, bruttó árból 25,00 "
         "környezetvédelmi termékdíja: 1.234,50 Ft"},
        {3, false,
         "aakkumulátorE2 (KT-kód: 5123) környezetvédelmi termékdíj alól 25,00%-ban mentes, az ezen felül "
         "fennmaradó termékdíj a bruttó árból 1.234,50 Ft"},
        {4, false,
         "aakkumulátorE2 (KT-kód: 5123) környezetvédelmi termékdíj alól 25,00%-ban mentes, a hasznosítási díj "
         "megfizetve"},
        {5, false,
         "aakkumulátorE2 (KT-kód: 5123) környezetvédelmi termékdíj alól 25,00%-ban mentes, a hasznosítási díj "
         "megfizetve, továbbá az ezen felül fennmaradó termékdíj, a bruttó árból 1.234,50 Ft"},
        {6, false,
         "aakkumulátorE2 (KT-kód: 5123) környezetvédelmi termékdíj az első forgalomba hozatalkor megfizetésre "
         "került"},
        {7, false,
         "aakkumulátorE2 (KT-kód: 5123) termékdíj-fizetés alól mentes, mivel a bruttó árból 1.234,50 Ft termékdíj "
         "megfizetésre került"},
        {8, false,
         "a termékdíjE2 fizetés átvállalásra került, mivel a hasznosítási díj a (cég neve) Koord Kft. hasznosítást "
         "koordináló szervezetnek, valamint az ezen felül fennmaradó termékdíj, a bruttó árból 1.234,50 Ft "
         "megfizetésre került"},
        {1, false,
         "aakkumulátorE2 (KT-kód: 5123) környezetvédelmi termékdíj összege a bruttó árból 1.234,50 Ft"},
        {9, false,
         "aakkumulátorE2 (KT-kód: 5123) környezetvédelmi termékdíj összege a bruttó árból 1.234,50 Ft"},
        {2, true, "bruttó árból 5123 hulladékgazdálkodási díja: 1.234,50 Ft"},
        {8, true, "bruttó árból 5123 hulladékgazdálkodási díja: 1.234,50 Ft"},
    };
    for (const auto& k : cases) {
        // The amount goes in as the finished fee: 1234.5 is written as 1.234,50 in spite of the
        // exemption of 25, which appears in the text only as a figure.
        const termekdijfajta e("5123", 1234.5, 3, 25, "P001", k.kind);
        // The organisation's name is a separate argument. Kind 8 writes "Koord Kft." and not the
        // element's own P001, so the caller has to look the name up or choose its replacement
        // beforehand.
        EXPECT_EQ(Utf8(TermekdijNyilatkozat(e, k.waste, Cp("Koord Kft."), f).c_str()), k.text) << k.kind << " " << k.waste;
    }
    // An amount of zero is written with the zero text rather than a dash.
    const termekdijfajta zero("5123", 0, 3, 0, "", 7);
    // The zero text has a decimal point, "0.00", where other amounts have a comma.
    EXPECT_NE(Utf8(TermekdijNyilatkozat(zero, false, "", f).c_str()).find("bruttó árból 0.00 Ft"), std::string::npos);
}

// The key of the table is the code together with the type. Adding an element with an existing key
// increases the amount of the one already there and leaves its other fields alone, so the order of
// the Adds decides which exemption and partner remain.
TEST(ProductFeeTable, SortedByCodeThenTypeAndSummed) {
    TTermekdijFajtaArray t;
    t.Add(termekdijfajta("5123", 1, 3, 0, "A", 8));
    t.Add(termekdijfajta("4B9111", 2, 1, 10, "B", 2));
    t.Add(termekdijfajta("5123", 4, 1, 0, "C", 1));
    t.Add(termekdijfajta("4B9111", 5, 1, 50, "D", 5));  // summed into the second element
    ASSERT_EQ(t.GetItemsInContainer(), 3u);
    const struct {
        const char* code;
        int16_t type;
        double amount;
        float exemption;
        // The first row shows the merge: the amounts 2 + 5 give 7, while exemption 10 and partner
        // B stay from the first Add and 50 and D are dropped.
        const char* partner;
    } want[] = {{"4B9111", 1, 7, 10, "B"}, {"5123", 1, 4, 0, "C"}, {"5123", 3, 1, 0, "A"}};
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_STREQ(t[i].ktkod, want[i].code);
        EXPECT_EQ(t[i].type, want[i].type);
        EXPECT_DOUBLE_EQ(t[i].amount, want[i].amount);
        EXPECT_FLOAT_EQ(t[i].exemption, want[i].exemption);
        EXPECT_STREQ(t[i].partner, want[i].partner);
    }
    // Type 2 would sort between the stored types 1 and 3 of this code; Find reports it as missing
    // and does not return a neighbour.
    EXPECT_EQ(t.Find(termekdijfajta("5123", 0, 2, 0, "", 0)), TTermekdijFajtaArray::kNotFound);
    // The probe has another amount, partner and kind than the stored element and still finds it,
    // as only code and type are compared.
    EXPECT_EQ(t.Find(termekdijfajta("5123", 0, 3, 0, "", 0)), 2u);
    // A code of more than 15 characters is cut to the element's field.
    EXPECT_STREQ(termekdijfajta("1234567890123456789", 0, 1, 0, "PARTNER123", 0).ktkod, "123456789012345");
    // The partner field keeps seven characters.
    EXPECT_STREQ(termekdijfajta("1", 0, 1, 0, "PARTNER123", 0).partner, "PARTNER");
}

TEST(ProductFeeList, ListAndExtractAsGolden) {
    ListCompany c;
    Company(c);
    ASSERT_EQ(RunList(c, false, ""), 0);
    ExpectGolden(c.Body(), "szlalst/termekdij_list.txt");
    EXPECT_NE(c.head.find("Termékdíj összesítés"), std::string::npos) << c.head;
    ASSERT_EQ(RunList(c, true, ""), 0);
    ExpectGolden(c.Body(), "szlalst/termekdij_extract.txt");
    EXPECT_NE(c.head.find("Termékdíj kivonat"), std::string::npos) << c.head;
}

TEST(ProductFeeList, Rounding) {
    // One box of 0.35 at 19 with 12.5 %: the annex rounds the fee (6.65) before the exemption and
    // not after it (5.81875 → 5,82), the list and the extract round the exempted fee to whole
    // forints (6,00).
    ListCompany c;
    c.AddPad({1, 1, "Számlák"});
    // The fee table is replaced by a single row so that one box yields one amount, 0.35 x 19 =
    // 6.65, and nothing else is summed into it.
    Stock(c, {{"DOB", "4B8111", 0.35, 19, 2, 12.5, "", 1}});
    c.Put({Sale(1, 20090305, {{1, 100, 27, 0, "DOB", "Doboz"}})});
    ASSERT_EQ(RunAnnex(c, ""), 0);
    EXPECT_NE(c.Body().find("|1:5,82|"), std::string::npos) << c.Body();
    ASSERT_EQ(RunList(c, false, ""), 0);
    EXPECT_EQ(LinesWith(c.Body(), "Összesen").size(), 1u);
    EXPECT_NE(c.Body().find("|1:6,00|"), std::string::npos) << c.Body();
    ASSERT_EQ(RunList(c, true, ""), 0);
    EXPECT_NE(c.Body().find("|1:6,00|"), std::string::npos) << c.Body();
}

TEST(ProductFeeList, PlainTable) {
    ListCompany c;
    Company(c);
    // CEL=2 asks for the plain table: rows under one column heading, without title or totals.
    ASSERT_EQ(RunList(c, false, "CEL=2\n"), 0);
    const std::string body = c.Body();
    EXPECT_TRUE(LinesWith(body, "Összesen").empty()) << body;
    EXPECT_EQ(c.head.find("Termékdíj összesítés"), std::string::npos) << c.head;
    EXPECT_EQ(LinesWith(body, "Számlaszám").size(), 1u) << body;
    // Every row starts with its invoice's number and dates.
    EXPECT_EQ(LinesWith(body, "2009.03.05").size(), 4u) << body;
    ASSERT_EQ(RunList(c, true, "CEL=2\n"), 0);
    EXPECT_TRUE(LinesWith(c.Body(), "KT-").empty()) << c.Body();
    // The extract keeps one line with this word, whereas the list above has none.
    EXPECT_EQ(LinesWith(c.Body(), "Összesen").size(), 1u) << c.Body();
}

TEST(ProductFeeList, WasteMode) {
    ListCompany c;
    Company(c);
    // The setting belongs to the company and stays in force for all three runs below.
    c.Settings("HULLADEKKEZELES=1\n");
    ASSERT_EQ(RunAnnex(c, "SORSZAM1=1\nSORSZAM2=2\n"), 0);
    EXPECT_NE(c.head.find("Hulladékgazdálkodási díj melléklet"), std::string::npos) << c.head;
    EXPECT_TRUE(LinesWith(c.Body(), "KT-kód: 4B9111)").empty());
    // Invoice 1 gives two statements, for 5123 and 4B9111, and invoice 2 one. The kind 8 fee is
    // counted too, since the waste text replaces the sentence about the recovery organisation.
    EXPECT_EQ(LinesWith(c.Body(), "hulladékgazdálkodási díja").size(), 3u) << c.Body();
    ASSERT_EQ(RunList(c, false, ""), 0);
    EXPECT_NE(c.head.find("Hulladékgazdálkodási díj összesítés"), std::string::npos) << c.head;
    ASSERT_EQ(RunList(c, true, ""), 0);
    // In this mode the extract is expected under the title "Termékdíj összesítés", not under its
    // usual "Termékdíj kivonat".
    EXPECT_NE(c.head.find("Termékdíj összesítés"), std::string::npos) << c.head;
    // The list printed just before had this word in its title, so the check also relies on head
    // holding the last run alone.
    EXPECT_EQ(c.head.find("Hulladék"), std::string::npos) << c.head;
}

// Status 103 stands for nothing to print, 601 for a refused lock and 102 for a stop. A range with
// invoices but no fees, like invoice 3, and a stock database that is not open end the same way as
// an empty range.
TEST(ProductFeeList, Faults) {
    struct Case {
        const char* name;
        const char* job;
        bool noStock;
        bool lock;
        bool stop;
        int status;
    };
    const Case cases[] = {
        {"no invoice in the range", "SORSZAM1=7\nSORSZAM2=9\n", false, false, false, 103},
        {"no fee records in the range", "SORSZAM1=3\nSORSZAM2=3\n", false, false, false, 103},
        {"stock database not open", "SORSZAM1=1\nSORSZAM2=3\n", true, false, false, 103},
        {"invoice headers locked", "SORSZAM1=1\nSORSZAM2=3\n", false, true, false, 601},
        {"stopped", "SORSZAM1=1\nSORSZAM2=3\n", false, false, true, 102},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ListCompany c;
        Company(c);
        TAbortWindow abort(nullptr, "Lista", "", "", "", "", ptQueueOnly, 1);
        if (k.stop) {
            // The stop is requested before the run starts, so the query meets it at its first
            // check and the result does not depend on timing.
            abort.HandleButtonStop();
            c.abort = &abort;
        }
        SZAMLAFEJ header;
        std::unique_ptr<InvoiceLock> held;
        if (k.lock) held = std::make_unique<InvoiceLock>(c.InvoiceDb(), header);
        auto before = [&](TModulRootQuery& q) {
            // Changes the query after it is built and before it runs; the other cases pass through
            // here without any effect.
            if (k.noStock) static_cast<TSzamlaModulQuery&>(q).needsStockDb = false;
        };
        EXPECT_EQ(RunAnnex(c, k.job, before), k.status);
        EXPECT_TRUE(LinesWith(c.Body(), "KT-kód").empty());
        // The lock and the stop window must both be gone before the second run, which also leaves
        // out the before function. Its status 0 then shows that the failed run left nothing behind
        // in the process.
        held.reset();
        c.abort = nullptr;
        // The next run of the process collects and prints.
        EXPECT_EQ(RunAnnex(c, "SORSZAM1=1\nSORSZAM2=3\n"), 0);
    }
    ListCompany c;
    Company(c);
    // Dates in the job suppress the March defaults of RunList, so the range really is 2010, where
    // there are no invoices.
    EXPECT_EQ(RunList(c, false, "DATUM1=20100101\nDATUM2=20101231\n"), 103);
    EXPECT_EQ(RunList(c, true, "DATUM1=20100101\nDATUM2=20101231\n"), 103);
}

// The annex from a hand-over of list code 612 through the print window, on paper.
TEST(ProductFeeAnnex, OnPaper) {
    ListCompany c;
    Company(c);
    // The window's run makes its temporary database from the system folder's dictionary.
    sys::ForceDirectories(c.data.root + "cat/dbd");
    ASSERT_TRUE(sys::CopyFile(AnsiString(listtest::ShippedData()) + "/cat/dbd/dbwtemp.dbd",
                              c.data.root + "cat/dbd/dbwtemp.dbd", true));
    PaperRun paper(c);
    // Unlike RunAnnex, this names no query class: the list is picked by the code 612 in the
    // hand-over.
    ASSERT_EQ(c.RunWindow([](DBWPrintParams& p) { FillPrintingScreenHandOver(p, {1, 1, 1, 2, 0, 8}, 612); },
                          ptPrinter, paper.Prepare()),
              0);
    const std::string text = paper.Text("szlalst_termekdij_annex");
    EXPECT_NE(text.find("Környzetvédelmi termékdíj melléklet"), std::string::npos) << text;
    EXPECT_NE(text.find("Számlaszám: 1"), std::string::npos) << text;
    // The same amount for invoice 1 as in StatementsAndSums, now reached through the window and
    // read back from the printed page.
    EXPECT_NE(text.find("99,75 Ft"), std::string::npos) << text;
}

}  // namespace
}  // namespace szlalst
