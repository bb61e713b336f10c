// The program on a freshly prepared data root: after the first login "Új termék" of the central
// main menu creates a product with two prices and a characteristic, "Termékek" finds it by name,
// a price of it is changed in another warehouse and the list is exported to a spreadsheet.
#include <QApplication>
#include <QTimer>

#include <cstring>
#include <filesystem>
#include <map>

#include "platform/sys/codepage.h"
#include "platform/sys/literal.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/shell.h"
#include "tests/tervix/modules/e2ehelpers.h"
#include "tests/tervix/modules/felugyelet/fixture.h"
#include "tervix/db/engine/opguard.h"
#include "tervix/db/records/anyag.h"
#include "tervix/db/records/param.h"
#include "tervix/forms/framekitimp.h"
#include "tervix/forms/loginform.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/forms/programstart.h"
#include "tervix/forms/qzform.h"
#include "tervix/modules/felugyelet/jelszoform.h"
#include "tervix/modules/keszlet/keszletmodule.h"
#include "tervix/modules/partner/partnermodule.h"
#include "tervix/modules/penzugy/penzugymodule.h"
#include "tervix/modules/torzs/termekform.h"
#include "tervix/modules/torzs/torzsmodule.h"
#include "tervix/services/DBWAnyag.h"
#include "tervix/services/DBWParam.h"
#include "tests/tervix/modules/e2ewidgets.h"
#include "vclkit/Qzdbedit.h"

namespace {

// Runs the whole program after a first login and works it through its menus, forms and keys,
// checking the stored records beside what the form shows. RunAfterFirstLogin gets a condition that
// waits for the product module's data module and a body that does the work. The body first stores
// the warehouses, price forms and characteristic type that the form offers, then creates a product
// and goes on with it. The dialog and opener hooks outlive a test body, so the teardown removes
// them before the base fixture takes the program down.
class ProductRun : public ModulesRunFixture {
protected:
    void TearDown() override {
        vcl::SetDialogHook(nullptr);
        vcl::SetShellOpenHook(nullptr);
        ModulesRunFixture::TearDown();
    }
};

// The company's warehouses 1 and 2, two price forms and a characteristic type.
void PrepareCompany(TShellDMod* d) {
    RDMDb* stock = d->GetAnyag()->GetAnyagDb();
    RDMDb* param = d->GetParam()->GetParamDb();
    // A warehouse that findRead already finds, with result 0, is left as it is; only a missing one
    // is stored. The same holds for the price forms below.
    for (int32_t code : {1, 2}) {
        raktar_rec r{};
        r.raktarkod = code;
        std::strcpy(r.nev, code == 1 ? "Központi"_cp : "Bolt");
        r.artipus = 5;
        r.tizedes = 2;
        r.rogzitesido = 2;
        raktar_rec existing{};
        if (stock->findRead(dbrec::anyag::K_RAKTAR_RAKTARKOD, &code, &existing) != 0) {
            EXPECT_EQ(stock->fillNew(dbrec::anyag::RAKTAR, &r), 0);
        }
    }
    for (int32_t code : {1, 2}) {
        arforma_rec f{};
        f.arformakod = code;
        std::strcpy(f.arformanev, code == 1 ? "Kisker" : "Nagyker");
        // Four bytes are copied, the three letters and the closing zero, straight over the field's
        // own bytes; an assignment could not put text there.
        std::memcpy(&f.rogzitesdatum, "HUF", 4);
        f.rogzitesido = code == 2 ? 2 : 0;
        arforma_rec existing{};
        if (param->findRead(dbrec::param::K_ARFORMA_ARFORMAKOD, &code, &existing) != 0) {
            EXPECT_EQ(param->fillNew(dbrec::param::ARFORMA, &f), 0);
        }
    }
    anyagjellemzo_rec j{};
    j.jellemzokod = 1;
    std::strcpy(j.jellemzonev, "Szín"_cp);
    stock->fillNew(dbrec::anyag::ANYAGJELLEMZO, &j);
}

// Walks the whole price table and keeps the rows of one warehouse and one product, keyed by price
// form. The whole map is compared, so a price too many fails a test just as a missing one does.
std::map<int, double> PricesOf(RDMDb* stock, int32_t warehouse, const char* code) {
    std::map<int, double> out;
    eladasiar_rec p{};
    for (int s = stock->recFirst(dbrec::anyag::ELADASIAR); s == 0; s = stock->recNext())
        if (stock->recRead(p) == 0 && p.raktarkod == warehouse && std::strcmp(p.cikkszam, code) == 0)
            out[static_cast<int>(p.arforma)] = p.ar;
    return out;
}

// The form and the price are posted into the edit row first, and the button then works from that
// row. The product itself is stored only by a later commit.
void PriceRow(TTermekForm& f, int form, double price, int operation) {
    f.arEdit->Edit();
    f.arEdit->arforma->SetAsInteger(form);
    f.arEdit->ar->SetAsFloat(price);
    f.arEdit->Post();
    EXPECT_TRUE(f.priceButton(operation)) << form;
}

TEST_F(ProductRun, CreateFindRepriceAndExportFromTheMainMenu) {
    const std::string exported = base / "aru.xlsx";
    std::vector<std::string> openedFiles;
    // Answers a file dialog with the export path and reports it as accepted, so the run does not
    // wait for a user.
    vcl::SetDialogHook([&](DialogKind, const AnsiString&, AnsiString& path) {
        path = exported.c_str();
        return true;
    });
    vcl::SetShellOpenHook([&](const AnsiString& target, bool) {
        openedFiles.push_back(target.c_str());
        return true;
    });
    // An ASSERT inside the body returns from that lambda only, so a failed one skips the remaining
    // steps of the body while the test itself goes on after the call.
    EXPECT_TRUE(RunAfterFirstLogin(
        root, [] { return GetTorzsGuiModule() && GetTorzsGuiModule()->GetDMod(); },
        [&] {
            TShellDMod* d = GetTorzsGuiModule()->GetDMod();
            PrepareCompany(d);
            RDMDb* stock = d->GetAnyag()->GetAnyagDb();
            // a new product with two prices and a characteristic
            RunMenu(QZForm, "Új termék"_a);
            ASSERT_NE(TermekForm, nullptr);
            TTermekForm& f = *TermekForm;
            EXPECT_EQ(f.getMode(), 4);
            f.product->Edit();
            f.product->cikkszam->SetAsString("E2E1");
            f.product->nev->SetAsString("vegyes gyümölcs"_a);
            f.product->mennyegyseg->SetAsString("kg");
            f.product->Post();
            PriceRow(f, 1, 450, roAdd);
            PriceRow(f, 2, 399.99, roAdd);
            f.jellemzoEdit->Edit();
            f.jellemzoEdit->jellemzokod->SetAsInteger(1);
            f.jellemzoEdit->jellemzoertek->SetAsString("piros");
            f.jellemzoEdit->Post();
            EXPECT_TRUE(f.characteristicButton(roAdd));
            int reason = 0;
            EXPECT_TRUE(f.getConnector()->commit(reason)) << reason;
            // The commit stores the two prices for warehouse 1 together with the new product,
            // though the test did not choose a warehouse.
            EXPECT_EQ(PricesOf(stock, 1, "E2E1"), (std::map<int, double>{{1, 450}, {2, 399.99}}));
            // found by name from the main menu's product search
            RunMenu(QZForm, "Termékek"_a);
            // The menu brings back the same form object, so the reference taken for the new
            // product stays valid below.
            EXPECT_EQ(TermekForm, &f);
            f.filterRow->Edit();
            f.filterRow->nev->SetAsString("vegyes");
            // The search text has to be posted into the filter row before filterEnter runs the
            // search; "vegyes" is only the beginning of the stored name.
            f.filterRow->Post();
            f.filterEnter(f.edNevFilter);
            EXPECT_EQ(f.list->RecordCount(), 1);
            EXPECT_EQ(f.list->cikkszam->AsString(), "E2E1");
            EXPECT_EQ(f.jellemzok->RecordCount(), 1);
            // a price in the other warehouse
            f.cbRaktar->SetKeyValue(2);
            // The key value is set in code, so the change is announced by hand. The price list
            // then belongs to warehouse 2, where this product has none yet.
            f.warehouseChanged();
            EXPECT_EQ(f.arak->RecordCount(), 0);
            PriceRow(f, 1, 470, roAdd);
            EXPECT_TRUE(f.getConnector()->commit(reason)) << reason;
            EXPECT_EQ(PricesOf(stock, 2, "E2E1"), (std::map<int, double>{{1, 470}}));
            // The 470 added in warehouse 2 must not replace the 450 that the same price form has
            // in warehouse 1.
            EXPECT_EQ(PricesOf(stock, 1, "E2E1"), (std::map<int, double>{{1, 450}, {2, 399.99}}));
            // the list into a spreadsheet
            f.exportXls();
            EXPECT_TRUE(std::filesystem::exists(exported));
        }));
}

// Another user renames the product while the window shows it (all products listed, this one
// chosen): the window's save is refused with the other-user box, which names "Frissítés"; F5
// reads the product again (the other user's name in view), and the change typed once more is
// saved.
TEST_F(ProductRun, AfterAnotherUsersChangeF5ReadsTheProductAgainAndTheNextSaveIsStored) {
    using namespace e2e;
    std::vector<std::string> boxes;
    // Message boxes are written into the local vector and answered with Yes. The sink refers to
    // that vector, so it is taken off at the end of the test, before the vector is gone.
    RecordMessageBoxes(boxes, kAnswerYes);
    EXPECT_TRUE(RunAfterFirstLogin(
        root, [] { return GetTorzsGuiModule() && GetTorzsGuiModule()->GetDMod(); },
        [&] {
            TShellDMod* d = GetTorzsGuiModule()->GetDMod();
            PrepareCompany(d);
            RDMDb* stock = d->GetAnyag()->GetAnyagDb();
            // Reads the name from the stored record by its key, so the checks can tell what was
            // saved from what the form merely shows.
            auto stored = [&] {
                arutorzs_rec r{};
                EXPECT_EQ(stock->findRead(dbrec::anyag::K_ARUTORZS_CIKKSZAM, "E2E5", &r), 0);
                return std::string(r.nev);
            };
            RunMenu(QZForm, "Új termék"_a);
            ASSERT_NE(TermekForm, nullptr);
            TTermekForm& f = *TermekForm;
            Type(f.edKod, "E2E5");
            Type(f.edNev, "alma");
            f.product->Edit();
            f.product->mennyegyseg->SetAsString("kg");
            f.product->Post();
            Key(f.edNev, Qt::Key_F2);
            ASSERT_EQ(stored(), "alma") << ::testing::PrintToString(boxes);
            boxes.clear();
            // every product listed ("Mind") and this one chosen in the list
            RunMenu(QZForm, "Termékek"_a);
            ASSERT_EQ(TermekForm, &f);
            f.btnFunc->Click();
            QApplication::processEvents();
            ASSERT_TRUE(f.list->Locate("cikkszam", Variant(AnsiString("E2E5")), {}));
            // Locate only moves the list's cursor; the events are processed so that the form can
            // follow it before the product's name is checked.
            QApplication::processEvents();
            ASSERT_EQ(f.product->nev->AsString(), "alma");
            // the other workstation's save
            {
                // The record is read inside the transaction and only its name is altered, so the
                // rest goes back unchanged. The result of recWrite passes through finish, whose 0
                // means the write is stored. The block ends the guard before the window tries its
                // own save.
                OperationGuard guard(stock);
                ASSERT_TRUE(guard.beginTrans("masik"));
                arutorzs_rec r{};
                ASSERT_EQ(stock->findRead(dbrec::anyag::K_ARUTORZS_CIKKSZAM, "E2E5", &r), 0);
                std::strcpy(r.nev, "alma jonatán"_cp);
                ASSERT_EQ(guard.finish(stock->recWrite(&r)), 0);
            }
            Type(f.edNev, "alma idared");
            Key(f.edNev, Qt::Key_F2);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_NE(boxes[0].find("Az adatot közben egy másik felhasználó módosította!"), std::string::npos) << boxes[0];
            EXPECT_NE(boxes[0].find("(Frissítés)"), std::string::npos) << boxes[0];
            // The refused save must not have replaced the other user's name with the typed "alma
            // idared".
            EXPECT_EQ(stored(), "alma jonatán"_a.str());
            boxes.clear();
            // the user clicks back into the window the box was shown over
            QZForm->WindowWidget()->activateWindow();
            QApplication::processEvents();
            Key(f.edNev, Qt::Key_F5);  // "Frissítés"
            EXPECT_EQ(f.product->nev->AsString(), "alma jonatán"_a) << "the other user's change in view";
            // F5 drops the refused edit as well, so the form is clean. The same text typed again
            // is then saved over the record just read.
            EXPECT_EQ(f.getState(), esClean);
            Type(f.edNev, "alma idared");
            Key(f.edNev, Qt::Key_F2);
            EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
            EXPECT_EQ(stored(), "alma idared");
        }));
    SetMessageboxSink(nullptr);
}

}  // namespace
