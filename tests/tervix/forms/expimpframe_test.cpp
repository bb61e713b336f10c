// The export/import file frame: the settings it starts with, the all-columns rule and the column
// positions the column buttons give.
#include <gtest/gtest.h>

#include "platform/sys/codepage.h"
#include "platform/sys/literal.h"
#include "platform/vcl/dbctrls.h"
#include "platform/vcl/dbgrids.h"
#include "testutil.h"
#include "tervix/forms/expimpframe.h"

namespace {

// A job with five columns; its import layout holds the first three.
class PartnerJob : public ExpImpBase {
public:
    // Adds to the list without emptying it first. With `withEmpty` a further row is added at
    // position 0, outside the numbering from 1. An import therefore gives 3 rows, or 4 with the
    // empty column; an export gives 5 or 6.
    void FillDefaultColumns(TSheetColumnCDS* list, bool forImport, bool withEmpty) override {
        const char* names[] = {"partnerkod", "nev", "irszam", "helyseg", "adoszam"};
        const char* contents[] = {"Partnerkód", "Név", "Irányítószám", "Helység", "Adószám"};
        const int count = forImport ? 3 : 5;
        for (int i = 0; i < count; ++i) {
            list->Append();
            list->FieldByName("pozicio")->SetAsInteger(i + 1);
            list->FieldByName("nev")->SetAsString(names[i]);
            list->FieldByName("meret")->SetAsInteger(10);
            list->FieldByName("tartalom")->SetAsString(AnsiString(sys::FromUtf8(contents[i])));
            list->Post();
        }
        if (withEmpty) {
            list->Append();
            list->FieldByName("pozicio")->SetAsInteger(0);
            list->FieldByName("nev")->SetAsString("ures");
            list->FieldByName("meret")->SetAsInteger(1);
            list->FieldByName("tartalom")->SetAsString("Üres"_a);
            list->Post();
        }
        // The list is handed back standing on its first row, not on the one added last.
        list->First();
    }
};

// Reads the list in its own order, so a wrong order shows as well as a wrong number. It moves the
// cursor: afterwards the list stands at its end, on the last row.
std::vector<std::pair<int, std::string>> Positions(TDataSet* list) {
    std::vector<std::pair<int, std::string>> out;
    for (list->First(); !list->Eof(); list->Next())
        out.push_back({list->FieldByName("pozicio")->AsInteger(), list->FieldByName("nev")->AsString().str()});
    return out;
}

class ExpImpFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitWindows();
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 640, 500);
        // The form is passed as the owner and frees the frame, so the test keeps a plain pointer
        // and does not delete it.
        frame = new TExpImpFileFrame(form.get(), nullptr);
    }
    void AllColumnsOff() {
        job.Settings()->Edit();
        job.Settings()->FieldByName("defcols")->SetAsBoolean(false);
        job.Settings()->Post();
        // Called by hand, since no check box is clicked here; it makes the frame follow the
        // changed setting.
        frame->defcolsClick();
    }
    // Picks the basic layout's row with that name and presses the button.
    void Press(TButton* button, const char* name) {
        // The loop stops on the wanted row, because the handler works with the current row of the
        // basic layout. A name that is not there leaves the cursor at the end.
        for (frame->basicLayout->First(); !frame->basicLayout->Eof(); frame->basicLayout->Next())
            if (frame->basicLayout->FieldByName("nev")->AsString() == name) break;
        // The handler tells what to do from the control it is given, so no real click is needed.
        frame->columnHandler(button);
    }
    std::unique_ptr<TForm> form;
    TExpImpFileFrame* frame = nullptr;
    PartnerJob job;
};

TEST_F(ExpImpFrameTest, ANewImportStartsWithAllColumns) {
    frame->Setup(1, nullptr, &job);
    TDataSet* s = job.Settings();
    EXPECT_EQ(s->FieldByName("tipus")->AsInteger(), 1);
    EXPECT_EQ(s->FieldByName("kodlap")->AsInteger(), 1250);
    EXPECT_EQ(s->FieldByName("datumforma")->AsInteger(), 2);
    EXPECT_EQ(s->FieldByName("szamforma")->AsInteger(), 2);
    EXPECT_TRUE(s->FieldByName("fejlec")->AsBoolean());
    EXPECT_TRUE(s->FieldByName("defcols")->AsBoolean());
    EXPECT_FALSE(frame->panColButtons->Enabled());
    EXPECT_FALSE(frame->gridCol->Enabled());
    EXPECT_FALSE(frame->chkAutocol->Visible());
    EXPECT_EQ(frame->basicLayout->RecordCount(), 4);  // the import layout and the empty column
    EXPECT_EQ(frame->defaultColumns->RecordCount(), 3);
    EXPECT_EQ(frame->fileKinds->RecordCount(), 4);
    EXPECT_EQ(frame->codePages->RecordCount(), 4);
    EXPECT_EQ(frame->buffer->FieldByName("feluliras")->AsInteger(), 1);
    // With all columns ticked the buttons do nothing.
    Press(frame->btnColAdd, "nev");
    // The press above reached the handler directly, past the disabled panel, so the handler itself
    // has to check the setting.
    EXPECT_TRUE(job.Columns()->IsEmpty());
    AllColumnsOff();
    EXPECT_TRUE(frame->panColButtons->Enabled());
    EXPECT_TRUE(frame->gridCol->Enabled());
    form->Show();
    SaveScreenshot(form->Widget(), "expimp_frame");
}

TEST_F(ExpImpFrameTest, ColumnPositions) {
    // Setup with 0 gives the export layout, so all five columns can be picked, "helyseg" and
    // "adoszam" among them.
    frame->Setup(0, nullptr, &job);
    AllColumnsOff();
    Press(frame->btnColAdd, "nev");
    EXPECT_EQ(Positions(job.Columns()), (std::vector<std::pair<int, std::string>>{{1, "nev"}}));
    Press(frame->btnColAdd, "nev");  // a name already in the list is refused
    EXPECT_EQ(job.Columns()->RecordCount(), 1);
    Press(frame->btnColAdd, "irszam");
    Press(frame->btnColAdd, "helyseg");
    // Positions 1, 2, 5: the next one gets 6.
    job.Columns()->Last();
    job.Columns()->Edit();
    job.Columns()->FieldByName("pozicio")->SetAsInteger(5);
    job.Columns()->Post();
    Press(frame->btnColAdd, "adoszam");
    EXPECT_EQ(Positions(job.Columns()), (std::vector<std::pair<int, std::string>>{
                                            {1, "nev"}, {2, "irszam"}, {5, "helyseg"}, {6, "adoszam"}}));
    // Relies on the comparison above having walked the list to its end: the current row is the
    // last one, "adoszam". It shows that the content is copied along with the name.
    EXPECT_EQ(job.Columns()->FieldByName("tartalom")->AsString(), "Adószám"_a);

    // Inserting at position 2 moves the old 2.. one place on.
    RenumberSheetColumns(&job, job.Columns(), 0);
    job.Columns()->First();
    // The cursor is now on "irszam" at position 2, which is where the new column goes. "irszam",
    // "helyseg" and "adoszam" move from 2, 3, 4 to 3, 4, 5.
    job.Columns()->Next();
    Press(frame->btnColInsert, "partnerkod");
    EXPECT_EQ(Positions(job.Columns()), (std::vector<std::pair<int, std::string>>{
                                            {1, "nev"}, {2, "partnerkod"}, {3, "irszam"}, {4, "helyseg"}, {5, "adoszam"}}));

    // Deleting the last row leaves the cursor on the new last row; the list is numbered from 1.
    job.Columns()->Last();
    frame->columnHandler(frame->btnColDel);
    EXPECT_EQ(job.Columns()->RecordCount(), 4);
    EXPECT_EQ(job.Columns()->RecNo(), 4);
    // Removing the first row shows the renumbering: what stood at 2, 3 and 4 has to come out as 1,
    // 2 and 3.
    job.Columns()->First();
    frame->columnHandler(frame->gridCol);  // a double click on the list deletes too
    EXPECT_EQ(Positions(job.Columns()), (std::vector<std::pair<int, std::string>>{
                                            {1, "partnerkod"}, {2, "irszam"}, {3, "helyseg"}}));
    // "Összes" puts the default columns back.
    frame->allColumnsClick();
    EXPECT_EQ(job.Columns()->RecordCount(), 5);
}

TEST(RenumberTest, GapAndFromOne) {
    InitWindows();
    PartnerJob job;
    TSheetColumnCDS list(nullptr);
    job.FillDefaultColumns(&list, false, false);
    // The last argument is the position to leave free. The first two rows keep 1 and 2, the third
    // skips 3 and gets 4, and the rest follow with 5 and 6.
    RenumberSheetColumns(&job, &list, 3);
    EXPECT_EQ(Positions(&list), (std::vector<std::pair<int, std::string>>{
                                    {1, "partnerkod"}, {2, "nev"}, {4, "irszam"}, {5, "helyseg"}, {6, "adoszam"}}));
    // With 0 no position is left free, so the gap made above closes and the fifth row is at 5
    // again.
    RenumberSheetColumns(&job, &list, 0);
    EXPECT_EQ(Positions(&list).back().first, 5);
}

}  // namespace
