// The binding helpers every module form uses: the change-handler guard, the control bindings and
// the lookup dataset factories.
#include <gtest/gtest.h>

#include "platform/vcl/dbctrls.h"
#include "tervix/db/datasets/work/nevcds.h"
#include "tervix/forms/modulebinding.h"
#include "tests/tervix/forms/testutil.h"
#include "vclkit/Qzdbedit.h"

namespace {

// Tests how a data source's change handler is suspended and put back, and how controls and
// datasets are wired to each other. The guard takes the handler away for its scope and returns it
// at the end only if the source has none by then. The string of calls records which handler ran,
// so each step can be checked by the letter it adds.
TEST(DisableDataChange, TheSavedHandlerComesBackOnlyWhereNoneWasSetMeanwhile) {
    TDataSource source(nullptr);
    std::string calls;
    source.OnDataChange = [&](TObject*, TField*) { calls += "a"; };
    {
        DisableDataChange guard(&source);
        EXPECT_FALSE(source.OnDataChange);
    }
    ASSERT_TRUE(source.OnDataChange);
    source.OnDataChange(nullptr, nullptr);
    EXPECT_EQ(calls, "a");

    {
        DisableDataChange guard(&source);
        source.OnDataChange = [&](TObject*, TField*) { calls += "b"; };
    }
    // The source already had a handler when the guard ended, so the saved one was dropped: the
    // string grows from "a" to "ab", not "aa".
    source.OnDataChange(nullptr, nullptr);
    EXPECT_EQ(calls, "ab") << "the handler set inside the scope stays";

    {
        DisableDataChange guard(&source);
        // Restore hands the "b" handler back early, which the next call proves by making the
        // string "abb". The guard then holds nothing more, so the null set after it survives the
        // end of the scope.
        guard.Restore();
        source.OnDataChange(nullptr, nullptr);
        source.OnDataChange = nullptr;  // cleared after the early restore: the end puts nothing back
    }
    EXPECT_FALSE(source.OnDataChange);
    EXPECT_EQ(calls, "abb");

    { DisableDataChange none(nullptr); }
}

TEST(BindToField, SetsSourceThenFieldNameAndTheFactoriesOpenTheirDatasets) {
    InitWindows();
    TForm form(nullptr);
    TNevCDS* names = nullptr;
    TDataSource* source = nullptr;
    int changes = 0;
    // Both pointers go in null and come back set, with the dataset already open and attached to
    // the source.
    CreateLookupCDS(names, source, [&](TObject*, TField*) { ++changes; }, &form);
    ASSERT_NE(names, nullptr);
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(names->Active());
    EXPECT_EQ(source->DataSet(), names);
    names->Append();
    names->FieldByName("kod")->SetAsInteger(1);
    names->FieldByName("nev")->SetAsString("Egy");
    names->Post();
    // Appending, setting fields and posting may each report a change, so only the fact of a report
    // is checked, not a number.
    EXPECT_GT(changes, 0);

    auto* edit = new TQzDBEdit(&form);
    auto* combo = new TDBLookupComboBox(&form);
    auto* check = new TDBCheckBox(&form);
    BindToField(edit, source, names->FieldByName("nev"));
    BindToField(combo, source, names->FieldByName("kod"));
    // A null field is allowed: the control still gets the source, and its field name stays empty.
    BindToField(check, source, nullptr);
    EXPECT_EQ(edit->DataSource(), source);
    EXPECT_EQ(edit->DataField(), "nev");
    // The posted row is still the current one, so the bound edit shows its name.
    EXPECT_EQ(edit->Text(), "Egy");
    EXPECT_EQ(combo->DataField(), "kod");
    EXPECT_EQ(check->DataSource(), source);
    EXPECT_EQ(check->DataField(), "");

    TNevCDS* plain = nullptr;
    CreateCDS(plain, &form);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->Active());
    EXPECT_EQ(plain->RecordCount(), 0);

    // a binding table of the end row alone binds nothing
    FieldBind table[] = {FieldBind()};
    auto* untouched = new TQzDBEdit(&form);
    // The row without a control ends the table, so here the walk stops before it binds anything.
    table[0].control = nullptr;
    bindFields(source, table);
    EXPECT_EQ(untouched->DataSource(), nullptr);
}

}  // namespace
