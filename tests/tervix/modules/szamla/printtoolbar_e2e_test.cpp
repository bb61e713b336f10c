// The record toolbar of the main window around the prints of a report, and the module windows'
// maximised state around the windows that open over them, run through the program's windows: the
// buttons are clicked as the user clicks them and their shown captions read back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "platform/sys/codepage.h"
#include "platform/sys/literal.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/db/datasets/szamla/szamlafejcds.h"
#include "tervix/db/records/szamla.h"
#include "tervix/modules/penzugy/szamlakiegyenlitesform.h"
#include "tervix/modules/szamla/szamlaallomanyform.h"
#include "tervix/modules/szamla/szamlakereses.h"
#include "tervix/modules/szamla/szamlalistaform.h"
#include "tervix/modules/szamla/szamladmod.h"
#include "tervix/modules/szamla/szamlanyomtatasform.h"
#include "tervix/services/DBWSzamla.h"
#include "tervix/services/QzSzamlazas.h"
#include "tervix/services/rowstore.h"
#include "tests/tervix/modules/szamla/e2eszamla.h"

namespace {

using e2e::U;

class PrintToolbar : public InvoicingRunFixture {
protected:
    void SetUp() override {
        InvoicingRunFixture::SetUp();
        KeepBoxes();
    }
    void road();
};

template <size_t N>
void Text(char (&to)[N], const char* utf8) {
    std::memset(to, 0, N);
    const std::string cp = sys::FromUtf8(utf8);
    std::memcpy(to, cp.data(), std::min(N - 1, cp.size()));
}

// An invoice of today on the first invoice pad, stored as the issuing form stores one, so that
// the VAT list has a line to print.
void StoreInvoice(TSzamlaDMod* d) {
    const std::time_t now = std::time(nullptr);
    const std::tm* t = std::localtime(&now);
    const int32_t today = (t->tm_year + 1900) * 10000 + (t->tm_mon + 1) * 100 + t->tm_mday;
    szamlafej_rec h{};
    h.allomanyjelleg = DBWSzamla::kSzamla;
    h.allomanykod = 1;
    Text(h.vevokod, "VEVO1");
    Text(h.vevonev, "Gyümölcsös Bt.");
    h.kelt = h.teljesites = h.hatarido = today;
    h.fizmodkod = 1;
    h.nyomtatasmodkod = 1;
    h.nyomtatva = 1;  // the VAT list takes printed invoices
    dbw::RowStore<szamlafej_rec> fej(dbrec::szamla::SZAMLAFEJ);
    fej.rows.push_back(h);
    szamlatetel_rec line{};
    Text(line.megnevezes, "Szerelés");
    Text(line.egysegnev, "óra");
    line.mennyiseg = 2;
    line.kialar = 8000;
    line.afakulcs = 27;
    dbw::RowStore<szamlatetel_rec> tetelek(dbrec::szamla::SZAMLATETEL);
    tetelek.rows.push_back(line);
    dbw::RowStore<szlaceg_rec> ceg(dbrec::szamla::SZLACEG);
    ASSERT_EQ(d->szamla->ReadSzallitoAdatok(ceg, d->companyId, false, DBWSzamla::kSzamla, 1, true), 0);
    dbw::RowStore<szlapenzkontir_rec> penz(dbrec::szamla::SZLAPENZKONTIR);
    penz.rows.push_back({});
    dbw::RowStore<szlaanyagkontir_rec> anyag(dbrec::szamla::SZLAANYAGKONTIR);
    anyag.rows.push_back({});
    int32_t serial = 0;
    ASSERT_EQ(d->szamla->InsertSzamla(fej, tetelek, nullptr, ceg, nullptr, penz, anyag, serial, true), 0);
    SzamlaKulcs key{DBWSzamla::kSzamla, 1, serial};
    ASSERT_EQ(d->GetSzamlazas()->CalcSzamlaVegosszeg(key, serial, true), 0);
}

// The captions of the record toolbar's buttons as they stand on the screen, left to right.
std::vector<std::string> Captions() {
    std::vector<std::string> out;
    TActionToolBar* bar = QZForm->RecToolBar;
    for (int i = 0; i < bar->Items().Count(); ++i)
        if (auto* b = qobject_cast<QToolButton*>(bar->ButtonOf(i)); b && b->isVisible())
            out.push_back(b->text().toStdString());
    return out;
}

void Shot(const char* name) {
    QDir().mkpath(QString::fromUtf8(TERVIX_SCREENSHOT_DIR));
    QApplication::processEvents();
    QZForm->WindowWidget()->grab().save(QString::fromUtf8(TERVIX_SCREENSHOT_DIR) + QLatin1Char('/') + QLatin1String(name) +
                                        QStringLiteral(".png"));
}

// The caption shown on the button of item `item` ("" when it shows none).
std::string ItemCaption(int item) {
    auto* b = qobject_cast<QToolButton*>(QZForm->RecToolBar->ButtonOf(item));
    return b && b->isVisible() ? b->text().toStdString() : std::string();
}

// A click on the record toolbar's button of item `item`.
void ClickItem(int item) {
    QWidget* b = QZForm->RecToolBar->ButtonOf(item);
    ASSERT_NE(b, nullptr) << item;
    ASSERT_TRUE(b->isEnabled()) << item;
    QTest::mouseClick(b, Qt::LeftButton);
    QApplication::processEvents();
}

// The list's progress box, when one is up.
QWidget* ProgressBox() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle().endsWith(QStringLiteral(" nyomtatás"))) return w;
    return nullptr;
}

// The main menu's `menu` › `item` chosen with the mouse as the window system delivers it (a
// window that a modal one blocks gets nothing).
void ChooseFromTheWindow(const char* menu, const char* item) {
    QWidget* main = QZForm->WindowWidget();
    auto* bar = static_cast<QMenuBar*>(QZForm->MainMenuActionBar->Widget());
    auto actionOf = [](const QList<QAction*>& actions, const char* text) -> QAction* {
        for (QAction* a : actions)
            if (a->isVisible() && a->text() == QString::fromUtf8(text)) return a;
        return nullptr;
    };
    QAction* title = actionOf(bar->actions(), menu);
    ASSERT_NE(title, nullptr) << menu;
    QTest::mouseClick(main->windowHandle(), Qt::LeftButton, {}, bar->mapTo(main, bar->actionGeometry(title).center()));
    QApplication::processEvents();
    QMenu* popup = title->menu();
    if (!popup || !popup->isVisible()) return;
    QAction* chosen = actionOf(popup->actions(), item);
    ASSERT_NE(chosen, nullptr) << item;
    QTest::mouseClick(popup->windowHandle(), Qt::LeftButton, {}, popup->actionGeometry(chosen).center());
    QApplication::processEvents();
}

// "Program" › "Kilépés" chosen while the list's progress box is up: the program neither crashes
// nor leaves the list half run.
TEST_F(PrintToolbar, ExitChosenWhileAListGathersItsData) {
    bool sawBox = false, printed = false;
    EXPECT_TRUE(RunAfterFirstLogin(
        root, [] { return GetSzamlaGuiModule() && GetSzamlaGuiModule()->Front()->GetDMod(); },
        [&] {
            StoreInvoice(GetSzamlaGuiModule()->Front()->GetDMod());
            if (HasFatalFailure()) return;
            ASSERT_TRUE(RunMenu(QZForm, "ÁFA lista"_a));
            ASSERT_NE(AFAListaForm, nullptr);
            AFAListaForm->allPads->First();
            QTest::mouseClick(AFAListaForm->btnAdd->Widget(), Qt::LeftButton);
            QApplication::processEvents();
            QTimer chooser;
            QObject::connect(&chooser, &QTimer::timeout, [&] {
                if (sawBox || !ProgressBox()) return;
                sawBox = true;
                ChooseFromTheWindow("Program", "Kilépés");
            });
            chooser.start(0);
            ClickItem(17);  // the printer
            chooser.stop();
            printed = true;
            EXPECT_TRUE(QZForm->WindowWidget()->isVisible()) << "the program was left under the running list";
            EXPECT_EQ(AFAListaForm->viewMode, 0) << "the list window is still there on its parameters";
        }));
    EXPECT_TRUE(sawBox) << "the progress box was never up";
    EXPECT_TRUE(printed);
}

// "Számlák keresése" opens maximised; the settlement window and the printing screen open over it
// and restore it. Once each closes, the search is maximised again, the active window, and the
// record toolbar shows its buttons, so that its "Utolsó tételek" button and its columns are in
// view.
TEST_F(PrintToolbar, TheInvoiceSearchIsMaximisedAgainWhenAWindowOverItCloses) {
    EXPECT_TRUE(RunAfterFirstLogin(
        root, [] { return GetSzamlaGuiModule() && GetSzamlaGuiModule()->Front()->GetDMod(); },
        [&] {
            using namespace e2e;
            StoreInvoice(GetSzamlaGuiModule()->Front()->GetDMod());
            if (HasFatalFailure()) return;
            // The pad keeps payments: "Kiegyenlítés kezelés" ticked in "Számlatömbök".
            ASSERT_TRUE(RunMenu(QZForm, "Számlatömbök"_a));
            ASSERT_NE(SzamlaAllomanyForm, nullptr);
            ClickOn(SzamlaAllomanyForm->chkKiegyenlites);
            Key(SzamlaAllomanyForm->chkKiegyenlites, Qt::Key_F2);
            SzamlaAllomanyForm->Close();
            QApplication::processEvents();

            ASSERT_TRUE(RunMenu(QZForm, "Számlák"_a));
            ASSERT_NE(SzamlaKeresesForm, nullptr);
            TSzamlaKeresesForm& search = *SzamlaKeresesForm;
            ASSERT_EQ(search.WindowState(), wsMaximized);
            ASSERT_GT(search.list->RecordCount(), 0);
            const std::vector<std::string> searchButtons = Captions();
            // Everything of the search in view: its function button (with its drop-down part)
            // inside the window, the list's last column inside the grid.
            auto buttonInView = [&] {
                QWidget* b = search.btnFunc->Widget()->parentWidget();
                const QPoint right = b->mapTo(search.Widget(), QPoint(b->width(), 0));
                return b->isVisible() && right.x() + 4 <= search.Widget()->width();
            };
            auto lastColumnInView = [&] {
                QTableView* view = search.grid->View();
                QHeaderView* head = view->horizontalHeader();
                for (int i = head->count() - 1; i >= 0; --i) {
                    const int column = head->logicalIndex(i);
                    if (head->isSectionHidden(column)) continue;
                    return head->sectionViewportPosition(column) + head->sectionSize(column) <= view->viewport()->width();
                }
                return true;
            };
            EXPECT_TRUE(buttonInView());
            EXPECT_TRUE(lastColumnInView());
            const struct {
                const char* entry;
                std::function<TForm*()> opened;
                const char* shot;
            } windows[] = {
                {"Kiegyenlítés", [] { return static_cast<TForm*>(SzamlaKiegyenlitesForm); }, "szamlak_kiegyenlites_utan"},
                {"Nyomtatás", [] { return static_cast<TForm*>(SzamlaNyomtatasForm); }, "szamlak_nyomtatas_utan"},
            };
            for (const auto& w : windows) {
                SCOPED_TRACE(w.entry);
                ClickRow(search.grid, 0);
                PopupItem(search.popupMenu, w.entry);
                QApplication::processEvents();
                TForm* over = w.opened();
                ASSERT_NE(over, nullptr) << lastBox();
                ASSERT_TRUE(over->WindowWidget()->isVisible());
                EXPECT_EQ(QZForm->ActiveMDIChild(), over);
                over->Close();
                QApplication::processEvents();
                QApplication::processEvents();
                EXPECT_EQ(search.WindowState(), wsMaximized) << "left at its designed size";
                EXPECT_EQ(QZForm->ActiveMDIChild(), &search);
                EXPECT_EQ(Captions(), searchButtons) << "the toolbar of the window that takes over";
                EXPECT_TRUE(buttonInView()) << "\"Utolsó tételek\" cut off";
                EXPECT_TRUE(lastColumnInView()) << "\"Típus\" cut off";
                SaveShot(&search, w.shot);
            }
            search.Close();
            QApplication::processEvents();
        }));
}

TEST_F(PrintToolbar, APrintLeavesTheCaptionsAndThePreviewButtonNamesWhereItLeads) {
    EXPECT_TRUE(RunAfterFirstLogin(
        root, [] { return GetSzamlaGuiModule() && GetSzamlaGuiModule()->Front()->GetDMod(); }, [this] { road(); }));
}

void PrintToolbar::road() {
    StoreInvoice(GetSzamlaGuiModule()->Front()->GetDMod());
    if (HasFatalFailure()) return;
    ASSERT_TRUE(RunMenu(QZForm, "ÁFA lista"_a));
    ASSERT_NE(AFAListaForm, nullptr);
    TAFAListaForm& vat = *AFAListaForm;
    vat.allPads->First();
    QTest::mouseClick(vat.btnAdd->Widget(), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(vat.chosenPads->RecordCount(), 1);
    const std::vector<std::string> before = Captions();
    EXPECT_EQ(ItemCaption(4), "Nyomtatási kép");
    EXPECT_EQ(ItemCaption(17), "Paraméterek") << "the printer";
    const size_t shown = boxes.size();

    ClickItem(17);  // the printer
    EXPECT_EQ(boxes.size(), shown) << boxes.back();
    EXPECT_EQ(vat.viewMode, 0) << "the parameters stay in view";
    EXPECT_EQ(Captions(), before) << "after a print";
    Shot("foablak_afa_lista_nyomtatas_utan");
    ClickItem(17);
    EXPECT_EQ(Captions(), before) << "after a second print";

    // The preview button shows the list, then names the way back to the parameters.
    ClickItem(4);
    ASSERT_EQ(vat.viewMode, 1) << lastBox();
    EXPECT_EQ(ItemCaption(4), "Paraméterek");
    EXPECT_EQ(ItemCaption(17), "Paraméterek");
    Shot("foablak_afa_lista_nyomtatasi_kep");
    ClickItem(4);
    EXPECT_EQ(vat.viewMode, 0);
    EXPECT_EQ(Captions(), before) << "back on the parameters";

    // A window closed in its preview leaves no caption of it behind.
    ClickItem(4);
    ASSERT_EQ(vat.viewMode, 1);
    vat.Close();
    QApplication::processEvents();
    ASSERT_TRUE(RunMenu(QZForm, "ÁFA lista"_a));
    ASSERT_NE(AFAListaForm, nullptr);
    EXPECT_EQ(AFAListaForm->viewMode, 0);
    EXPECT_EQ(Captions(), before) << "a new window on its parameters";
    AFAListaForm->Close();
    QApplication::processEvents();
}

}  // namespace
