// The data form base, FormCenter, the form connector, the data frame base, the command objects
// and the module form bases, over a FormCenter whose rec record what would be shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/sys/literal.h"
#include "platform/vcl/dbclient.h"
#include "testutil.h"
#include "tervix/forms/dbbaseform.h"
#include "tervix/forms/formoperations.h"
#include "tervix/forms/qzbaseform.h"
#include "vclkit/Dropdownbutton.h"
#include "tervix/framework/core/guimodule.h"
#include "tervix/framework/services/configdata.h"
#include "tervix/framework/services/exexception.h"

namespace {

// Turns the toolkit's string into a std::string, so that the slots can append it to their literals
// and gtest can compare and print the result.
std::string S(const AnsiString& a) { return a.str(); }

// Records every slot call as one line.
class RecordingSlots : public FormCenterSlots {
public:
    // Lines stand in order of arrival. Tests clear the list just before the step they examine,
    // because opening a form and setting its mode or state write lines too.
    std::vector<std::string> calls;
    // The answer to both questions about losing changes, the one on closing and the one the
    // connector asks; true means go on and drop the changes.
    bool loseDataAnswer = true;
    // Counts the lines that begin with the prefix: rfind with position 0 can match at the start
    // alone. The prefix sets how narrow the check is: "status" takes any status line, "status 7"
    // those of operation 7, "status 7 2" those that also have result 2. It ends anywhere, so "list
    // 2" would also match a line starting "list 20".
    int count(const std::string& prefix) const {
        int n = 0;
        for (const std::string& c : calls) n += c.rfind(prefix, 0) == 0;
        return n;
    }
    void add(const std::string& s) { calls.push_back(s); }
    void showTitle(const char* h) override { add(std::string("title ") + (h ? h : "-")); }
    // The action number comes before the title, so a test can count one action over all forms
    // ("list 3") or for one form ("list 3 Minta").
    void updateWindowList(DbFormConnector*, const AnsiString& t, int a) override {
        add("list " + std::to_string(a) + " " + S(t));
    }
    void operationFailed(int op, const AnsiString& t, const char*) override {
        add("failed " + std::to_string(op) + " " + S(t));
    }
    bool confirmClose(const AnsiString& t) override {
        add("confirmClose " + S(t));
        return loseDataAnswer;
    }
    // The bars keep title, text and details apart. Null details leave the end empty, so "exception
    // Minta|futás|" as a whole line states that there were none.
    void showException(const AnsiString& t, const AnsiString& text, const char* d) override {
        add("exception " + S(t) + "|" + S(text) + "|" + (d ? d : ""));
    }
    // Records the name of the function, not the form's title.
    void showNotImplemented(const AnsiString& t, const AnsiString& n) override { add("notimpl " + S(n)); }
    void showAccessDenied(const AnsiString& t, const char*) override { add("denied " + S(t)); }
    void showMustSelect(const AnsiString& t, const char*) override { add("mustselect " + S(t)); }
    void showInsufficientInput(const AnsiString& t, const char*) override { add("insufficient " + S(t)); }
    bool askLoseData(const AnsiString& t, const char*) override {
        add("loseData " + S(t));
        return loseDataAnswer;
    }
    void showMessage(const AnsiString& t, const AnsiString& text, const char*) override { add("message " + S(text)); }
    void showWarning(const AnsiString&, const AnsiString& text, const char*, const char*) override {
        add("warning " + S(text));
    }
    void showError(const AnsiString& t, const AnsiString& text, const char* d, const char*) override {
        add("error " + S(text) + "|" + (d ? d : ""));
    }
    void showSuccess(const AnsiString&, const AnsiString& text, const char*, const char*) override {
        add("success " + S(text));
    }
    // This question and the next one give a fixed answer and leave no line, so a test cannot see
    // from the list that they were asked.
    int askQuestion(const AnsiString&, const AnsiString&, const char*, int, int, const char*) override { return 6; }
    bool askYesNo(const AnsiString&, const char*, const char*) override { return true; }
    // Operation first, then result. In the expectations below 1 is the result of a success and 2
    // that of a failure; saving is operation 7 and deleting is 6.
    void showStatus(int op, int result, int, DbFormConnector*) override {
        add("status " + std::to_string(op) + " " + std::to_string(result));
    }
    void applyActionSetup(const DatasetActionSetup* s) override { add(s ? "setup" : "setup none"); }
};

// Counts the notifications of the mode box, so that a test can show that a call did not refresh
// it.
class CountingModebox : public ModeboxSlots {
public:
    int modes = 0, states = 0;
    void modeChanged() override { ++modes; }
    void stateChanged() override { ++states; }
};

class SampleForm;
// The instance variable whose address the form hands to its base. Closing the form sets it back to
// null. Tests that create the form with new and check this variable assign it themselves, while
// the command object fills it.
SampleForm* Sample = nullptr;

// A form whose record slots count their calls and fail on demand, by result, by reason or by
// exception, so a test can tell a refusal by the connector (counter stays 0) from a failure in the
// slot (counter rises).
class SampleForm : public TDbBaseForm {
public:
    explicit SampleForm(TComponent* owner) : TDbBaseForm(owner, &Sample) { SetCaption("Minta"); }
    // Called from the destructor of the concrete class, while its members and overrides still
    // exist; in a base destructor virtual calls no longer reach them. The other form classes here
    // do the same.
    ~SampleForm() override { DoDestroy(); }
    // Counts the call and sets the reason before it may throw, so one call can carry both a reason
    // and an exception.
    bool commitRec(int& reason) override {
        ++commits;
        reason = commitReason;
        if (throwOnCommit) throw EDatabaseError("lemez megtelt");
        return commitResult;
    }
    // Shares commitReason and commitResult with commitRec; only the throw switch is its own.
    bool deleteRec(int& reason) override {
        ++deletes;
        reason = commitReason;
        if (throwOnDelete) throw EDatabaseError("zárolt sor");
        return commitResult;
    }
    bool newRec() override {
        ++news;
        return true;
    }
    bool refreshRec(int mode) override {
        refreshMode = mode;
        return true;
    }
    // A refreshMode of -1 means that refreshRec was not called.
    int commits = 0, deletes = 0, news = 0, refreshMode = -1, commitReason = 0;
    bool commitResult = true, throwOnCommit = false, throwOnDelete = false;
};

// A form that keeps every default slot.
class PlainForm : public TDbBaseForm {
public:
    explicit PlainForm(TComponent* owner) : TDbBaseForm(owner) { SetCaption("Sima"); }
    ~PlainForm() override { DoDestroy(); }
};

// Builds a fresh center and mode box for each test, with recorders in place of real windows and
// boxes.
class DbFormsTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitWindows();
        modebox = std::make_unique<Modebox>(&modeSlots);
        center = std::make_unique<FormCenter>(&rec, modebox.get());
        // Forms are created without being handed a center, so the one built here has to be the
        // current instance before the first form opens.
        ASSERT_EQ(FormCenter::instance(), center.get());
    }
    // Forms left open are closed while the center still exists, since the members are destroyed
    // after TearDown. Closing finishes in the event loop, and the second pass takes up events
    // posted during the first.
    void TearDown() override {
        center->closeAll();
        QApplication::processEvents();
        QApplication::processEvents();
    }
    // Shows the form and runs the events, after which it is registered and active. It has no owner
    // and the caller gets a bare pointer: end it with closeForm, or leave it to closeAll in
    // TearDown.
    template <class F>
    F* Open() {
        auto* f = new F(nullptr);
        f->Show();
        QApplication::processEvents();
        return f;
    }
    // The order of these members matters. They are destroyed in reverse, so the center goes before
    // the mode box and both go before the recorders they point to.
    RecordingSlots rec;
    CountingModebox modeSlots;
    std::unique_ptr<Modebox> modebox;
    std::unique_ptr<FormCenter> center;
};

TEST_F(DbFormsTest, ModeAndAccessFallBackAndReportDeniedAccess) {
    struct Case {
        int access;  // -1: the default mask
        int mode;
        int expectedMode;
        bool denied;
    };
    // An access level gives a mask: 2 gives 0xE2, 8 gives 0xEE and 16 gives 0xFE. Mode 4 under
    // level 2 finds 0xE2 & 4 = 0 and falls to 1 with a denied box, while mode 8 under level 16
    // finds its bit in 0xFE and stays. Asking for mode 1 itself reports denied access as well.
    const Case cases[] = {
        {2, 8, 2, false},   // read-only right: modify falls back to read, silently
        {0, 8, 1, true},    // no right at all
        {8, 16, 16, false}, // 0xEE lacks delete, but a mode other than 4 and 8 stays
        {-1, 4, 4, false},  {2, 4, 1, true}, {-1, 1, 1, true}, {16, 8, 8, false},
    };
    for (const Case& c : cases) {
        auto* f = Open<SampleForm>();
        rec.calls.clear();
        // With -1 setAccess is not called, so the form keeps the mask it was created with.
        if (c.access >= 0) f->setAccess(c.access);
        f->setMode(c.mode);
        EXPECT_EQ(f->getMode(), c.expectedMode) << c.access << "/" << c.mode;
        EXPECT_EQ(rec.count("denied"), c.denied ? 1 : 0) << c.access << "/" << c.mode;
        // Closing inside the loop keeps a single form open, so the next case starts without the
        // previous one.
        f->closeForm(true);
        QApplication::processEvents();
    }
    // Mode 32 is replaced by 1 here, while a requested 64 passes through its own function
    // unchanged.
    EXPECT_EQ(NormalizeFormMode(32), 1);
    EXPECT_EQ(NormalizeRequestedMode(64), 64);
}

TEST_F(DbFormsTest, NewModeResetsAChangedStateWithOneModeboxRefresh) {
    auto* f = Open<SampleForm>();
    f->setState(esChanged);
    rec.calls.clear();
    f->setMode(fmNew);
    EXPECT_EQ(f->getState(), esClean);
    // Mode and state both change in this call, yet the window list gets a single update with
    // action 2.
    EXPECT_EQ(rec.count("list 2"), 1);
    EXPECT_EQ(modebox->getMode(), fmNew);
    EXPECT_EQ(modebox->getState(), esClean);
}

TEST_F(DbFormsTest, ConnectorEnforcesTheMaskAndAsksBeforeLosingData) {
    auto* f = Open<SampleForm>();
    f->setAccess(2);  // 0xE2
    rec.calls.clear();
    EXPECT_TRUE(center->execute(opSave));
    EXPECT_EQ(f->commits, 1) << "saving in read mode needs no bit";
    // The result alone does not show the refusal: execute returns true although newRec was not
    // called. The counter and the denied box show it.
    EXPECT_TRUE(center->execute(opNew));
    EXPECT_EQ(f->news, 0);
    int reason = 0;
    // Goes to the connector directly, so that the untouched reason can be checked as well.
    EXPECT_FALSE(f->getConnector()->deleteRecord(reason)) << "a refused delete deleted nothing";
    EXPECT_EQ(reason, 0);
    // One box for the new record and one for the delete; the save before them added none.
    EXPECT_EQ(rec.count("denied"), 2);

    // Now the right and the mode both allow the delete, so the unsaved changes are all that can
    // stop it.
    f->setAccess(16);  // 0xFE
    f->setMode(fmModify);
    f->setState(esChanged);
    rec.loseDataAnswer = false;
    rec.calls.clear();
    EXPECT_FALSE(center->execute(opDelete));
    EXPECT_EQ(rec.count("loseData"), 1);
    EXPECT_EQ(rec.calls.size(), 1u) << "the question only: a declined delete shows no delete status";
    EXPECT_EQ(rec.count("notimpl") + rec.count("error"), 0) << "the default deleteRec was not reached";

    // Deleting outside modify mode.
    f->setMode(fmRead);
    rec.calls.clear();
    EXPECT_FALSE(f->getConnector()->deleteRecord(reason));
    EXPECT_EQ(rec.count("insufficient Minta"), 1);

    // The connector does not pass 0 on as it is: the form's slot receives 7.
    f->getConnector()->refresh(0);
    EXPECT_EQ(f->refreshMode, 7);
}

// A save or delete that the connector refuses (no right, not in modify mode, the loss of changes
// declined) never reaches the form and is never reported as done: a refused save shows the
// failure status, a refused delete no delete status, and neither adds a failure box.
TEST_F(DbFormsTest, ARefusedSaveOrDeleteIsNotReportedAsDone) {
    struct Case {
        const char* name;
        int operation;
        int mode;
        int access;  // applied after the mode
        bool loseData;
        const char* box;
        const char* status;  // the only status line shown, or "" for none
    };
    // A save needs the bit of the current mode, 4 for new or 8 for modify, and 0xE2 holds neither.
    // A delete needs bit 16, which 0xEE lacks. The last two cases have every right and fail on the
    // mode and on the answer.
    const Case cases[] = {
        {"save without the new right", opSave, fmNew, 2, true, "denied Minta", "status 7 2"},
        {"save without the modify right", opSave, fmModify, 2, true, "denied Minta", "status 7 2"},
        {"delete without the delete right", opDelete, fmModify, 8, true, "denied Minta", ""},
        {"delete outside modify mode", opDelete, fmRead, 16, true, "insufficient Minta", ""},
        {"delete with the loss declined", opDelete, fmModify, 16, false, "loseData Minta", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* f = Open<SampleForm>();
        // Full rights first, because setMode under level 2 would fall back from new to 1 and the
        // case would not test what it names. Lowering the access afterwards leaves the mode as it
        // is.
        f->setAccess(16);
        f->setMode(c.mode);
        f->setAccess(c.access);
        f->setState(esChanged);
        rec.loseDataAnswer = c.loseData;
        rec.calls.clear();
        EXPECT_FALSE(center->execute(c.operation));
        // Neither counter can go below 0, so a sum of 0 means that both are 0.
        EXPECT_EQ(f->commits + f->deletes, 0) << "the form's slot was not reached";
        EXPECT_EQ(rec.count(c.box), 1);
        EXPECT_EQ(rec.count("status " + std::to_string(c.operation) + " 1"), 0) << "no success line";
        // An empty string starts with its terminating zero, so *c.status is false where no status
        // line is expected.
        EXPECT_EQ(rec.count("status"), *c.status ? 1 : 0);
        if (*c.status) {
            EXPECT_EQ(rec.count(c.status), 1);
        }
        EXPECT_EQ(rec.count("failed") + rec.count("error"), 0);
        EXPECT_EQ(f->getState(), esChanged) << "the changes are kept";
        f->closeForm(true);
        QApplication::processEvents();
    }
}

TEST_F(DbFormsTest, ASlotThatThrowsIsOneBoxAFailureAndLeavesTheStateChanged) {
    // The slot sets a reason before it throws: the throw still counts as a plain failure, so
    // neither the reason's own box nor the general failure box follows the exception box.
    struct Case {
        int operation;
        const char* box;
        const char* failedStatus;
    };
    const Case cases[] = {
        {opSave, "exception Minta|lemez megtelt", "status 7 2"},
        {opDelete, "exception Minta|zárolt sor", "status 6 2"},
    };
    for (const Case& c : cases) {
        auto* f = Open<SampleForm>();
        f->setMode(fmModify);
        f->throwOnCommit = f->throwOnDelete = true;
        // Without the throw, reason 3 would bring up its own error box about an existing
        // identifier, so the check for no error line below has something to catch.
        f->commitReason = 3;
        // Starts from a state other than changed, so the final check proves that the failure set
        // it.
        f->setState(esInProgress);
        rec.loseDataAnswer = true;
        rec.calls.clear();
        EXPECT_FALSE(center->execute(c.operation)) << c.operation;
        EXPECT_EQ(rec.count("exception"), 1) << c.operation;
        EXPECT_EQ(rec.count(c.box), 1) << c.operation;
        // A delete that throws does get a failure line, unlike a delete that is refused or that
        // returns false with a reason.
        EXPECT_EQ(rec.count(c.failedStatus), 1) << c.operation << ": the status line shows the failure";
        EXPECT_EQ(rec.count("status " + std::to_string(c.operation) + " 1"), 0) << c.operation;
        EXPECT_EQ(rec.count("error") + rec.count("failed"), 0) << c.operation << ": one box only";
        EXPECT_EQ(f->getState(), esChanged) << c.operation;
        f->closeForm(true);
        QApplication::processEvents();
    }
}

// Each exception is thrown from newRec, and the connector must catch it, return false and show one
// box with the right text and details.
TEST_F(DbFormsTest, ConnectorTurnsEachExceptionKindIntoItsTexts) {
    struct Case {
        std::function<void()> thrower;
        std::string expected;
    };
    // ExException fills both text and details. The standard exceptions, EDBClient and Exception
    // fill the text alone, and EDBClient also puts its class name and a line break before it. The
    // lost connection gets a fixed text with advice in the details.
    const Case cases[] = {
        {[] { throw ExException("Fejléc", "Részletek"); }, "exception Minta|Fejléc|Részletek"},
        {[] { throw std::runtime_error("futás"); }, "exception Minta|futás|"},
        {[] { throw std::logic_error("logika"); }, "exception Minta|logika|"},
        {[] { throw EDBClient("kliens"); }, "exception Minta|EDBClient: \nkliens|"},
        {[] { throw Exception("általános"); }, "exception Minta|általános|"},
        // The engine's error of a lost server connection says so, never the callback's own name.
        {[] { throw RDMEngineError(S_NETERR); },
         "exception Minta|" + S("Megszakadt a kapcsolat az adatbázis-szerverrel!"_a) + "|" +
             S("Próbálja meg újra: amint a szerver elérhető, a program magától újra kapcsolódik."_a)},
    };
    for (const Case& c : cases) {
        class Local : public TDbBaseForm {
        public:
            // The parameter has the same name as the member. Inside the initialiser
            // t(std::move(t)) the inner t is the parameter, so the function is moved into the
            // member.
            explicit Local(std::function<void()> t) : TDbBaseForm(nullptr), t(std::move(t)) { SetCaption("Minta"); }
            ~Local() override { DoDestroy(); }
            bool newRec() override {
                t();
                return true;
            }
            std::function<void()> t;
        };
        auto* l = new Local(c.thrower);
        l->Show();
        QApplication::processEvents();
        rec.calls.clear();
        EXPECT_FALSE(l->getConnector()->newRecord());
        // Stops the test if there is no box, since the next line reads element 0, which must
        // exist. The form is then left to TearDown.
        ASSERT_EQ(rec.count("exception"), 1);
        // Compares the whole line, so unexpected details would fail too; it also requires the box
        // to be the first thing recorded.
        EXPECT_EQ(rec.calls[0], c.expected);
        l->closeForm(true);
        QApplication::processEvents();
    }
}

TEST_F(DbFormsTest, SaveAndDeleteReasonsGiveTheirMessages) {
    // Without an active form execute counts as done and stays silent, whereas print fails with a
    // box.
    EXPECT_TRUE(center->execute(opSave)) << "no active form";
    EXPECT_TRUE(rec.calls.empty());

    auto* f = Open<SampleForm>();
    f->commitResult = false;
    // Reason 3 has its own text, which takes the place of the general failure box; the failure
    // status is shown in either case.
    f->commitReason = 3;
    rec.calls.clear();
    EXPECT_FALSE(center->execute(opSave));
    EXPECT_EQ(rec.count(S("error Létezik már adat ilyen azonosítóval!|Másik azonosítót kell választani!"_a)), 1);
    EXPECT_EQ(rec.count("status 7 2"), 1);
    EXPECT_EQ(rec.count("failed"), 0);

    // Reason 1 brings up the general failure box, which names the operation and the form.
    f->commitReason = 1;
    rec.calls.clear();
    EXPECT_FALSE(center->execute(opSave));
    EXPECT_EQ(rec.count("status 7 2"), 1);
    EXPECT_EQ(rec.count("failed 7 Minta"), 1);
    f->closeForm(true);
    QApplication::processEvents();

    // The default deleteRec did nothing: it fails, shows the not-implemented box only, and the
    // status line reports no delete.
    auto* p = Open<PlainForm>();
    // The delete must get past the connector's mode check to reach the default slot.
    p->setMode(fmModify);
    rec.calls.clear();
    EXPECT_FALSE(center->execute(opDelete));
    EXPECT_EQ(rec.count(S("error Ez a művelet még fejlesztés alatt áll!|A funkció neve: TDbBaseForm::deleteRec"_a)),
              1);
    EXPECT_EQ(rec.count("status"), 0);
    EXPECT_EQ(rec.count("failed"), 0);

    // A delete that fails with reason 2.
    class NoRow : public TDbBaseForm {
    public:
        NoRow() : TDbBaseForm(nullptr) { SetCaption("Üres"); }
        ~NoRow() override { DoDestroy(); }
        bool deleteRec(int& reason) override {
            reason = 2;
            return false;
        }
    };
    auto* n = new NoRow;
    n->Show();
    QApplication::processEvents();
    n->setMode(fmModify);
    rec.calls.clear();
    EXPECT_FALSE(center->execute(opDelete));
    EXPECT_EQ(rec.count(S("error A művelethez választani kell egy adatot!|Módosításhoz egy létező adatot kell keresni!"_a)),
              1);
    // The reason's own box is the whole report: a delete that returns false adds no status line.
    EXPECT_EQ(rec.count("status"), 0);
}

TEST_F(DbFormsTest, RegistrationActivationAndTheModebox) {
    auto* f = Open<SampleForm>();
    DbFormConnector* c = f->getConnector();
    // The form registered itself when it opened. A second registration is ignored: there is still
    // one connector and one list line with action 0.
    center->registerConnector(c);
    EXPECT_EQ(center->connectors().size(), 1u);
    EXPECT_EQ(rec.count("list 0"), 1);
    EXPECT_EQ(center->activeConnector(), c);

    f->setMode(fmDelete);
    EXPECT_EQ(modebox->getMode(), fmFallback) << "mode 16 shows as 1";

    f->setState(esChanged);
    // Written straight into the field, so the mode box learns of page mode only with the next
    // setState. That call passes on the mode but leaves the box at the changed state set before.
    f->formMode = fmPage;
    rec.calls.clear();
    f->setState(esInProgress);
    EXPECT_EQ(modebox->getMode(), fmPage);
    EXPECT_EQ(modebox->getState(), esChanged) << "page mode keeps its state out of the mode box";
    EXPECT_EQ(rec.count("list 5"), 1);

    auto* g = Open<PlainForm>();
    EXPECT_EQ(center->activeConnector(), g->getConnector());
    const int modesBefore = modeSlots.modes;
    // Even a call with false makes this form's connector the active one, taking over from the form
    // opened last, and it updates the list with action 3.
    f->setEnabled(false);
    EXPECT_EQ(center->activeConnector(), c);
    EXPECT_EQ(modeSlots.modes, modesBefore) << "enabling does not refresh the mode box";
    EXPECT_EQ(rec.count("list 3 Minta"), 1);
    f->setEnabled(true);

    // Removing the active connector does not pass the role to the other open form. The active one
    // becomes null and the mode box goes back to read mode, nothing allowed and no state.
    center->unregisterConnector(c);
    EXPECT_EQ(center->activeConnector(), nullptr);
    EXPECT_EQ(modebox->getMode(), fmRead);
    EXPECT_EQ(modebox->getAllowed(), 0);
    EXPECT_EQ(modebox->getState(), esNone);
    // A null connector is accepted; the call just has to return.
    center->unregisterConnector(nullptr);
}

TEST_F(DbFormsTest, ClosingAChangedFormAsksUnlessForced) {
    bool destroyed = false;
    auto* f = new SampleForm(nullptr);
    // Created with new here, so the variable is set by hand; otherwise the check that closing
    // clears it would prove nothing.
    Sample = f;
    // Captures a local by reference, so the form has to be destroyed before the test ends; the
    // forced close below sees to that.
    f->OnDestroy = [&](TObject*) { destroyed = true; };
    f->Show();
    QApplication::processEvents();
    f->setState(esChanged);
    rec.loseDataAnswer = false;
    rec.calls.clear();
    // The answer is no, so the form stays open and the instance variable keeps pointing to it.
    f->Close();
    QApplication::processEvents();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(rec.count("confirmClose Minta"), 1);
    EXPECT_EQ(Sample, f);

    f->closeForm(true);
    QApplication::processEvents();
    EXPECT_TRUE(destroyed);
    // The list was not cleared in between, so the 1 is still the question from the first close.
    EXPECT_EQ(rec.count("confirmClose"), 1) << "a forced close never asks";
    EXPECT_EQ(Sample, nullptr);
    EXPECT_TRUE(center->connectors().empty());

    auto* clean = Open<SampleForm>();
    Sample = clean;
    rec.calls.clear();
    clean->Close();
    QApplication::processEvents();
    EXPECT_EQ(rec.count("confirmClose"), 0);
    EXPECT_EQ(Sample, nullptr);
}

TEST_F(DbFormsTest, BrowseFieldsAndTheSaveActionRule) {
    auto* f = Open<SampleForm>();
    TLabel a(nullptr), b(nullptr);
    int runs = 0;
    // The table ends with an empty entry. The second entry has a control but no handler, so
    // running it gives false.
    const BrowseFieldEntry table[] = {{&a, 0, [&](TObject*) { ++runs; }}, {&b, 0, nullptr}, {}};
    f->setBrowseFields(table);
    const BrowseFieldEntry empty[] = {{}};
    f->setBrowseFields(empty);
    EXPECT_TRUE(f->runBrowseField(&a)) << "an empty table leaves the previous one";
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(f->runBrowseField(&b)) << "an entry without a handler";
    // Null removes the table, while a table holding nothing but its end entry changes nothing.
    f->setBrowseFields(nullptr);
    EXPECT_FALSE(f->runBrowseField(&a));

    TAction save(nullptr);
    bool handled = false;
    for (int state : {esClean, esChanged, esInProgress}) {
        // Sets the field directly to test the rule by itself, without the list and mode box
        // updates of setState.
        f->editState = state;
        f->updateAction(&save, opSave, handled);
        EXPECT_TRUE(handled);
        EXPECT_EQ(save.Enabled, state == esChanged);
    }
    // handled is still true from the loop, so the false afterwards must have been written by
    // updateAction.
    f->updateAction(&save, opNew, handled);
    EXPECT_FALSE(handled);

    DatasetActionSetup s;
    // Works on a setup of its own, without a form; the two checks at the end look at the defaults
    // of the form's own setup instead.
    TDbBaseForm::initActionSetup(s, 3);
    using E = DatasetActionSetup;
    EXPECT_EQ(s.entries[E::Save], 2);
    EXPECT_EQ(s.entries[E::Insert], 0);
    EXPECT_EQ(s.entries[E::Browse], 1);
    EXPECT_EQ(s.entries[E::NavigationUpdate], 0);
    EXPECT_EQ(f->actionSetup.zoomCode, zcWholePage);
    EXPECT_EQ(f->actionSetup.printKind, pkPreview);
}

TEST_F(DbFormsTest, DefaultPrintShowsTheNotImplementedBoxOnce) {
    auto* p = Open<PlainForm>();
    rec.calls.clear();
    // The default print counts as handled and returns true, although all it does is show its box.
    EXPECT_TRUE(center->print(opPrint, 0, 0, 0, 0, pkPreview));
    EXPECT_EQ(rec.count("error"), 1);
    EXPECT_EQ(rec.count("failed"), 0);
    p->closeForm(true);
    QApplication::processEvents();
    rec.calls.clear();
    EXPECT_FALSE(center->print(opPrint, 0, 0, 0, 0, pkPreview));
    EXPECT_EQ(rec.count("failed 20"), 1) << "printing without an active form fails";
}

TEST_F(DbFormsTest, FrameTextsAndMessages) {
    auto* f = Open<SampleForm>();
    ConfigData module, framework;
    // The paths do not exist, so the entries written here are the only ones that can be found.
    module.Open("/nonexistent/modul.txr");
    module.WriteString("van", "Modul szöveg");
    framework.Open("/nonexistent/framekit.txr");
    framework.WriteString("ures", "");
    // A local owned by f: it leaves scope before TearDown closes its owner. Closing f earlier in
    // the test would upset that order.
    TDbFrame frame(f, &framework, &module, "Keret");
    // Starts as true, so the false afterwards must come from getMessage.
    bool found = true;
    EXPECT_TRUE(frame.getMessage("nincs", nullptr, &found).IsEmpty());
    EXPECT_FALSE(found);
    EXPECT_EQ(frame.getMessage("van", nullptr, &found), "Modul szöveg");
    // Without a found flag a missing key comes back as the text itself; with the flag, as above,
    // the result is empty and the flag tells.
    EXPECT_EQ(frame.getMessage("nincs", &module), "nincs");
    EXPECT_EQ(frame.getOwnMessage("nincs"), "nincs");
    // This key exists but its text is empty, and it is treated like a missing one: the key comes
    // back.
    EXPECT_EQ(frame.getOwnMessage("ures"), "ures");
    rec.calls.clear();
    frame.reportMessage("Kész", nullptr);
    EXPECT_EQ(rec.count("message Kész"), 1);
    EXPECT_EQ(frame.connector, f->getConnector());
}

// A main window that can hold MDI children, needed wherever a form is opened as fsMDIChild.
class MdiHost : public TForm {
public:
    MdiHost() : TForm(nullptr) { SetFormStyle(fsMDIForm); }
    ~MdiHost() override { DoDestroy(); }
};

TEST_F(DbFormsTest, CommandObjectOpensOneInstanceAndANewOneAfterClose) {
    auto* host = new MdiHost;
    Application->SetMainForm(host);
    host->SetBounds(0, 0, 800, 600);
    host->Show();
    {
        // The block ends the command objects before their host is deleted. The first two flags are
        // on here and give a maximised MDI child; with both off, as in the second command, the
        // form is normal and not maximised.
        CreateFormFunc cmd(host, &Sample, new FormCreator<SampleForm>, true, true, true);
        PtrHandle none;
        cmd.Execute(none);
        QApplication::processEvents();
        SampleForm* first = Sample;
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->FormStyle(), fsMDIChild);
        EXPECT_EQ(first->WindowState(), wsMaximized);
        // While the instance is open the command succeeds without creating another; the same
        // pointer and a child count of 1 show it.
        EXPECT_TRUE(cmd.execute());
        EXPECT_EQ(Sample, first);
        EXPECT_EQ(host->MDIChildCount(), 1);
        first->Close();
        QApplication::processEvents();
        EXPECT_EQ(Sample, nullptr);
        // Closing cleared the variable, so this call creates a form again. The check is for
        // non-null and not for a different address, since the memory may be reused.
        EXPECT_TRUE(cmd.execute());
        QApplication::processEvents();
        EXPECT_NE(Sample, nullptr);
        Sample->closeForm(true);
        QApplication::processEvents();

        CreateFormFunc normal(host, &Sample, new FormCreator<SampleForm>, false, false, true);
        EXPECT_TRUE(normal.execute());
        QApplication::processEvents();
        EXPECT_EQ(Sample->FormStyle(), fsNormal);
        EXPECT_EQ(Sample->WindowState(), wsNormal);
        Sample->closeForm(true);
        QApplication::processEvents();

        // With neither an instance variable nor a creator there is nothing to open, and execute
        // returns false.
        CreateFormFunc none2(host, static_cast<SampleForm**>(nullptr), nullptr, false, false, true);
        EXPECT_FALSE(none2.execute());
    }
    // Detached before the delete, so that Application does not keep a pointer to a destroyed main
    // form.
    Application->SetMainForm(nullptr);
    delete host;
}

class ModuleForm;
ModuleForm* Module = nullptr;
class ModuleForm : public TQzBaseForm {
public:
    explicit ModuleForm(TComponent* owner) : TQzBaseForm(owner, &Module) { SetCaption("Számlák"); }
    ~ModuleForm() override { DoDestroy(); }
};

TEST_F(DbFormsTest, ModuleFormHeaderFollowsTheWindowStateAndSelectionTitle) {
    auto* host = new MdiHost;
    Application->SetMainForm(host);
    host->SetBounds(0, 0, 900, 650);
    host->Show();
    CreateFormFunc cmd(host, &Module, new FormCreator<ModuleForm>, true, true, true);
    cmd.execute();
    QApplication::processEvents();
    ASSERT_NE(Module, nullptr);
    EXPECT_TRUE(Module->headerPanel->Visible());
    EXPECT_EQ(Module->captionLabel->Caption(), "Számlák");
    // The header with the caption belongs to the maximised state; leaving that state hides it.
    Module->SetWindowState(wsNormal);
    QApplication::processEvents();
    EXPECT_FALSE(Module->headerPanel->Visible());
    Module->closeForm(true);
    QApplication::processEvents();

    // Opened for a selection from a caller button.
    TButton caller(nullptr);
    caller.SetCaption("Partner");
    auto* pick = new ModuleForm(nullptr);
    // Hiding instead of freeing keeps the form after the modal loop, so the test can still read
    // its captions and delete it itself.
    pick->closeActionPreset = caHide;
    // Queued beforehand because showModalFor blocks. The timer fires inside the modal loop and
    // ends it by setting the result; the captured locals are still alive then.
    QTimer::singleShot(0, [&] {
        QApplication::processEvents();
        pick->SetModalResult(mrOk);
    });
    // True because the modal result equals the mrOk passed in. The caller's caption is put before
    // the form's own, in the title and in the header label alike.
    EXPECT_TRUE(pick->showModalFor(mrOk, &caller));
    EXPECT_EQ(pick->Caption(), "Partner - Számlák");
    EXPECT_EQ(pick->captionLabel->Caption(), "Partner - Számlák");
    delete pick;
    Application->SetMainForm(nullptr);
    delete host;
}

TEST_F(DbFormsTest, ModalShowingTurnsAnMdiChildIntoADialog) {
    auto* host = new MdiHost;
    Application->SetMainForm(host);
    host->SetBounds(0, 0, 900, 650);
    host->Show();
    auto* f = new ModuleForm(host);
    f->SetFormStyle(fsMDIChild);
    f->closeActionPreset = caHide;
    bool seenVisible = false;
    QTimer::singleShot(0, [&] {
        QApplication::processEvents();
        // Read while the modal loop runs, as the form is hidden afterwards. isWindow is true for a
        // top-level widget and false for one embedded in the MDI area; the pointer is tested
        // first.
        seenVisible = f->WindowWidget() && f->WindowWidget()->isVisible() && f->WindowWidget()->isWindow();
        f->SetModalResult(mrOk);
    });
    EXPECT_EQ(f->ShowModal(), mrOk);
    EXPECT_TRUE(seenVisible) << "shown as a window of its own";
    // The switch to a normal form with a dialog border is still in place after the modal showing
    // ends.
    EXPECT_EQ(f->FormStyle(), fsNormal);
    EXPECT_EQ(f->BorderStyle(), bsDialog);
    // The form is owned by the host, so it is deleted first, while its owner still exists.
    delete f;
    Application->SetMainForm(nullptr);
    delete host;
}

class Dialog : public TDialogForm {
public:
    Dialog() : TDialogForm(nullptr) {
        designPanel(300, 120, 0);
        SetClientHeight(400);
    }
    ~Dialog() override { DoDestroy(); }
};

TEST_F(DbFormsTest, DialogFormKeepsItsDesignedPanelCentredBelowTheHeader) {
    auto* d = new Dialog;
    d->Show();
    QApplication::processEvents();
    // Without alignment the panel keeps its designed 300 by 120 instead of stretching with the
    // form.
    EXPECT_EQ(d->panMain->Align(), alNone);
    EXPECT_EQ(d->panMain->Width(), 300);
    EXPECT_EQ(d->panMain->Height(), 120);
    // The panel is centred in what remains after taking off 22: with a client height of 400 the
    // top is (400 - 22 - 120) / 2 = 139.
    EXPECT_EQ(d->panMain->Top(), (d->ClientHeight() - 22 - 120) / 2);
    d->closeForm(true);
    QApplication::processEvents();
}

}  // namespace

namespace {

TEST(DropdownButtonFrame, TheMenuDropsUnderTheMainButton) {
    // This test uses no fixture, so it has to do the window set-up itself.
    InitWindows();
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* frame = new TDropdownButton(&form);
    frame->SetParent(&form);
    EXPECT_EQ(frame->Width(), 80);
    EXPECT_EQ(frame->btnDropdown->Width(), 15);
    EXPECT_EQ(frame->btnDropdownButton->Caption(), "Kapcsolat");
    form.Show();
    QApplication::processEvents();
    frame->btnDropdown->Click();  // no menu: nothing happens
    EXPECT_EQ(TPopupMenu::OpenMenu(), nullptr);

    frame->SetBounds(40, 30, 100, 25);
    QApplication::processEvents();
    // The arrow button keeps its 15 and the main button takes the rest: 100 - 15 = 85.
    EXPECT_EQ(frame->btnDropdownButton->Width(), 85);
    int x, y;
    frame->DropPoint(x, y);
    // 25 is the frame's new height, so the menu opens at its lower edge, one pixel in from the
    // left. DropPoint gives screen coordinates, hence mapToGlobal.
    const QPoint expected = frame->Widget()->mapToGlobal(QPoint(1, 25));
    EXPECT_EQ(x, expected.x());
    EXPECT_EQ(y, expected.y());
    bool handled = false;
    // Setting handled is what suppresses the default context menu, so the flag starts as false.
    frame->FrameContextPopup(frame, 5, 5, handled);
    EXPECT_TRUE(handled) << "a right click shows no context menu";
}

// The module screens check rights in their record slots and front functions: with rights a
// feature of the program but no users-and-rights service running, no check lets anything through.
TEST(ModuleRights, WithoutARightsServiceEveryCheckRefuses) {
    QzGuiModule module("", "proba");
    // These two conditions give the refusals below their meaning: rights are switched on and there
    // is no service to ask. If either did not hold, the checks would be testing something else.
    ASSERT_TRUE(module.Switches().IsOn(2)) << "rights are a feature of a module with every switch on";
    ASSERT_EQ(module.RightsService(), nullptr);
    for (int mode : {fmFallback, fmRead, fmNew, fmModify, fmDelete, fmSpecial}) {
        EXPECT_FALSE(module.CheckAccess(mode, 6, 1)) << mode;
        EXPECT_FALSE(module.CheckFunctionRight(mode == fmFallback ? 1 : mode, 6, 1)) << mode;
    }
    // The level check must refuse as well, from the lowest value tried to the highest.
    for (int level : {1, 3, 7, 63}) EXPECT_FALSE(module.CheckAccessLevel(level, 6, 1)) << level;
}

}  // namespace
