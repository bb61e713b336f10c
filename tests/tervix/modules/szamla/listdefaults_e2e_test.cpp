// The invoice list and VAT list dialogs as a bookkeeper first runs them: opened from the module on
// a small company, only the list type (and for the VAT list the pad) chosen, the list previewed in
// the dialog by the real list side. Each type lists the invoices of the pad with their total.
#include <QApplication>

#include <fstream>
#include <sstream>

#include "nyomtatasfixture.h"
#include "tests/tervix/forms/listjob/listjob.h"
#include "pageout/printinfo.h"
#include "platform/sys/codepage.h"
#include "platform/sys/literal.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/db/datasets/szamla/szlalstcds.h"
#include "tervix/modules/szamla/szamlalistaform.h"
#include "vclkit/Rowselector.h"

namespace szamlatest {
namespace {

class InvoiceListDefaults : public RealListSideTest {
protected:
    void TearDown() override {
        delete AFAListaForm;
        QApplication::processEvents();
        RealListSideTest::TearDown();
    }
    // The dialog's list previewed: its queue, "" without a preview.
    std::string Preview(TListDialogForm* f) {
        if (f->viewMode == 1) f->printRec(0, 0, 0, 0, -1, 1);
        EXPECT_TRUE(f->printRec(0, 0, 0, 0, -1, 1));
        QApplication::processEvents();
        auto* c = dynamic_cast<DBWListConnector*>(f->getListConnector());
        if (!c || !c->PreviewPage()) {
            std::string shownText;
            for (const auto& e : sink.errors) shownText += e.text + " | " + e.details + "\n";
            ADD_FAILURE() << "no preview\n" << shownText;
            return {};
        }
        std::ifstream in(c->JobInfo()->GetQueueFile(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

enum class ListDialog { invoices, vat };

struct ListTypeCase {
    const char* name;
    ListDialog dialog;
    int type;  // invoices: "Tételes" 2, "Összesítő" 1, "Etikett" 3; VAT: "Tételes" 2, "Kivonat" 1
    const char* section;
    std::vector<const char*> rows;  // UTF-8 texts of the rows the list must hold
    const char* total;              // UTF-8 text of the total's line
};

// Three printed invoices of 2 x 1.000,00 at 27 % on 5 January in the pad {1, 1}; the dialogs keep
// their defaults (serials 0-0, no dates: the working year up to the working date), only the list
// type is chosen, and in the VAT list the pad. Each invoice is 2.000,00 with 540,00 VAT.
const ListTypeCase kTypes[] = {
    {"itemised", ListDialog::invoices, 2, "SZLA_TETELES",
     {"\n1,1|1,Kovács Bt.|", "\n1,2|1,Kovács Bt.|", "\n1,3|1,Kovács Bt.|"}, "Összesen:|2,6.000,00|"},
    {"summary", ListDialog::invoices, 1, "SZLA_OSSZESITO", {"1 -     3|1,6.000,00|"}, "Összesen:|1,|1,6.000,00|"},
    {"labels", ListDialog::invoices, 3, "ZWECKFORM_3422", {"0,Kovács Bt.|0,Kovács Bt.|0,Kovács Bt.|"}, ""},
    {"vat itemised", ListDialog::vat, 2, "AFA_TETELES",
     {"1,2026.01.05|1,N1-000001/26|1,Kovács Bt.|1,2.000,00|1,27%|1,|1,540,00|",
      "1,2026.01.05|1,N1-000002/26|1,Kovács Bt.|1,2.000,00|1,27%|1,|1,540,00|",
      "1,2026.01.05|1,N1-000003/26|1,Kovács Bt.|1,2.000,00|1,27%|1,|1,540,00|"},
     "1,27% ÁFA összesen:|1,|1,|1,6.000,00|1,27%|1,|1,1.620,00|"},
    {"vat extract", ListDialog::vat, 1, "AFA_KIVONAT", {"1,2026.01.05|1,    1 -     3|1,6.000,00|1,27%|1,|1,1.620,00|"},
     "1,27% ÁFA összesen:|1,|1,6.000,00|1,27%|1,|1,1.620,00|"},
};

// The queue as UTF-8 text, each cell ending in "|".
std::string Readable(const std::string& queue) {
    std::string text = sys::ToUtf8(queue);
    for (char& ch : text)
        if (ch == '\x7f') ch = '|';
    return text;
}

TEST_F(InvoiceListDefaults, EachTypeWithTheDefaultsListsThePadsInvoices) {
    line = [](szamlatetel_rec& t) { t.afakulcs = 27; };
    const std::vector<int> serials = StoreInvoices(3);
    // The VAT lists count issued invoices only: the three are printed.
    int counter = 0;
    ASSERT_EQ(DMod()->szamla->SzamlaNyomtatva(SzamlaKulcs{1, 1, serials.front()}, serials.back(), false, counter, true), 0);
    ASSERT_TRUE(module->Front()->CallFunc(sfSzamlaTetelesLista, nullptr));
    QApplication::processEvents();
    TSzamlaListaForm* f = SzamlaListaForm;
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(module->Front()->CallFunc(sfSzamlaAfaLista, nullptr));
    QApplication::processEvents();
    TAFAListaForm* vat = AFAListaForm;
    ASSERT_NE(vat, nullptr);
    // The pad {1, 1} chosen, as a bookkeeper must before the VAT list lists anything.
    for (vat->allPads->First(); !vat->allPads->Eof(); vat->allPads->Next())
        if (vat->allPads->allomanyjelleg->AsInteger() == 1 && vat->allPads->allomanykod->AsInteger() == 1) break;
    vat->mover->Move(RowSelector::moveToTarget);
    ASSERT_EQ(vat->chosenPads->RecordCount(), 1);
    for (const ListTypeCase& c : kTypes) {
        SCOPED_TRACE(c.name);
        TListDialogForm* dialog = c.dialog == ListDialog::vat ? static_cast<TListDialogForm*>(vat) : f;
        TDataSet* params = c.dialog == ListDialog::vat ? static_cast<TDataSet*>(vat->params) : f->params;
        params->Edit();
        params->FieldByName("Tipus")->SetAsInteger(c.type);
        params->Post();
        const std::string queue = Readable(Preview(dialog));
        ASSERT_NE(queue.find(std::string("Section : ") + c.section), std::string::npos) << queue;
        for (const char* row : c.rows) EXPECT_NE(queue.find(row), std::string::npos) << row << "\n" << queue;
        if (*c.total) { EXPECT_NE(queue.find(c.total), std::string::npos) << c.total << "\n" << queue; }
    }
}

}  // namespace
}  // namespace szamlatest
