// The program's list screens while the database server is away: each screen, opened from the
// main menu before the outage, answers a refresh (F5) with the reason in a box and "the search
// failed" on the status line, never with a count of rows; once the server is back the same window
// lists again. Leaving the program during an outage ends it without a box of an unexpected error.
#include <QApplication>

#include <set>
#include <string>
#include <vector>

#include "platform/sys/codepage.h"
#include "platform/sys/literal.h"
#include "tests/casename.h"
#include "tests/tervix/modules/e2ehelpers.h"
#include "tervix/forms/dbbaseform.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/db/datasets/param/fkvszamlacds.h"
#include "tervix/db/datasets/param/gyujtokodcds.h"
#include "tervix/modules/torzs/fkvszamform.h"
#include "tervix/modules/torzs/gyujtokodform.h"
#include "vclkit/Messageboxform.h"

namespace {

std::string U(const AnsiString& text) { return sys::ToUtf8(std::string_view(text.str())); }

// How a list screen is opened: its item of the main menu, or (null) the ledger-account window
// the master-data module opens for a pad's account choice.
struct ListScreen {
    const char* name;
    const char* menu;
    // What the user types in the window's filter before the refresh (a search of the typed text).
    void (*filter)(TDbBaseForm*) = nullptr;
};

// "1" typed in the window's filter field `field`.
template <class Form>
void TypeInFilter(TDbBaseForm* f, const char* field) {
    auto* w = dynamic_cast<Form*>(f);
    ASSERT_NE(w, nullptr);
    w->filter->Edit();
    w->filter->FieldByName(field)->SetAsString("1");
    w->filter->Post();
}

const ListScreen kScreens[] = {
    {"company", "Saját cég(ek)"},
    {"users", "Felhasználók"},
    {"invoicePads", "Számlatömbök"},
    {"paymentMethods", "Fizetési módok"},
    {"invoiceTypes", "Számlatípusok"},
    {"collectorCodes", "Gyűjtőkódok", [](TDbBaseForm* f) { TypeInFilter<TGyujtokodForm>(f, "gyujtokod"); }},
    {"banks", "Bankok"},
    {"ledgerAccounts", nullptr, [](TDbBaseForm* f) { TypeInFilter<TFkvszamForm>(f, "fkvszamlaszam"); }},
};

class OutageRun : public ProgramRunFixture {
protected:
    void SetUp() override {
        ProgramRunFixture::SetUp();
        if (HasFatalFailure()) return;
        RecordMessageBoxes(boxes, kAnswerYes);
    }
    void TearDown() override {
        if (serverrun::OnServer()) serverrun::Back();
        ProgramRunFixture::TearDown();
    }
    std::vector<std::string> boxes;
};

std::set<TDbBaseForm*> ShownDataForms() {
    std::set<TDbBaseForm*> out;
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (auto* f = dynamic_cast<TDbBaseForm*>(Screen->Forms(i)); f && f->Widget()->isVisible()) out.insert(f);
    return out;
}

bool Ready() {
    KeszletGuiModule* k = GetKeszletGuiModule();
    return k && k->GetDMod() && k->GetDMod()->GetAnyag() && GetTorzsGuiModule();
}

// Every list screen in turn: opened, refreshed during the outage, refreshed after it.
TEST_F(OutageRun, EveryListScreenSaysTheSearchFailedDuringAnOutage) {
    if (!serverrun::OnServer()) GTEST_SKIP() << "an outage of the database server";
    const std::string failed = U(AnsiString("A keresés nem sikerült!"_a));
    EXPECT_TRUE(RunAfterFirstLogin(root, Ready, [&] {
        for (const ListScreen& s : kScreens) {
            SCOPED_TRACE(s.name);
            const std::set<TDbBaseForm*> before = ShownDataForms();
            if (s.menu) {
                if (!RunMenu(QZForm, AnsiString(sys::FromUtf8(s.menu).c_str()))) continue;
            } else {
                OpenFkvszamForm(GetTorzsGuiModule(), nullptr);
            }
            for (int i = 0; i < 5; ++i) QApplication::processEvents();
            TDbBaseForm* f = nullptr;
            for (TDbBaseForm* shown : ShownDataForms())
                if (!before.count(shown)) f = shown;
            ASSERT_NE(f, nullptr);
            if (s.filter) s.filter(f);
            boxes.clear();
            ASSERT_TRUE(serverrun::Outage());
            f->getConnector()->refresh(0);
            for (int i = 0; i < 3; ++i) QApplication::processEvents();
            EXPECT_EQ(U(QZForm->labStatusMessage->Caption()), failed);
            ASSERT_FALSE(boxes.empty());
            EXPECT_NE(boxes.front().find("Megszakadt a kapcsolat"), std::string::npos) << boxes.front();
            ASSERT_TRUE(serverrun::Back());
            boxes.clear();
            f->getConnector()->refresh(0);
            for (int i = 0; i < 3; ++i) QApplication::processEvents();
            EXPECT_NE(U(QZForm->labStatusMessage->Caption()), failed);
            EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
            f->Close();
            for (int i = 0; i < 3; ++i) QApplication::processEvents();
        }
    }));
}

// The program left with lists open while the server is away, or once it is back after a restart
// (every connection of the workstation ended): its work was committed before, so it ends without
// a box of an unexpected error or of a problem at the shutdown, with its exit status 0.
struct LeaveCase {
    const char* name;
    bool serverBack;
};

class LeaveDuringOutage : public OutageRun, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveDuringOutage, LeavingTheProgramEndsCleanly) {
    if (!serverrun::OnServer()) GTEST_SKIP() << "an outage of the database server";
    EXPECT_TRUE(RunAfterFirstLogin(root, Ready, [&] {
        RunMenu(QZForm, "Felhasználók"_a);
        RunMenu(QZForm, "Számlatömbök"_a);
        RunMenu(QZForm, "Partnerek"_a);
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        boxes.clear();
        ASSERT_TRUE(serverrun::Outage());
        if (GetParam().serverBack) { ASSERT_TRUE(serverrun::Back()); }
    }));
    EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
}

INSTANTIATE_TEST_SUITE_P(Leaving, LeaveDuringOutage,
                         ::testing::Values(LeaveCase{"ServerAway", false}, LeaveCase{"ServerRestarted", true}),
                         [](const auto& info) { return casename::Make(info.index, info.param.name); });

}  // namespace
