// The issuing form's calls into the stock and finance modules: an invoice of a stock sale chosen
// in the stock module's posting search, the linked stock posting opened in the stock module's
// editor, and the settlements of the invoice opened in the finance module. Fake fronts record the
// requests; one run goes through the real stock module with its modal search.
#include <QApplication>
#include <QTimer>

#include "tests/tervix/modules/szamla/szamlakeszitesfixture.h"
#include "tervix/db/datasets/anyag/raktarcds.h"
#include "tervix/modules/keszlet/keszletmodule.h"
#include "tervix/modules/keszlet/keszletparams.h"
#include "tervix/modules/keszlet/rkonyvkereses.h"
#include "tervix/modules/keszlet/rkonyvkeszites.h"
#include "tervix/modules/penzugy/kiegyenlitesparams.h"
#include "tervix/modules/szamla/szamlafront.h"

namespace szamlatest {
namespace {

// A front of another module that records its last call and answers a posting search with the
// document set in `choice`.
class RecordingFront : public UIModulePublics {
public:
    int getVersion() override { return 62; }
    bool CallFunc(int index, void* argument) override {
        calls.push_back(index);
        if (index == 0 && argument) {
            auto* r = static_cast<RaktariKonyvKeresesFuncParams*>(argument);
            search = *r;
            r->raktarkod = choice.raktarkod;
            r->tetelszam = choice.tetelszam;
            r->mozgasnem = choice.mozgasnem;
        } else if (index == 1 && argument) {
            editor = *static_cast<RaktariKonyvKeszitesFuncParams*>(argument);
        } else if (index == 28 && argument) {
            settlement = *static_cast<KiegyenlitesKeszitesFuncParams*>(argument);
        }
        return true;
    }
    std::vector<int> calls;
    RaktariKonyvKeresesFuncParams search, choice;
    RaktariKonyvKeszitesFuncParams editor;
    KiegyenlitesKeszitesFuncParams settlement;
};

class ModuleCallsTest : public IssuingDocumentTest {
protected:
    void SetUp() override {
        IssuingDocumentTest::SetUp();
        if (HasFatalFailure()) return;
        SetSwitch(27, true);
        SetSwitch(45, true);
        module.reset();
        Start();
    }
    // The fakes published as the stock and finance modules and bound by the invoice module.
    void Publish() {
        publics.Publish("keszlet", &stock);
        publics.Publish("penzugy", &finance);
        module->OnNotify(2, nullptr);
    }
    // A stock document of warehouse 1 with the movement type and two lines.
    void StockDocument(int32_t number, int32_t movement) {
        anyagfej_rec h{};
        h.raktarkod = 1;
        h.tetelszam = number;
        h.mozgasnem = movement;
        h.datum = DateToLong(Date());
        Put(DMod()->anyag->GetAnyagDb(), dbrec::anyag::ANYAGFEJ, std::vector<anyagfej_rec>{h});
        std::vector<anyaglab_rec> rows;
        for (auto [code, qty, price] : std::vector<std::tuple<const char*, double, double>>{{"A1", 2, 1000}, {"B2", 4, 250}}) {
            anyaglab_rec l{};
            l.raktarkod = 1;
            l.tetelszam = number;
            l.tetelsorszam = static_cast<int32_t>(rows.size()) + 1;
            l.datum = h.datum;
            Text(l.cikkszam, code);
            l.mozgas = qty;
            l.eladasiar = price;
            rows.push_back(l);
        }
        Put(DMod()->anyag->GetAnyagDb(), dbrec::anyag::ANYAGLAB, rows);
    }
    TMenuItem* OtherAction(const char* utf8) {
        TMenuItem* items = form->egyebMenu->Items();
        for (int i = 0; i < items->Count(); ++i)
            if (items->Items(i)->Caption == AnsiString(sys::FromUtf8(utf8).c_str())) return items->Items(i);
        return nullptr;
    }
    void Run(const char* utf8) {
        TMenuItem* item = OtherAction(utf8);
        ASSERT_NE(item, nullptr) << utf8;
        item->OnClick(item);
    }
    void PostsToStock(bool on) {
        PadSetting([on](TDBWSzamlaallomanyCDS* p) { p->raktarikonyveles->SetAsBoolean(on); });
    }
    std::string Lines() {
        std::string out;
        TDBWSzamlatetelCDS* l = form->tetelek;
        for (l->First(); !l->Eof(); l->Next()) out += S(l->arukod->AsString()) + " ";
        return out;
    }

    RecordingFront stock, finance;
};

struct StockSaleCase {
    const char* name;
    bool postsToStock;
    int32_t chosenSerial;  // 0: the search was closed without a choice
    int32_t movement;
    bool searched;
    const char* box;    // "" none
    const char* lines;  // the new document's lines
};

class StockSaleTest : public ModuleCallsTest, public ::testing::WithParamInterface<StockSaleCase> {};

TEST_P(StockSaleTest, StockSaleIsChosenInTheStockSearchAndBilled) {
    const StockSaleCase& c = GetParam();
    StockDocument(71, c.movement);
    Issue(sfSzamlaKeszites);
    Publish();
    PostsToStock(c.postsToStock);
    stock.choice.raktarkod = c.chosenSerial ? 1 : 0;
    stock.choice.tetelszam = c.chosenSerial;
    stock.choice.mozgasnem = c.movement;
    shown.shown.clear();
    Run("Raktári eladás másolása");
    EXPECT_EQ(!stock.calls.empty(), c.searched);
    if (c.searched) {
        EXPECT_EQ(stock.calls.back(), kfRaktariKonyvKereses);
        EXPECT_EQ(stock.search.select, 1);
        EXPECT_EQ(stock.search.mode, 64);
        EXPECT_EQ(stock.search.kulcs, 15024);
        EXPECT_EQ(stock.search.tetelszam, -50);
        EXPECT_EQ(stock.search.mozgasnem, 3);
        if (form->raktarak->RecordCount() > 0) {
            EXPECT_EQ(stock.search.raktarkod, form->raktarak->raktarkod->AsInteger());
        }
    }
    EXPECT_EQ(shown.last(), c.box);
    EXPECT_EQ(Lines(), c.lines);
    EXPECT_EQ(form->getMode(), fmNew);
    if (*c.lines) {
        EXPECT_EQ(form->getState(), esChanged);
        ASSERT_EQ(form->anyagkontir->RecordCount(), 1);
        form->anyagkontir->First();
        EXPECT_EQ(S(form->anyagkontir->anyagtetelszam->AsString()), "(R1-71)");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StockSaleTest,
    ::testing::Values(
        StockSaleCase{"Sale", true, 71, 3, true, "", "A1 B2 "},
        StockSaleCase{"MovementOne", true, 71, 1, true, "", "A1 B2 "},
        StockSaleCase{"OtherMovementRefused", true, 71, 2, true,
                      "error A megadott tétel nem számlázható!|Csak megfelelő mozgásnemű könyvelési tétel számlázható!", ""},
        StockSaleCase{"NothingChosen", true, 0, 3, true, "", ""},
        StockSaleCase{"PadPostsNoStock", false, 71, 3, false, "", ""}),
    [](const auto& info) { return casename::Make(info.index, info.param.name); });

TEST_F(ModuleCallsTest, WithoutTheStockModuleTheCommandSaysSo) {
    Issue(sfSzamlaKeszites);
    PostsToStock(true);
    shown.shown.clear();
    EXPECT_FALSE(form->copyStockSale());
    ASSERT_FALSE(shown.shown.empty());
    EXPECT_EQ(shown.last().rfind("notimpl ", 0), 0u) << shown.last();
}

TEST_F(ModuleCallsTest, TheLinkedStockPostingOpensInTheStockEditor) {
    Issue(sfSzamlaKeszites);
    Publish();
    form->edAnyagtetel->OnClick(form->edAnyagtetel);
    // A new document has no posting to open.
    EXPECT_TRUE(stock.calls.empty());
    Buyer();
    Add("A1", 1);
    TDBWSzlaanyagkontirCDS* l = EditStockRow();
    l->anyagtetelszam->SetAsString("(R1-71)");
    l->Post();
    StockDocument(71, 3);
    ASSERT_TRUE(Save()) << shown.last();
    form->edAnyagtetel->OnClick(form->edAnyagtetel);
    ASSERT_EQ(stock.calls.size(), 1u);
    EXPECT_EQ(stock.calls[0], kfRaktariKonyvKeszites);
    EXPECT_EQ(stock.editor.mode, fmModify);
    EXPECT_EQ(stock.editor.raktarkod, 1);
    EXPECT_EQ(stock.editor.tetelszam, 71);
}

TEST_F(ModuleCallsTest, SettlementsOfAStoredInvoiceOpenInTheFinanceModule) {
    Issue(sfSzamlaKeszites);
    Publish();
    PadSetting([](TDBWSzamlaallomanyCDS* p) { p->kiegyenlites->SetAsBoolean(true); });
    Buyer();
    // Settlements belong to invoices not paid in cash.
    ASSERT_TRUE(PayByTransfer());
    Add("A1", 1);
    // Not stored yet: nothing opens.
    Run("Kiegyenlítések");
    EXPECT_TRUE(finance.calls.empty());
    ASSERT_TRUE(Save()) << shown.last();
    Run("Kiegyenlítések");
    ASSERT_EQ(finance.calls.size(), 1u);
    EXPECT_EQ(finance.calls[0], 28);
    EXPECT_EQ(finance.settlement.mode, fmModify);
    EXPECT_EQ(finance.settlement.szamlajelleg, 1);
    EXPECT_EQ(finance.settlement.szamlaallomany, form->currentPadCode);
    EXPECT_EQ(finance.settlement.szamlasorszam, form->currentSerial);
    // A pad without settlements warns and opens nothing.
    PadSetting([](TDBWSzamlaallomanyCDS* p) { p->kiegyenlites->SetAsBoolean(false); });
    shown.shown.clear();
    Run("Kiegyenlítések");
    EXPECT_EQ(finance.calls.size(), 1u);
    EXPECT_EQ(shown.last(), "warning A tömbhöz nincsenek engedélyezve a kiegyenlítések!|");
}

// Through the real stock module: its posting search runs modally over the form, the chosen sale
// becomes the new invoice, and the saved invoice's posting opens in the stock editor.
TEST_F(ModuleCallsTest, TheRealStockModuleChoosesTheSaleAndOpensThePosting) {
    StockDocument(72, 3);
    Issue(sfSzamlaKeszites);
    KeszletGuiModule keszlet("");
    ASSERT_TRUE(keszlet.Init(context));
    publics.Publish("keszlet", keszlet.Front());
    module->OnNotify(2, nullptr);
    ASSERT_EQ(module->KeszletFront(), keszlet.Front());
    PostsToStock(true);
    bool searched = false;
    std::function<void()> poll;
    poll = [&] {
        if (RaktariKonyvelesKeresesForm == nullptr)
            for (int i = 0; i < Screen->FormCount(); ++i)
                if (auto* k = dynamic_cast<TRaktariKonyvelesKeresesForm*>(Screen->Forms(i)); k && k->Visible()) {
                    searched = true;
                    for (k->list->First(); !k->list->Eof() && k->list->tetelszam->AsInteger() != 72; k->list->Next()) {
                    }
                    SaveScreenshot(k->Widget(), "szamla_keszites_raktari_eladas_kereses");
                    k->SetModalResult(mrOk);
                    return;
                }
        QTimer::singleShot(5, poll);
    };
    QTimer::singleShot(5, poll);
    Run("Raktári eladás másolása");
    EXPECT_TRUE(searched);
    EXPECT_EQ(Lines(), "A1 B2 ") << shown.last();
    // The company holds no stock of the goods: the save checks no shortage.
    PostsToStock(false);
    Buyer();
    ASSERT_TRUE(Save()) << shown.last();
    form->edAnyagtetel->OnClick(form->edAnyagtetel);
    QApplication::processEvents();
    ASSERT_NE(RaktarikonyvKeszitesForm, nullptr);
    EXPECT_EQ(RaktarikonyvKeszitesForm->fej->tetelszam->AsInteger(), 72);
    SaveScreenshot(RaktarikonyvKeszitesForm->Widget(), "szamla_keszites_raktari_konyveles");
    keszlet.CloseWindows();
    publics.Unpublish("keszlet", keszlet.Front());
    module->OnNotify(2, nullptr);
}

}  // namespace
}  // namespace szamlatest
