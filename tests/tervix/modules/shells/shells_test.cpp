// The master-data, partner, finance and stock modules over a temporary company: every front
// index and the first past each table, the main menus with their separators and groups, the
// navigator entries, the menu pages' bindings, the parameter defaults and the data module across
// notifications 4 and 5.
#include <QApplication>

#include <map>
#include <set>

#include "tests/tervix/modules/felugyelet/fixture.h"
#include "platform/sys/codepage.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/param/paramcds.h"
#include "tervix/db/records/param.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/modules/keszlet/keszletmodule.h"
#include "tervix/modules/keszlet/raktarform.h"
#include "tervix/modules/keszlet/keszletlista.h"
#include "tervix/modules/keszlet/rkonyvkereses.h"
#include "tervix/modules/keszlet/rkonyvkeszites.h"
#include "tervix/modules/partner/partnerkeresesform.h"
#include "tervix/modules/partner/partnerkeszitesform.h"
#include "tervix/modules/partner/partnerexpimpform.h"
#include "tervix/modules/partner/partnerkarbantartform.h"
#include "tervix/modules/partner/partnermodule.h"
#include "tervix/modules/torzs/termekexpimpform.h"
#include "tervix/modules/penzugy/kiegyenliteskeresesform.h"
#include "tervix/modules/penzugy/penzugymodule.h"
#include "tervix/modules/penzugy/szamlakiegyenlitesform.h"
#include "tervix/modules/torzs/arformaform.h"
#include "tervix/modules/torzs/argeneralasform.h"
#include "tervix/modules/torzs/fkvszamform.h"
#include "tervix/modules/torzs/gyujtokodform.h"
#include "tervix/modules/torzs/afakulcsform.h"
#include "tervix/modules/torzs/codescreens.h"
#include "tervix/modules/torzs/arfolyamform.h"
#include "tervix/modules/torzs/devizaform.h"
#include "tervix/modules/torzs/termekform.h"
#include "tervix/modules/torzs/torzsmodule.h"
#include "tervix/services/DBWParam.h"

namespace {

enum class Mod { Torzs, Partner, Penzugy, Keszlet };
// The names go into test names, traces and screenshot files, so they are kept to plain lower case
// letters.
const char* ModName(Mod m) {
    switch (m) {
        case Mod::Torzs: return "torzs";
        case Mod::Partner: return "partner";
        case Mod::Penzugy: return "penzugy";
        case Mod::Keszlet: return "keszlet";
    }
    return "";
}
// The number of indexes the front of the module answers. Valid ones run from 0 to one less, so the
// count itself is the first index past the table: for Torzs 31 is answered and 32 is not.
int FuncCount(Mod m) {
    switch (m) {
        case Mod::Torzs: return 32;
        case Mod::Partner: return 13;
        case Mod::Penzugy: return 51;
        case Mod::Keszlet: return 24;
    }
    return 0;
}

// What a call of the index shows while the later screens are not built: "warning", "window"
// (the maintenance window), "" nothing; "false" for an index past the table.
std::string Expected(Mod m, int index) {
    // Comes first, so that an index past the table is not mistaken for one that does nothing.
    if (index >= FuncCount(m)) return "false";
    // Each module needs an entry, even an empty one, because at() throws for a missing key. Torzs
    // 9 is the one index that still shows the warning.
    static const std::map<Mod, std::set<int>> warn = {
        {Mod::Torzs, {9}},
        {Mod::Partner, {}},
        {Mod::Penzugy, {}},
        {Mod::Keszlet, {}},
    };
    if (warn.at(m).count(index)) return "warning";
    // This condition and the two below all mean one open window; an index that opens one has to be
    // added to one of them. Keszlet 4 is found in the last and gives "window", while Keszlet 3
    // matches none and falls through to "".
    if ((m == Mod::Torzs && index == 29) || (m == Mod::Keszlet && index == 10)) return "window";
    if ((m == Mod::Torzs && (index == 0 || index == 11 || index == 12 || index == 18 || index == 20)) ||
        (m == Mod::Penzugy && (index == 27 || index == 28)))
        return "window";
    if ((m == Mod::Keszlet && (index <= 2 || index == 4 || (index >= 13 && index <= 15))) || (m == Mod::Torzs && (index == 1 || index == 2 || index == 4 || index == 5 || index == 6 || index == 14 || index == 15 || index == 16 || index == 19 || index == 31)) || (m == Mod::Partner && (index <= 2 || index == 6 || index == 7)))
        return "window";
    // The index is valid and the call succeeds, but neither a box nor one of the windows in
    // kWindows is expected.
    return "";
}

std::string U(const AnsiString& s) { return sys::ToUtf8(s.c_str()); }

// Holds the addresses of the global form pointers, not their values, so each count sees the
// present state. A window missing here would be neither counted nor closed, and a test that
// expects it would find 0. The casts are needed because a pointer to a derived form pointer does
// not convert to TForm**.
TForm** const kWindows[] = {reinterpret_cast<TForm**>(&TorzsKarbantartForm), reinterpret_cast<TForm**>(&KeszletKarbantartForm),
                            reinterpret_cast<TForm**>(&BankForm),           reinterpret_cast<TForm**>(&MennyegysegForm),
                            reinterpret_cast<TForm**>(&CikkcsoportForm),    reinterpret_cast<TForm**>(&AnyagjellemzoForm),
                            reinterpret_cast<TForm**>(&BesorolasForm), reinterpret_cast<TForm**>(&AfakulcsForm), reinterpret_cast<TForm**>(&DevizaForm), reinterpret_cast<TForm**>(&ArfolyamForm), reinterpret_cast<TForm**>(&RaktarForm), reinterpret_cast<TForm**>(&MozgasnemForm), reinterpret_cast<TForm**>(&TermekForm), reinterpret_cast<TForm**>(&PartnerKeresesForm), reinterpret_cast<TForm**>(&PartnerKeszitesForm), reinterpret_cast<TForm**>(&PartnerExpImpForm), reinterpret_cast<TForm**>(&PartnerKarbantartForm), reinterpret_cast<TForm**>(&TermekExpImpForm),
                            reinterpret_cast<TForm**>(&GyujtokodForm), reinterpret_cast<TForm**>(&GyujtotipusForm),
                            reinterpret_cast<TForm**>(&FkvszamForm), reinterpret_cast<TForm**>(&CikkcsoportArformaForm),
                            reinterpret_cast<TForm**>(&ArgeneralasForm), reinterpret_cast<TForm**>(&KiegyenlitesKeresesForm),
                            reinterpret_cast<TForm**>(&SzamlaKiegyenlitesForm),
                            reinterpret_cast<TForm**>(&RaktariKonyvelesKeresesForm), reinterpret_cast<TForm**>(&RaktarikonyvKeszitesForm), reinterpret_cast<TForm**>(&KartonListaTervixForm), reinterpret_cast<TForm**>(&LeltarListaTervixForm), reinterpret_cast<TForm**>(&RaktariKonyvelesListaTervixForm)};
// Counts the pointers that are not null, which works because the forms clear their global when
// they are destroyed.
int OpenWindows() {
    int n = 0;
    for (TForm** w : kWindows) n += *w ? 1 : 0;
    return n;
}
// Deleting a null pointer does nothing, so windows that were not opened need no check.
void CloseAll() {
    for (TForm** w : kWindows) delete *w;
}

// Holds one module at a time over the temporary company. The tests start it with StartModule and
// then reach it through the returned reference or through shell.
class ShellFixture : public FelugyeletFixture {
protected:
    ShellGuiModule& StartModule(Mod m) {
        // The old module is destroyed before the new one is built, so the two do not exist side by
        // side. Its open windows go with it, and references to it from an earlier call are no
        // longer valid.
        shell.reset();
        switch (m) {
            case Mod::Torzs: shell = std::make_unique<TorzsGuiModule>(""); break;
            case Mod::Partner: shell = std::make_unique<PartnerGuiModule>(""); break;
            case Mod::Penzugy: shell = std::make_unique<PenzugyGuiModule>(""); break;
            case Mod::Keszlet: shell = std::make_unique<KeszletGuiModule>(""); break;
        }
        // A failed Init is recorded as a test failure, but the module is still returned.
        EXPECT_TRUE(shell->Init(context));
        return *shell;
    }
    void TearDown() override {
        // The module is released while the session of the base fixture still exists.
        shell.reset();
        FelugyeletFixture::TearDown();
    }
    // Counts the stored parameters of a group with a dataset and a DBWParam of its own. It
    // therefore works without a module and shows what was written, not what a module holds in
    // memory.
    int GroupRows(int group) {
        TDBWParamCDS rows(nullptr);
        rows.CreateDataSet();
        // The adapter lets ReadParamok put its records into rows, which must be created before.
        CDSRecStore<str50param_rec, dbrec::param::STR50PARAM> store(&rows);
        DBWParam param(session.get());
        param.AttachSession(session.get());
        param.ReadParamok(store, group);
        return rows.RecordCount();
    }
    std::unique_ptr<ShellGuiModule> shell;
};

struct FrontCase {
    Mod module;
    int index;
};

std::vector<FrontCase> AllFrontCases() {
    std::vector<FrontCase> out;
    // The upper bound is included on purpose: it adds the first index past each table. That makes
    // 33 + 14 + 52 + 25 = 124 cases.
    for (Mod m : {Mod::Torzs, Mod::Partner, Mod::Penzugy, Mod::Keszlet})
        for (int i = 0; i <= FuncCount(m); ++i) out.push_back({m, i});
    return out;
}

class FrontTable : public ShellFixture, public ::testing::WithParamInterface<FrontCase> {};

TEST_P(FrontTable, EveryIndexAnswersByItsTable) {
    const FrontCase c = GetParam();
    ShellGuiModule& m = StartModule(c.module);
    // Boxes from starting the module must not be taken for those of the call.
    boxes.boxes.clear();
    const std::string want = Expected(c.module, c.index);
    // The return value tells whether the index belongs to the table, not whether anything was
    // shown.
    const bool called = m.ShellFront()->CallFunc(c.index, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(called, want != "false");
    // Exactly one window may open: a second one would fail the test just as a missing one does.
    EXPECT_EQ(OpenWindows(), want == "window" ? 1 : 0);
    // The form pointers are global, so an open window would otherwise be counted in a later test.
    CloseAll();
    if (want == "warning") {
        EXPECT_EQ(BoxKinds(), std::vector<std::string>{"notImplemented"});
        // The box names the function by its menu entry, or the module where none has it.
        const std::string text = boxes.boxes.empty() ? std::string() : boxes.boxes[0].text;
        // rfind with position 0 matches only at the start of the text, while the second form may
        // stand anywhere in it.
        EXPECT_TRUE(text.rfind("A funkció neve: "_a.str(), 0) == 0 ||
                    text.find(" modul egyik funkciója"_a.str()) != std::string::npos)
            << text;
    } else {
        EXPECT_TRUE(BoxKinds().empty());
    }
}

// The names are built from module and index, such as torzs_f0 to torzs_f32, so a failing index can
// be read from the test name.
INSTANTIATE_TEST_SUITE_P(Modules, FrontTable, ::testing::ValuesIn(AllFrontCases()),
                         [](const ::testing::TestParamInfo<FrontCase>& info) {
                             return std::string(ModName(info.param.module)) + "_f" + std::to_string(info.param.index);
                         });

// The menu as "caption:index" ("-" a separator, "[caption]" a group, children indented by ">").
std::vector<std::string> MenuOf(const UIModuleInfo& info) {
    std::vector<std::string> out;
    // Entry 0 carries the navigator visitor and is no menu line, so the list starts at 1. For an
    // empty function list the loop does not run and the result is empty.
    for (size_t i = 1; i < info.functions.size(); ++i) {
        const UIFuncInfo& f = info.functions[i];
        // Separators are handled before the operation is looked at; one without an operation would
        // otherwise be listed as a group.
        if (f.caption == "-") {
            out.push_back("-");
            continue;
        }
        auto index = [](const UIFuncInfo& g) {
            // The cast gives null for a missing operation and for one of another type, and both
            // are shown as "?". The comparison with the expected menu then fails instead of the
            // test crashing.
            auto* op = dynamic_cast<PublicFuncOper<UIModulePublics, int>*>(g.operation);
            return op ? std::to_string(op->FunctionIndex()) : std::string("?");
        };
        // An entry without an operation is a group heading. Its children follow with ">" in front,
        // such as ">Mozgásnemek:4"; only one level is read.
        if (!f.operation) out.push_back("[" + U(f.caption) + "]");
        else out.push_back(U(f.caption) + ":" + index(f));
        for (const UIFuncInfo& child : f.children) out.push_back(child.caption == "-" ? ">-" : ">" + U(child.caption) + ":" + index(child));
    }
    return out;
}

TEST_F(ShellFixture, TorzsMenuFollowsTheEventSwitch) {
    context.productVariant = 7;
    for (bool events : {false, true}) {
        SCOPED_TRACE(events ? "Esemenyek on" : "Esemenyek off");
        // The second argument is the switch to turn off, the third the one to turn on, and -1
        // stands for none. Each pass thus sets switch 22 explicitly, and a new module is started
        // afterwards to build its menu from it.
        SetSwitches(true, events ? -1 : 22, events ? 22 : -1);
        UIModuleInfo* info = nullptr;
        StartModule(Mod::Torzs).GetModuleInfo(info);
        ASSERT_NE(info, nullptr);
        std::vector<std::string> want = {"Termék keresés:14", "Új termék:15", "Termékcsoportok:16", "Árformák:18",
                                         "Termék jellemzők:19", "-", "Gyűjtőkódok:11", "Gyűjtőtípusok:12",
                                         "Főkönyvi számok:0"};
        // The event entry brings its own separator, so the menu has no double one when the switch
        // is off.
        if (events) want.insert(want.end(), {"-", "Események:13"});
        want.insert(want.end(), {"-", "Deviza árfolyamok:2", "Devizanemek:1", "Bankok:5", "Mennyiségi egységek:6",
                                 "ÁFA kulcsok:4", "Kamatszintek:3", "Főkönyvi típusok:8", "Vámtarifa számok:7",
                                 "Irányítószámok:9", "Országok:10", "-", "[Termék funkciók]",
                                 ">Eladási árak számítása:20", ">Vonalkód generálás:21", ">Mennyiségi kedvezmények:22",
                                 ">Etikett nyomtatás:23", ">ÁFA kulcsok módosítása:27", "-", "[Listák]",
                                 ">Számlaszám lista:24", ">Gyűjtőkód lista:25", ">Árfolyam lista:26", "-",
                                 "Törzs beállítások:28", "-", "Karbantartás:29", "-", "[Export/Import]",
                                 ">Termék export/import:31"});
        EXPECT_EQ(MenuOf(*info), want);
        ASSERT_NE(info->functions[0].visitor, nullptr);
        EXPECT_EQ(info->functions[0].visitor->itemData->id.str(), "0.4000");
        EXPECT_EQ(U(info->functions[0].visitor->caption), "Törzsadatok");
        // the menu page hides the event link with the switch off
        auto* page = shell->ShowMenuPage();
        // The page is the second place that depends on the switch. The link still exists when the
        // switch is off; it is just not visible.
        ASSERT_NE(page, nullptr);
        auto* link = dynamic_cast<TControl*>(page->FindComponent("labEsemeny"));
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->Visible(), events);
    }
}

TEST_F(ShellFixture, MenusAndNavigatorsOfTheOtherModules) {
    context.productVariant = 7;
    UIModuleInfo* info = nullptr;
    StartModule(Mod::Partner).GetModuleInfo(info);
    EXPECT_EQ(MenuOf(*info), (std::vector<std::string>{"Partnerek:0", "Új partner:1", "-", "Besorolások:2",
                                                        "Minősítések:3", "-", "[Listák]", ">Partner listák:8",
                                                        ">Besorolás listák:9", ">Minősités listák:10", "-",
                                                        "Karbantartás:6", "-", "Export/Import:7"}));
    EXPECT_EQ(info->functions[0].visitor->itemData->id.str(), "0.5000");
    StartModule(Mod::Penzugy).GetModuleInfo(info);
    const std::vector<std::string> penz = MenuOf(*info);
    // Guards the slice of 13 entries below, which would run past the end of a shorter menu.
    ASSERT_GE(penz.size(), 20u);
    // The long finance menu is checked by its first 13 entries, its last one and the number of
    // separators inside its groups, not line by line.
    EXPECT_EQ(std::vector<std::string>(penz.begin(), penz.begin() + 13),
              (std::vector<std::string>{"Vevőszámlák:4", "Új vevőszámla:5", "-", "Szállítói számlák:6",
                                        "Új szállítói számla:7", "-", "Banki tételek:2", "Új banki tétel:3", "-",
                                        "Pénztárbizonylatok:0", "Új pénztárbizonylat:1", "-",
                                        "[Pénzügyi állományok]"}));
    EXPECT_EQ(penz.back(), ">Tételek export/import:31");
    // Counts only separators among the children of groups; those of the top level are listed as
    // "-".
    EXPECT_EQ(std::count(penz.begin(), penz.end(), ">-"), 4);
    EXPECT_EQ(info->functions[0].visitor->itemData->id.str(), "0.8000");
    StartModule(Mod::Keszlet).GetModuleInfo(info);
    const std::vector<std::string> stock = MenuOf(*info);
    EXPECT_EQ(std::vector<std::string>(stock.begin(), stock.begin() + 11),
              (std::vector<std::string>{"Raktári könyvelések:0", "Új könyvelés:1", "Raktárak:2", "-",
                                        "Leltár felvétel:3", "Készlet értékelés:5", "Minimum készlet számítás:6",
                                        "Fkv típus hozzárendelés:7", "-", "[Alap adatok]", ">Mozgásnemek:4"}));
    EXPECT_EQ(stock.back(), ">Tételek export/import:12");
    EXPECT_EQ(U(info->functions[0].visitor->caption), "Készletek");
    // product variant 6: no menu and no navigator entry
    context.productVariant = 6;
    // The module is started again after the variant changed, as the menu is asked from a module
    // initialised with the new context.
    StartModule(Mod::Keszlet).GetModuleInfo(info);
    EXPECT_TRUE(info->functions.empty());
}

// Each page control runs its own index through the front; shots of the four pages.
TEST_F(ShellFixture, MenuPageControlsRunTheirIndex) {
    // Pairs of a control's name on the page and the function index it must carry. A sample of each
    // page is listed; the loop over all bindings further down covers the range of the rest.
    const std::map<Mod, std::vector<std::pair<std::string, int>>> want = {
        {Mod::Torzs, {{"labBank", 5}, {"labAFAkulcs", 4}, {"labDeviza", 1}, {"btnAru", 15}, {"labVTSZ", 7}}},
        {Mod::Partner, {{"labPartner", 0}, {"btnPartner", 1}, {"labBesorolas", 2}, {"labExpImp", 7}}},
        {Mod::Penzugy, {{"labPenztar", 0}, {"btnPenztar", 1}, {"labGyujtoPartnerLista", 49}}},
        {Mod::Keszlet, {{"labRaktar", 2}, {"labMozgasnem", 4}, {"labKarbantartas", 10}, {"labInkurrensLista", 23}}},
    };
    for (const auto& [m, controls] : want) {
        SCOPED_TRACE(ModName(m));
        TTervixPageBase* page = StartModule(m).ShowMenuPage();
        ASSERT_NE(page, nullptr);
        SaveScreenshot(page->WindowWidget(), (std::string(ModName(m)) + "_menupage").c_str());
        for (const auto& [name, index] : controls) {
            auto* control = page->FindComponent(name.c_str());
            ASSERT_NE(control, nullptr) << name;
            // The binding is checked before the click, so a wrong index shows up as such and not
            // just as a wrong window.
            CtrlOperation* op = page->bindings.Find(control);
            ASSERT_NE(op, nullptr) << name;
            EXPECT_EQ(op->index, index) << name;
            boxes.boxes.clear();
            // Calls the page's handler directly with the control as sender, which takes the same
            // way through the bindings as a click.
            page->controlClick(control);
            QApplication::processEvents();
            // A box may appear only for an index that Expected marks as "warning". None of the
            // listed controls has one, so each click must stay without a box.
            EXPECT_EQ(BoxKinds().empty(), Expected(m, index) != "warning") << name;
            // Closes what the click opened before the next control is tried.
            CloseAll();
        }
        // every binding's index answers on the front
        for (int i = 0; i < page->bindings.Count(); ++i)
            EXPECT_LT(page->bindings.At(i)->index, FuncCount(m));
    }
    // shell still holds the last module of the loop. The map is ordered by the enum, so that is
    // Keszlet.
    const AnsiString version = dynamic_cast<TShellMenuForm*>(shell->MenuPage())->labVersion->Caption();
    EXPECT_EQ(version.c_str()[0], 'v');
}

// Defaults of an empty group once; a second connect writes nothing; the partner module none.
TEST_F(ShellFixture, ParameterDefaultsAreWrittenOnce) {
    // Read before any module is started, so that it can be compared with the count after the
    // partner module at the end.
    const int before11 = GroupRows(11);
    struct Case {
        Mod module;
        int group, rows;
    };
    for (const Case& c : {Case{Mod::Keszlet, 7, 8}, Case{Mod::Penzugy, 2, 17}, Case{Mod::Torzs, 1, 4}}) {
        SCOPED_TRACE(ModName(c.module));
        // The defaults are written only into an empty group, so the count after the start says
        // something only if it was 0 before.
        ASSERT_EQ(GroupRows(c.group), 0);
        StartModule(c.module);
        EXPECT_EQ(GroupRows(c.group), c.rows);
        // a changed value stays through a second connect
        TDBWParamCDS* rows = shell->GetDMod()->GetParamCDS();
        EXPECT_EQ(rows->RecordCount(), c.rows);
        // 4 releases the data module and 5 makes a new one, which connects again and meets a group
        // that is already filled. Were the defaults added once more, the stored count would exceed
        // c.rows.
        shell->OnNotify(4, nullptr);
        shell->OnNotify(5, nullptr);
        EXPECT_EQ(GroupRows(c.group), c.rows);
        // The data module is fetched again here, because the one behind rows was released by
        // notification 4.
        EXPECT_EQ(shell->GetDMod()->GetParamCDS()->RecordCount(), c.rows);
    }
    // Reads the value through an object of its own on the session, so it is the stored default and
    // not one held by a module.
    DBWParam param(session.get());
    param.AttachSession(session.get());
    AnsiString home;
    param.GetParamStr(home, 1, 1, false);
    EXPECT_EQ(home.str(), "HUF");
    StartModule(Mod::Partner);
    EXPECT_EQ(GroupRows(11), before11);
}

// Notification 4 then 5: one fresh data module with its databases open; 5 alone changes nothing.
TEST_F(ShellFixture, ReleaseAndReconnect) {
    for (Mod m : {Mod::Torzs, Mod::Partner, Mod::Penzugy, Mod::Keszlet}) {
        SCOPED_TRACE(ModName(m));
        ShellGuiModule& module = StartModule(m);
        TShellDMod* first = module.GetDMod();
        ASSERT_NE(first, nullptr);
        EXPECT_NE(first->GetParam(), nullptr);
        EXPECT_NE(first->GetBiltosys(), nullptr);
        // The data module exists at this point, so 5 must leave it alone; the same pointer shows
        // that nothing was rebuilt.
        module.OnNotify(5, nullptr);
        EXPECT_EQ(module.GetDMod(), first);
        module.OnNotify(4, nullptr);
        EXPECT_EQ(module.GetDMod(), nullptr);
        module.OnNotify(5, nullptr);
        // Only checked for null and not compared with first: that object is gone, and a new one
        // may get the same address.
        ASSERT_NE(module.GetDMod(), nullptr);
        EXPECT_TRUE(module.GetDMod()->IsOpen(1));
        EXPECT_TRUE(module.GetDMod()->IsOpen(0));
        EXPECT_NE(module.GetDMod()->GetParam(), nullptr);
    }
    // The loop ends with Keszlet, so the cast succeeds. It is needed because GetAnyag is asked
    // from the stock module's own data module type.
    EXPECT_NE(dynamic_cast<KeszletGuiModule*>(shell.get())->GetDMod()->GetAnyag(), nullptr);
    EXPECT_NE(shell->GetDMod()->GetKeszletezes(), nullptr);
}

// The maintenance windows: made once, the information frame titled "Ismertetés".
TEST_F(ShellFixture, MaintenanceWindows) {
    StartModule(Mod::Torzs).ShellFront()->CallFunc(tzTorzsKarbantartas, nullptr);
    ASSERT_NE(TorzsKarbantartForm, nullptr);
    // Stops the test if the number of frames differs, since the lines below index into the list.
    ASSERT_EQ(TorzsKarbantartForm->frames.size(), 3u);
    EXPECT_EQ(U(TorzsKarbantartForm->frames[0]->title), "Ismertetés");
    EXPECT_EQ(U(TorzsKarbantartForm->frames[1]->title), "Áfakulcsok módosítása");
    EXPECT_EQ(U(TorzsKarbantartForm->frames[2]->title), "Termékek törlése");
    EXPECT_EQ(U(TorzsKarbantartForm->Caption()), "Törzsadatok karbantartása");
    SaveScreenshot(TorzsKarbantartForm->WindowWidget(), "torzs_karbantartas");
    TTorzsKarbantartForm* first = TorzsKarbantartForm;
    shell->ShellFront()->CallFunc(tzTorzsKarbantartas, nullptr);
    // A second call while the window is open must bring up the same object, not another one.
    EXPECT_EQ(TorzsKarbantartForm, first);
    StartModule(Mod::Keszlet).ShellFront()->CallFunc(kfRaktariKonyvKarbantartas, nullptr);
    // Starting the stock module destroyed the previous one, and its maintenance window was closed
    // along with it.
    EXPECT_EQ(TorzsKarbantartForm, nullptr);
    ASSERT_NE(KeszletKarbantartForm, nullptr);
    EXPECT_EQ(U(KeszletKarbantartForm->Caption()), "Raktári könyvelés karbantartása");
    SaveScreenshot(KeszletKarbantartForm->WindowWidget(), "keszlet_karbantartas");
    // a user without the right sees the refusal and no window
    delete KeszletKarbantartForm;
    // The window was deleted above, so the next call would have to create it. With level 1 it must
    // be refused before that happens.
    rights.level = 1;
    boxes.boxes.clear();
    shell->ShellFront()->CallFunc(kfRaktariKonyvKarbantartas, nullptr);
    EXPECT_EQ(KeszletKarbantartForm, nullptr);
    EXPECT_EQ(BoxKinds(), std::vector<std::string>{"accessDenied"});
}

// The factories register over the stubs and fill the module getters.
TEST_F(ShellFixture, FactoriesFillTheGetters) {
    RegisterTorzsModule();
    RegisterKeszletModule();
    DynaModule* slot = nullptr;
    ASSERT_TRUE(CreateStaticModule(&slot, "torzs", "torzs", 0));
    // Both sides are cast to void* to compare plain addresses: the getter must return the very
    // object that was put into slot.
    EXPECT_EQ(static_cast<void*>(GetTorzsGuiModule()), static_cast<void*>(dynamic_cast<TorzsGuiModule*>(slot)));
    ReleaseModule(slot, nullptr);
    // The release also has to empty the getter, or later callers would get a pointer to a
    // destroyed module.
    EXPECT_EQ(GetTorzsGuiModule(), nullptr);
    DynaModule* stock = nullptr;
    ASSERT_TRUE(CreateStaticModule(&stock, "keszlet", "keszlet", 0));
    EXPECT_NE(GetKeszletGuiModule(), nullptr);
    // Released here as well, so that the module does not outlive the session of this test.
    ReleaseModule(stock, nullptr);
}

}  // namespace
