// What a user types is saved by F2 with the cursor still in the field: on a freshly prepared data
// root, after the first login, a field of an editor is typed into and F2 pressed at once (the
// focus never left the field); the stored record holds the typed text and the window is clean.
#include <QApplication>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "platform/sys/literal.h"
#include "tests/tervix/modules/e2ehelpers.h"
#include "tests/tervix/modules/e2ewidgets.h"
#include "tervix/forms/central/tervixmenuforms.h"
#include "tervix/forms/qzform.h"
#include "tervix/db/datasets/blobsegmentcds.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/modules/szamla/szamlaallomanyform.h"

namespace {

using PendingEditRun = ProgramRunFixture;

TEST_F(PendingEditRun, F2InThePadsNoteStoresTheTypedNote) {
    using namespace e2e;
    std::vector<std::string> boxes;
    RecordMessageBoxes(boxes, kAnswerYes);
    EXPECT_TRUE(RunAfterFirstLogin(
        root, [] { return TervixMenuForm != nullptr; },
        [&] {
            ASSERT_TRUE(RunMenu(QZForm, "Számlatömbök"_a));
            ASSERT_NE(SzamlaAllomanyForm, nullptr);
            TSzamlaAllomanyForm& pads = *SzamlaAllomanyForm;
            Key(pads.edNev, Qt::Key_F3);  // "Új"
            ASSERT_EQ(pads.getMode(), 4);
            Type(pads.edNev, "Jegyzetes");
            Type(pads.edMegj, "Fizetés 8 napon belül.");
            Key(pads.edMegj, Qt::Key_F2);
            EXPECT_EQ(pads.getMode(), 8) << ::testing::PrintToString(boxes);
            EXPECT_EQ(pads.getState(), esClean);
            EXPECT_EQ(pads.detail->nev->AsString(), "Jegyzetes");
            // what the store holds: the pads read again, another one chosen and this one again
            ASSERT_TRUE(pads.refreshRec(0));
            ASSERT_TRUE(pads.list->Locate("nev", Variant(AnsiString("Jegyzetes"))));
            QApplication::processEvents();
            EXPECT_EQ(pads.detail->nev->AsString(), "Jegyzetes");
            EXPECT_EQ(pads.note->BlobField()->AsString(), "Fizetés 8 napon belül."_a);
        }));
    SetMessageboxSink(nullptr);
}

}  // namespace
