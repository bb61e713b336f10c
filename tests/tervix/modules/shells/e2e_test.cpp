// The program on a freshly prepared data root with the master-data, partner, finance and stock
// modules: after the first login the code screens open from the central main menu and its menu
// page, a bank and a currency are added and the currency deleted again.
#include <QApplication>
#include <QTimer>

#include <functional>
#include <tuple>
#include <string>

#include "tests/tervix/modules/e2ehelpers.h"
#include "tests/tervix/modules/felugyelet/fixture.h"
#include "platform/sys/codepage.h"
#include "platform/sys/literal.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/forms/central/tervixmenuforms.h"
#include "tervix/forms/central/tervixmodule.h"
#include "tervix/forms/framekitimp.h"
#include "tervix/forms/programstart.h"
#include "tervix/forms/qzform.h"
#include "tervix/modules/felugyelet/jelszoform.h"
#include "tervix/modules/keszlet/keszletmodule.h"
#include "tervix/modules/keszlet/mozgasnemform.h"
#include "tervix/modules/keszlet/raktarform.h"
#include "tervix/modules/partner/partnermodule.h"
#include "tervix/modules/penzugy/penzugymodule.h"
#include "tervix/modules/torzs/afakulcsform.h"
#include "tervix/modules/torzs/codescreens.h"
#include "tervix/modules/torzs/devizaform.h"
#include "tervix/modules/torzs/torzsmodule.h"

namespace {

using ModulesRun = ModulesRunFixture;

// The screens are opened and closed one by one first, then three of them again from the menu page,
// and last the bank and currency screens are reopened for editing. The steps run inside the
// callback while the program is up, and share its one data root, so records added early are still
// there later.
TEST_F(ModulesRun, CodeScreensFromTheCentralMenusAddABankAndACurrency) {
    // Declared outside the callback so that the list outlives the run and can be compared after
    // the program has ended.
    std::vector<std::string> opened;
    EXPECT_TRUE(RunAfterFirstLogin(
        root, [] { return TervixMenuForm != nullptr; },
        [&] {
            // every code screen from the central main menu
            struct Entry {
                const char* caption;
                // The address of the global form pointer, not its value: the form does not exist
                // yet when the table is built, so the pointer is read after the menu item has run.
                TCodeScreenForm** form;
            };
            const Entry entries[] = {{"Bankok", &BankForm},
                                     {"Devizanemek", &DevizaForm},
                                     {"ÁFA kulcsok", &AfakulcsForm},
                                     {"Mennyiségi egységek", &MennyegysegForm},
                                     {"Termékcsoportok", &CikkcsoportForm},
                                     {"Jellemzők", &AnyagjellemzoForm},
                                     {"Besorolások", &BesorolasForm},
                                     {"Mozgásnemek", &MozgasnemForm},
                                     {"Raktár", &RaktarForm}};
            for (const Entry& e : entries) {
                // The captions are UTF-8 here and are converted to the program's own code page
                // before the menu is searched. An item that cannot be run is skipped, and shows up
                // as a gap in the final comparison.
                if (!RunMenu(QZForm, AnsiString(sys::FromUtf8(e.caption)))) continue;
                if (*e.form) opened.push_back(e.caption);
                // Each screen is closed before the next one opens; deleting a null pointer is
                // harmless if nothing opened.
                delete *e.form;
            }
            // the central menu page's links to the warehouses, classifications and product groups
            std::vector<std::string> fromPage;
            for (auto [index, form, name] : {std::tuple{int(tfRaktar), &RaktarForm, "Raktárak"},
                                             std::tuple{int(tfBesorolas), &BesorolasForm, "Besorolások"},
                                             std::tuple{int(tfCikkcsoport), &CikkcsoportForm, "Termékcsoportok"}}) {
                // The link is found by its function index among the page's bindings, not by its
                // caption, so the name in the tuple is just a label for the comparison below.
                for (int i = 0; i < TervixMenuForm->bindings.Count(); ++i)
                    if (TervixMenuForm->bindings.At(i)->index == index)
                        TervixMenuForm->controlClick(static_cast<TObject*>(TervixMenuForm->bindings.At(i)->control));
                // Lets work queued by the click finish before the form pointer is read.
                QApplication::processEvents();
                if (*form) fromPage.push_back(name);
                delete *form;
            }
            // A link that opened no screen leaves its name out, so a failure here shows which one
            // it was.
            EXPECT_EQ(fromPage, (std::vector<std::string>{"Raktárak", "Besorolások", "Termékcsoportok"}));
            RunMenu(QZForm, "Bankok"_a);
            if (BankForm) {
                TCodeScreenForm& f = *BankForm;
                EXPECT_TRUE(f.getConnector()->newRecord());
                f.edit->Edit();
                f.edit->FieldByName("rovidnev")->SetAsString("OTP");
                f.edit->FieldByName("banknev")->SetAsString("Országos Takarék"_a);
                f.edit->Post();
                int reason = 0;
                EXPECT_TRUE(f.getConnector()->commit(reason)) << reason;
                // The freshly prepared data root holds no banks, so the exact count can be
                // checked.
                EXPECT_EQ(f.list->RecordCount(), 1);
            }
            RunMenu(QZForm, "Devizanemek"_a);
            if (DevizaForm) {
                TCodeScreenForm& f = *DevizaForm;
                // Unlike banks, currencies can already exist for a new company, so the counts are
                // compared with this starting number: one more after the commit, the same again
                // after the delete.
                const int before = f.list->RecordCount();
                EXPECT_TRUE(f.getConnector()->newRecord());
                f.edit->Edit();
                f.edit->FieldByName("mnbkod")->SetAsString("XYZ");
                f.edit->FieldByName("devizanev")->SetAsString("Próba"_a);
                // The commit refuses units such as 0 or 5, so a valid one has to be set.
                f.edit->FieldByName("valtasiegyseg")->SetAsInteger(1);
                f.edit->Post();
                int reason = 0;
                EXPECT_TRUE(f.getConnector()->commit(reason)) << reason;
                EXPECT_EQ(f.list->RecordCount(), before + 1);
                // The delete works on the list's current row, so the cursor must be on XYZ first,
                // or another currency could be removed.
                f.list->Locate("mnbkod", "XYZ", 0);
                EXPECT_TRUE(f.getConnector()->deleteRecord(reason)) << reason;
                // The list is reloaded so that the count reflects what is stored, not just the
                // rows the screen was holding.
                f.refreshRec(8);
                EXPECT_EQ(f.list->RecordCount(), before);
            }
        }));
    // The comparison is ordered, so this list must follow the order of the entries table; a new
    // screen has to be added in the same place in both.
    EXPECT_EQ(opened, (std::vector<std::string>{"Bankok", "Devizanemek", "ÁFA kulcsok", "Mennyiségi egységek",
                                                "Termékcsoportok", "Jellemzők", "Besorolások", "Mozgásnemek",
                                                "Raktár"}));
}

}  // namespace
