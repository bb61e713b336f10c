// The warehouses: new codes below 40960, the one-warehouse switch, the price kind default, the
// posting count and the delete of a warehouse without postings.
#include <QApplication>
#include <QCheckBox>

#include <cstring>

#include "tests/tervix/modules/felugyelet/fixture.h"
#include "platform/sys/literal.h"
#include "tervix/db/records/anyag.h"
#include "tervix/modules/keszlet/keszletmodule.h"
#include "tervix/modules/keszlet/raktarform.h"

namespace {

// A warehouse screen whose warehouse erase fails after the postings and prices were erased.
class FailingRaktarForm : public TRaktarForm {
public:
    using TRaktarForm::TRaktarForm;

protected:
    // Any nonzero result counts as a failed erase. The 5 is chosen so that the test can find the
    // same number again in the reason that deleteRec reports.
    int eraseWarehouse(RDMDb*, int32_t) override { return 5; }
};

class RaktarTest : public FelugyeletFixture {
protected:
    // The form goes first because it works on the module, and the module goes before the base
    // fixture takes down the session it uses. A test may already have deleted the form, so this
    // relies on the form clearing RaktarForm when it is destroyed.
    void TearDown() override {
        delete RaktarForm;
        module_.reset();
        FelugyeletFixture::TearDown();
    }
    // Starts over on each call: the old screen is deleted before its module is replaced, since
    // assigning module_ destroys the previous module. The screen opens through the front as from
    // the menu, and the pending events are run before it is handed out. The result is null when
    // the call opened no screen, so callers check it.
    TCodeScreenForm* Open() {
        delete RaktarForm;
        module_ = std::make_unique<KeszletGuiModule>("");
        EXPECT_TRUE(module_->Init(context));
        module_->Front()->CallFunc(kfRaktarak, nullptr);
        QApplication::processEvents();
        return RaktarForm;
    }
    // Needs Open() first, because the database is found through the data module of module_. The
    // tests use it to write and read records behind the form's back.
    RDMDb* StockDb() { return session->getModuleDb(7, module_->GetDMod()->GetModCeg()[7]); }
    // Writes the record straight into the store, so an open form lists it only after a
    // refreshRec(8). The fields not set here stay zero. ASSERT_EQ leaves just this helper on a
    // failure; the calling test goes on.
    void AddWarehouse(int32_t code, int32_t artipus = 5) {
        raktar_rec r{};
        r.raktarkod = code;
        std::strcpy(r.nev, "Kézi"_cp);
        r.artipus = artipus;
        ASSERT_EQ(StockDb()->fillNew(dbrec::anyag::RAKTAR, &r), 0);
    }
    // Reads the codes from the store and not from the form's list, so codes the form hides are
    // included. They are sorted to make the comparison independent of the record order.
    std::vector<int> Codes() {
        std::vector<int> out;
        raktar_rec r{};
        for (int s = StockDb()->recFirst(dbrec::anyag::RAKTAR); s == 0; s = StockDb()->recNext())
            if (StockDb()->recRead(r) == 0) out.push_back(r.raktarkod);
        std::sort(out.begin(), out.end());
        return out;
    }
    void ClearWarehouses() {
        // The first record is looked up again after each delete, so the loop does not depend on
        // where the position stands once the current record is gone. It ends when recFirst finds
        // no record.
        for (int s = StockDb()->recFirst(dbrec::anyag::RAKTAR); s == 0; s = StockDb()->recFirst(dbrec::anyag::RAKTAR))
            StockDb()->deleteRec();
    }
    std::unique_ptr<KeszletGuiModule> module_;
};

TEST_F(RaktarTest, CodesLimitArtipusAndDelete) {
    TCodeScreenForm* f = Open();
    ASSERT_NE(f, nullptr);
    ClearWarehouses();
    // Both codes lie at or above the limit of 40960. They must be missing from the list and must
    // not raise the next free code, which is therefore 1 and not 50001.
    AddWarehouse(40960);
    AddWarehouse(50000);
    f->refreshRec(8);
    EXPECT_EQ(f->list->RecordCount(), 0);
    f->newRec();
    EXPECT_EQ(f->edit->FieldByName("raktarkod")->AsInteger(), 1);
    AddWarehouse(1);
    AddWarehouse(2);
    // Codes 1, 2 and 5 leave a gap at 3 and 4. The new code expected below is 6, the highest
    // listed code plus one, so gaps are not filled. The price kind 0 of this record is used
    // further down.
    AddWarehouse(5, 0);
    f->refreshRec(8);
    EXPECT_EQ(f->list->RecordCount(), 3);
    f->newRec();
    EXPECT_EQ(f->edit->FieldByName("raktarkod")->AsInteger(), 6);
    // price kind 0 is saved as 5
    f->refreshRec(8);
    f->list->Last();
    ASSERT_EQ(f->list->FieldByName("raktarkod")->AsInteger(), 5);
    EXPECT_EQ(f->list->FieldByName("tetelszam")->AsInteger(), 0);
    int reason = 0;
    // No field is edited before this save: the commit alone has to turn the stored price kind 0
    // into 5.
    EXPECT_TRUE(f->commitRec(reason)) << reason;
    raktar_rec r{};
    // The break leaves r holding warehouse 5 for the check after the loop.
    for (int s = StockDb()->recFirst(dbrec::anyag::RAKTAR); s == 0; s = StockDb()->recNext())
        if (StockDb()->recRead(r) == 0 && r.raktarkod == 5) break;
    EXPECT_EQ(static_cast<int>(r.artipus), 5);
    SaveScreenshot(f->WindowWidget(), "keszlet_raktarak");
    // a warehouse without postings is deleted
    boxes.answer = kAnswerYes;
    // The yes is set on both recorders, so the question about the delete is answered whichever of
    // the two ways it is asked.
    formSlots.answer = kAnswerYes;
    f->list->First();
    f->list->Next();
    ASSERT_EQ(f->list->FieldByName("raktarkod")->AsInteger(), 2);
    EXPECT_TRUE(f->deleteRec(reason)) << reason;
    // Warehouse 2 is gone from the store, while the two codes the form does not list are
    // untouched.
    EXPECT_EQ(Codes(), (std::vector<int>{1, 5, 40960, 50000}));
}

// Postings are counted by their numbers; a warehouse with postings is never deleted, one
// without loses its selling prices with it, and those of another warehouse stay.
TEST_F(RaktarTest, PostingsBlockTheDeleteAndPricesGoWithTheWarehouse) {
    TCodeScreenForm* f = Open();
    ASSERT_NE(f, nullptr);
    ClearWarehouses();
    AddWarehouse(1);
    AddWarehouse(2);
    // The number 3 is left out on purpose: the form reports 4 - 1 + 1 = 4 postings although three
    // records exist.
    for (int32_t number : {1, 2, 4}) {
        anyagfej_rec head{};
        head.raktarkod = 1;
        head.tetelszam = number;
        ASSERT_EQ(StockDb()->fillNew(dbrec::anyag::ANYAGFEJ, &head), 0);
    }
    // Both warehouses get a price for the same article and price form, so the two records differ
    // in the warehouse code alone. A delete that matched by article would take both.
    for (int32_t warehouse : {1, 2}) {
        eladasiar_rec price{};
        price.raktarkod = warehouse;
        std::strcpy(price.cikkszam, "A1");
        price.arforma = 1;
        price.ar = 100;
        ASSERT_EQ(StockDb()->fillNew(dbrec::anyag::ELADASIAR, &price), 0);
    }
    f->refreshRec(8);
    ASSERT_EQ(f->list->RecordCount(), 2);
    f->list->First();
    EXPECT_EQ(f->list->FieldByName("tetelszam")->AsInteger(), 4);  // last - first + 1, the gap counted
    boxes.answer = kAnswerYes;
    formSlots.answer = kAnswerYes;
    int reason = 0;
    // The answer is already yes, so the refusal comes from the postings of warehouse 1 and not
    // from the user.
    EXPECT_FALSE(f->deleteRec(reason));
    EXPECT_EQ(Codes(), (std::vector<int>{1, 2}));
    // The last row is warehouse 2, which has a price but no postings.
    f->list->Last();
    EXPECT_TRUE(f->deleteRec(reason)) << reason;
    EXPECT_EQ(Codes(), (std::vector<int>{1}));
    std::vector<int> priced;
    eladasiar_rec p{};
    for (int st = StockDb()->recFirst(dbrec::anyag::ELADASIAR); st == 0; st = StockDb()->recNext())
        if (StockDb()->recRead(p) == 0) priced.push_back(p.raktarkod);
    // The price of warehouse 2 went with it and the one of warehouse 1 stayed.
    EXPECT_EQ(priced, std::vector<int>{1});
}

TEST_F(RaktarTest, AFailedWarehouseEraseLeavesTheWarehouseWhole) {
    // The regular screen is opened only to get a module and its database. It is deleted again
    // below, before the failing form takes its place.
    Open();
    ClearWarehouses();
    AddWarehouse(3);
    eladasiar_rec price{};
    price.raktarkod = 3;
    std::strcpy(price.cikkszam, "A1");
    price.arforma = 1;
    ASSERT_EQ(StockDb()->fillNew(dbrec::anyag::ELADASIAR, &price), 0);
    delete RaktarForm;
    // The form is built by hand with the same owner and module, because the front would create the
    // regular class without the failing erase.
    auto* f = new FailingRaktarForm(module_->Front()->Owner(), module_.get());
    f->Show();
    QApplication::processEvents();
    DKYOperationParam reload;
    // Mode 8 is the one the other tests pass to refreshRec; here it is sent as a request to fill
    // the list.
    reload.mode = 8;
    f->applyRequest(&reload);
    ASSERT_EQ(f->list->RecordCount(), 1);
    boxes.answer = kAnswerYes;
    formSlots.answer = kAnswerYes;
    int reason = 0;
    EXPECT_FALSE(f->deleteRec(reason));
    // The result of the failing erase reaches the caller unchanged as the reason.
    EXPECT_EQ(reason, 5);
    EXPECT_EQ(Codes(), std::vector<int>{3});
    int prices = 0;
    for (int st = StockDb()->recFirst(dbrec::anyag::ELADASIAR); st == 0; st = StockDb()->recNext()) ++prices;
    // The price is erased before the warehouse, so finding it still here shows that the failure
    // took back the earlier step too.
    EXPECT_EQ(prices, 1);
    delete f;
}

TEST_F(RaktarTest, OneWarehouseShowsWarehouseOneAlone) {
    // The second argument names the switch that is turned off, and 28 is the one for several
    // warehouses. It has to be set before Open(), which initialises the module from the context.
    SetSwitches(true, 28);
    TCodeScreenForm* f = Open();
    ASSERT_NE(f, nullptr);
    ClearWarehouses();
    AddWarehouse(1);
    AddWarehouse(2);
    f->refreshRec(8);
    ASSERT_EQ(f->list->RecordCount(), 1);
    EXPECT_EQ(f->list->FieldByName("raktarkod")->AsInteger(), 1);
    EXPECT_FALSE(f->newRec());
    // The refused new record leaves the form in mode 8, as it was after the refresh.
    EXPECT_EQ(f->getMode(), 8);
    int reason = 0;
    // Warehouse 1 has no postings, so it is the switch that blocks this delete. The store still
    // holds both warehouses, although the list shows one.
    EXPECT_FALSE(f->deleteRec(reason));
    EXPECT_EQ(Codes(), (std::vector<int>{1, 2}));
}

// The precision lists and the round item value: a choice made in the controls is saved into the
// record and shown again after a reload.
struct PrecisionCase {
    // Becomes part of the test's name and of the screenshot's file name, so it must be unique and
    // hold just letters, digits and underscores.
    const char* name;
    // Stored in the record's tizedes field.
    int quantityDecimals;
    // Stored in the record's rogzitesido field.
    int priceDecimals;
    // Stored as the lowest bit of szallitosorszam.
    bool round;
};

class RaktarPrecisionTest : public RaktarTest, public ::testing::WithParamInterface<PrecisionCase> {};

// Finds the row by selecting one after the other and comparing the key, so a hit leaves the box
// standing on that row: the search is also the choice. Without a match the result is -1 and the
// last row stays selected.
int ListRowOf(TDBLookupComboBox* box, int key) {
    box->RebuildList();
    for (int i = 0; i < box->ListCount(); ++i) {
        box->SelectListRow(i);
        if (box->KeyValue().AsInteger() == key) return i;
    }
    return -1;
}

TEST_P(RaktarPrecisionTest, AChoiceIsSavedAndReadBack) {
    const PrecisionCase& c = GetParam();
    // The cast holds because Open() returns RaktarForm; the precision controls are members of that
    // class and not of the common screen.
    auto* f = static_cast<TRaktarForm*>(Open());
    ASSERT_NE(f, nullptr);
    ClearWarehouses();
    f->refreshRec(8);
    ASSERT_TRUE(f->newRec());
    // the lists offer "egész" and 1 to 4 decimals
    f->cbPontossag->RebuildList();
    ASSERT_EQ(f->cbPontossag->ListCount(), 5);
    EXPECT_TRUE(f->chkKerekertek->Checked()) << "a new warehouse keeps round item values";
    f->edit->Edit();
    f->edit->FieldByName("nev")->SetAsString("Fő raktár"_a);
    f->edit->Post();
    // These two checks also make the choice, since ListRowOf leaves the found row selected.
    ASSERT_GE(ListRowOf(f->cbPontossag, c.quantityDecimals), 0);
    ASSERT_GE(ListRowOf(f->cbNyilvarPrec, c.priceDecimals), 0);
    // A click toggles the box, so it is sent only when the state differs from the wanted one. For
    // the first case the default already fits and no click is made.
    if (f->chkKerekertek->Checked() != c.round) static_cast<QCheckBox*>(f->chkKerekertek->Widget())->click();
    // The choices may have put the record back into editing; it is posted so that the commit sees
    // them.
    if (f->edit->State() != dsBrowse) f->edit->Post();
    int reason = 0;
    ASSERT_TRUE(f->commitRec(reason)) << reason;

    raktar_rec r{};
    // The store was emptied above, so the first record is the one just saved.
    ASSERT_EQ(StockDb()->recFirst(dbrec::anyag::RAKTAR), 0);
    ASSERT_EQ(StockDb()->recRead(r), 0);
    EXPECT_EQ(r.tizedes, c.quantityDecimals);
    EXPECT_EQ(r.rogzitesido, c.priceDecimals);
    // Only the lowest bit is compared; the rest of the field is left out of the check.
    EXPECT_EQ(r.szallitosorszam & 1, c.round ? 1 : 0);

    // The reload makes the controls show what was stored, not what the test left in them.
    f->refreshRec(8);
    ASSERT_EQ(f->list->RecordCount(), 1);
    EXPECT_EQ(f->cbPontossag->KeyValue().AsInteger(), c.quantityDecimals);
    EXPECT_EQ(f->cbNyilvarPrec->KeyValue().AsInteger(), c.priceDecimals);
    EXPECT_EQ(f->chkKerekertek->Checked(), c.round);
    // A text in the box shows that the stored key was found among the rows of the list.
    EXPECT_FALSE(f->cbPontossag->Text().IsEmpty());
    SaveScreenshot(f->WindowWidget(), (std::string("keszlet_raktar_") + c.name).c_str());
}

// The two numbers differ within each case, so swapped fields would be noticed. The second case
// also turns the round value off, against the default.
INSTANTIATE_TEST_SUITE_P(Values, RaktarPrecisionTest,
                         ::testing::Values(PrecisionCase{"egesz_negy_kerek", 0, 4, true},
                                           PrecisionCase{"harom_egy_nem_kerek", 3, 1, false}),
                         [](const ::testing::TestParamInfo<PrecisionCase>& i) { return std::string(i.param.name); });

// The controls without data follow their switches, and the form is only as high as what it shows:
// the edit panel ends below its last shown control, and without several warehouses the hidden
// list takes no height.
struct LayoutCase {
    // Used for the test's name and the screenshot's file name, under the same limits as the name
    // of a PrecisionCase.
    const char* name;
    bool ledger;     // FokonyviKonyveles
    bool priceMode;  // ArNyilvantartasimod
    bool several;    // TobbRaktar
};

class RaktarLayoutTest : public RaktarTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RaktarLayoutTest, SwitchesShowTheirControlsAndSetTheHeight) {
    const LayoutCase& c = GetParam();
    // The switches start from the set of variant 6, the tested ones are then overwritten, and
    // WriteTo puts them into the context. All this comes before Open(), which passes the context
    // to the module.
    NimbrelComplexity s;
    FillFeatureSwitchesForVariant(s, 6);
    s.GetSwitch(2) = 0;
    s.GetSwitch(47) = c.ledger;
    s.GetSwitch(29) = c.priceMode;
    s.GetSwitch(28) = c.several;
    s.WriteTo(context.generalParams);
    Open();  // the module and its screen as the menu opens them, shown maximised
    ASSERT_NE(RaktarForm, nullptr);
    delete RaktarForm;
    // the restored size is the one the form makes for itself
    auto* f = new TRaktarForm(module_->Front()->Owner(), module_.get());
    EXPECT_EQ(f->chkErtekkonyveles->Visible(), c.ledger);
    for (TControl* control : {static_cast<TControl*>(f->cbArforma), static_cast<TControl*>(f->chkDevizas),
                              static_cast<TControl*>(f->cbDevizanem), static_cast<TControl*>(f->labDeviza),
                              static_cast<TControl*>(f->labArforma)})
        EXPECT_EQ(control->Visible(), c.priceMode) << control->Name.c_str();
    EXPECT_EQ(f->labDeviza->Caption(), "Devizanem"_a);
    EXPECT_EQ(f->labArforma->Caption(), "Nyilvántatási ár számítása"_a);

    // the panel's last shown control and the panel's end
    TControl* last = f->chkKerekertek;
    // The order of these two lines matters: the price controls lie below the ledger box, so when
    // both are shown cbDevizanem has to win.
    if (c.ledger) last = f->chkErtekkonyveles;
    if (c.priceMode) last = f->cbDevizanem;
    const int bottom = last->Top() + last->Height();
    // The panel must end between 1 and 30 pixels below the last control. With a control ending at
    // 200, heights from 201 to 230 pass.
    EXPECT_GT(f->grpEdit->Height(), bottom);
    EXPECT_LE(f->grpEdit->Height(), bottom + 30) << "no empty rows below the last control";
    if (c.ledger && c.priceMode) {
        // With both groups shown the price controls start at or below the lower edge of the ledger
        // box, so they do not overlap.
        EXPECT_GE(f->cbArforma->Top(), f->chkErtekkonyveles->Top() + f->chkErtekkonyveles->Height());
    }
    EXPECT_EQ(f->grid->Visible(), c.several);
    if (c.several) {
        // With the list shown the form is more than 200 pixels higher than the panel; without it
        // at most 12 remain.
        EXPECT_GT(f->ClientHeight(), f->grpEdit->Height() + 200);
    } else {
        EXPECT_LE(f->ClientHeight(), f->grpEdit->Height() + 12);
    }
    f->Show();
    QApplication::processEvents();
    SaveScreenshot(f->WindowWidget(), (std::string("keszlet_raktar_kapcsolok_") + c.name).c_str());
}

// Six of the eight combinations: with several warehouses all four, with one warehouse only both
// extras off or both on.
INSTANTIATE_TEST_SUITE_P(Switches, RaktarLayoutTest,
                         ::testing::Values(LayoutCase{"mind_ki", false, false, true},
                                           LayoutCase{"fokonyv", true, false, true},
                                           LayoutCase{"arnyilvantartas", false, true, true},
                                           LayoutCase{"mindketto", true, true, true},
                                           LayoutCase{"egy_raktar", false, false, false},
                                           LayoutCase{"egy_raktar_mindketto", true, true, false}),
                         [](const ::testing::TestParamInfo<LayoutCase>& i) { return std::string(i.param.name); });

}  // namespace
