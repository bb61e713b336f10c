// The form base: first-show hook, chained events, exception barrier, own modal loop, close rules,
// global form pointer.
#include <gtest/gtest.h>

#include <cstdint>

#include <QApplication>
#include <QTimer>
#include <stdexcept>

#include "testutil.h"
#include "platform/vcl/stdctrls.h"
#include "platform/sys/literal.h"
#include "tervix/db/engine/rdmsession.h"
#include "tervix/forms/baseform.h"
#include "tervix/framework/services/exexception.h"

namespace {

// A form that records what the base's hooks deliver and lets a test steer them through its public
// flags. A test sets throwOnInit or allowClose, shows or closes the form, runs the event queue and
// then reads the counters and lists. Nothing is shown to a user: exception reports land in a list
// instead.
class ProbeForm : public TBaseForm {
public:
    template <class T>
    ProbeForm(TComponent* owner, T** global) : TBaseForm(owner, global) {}
    explicit ProbeForm(TComponent* owner) : TBaseForm(owner) {}
    // DoDestroy has to run here, while the object is still a ProbeForm. Once this body has ended,
    // virtual calls resolve to the base class and the recording members are being destroyed.
    ~ProbeForm() override { DoDestroy(); }
    void initForm() override {
        TBaseForm::initForm();
        // Counted before the throw below, so a set-up that fails still counts as a run.
        ++inits;
        // The loop flag is copied at this moment because showModalFor has returned by the time the
        // test looks at it.
        initInModalLoop = inOwnModalLoop;
        if (throwOnInit) throw Exception("initForm failed");
    }
    // force is ignored: with allowClose false even a forced close gets a refusal here, so a form
    // that closes anyway does so by the base's own rule.
    bool canClose(bool force) override { return allowClose; }
    void focusChanged(TWinControl* control, int entered) override {
        (entered ? focusEntered : focusLeft).push_back(control);
    }
    std::vector<TWinControl*> focusEntered, focusLeft;
    void reportException(const AnsiString& text, const char*) override { reports.push_back(text.str()); }
    int inits = 0;
    bool initInModalLoop = false;
    bool throwOnInit = false;
    bool allowClose = true;
    std::vector<std::string> reports;
};

class BaseFormTest : public ::testing::Test {
protected:
    void SetUp() override { InitWindows(); }
};

TEST_F(BaseFormTest, FirstShowHookRunsOnceAfterTheCreatorsSteps) {
    auto* form = new ProbeForm(nullptr);
    form->closeActionPreset = caHide;
    form->Show();
    EXPECT_EQ(form->inits, 0) << "the hook waits for the posted 0x844D";
    form->SetCaption("Beállítva");
    QApplication::processEvents();
    EXPECT_EQ(form->inits, 1);
    EXPECT_TRUE(form->initialized);
    // A second round of events shows that the hook is not queued again after it has run.
    QApplication::processEvents();
    EXPECT_EQ(form->inits, 1);
    delete form;
}

TEST_F(BaseFormTest, ExceptionsAreReportedAFailedFirstShowClosesTheForm) {
    bool destroyed = false;
    auto* form = new ProbeForm(nullptr);
    form->throwOnInit = true;
    // The flag lives outside the form because the form itself cannot be asked once it is freed. No
    // delete follows in this test, since it would be a second one.
    form->OnDestroy = [&](TObject*) { destroyed = true; };
    form->Show();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(destroyed) << "closed (and freed) after its first-show set-up failed";

    ProbeForm other(nullptr);
    other.closeActionPreset = caHide;
    other.Show();
    QApplication::processEvents();
    struct Case {
        std::function<void()> thrower;
        const char* text;
    };
    // The table below stores plain pointers, so this text needs a named string that outlives the
    // loop. c_str() of a temporary would dangle.
    const std::string lostLink = AnsiString("Megszakadt a kapcsolat az adatbázis-szerverrel!"_a).str();
    const Case cases[] = {
        {[] { throw Exception("osztálykönyvtár"); }, "osztálykönyvtár"},
        {[] { throw ExException("Cím", "Üzenet"); }, nullptr},
        {[] { throw std::logic_error("logic"); }, "logic"},
        {[] { throw std::runtime_error("runtime"); }, "runtime"},
        {[] { throw RDMEngineError(S_NETERR); }, lostLink.c_str()},
    };
    // Each round replaces the handler of the same message and empties the list, so exactly one
    // report must come from the current thrower. The null text belongs to the exception with a
    // title, where the test just looks for the title inside the report.
    for (const Case& c : cases) {
        other.SetMessageHandler(0xB123, [&](TMessage&) { c.thrower(); });
        other.reports.clear();
        // Posting sends the exception through the form's message dispatch, where the barrier sits.
        // Calling the thrower directly would throw into the test.
        PostMessage(other.Handle(), 0xB123, 0, 0);
        QApplication::processEvents();
        ASSERT_EQ(other.reports.size(), 1u);
        if (c.text) EXPECT_EQ(other.reports[0], c.text);
        else EXPECT_NE(other.reports[0].find("Cím"), std::string::npos);
    }
    EXPECT_TRUE(other.WindowWidget()->isVisible()) << "a later handler's exception leaves the form open";
    // A button's handler is guarded by the same barrier.
    auto* b = new TButton(&other);
    b->SetParent(&other);
    b->OnClick = [](TObject*) { throw std::runtime_error("gomb"); };
    other.reports.clear();
    b->Click();
    EXPECT_EQ(other.reports, std::vector<std::string>{"gomb"});
}

TEST_F(BaseFormTest, OwnModalLoopAndItsCloseRules) {
    ProbeForm form(nullptr);
    auto* caller = new TButton(&form);  // stands for a control of the calling form
    TForm callerForm(nullptr);
    caller->SetParent(&callerForm);
    std::vector<unsigned> notes;
    form.SetMessageHandler(WM_FORM_MODALSTART, [&](TMessage&) { notes.push_back(WM_FORM_MODALSTART); });
    form.SetMessageHandler(WM_FORM_MODALEND, [&](TMessage&) { notes.push_back(WM_FORM_MODALEND); });
    form.allowClose = false;
    // A zero timer fires when an event loop next turns, which here happens inside showModalFor.
    // The body therefore sees the form modal and the caller disabled.
    QTimer::singleShot(0, qApp, [&] {
        EXPECT_FALSE(caller->Enabled());
        EXPECT_TRUE(form.isModal());
        form.Close();  // refused: the loop goes on
    });
    // Fires after the refused close above. It lifts the refusal and closes again, which lets
    // showModalFor return.
    QTimer::singleShot(30, qApp, [&] {
        EXPECT_TRUE(form.inOwnModalLoop) << "a refused close must not end the own modal loop";
        form.allowClose = true;
        form.Close();
    });
    // The first argument is the result that counts as success. The close leaves mrCancel, which
    // differs from mrOk, so the call returns false.
    EXPECT_FALSE(form.showModalFor(mrOk, caller));
    EXPECT_EQ(form.ModalResult(), mrCancel);
    EXPECT_TRUE(form.initInModalLoop) << "the first show arrives inside the loop";
    EXPECT_EQ(notes, (std::vector<unsigned>{WM_FORM_MODALSTART, WM_FORM_MODALEND}));
    EXPECT_TRUE(caller->Enabled());
    EXPECT_TRUE(form.WindowWidget()->isVisible()) << "the form stays for the caller to read";
    // A forced close ends it even when canClose refuses; a set result ends it as expected.
    form.Hide();
    form.allowClose = false;
    QTimer::singleShot(0, qApp, [&] { form.closeForm(true); });
    EXPECT_FALSE(form.showModalFor(mrOk, nullptr));
    form.Hide();
    // allowClose is still false here: setting the result ends the loop without asking canClose,
    // and mrOk equals the expected value, so the call returns true.
    QTimer::singleShot(0, qApp, [&] { form.SetModalResult(mrOk); });
    EXPECT_TRUE(form.showModalFor(mrOk, nullptr));
}

TEST_F(BaseFormTest, CloseActionsOfANormalForm) {
    struct Case {
        TCloseAction preset;
        bool allow;
        bool freed;
        bool visible;
    };
    // An allowed close frees a form without a preset, caHide keeps it alive but hidden, and a
    // refused close leaves it alive and visible. The visible value of the first case is not read,
    // because that form is gone.
    for (const Case c : {Case{caNone, true, true, false}, Case{caHide, true, false, false},
                         Case{caNone, false, false, true}}) {
        bool freed = false;
        auto* form = new ProbeForm(nullptr);
        form->OnDestroy = [&](TObject*) { freed = true; };
        form->closeActionPreset = c.preset;
        form->allowClose = c.allow;
        form->Show();
        form->Close();
        QApplication::processEvents();
        EXPECT_EQ(freed, c.freed);
        // A freed form must not be touched, so the visibility check and the delete apply to
        // surviving forms alone.
        if (!freed) {
            EXPECT_EQ(form->WindowWidget()->isVisible(), c.visible);
            delete form;
        }
    }
    // Shown with the class library's ShowModal, a close hides it.
    ProbeForm modal(nullptr);
    QTimer::singleShot(0, qApp, [&] { modal.Close(); });
    EXPECT_EQ(modal.ShowModal(), mrCancel);
}

TEST_F(BaseFormTest, GlobalPointerClearedOnDestroyButNotInsideTheLoop) {
    ProbeForm* global = nullptr;
    // The constructor receives the variable's address before the variable is assigned. Deleting
    // the form later writes null through that address.
    global = new ProbeForm(nullptr, &global);
    delete global;
    EXPECT_EQ(global, nullptr);

    ProbeForm* kept = nullptr;
    kept = new ProbeForm(nullptr, &kept);
    ProbeForm* form = kept;
    form->inOwnModalLoop = true;
    // The address is saved as a number before the delete, because the value of a deleted pointer
    // should not be relied on. Afterwards kept still holds the old address and must not be
    // dereferenced.
    const auto address = reinterpret_cast<std::uintptr_t>(form);
    delete form;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(kept), address) << "a form destroyed inside its own loop leaves the variable";
}

TEST_F(BaseFormTest, FocusHookFollowsTheActiveForm) {
    ProbeForm first(nullptr);
    first.Show();
    QApplication::processEvents();
    auto* second = new ProbeForm(nullptr);
    second->Show();
    QApplication::processEvents();
    EXPECT_TRUE(Screen->OnActiveControlChange != nullptr);
    // second was shown last and holds the hook. Its removal leaves the hook empty although first
    // is still open: the hook is not handed back.
    delete second;
    EXPECT_FALSE(Screen->OnActiveControlChange) << "the destroyed form unhooks itself";
    // Destroying a form that no longer holds the hook leaves the other's hook alone.
    auto* third = new ProbeForm(nullptr);
    third->Show();
    QApplication::processEvents();
    auto* fourth = new ProbeForm(nullptr);
    fourth->Show();
    QApplication::processEvents();
    delete third;
    EXPECT_TRUE(Screen->OnActiveControlChange != nullptr);
    delete fourth;
}

// The focus moves on after the control that had it was deleted with its window (the login
// window after the login): the form is not told that the deleted control lost the focus.
TEST_F(BaseFormTest, AFocusedControlDeletedSinceIsNotToldItLostTheFocus) {
    ProbeForm page(nullptr);
    page.Show();
    QApplication::processEvents();
    auto* other = new TForm(nullptr);
    auto* gone = new TEdit(other);
    gone->SetParent(other);
    other->Show();
    QApplication::processEvents();
    gone->SetFocus();  // the page holds the focus hook: it sees the other window's edit
    QApplication::processEvents();
    ASSERT_EQ(page.currentFocus, gone);
    delete other;
    page.focusLeft.clear();
    ASSERT_TRUE(Screen->OnActiveControlChange != nullptr);
    // The hook is called by hand, so the check does not depend on when the window system reports a
    // focus change. The list was emptied after the delete, so it holds nothing but what this call
    // adds.
    Screen->OnActiveControlChange(nullptr);
    EXPECT_TRUE(page.focusLeft.empty());
    EXPECT_EQ(page.previousFocus, nullptr);
}

}  // namespace
