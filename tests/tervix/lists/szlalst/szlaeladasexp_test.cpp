// The monthly sales export: the dBase table read back by an independent reader, the text table,
// the choice between them by name, the EUR rates, the cost left in the home currency, numbers
// too wide for their field, a stop during the file and a file that cannot be made.
#include "tervix/lists/szlalst/szlaeladasexp.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "listtest.h"
#include "pageout/abortwin.h"
#include "pageout/printinfo.h"
#include "platform/sys/datetime.h"
#include "platform/sys/files.h"
#include "szlalst_fixture.h"
#include "tervix/services/dbwprintparams.h"

namespace szlalst {
namespace {

using listtest::WithDb;

Invoice Sale(long kind, long pad, long serial, long date, const char* buyer, std::vector<Item> items,
             const char* currency = "", double rate = 0) {
    Invoice inv{kind, pad, serial, date, std::move(items)};
    inv.buyerCode = buyer;
    inv.buyer = "Vevő Bt.";
    inv.partner = "Q9";
    inv.partnerName = "Partner";
    inv.currency = currency;
    inv.rate = rate;
    return inv;
}

struct Rate {
    const char* currency;
    long valid;
    double buying;
};

void Rates(ListCompany& c, const std::vector<Rate>& rates) {
    WithDb<ListDb::Param>(c.data.Db("001/01/000", "param"), [&](StoreDb&) {
        for (const Rate& r : rates) {
            ARFOLYAM a;
            std::strncpy(a.rec.mnbkod, r.currency, sizeof a.rec.mnbkod - 1);
            a.rec.ervenyes = static_cast<int32_t>(r.valid);
            a.rec.vetel = r.buying;
            a.rec.eladas = r.buying + 1;
            ASSERT_EQ(a.NewObj(), 0);
        }
    });
}

// Two months of one partner and item, a second partner, a foreign pad in EUR and in USD (unit
// 100), an item without a code and one after the last date.
void Standard(ListCompany& c) {
    c.AddPad({1, 1, "Számlák"});
    c.AddPad({4, 2, "Devizás"});
    c.Currency("EUR", 1);
    c.Currency("USD", 100);
    c.Put({
        Sale(1, 1, 1, 20090305, "P1", {{2, 10, 27, 0, "A1", "Alma", 6}, {1, 7, 27, 0, "B2", "Bab", 5}}),
        Sale(1, 1, 2, 20090320, "P1", {{3, 10, 27, 0, "A1", "Alma", 6}, {1, 1, 27, 0, "", "Szöveg"}}),
        Sale(1, 1, 3, 20090402, "P1", {{1, 12, 27, 0, "A1", "Alma", 6}}),
        Sale(1, 1, 4, 20090310, "P2", {{4, 10, 27, 0, "A1", "Alma", 6}}),
        Sale(4, 2, 1, 20090312, "P3", {{2, 2.5, 27, 0, "C3", "Citrom", 700}}, "EUR", 280),
        Sale(4, 2, 2, 20090315, "P3", {{1, 5, 27, 0, "C3", "Citrom", 700}}, "USD", 20000),
        Sale(1, 1, 5, 20090501, "P1", {{50, 10, 27, 0, "A1", "Alma", 6}}),  // after the last date
    });
}

int RunExport(ListCompany& c, const AnsiString& file, const std::string& job = "") {
    c.Job(job + "DATUM1=20090301\nDATUM2=20090430\nPARAM5=[1:1]\nPARAM6=[4:2]\nEXPORTNEV=" + file.c_str() + "\n");
    return c.Run<TExportQuery>();
}

std::string ReadBytes(const AnsiString& file) {
    std::string bytes;
    EXPECT_TRUE(sys::ReadFileBytes(file, bytes)) << file.c_str();
    return bytes;
}

// The table as python3-dbfread reads it: the fields (name, type, length, decimals), then each
// record's values.
std::string ReadBack(const AnsiString& file) {
    const std::string script =
        "import sys, dbfread\n"
        "t = dbfread.DBF(sys.argv[1], encoding='cp1250', char_decode_errors='strict')\n"
        "print(len(t))\n"
        "for f in t.fields: print(f.name, f.type, f.length, f.decimal_count)\n"
        "for r in t: print('|'.join(repr(v) for v in r.values()))\n";
    const std::string py = std::string(file.c_str()) + ".py";
    EXPECT_TRUE(sys::AtomicWriteFile(py.c_str(), script));
    std::string out;
    if (FILE* p = popen(("/usr/bin/python3 '" + py + "' '" + std::string(file.c_str()) + "' 2>&1").c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

class SalesExport : public ::testing::Test {
protected:
    void SetUp() override { Standard(c); }
    ListCompany c;
};

TEST_F(SalesExport, TableReadBackByAnotherReader) {
    Rates(c, {{"EUR", 20090101, 270}, {"EUR", 20090301, 275}, {"USD", 20090301, 180}});
    const AnsiString file = c.data.root + "eladas.dbf";
    ASSERT_EQ(RunExport(c, file), 0);
    const std::string bytes = ReadBytes(file);
    ASSERT_GT(bytes.size(), 417u);
    // The run date in the header; the count patched at byte 4; 179-byte records, the end marker.
    const long today = sys::DateToLong(Date());
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), (today / 10000) % 100);
    EXPECT_EQ(static_cast<unsigned char>(bytes[2]), (today / 100) % 100);
    EXPECT_EQ(static_cast<unsigned char>(bytes[3]), today % 100);
    uint32_t count = 0;
    std::memcpy(&count, bytes.data() + 4, 4);
    EXPECT_EQ(count, 5u);
    EXPECT_EQ(bytes.size(), 417u + 5 * 179 + 1);
    EXPECT_EQ(bytes.back(), '\x1A');
    ExpectGolden(ReadBack(file), "szlalst/eladasexp_dbf.txt");
}

TEST_F(SalesExport, TextTable) {
    Rates(c, {{"EUR", 20090301, 275}});
    // ".DBF" not at the end of the name: the text table.
    const AnsiString file = c.data.root + "eladas.DBF.txt";
    ASSERT_EQ(RunExport(c, file), 0);
    ExpectGolden(Utf8(ReadBytes(file).c_str()), "szlalst/eladasexp_text.txt");
}

TEST_F(SalesExport, FileKindByName) {
    const struct {
        const char* name;
        bool table;
    } cases[] = {{"a.dbf", true}, {"a.DBF", true}, {"a.Dbf", true}, {"a.DBF.txt", false},
                 {"a.dbfx", false}, {"adbf", false}, {"a.txt", false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const AnsiString file = c.data.root + k.name;
        ASSERT_EQ(RunExport(c, file), 0);
        const std::string bytes = ReadBytes(file);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(bytes[0] == 3, k.table);
        EXPECT_EQ(bytes.rfind("M_CL_CODE\tM_CL_NAME", 0) == 0, !k.table);
    }
}

// The EUR rate of the rows: the invoice's own in EUR, else the latest "EUR" record whatever
// currencies follow it; without one the row has rate 0 and counts in no average.
TEST_F(SalesExport, EuroRates) {
    const struct {
        const char* name;
        std::vector<Rate> rates;
        const char* domestic;  // the rate of the domestic P1 / A1 March line
        const char* foreign;   // the rate of the P3 / C3 line: EUR 280 and the USD invoice
    } cases[] = {
        {"latest EUR record", {{"EUR", 20090101, 270}, {"EUR", 20090301, 275}, {"USD", 20090301, 180}}, "275,0000",
         "277,5000"},
        {"EUR the last currency", {{"CHF", 20090301, 190}, {"EUR", 20080101, 260}}, "260,0000", "270,0000"},
        {"no EUR record", {{"USD", 20090301, 180}}, "0,0000", "280,0000"},
        {"no rates at all", {}, "0,0000", "280,0000"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ListCompany company;
        Standard(company);
        Rates(company, k.rates);
        const AnsiString file = company.data.root + "eladas.txt";
        ASSERT_EQ(RunExport(company, file), 0);
        const std::string text = Utf8(ReadBytes(file).c_str());
        EXPECT_NE(text.find("P1\tVevő Bt.\tA1\tAlma\t3\t2009\t" + std::string(k.domestic) + "\t"), std::string::npos)
            << text;
        EXPECT_NE(text.find("P3\tVevő Bt.\tC3\tCitrom\t3\t2009\t" + std::string(k.foreign) + "\t"), std::string::npos)
            << text;
    }
}

// The sales value of a foreign invoice in forints at its rate; the registered cost is a forint
// price on every pad and stays as stored.
TEST_F(SalesExport, CostStaysInTheHomeCurrency) {
    const AnsiString file = c.data.root + "eladas.txt";
    ASSERT_EQ(RunExport(c, file, "GYUJTO1=P3\nGYUJTO2=P3\n"), 0);
    const std::string text = Utf8(ReadBytes(file).c_str());
    // 2 × 2,5 EUR × 280 + 1 × 5 USD × 20000 / 100; cost 3 × 700.
    EXPECT_NE(text.find("\t3,0000\t2400,00\t2400,00\t2100,00\t300,00\r\n"), std::string::npos) << text;
    ASSERT_EQ(RunExport(c, file, "GYUJTO1=P2\nGYUJTO2=P2\n"), 0);
    EXPECT_NE(Utf8(ReadBytes(file).c_str()).find("\t4,0000\t40,00\t40,00\t24,00\t16,00\r\n"), std::string::npos);
}

TEST(SalesExportRecord, NumbersTooWideAndLongTexts) {
    TSalesExportLine line{"P123456789", std::string(40, 'N'), std::string(20, 'I'), "Alma", 3, 2009};
    line.quantity = 1e12;            // 1000000000000.0000 is 18 characters: asterisks
    line.sales = 999999999999.99;    // exactly 15
    line.cost = -0.004;              // zero after rounding
    const std::string r = SalesExportDbfRecord(line);
    ASSERT_EQ(r.size(), 179u);
    EXPECT_EQ(r[0], ' ');
    EXPECT_EQ(r.substr(1, 6), "P12345");
    EXPECT_EQ(r.substr(7, 30), std::string(30, 'N'));
    EXPECT_EQ(r.substr(37, 16), std::string(16, 'I'));
    EXPECT_EQ(r.substr(53, 30), "Alma" + std::string(26, ' '));
    EXPECT_EQ(r.substr(83, 2), " 3");
    EXPECT_EQ(r.substr(85, 4), "2009");
    EXPECT_EQ(r.substr(89, 15), "         0.0000");
    EXPECT_EQ(r.substr(104, 15), std::string(15, '*'));
    EXPECT_EQ(r.substr(119, 15), "999999999999.99");
    EXPECT_EQ(r.substr(134, 15), "999999999999.99");
    EXPECT_EQ(r.substr(149, 15), "           0.00");
    EXPECT_EQ(r.substr(164, 15), "999999999999.99");
}

// A query that has the user press stop as soon as the rows are collected.
class StoppedAfterCollection : public TExportQuery {
public:
    StoppedAfterCollection(TAbortWindow* abort, const char* root, TPrnOut* out)
        : TExportQuery(nullptr, abort, root, "JOB", out), abort_(abort) {}
    int QueryList() override {
        const int st = TExportQuery::QueryList();
        abort_->HandleButtonStop();
        return st;
    }

private:
    TAbortWindow* abort_;
};

TEST_F(SalesExport, StopDuringTheFileLeavesAWholeTable) {
    TAbortWindow abort(nullptr, "Lista", "", "", "", "", ptQueueOnly, 1);
    const AnsiString file = c.data.root + "eladas.dbf";
    c.Job("DATUM1=20090301\nDATUM2=20090430\nPARAM5=[1:1]\nPARAM6=[4:2]\nEXPORTNEV=" + std::string(file.c_str()) +
          "\n");
    EXPECT_EQ(c.RunQuery([&](const char* root, TPrnOut* out) {
        return std::make_unique<StoppedAfterCollection>(&abort, root, out);
    }), 102);
    const std::string bytes = ReadBytes(file);
    uint32_t count = 0;
    ASSERT_GT(bytes.size(), 8u);
    std::memcpy(&count, bytes.data() + 4, 4);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(bytes.size(), 417u + 179 + 1);
    EXPECT_EQ(ReadBack(file).substr(0, 2), "1\n");
}

TEST_F(SalesExport, Faults) {
    const AnsiString earlier = c.data.root + "earlier.dbf";
    const struct {
        const char* name;
        AnsiString file;
        std::string job;
        bool stop;
        int status;
    } cases[] = {
        {"folder missing", c.data.root + "nincs/mappa/eladas.dbf", "", false, 110},
        {"no name", "", "", false, 110},
        {"stop during the collection", earlier, "", true, 102},
        {"no pad selected", earlier, "PARAM5=\nPARAM6=\n", false, 103},
        {"nothing in the item range", earlier, "PARAM1=X\n", false, 103},
    };
    ASSERT_TRUE(sys::AtomicWriteFile(earlier, "earlier"));
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        TAbortWindow abort(nullptr, "Lista", "", "", "", "", ptQueueOnly, 1);
        c.abort = nullptr;
        if (k.stop) {
            abort.HandleButtonStop();
            c.abort = &abort;
        }
        EXPECT_EQ(RunExport(c, k.file, k.job), k.status);
        c.abort = nullptr;
        EXPECT_FALSE(sys::FileExists(c.data.root + "nincs/mappa/eladas.dbf"));
        EXPECT_EQ(ReadBytes(earlier), "earlier");
    }
}

// The print window runs the export for list code 608 on the export target when the settings
// ask for it, and then prints nothing: a job given that target, and a job whose output key asks
// for the text file whatever target it was given.
TEST_F(SalesExport, ThroughThePrintWindow) {
    sys::ForceDirectories(c.data.root + "cat/dbd");
    ASSERT_TRUE(sys::CopyFile(AnsiString(listtest::ShippedData()) + "/cat/dbd/dbwtemp.dbd",
                              c.data.root + "cat/dbd/dbwtemp.dbd", true));
    c.Settings("ELADASEXPORT=1\n");
    const AnsiString file = c.data.root + "ablak.dbf";
    const struct {
        int cel, target;
    } cases[] = {{4, ptExport}, {2, ptPreview}, {2, ptPrinter}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.cel) + " " + std::to_string(k.target));
        sys::DeleteFile(file);
        const int status = c.RunWindow(
            [&](DBWPrintParams& p) {
                p.listakod = 608;
                p.cel = k.cel;
                p.WriteInteger("DATUM1", 20090301);
                p.WriteInteger("DATUM2", 20090430);
                p.WriteString("PARAM5", "[1:1]");
                p.WriteString("PARAM6", "[4:2]");
                p.WriteString("EXPORTNEV", file.c_str());
            },
            k.target);
        ASSERT_EQ(status, 0);
        EXPECT_EQ(ReadBack(file).substr(0, 2), "5\n");
        EXPECT_TRUE(c.pages.empty());
    }
}

}  // namespace
}  // namespace szlalst
