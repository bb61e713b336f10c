// The module's own menu, navigator node and menu page, built only for product 7, and the central
// module's invoice entries forwarded to this front.
#include <QApplication>
#include <algorithm>

#include "szamlafixture.h"
#include "tervix/forms/central/tervixmodule.h"
#include "tervix/modules/szamla/kodforms.h"
#include "tervix/modules/szamla/ngmszamlaexpform.h"
#include "tervix/modules/szamla/szamlaallomanyform.h"
#include "tervix/modules/szamla/szamlakarbantart.h"
#include "tervix/modules/szamla/szamlakereses.h"
#include "tervix/modules/szamla/szamlakeszites.h"
#include "tervix/modules/szamla/szamlalistaform.h"
#include "tervix/modules/szamla/szamlalogoform.h"
#include "tervix/modules/szamla/szamlamenuform.h"
#include "tervix/modules/szamla/szamlavevolista.h"

namespace szamlatest {
namespace {

// Takes one level only: the captions of a submenu need a call of their own on its children.
// Separators stay in the result as "-", so comparing the lists checks the grouping too.
std::vector<std::string> Captions(const std::vector<UIFuncInfo>& items) {
    std::vector<std::string> out;
    for (const UIFuncInfo& f : items) out.push_back(S(f.caption));
    return out;
}

// The module info is still filled in with the front and the name; only the function list is empty.
TEST_F(SzamlaModuleTest, ProductSixBuildsNoMenuOfItsOwn) {
    Start();
    UIModuleInfo* info = nullptr;
    module->GetModuleInfo(info);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->functions.empty());
    EXPECT_EQ(info->front, module->Front());
    EXPECT_EQ(S(info->name), "Számlázás");
}

TEST_F(SzamlaModuleTest, ProductSevenHasTheMenuTheNodeAndTheMenuPage) {
    // The product has to be set before Start, so that the module sees it from the beginning.
    context.productVariant = 7;
    // The program's 24-pixel pictures, in its order (14 new document, 16 reports, 17 top info).
    context.toolbarBitmaps[1] =
        "recsave.bmp,recnew.bmp,reccancel.bmp,recdel.bmp,print.bmp,preview.bmp,recfirst.bmp,recprev.bmp,recnext.bmp,"
        "reclast.bmp,recbrowse.bmp,pagewidth.bmp,pageheight.bmp,pageopt.bmp,newdata.bmp,browsedata.bmp,reports.bmp,"
        "topinfo.bmp";
    Start();
    UIModuleInfo* info = nullptr;
    module->GetModuleInfo(info);
    ASSERT_NE(info, nullptr);
    // Fatal, because the lines below take the first element and an iterator one past it, which an
    // empty list does not have.
    ASSERT_FALSE(info->functions.empty());
    // The first entry is the navigator node, recognised by its visitor; the entries after it are
    // the menu proper.
    const UIFuncInfo& node = info->functions[0];
    ASSERT_NE(node.visitor, nullptr);
    EXPECT_EQ(node.visitor->group, 6000);
    EXPECT_EQ(S(node.caption), "Számlázás");
    // A copy without the node, so the positions shift by one: menu[3], the pads entry, is
    // functions[4].
    std::vector<UIFuncInfo> menu(info->functions.begin() + 1, info->functions.end());
    const std::vector<std::string> top = Captions(menu);
    const std::vector<std::string> want = {
        "Számlák", "Új számla", "Új egyszerűsített számla", "Számlatömbök", "-", "Szállító levelek",
        "Új szállító levél", "Szállítólevél tömbök", "-", "Egyéb bizonylatok", "Új egyéb bizonylat", "Egyéb tömbök",
        "-", "Gyűjtő számlák", "-", "Ismétlődő számlák", "Új ismétlődő számla", "-", "Listák", "-", "Alap adatok", "-",
        "Beállítások", "-", "Karbantartás", "-", "Export/Import"};
    EXPECT_EQ(top, want);
    // Finds a submenu by its caption and returns the captions of its children. An unknown caption
    // gives an empty list, so a renamed group shows up as a failed comparison below.
    const auto group = [&](const char* caption) {
        for (const UIFuncInfo& f : menu)
            if (S(f.caption) == caption) return Captions(f.children);
        return std::vector<std::string>{};
    };
    EXPECT_EQ(group("Alap adatok"),
              (std::vector<std::string>{"Fizetési módok", "Számlatípusok", "Deviza számlák", "Kedvezmény táblázat"}));
    EXPECT_EQ(group("Listák").size(), 11u);

    // A menu entry runs its function: "Számlatömbök" opens the pads window.
    menu[3].operation->Execute(*std::make_unique<PtrHandle>());
    QApplication::processEvents();
    EXPECT_NE(SzamlaAllomanyForm, nullptr);

    // The node opens the menu page once; its links run the bound functions.
    node.visitor->activate();
    QApplication::processEvents();
    ASSERT_NE(SzamlaMenuForm, nullptr);
    TSzamlaMenuForm* page = SzamlaMenuForm;
    // A second activation must find the page already open. The saved pointer is compared because a
    // check for null would also pass if a new page had replaced the first.
    node.visitor->activate();
    EXPECT_EQ(SzamlaMenuForm, page);
    EXPECT_EQ(S(page->Caption()), "Számlázás");
    // With 25 bindings the valid positions are 0 to 24, so the next two lines check both ends of
    // the list.
    EXPECT_EQ(page->bindings.Count(), 25);
    EXPECT_EQ(page->bindings.At(0)->index, sfSzamlaKereses);
    EXPECT_EQ(page->bindings.At(24)->index, sfTetelkodLista);
    // The click goes through the page's own handler with the link found by its component name, so
    // both the name and its binding are tested.
    page->controlClick(page->FindComponent("labFizmod"));
    QApplication::processEvents();
    EXPECT_NE(FizetesimodForm, nullptr);
    page->SetBounds(0, 0, 800, 580);
    SaveScreenshot(page->Widget(), "szamla_menu_page");
}

// A feature switched off: the links it greys on the menu page.
struct GreyCase {
    const char* name;
    // The number of the switch to turn off; 0 means that none is touched, as in the case with
    // everything on.
    int sw;
    // The last name in the list is also the link the test clicks, so it should be one that opens a
    // window the test looks for.
    std::vector<const char*> greyed;
};

class MenuGreyTest : public SzamlaModuleTest, public ::testing::WithParamInterface<GreyCase> {};

// Greying only changes the colour of a link. The test therefore checks two things: that exactly
// the listed links are grey, and that a grey link can still be clicked.
TEST_P(MenuGreyTest, LinksOfASwitchedOffFeatureAreGreyAndStillWork) {
    const GreyCase& c = GetParam();
    context.productVariant = 7;
    if (c.sw) SetSwitch(c.sw, false);
    Start();
    UIModuleInfo* info = nullptr;
    module->GetModuleInfo(info);
    ASSERT_NE(info, nullptr);
    ASSERT_FALSE(info->functions.empty());
    info->functions[0].visitor->activate();
    QApplication::processEvents();
    TSzamlaMenuForm* page = SzamlaMenuForm;
    ASSERT_NE(page, nullptr);
    // Every case looks at all six links, so a switch that greys too much fails as well. The
    // payment methods link is in no case's list and must keep its colour throughout.
    const std::vector<const char*> all = {"labNormalSzamla", "labSzallitoLevel", "labSzallitotombok",
                                          "labEgyebSzamla", "labEgyebtombok", "labFizmod"};
    for (const char* name : all) {
        // The cast gives null both for a missing component and for one that is not a page link.
        auto* link = dynamic_cast<TPageLink*>(page->FindComponent(name));
        ASSERT_NE(link, nullptr) << name;
        const bool grey = std::find_if(c.greyed.begin(), c.greyed.end(), [&](const char* g) {
                              // Comparing through std::string compares the texts; two const char
                              // pointers would be compared by address.
                              return std::string(g) == name;
                          }) != c.greyed.end();
        EXPECT_EQ(link->Font().Color() == kGreyColor, grey) << name;
    }
    if (!c.greyed.empty()) {
        // A grey link still runs its function.
        page->controlClick(page->FindComponent(c.greyed.back()));
        QApplication::processEvents();
        // Either window will do, since the clicked link depends on the case: the delivery note
        // pads with switch 35, the other document pads with switch 38.
        EXPECT_TRUE(SzallitoAllomanyForm != nullptr || EgyebAllomanyForm != nullptr);
    }
    page->SetBounds(0, 0, 800, 580);
    SaveScreenshot(page->Widget(), (std::string("szamla_menu_page_") + c.name).c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Switches, MenuGreyTest,
    ::testing::Values(GreyCase{"AllOn", 0, {}},
                      GreyCase{"NoDeliveryNotes", 35, {"labSzallitoLevel", "labSzallitotombok"}},
                      GreyCase{"NoOtherDocuments", 38, {"labEgyebSzamla", "labEgyebtombok"}}),
    [](const auto& info) { return std::string(info.param.name); });

// One invoice entry of the central module: where it forwards and what it opens.
struct CentralCase {
    const char* name;
    // The entry's number in the central module, which differs from the number in this front:
    // central entry 56, for example, is function 36 here.
    int central;
    int function;
    // The digit at the end of a name is the position in the matching array of the test, so
    // "issue2" means the simplified invoice window. Two entries may open the same window:
    // functions 0 and 6 both expect "search0".
    const char* opens;  // "pads0".."pads2", "payments", "types", "issue0".."issue3", "list0".."list2", "vat", "logo",
                        // "search0".."search2", "customers", "maintenance", "navexport", "later", "nothing"
};

class CentralEntryTest : public SzamlaModuleTest, public ::testing::WithParamInterface<CentralCase> {};

// The forwarding is checked first, by lookup alone, and then the forwarded function is called.
// Each window pointer is compared with what the case expects, for null as well as for set, so an
// entry that opens a second window beside the right one fails too.
TEST_P(CentralEntryTest, TheCentralEntryOpensItsWindow) {
    const CentralCase& c = GetParam();
    const TervixForward f = TervixForwardOf(c.central);
    ASSERT_EQ(f.moduleId, kModSzamla);
    ASSERT_EQ(f.function, c.function);
    Start();
    // Boxes shown while the module started must not be counted for the entry.
    boxes.boxes.clear();
    EXPECT_TRUE(module->Front()->CallFunc(f.function, nullptr));
    QApplication::processEvents();
    const std::string opens = c.opens;
    EXPECT_EQ(SzamlaAllomanyForm != nullptr, opens == "pads0");
    EXPECT_EQ(SzallitoAllomanyForm != nullptr, opens == "pads1");
    EXPECT_EQ(EgyebAllomanyForm != nullptr, opens == "pads2");
    EXPECT_EQ(FizetesimodForm != nullptr, opens == "payments");
    EXPECT_EQ(SzamlatipusForm != nullptr, opens == "types");
    // The array holds copies of the global pointers, taken after the call and before any of these
    // windows is deleted, so the checks and the deletions work on the same windows.
    TSzamlaKeszitesForm* issuing[] = {SzamlaKeszitesForm, SzallitolevelKeszitesForm, EgyszeruSzamlaKeszitesForm,
                                       EgyebbizKeszitesForm};
    for (int kind = 0; kind < 4; ++kind)
        EXPECT_EQ(issuing[kind] != nullptr, opens == "issue" + std::to_string(kind)) << kind;
    // Most of these pointers are null in a given case; deleting a null pointer does nothing, so no
    // test is needed.
    for (TSzamlaKeszitesForm* form : issuing) delete form;
    EXPECT_EQ(NGMSzamlaExpForm != nullptr, opens == "navexport");
    delete NGMSzamlaExpForm;
    TSzamlaListaForm* lists[] = {SzamlaListaForm, SzallitolevelListaForm, EgyebbizListaForm};
    for (int kind = 0; kind < 3; ++kind) EXPECT_EQ(lists[kind] != nullptr, opens == "list" + std::to_string(kind)) << kind;
    for (TSzamlaListaForm* form : lists) delete form;
    EXPECT_EQ(AFAListaForm != nullptr, opens == "vat");
    delete AFAListaForm;
    EXPECT_EQ(SzamlaLogoForm != nullptr, opens == "logo");
    delete SzamlaLogoForm;
    QApplication::processEvents();
    TSzamlaKeresesForm* searches[] = {SzamlaKeresesForm, SzallitolevelKeresesForm, EgyebbizKeresesForm};
    for (int kind = 0; kind < 3; ++kind)
        EXPECT_EQ(searches[kind] != nullptr, opens == "search" + std::to_string(kind)) << kind;
    for (TSzamlaKeresesForm* form : searches) delete form;
    EXPECT_EQ(SzamlaVevoListaForm != nullptr, opens == "customers");
    delete SzamlaVevoListaForm;
    EXPECT_EQ(SzamlaKarbantartForm != nullptr, opens == "maintenance");
    delete SzamlaKarbantartForm;
    // An unexpected message box fails the case even if the right window opened.
    EXPECT_EQ(!boxes.boxes.empty(), opens == "later");
    if (opens == "later") {
        const char* key = SzamlaCaptionKey(c.function);
        const AnsiString note = key ? "A funkció neve: "_a + module->GetText(key) : "A(z) Számlázás modul egyik funkciója"_a;
        EXPECT_EQ(boxes.boxes[0].text, note.str());
    }
}

// The name of each case becomes part of the test's name, where GoogleTest takes no accents, spaces
// or hyphens, and no two cases may share one.
INSTANTIATE_TEST_SUITE_P(
    Forwards, CentralEntryTest,
    ::testing::Values(CentralCase{"Szamlak", 0, 0, "search0"}, CentralCase{"UjSzamla", 1, 1, "issue0"},
                      CentralCase{"Szallitolevelek", 2, 2, "search1"}, CentralCase{"UjSzallitolevel", 3, 3, "issue1"},
                      CentralCase{"Egyszerusitett", 4, 6, "search0"}, CentralCase{"UjEgyszerusitett", 5, 7, "issue2"},
                      CentralCase{"Egyebbiz", 6, 8, "search2"}, CentralCase{"UjEgyebbiz", 7, 9, "issue3"},
                      CentralCase{"Szamlatombok", 8, 12, "pads0"}, CentralCase{"SzallitoTombok", 9, 13, "pads1"},
                      CentralCase{"EgyebTombok", 10, 14, "pads2"}, CentralCase{"FizetesiModok", 22, 33, "payments"},
                      CentralCase{"Szamlatipusok", 32, 31, "types"}, CentralCase{"SzamlaLista", 36, 42, "list0"},
                      CentralCase{"SzallitoLista", 37, 43, "list1"}, CentralCase{"EgyebLista", 38, 44, "list2"},
                      CentralCase{"AfaLista", 39, 45, "vat"}, CentralCase{"VevoLista", 40, 41, "customers"},
                      CentralCase{"Logo", 48, 35, "logo"}, CentralCase{"Karbantartas", 56, 36, "maintenance"},
                      CentralCase{"NavExport", 62, 40, "navexport"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace szamlatest
