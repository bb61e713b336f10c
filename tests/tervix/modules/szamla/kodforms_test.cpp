// The payment methods and invoice types windows over the real services: the save rules, new
// codes, editing, deleting, and a code another user stored meanwhile.
#include <QApplication>

#include "szamlafixture.h"
#include "tests/packedvalue.h"
#include "tervix/db/datasets/param/fizetesimodcds.h"
#include "tervix/db/datasets/szamla/nyomtatasimodcds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/records/param.h"
#include "tervix/db/records/szamla.h"
#include "tervix/framework/services/msgsink.h"
#include "tervix/modules/szamla/kodforms.h"

namespace szamlatest {
namespace {

// The helpers drive the windows the way a user does and then read the rows back from the module
// database, so a test compares what a window reports with what is stored. SetUp takes the sample
// data out first, which is why the tests can expect an empty payment table and a first code of 1.
class KodFormsTest : public SzamlaModuleTest {
protected:
    void SetUp() override {
        SzamlaModuleTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the removal would go on over a fixture that is not fully set up.
        if (!HasFatalFailure()) RemoveSampleData();
    }
    TFizetesimodForm* OpenPayments() {
        // The module is started by the first Open call, not in SetUp, and a second Open call
        // reuses the running one.
        if (!module) Start();
        module->Front()->CallFunc(sfFizetesiModok, nullptr);
        QApplication::processEvents();
        EXPECT_NE(FizetesimodForm, nullptr);
        if (FizetesimodForm) FizetesimodForm->SetBounds(0, 0, 760, 600);
        return FizetesimodForm;
    }
    TSzamlatipusForm* OpenTypes() {
        if (!module) Start();
        module->Front()->CallFunc(sfSzamlatipusok, nullptr);
        QApplication::processEvents();
        EXPECT_NE(SzamlatipusForm, nullptr);
        if (SzamlatipusForm) SzamlatipusForm->SetBounds(0, 0, 760, 600);
        return SzamlatipusForm;
    }
    // Runs the window's whole save path: newRec, the three fields, then commitRec, whose result it
    // returns. A failing newRec is recorded but does not stop the helper. The reason code is
    // handed back only when the caller passes a pointer.
    bool SavePayment(TFizetesimodForm* f, const char* name, int kind, int days, int* reason = nullptr) {
        EXPECT_TRUE(f->newRec());
        {
            // The block ends the edit guard's life before commitRec runs, so the save never starts
            // with the guard still open.
            LocalCdsEdit edit(f->editRow());
            f->editRow()->fizetesimodnev->SetAsString(AnsiString(sys::FromUtf8(name)));
            f->editRow()->tipus->SetAsInteger(kind);
            f->editRow()->fizetesihatarido->SetAsInteger(days);
        }
        int r = 0;
        const bool ok = f->commitRec(r);
        if (reason) *reason = r;
        return ok;
    }
    // Walks the table along the code key, so the rows come in code order and rows[2] is the third
    // lowest code, whatever the order of saving. An empty table gives an empty vector, because the
    // first non-zero status ends the loop.
    std::vector<fizetesimod_rec> Payments() {
        std::vector<fizetesimod_rec> out;
        RDMDb* db = session.getModuleDb(1, 1);
        for (int s = db->keyFirst(dbrec::param::K_FIZETESIMOD_FIZETESIMODKOD); s == 0;
             s = db->keyNext(dbrec::param::K_FIZETESIMOD_FIZETESIMODKOD)) {
            fizetesimod_rec r{};
            db->recRead(r);
            out.push_back(r);
        }
        return out;
    }
};

// One payment method saved: its kind and deadline, and whether it is stored.
struct PaymentCase {
    const char* name;
    int kind;
    int days;
    bool saved;
};

class PaymentRuleTest : public KodFormsTest, public ::testing::WithParamInterface<PaymentCase> {};

// For a transfer with -1 days commitRec must return false, no row may be stored, and the message
// must name the deadline field; for cash the same -1 gives one row.
TEST_P(PaymentRuleTest, TheDeadlineMayBeNegativeOnlyForCash) {
    const PaymentCase& c = GetParam();
    TFizetesimodForm* f = OpenPayments();
    // Earlier messages are dropped so that shown.last() below can only come from this save.
    shown.shown.clear();
    EXPECT_EQ(SavePayment(f, "Próba", c.kind, c.days), c.saved);
    EXPECT_EQ(Payments().size(), c.saved ? 1u : 0u);
    if (!c.saved) {
        // This has to be a fatal check, since the next line reads the last message and there would
        // be none.
        ASSERT_FALSE(shown.shown.empty());
        EXPECT_NE(shown.last().find("Határidő"), std::string::npos) << shown.last();
        EXPECT_EQ(f->getMode(), fmNew) << "the input stays";
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, PaymentRuleTest,
                         ::testing::Values(PaymentCase{"CashWithMinusOne", 1, -1, true},
                                           PaymentCase{"TransferWithMinusOne", 0, -1, false},
                                           PaymentCase{"CardWithMinusOne", 2, -1, false},
                                           PaymentCase{"TransferWithZero", 0, 0, true},
                                           PaymentCase{"TransferWithEight", 0, 8, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Three saves give the codes 1, 2 and 3. After code 1 is deleted the next save must give 4: taking
// the first free code would give 1, and counting the two remaining rows would give 3, which is
// already taken.
TEST_F(KodFormsTest, NewCodesFollowTheLastStoredCode) {
    TFizetesimodForm* f = OpenPayments();
    EXPECT_EQ(S(f->Caption()), "Fizetési módok");
    int reason = 0;
    EXPECT_FALSE(f->commitRec(reason)) << "nothing to save right after loading an empty table";
    EXPECT_EQ(reason, 2);
    ASSERT_TRUE(SavePayment(f, "Készpénz", 1, 0));
    ASSERT_TRUE(SavePayment(f, "Átutalás", 0, 8));
    ASSERT_TRUE(SavePayment(f, "Bankkártya", 2, 0));
    auto rows = Payments();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(Val(rows[2].fizetesimodkod), 3);
    // Deleting a lower code does not give it out again.
    ASSERT_TRUE(f->refreshRec(0));
    f->list->First();
    // Makes sure the record about to be deleted is the lowest code; deleting the last one would
    // test something else.
    ASSERT_EQ(f->currentCode, 1);
    boxes.answer = kAnswerYes;
    ASSERT_TRUE(f->deleteRec(reason));
    ASSERT_TRUE(SavePayment(f, "Utánvét", 3, 0));
    rows = Payments();
    ASSERT_EQ(rows.size(), 3u);
    // The rows are now 2, 3 and 4, so the count is again three and only the code tells the new row
    // from the old ones.
    EXPECT_EQ(Val(rows[2].fizetesimodkod), 4);
    EXPECT_EQ(f->list->RecordCount(), 3);
    SaveScreenshot(f->Widget(), "szamla_fizetesi_modok");
}

TEST_F(KodFormsTest, EditingAndDeletingAPaymentMethod) {
    TFizetesimodForm* f = OpenPayments();
    ASSERT_TRUE(SavePayment(f, "Átutalás", 0, 8));
    ASSERT_TRUE(f->refreshRec(0));
    {
        LocalCdsEdit edit(f->editRow());
        f->editRow()->fizetesihatarido->SetAsInteger(15);
    }
    int reason = 0;
    ASSERT_TRUE(f->commitRec(reason));
    EXPECT_EQ(Val(Payments().at(0).fizetesihatarido), 15);
    boxes.answer = kAnswerNo;
    EXPECT_FALSE(f->deleteRec(reason));
    // The count of one also shows that the commit above changed the stored row and did not add a
    // second one.
    EXPECT_EQ(Payments().size(), 1u) << "declining keeps it";
    boxes.answer = kAnswerYes;
    EXPECT_TRUE(f->deleteRec(reason));
    EXPECT_TRUE(Payments().empty());
}

// The window begins its new record while the table is empty, and only then is code 1 stored behind
// its back. The order matters: were the row stored before newRec, the window could take it into
// account and there would be no clash.
TEST_F(KodFormsTest, ACodeAnotherUserStoredMeanwhileIsRefusedNotOverwritten) {
    TFizetesimodForm* f = OpenPayments();
    ASSERT_TRUE(f->newRec());
    {
        RDMDb* db = session.getModuleDb(1, 1);
        ASSERT_TRUE(session.beginTrans("other"));
        // The braces zero the fields that are not set here, so the row holds no leftover stack
        // bytes.
        fizetesimod_rec other{};
        other.fizetesimodkod = 1;
        std::strcpy(other.fizetesimodnev, "Másik");
        ASSERT_EQ(db->fillNew(dbrec::param::FIZETESIMOD, &other), 0);
        ASSERT_TRUE(session.commitTrans());
    }
    {
        LocalCdsEdit edit(f->editRow());
        f->editRow()->fizetesimodnev->SetAsString("Enyém"_a);
    }
    int reason = 0;
    EXPECT_FALSE(f->commitRec(reason));
    EXPECT_EQ(reason, 3);
    const auto rows = Payments();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_STREQ(rows[0].fizetesimodnev, "Másik");
    // The record still counts as changed after the refusal, so the user's input is not dropped.
    EXPECT_EQ(f->getState(), esChanged);
}

TEST_F(KodFormsTest, InvoiceTypesStartNormalAndNeedTheirHeader) {
    TSzamlatipusForm* f = OpenTypes();
    EXPECT_EQ(S(f->Caption()), "Számlatípusok");
    ASSERT_TRUE(f->newRec());
    EXPECT_EQ(f->editRow()->alaptipus->AsInteger(), 1);
    EXPECT_FALSE(f->editRow()->keszletcsokkentes->AsBoolean());
    EXPECT_EQ(f->cbAlaptipus->Text(), "Normál"_a);
    {
        LocalCdsEdit edit(f->editRow());
        f->editRow()->nev->SetAsString("Saját számla"_a);
    }
    shown.shown.clear();
    int reason = 0;
    // Only the name is filled in, so the save is refused for the missing header. The header is
    // then added to the same edit row without another newRec, and the second commit succeeds,
    // which shows that the refusal kept the record.
    EXPECT_FALSE(f->commitRec(reason));
    ASSERT_FALSE(shown.shown.empty());
    EXPECT_NE(shown.last().find("Fejléc"), std::string::npos) << shown.last();
    {
        LocalCdsEdit edit(f->editRow());
        f->editRow()->fejlec->SetAsString("SZÁMLA"_a);
    }
    ASSERT_TRUE(f->commitRec(reason));
    ASSERT_TRUE(f->refreshRec(0));
    EXPECT_EQ(f->list->RecordCount(), 5) << "the four types of a new company and this one";
    ASSERT_TRUE(f->list->Locate("nev", Variant("Saját számla"_a)));
    EXPECT_EQ(f->list->FieldByName("alaptipusnev")->AsString(), "Normál"_a);
    SaveScreenshot(f->Widget(), "szamla_szamlatipusok");
}

}  // namespace
}  // namespace szamlatest
