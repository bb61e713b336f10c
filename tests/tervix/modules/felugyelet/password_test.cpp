// The password window: its four messages, the store's own refusal, the change itself, and giving
// it up with Escape or "Elvet".
#include <QtTest/QTest>

#include "fixture.h"
#include "platform/sys/codepage.h"
#include "platform/sys/literal.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/modules/felugyelet/jelszoform.h"
#include "tervix/services/DBWBiltosys.h"

namespace {

// Drives the password form against the fixture's database and checks three results together: the
// message box recorded, the form's modal result and the hash held in the store. The table-driven
// cases fill the three fields and call the OK handler directly, without a modal loop. The cancel
// test instead opens the window through the front end and acts on it from a timer. Each test calls
// Start() first, because the form needs the module and the hash lookup needs the system database.
class PasswordWindow : public FelugyeletFixture {
protected:
    std::string StoredHash() {
        jelszohash_rec r{};
        const int32_t id = 1;
        // A missing record gives an empty string, the same as an empty hash, so callers comparing
        // before and after should first know that a record exists.
        if (SystemDb()->keyFind(dbrec::biltosys::K_JELSZOHASH_FELHASZNALOKOD, &id) != 0) return "";
        SystemDb()->recRead(r);
        return r.jelszohash;
    }
};

struct PasswordCase {
    const char* name;
    const char* current;
    const char* fresh;
    const char* repeated;
    // Empty means that no box may appear, which does not imply success: "too_short_for_the_store"
    // expects no box and still no close.
    const char* box;   // the box kind shown, empty: none
    const char* text;  // its text (UTF-8)
    bool closes;
};

class PasswordMessages : public PasswordWindow, public ::testing::WithParamInterface<PasswordCase> {};

TEST_P(PasswordMessages, ShowsItsMessageOrStoresThePassword) {
    const PasswordCase& c = GetParam();
    Start();
    const std::string before = StoredHash();
    // Without this guard a missing record would compare equal to itself, and the refusal cases
    // would pass without proving anything.
    ASSERT_FALSE(before.empty());
    TJelszoForm form(nullptr, module.get(), false);
    form.edRegijelszo->SetText(c.current);
    form.edUjjelszo->SetText(c.fresh);
    form.edUjjelszo2->SetText(c.repeated);
    // Drops anything recorded before the click, so the count of one below belongs to the OK
    // handler alone.
    boxes.boxes.clear();
    form.btnOkClick(nullptr);
    if (*c.box) {
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].kind, c.box);
        EXPECT_EQ(boxes.boxes[0].heading, AnsiString(sys::FromUtf8(c.text)).str());
    } else {
        EXPECT_TRUE(boxes.boxes.empty());
    }
    EXPECT_EQ(form.ModalResult(), c.closes ? mrOk : mrNone);
    // Checks both directions: with closes false the hash must be identical, with closes true it
    // must differ.
    EXPECT_EQ(StoredHash() != before, c.closes) << "the hash changes only with a stored password";
    EXPECT_EQ(form.edUjjelszo->Text(), c.fresh) << "the entries stay";
}

const PasswordCase kPasswordCases[] = {
    {"all_empty", "", "", "", "error", "msg_mandatory_fields", false},
    {"one_empty", "kalmor", "", "abcd", "error", "msg_mandatory_fields", false},
    {"repeat_differs", "kalmor", "abcd", "abce", "error", "Az új jelszó nem egyzik meg az ismétléssel!", false},
    {"wrong_current", "rossz", "abcd", "abcd", "error", "Hibásan megadott aktuális jelszó!", false},
    {"too_short_for_the_store", "kalmor", "ab", "ab", "", "", false},
    {"changed", "kalmor", "abcd", "abcd", "success", "Jelszó átírása sikeresen megtörtént!", true},
};

// The row names become part of the test names, so they must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Felugyelet, PasswordMessages, ::testing::ValuesIn(kPasswordCases),
                         [](const ::testing::TestParamInfo<PasswordCase>& i) { return std::string(i.param.name); });

TEST_F(PasswordWindow, AfterAChangeTheNewPasswordChecksAndTheOldFails) {
    Start();
    TJelszoForm form(nullptr, module.get(), false);
    form.edRegijelszo->SetText("kalmor");
    form.edUjjelszo->SetText("uj1234");
    form.edUjjelszo2->SetText("uj1234");
    form.btnOkClick(nullptr);
    ASSERT_EQ(form.ModalResult(), mrOk);
    EXPECT_TRUE(DMod().GetBiltosys()->CheckPassword("tervix", "uj1234"));
    EXPECT_FALSE(DMod().GetBiltosys()->CheckPassword("tervix", "kalmor"));
    form.Show();
    SaveScreenshot(form.WindowWidget(), "supervision_password");
}

TEST_F(PasswordWindow, EscapeAndElvetCloseWithoutAChange) {
    Start();
    const std::string before = StoredHash();
    for (const char* way : {"escape", "elvet"}) {
        boxes.boxes.clear();
        bool shown = false;
        // Queued before CallFunc, since the window is gone again when that call returns; the
        // callback runs from the event loop while it is open. If no window exists, shown stays
        // false and the test fails.
        QTimer::singleShot(0, [&] {
            if (!JelszoForm) return;
            shown = true;
            JelszoForm->edRegijelszo->SetText("kalmor");
            JelszoForm->edUjjelszo->SetText("abcd");
            JelszoForm->edUjjelszo2->SetText("abcd");
            if (std::string(way) == "escape") QTest::keyClick(JelszoForm->WindowWidget(), Qt::Key_Escape);
            else JelszoForm->btnCancel->Click();
        });
        EXPECT_TRUE(Front().CallFunc(ffJelszo, nullptr)) << way;
        EXPECT_TRUE(shown) << way;
        EXPECT_EQ(JelszoForm, nullptr) << way;
        EXPECT_TRUE(boxes.boxes.empty()) << way;
        EXPECT_EQ(StoredHash(), before) << way;
    }
}

TEST_F(PasswordWindow, TheInitialPasswordWindowSaysWhy) {
    Start();
    // Only the third constructor argument differs, so the label's visibility must follow from it.
    TJelszoForm initial(nullptr, module.get(), true), plain(nullptr, module.get(), false);
    EXPECT_TRUE(initial.labInitial->Visible());
    EXPECT_FALSE(plain.labInitial->Visible());
    EXPECT_EQ(plain.edRegijelszo->MaxLength(), 8);
    EXPECT_EQ(plain.edUjjelszo2->PasswordChar(), '*');
}

}  // namespace
