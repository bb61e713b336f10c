// The price-form window: the rules of group 0 beside their price forms, the multiplier kept
// sound on save, the product's VAT as multiplier, the current rate of a foreign-currency form
// (and a currency without one), the reciprocal, the numbering and the twice-asked delete.
#include "platform/vcl/stdctrls.h"
#include "tests/tervix/modules/torzs/termekfixture.h"
#include "tervix/db/datasets/work/nevcds.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/modules/torzs/arformaform.h"

namespace {


// Form, Rule and StoredRule go straight to the record store, while Go, Set and Shown work on the
// open window's datasets. That lets a test tell what the window shows from what it has saved.
class ArformaTest : public TermekFixture {
protected:
    void SetUp() override {
        TermekFixture::SetUp();
        // The old FormCenter is destroyed before the new one is built; assignment alone would
        // construct the second while the first still lives. From here on its questions land in
        // rec.
        formCenter.reset();
        formCenter = std::make_unique<FormCenter>(&rec);
        // Delete asks two questions, the first answered by boxes and the second by rec. Yes here
        // lets a test reach the second one.
        boxes.answer = kAnswerYes;
        Start();
        Clear(Stock(), dbrec::anyag::CIKKARFORMA);
        Clear(Param(), dbrec::param::ARFOLYAM);
        Clear(SystemDb(), dbrec::biltosys::DEVIZA);
        // Two currencies are listed but only EUR gets a rate below, which makes USD the currency
        // without one. The records start zeroed and strncpy stops one byte short, so the texts
        // stay terminated.
        for (const char* c : {"EUR", "USD"}) {
            deviza_rec r{};
            std::strncpy(r.mnbkod, c, sizeof r.mnbkod - 1);
            std::strncpy(r.devizanev, c, sizeof r.devizanev - 1);
            r.valtasiegyseg = 1;
            ASSERT_EQ(SystemDb()->fillNew(dbrec::biltosys::DEVIZA, &r), 0);
        }
        arfolyam_rec rate{};
        std::strncpy(rate.mnbkod, "EUR", sizeof rate.mnbkod - 1);
        rate.ervenyes = 20200101;
        // vetel and eladas differ, so the 400 expected by the rate test shows that the window
        // takes vetel.
        rate.vetel = 400;
        rate.eladas = 410;
        ASSERT_EQ(Param()->fillNew(dbrec::param::ARFOLYAM, &rate), 0);
    }
    void TearDown() override {
        delete CikkcsoportArformaForm;
        TermekFixture::TearDown();
    }
    // The currency code is copied over the bytes of rogzitesdatum, and the precision goes into
    // rogzitesido. No terminator is copied: the zeroed record supplies the remaining bytes, and an
    // empty currency leaves the field 0. The code must not be longer than that field.
    void Form(int32_t code, const char* name, int precision, const char* currency) {
        arforma_rec r{};
        r.arformakod = code;
        std::strncpy(r.arformanev, name, sizeof r.arformanev - 1);
        r.rogzitesido = precision;
        std::memcpy(&r.rogzitesdatum, currency, std::strlen(currency));
        ASSERT_EQ(Param()->fillNew(dbrec::param::ARFORMA, &r), 0);
    }
    // gross is stored inverted, as netto 0. The group stays 0, which is the group StoredRule asks
    // for.
    void Rule(int32_t form, int32_t base, float multiplier, bool gross = false) {
        cikkarforma_rec r{};
        r.arforma = form;
        r.alaparforma = base;
        r.szorzoszam = multiplier;
        r.netto = gross ? 0 : 1;
        ASSERT_EQ(Stock()->fillNew(dbrec::anyag::CIKKARFORMA, &r), 0);
    }
    cikkarforma_rec StoredRule(int32_t form) {
        cikkarforma_rec r{};
        // The key is the group first, then the price form. After a failed read the test goes on
        // with a zeroed record.
        int32_t key[2] = {0, form};
        EXPECT_EQ(Stock()->findRead(dbrec::anyag::K_CIKKARFORMA_AZON, key, &r), 0) << form;
        return r;
    }
    TCikkcsoportArformaForm* Open() {
        torzs->Front()->CallFunc(tzCikkcsoportArformak, nullptr);
        QApplication::processEvents();
        return CikkcsoportArformaForm;
    }
    static bool Go(TCikkcsoportArformaForm* f, int form) { return f->list->Locate("arforma", Variant(form), {}); }
    // Posts to the window's edit dataset only; the store changes when commitRec runs.
    static void Set(TCikkcsoportArformaForm* f, const char* field, const Variant& v) {
        f->edit->Edit();
        f->edit->FieldByName(field)->SetValue(v);
        f->edit->Post();
    }
    static std::string Shown(TCikkcsoportArformaForm* f, const char* field) {
        return f->list->FieldByName(field)->AsString().str();
    }

    // Collects what the window asks through formCenter: calls holds the texts, defaults the
    // preselected answers, and answer is the reply given.
    QuestionSlots rec;
};

TEST_F(ArformaTest, ListsEveryPriceFormWithItsRuleAndNames) {
    Form(1, "Kisker", 100, "");
    Form(2, "Nagyker", 2, "");
    Form(3, "Export", 2, "EUR");
    // Form 3 gets no rule yet still counts among the three rows. Form 2 is based on form 1, so its
    // base is shown as Kisker; 10000 is none of the forms and has a name of its own.
    Rule(2, 1, 0.9f);
    Rule(1, 10000, 1.25f, true);
    TCikkcsoportArformaForm* f = Open();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->list->RecordCount(), 3);
    ASSERT_TRUE(Go(f, 1));
    EXPECT_EQ(Shown(f, "prec2"), "alap") << "a stored precision outside 0 to 4 is still named";
    EXPECT_EQ(Shown(f, "bruttonev"), "Bruttó"_cp);
    EXPECT_EQ(Shown(f, "alaparformanev"), "Nyilvántartási ár"_cp);
    EXPECT_EQ(Shown(f, "szorzonev"), "1,2500");
    ASSERT_TRUE(Go(f, 2));
    EXPECT_EQ(Shown(f, "alaparformanev"), "Kisker");
    EXPECT_EQ(Shown(f, "bruttonev"), "Nettó"_cp);
    // the precision box offers 0 to 4 decimals only
    std::vector<int> offered;
    for (f->precList->First(); !f->precList->Eof(); f->precList->Next()) offered.push_back(f->precList->kod->AsInteger());
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, (std::vector<int>{0, 1, 2, 3, 4}));
    f->SetWindowState(wsNormal);
    f->SetBounds(0, 0, 800, 600);
    QApplication::processEvents();
    SaveScreenshot(f->WindowWidget(), "torzs_arformak");
}

TEST_F(ArformaTest, TheFirstFormGetsCodeOneAndTheMultiplierIsKeptSound) {
    TCikkcsoportArformaForm* f = Open();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->newRec());
    EXPECT_EQ(f->edit->FieldByName("arforma")->AsInteger(), 1);
    int reason = -1;
    EXPECT_FALSE(f->commitRec(reason)) << "no name";
    EXPECT_EQ(std::count_if(rec.calls.begin(), rec.calls.end(),
                            [](const std::string& c) { return c.rfind("error ", 0) == 0; }),
              1);
    Set(f, "arformanev", Variant(AnsiString("Kisker")));
    Set(f, "alaparforma", Variant(10000));
    Set(f, "szorzoszam", Variant(0.0));
    ASSERT_TRUE(f->commitRec(reason)) << reason;
    EXPECT_FLOAT_EQ(StoredRule(1).szorzoszam, 1.0f) << "a base with multiplier 0 computes with 1";

    ASSERT_TRUE(f->newRec());
    EXPECT_EQ(f->edit->FieldByName("arforma")->AsInteger(), 2);
    Set(f, "arformanev", Variant(AnsiString("Kézi"_a)));
    // The new record is left without a base, so the 3 typed here has to come out as 0.
    Set(f, "szorzoszam", Variant(3.0));
    ASSERT_TRUE(f->commitRec(reason)) << reason;
    EXPECT_FLOAT_EQ(StoredRule(2).szorzoszam, 0.0f) << "no base, no multiplier";
    EXPECT_EQ(f->list->RecordCount(), 2);
    EXPECT_TRUE(f->bazisok->Locate("arformakod", Variant(2), {})) << "the new form is offered as a base";
}

TEST_F(ArformaTest, TheProductVatAsMultiplier) {
    Form(1, "Kisker", 0, "");
    Form(2, "Bruttó"_cp, 0, "");
    Rule(2, 1, 2.0f, true);
    TCikkcsoportArformaForm* f = Open();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(Go(f, 2));
    f->btnAFAClick();
    EXPECT_TRUE(f->edAFA->Visible());
    EXPECT_FALSE(f->edSzorzo->Visible());
    int reason = -1;
    // The click only swaps the boxes; the commit is what writes 1000000, the multiplier value that
    // the list shows as ÁFA%.
    ASSERT_TRUE(f->commitRec(reason)) << reason;
    EXPECT_EQ(Shown(f, "szorzonev"), "ÁFA%"_cp);
    EXPECT_FLOAT_EQ(StoredRule(2).szorzoszam, 1000000.0f);
    // Backspace in the box brings the multiplier edit back with 0; saved with a base, it is 1
    char key = '\b';
    // The VCL handler takes the key by reference, which is why it needs a variable.
    f->edAFA->OnKeyPress(f->edAFA, key);
    EXPECT_FALSE(f->edAFA->Visible());
    EXPECT_TRUE(f->edSzorzo->Visible());
    EXPECT_EQ(f->edit->FieldByName("szorzoszam")->AsFloat(), 0.0);
    ASSERT_TRUE(f->commitRec(reason)) << reason;
    EXPECT_FLOAT_EQ(StoredRule(2).szorzoszam, 1.0f);
}

// A foreign-currency form shows its currency's current rate as multiplier without changing the
// stored rule; a currency without a rate keeps the multiplier; the reciprocal of 400 is 0.0025.
TEST_F(ArformaTest, TheCurrentRateOfAForeignCurrencyForm) {
    Form(1, "Kisker", 0, "");
    Form(3, "Export", 2, "EUR");
    Form(4, "Dollár"_cp, 2, "USD");
    // 380 is stored while the current rate is 400, so the checks below can tell the shown value
    // from the saved one.
    Rule(3, 1, 380.0f);
    Rule(4, 1, 350.0f);
    TCikkcsoportArformaForm* f = Open();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(Go(f, 3));
    EXPECT_EQ(f->edArfolyam->Text().str(), "400,0000");
    EXPECT_DOUBLE_EQ(f->edit->FieldByName("szorzoszam")->AsFloat(), 400.0);
    EXPECT_FALSE(f->isEditing()) << "showing the rate changes nothing";
    EXPECT_FLOAT_EQ(StoredRule(3).szorzoszam, 380.0f);
    f->btnReciprokClick();
    EXPECT_DOUBLE_EQ(f->edit->FieldByName("szorzoszam")->AsFloat(), 0.0025);

    ASSERT_TRUE(Go(f, 4));
    EXPECT_EQ(f->edArfolyam->Text().str(), "");
    EXPECT_DOUBLE_EQ(f->edit->FieldByName("szorzoszam")->AsFloat(), 350.0) << "no rate keeps the multiplier";
    f->btnReciprokClick();
    EXPECT_DOUBLE_EQ(f->edit->FieldByName("szorzoszam")->AsFloat(), 350.0) << "no rate, no reciprocal";
}

TEST_F(ArformaTest, DeleteAsksTwiceWithNoPreselected) {
    Form(1, "Kisker", 0, "");
    Form(2, "Nagyker", 0, "");
    Rule(2, 1, 0.9f);
    TCikkcsoportArformaForm* f = Open();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(Go(f, 2));
    int reason = -1;
    // boxes still says Yes from SetUp, so the refusal comes from the second question, whose
    // preselected answer is recorded in defaults.
    rec.answer = kAnswerNo;
    EXPECT_FALSE(f->deleteRec(reason));
    EXPECT_EQ(rec.defaults, std::vector<int>{kAnswerNo});
    EXPECT_EQ(f->list->RecordCount(), 2);
    boxes.answer = kAnswerNo;
    // With Yes here the refusal can come only from the first question; defaults staying at one
    // entry shows that the second was not asked.
    rec.answer = kAnswerYes;
    EXPECT_FALSE(f->deleteRec(reason)) << "the first question answered No";
    EXPECT_EQ(rec.defaults.size(), 1u);
    boxes.answer = kAnswerYes;
    EXPECT_TRUE(f->deleteRec(reason));
    EXPECT_EQ(f->list->RecordCount(), 1);
    arforma_rec gone{};
    int32_t code = 2;
    // A nonzero result means that the price form itself is gone from the store, not just its row
    // in the list.
    EXPECT_NE(Param()->findRead(dbrec::param::K_ARFORMA_ARFORMAKOD, &code, &gone), 0);
}

}  // namespace
