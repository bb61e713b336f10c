// The invoice-module query base on a small company: its databases and the linked stock
// database, the headline date, the pad selection of the list parameters, the company's bank,
// exchange rates with the fall back to an earlier date, the exchange-rate kind, and bank
// account numbers split and laid out without changing the stored text.
#include <cstring>
#include <functional>

#include "listtest.h"
#include "platform/sys/files.h"
#include "tervix/lists/szamlamodulquery.h"

using namespace listtest;

namespace {

// Opens a window into the query base while its databases are open. MakeQuery prepares the run and
// then calls Execute, which hands the probe to the body of the test. Checks that need open
// databases therefore belong in body, while results and what was left open are checked after
// MakeQuery.
class InvoiceProbe : public TSzamlaModulQuery {
public:
    using TSzamlaModulQuery::TSzamlaModulQuery;
    // May stay empty; Execute then does nothing and reports success. It has to be set before
    // MakeQuery is called.
    std::function<void(InvoiceProbe&)> body;
    // Looks at the invoice, stock and finance databases only. A pointer may be null when that
    // database was not asked for, so it is tested before IsOpen is called.
    bool AnyDatabaseOpen() const {
        for (StoreDb* db : {task.invoice, task.stock, task.finance})
            if (db && db->IsOpen()) return true;
        return false;
    }
    // The 0 returned here becomes the result of MakeQuery when everything before it went well.
    int Execute() override {
        if (body) body(*this);
        return 0;
    }
};

// The data the tests look up: company 1 with its bank, four exchange rates and two long
// parameters, added to the standard company folders.
class InvoiceBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        data.Standard();
        // Company and bank are linked by a code: the existing record of company 1 is found and
        // given bankkod 7, then a bank with that code is added. GetCegBank has to follow the link
        // to reach the name.
        WithDb<ListDb::System>(data.root + "biltosys/biltosys", [](StoreDb&) {
            CEG c;
            int32_t key = 1;
            ASSERT_EQ(c.Find(KeyObj(dbrec::biltosys::K_CEG_CEGKOD, &key, sizeof key)), 0);
            c.rec.bankkod = 7;
            // Write stores the change in the record that Find has just located, so it depends on
            // that call. The bank below is new and goes in through NewObj.
            ASSERT_EQ(c.Write(), 0);
            BANK b;
            b.rec.bankkod = 7;
            std::strcpy(b.rec.banknev, "Els\xF5 Bank Zrt.");
            ASSERT_EQ(b.NewObj(), 0);
        });
        WithDb<ListDb::Param>(data.Db("001/01/000", "param"), [](StoreDb&) {
            struct Rate {
                const char* code;
                int date;
                double buy, sell;
            };
            // The dates leave gaps on purpose. A query for 15 January falls between the two EUR
            // rates, one for the end of 2025 lies before all of them, and the "^EUR" record has
            // other numbers than the plain one, so a mix-up of the two codes shows in the result.
            for (Rate r : {Rate{"EUR", 20260101, 390, 395}, Rate{"EUR", 20260201, 392, 397},
                           Rate{"^EUR", 20260101, 380, 385}, Rate{"USD", 20260301, 360, 365}}) {
                ARFOLYAM a;
                std::strcpy(a.rec.mnbkod, r.code);
                a.rec.ervenyes = r.date;
                a.rec.vetel = r.buy;
                a.rec.eladas = r.sell;
                ASSERT_EQ(a.NewObj(), 0);
            }
            // Two parameters read back by the first test: key 1 holds the headline date 20261130,
            // and key (1 << 24) + 15, that is 16777231, holds the exchange-rate kind 2.
            for (auto [kod, ertek] : {std::pair{1, 20261130}, std::pair{(1 << 24) + 15, 2}}) {
                LONGPARAM p;
                p.rec.kod = kod;
                p.rec.ertek = ertek;
                ASSERT_EQ(p.NewObj(), 0);
            }
        });
    }
    Companies data;
};

// One full run with the parameter and stock databases open, then the pad selection read from the
// same job.
TEST_F(InvoiceBaseTest, ARunWithLinkedStockRatesBankAndPads) {
    // A pad is written as [kind:number], and one parameter may hold several. PARAM3 is empty
    // although PARAM4 has a pad, to show that the reading ends at the first gap.
    data.HandOver("PARAM1=[1:2],[4:1]\nPARAM2=[8:3]\nPARAM3=\nPARAM4=[2:9]\n");
    InvoiceProbe q(nullptr, nullptr, data.root.c_str(), "JOB", nullptr);
    // The numbers 1, 6 and 0 lead to the company folder 001/06/000, where the invoice database
    // lies.
    Aim(q, data.root, 1, 6, 0);
    // The needs flags have to be set before MakeQuery, which opens the databases they ask for. The
    // finance flag is left alone, so financeDbOpen must stay false.
    q.needsParamDb = true;
    q.needsStockDb = true;
    q.body = [](InvoiceProbe& s) {
        EXPECT_TRUE(s.stockDbOpen);
        EXPECT_FALSE(s.financeDbOpen);
        EXPECT_EQ(s.HeadlineDate(), 20261130);
        // Starts as "-", so a call that leaves the buffer untouched cannot pass as a bank name.
        char bank[64] = "-";
        EXPECT_STREQ(s.GetCegBank(bank), "Els\xF5 Bank Zrt.");
        struct Case {
            const char* currency;
            long date;
            int kind;
            double expected;
        };
        // For EUR on 20260115, kind 2 takes the selling rate 395 of 1 January, as the rate of 1
        // February is still to come; kind 1 takes the buying rate 380 of "^EUR". With kind 0 no
        // record counts and the last argument, 123.5, comes back. A result of 0 means that no rate
        // was found.
        for (Case c : {Case{"EUR", 20260201, 2, 397},    // its own day
                       Case{"EUR", 20260115, 2, 395},    // the latest earlier rate
                       Case{"EUR", 20260115, 1, 380},    // buying rate of the "^" code
                       Case{"EUR", 20251231, 2, 0},      // nothing earlier of the currency
                       Case{"GBP", 20260115, 2, 0},      // the earlier record is another currency's
                       Case{"USD", 20260115, 0, 123.5}}) // kind 0: the document's rate
            EXPECT_DOUBLE_EQ(GetArfolyam(&s, c.currency, c.date, c.kind, 123.5), c.expected)
                << c.currency << " " << c.date << " " << c.kind;
        EXPECT_EQ(ReadArfolyamParam(&s), 2);
    };
    EXPECT_EQ(q.MakeQuery(), 0);
    // The argument is the number of the first parameter to read. From PARAM1 on this gives [1:2],
    // [4:1] and [8:3], in that order; [2:9] lies behind the empty PARAM3.
    q.ReadFileParams(1);
    ASSERT_EQ(q.files.size(), 3u);  // PARAM3 is empty: the reading stops there
    EXPECT_EQ(q.files[0].kind, 1);
    EXPECT_EQ(q.files[0].number, 2);
    EXPECT_EQ(q.files[1].kind, 4);
    EXPECT_EQ(q.files[2].number, 3);
}

// Three edge cases of a run: a selection that says none, a linked database that does not exist,
// and an invoice database that does not exist. Only the last one is an error.
TEST_F(InvoiceBaseTest, PadSelectionStartingWithZeroIsEmptyAndAMissingStockLinkIsNoError) {
    data.HandOver("PARAM1=0\nPARAM2=[1:5]\n");
    {
        InvoiceProbe q(nullptr, nullptr, data.root.c_str(), "JOB", nullptr);
        Aim(q, data.root, 1, 6, 0);
        // Asking for a database that is not linked is allowed: the run returns 0, and
        // financeDbOpen tells the query that it has to do without it.
        q.needsFinanceDb = true;  // no finance database is linked
        EXPECT_EQ(q.MakeQuery(), 0);
        EXPECT_FALSE(q.financeDbOpen);
        // PARAM1 is 0, so the reading ends there and the pad in PARAM2 is not reached. Starting at
        // 2 finds that pad, which shows that the parameter itself is in order.
        q.ReadFileParams(1);
        EXPECT_TRUE(q.files.empty());
        q.ReadFileParams(2);
        EXPECT_EQ(q.files.size(), 1u);
    }

    // A second query in the same data folder, aimed at a module folder that has no invoice
    // database. Unlike the finance link, this database is required.
    InvoiceProbe none(nullptr, nullptr, data.root.c_str(), "JOB", nullptr);
    Aim(none, data.root, 1, 11, 0);  // the partner folder holds no invoice database
    EXPECT_EQ(none.MakeQuery(), kListInvoiceDbFailed);
}

// A temporary database that cannot be opened: the run fails with 490 and closes what it had
// opened, the invoice and linked stock databases and the temporary folder with its dictionary.
TEST_F(InvoiceBaseTest, ATemporaryDatabaseThatFailsToOpenLeavesNothingOpenOrBehind) {
    // The test gets a catalogue folder of its own, because it has to break one dictionary and must
    // leave the shipped files as they are.
    const AnsiString ctb = data.root + "ctb";
    // An own and empty temporary folder, so that whatever is found in it afterwards was left by
    // this run.
    const AnsiString temp = data.root + "tmp";
    ASSERT_TRUE(sys::ForceDirectories(ctb + "/cat/dbd"));
    ASSERT_TRUE(sys::ForceDirectories(temp));
    // Every dictionary that the run needs before the temporary database is copied unchanged. The
    // failure can then come only from dbwtemp.dbd.
    for (const char* name : {"vista.ctb", "cat/dbd/szamla.dbd", "cat/dbd/anyag.dbd", "cat/dbd/param.dbd",
                             "cat/dbd/biltosys.dbd", "cat/dbd/partner.dbd", "cat/dbd/penzugy.dbd"})
        ASSERT_TRUE(sys::CopyFile(sys::JoinPath(ShippedData(), name), sys::JoinPath(ctb, name), false)) << name;
    // The file exists but holds no schema, so the run gets as far as making its temporary folder
    // before it fails. That is what gives the cleaning up something to do.
    ASSERT_TRUE(sys::AtomicWriteFile(ctb + "/cat/dbd/dbwtemp.dbd", "no schema here"));
    InvoiceProbe q(nullptr, nullptr, data.root.c_str(), "JOB", nullptr);
    Aim(q, data.root, 1, 6, 0);
    q.taskCtbPath = ctb;
    q.tempFolder = temp;
    q.needsParamDb = true;
    q.needsStockDb = true;
    // The invoice and stock databases are already open when this one fails; the checks below show
    // that they are closed again.
    q.needsTempDb = true;
    bool executed = false;
    q.body = [&](InvoiceProbe&) { executed = true; };
    EXPECT_EQ(q.MakeQuery(), kListTempDbFailed);
    // The body must not run on a half-opened set of databases.
    EXPECT_FALSE(executed);
    EXPECT_FALSE(q.AnyDatabaseOpen());
    EXPECT_TRUE(sys::ListDir(temp).empty()) << "the temporary folder is left behind";
}

// A stored account number with its printed form and its two parts. The parts carry no dashes,
// whichever way the number was stored.
struct AccountCase {
    const char* name;
    const char* account;
    const char* formatted;
    // The first eight characters, or fewer when the number is shorter. It is a plain cut, so an
    // IBAN gives its country code and check digits along with four digits more.
    const char* bank;
    // What follows the bank part, at most sixteen characters in these cases, and empty when
    // nothing is left after the first eight.
    const char* rest;
};
void PrintTo(const AccountCase& c, std::ostream* os) { *os << c.name; }
class AccountTest : public ::testing::TestWithParam<AccountCase> {};
TEST_P(AccountTest, FormatAndSplitLeaveTheSourceAlone) {
    const AccountCase& c = GetParam();
    // A writable copy, so that a function working in place, by cutting the text or moving its
    // characters, would be caught by the comparisons with c.account.
    char stored[40];
    std::snprintf(stored, sizeof stored, "%s", c.account);
    char out[40];
    EXPECT_STREQ(FormatBankszamla(stored, out), c.formatted);
    EXPECT_STREQ(stored, c.account);
    // The same out buffer serves all three calls, so each result is compared before the next call
    // overwrites it.
    EXPECT_STREQ(BankszamlaBankkod(stored, out), c.bank);
    EXPECT_STREQ(BankszamlaSzamla(stored, out), c.rest);
    EXPECT_STREQ(stored, c.account);
}
// Sixteen digits are grouped as 8-8 and twenty-four as 8-8-8, while numbers that already have
// dashes keep them. The IBAN is printed unchanged. Its rest is cut: after HU421177 twenty
// characters follow, of which 3016111110180000 is taken. Trailing blanks are dropped, and four
// digits are too few for a group, so they come back as they are with an empty rest.
INSTANTIATE_TEST_SUITE_P(
    Cases, AccountTest,
    ::testing::Values(
        AccountCase{"SixteenDigits", "1170000812345678", "11700008-12345678", "11700008", "12345678"},
        AccountCase{"TwoDashedGroups", "11700008-12345678", "11700008-12345678", "11700008", "12345678"},
        AccountCase{"TwentyFourDigits", "117000081234567800000000", "11700008-12345678-00000000", "11700008",
                    "1234567800000000"},
        AccountCase{"ThreeDashedGroups", "11700008-12345678-00000000", "11700008-12345678-00000000", "11700008",
                    "1234567800000000"},
        AccountCase{"TrailingBlanks", "11700008-12345678   ", "11700008-12345678", "11700008", "12345678"},
        AccountCase{"Iban", "HU42117730161111101800000000", "HU42117730161111101800000000", "HU421177",
                    "3016111110180000"},
        AccountCase{"FourDigits", "1234", "1234", "1234", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
