// Every screen of the menus as a new company meets it: on a freshly prepared data root, after the
// first login with the password change, each screen is opened the way a user opens it (an item of
// the main menu or a link of a menu page) and looked at: it opens inside the main window without a
// message box; no caption, label, tab, column, tooltip or menu item of it shows an English word, a
// raw text key, a component's default name, a code joined to a name or a field's name in place of
// its title; and no text is cut by its control, no control by the window's edge or the title band.
// Each screen (each tab and task page of it) is saved as build/<type>/screenshots/fresh_<name>.png,
// to be looked at.
#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/sys/codepage.h"
#include "platform/sys/literal.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/qtbridge.h"
#include "platform/vcl/shell.h"
#include "tervix/forms/central/tervixmenuforms.h"
#include "tervix/forms/qzbaseform.h"
#include "tests/tervix/modules/dialogfit.h"
#include "tests/tervix/modules/e2ehelpers.h"
#include "vclkit/Messageboxform.h"

namespace {

std::string U(const AnsiString& text) { return sys::ToUtf8(std::string_view(text.str())); }

// How a screen is reached: an item of the main menu, or a link of the central or the maintenance
// page (the page opened first by its menu item).
struct ScreenPath {
    const char* menu;  // the menu item run, or the menu item of the page
    const char* link;  // the page's link clicked; null: the menu item opens the screen
    const char* shot;  // the screenshot's name
    // The box a function without a window of its own answers with ("title|text"); null: none.
    const char* box = nullptr;
    // A page of the installation's documentation, handed to the desktop to show.
    bool document = false;
};

const ScreenPath kScreens[] = {
    // the documents' searches, editors and pads
    {"Számlák", nullptr, "szamlak"},
    {"Új számla", nullptr, "uj_szamla", nullptr},
    {"Új egyszerűsített számla", nullptr, "uj_egyszerusitett", nullptr},
    {"Számlatömbök", nullptr, "szamlatombok", nullptr},
    {"Szállítólevelek", nullptr, "szallitolevelek"},
    {"Új szállítólevél", nullptr, "uj_szallitolevel", nullptr},
    {"Szállítólevél tömbök", nullptr, "szallitotombok", nullptr},
    {"Proforma számlák", nullptr, "proformak"},
    {"Új proforma számla", nullptr, "uj_proforma", nullptr},
    {"Proforma tömbök", nullptr, "proforma_tombok", nullptr},
    // stock
    {"Raktári könyv.", nullptr, "raktari_konyv"},
    {"Új könyvelés", nullptr, "uj_konyveles"},
    {"Raktár", nullptr, "raktar"},
    // products and partners
    {"Termékek", nullptr, "termekek"},
    {"Új termék", nullptr, "uj_termek"},
    {"Partnerek", nullptr, "partnerek"},
    {"Új partner", nullptr, "uj_partner"},
    // finance
    {"Kiegyenlítések", nullptr, "kiegyenlitesek"},
    {"Új kiegyenlítés", nullptr, "uj_kiegyenlites"},
    // master data
    {"Gyűjtőkódok", nullptr, "gyujtokodok"},
    {"Termékcsoportok", nullptr, "termekcsoportok"},
    {"Fizetési módok", nullptr, "fizetesi_modok"},
    {"Árformák", nullptr, "arformak"},
    {"Eladási ár generálás", nullptr, "argeneralas"},
    {"Besorolások", nullptr, "besorolasok"},
    {"Számlatípusok", nullptr, "szamlatipusok"},
    {"Deviza árfolyamok", nullptr, "arfolyamok"},
    {"Devizanemek", nullptr, "devizanemek"},
    {"ÁFA kulcsok", nullptr, "afakulcsok"},
    {"Jellemzők", nullptr, "jellemzok"},
    {"Mennyiségi egységek", nullptr, "egysegek"},
    {"Mozgásnemek", nullptr, "mozgasnemek"},
    {"Bankok", nullptr, "bankok"},
    // lists
    {"Számla lista", nullptr, "szamla_lista"},
    {"Szállítólevél lista", nullptr, "szallito_lista"},
    {"ÁFA lista", nullptr, "afa_lista"},
    {"Vevő lista", nullptr, "vevo_lista"},
    {"Karton lista", nullptr, "karton_lista"},
    {"Leltár lista", nullptr, "leltar_lista"},
    {"Etikett nyomtatás", nullptr, "etikett", "Ez a művelet még fejlesztés alatt áll!|A funkció neve: Etikett nyomtatás"},
    {"Tervix", "labNaplolista", "naplo_lista"},
    // settings and the own data
    {"Működési paraméterek", nullptr, "parameterek"},
    {"Számla logó", nullptr, "logo"},
    {"Saját cég(ek)", nullptr, "sajat_ceg"},
    {"Felhasználók", nullptr, "felhasznalok"},
    {"Saját jelszó", nullptr, "jelszo"},
    // the about box, the start page and the documentation of the installation
    {"Névjegy", nullptr, "nevjegy"},
    {"Információ", nullptr, "informacio"},
    {"Megfelelőségi nyilatkozat", nullptr, "nyilatkozat", nullptr, true},
    {"Ügyfélszolgálat", nullptr, "ugyfelszolgalat", nullptr, true},
    {"Távfelügyelet", nullptr, "tavfelugyelet", nullptr, true},
    {"Honlap", nullptr, "honlap", nullptr, true},
    {"Hírek", nullptr, "hirek", nullptr, true},
    {"Frissítés", nullptr, "frissites", nullptr, true},
    // the maintenance page
    {"Karbantartás", nullptr, "karbantartas"},
    {"Karbantartás", "labPartnerkarb", "partner_karbantartas"},
    {"Karbantartás", "labSzamlakarb", "szamla_karbantartas"},
    {"Karbantartás", "labRkonyvkarb", "rkonyv_karbantartas"},
    {"Karbantartás", "labRendszerkarb", "rendszer_karbantartas"},
    {"Karbantartás", "labTermekkarb", "termek_karbantartas"},
    {"Karbantartás", "labPartnerExp", "partner_expimp"},
    {"Karbantartás", "labTermekExp", "termek_expimp"},
    {"Karbantartás", "labSzamlaExp", "nav_export"},
};

// English words a Hungarian screen has no business showing (none of them is a Hungarian word).
const char* const kEnglish[] = {
    "the", "and", "of", "to", "for", "with", "from", "name", "code", "date", "file", "edit", "save", "cancel",
    "delete", "new", "open", "close", "print", "preview", "search", "find", "value", "type", "error", "warning",
    "yes", "all", "none", "select", "help", "exit", "user", "password", "settings", "options", "total", "amount",
    "price", "quantity", "unit", "item", "items", "customer", "invoice", "stock", "report", "label", "button",
    "caption", "title", "text", "browse", "first", "last", "next", "previous", "refresh", "insert", "append",
    "apply", "filter", "column", "row", "page", "width", "height", "description", "address", "city", "country",
    "phone", "number", "status", "group", "product", "warehouse", "currency", "rate", "tax", "discount", "payment",
    "account", "list", "lists", "checkbox", "grid", "untitled", "form", "dialog", "sample", "example", "default",
    "true", "false", "null", "loading", "please", "wait", "click", "here", "choose", "remove",
};

bool IsEnglishWord(const QString& word) {
    const std::string w = word.toLower().toStdString();
    for (const char* e : kEnglish)
        if (w == e) return true;
    return false;
}

// What is wrong with a shown text: an English word, a raw text key, a component's default name or
// question marks standing for a missing lookup; empty when nothing is.
std::string TextFault(const QString& text) {
    static const QRegularExpression words(QStringLiteral("\\p{L}+"));
    static const QRegularExpression defaultName(
        QStringLiteral("^(T?(Label|Button|Edit|Panel|GroupBox|CheckBox|ComboBox|Memo|RadioButton|SpeedButton|"
                       "BitBtn|TabSheet|PageControl|DBGrid|DBEdit|DBText|StaticText|Bevel|Image)[0-9]*)$"));
    if (text.contains(QStringLiteral("msg_"))) return "a raw text key";
    if (text.contains(QStringLiteral("???"))) return "question marks for a missing value";
    static const QRegularExpression joinedCode(QStringLiteral(";\\s*[0-9]+$"));
    if (joinedCode.match(text).hasMatch()) return "a code joined to the name";
    if (defaultName.match(text.trimmed()).hasMatch()) return "a component's default name";
    // A folder or file path shown on a screen is the user's own (the data folder's temporary name
    // can hold any letters), so its words are not read.
    static const QRegularExpression path(QStringLiteral("(^|\\s)/\\S*"));
    QString shown = text;
    shown.replace(path, QStringLiteral(" "));
    for (auto it = words.globalMatch(shown); it.hasNext();) {
        const QString w = it.next().captured();
        if (IsEnglishWord(w)) return "the English word \"" + w.toStdString() + "\"";
    }
    return {};
}

// The texts a user reads on the window as it stands: its title, the captions of its shown
// controls, the tabs and the column titles of its grids. A grid column titled with its field's
// own name (a lower-case identifier) is reported as such.
void CollectTexts(QWidget* top, std::set<std::string>& faults) {
    auto check = [&](const QString& text, const char* where) {
        const std::string fault = TextFault(text);
        if (!fault.empty()) faults.insert(std::string(where) + " \"" + text.toStdString() + "\": " + fault);
    };
    // the items of the window's popup menus and of the main window's menu
    std::function<void(TMenuItem*)> menuItems = [&](TMenuItem* item) {
        for (int i = 0; i < item->Count(); ++i)
            if (item->Items(i)->Visible) {
                check(QString::fromStdString(U(item->Items(i)->Caption)), "the menu item");
                check(QString::fromStdString(U(item->Items(i)->Hint)), "the menu hint");
                menuItems(item->Items(i));
            }
    };
    std::function<void(TComponent*)> popups = [&](TComponent* owner) {
        for (int i = 0; i < owner->ComponentCount(); ++i) {
            if (auto* menu = dynamic_cast<TPopupMenu*>(owner->Components(i))) menuItems(menu->Items());
            popups(owner->Components(i));
        }
    };
    if (TControl* form = vcl::ControlOf(top)) popups(form);
    std::function<void(TActionClientItem*)> barItems = [&](TActionClientItem* item) {
        for (int i = 0; i < item->Count(); ++i) {
            check(QString::fromStdString(U(item->Items(i)->ShownCaption())), "the menu item");
            check(QString::fromStdString(U(item->Items(i)->Hint)), "the menu hint");
            barItems(item->Items(i));
        }
    };
    if (auto* main = dynamic_cast<TQZForm*>(vcl::ControlOf(top))) barItems(&main->MainMenuBar->Items());
    check(top->windowTitle(), "the title");
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(top)) continue;
        if (TControl* c = vcl::ControlOf(w); c && c->Widget() == w) {
            check(QString::fromStdString(U(c->Caption())), "the caption");
            if (auto* grid = dynamic_cast<TDBGrid*>(c))
                for (int i = 0; i < grid->Columns()->Count(); ++i) {
                    TColumn* col = grid->Columns()->Items(i);
                    if (!col->Visible()) continue;
                    const AnsiString title = col->Title()->Caption();
                    check(QString::fromStdString(U(title)), "the column");
                    if (!title.IsEmpty() && title == col->FieldName() && std::islower(static_cast<unsigned char>(title[1])))
                        faults.insert("the column \"" + U(title) + "\": the field's own name");
                }
        }
        if (auto* label = qobject_cast<QLabel*>(w)) check(label->text(), "the label");
        if (auto* button = qobject_cast<QAbstractButton*>(w)) check(button->text(), "the button");
        if (auto* group = qobject_cast<QGroupBox*>(w)) check(group->title(), "the group");
        if (auto* tabs = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < tabs->count(); ++i) check(tabs->tabText(i), "the tab");
        if (auto* header = qobject_cast<QHeaderView*>(w); header && header->orientation() == Qt::Horizontal &&
                                                          header->model())
            for (int i = 0; i < header->count(); ++i)
                if (!header->isSectionHidden(i))
                    check(header->model()->headerData(i, Qt::Horizontal).toString(), "the column");
        if (auto* edit = qobject_cast<QLineEdit*>(w)) check(edit->placeholderText(), "the hint");
        check(w->toolTip(), "the tooltip");
        if (auto* combo = qobject_cast<QComboBox*>(w); combo && !combo->isEditable())
            for (int i = 0; i < combo->count() && i < 50; ++i) check(combo->itemText(i), "the choice");
    }
}

std::string Where(QWidget* w, QWidget* top) {
    TControl* c = vcl::ControlOf(w);
    const QPoint at = w->mapTo(top, QPoint(0, 0));
    return (c ? c->Name.str() : std::string(w->metaObject()->className())) + " at " + std::to_string(at.x()) + "," +
           std::to_string(at.y());
}

// What the window cuts or covers: a shown text wider than its control (a label, a button, a check
// box, a group's title, a grid's column title), a control the window's edge cuts off, and a control
// under the title band of a maximised window.
void CollectLayout(QWidget* top, std::set<std::string>& faults) {
    auto cut = [&](QWidget* w, const QString& text, int room) {
        if (text.trimmed().isEmpty()) return;
        const int needed = w->fontMetrics().horizontalAdvance(text.trimmed());
        if (needed > room)
            faults.insert("\"" + text.toStdString() + "\" is cut (" + std::to_string(needed) + " pixels in " +
                          std::to_string(room) + "): " + Where(w, top));
    };
    QRect band;
    if (auto* form = dynamic_cast<TQzBaseForm*>(vcl::ControlOf(top)); form && form->headerPanel &&
                                                                      form->headerPanel->Widget()->isVisibleTo(top))
        band = QRect(form->headerPanel->Widget()->mapTo(top, QPoint(0, 0)), form->headerPanel->Widget()->size());
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(top)) continue;
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->wordWrap() && !label->text().contains('\n'))
            cut(w, QString(label->text()).remove('&'), label->contentsRect().width());
        if (auto* button = qobject_cast<QPushButton*>(w))
            cut(w, QString(button->text()).remove('&'),
                button->width() - 2 - (button->icon().isNull() ? 0 : button->iconSize().width() + 2));
        if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
            cut(w, QString(static_cast<QAbstractButton*>(w)->text()).remove('&'), w->width() - 20);
        if (auto* group = qobject_cast<QGroupBox*>(w)) cut(w, group->title(), group->width() - 8);
        if (auto* header = qobject_cast<QHeaderView*>(w); header && header->orientation() == Qt::Horizontal &&
                                                          header->model())
            for (int i = 0; i < header->count(); ++i)
                if (!header->isSectionHidden(i) && header->sectionSize(i) > 0)
                    cut(w, header->model()->headerData(i, Qt::Horizontal).toString(), header->sectionSize(i) - 2);
        TControl* c = vcl::ControlOf(w);
        if (band.isEmpty() || !c || c->Widget() != w || dynamic_cast<TPanel*>(c)) continue;
        bool inBand = false;
        for (QWidget* p = w; p && p != top; p = p->parentWidget())
            inBand |= vcl::ControlOf(p) == static_cast<TQzBaseForm*>(vcl::ControlOf(top))->headerPanel;
        // the band's last row of pixels may touch the control's frame
        if (!inBand && band.intersected(QRect(w->mapTo(top, QPoint(0, 0)), w->size())).height() > 1)
            faults.insert("under the title band: " + Where(w, top));
    }
    if (auto* form = dynamic_cast<TForm*>(vcl::ControlOf(top)))
        for (const std::string& c : ClippedControls(form)) faults.insert("cut off by the window: " + c);
}

class FreshScreens : public ProgramRunFixture {
protected:
    void SetUp() override {
        ProgramRunFixture::SetUp();
        if (HasFatalFailure()) return;
        RecordMessageBoxes(boxes, kAnswerNo);
        vcl::SetShellOpenHook([this](const AnsiString& target, bool) {
            shellOpened.push_back(target.c_str());
            return true;
        });
        vcl::SetDialogHook([this](DialogKind, const AnsiString& title, AnsiString&) {
            fileDialogs.push_back(U(title));
            return false;
        });
    }
    void TearDown() override {
        vcl::SetDialogHook(nullptr);
        vcl::SetShellOpenHook(nullptr);
        ProgramRunFixture::TearDown();
    }
    void visit(const ScreenPath& screen);
    // Looks at the window and saves it, each tab of its page controls apart.
    void lookAt(TForm* form, const std::string& shot);
    std::vector<std::string> boxes, fileDialogs, shellOpened;
};

void SaveShot(QWidget* w, const std::string& name) {
    const std::string dir = TERVIX_SCREENSHOT_DIR;
    std::filesystem::create_directories(dir);
    QApplication::processEvents();
    w->grab().save(QString::fromStdString(dir + "/fresh_" + name + ".png"));
}

void FreshScreens::lookAt(TForm* form, const std::string& shot) {
    QWidget* top = form->Widget();
    std::set<std::string> faults;
    CollectTexts(top, faults);
    CollectLayout(top, faults);
    SaveShot(top, shot);
    int sheet = 0;
    for (QWidget* w : top->findChildren<QWidget*>()) {
        auto* pages = dynamic_cast<TPageControl*>(vcl::ControlOf(w));
        if (!pages || pages->Widget() != w || !w->isVisibleTo(top)) continue;
        const int was = pages->ActivePageIndex();
        // a page control without tabs is turned by the window (a list of tasks): each page counts
        bool tabs = false;
        for (int i = 0; i < pages->PageCount(); ++i) tabs |= pages->Pages(i)->TabVisible();
        for (int i = 0; i < pages->PageCount(); ++i) {
            if (i == was || (tabs && !pages->Pages(i)->TabVisible())) continue;
            pages->SetActivePageIndex(i);
            QApplication::processEvents();
            CollectTexts(top, faults);
            CollectLayout(top, faults);
            SaveShot(top, shot + "_" + std::to_string(++sheet));
        }
        pages->SetActivePageIndex(was);
    }
    for (const std::string& f : faults) ADD_FAILURE() << shot << ": " << f;
}

std::set<TForm*> ShownForms() {
    std::set<TForm*> out;
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (Screen->Forms(i)->Widget()->isVisible()) out.insert(Screen->Forms(i));
    return out;
}

void FreshScreens::visit(const ScreenPath& screen) {
    SCOPED_TRACE(screen.shot);
    boxes.clear();
    fileDialogs.clear();
    shellOpened.clear();
    if (screen.link && !RunMenu(QZForm, AnsiString(sys::FromUtf8(screen.menu).c_str()))) return;
    const std::set<TForm*> before = ShownForms();
    // A screen shown modally is looked at and cancelled from its own loop.
    bool modalSeen = false;
    auto* watch = new QTimer(qApp);
    QObject::connect(watch, &QTimer::timeout, watch, [&] {
        for (TForm* f : ShownForms())
            if (!before.count(f) && f->IsShownModal() && QApplication::activeModalWidget() == f->Widget()) {
                modalSeen = true;
                lookAt(f, screen.shot);
                f->SetModalResult(mrCancel);
                return;
            }
    });
    watch->start(50);
    // the link of the page the menu item showed, clicked; or the menu item run
    TControl* link = nullptr;
    if (screen.link)
        for (TForm* f : ShownForms())
            if (auto* c = dynamic_cast<TControl*>(f->FindComponent(screen.link))) link = c;
    EXPECT_TRUE(link || !screen.link) << screen.link;
    if (link) QTest::mouseClick(link->Widget(), Qt::LeftButton);
    if (!link && (screen.link || !RunMenu(QZForm, AnsiString(sys::FromUtf8(screen.menu).c_str())))) {
        delete watch;
        return;
    }
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    delete watch;
    std::vector<TForm*> opened;
    for (TForm* f : ShownForms())
        if (!before.count(f)) opened.push_back(f);
    if (screen.box) {
        EXPECT_EQ(boxes, std::vector<std::string>{screen.box});
    } else if (screen.document) {
        EXPECT_TRUE(boxes.empty()) << "a message box: " << ::testing::PrintToString(boxes);
        ASSERT_EQ(shellOpened.size(), 1u);
        EXPECT_TRUE(std::filesystem::exists(sys::ToUtf8(std::string_view(shellOpened[0])))) << shellOpened[0];
    } else {
        EXPECT_TRUE(boxes.empty()) << "a message box: " << ::testing::PrintToString(boxes);
        if (!modalSeen) {
            EXPECT_FALSE(opened.empty()) << "nothing opened";
        }
    }
    for (TForm* f : opened) {
        lookAt(f, screen.shot);
        // a screen opens inside the main window's free area, never over its menu and toolbar
        EXPECT_EQ(f->FormStyle(), fsMDIChild) << "opens as a window of its own";
    }
    if (!fileDialogs.empty()) std::printf("%s: file dialog %s\n", screen.shot, fileDialogs.front().c_str());
    for (TForm* f : opened)
        if (f != TervixKarbantartasMenuForm && f != TervixMenuForm) f->Close();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    boxes.clear();
}

TEST_F(FreshScreens, EveryScreenOfTheMenusOpensInHungarian) {
    EXPECT_TRUE(RunAfterFirstLogin(
        root,
        [] {
            KeszletGuiModule* k = GetKeszletGuiModule();
            return k && k->GetDMod() && k->GetDMod()->GetAnyag();
        },
        [this] {
            boxes.clear();
            std::set<std::string> faults;
            CollectTexts(QZForm->Widget(), faults);
            for (const std::string& f : faults) ADD_FAILURE() << "main window: " << f;
            SaveShot(QZForm->Widget(), "main");
            for (const ScreenPath& s : kScreens) visit(s);
        }));
}

}  // namespace
