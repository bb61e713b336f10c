// The invoice list dialog as a bookkeeper first runs it: opened from the module on a small
// company, only the list type chosen, the list previewed in the dialog by the real list side.
// Each type lists the invoices of the pad with their total.
#include <QApplication>

#include <fstream>
#include <sstream>

#include "nyomtatasfixture.h"
#include "tests/tervix/forms/listjob/listjob.h"
#include "pageout/printinfo.h"
#include "platform/sys/codepage.h"
#include "platform/sys/literal.h"
#include "tervix/modules/szamla/szamlalistaform.h"

namespace szamlatest {
namespace {

class InvoiceListDefaults : public NyomtatasTest {
protected:
    void SetUp() override {
        NyomtatasTest::SetUp();
        if (HasFatalFailure()) return;
        // The real list side over the company's data root.
        RegisterSzamlaListConnector();
        ::setenv("TERVIX_DATA", root.c_str(), 1);
        listjob::AnswerDialogs(true);
    }
    void TearDown() override {
        listjob::AnswerDialogs(false);
        ::unsetenv("TERVIX_DATA");
        NyomtatasTest::TearDown();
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

struct ListTypeCase {
    const char* name;
    int type;  // "Tételes" 2, "Összesítő" 1, "Etikett" 3; 0 the VAT list
    const char* section;
    std::vector<const char*> rows;  // UTF-8 texts of the rows the list must hold
    const char* total;              // UTF-8 text of the total's line
};

// Three invoices of 2.000,00 each on 5 January in the pad {1, 1}; the dialogs keep their defaults
// (serials 0-0, this year's dates), only the list type is chosen.
const ListTypeCase kTypes[] = {
    {"itemised", 2, "SZLA_TETELES", {"\n1,1|1,Kovács Bt.|", "\n1,2|1,Kovács Bt.|", "\n1,3|1,Kovács Bt.|"}, "Összesen:|2,6.000,00|"},
    {"summary", 1, "SZLA_OSSZESITO", {"1 -     3|1,6.000,00|"}, "Összesen:|1,|1,6.000,00|"},
    {"labels", 3, "ZWECKFORM_3422", {"0,Kovács Bt.|0,Kovács Bt.|0,Kovács Bt.|"}, ""},
};

// The queue as UTF-8 text, each cell ending in "|".
std::string Readable(const std::string& queue) {
    std::string text = sys::ToUtf8(queue);
    for (char& ch : text)
        if (ch == '\x7f') ch = '|';
    return text;
}

TEST_F(InvoiceListDefaults, EachTypeWithTheDefaultsListsThePadsInvoices) {
    StoreInvoices(3);
    ASSERT_TRUE(module->Front()->CallFunc(sfSzamlaTetelesLista, nullptr));
    QApplication::processEvents();
    TSzamlaListaForm* f = SzamlaListaForm;
    ASSERT_NE(f, nullptr);
    for (const ListTypeCase& c : kTypes) {
        SCOPED_TRACE(c.name);
        f->params->Edit();
        f->params->Tipus->SetAsInteger(c.type);
        f->params->Post();
        const std::string queue = Readable(Preview(f));
        ASSERT_NE(queue.find(std::string("Section : ") + c.section), std::string::npos) << queue;
        for (const char* row : c.rows) EXPECT_NE(queue.find(row), std::string::npos) << row << "\n" << queue;
        if (*c.total) EXPECT_NE(queue.find(c.total), std::string::npos) << c.total << "\n" << queue;
    }
}

}  // namespace
}  // namespace szamlatest
