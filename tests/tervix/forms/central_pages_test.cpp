// The central module's pages and about box, and the start page: bindings to the central front,
// greyed links of switched-off features, the hidden database row, one page at a time, the version
// labels, the information page's rows; screenshots of each.
#include <gtest/gtest.h>

#include <QIcon>
#include <QPixmap>
#include <QTreeWidget>
#include <cstring>

#include "platform/sys/codepage.h"
#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "platform/vcl/stdctrls.h"
#include "tests/tervix/framekit/fixture.h"
#include "testutil.h"
#include "tervix/forms/central/tervixguiform.h"
#include "tervix/forms/central/tervixmenuforms.h"
#include "tervix/forms/central/tervixmodule.h"
#include "tervix/forms/qzform.h"
#include "tervix/forms/startlap/startlapmodule.h"
#include "tervix/framework/core/appserver.h"
#include "tervix/framework/services/utilities.h"

namespace {

// The layout faults a reader sees on a page at its designed size: a picture, text or button that
// runs past the page's inner edge (its border is 8 pixels), or two of them on one line closer than
// 4 pixels. The page title and the version line span the page and are left out.
std::vector<std::string> LayoutFaults(TTervixPageBase* page, int clientWidth) {
    // The right and bottom values are left plus width and top plus height, so they lie one past
    // the last pixel.
    struct Box {
        std::string name;
        int l, t, r, b;
    };
    std::vector<Box> boxes;
    for (int i = 0; i < page->panMain->ControlCount(); ++i) {
        TControl* c = page->panMain->Controls(i);
        // Hidden controls, the page title, aligned controls and those without width are skipped,
        // since their position says nothing about the designed layout. The type test below then
        // keeps labels, static texts, speed buttons and images.
        if (!c->Visible() || c == page->labMenuForm || c->Align() != alNone || c->Width() == 0) continue;
        if (!dynamic_cast<TLabel*>(c) && !dynamic_cast<TStaticText*>(c) && !dynamic_cast<TSpeedButton*>(c) &&
            !dynamic_cast<TImage*>(c))
            continue;
        // A control without a name is reported by its caption, so that a fault can still be traced
        // to it.
        const std::string name = c->Name.IsEmpty() ? c->Caption().str() : c->Name.str();
        boxes.push_back({name, c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height()});
    }
    std::vector<std::string> faults;
    for (const Box& a : boxes) {
        // With a client width of 792 the limit is 784: a control ending at 784 passes, one ending
        // at 785 is reported.
        if (a.r > clientWidth - 8) faults.push_back(a.name + " ends at " + std::to_string(a.r));
        for (const Box& b : boxes) {
            // Pairs are looked at from the left control, and only when their vertical ranges
            // overlap; a bottom equal to the other's top counts as two separate lines. Two
            // controls with the same left edge pass this test both ways, so such a pair is
            // reported twice.
            if (&a == &b || a.l > b.l || a.b <= b.t || b.b <= a.t) continue;
            // If a ends at 100, b may start at 104 or later; a start at 103 is a fault. A b lying
            // wholly or partly over a is caught by the same comparison.
            if (b.l < a.r + 4) faults.push_back(a.name + " meets " + b.name);
        }
    }
    return faults;
}

// Stands for another module's front and notes the function indexes it is asked for. It answers
// true to each, as if the function had run.
class RecordingFront : public UIModulePublics {
public:
    int getVersion() override { return 62; }
    bool CallFunc(int index, void*) override {
        calls.push_back(index);
        return true;
    }
    std::vector<int> calls;
};

// The names must match those published in SetUp, because the central module reaches a front by way
// of its module name. The row with id 0 closes the table.
const ModuleEntry kTable[] = {{103, "FEL", "felugyelet"}, {111, "KES", "keszlet"}, {106, "SZA", "szamla"}, {0, "", ""}};

// Runs the real central module and its pages against recording fronts. SetUp prepares the host and
// registers the module type; a test then calls Start with its feature switches, because the module
// takes them from the context at Init.
class PagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitWindows();
        dir = sys::MakePrivateTempFolder("pages");
        host = std::make_unique<ModuleManager>(&server, 1);
        host->SetModuleTable(kTable);
        publics.Publish("felugyelet", &supervision);
        publics.Publish("keszlet", &stock);
        publics.Publish("szamla", &invoice);
        RegisterTervixModule();
        // The lister sits behind a static accessor and outlasts the test. An empty list keeps the
        // machine's real printers out of the run.
        TervixGuiModule::PrinterLister() = [](int& c) { return std::vector<AnsiString>{}; };
    }
    // Switches in off are set to 0 and the others keep their default. Switch 7 is written after
    // the loop, so dbEditor decides it even if 7 is listed in off.
    void Start(std::initializer_list<int> off, bool dbEditor = false) {
        NimbrelComplexity switches;
        for (int s : off) switches.GetSwitch(s) = 0;
        switches.GetSwitch(7) = dbEditor ? 1 : 0;
        UIModuleShared ctx;
        switches.WriteTo(ctx.generalParams);
        ctx.productVariant = 6;
        ctx.moduleHost = host.get();
        ctx.cfgDir = ctx.textDir = dir;
        ctx.skinDir = AnsiString(TERVIX_SOURCE_DIR) + "/data/skin";
        // Adjacent literals join into one comma-separated list, so each part but the last has to
        // end with a comma.
        ctx.toolbarBitmaps[1] =
            "recsave.bmp,recnew.bmp,reccancel.bmp,recdel.bmp,print.bmp,preview.bmp,recfirst.bmp,recprev.bmp,recnext.bmp,"
            "reclast.bmp,recbrowse.bmp,pagewidth.bmp,pageheight.bmp,pageopt.bmp,newdata.bmp,browsedata.bmp,reports.bmp,"
            "topinfo.bmp,listparams.bmp,basedata.bmp,hirek.bmp,updatelist.bmp,impexp.bmp";
        ctx.publics = &publics;
        slot = nullptr;
        ASSERT_TRUE(CreateStaticModule(&slot, "tervix", "tervix", 0));
        ASSERT_TRUE(GetTervixGuiModule()->Init(ctx));
        // This notification makes the module look up the published fronts. Without it the page's
        // links would have no front to call.
        GetTervixGuiModule()->OnNotify(1, nullptr);
    }
    void TearDown() override {
        // Pages go before the module they belong to. A page clears its global when destroyed, so
        // deleting it again here is a delete of null if the test has already removed it.
        delete TervixMenuForm;
        delete TervixKarbantartasMenuForm;
        // slot stays null in tests that do not call Start, and is set back to null by a test that
        // releases the module itself.
        if (slot) ReleaseModule(slot, nullptr);
        sys::RemoveDirTree(dir);
    }
    template <class T>
    T* Find(TComponent* form, const char* name) {
        // Null means either that no component has this name or that it is of another type.
        return dynamic_cast<T*>(form->FindComponent(name));
    }
    AnsiString dir;
    Appserver server;
    std::unique_ptr<ModuleManager> host;
    UIPublicsStore publics;
    RecordingFront supervision, stock, invoice;
    DynaModule* slot = nullptr;
};

TEST_F(PagesTest, CentralPageBindsItsLinksAndGreysSwitchedOffFeatures) {
    // With switch 27 off the stock movement link and its description turn grey, while the invoice
    // link keeps the title colour.
    Start({27});
    auto* page = new TTervixMenuForm(nullptr);
    // The test fills the global itself, so TearDown can free the page if an assertion ends the
    // test early.
    TervixMenuForm = page;
    EXPECT_EQ(page->bindings.Count(), 32);
    page->Show();
    Application->ProcessMessages();
    SaveScreenshot(page->Widget(), "central_menu_page");
    EXPECT_EQ(LayoutFaults(page, 792), std::vector<std::string>{});
    auto* stockLink = Find<TPageLink>(page, "labAruMozgas");
    ASSERT_NE(stockLink, nullptr);
    EXPECT_EQ(stockLink->Font().Color(), kGreyColor);
    EXPECT_EQ(page->Description(stockLink)->Font().Color(), kGreyColor);
    EXPECT_EQ(Find<TPageLink>(page, "labSzamla")->Font().Color(), kTitleColor);
    // Grey links stay clickable; buttons run their own functions.
    stockLink->OnClick(stockLink);
    EXPECT_EQ(stock.calls, (std::vector<int>{0}));
    auto* button = Find<TSpeedButton>(page, "btnEgyszeruSzamla");
    // The button is bound to function 7 of the invoice module, apart from the function of the link
    // beside it.
    button->OnClick(button);
    EXPECT_EQ(invoice.calls, (std::vector<int>{7}));
    // An unbound control runs nothing; Enter runs the sender's binding.
    page->controlClick(page->labMenuForm);
    char enter = 13;
    page->FormKeyPress(Find<TPageLink>(page, "labRaktar"), enter);
    // The 0 is left from the click on the grey link and the 2 comes from Enter. The click on the
    // page title, which has no binding, has added nothing between them.
    EXPECT_EQ(stock.calls, (std::vector<int>{0, 2}));
    // Focus shows the link look and leaving restores the normal one.
    auto* link = Find<TPageLink>(page, "labPartner");
    // The hook is called directly, so the colours can be checked without the window having to be
    // active on the desktop.
    page->focusChanged(link, true);
    EXPECT_EQ(link->Font().Color(), kLinkColor);
    EXPECT_EQ(link->Font().Style(), fsBold | fsUnderline);
    page->focusChanged(link, false);
    EXPECT_EQ(link->Font().Color(), kTitleColor);
    EXPECT_EQ(page->labVersion->Caption(), "v" TERVIX_TEST_VERSION);
    delete page;
    EXPECT_EQ(TervixMenuForm, nullptr);
}

// One version text, the build's, wherever the program shows its version.
TEST_F(PagesTest, OneVersionTextEverywhere) {
    EXPECT_EQ(ShownVersionText(), "v" TERVIX_TEST_VERSION);
    // A four-part number is regrouped: 6.4 stays, 2016 follows a dash as the year, and 1016 splits
    // into month 10 and day 16.
    EXPECT_EQ(ShownVersionText("6.4.2016.1016"), "6.4-2016.10.16");
    TTervixNevjegyForm about(nullptr);
    EXPECT_EQ(about.labVerDetail->Caption(), ShownVersionText());
    QZFormSettings settings;
    TQZForm main(nullptr, settings);
    EXPECT_EQ(main.labVersion->Caption(), ShownVersionText());
    // Pos counts from 1 and gives 0 when the text is missing, so any other value means the version
    // appears somewhere in the hint.
    EXPECT_NE(main.btnVersion->Hint().Pos(ShownVersionText()), 0);
    EXPECT_NE(main.FeedbackMailLink().Pos(ShownVersionText()), 0);
}

TEST_F(PagesTest, MaintenancePageOnceAndTheDatabaseRow) {
    Start({}, false);
    GetTervixGuiModule()->Front()->CallFunc(tfKarbantartasMenu, nullptr);
    TTervixKarbantartasMenuForm* page = TervixKarbantartasMenuForm;
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->WindowState(), wsMaximized);
    EXPECT_EQ(page->bindings.Count(), 10);
    EXPECT_FALSE(Find<TPageLink>(page, "labDbkarb")->Visible());
    EXPECT_FALSE(Find<TPageLink>(page, "labCimkonvert")->Visible());
    // Asking again while the page is open must give the same object, not a second page.
    GetTervixGuiModule()->Front()->CallFunc(tfKarbantartasMenu, nullptr);
    EXPECT_EQ(TervixKarbantartasMenuForm, page);
    // The page opens maximized. It is set back to normal size first because the layout is judged
    // at its designed width of 857.
    page->SetWindowState(wsNormal);
    SaveScreenshot(page->Widget(), "central_maintenance_page");
    EXPECT_EQ(LayoutFaults(page, 857), std::vector<std::string>{});
    delete page;
    EXPECT_EQ(TervixKarbantartasMenuForm, nullptr);
    ReleaseModule(slot, nullptr);
    // Cleared so that neither Start nor TearDown releases the same module twice. The second half
    // needs a fresh module, started with switch 7 on.
    slot = nullptr;

    Start({}, true);
    GetTervixGuiModule()->Front()->CallFunc(tfKarbantartasMenu, nullptr);
    page = TervixKarbantartasMenuForm;
    ASSERT_NE(page, nullptr);
    auto* db = Find<TPageLink>(page, "labDbkarb");
    EXPECT_TRUE(db->Visible());
    db->OnClick(db);
    EXPECT_EQ(supervision.calls, (std::vector<int>{8}));
}

TEST_F(PagesTest, AboutBoxClosesWithOkAndEscape) {
    TTervixNevjegyForm about(nullptr);
    about.Show();
    SaveScreenshot(about.Widget(), "central_about_box");
    EXPECT_EQ(about.labVer->Caption(), about.labVer2->Caption());
    EXPECT_EQ(about.labVer->Caption(), GetFileVersionText(2));
    EXPECT_EQ(about.labVerDetail->Caption(), "v" TERVIX_TEST_VERSION);
    EXPECT_EQ(about.btnOk->ModalResult, mrOk);
    WORD esc = 27;
    // The key handler is called directly. The box was shown before, so its being invisible
    // afterwards is the handler's doing.
    about.OnKeyDown(&about, esc, TShiftState());
    EXPECT_FALSE(about.Visible());
}

TEST_F(PagesTest, StartPageRowsAndOneInstance) {
    // Start is not used here, so the fixture's slot stays null and this test has to release its
    // own module at the end.
    UIModuleShared ctx;
    ctx.moduleHost = host.get();
    ctx.cfgDir = ctx.textDir = dir;
    ctx.skinDir = AnsiString(TERVIX_SOURCE_DIR) + "/data/skin";
    ctx.toolbarBitmaps[1] = "a.bmp,b.bmp";
    RegisterStartlapModule();
    DynaModule* s = nullptr;
    ASSERT_TRUE(CreateStaticModule(&s, "startlap", "startlap", 0));
    ASSERT_TRUE(GetStartlapGuiModule()->Init(ctx));
    UIModuleInfo* info = nullptr;
    GetStartlapGuiModule()->GetModuleInfo(info);
    info->functions[0].visitor->activate();
    Application->ProcessMessages();  // the first show fills the rows
    TStartlapMenuForm* page = StartlapMenuForm;
    ASSERT_NE(page, nullptr);
    // Choosing the entry again must bring back the open page, as the unchanged global shows.
    info->functions[0].visitor->activate();
    EXPECT_EQ(StartlapMenuForm, page);
    ASSERT_EQ(page->lvNews->ItemCount(), 1);
    EXPECT_NE(page->lvNews->Items(0)->SubItems.Strings(0).Pos("Davek Tervix"), 0);
    const AnsiString update = page->lvHistory->Items(0)->SubItems.Strings(0);
    // Positions count from 1. With an address of n characters the bracketed end has n + 2, so it
    // starts at length - n - 1: for length 20 and n = 10 that is 9, and positions 9 to 20 are 12
    // characters. The 1000 merely means up to the end.
    EXPECT_EQ(update.SubString(update.Length() - std::strlen(kProductWebAddress) - 1, 1000),
              "(" + AnsiString(kProductWebAddress) + ")");
    EXPECT_EQ(page->labVersion->Caption()[1], 'v');
    SaveScreenshot(page->Widget(), "startlap_page");
    delete page;
    EXPECT_EQ(StartlapMenuForm, nullptr);
    ReleaseModule(s, nullptr);
}

}  // namespace

namespace {

// The navigator entries of the central and start page modules as the main window's tree shows
// them: the module node with its entries, each with its picture from the skin.
TEST_F(PagesTest, NavigatorEntriesPicture) {
    Start({});
    UIModuleShared ctx;
    ctx.moduleHost = host.get();
    ctx.cfgDir = ctx.textDir = dir;
    ctx.skinDir = AnsiString(TERVIX_SOURCE_DIR) + "/data/skin";
    // A local module object, used without the registry. It is initialised with its own context,
    // separate from the one Start built for the central module.
    StartlapGuiModule startlap("startlap");
    ASSERT_TRUE(startlap.Init(ctx));
    UIModuleInfo* central = nullptr;
    UIModuleInfo* info = nullptr;
    GetTervixGuiModule()->GetModuleInfo(central);
    startlap.GetModuleInfo(info);
    QTreeWidget tree;
    tree.setHeaderHidden(true);
    tree.setIconSize(QSize(24, 24));
    tree.resize(260, 330);
    const QString skin = QString::fromStdString(std::string(TERVIX_SOURCE_DIR) + "/data/skin/");
    // Without a parent the item goes to the top level of the tree. Either way the tree owns it, so
    // nothing is deleted here.
    auto node = [&](QTreeWidgetItem* parent, const UIFuncInfo& f) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&tree);
        item->setText(0, QString::fromStdString(sys::ToUtf8(f.caption.view())) + "  (" +
                             QString::fromStdString(f.visitor->itemData->id.str()) + ")");
        QPixmap picture(skin + QString::fromStdString(f.pageName.str()) + ".bmp");
        // An entry whose page has no picture in the skin gets the general module picture. The
        // black pixels of either one are then made transparent.
        if (picture.isNull()) picture = QPixmap(skin + "JokerModul.bmp");
        picture.setMask(picture.createMaskFromColor(Qt::black));
        item->setIcon(0, QIcon(picture));
        return item;
    };
    QTreeWidgetItem* root = nullptr;
    int entries = 0;
    for (const UIFuncInfo& f : central->functions)
        if (f.visitor) {
            // root is still null for the first entry, which therefore becomes the top node; the
            // others hang under it. Nine entries thus give eight children.
            QTreeWidgetItem* item = node(root, f);
            if (!root) root = item;
            ++entries;
        }
    for (const UIFuncInfo& f : info->functions)
        if (f.visitor) node(nullptr, f);
    tree.expandAll();
    tree.show();
    EXPECT_EQ(entries, 9);
    EXPECT_EQ(root->childCount(), 8);
    SaveScreenshot(&tree, "navigator");
}

}  // namespace
