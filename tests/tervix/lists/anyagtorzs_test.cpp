// The goods master-data list and its export (716), the price list (711) and the product data
// lists (708) through the stock print window on a small goods register: each case's queue, or
// export file, against its golden copy (golden/torzs_<case>.*), the column choice by page width,
// and the export that falls back to paper when its file cannot be written.
#include <cstdio>
#include <tuple>

#include "tests/unwritablefolder.h"
#include "listfixture.h"
#include "pageout/abortwin.h"
#include "pageout/msgdlg.h"
#include "pageout/printinfo.h"
#include "pageout/prnout.h"
#include "pageout/xyprinter.h"
#include "platform/sys/literal.h"
#include "printwindow_test.h"
#include "tervix/lists/anyagarlista.h"
#include "tervix/lists/anyagarutorzs.h"
#include "tervix/lists/anyagtermek.h"

using namespace listfix;

namespace {

// Each test fills its own StockCompany through Goods and then runs a list on it by one of two
// routes. The print window route (RunStockList, RunGoodsExport and the PDF runs) finds its query
// by registered name, so RegisterAnyagTorzsQueries has to come first. The direct route
// (RunGoodsDirect and the fault test) builds the query itself, which gives the test hold of the
// abort window, the page orientation and the dialogs. Either way the run gives a status, and where
// output is expected it is compared with a golden copy or searched for known texts.
struct Feature {
    const char* code;
    int32_t kind;
    const char* value;
};
// The product is the code of the owning article and the code that of the component. The quantity
// has to stay a float, because Goods copies its bytes unconverted into the record.
struct Component {
    const char* product;
    const char* code;
    float quantity;
};

// Items: A-100 with three characteristics and a two-row remark, B-200 at 0 % VAT, C-300 a
// product of three components (one whose article is missing), D-500 two-unit, Ö-400 at VAT
// code -1; warehouse 1 with stock records and accumulations of A-100; selling prices of forms
// 1, 2 and 3 in warehouse 1 and form 1 in warehouse 0; price forms 1 (stored gross), 2
// (stored net) and 3 (euro, 4 decimals in "param_db.ini").
void Goods(StockCompany& c) {
    c.Stock(dbrec::anyag::RAKTAR, std::vector<raktar_rec>{Warehouse(1, "Főraktár"_cp, 5, 2)});
    cikkcsoport_rec g{};
    g.cikkcsoportkod = 1;
    Text(g.nev, "Kötőelemek"_cp);
    c.Stock(dbrec::anyag::CIKKCSOPORT, std::vector<cikkcsoport_rec>{g});
    // Articles and the records connected to them are written as objects in one transaction, since
    // connecting needs the stored owner at hand. The record types without such connections are
    // loaded from plain vectors by c.Stock.
    listtest::WithDb<ListDb::Stock>(c.StockDb(), [](StoreDb& db) {
        TransAction trans(db.Task());
        ASSERT_EQ(trans.Begin("goods"), 0);
        for (auto [code, name] : {std::pair{1, "Anyag"}, std::pair{2, "Szín"_cp}, std::pair{3, "Méret"_cp}}) {
            ANYAGJELLEMZO t;
            t.rec.jellemzokod = code;
            Text(t.rec.jellemzonev, name);
            ASSERT_EQ(t.NewObj(), 0);
        }
        // The two-unit article: "db" is the first unit and "csomag" the second, with 1 over 50 as
        // the ratio between them.
        arutorzs_rec d = Item("D-500", "Csomagolt alátét"_cp, 1, "db", 27);
        d.ketegyseges = 1;
        Text(d.mennyegyseg2, "csomag");
        d.szamlalo = 1;
        d.nevezo = 50;
        arutorzs_rec a = Item("A-100", "Csavar M8 horganyzott"_cp, 1, "db", 27);
        Text(a.itj, "7318");
        a.egyediazonosito = 1;
        // No other item is given this mark here. That is why the product list over A-100 to B-200
        // finds nothing and ends with 103.
        arutorzs_rec p = Item("C-300", "Asztal készlet"_cp, 0, "db", 27);
        p.termek = 1;
        const arutorzs_rec items[] = {a, Item("B-200", "Festék fehér"_cp, 0, "l", 0), p, d,
                                      Item("Ö-400"_cp, "Öntöttvas rács"_cp, 0, "db", -1)};
        const Feature features[] = {{"A-100", 1, "acél"_cp}, {"A-100", 2, "ezüst"_cp}, {"A-100", 3, "M8x40"}};
        // X-999 is in no item record, so the list meets a component whose article it cannot look
        // up. The 0.5 shows whether fractions of a quantity survive.
        const Component parts[] = {{"C-300", "A-100", 4}, {"C-300", "B-200", 0.5f}, {"C-300", "X-999", 2}};
        for (const arutorzs_rec& item : items) {
            ARUTORZS o;
            o.rec = item;
            // The article is stored before its characteristics, components and remark, as each of
            // these is then attached to it as owner.
            ASSERT_EQ(o.NewObj(), 0);
            for (const Feature& f : features) {
                // Both small tables are joined to the items by article code, so a row whose code
                // matches no item would be left out without an error.
                if (std::string(f.code) != FieldText(item.cikkszam)) continue;
                ARUJELLEMZO v;
                Text(v.rec.cikkszam, f.code);
                v.rec.jellemzokod = f.kind;
                Text(v.rec.jellemzoertek, f.value);
                ASSERT_EQ(v.NewObj(), 0);
                ASSERT_EQ(v.Connect(o, dbrec::anyag::S_ARUTORZSARUJELLEMZO), 0);
            }
            for (const Component& k : parts) {
                if (std::string(k.product) != FieldText(item.cikkszam)) continue;
                BEEPULO b;
                Text(b.rec.cikkszam, k.code);
                // The quantity goes into the filler field as the raw bytes of a float. Making
                // Component::quantity a double would copy eight bytes and change what a reader of
                // the field gets.
                std::memcpy(b.rec.toltelek17, &k.quantity, sizeof k.quantity);
                ASSERT_EQ(b.NewObj(), 0);
                ASSERT_EQ(b.Connect(o, dbrec::anyag::S_ARUTORZSBEEPULO), 0);
            }
            if (FieldText(item.cikkszam) == "A-100") {
                const std::string text = "Horganyzott acél csavar, kültéri használatra\r\nRaktárban tartandó"_cp;
                // The remark is a variable-length text in its own set. It needs its owner set
                // before Store, and the CR LF inside the text makes the two rows.
                VariLenText remark(dbrec::anyag::S_ARUTORZSMEGJ, &db);
                remark.SetOwner(&o, 0);
                remark.SetText(text.data(), static_cast<long>(text.size()));
                ASSERT_EQ(remark.Store(), 0);
            }
        }
        ASSERT_EQ(trans.End(nullptr), 0);
    });
    std::vector<raktartorzs_rec> stock;
    // D-500 and Ö-400 get no stock record, so the warehouse columns also have articles without
    // one.
    for (const char* code : {"A-100", "B-200", "C-300"}) {
        raktartorzs_rec w{};
        w.raktarkod = 1;
        Text(w.cikkszam, code);
        w.nyilvar = 812.5;
        w.utolsoftar = 790;
        w.minmennyiseg = 10;
        stock.push_back(w);
    }
    c.Stock(dbrec::anyag::RAKTARTORZS, stock);
    std::vector<halmozas_rec> sums;
    // Each kind has its own in and out quantities, so a balance shows which kinds went into it:
    // kind 1 alone gives 150 - 37 = 113, all three together 173 - 42 = 131.
    for (auto [kind, in, out] : {std::tuple{1, 150.0, 37.0}, std::tuple{2, 20.0, 5.0}, std::tuple{5, 3.0, 0.0}}) {
        halmozas_rec h{};
        h.raktarkod = 1;
        Text(h.cikkszam, "A-100");
        h.mozgastipus = kind;
        h.bevetelmenny = in;
        h.kiadasmenny = out;
        sums.push_back(h);
    }
    c.Stock(dbrec::anyag::HALMOZAS, sums);
    // Builds one selling price. Warehouse, article and form together tell the prices apart.
    auto price = [](int32_t warehouse, const char* code, int32_t form, double value) {
        eladasiar_rec e{};
        e.raktarkod = warehouse;
        Text(e.cikkszam, code);
        e.arforma = form;
        e.ar = value;
        return e;
    };
    // A-100 costs 1270 in warehouse 1 and 999.5 in warehouse 0 under the same form, so a price
    // taken from the wrong warehouse shows at once. The fifth decimal of 3.12345 is one more than
    // form 3 prints, and forms missing for B-200 and Ö-400 leave gaps in the list.
    c.Stock(dbrec::anyag::ELADASIAR,
            std::vector<eladasiar_rec>{price(1, "A-100", 1, 1270), price(1, "A-100", 2, 1270), price(1, "A-100", 3, 3.12345),
                                       price(1, "B-200", 2, 500), price(1, "Ö-400"_cp, 1, 500), price(0, "A-100", 1, 999.5)});
    // The two records differ in the form and in netto alone: 0 means the stored price contains
    // VAT, 1 that VAT is still to be added. Form 3 has no such record.
    cikkarforma_rec gross{}, net{};
    gross.cikkcsoportkod = net.cikkcsoportkod = 16384;
    gross.arforma = 1, gross.netto = 0;
    net.arforma = 2, net.netto = 1;
    c.Stock(dbrec::anyag::CIKKARFORMA, std::vector<cikkarforma_rec>{gross, net});
    std::vector<arforma_rec> forms;
    for (auto [code, name] : {std::pair{1, "Kisker"}, std::pair{2, "Nagyker"}, std::pair{3, "Export EUR"}}) {
        arforma_rec f{};
        f.arformakod = code;
        Text(f.arformanev, name);
        forms.push_back(f);
    }
    c.Param(dbrec::param::ARFORMA, forms);
    // Form 3 needs both keys, as a precision without a currency is not used for prices.
    listtest::WriteFile(c.root + "001/01/000/param_db.ini", "[arforma_pontossag]\n3=4\n[arforma_deviza]\n3=EUR\n");
}

// The name is also part of the golden file's name, so renaming a case means renaming its golden
// copy. The settings are list settings lines, and status is what the run has to return.
struct GoodsCase {
    const char* name;
    const char* job;
    const char* settings;
    int status;
};
// Lets the test framework print a failing case by name instead of as raw bytes. It must stay in
// the namespace of GoodsCase to be found.
void PrintTo(const GoodsCase& c, std::ostream* os) { *os << c.name; }

class GoodsListTest : public ::testing::TestWithParam<GoodsCase> {};

TEST_P(GoodsListTest, QueueAsGolden) {
    const GoodsCase& c = GetParam();
    StockCompany company;
    Goods(company);
    company.Settings(c.settings);
    // The window creates its query by class name, and without a registration the run would end
    // without a list.
    RegisterAnyagTorzsQueries();
    ListRun run = RunStockList(company, c.job);
    ASSERT_EQ(run.status, c.status);
    // A case with a nonzero status has no golden copy, so the status is its whole check.
    if (c.status == 0) ExpectGolden(run.queue, std::string("torzs_") + c.name + ".que");
}

// In the 716 cases PARAM2 and PARAM3 bound the article codes, PARAM2 alone picks a single one, and
// PARAM5 gives the columns in print order. Status 103 stands for a range that holds nothing to
// list. Case names may use only letters, digits and underscores, hence "2_5".
INSTANTIATE_TEST_SUITE_P(
    Lists, GoodsListTest,
    ::testing::Values(
        // the goods master data, portrait
        GoodsCase{"MasterNameVatPriceRemark", "LISTAKOD=716\nPARAM2=A-100\nPARAM3=Ö-400\nPARAM5=1,5,101,999,0,17\n"_cp, "", 0},
        GoodsCase{"MasterPortraitTakesColumn15Only", "LISTAKOD=716\nPARAM2=A-100\nPARAM3=C-300\nPARAM5=15,16,17\n", "", 0},
        GoodsCase{"MasterWarehouseColumns", "LISTAKOD=716\nPARAM2=A-100\nPARAM3=B-200\nPARAM6=1\nPARAM5=18,20,25,46,50,13,14\n",
                  "", 0},
        GoodsCase{"MasterWithoutWarehouse", "LISTAKOD=716\nPARAM2=A-100\nPARAM3=B-200\nPARAM6=0\nPARAM5=20,46,50,101\n", "", 0},
        GoodsCase{"MasterSingleCode", "LISTAKOD=716\nPARAM2=B-200\nPARAM5=1,7,11\n", "", 0},
        GoodsCase{"MasterItemGroup", "LISTAKOD=716\nPARAM4=1\nPARAM5=1,3,11\n", "", 0},
        GoodsCase{"MasterNothingInRange", "LISTAKOD=716\nPARAM2=Y-1\nPARAM3=Y-9\nPARAM5=1\n", "", 103},
        // the price list
        GoodsCase{"PriceStoredGross", "LISTAKOD=711\nPARAM1=1\nPARAM4=1\n", "", 0},
        GoodsCase{"PriceStoredNet", "LISTAKOD=711\nPARAM1=1\nPARAM2=A-100\nPARAM3=B-200\nPARAM4=2\n", "", 0},
        GoodsCase{"PriceCurrencyFourDecimals", "LISTAKOD=711\nPARAM1=1\nPARAM4=3\n", "", 0},
        GoodsCase{"PriceNothingInRange", "LISTAKOD=711\nPARAM1=1\nPARAM2=Y-1\nPARAM4=1\n", "", 103},
        // the product data
        GoodsCase{"ProductTwoPerLine", "LISTAKOD=708\nPARAM1=1\n", "", 0},
        GoodsCase{"ProductOnePerLineTimes2_5", "LISTAKOD=708\nPARAM1=1\nPARAM4=2.5\n", "TERMEKSPEC=1\n", 0},
        GoodsCase{"ProductOnePerLineZeroIsOne", "LISTAKOD=708\nPARAM1=1\nPARAM4=0\n", "TERMEKSPEC=1\n", 0},
        GoodsCase{"ProductNoneInRange", "LISTAKOD=708\nPARAM1=1\nPARAM2=A-100\nPARAM3=B-200\n", "", 103}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- columns by page width ----

TEST(GoodsColumns, ChosenByPageWidth) {
    using Q = TAnyagAruTorzsQuery;
    // Reduces the chosen columns to pairs of code and start position, so one comparison checks
    // which columns were kept, their order and their place.
    auto codes = [](const std::vector<Q::Column>& cols) {
        std::vector<std::pair<int, int>> out;
        for (const Q::Column& c : cols) out.emplace_back(c.code, c.position);
        return out;
    };
    using V = std::vector<std::pair<int, int>>;
    // 999 names no price form (forms 1 to 49) and 0 no column; the remark ends at 117, beyond the
    // portrait page.
    EXPECT_EQ(codes(Q::ParseColumns("1,5,101,999,0,17", Q::kLandscapeWidth, true)), (V{{1, 0}, {5, 32}, {101, 39}, {17, 56}}));
    // Positions add up from the widths before them: column 1 takes 32, so 5 starts at 32. Column 5
    // takes 7, so 101 starts at 39, and 17 would start at 39 + 17 = 56.
    EXPECT_EQ(codes(Q::ParseColumns("1,5,101,999,0,17", Q::kPortraitWidth, true)), (V{{1, 0}, {5, 32}, {101, 39}}));
    // Price columns are 100 plus the form, so 149 is form 49, the last one, and 150 is dropped.
    EXPECT_EQ(codes(Q::ParseColumns("149,150", Q::kPortraitWidth, true)), (V{{149, 0}}));
    EXPECT_EQ(codes(Q::ParseColumns("15,16,17", Q::kPortraitWidth, true)), (V{{15, 0}}));
    // Column 17 would start at 64 + 67 = 131 and no longer fits in landscape. In portrait column
    // 16 is already too wide.
    EXPECT_EQ(codes(Q::ParseColumns("15,16,17", Q::kLandscapeWidth, true)), (V{{15, 0}, {16, 64}}));
    // With false as the last argument the page width is not applied, and all three columns are
    // placed even for portrait.
    EXPECT_EQ(codes(Q::ParseColumns("15,16,17", Q::kPortraitWidth, false)), (V{{15, 0}, {16, 64}, {17, 131}}));
    EXPECT_EQ(codes(Q::ParseColumns("15,5", Q::kPortraitWidth, true)), (V{{15, 0}, {5, 64}}));
    // An entry that is no number is skipped without ending the list, and a repeated code is placed
    // again.
    EXPECT_EQ(codes(Q::ParseColumns("1,x,1", Q::kPortraitWidth, true)), (V{{1, 0}, {1, 32}}));
    // A choice without a usable column gives an empty result, with no default column put in.
    EXPECT_TRUE(Q::ParseColumns("0", Q::kPortraitWidth, true).empty());
    EXPECT_TRUE(Q::ParseColumns("", Q::kPortraitWidth, true).empty());
}

// ---- the export ----

ListRun RunGoodsExport(StockCompany& company, const AnsiString& file, const std::string& columns) {
    // Runs the master-data list through the window as an export. The file named by EXPORTNEV is
    // the one the test reads back, while the print info is given another name, so a mix-up of the
    // two would be noticed.
    RegisterAnyagTorzsQueries();
    return RunStockList(company,
                        "LISTAKOD=716\nCEL=2\nEXPORTNEV=" + std::string(file.c_str()) +
                            "\nPARAM2=A-100\nPARAM3=Ö-400\nPARAM5="_cp + columns + "\n",
                        ptExport, [&](TPrintInfo& info) { info.SetFile((company.root + "unused.txt").c_str()); });
}

TEST(GoodsExport, EveryColumnTabEndedAsGoldenBytes) {
    StockCompany company;
    Goods(company);
    const AnsiString file = company.root + "DBWTEXT.EXP";
    // Columns 15, 16 and 17 together are wider than even the landscape page, so this choice shows
    // whether page width is kept out of the export.
    ListRun run = RunGoodsExport(company, file, "15,16,17,5,101");
    ASSERT_EQ(run.status, 0);
    ExpectGolden(ReadFileText(file), "torzs_DBWTEXT.EXP");
}

// A direct run of the master-data list on a queue, with the dialogs it shows.
struct DirectRun {
    // Stays -1 unless MakeQuery has returned, so a run that never got that far cannot pass for a
    // success.
    long status = -1;
    std::string queue;
    std::vector<std::string> messages;
};

DirectRun RunGoodsDirect(StockCompany& company, const std::string& job, bool landscape) {
    listtest::EnsureApplication();
    DirectRun run;
    // Answers each dialog with 1 in place of a user and keeps its text. The hook holds a reference
    // to the local run, so it has to be removed before this function returns.
    TDialog::SetExecuteHook([&](TDialog& d) {
        std::string text;
        if (auto* m = dynamic_cast<TMsgDialog*>(&d))
            for (int i = 1; i <= TMsgDialog::Lines; ++i) text += std::string(m->GetLine(i)) + "|";
        // A dialog of another type is recorded as an empty text, so the number of messages still
        // counts every dialog shown.
        run.messages.push_back(text);
        return 1;
    });
    QueueJob queue(company.root, job);
    TAbortWindow abort(nullptr, "Lista", "", "", "", "", ptQueueOnly, 1);
    {
        // The query is given the address of the output, so the output is declared first and
        // destroyed last. The inner block closes both before the queue file is read.
        TPrnOut out(queue.info.get());
        TAnyagAruTorzsQuery q(nullptr, &abort, company.root.c_str(), "JOB", &out, landscape);
        listtest::Aim(q, company.root, 1, 7, 0);
        run.status = q.MakeQuery();
        out.End();
    }
    TDialog::SetExecuteHook(nullptr);
    run.queue = ReadFileText(queue.queue);
    const std::string os = sys::ToOsPath(company.root);
    // The company folder differs from run to run, so it is replaced by a fixed mark before the
    // golden comparison. Searching again from the start ends because the mark does not contain the
    // folder.
    for (size_t at; (at = run.queue.find(os)) != std::string::npos;) run.queue.replace(at, os.size(), "<root>/");
    return run;
}

TEST(GoodsLandscape, ColumnsFifteenAndSixteenFit) {
    StockCompany company;
    Goods(company);
    // The range A-100 to C-300 takes in the article with characteristics and the product with
    // components. Landscape is passed to the query directly, without a printer being set.
    DirectRun run = RunGoodsDirect(company, "PARAM2=A-100\nPARAM3=C-300\nPARAM5=15,16,17\n", true);
    ASSERT_EQ(run.status, 0);
    ExpectGolden(QueueBody(run.queue), "torzs_MasterLandscape.que");
}

// The export's file cannot be written (nothing can be made in its folder, not even by root):
// the earlier file stays whole, the list is printed instead and the user is told which file
// was not written.
TEST(GoodsExport, AnUnwritableFilePrintsAndSaysSo) {
    StockCompany company;
    Goods(company);
    sys::ForceDirectories(company.root + "ki");
    const AnsiString file = company.root + "ki/DBWTEXT.EXP";
    // The earlier file has to be written before the folder is locked, as nothing can be made there
    // afterwards.
    listtest::WriteFile(file, "earlier\n");
    testfs::UnwritableFolder locked(sys::ToOsPath(company.root + "ki"));
    if (!locked.holds()) GTEST_SKIP() << "the folder cannot be made unwritable here";
    // The list is started as an export but on a queue, so the paper output it falls back to can be
    // read from that queue.
    DirectRun run = RunGoodsDirect(
        company, "CEL=2\nEXPORTNEV=" + std::string(file.c_str()) + "\nPARAM2=A-100\nPARAM3=B-200\nPARAM5=1,15,16,17\n",
        false);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ReadFileText(file), "earlier\n");
    // Exactly one dialog is expected: no message would hide the missing export, and a second one
    // would trouble the user twice.
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_NE(run.messages[0].find(file.c_str()), std::string::npos) << run.messages[0];
    EXPECT_NE(run.messages[0].find("nem írható"_cp), std::string::npos) << run.messages[0];
    // Printed in portrait: the name and the characteristics; the columns that end beyond the
    // page are not placed.
    ExpectGolden(QueueBody(run.queue), "torzs_MasterExportFellBack.que");
}

}  // namespace

namespace {

// ---- faults: a lock refused by a second task, a cancel ----

struct GoodsFault {
    const char* name;
    int list;      // 716, 711 or 708
    bool lock;     // a second task holds the walked record type locked
    bool cancel;   // the stop button pressed before the walk
    int status;
};
void PrintTo(const GoodsFault& c, std::ostream* os) { *os << c.name; }

class GoodsFaultTest : public ::testing::TestWithParam<GoodsFault> {};

TEST_P(GoodsFaultTest, Status) {
    const GoodsFault& c = GetParam();
    listtest::EnsureApplication();
    StockCompany company;
    Goods(company);
    // Keeps the record and the second task alive until the test ends, whatever the record's type.
    // It is declared after the company, so the lock is gone before the company is.
    std::shared_ptr<void> hold;
    auto lockBySecondTask = [&](auto record) {
        // The task is built on the record, so it stands second in the pair: pair members are
        // destroyed in reverse order, the task before its record.
        hold = std::make_shared<std::pair<decltype(record), std::shared_ptr<SecondTask>>>(
            record, std::make_shared<SecondTask>(company.StockDb(), *record));
    };
    if (c.lock && c.list == 716) lockBySecondTask(std::make_shared<ARUTORZS>());
    if (c.lock && c.list == 711) lockBySecondTask(std::make_shared<ELADASIAR>());
    if (c.lock && c.list == 708) lockBySecondTask(std::make_shared<RAKTARTORZS>());
    // One job serves all three lists, as each takes the keys it knows. The range is left open so
    // that the walk has records to meet.
    QueueJob job(company.root, "PARAM1=1\nPARAM4=1\nPARAM5=1,17\n");
    TAbortWindow abort(nullptr, "Lista", "", "", "", "", ptQueueOnly, 1);
    long status = -1;
    {
        // As in the direct run, the output outlives the query that was given its address.
        TPrnOut out(job.info.get());
        std::unique_ptr<TAnyagListQuery> q;
        const char* root = company.root.c_str();
        if (c.list == 716) q = std::make_unique<TAnyagAruTorzsQuery>(nullptr, &abort, root, "JOB", &out, false);
        if (c.list == 711) q = std::make_unique<TAnyagArlistaQuery>(nullptr, &abort, root, "JOB", &out);
        if (c.list == 708) q = std::make_unique<TAnyagTermekQuery>(nullptr, &abort, root, "JOB", &out);
        listtest::Aim(*q, company.root, 1, 7, 0);
        // The stop is pressed before MakeQuery, so the outcome does not depend on timing.
        if (c.cancel) abort.HandleButtonStop();
        status = q->MakeQuery();
        out.End();
    }
    EXPECT_EQ(status, c.status);
}

// Each list walks its own record type but reports alike: 601 for a refused lock and 102 for a
// cancel.
INSTANTIATE_TEST_SUITE_P(Faults, GoodsFaultTest,
                         ::testing::Values(GoodsFault{"MasterLock", 716, true, false, 601},
                                           GoodsFault{"MasterCancel", 716, false, true, 102},
                                           GoodsFault{"PriceLock", 711, true, false, 601},
                                           GoodsFault{"PriceCancel", 711, false, true, 102},
                                           GoodsFault{"ProductLock", 708, true, false, 601},
                                           GoodsFault{"ProductCancel", 708, false, true, 102}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// ---- printed to PDF: the pictures goods_master_list (landscape) and price_list ----

TEST(GoodsPdf, MasterDataInLandscape) {
    StockCompany company;
    Goods(company);
    RegisterAnyagTorzsQueries();
    PdfRun run = RunStockListToPdfWith(company, "LISTAKOD=716\nPARAM2=A-100\nPARAM3=Ö-400\nPARAM6=1\nPARAM5=1,5,15,16,20,46,101\n"_cp,
                                       "goods_master_list", [](TPrintInfo& info) {
                                           // The orientation is set on the printer before the run,
                                           // because the columns are chosen by page width.
                                           info.GetPrinterA()->SetOrientation(TDevMode::Landscape);
                                       });
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.files, 1);
    // 812,50 is the stored 812.5 of warehouse 1, and 113,00 is 150 - 37, the balance of kind 1
    // alone. "Kisker" is the name of form 1, brought in by column 101.
    for (const char* expected : {"Anyag/áru törzsadatok", "Csavar M8 horganyzott", "M8x40", "Nyilv. ár", "812,50",
                                 "113,00", "Kisker", "Öntöttvas rács"})
        EXPECT_NE(run.text.find(expected), std::string::npos) << expected << "\n" << run.text;
}

TEST(GoodsPdf, PriceList) {
    StockCompany company;
    Goods(company);
    RegisterAnyagTorzsQueries();
    PdfRun run = RunStockListToPdf(company, "LISTAKOD=711\nPARAM1=1\nPARAM4=2\n", "price_list");
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.files, 1);
    // Form 2 is stored net, so VAT is added to the 1270 of A-100: 27 % is 342,90 and the gross
    // price 1.612,90. Taken as gross, 1270 would give 1000 net and 270 VAT instead.
    for (const char* expected : {"Árlista", "Nagyker", "1.612,90", "342,90", "Festék fehér"})
        EXPECT_NE(run.text.find(expected), std::string::npos) << expected << "\n" << run.text;
}

}  // namespace
