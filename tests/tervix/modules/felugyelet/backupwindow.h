// The data backup window opened through the supervision front on a data root with two companies
// ("Minta Kft." and "Második Bt."), several companies switched on.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "fixture.h"
#include "platform/sys/literal.h"
#include "tervix/db/datasets/biltosys/cegcds.h"
#include "tervix/modules/felugyelet/adatmentesform.h"
#include "tervix/services/QzFelugyelet.h"

// Builds a data root with a second company and opens the backup window over it, for tests that
// derive from it. SetUp runs in a fixed order: the switch is set before Start, the company is
// created through the service, and only then is the window opened, so its list is loaded with both
// companies present. The helpers share the list's cursor with the window, moving it to a row
// before they act on it.
class BackupWindow : public FelugyeletFixture {
protected:
    void SetUp() override {
        FelugyeletFixture::SetUp();
        SetSwitches(true, -1, 1);   // several companies
        Start();
        TDBWCegCDS ds(nullptr);
        ds.CreateDataSet();
        ds.Append();
        ds.FieldByName("cegnev")->SetAsString("Második Bt."_a);
        ds.Post();
        int32_t code = 0;
        // A fatal assertion leaves SetUp at once, so the test body is skipped, but TearDown still
        // runs.
        ASSERT_EQ(DMod().GetFelugyelet()->CreateCeg(&ds, &code, true), 0);
        ASSERT_EQ(code, 2);
        ASSERT_TRUE(Front().CallFunc(8, nullptr));
        form = AdatmentesForm;
        ASSERT_NE(form, nullptr);
        list = form->dbList;
    }
    void TearDown() override {
        // The window goes before the base fixture takes down what it works on. If SetUp stopped
        // before the window opened, deleting a null pointer does nothing.
        delete AdatmentesForm;
        FelugyeletFixture::TearDown();
    }
    std::vector<int> companies() {
        std::vector<int> out;
        for (list->First(); !list->Eof(); list->Next()) out.push_back(list->FieldByName("ceg")->AsInteger());
        list->First();
        return out;
    }
    std::vector<std::string> log() const {
        std::vector<std::string> out;
        for (int i = 0; i < form->lvJelentes->ItemCount(); ++i) out.push_back(form->lvJelentes->Items(i)->Caption.str());
        return out;
    }
    // Walks from the first row and stops at the count or at the end of the list, so a count of 2
    // on three rows reaches rows one and two. The cursor goes back to the first row afterwards.
    void mark(const char* field, int count) {
        int n = 0;
        for (list->First(); !list->Eof() && n < count; list->Next(), ++n) form->ToggleMark(field);
        list->First();
    }
    // Leaves the cursor on the row it found, unlike mark. If no row has all three values the test
    // fails but runs on, with the cursor at the end.
    void markRow(int ceg, int tipus, int kod, const char* field) {
        for (list->First(); !list->Eof(); list->Next()) {
            if (list->FieldByName("ceg")->AsInteger() == ceg && list->FieldByName("tipus")->AsInteger() == tipus &&
                list->FieldByName("kod")->AsInteger() == kod) {
                form->ToggleMark(field);
                return;
            }
        }
        ADD_FAILURE() << "no row " << ceg << ":" << tipus << ":" << kod;
    }
    std::string cfg() const { return dir / "cfg/felugyelet.cfg"; }
    TAdatmentesForm* form = nullptr;
    TDbMaintainCDS* list = nullptr;
};
