// The VAT list dialog of the invoice module: printed invoices of the sample pad previewed through
// the program's invoice list connector and the list engine, the itemised list and the extract.
#include <QApplication>

#include "nyomtatasfixture.h"
#include "platform/vcl/forms.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/db/datasets/szamla/szlalstcds.h"
#include "tervix/lists/listconn/szamlalistconnector.h"
#include "tervix/modules/szamla/szamlalistaform.h"
#include "tests/tervix/forms/listjob/listjob.h"
#include "vclkit/Rowselector.h"

namespace szamlatest {
namespace {

// Drives the VAT list dialog as a user would: stores invoices, marks them printed, opens the
// dialog through the module, moves one pad to the chosen side and previews both kinds of list. The
// dialog is reached through the global AFAListaForm, which TearDown deletes before the base
// fixture is taken down.
class VatListDialog : public NyomtatasTest {
protected:
    void SetUp() override {
        NyomtatasTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here.
        if (HasFatalFailure()) return;
        RegisterSzamlaListConnector();
        setenv("TERVIX_DATA", sys::ToOsPath(root).c_str(), 1);
        listjob::AnswerDialogs(true);
    }
    void TearDown() override {
        listjob::AnswerDialogs(false);
        // TearDown also runs after a failed SetUp or an early assert; delete does nothing on a
        // null pointer.
        delete AFAListaForm;
        QApplication::processEvents();
        unsetenv("TERVIX_DATA");
        NyomtatasTest::TearDown();
    }
};

TEST_F(VatListDialog, PreviewsTheListsOfTheChosenPad) {
    const std::vector<int> serials = StoreInvoices(2);
    for (int s : serials) {
        int counter = 0;
        ASSERT_EQ(DMod()->szamla->SzamlaNyomtatva(SzamlaKulcs{1, 1, s}, s, false, counter, true), 0);
    }
    ASSERT_TRUE(module->Front()->CallFunc(sfSzamlaAfaLista, nullptr));
    QApplication::processEvents();
    TAFAListaForm* f = AFAListaForm;
    ASSERT_NE(f, nullptr);
    f->SetBounds(0, 0, 1200, 900);
    // The loop only positions the dataset: the break leaves the cursor on pad 1/1 for the move
    // that follows.
    for (f->allPads->First(); !f->allPads->Eof(); f->allPads->Next())
        if (f->allPads->allomanyjelleg->AsInteger() == 1 && f->allPads->allomanykod->AsInteger() == 1) break;
    f->mover->Move(RowSelector::moveToTarget);
    ASSERT_EQ(f->chosenPads->RecordCount(), 1);
    for (int kind : {2, 1}) {
        SCOPED_TRACE(kind);
        f->params->Edit();
        f->params->Tipus->SetAsInteger(kind);
        // The chosen kind must be posted before printRec, or the row would still be in edit state.
        f->params->Post();
        EXPECT_TRUE(f->printRec(0, 0, 0, 0, -1, 1));
        QApplication::processEvents();
        EXPECT_EQ(f->viewMode, 1);
        ASSERT_NE(f->getListConnector(), nullptr);
        EXPECT_GE(f->getListConnector()->getPageCount(), 1);
        // The streamed text is evaluated only when the check fails, so errors[0] is not touched on
        // an empty list.
        EXPECT_TRUE(sink.errors.empty()) << sink.errors[0].text << " " << sink.errors[0].details;
        SaveScreenshot(f->Widget(), kind == 2 ? "afa_lista_preview_teteles" : "afa_lista_preview_kivonat");
        // Leaves the preview, so that viewMode 1 in the second pass comes from its own printRec.
        f->setPreviewMode(0);
    }
}

}  // namespace
}  // namespace szamlatest
