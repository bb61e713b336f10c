// The maintenance window's task numbering and pages, the frames window's single-frame caption,
// and the export/import log lines.
#include <gtest/gtest.h>

#include "platform/sys/literal.h"
#include "platform/vcl/dbgrids.h"
#include "testutil.h"
#include "tervix/forms/expimplog.h"
#include "tervix/forms/karbantartform.h"

namespace {

// Tests the windows that gather frames into pages, and the log that import and export frames
// write. CountingFrame takes the place of a real task frame and counts its refreshes, and its
// deletion through a counter kept outside it. Frames are added to a form first; runFrames then
// fills the task list, whose current record decides which page is active. The remaining tests
// cover the browse field table, the caption of a window with one or two frames, and the exact
// lines of the log.
class CountingFrame : public TQzKarbantartasFrame {
public:
    CountingFrame(TDbBaseForm* host, const AnsiString& title, int* deleted = nullptr)
        : TQzKarbantartasFrame(host, title), deleted_(deleted) {}
    ~CountingFrame() override {
        if (deleted_) ++*deleted_;
    }
    void refreshFrame() override { ++refreshed; }
    int refreshed = 0;

private:
    // May be null when nobody counts; otherwise the integer must outlive the frame, as the
    // destructor writes to it.
    int* deleted_;
};

TEST(KarbantartTest, TasksAreNumberedInOrderAndPickTheirPage) {
    InitWindows();
    auto* form = new TKarbantartForm(nullptr);
    KarbantartForm = form;  // the creator keeps it; the form clears it when it goes
    int deleted = 0;
    auto* first = new CountingFrame(form, "Partnerek összevonása"_a);
    auto* unwanted = new CountingFrame(form, "Nem kell", &deleted);
    auto* third = new CountingFrame(form, "Számlák újraszámolása"_a);
    form->addFrame(form, first, true);
    // A frame added with false is deleted by the form at once, so the pointer must not be used
    // afterwards.
    form->addFrame(form, unwanted, false);
    form->addFrame(form, third, true);
    EXPECT_EQ(deleted, 1);
    ASSERT_TRUE(form->runFrames());
    TClientDataSet* list = form->funcList;
    ASSERT_EQ(list->RecordCount(), 2);
    EXPECT_EQ(list->RecNo(), 1);
    EXPECT_EQ(list->FieldByName("kod")->AsInteger(), 1);
    EXPECT_EQ(list->FieldByName("nev")->AsString(), "Partnerek összevonása"_a);
    list->Next();
    // Numbers go only to the frames that were kept: the third one made gets kod 2 and page index
    // 1.
    EXPECT_EQ(list->FieldByName("kod")->AsInteger(), 2);
    EXPECT_EQ(list->FieldByName("nev")->AsString(), "Számlák újraszámolása"_a);
    EXPECT_EQ(form->pageFunc.ActivePageIndex(), 1);
    EXPECT_TRUE(third->Parent() == form->pageFunc.Page(1).sheet);
    EXPECT_EQ(first->refreshed, 1);
    EXPECT_EQ(third->refreshed, 1);
    list->First();
    EXPECT_EQ(form->pageFunc.ActivePageIndex(), 0);
    EXPECT_EQ(form->pageFunc.Control()->ActivePage(), form->pageFunc.Page(0).sheet);

    // Refresh loads every frame again without rebuilding the list.
    EXPECT_FALSE(form->refreshRec(0));
    // Both frames were loaded again although refreshRec returned false, so that result does not
    // mean the refresh was skipped.
    EXPECT_EQ(first->refreshed, 2);
    EXPECT_EQ(third->refreshed, 2);
    EXPECT_EQ(list->RecordCount(), 2);
    int reason = 0;
    EXPECT_FALSE(form->commitRec(reason));
    EXPECT_FALSE(form->newRec());
    EXPECT_TRUE(form->browseRec(0));
    form->Show();
    SaveScreenshot(form->Widget(), "maintenance_window");
    delete form;
    EXPECT_EQ(KarbantartForm, nullptr);
}

TEST(KarbantartTest, BrowseFieldTable) {
    InitWindows();
    TKarbantartForm form(nullptr);
    auto* frame = new CountingFrame(&form, "x");
    form.addFrame(&form, frame, true);
    TLabel label(nullptr);
    // The empty entry ends the table and is counted with it: one label plus the end gives a size
    // of 2.
    const BrowseFieldEntry table[] = {{&label, 0, nullptr}, {}};
    frame->setBrowseFields(table);
    ASSERT_NE(frame->BrowseFields(), nullptr);
    EXPECT_EQ(frame->BrowseFields()->size(), 2u);
    // A table with nothing but its end leaves the earlier one in place; only a null pointer
    // removes it.
    const BrowseFieldEntry empty[] = {{}};
    frame->setBrowseFields(empty);
    EXPECT_EQ(frame->BrowseFields()->size(), 2u);
    frame->setBrowseFields(nullptr);
    EXPECT_EQ(frame->BrowseFields(), nullptr);
}

TEST(KarbantartTest, FramesWindowWithOneFrameTakesItsTitle) {
    InitWindows();
    for (int count : {1, 2}) {
        TDbFramesForm form(nullptr);
        for (int i = 0; i < count; ++i)
            form.addFrame(&form, new TDbFrame(&form, nullptr, nullptr, "Partner export"));
        form.initForm();
        EXPECT_EQ(form.Caption(), count == 1 ? AnsiString("Partner export") : AnsiString("DBFrame keret"));
        // A single frame hides its tab, as the window caption already shows the title; with two
        // frames the tabs stay visible.
        EXPECT_EQ(form.pageFunc.Page(0).sheet->TabVisible(), count != 1);
        EXPECT_TRUE(form.runFrames());
    }
}

TEST(ExpImpLogTest, LinesOfTheLog) {
    InitWindows();
    TForm form(nullptr);
    auto* memo = new TMemo(&form);
    memo->SetParent(&form);
    ExpImpFrameLog log("Partner import", memo);
    log.logLine("12 partner beolvasva");
    log.logFailure("3. sor: hibás adószám"_a);
    log.logSuccess("kész"_a);
    log.logSeparator();
    const std::string dashes(60, '-');
    // A failure or success writes dashes, a line with the title and result, then the message. With
    // the plain line and the last separator that makes 1 + 3 + 3 + 1 = 8 lines.
    const std::vector<std::string> expected = {
        "12 partner beolvasva", dashes, "Partner import"_a.str() + " hibás"_a.str(), "3. sor: hibás adószám"_a.str(),
        dashes, "Partner import sikeres", "kész"_a.str(), dashes};
    // Must stop the test on a mismatch, because the loop below indexes expected by the memo's line
    // count.
    ASSERT_EQ(memo->Lines().Count(), static_cast<int>(expected.size()));
    for (int i = 0; i < memo->Lines().Count(); ++i) EXPECT_EQ(memo->Lines().Strings(i).str(), expected[i]) << i;
    ExpImpFrameLog none("x", nullptr);
    none.logFailure("y");  // without a memo nothing happens
}

}  // namespace
