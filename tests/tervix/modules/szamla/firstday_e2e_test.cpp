// A new company's first day on a freshly prepared data root, through the windows as a new user
// works: the first login with the password change, the own company, two partners, three products
// (one a service), a receipt, an invoice with fractional quantities printed into a PDF (its text
// checked against amounts worked out by hand here), the stock going down by the invoiced
// quantities, the invoice's cancellation (printed as "Érvénytelenítő számla") with the stock coming
// back, a delivery note, a euro invoice with the rate typed on it, and the VAT list. Every window
// of the road is saved as a screenshot (build/<type>/screenshots/firstday_*.png).
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sys/codepage.h"
#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "tervix/db/datasets/biltosys/cegcds.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/db/datasets/szamla/szamlafejcds.h"
#include "tervix/db/datasets/szamla/szamlatetelcds.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/szamla.h"
#include "tervix/lists/listconn/szamlalistconnector.h"
#include "tervix/modules/felugyelet/cegform.h"
#include "tervix/modules/keszlet/rkonyvkeszites.h"
#include "tervix/modules/partner/partnerkeszitesform.h"
#include "tervix/modules/szamla/szamladmod.h"
#include "tervix/modules/szamla/szamlaallomanyform.h"
#include "tervix/modules/szamla/szamlakeszites.h"
#include "tervix/modules/szamla/szamlalistaform.h"
#include "tervix/modules/szamla/szamlamodule.h"
#include "tervix/modules/szamla/szamlanyomtatasform.h"
#include "tervix/modules/torzs/termekform.h"
#include "tervix/services/DBWAnyag.h"
#include "tervix/services/DBWSzamla.h"
#include "tests/tervix/forms/listjob/listjob.h"
#include "tests/tervix/modules/e2ehelpers.h"
#include "tests/tervix/modules/szamla/pdftext.h"
#include "vclkit/Messageboxform.h"
#include "vclkit/Qzdbedit.h"

namespace {

class FirstDay : public ProgramRunFixture {
protected:
    void SetUp() override {
        ProgramRunFixture::SetUp();
        if (HasFatalFailure()) return;
        listjob::AnswerDialogs(true);
    }
    // The windows' road after the login, run once the main window is up.
    void road();
    std::string lastBox() const { return boxes.empty() ? std::string() : boxes.back(); }
    std::vector<std::string> boxes;
    void TearDown() override {
        listjob::AnswerDialogs(false);
        SetMessageboxSink(nullptr);
        ProgramRunFixture::TearDown();
    }
};

std::string U(const AnsiString& text) { return sys::ToUtf8(std::string_view(text.str())); }

void Shot(TWinControl* form, const std::string& name) {
    if (!form) return;
    const std::string dir = TERVIX_SCREENSHOT_DIR;
    std::filesystem::create_directories(dir);
    QApplication::processEvents();
    form->Widget()->grab().save(QString::fromStdString(dir + "/firstday_" + name + ".png"));
}

// Key presses of a text: a letter outside ASCII goes as the key event of its text.
void Keys(QWidget* target, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(target, c.toLatin1());
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
    }
}

// The user's click into a field of another window activates that window. Some window is always
// active on the road: a box, a dialog or a window that closes hands the activation back.
void ActivateWindowOf(TWinControl* control) {
    QWidget* top = control->Widget()->window();
    EXPECT_NE(QApplication::activeWindow(), nullptr) << "no window active before a click into " << U(control->Name);
    if (top && QApplication::activeWindow() != top) {
        top->activateWindow();
        QApplication::processEvents();
    }
}

// Types the text into the edit as a user would, over what it held.
void Type(TWinControl* edit, const char* text) {
    ActivateWindowOf(edit);
    QTest::mouseClick(edit->Widget(), Qt::LeftButton);  // the user clicks into the field
    edit->SetFocus();
    QApplication::processEvents();
    if (auto* line = qobject_cast<QLineEdit*>(edit->Widget())) line->selectAll();
    Keys(edit->Widget(), QString::fromUtf8(text));
    QApplication::processEvents();
}

void Key(TWinControl* control, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    ActivateWindowOf(control);
    control->SetFocus();
    QApplication::processEvents();
    QTest::keyClick(control->Widget(), static_cast<Qt::Key>(key), modifiers);
    QApplication::processEvents();
}

// The item `caption` of a popup menu chosen, as the user picks it from the menu.
void PopupItem(TPopupMenu* menu, const char* caption) {
    TMenuItem* items = menu->Items();
    TMenuItem* chosen = nullptr;
    for (int i = 0; i < items->Count(); ++i)
        if (U(items->Items(i)->Caption) == caption) chosen = items->Items(i);
    ASSERT_NE(chosen, nullptr) << caption;
    chosen->OnClick(chosen);
    QApplication::processEvents();
}

// A click into another edit: the one left takes what was typed.
void ClickInto(TWinControl* edit) {
    ActivateWindowOf(edit);
    QTest::mouseClick(edit->Widget(), Qt::LeftButton);
    edit->SetFocus();
    QApplication::processEvents();
}

void Click(TButton* button) {
    QTest::mouseClick(button->Widget(), Qt::LeftButton);
    QApplication::processEvents();
}

// A line of the document typed in its entry row: the product code, the quantity and Enter.
void TypeLine(TSzamlaKeszitesForm& f, const char* code, const char* quantity) {
    Type(f.edArukod, code);
    ClickInto(f.edMennyiseg);
    Type(f.edMennyiseg, quantity);
    Key(f.edMennyiseg, Qt::Key_Return);
}

// The control of the form by its name (the editors make many of their edits by name).
template <class C = TWinControl>
C* Named(TComponent* form, const char* name) {
    auto* c = dynamic_cast<C*>(form->FindComponent(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Chooses the row of a lookup combo whose shown text starts with `text`, as a click in its list.
bool Choose(TDBLookupControl* combo, const AnsiString& text) {
    combo->RebuildList();
    for (int i = 0; i < combo->ListCount(); ++i)
        if (combo->ListText(i).SubString(1, text.Length()) == text) {
            combo->SelectListRow(i);
            QApplication::processEvents();
            return true;
        }
    ADD_FAILURE() << "no row " << U(text) << " in the list";
    return false;
}

// Picks the item `text` of a combo box as the user would: typed into an editable one, chosen from
// the list of another.
void Pick(TComboBox* combo, const char* text) {
    auto* box = qobject_cast<QComboBox*>(combo->Widget());
    ASSERT_NE(box, nullptr);
    combo->SetFocus();
    if (box->isEditable()) {
        box->lineEdit()->selectAll();
        Keys(box->lineEdit(), QString::fromUtf8(text));
    } else {
        const int at = box->findText(QString::fromUtf8(text));
        ASSERT_GE(at, 0) << text;
        box->setCurrentIndex(at);
        emit box->activated(at);
    }
    QApplication::processEvents();
}

// The PDF files of the data root's PDF printer folder.
std::vector<std::string> Pdfs(const std::string& root) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(root + "/pdf", ec))
        if (e.path().extension() == ".pdf") out.push_back(e.path().string());
    std::sort(out.begin(), out.end());
    return out;
}

// An amount as the printouts show it: thousands with dots, two decimals after a comma.
std::string Money(double v) {
    const long long cents = std::llround(v * 100);
    std::string whole = std::to_string(cents / 100);
    for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(static_cast<size_t>(at), ".");
    char frac[4];
    std::snprintf(frac, sizeof frac, "%02lld", cents % 100);
    return whole + "," + frac;
}

// One line of a printout with its words in this order, blanks between them of any width.
bool HasLine(const std::string& text, const std::vector<std::string>& words) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        size_t at = 0;
        bool all = true;
        for (const auto& w : words) {
            const size_t found = line.find(w, at);
            if (found == std::string::npos) {
                all = false;
                break;
            }
            at = found + w.size();
        }
        if (all) return true;
    }
    return false;
}

// The invoice of the road, its amounts computed here by hand: net = quantity x net unit price, VAT
// = net x rate, gross = net + VAT; the VAT summary adds the lines of each rate.
void CheckInvoicePdf(const std::string& text, const std::string& title) {
    SCOPED_TRACE(text);
    EXPECT_NE(text.find(title), std::string::npos) << title;
    for (const char* seller : {"Első Lépés Kft.", "6720 Szeged", "Kárász", "12345676-2-06"})
        EXPECT_NE(text.find(seller), std::string::npos) << seller;
    for (const char* buyer : {"Gyümölcsös Bt.", "6000 Kecskemét", "Rákóczi", "23456789-2-03"})
        EXPECT_NE(text.find(buyer), std::string::npos) << buyer;
    struct Line {
        const char *name, *rate, *quantity, *unit;
        double price, q, vat;
    };
    const Line lines[] = {{"Jonatán alma", "27", "12,50", "kg", 480, 12.5, 0.27},
                          {"Félbarna kenyér", "5", "4,00", "db", 350, 4, 0.05},
                          {"Szerelés", "27", "2,50", "óra", 8000, 2.5, 0.27}};
    double net = 0, vat = 0, net27 = 0, vat27 = 0;
    for (const Line& l : lines) {
        const double n = l.price * l.q, v = n * l.vat;
        EXPECT_TRUE(
            HasLine(text, {l.name, l.rate, l.quantity, l.unit, Money(l.price), Money(n), Money(v), Money(n + v)}))
            << l.name;
        net += n;
        vat += v;
        if (l.vat > 0.1) net27 += n, vat27 += v;
    }
    EXPECT_TRUE(HasLine(text, {"Összesen", Money(net), Money(vat), Money(net + vat)}));
    EXPECT_TRUE(HasLine(text, {"27", Money(net27), Money(vat27), Money(net27 + vat27)}));
    EXPECT_TRUE(HasLine(text, {"5", Money(net - net27), Money(vat - vat27), Money(net - net27 + vat - vat27)}));
    EXPECT_TRUE(HasLine(text, {"Fizetendő", "34.490"}));
}

TEST_F(FirstDay, FromTheFirstLoginToTheVatList) {
    SetMessageboxSink([&](TFormMessagebox& box) {
        boxes.push_back(U(box.labTitle->Caption()) + "|" + U(box.labBody->Caption()));
        return kAnswerYes;
    });
    EXPECT_TRUE(RunAfterFirstLogin(
        root,
        [] {
            KeszletGuiModule* k = GetKeszletGuiModule();
            return k && k->GetDMod() && k->GetDMod()->GetAnyag();
        },
        [this] { road(); }));
}

void FirstDay::road() {
    KeszletGuiModule* k = GetKeszletGuiModule();
    Shot(QZForm, "01_main");
    DBWAnyag* anyag = k->GetDMod()->GetAnyag();
    auto stock = [&](const char* code) {
        double q = 0;
        anyag->GetKeszlet(1, code, &q, true);
        return q;
    };

    // 1. The own company.
    ASSERT_TRUE(RunMenu(QZForm, "Saját cég(ek)"_a));
    ASSERT_NE(CegForm, nullptr);
    TCegForm& ceg = *CegForm;
    Type(ceg.edNev, "Első Lépés Kft.");
    Type(ceg.edIrszam, "6720");
    Type(ceg.edVaros, "Szeged");
    Type(ceg.edUtca, "Kárász");
    Type(ceg.edKozttipus, "utca");
    Type(ceg.edHazszam, "5");
    Type(ceg.edAdoszam, "12345676-2-06");
    Type(ceg.edBankszla1, "11773016");
    Type(ceg.edBankszla2, "01234567");
    Shot(&ceg, "02_sajat_ceg");
    Key(ceg.edNev, Qt::Key_F2);
    EXPECT_EQ(ceg.getState(), esClean) << lastBox();
    ASSERT_EQ(U(ceg.list->FieldByName("adoszam")->AsString()), "12345676-2-06") << lastBox();

    // 2. Two partners through their editor.
    struct Partner {
        const char *code, *name, *postal, *town, *street, *kind, *number, *tax;
    };
    const Partner partners[] = {
        {"VEVO1", "Gyümölcsös Bt.", "6000", "Kecskemét", "Rákóczi", "út", "12", "23456789-2-03"},
        {"VEVO2", "Kovács és Társa Kft.", "1011", "Budapest", "Fő", "utca", "1", "34567893-2-41"},
    };
    int shot = 3;
    for (const Partner& p : partners) {
        ASSERT_TRUE(RunMenu(QZForm, "Új partner"_a));
        ASSERT_NE(PartnerKeszitesForm, nullptr);
        TPartnerKeszitesForm& e = *PartnerKeszitesForm;
        Type(e.edKod, p.code);
        Type(e.edNev, p.name);
        Type(e.edIrszam, p.postal);
        Type(e.edVaros, p.town);
        Type(Named(&e, "edUtca"), p.street);
        Type(Named(&e, "edUtcatipus"), p.kind);
        Type(Named(&e, "edHazszam"), p.number);
        Type(e.edAdoszam, p.tax);
        Choose(e.cbFizetesimod, "Átutalás"_a);
        if (shot == 3) Shot(&e, "03_partner");
        Key(e.edNev, Qt::Key_F2);
        EXPECT_EQ(e.getState(), esClean) << p.code << " " << lastBox();
        ++shot;
    }

    // 3. Three products, one a service, each with its consumer price in "Központi raktár".
    struct Product {
        const char *code, *name, *unit;
        const char* vat;  // the VAT key's text in the list
        bool service;
        const char* price;
    };
    const Product products[] = {
        {"ALMA", "Jonatán alma", "kg", "27", false, "609,6"},
        {"KENYER", "Félbarna kenyér", "db", "5", false, "367,5"},
        {"SZERELES", "Szerelés", "óra", "27", true, "10160"},
    };
    for (const Product& p : products) {
        ASSERT_TRUE(RunMenu(QZForm, "Új termék"_a));
        ASSERT_NE(TermekForm, nullptr);
        TTermekForm& f = *TermekForm;
        Type(f.edKod, p.code);
        Type(f.edNev, p.name);
        Pick(f.cbEgyseg, p.unit);
        Choose(f.cbAfakulcs, AnsiString(p.vat));
        if (p.service) Choose(f.cbTermektipus, "Szolgáltatás"_a);
        Choose(f.cbArforma, "Fogyasztói ár"_a);
        Type(f.edEladasiar, p.price);
        Click(f.btnArAdd);
        if (p.service) Shot(&f, "04_termek");
        Key(f.edNev, Qt::Key_F2);
        EXPECT_EQ(f.getState(), esClean) << p.code << " " << lastBox();
    }

    // 4. The receipt of the two goods.
    ASSERT_TRUE(RunMenu(QZForm, "Új könyvelés"_a));
    ASSERT_NE(RaktarikonyvKeszitesForm, nullptr);
    TRaktarikonyvKeszitesForm& r = *RaktarikonyvKeszitesForm;
    Choose(r.cbMozgasnem, "Bevételezés"_a);
    const std::pair<const char*, const char*> received[] = {{"ALMA", "100"}, {"KENYER", "50"}};
    for (const auto& [code, quantity] : received) {
        Type(r.edCikkszam, code);
        Type(r.edMenny, quantity);
        Type(r.edNyilvar, "300");
        Key(r.edMenny, Qt::Key_F11);
    }
    EXPECT_EQ(r.tetelek->RecordCount(), 2);
    Shot(&r, "05_bevetelezes");
    QZForm->DataSetPost->Execute();  // the toolbar's "Mentés"
    QApplication::processEvents();
    EXPECT_EQ(r.getMode(), 8) << lastBox();
    EXPECT_DOUBLE_EQ(stock("ALMA"), 100);
    EXPECT_DOUBLE_EQ(stock("KENYER"), 50);

    // 5. The invoice: 12,5 kg of apples, 4 loaves, 2,5 hours of work.
    ASSERT_TRUE(RunMenu(QZForm, "Új számla"_a));
    ASSERT_NE(SzamlaKeszitesForm, nullptr);
    TSzamlaKeszitesForm& inv = *SzamlaKeszitesForm;
    Type(inv.edVevoKod, "VEVO1");
    ClickInto(inv.edVevoNev);
    EXPECT_EQ(U(inv.fej->vevonev->AsString()), "Gyümölcsös Bt.") << lastBox();
    const std::pair<const char*, const char*> lines[] = {{"ALMA", "12,5"}, {"KENYER", "4"}, {"SZERELES", "2,5"}};
    for (const auto& [code, quantity] : lines) TypeLine(inv, code, quantity);
    ASSERT_EQ(inv.tetelek->RecordCount(), 3) << lastBox();
    std::vector<std::string> typedLines;
    for (inv.tetelek->First(); !inv.tetelek->Eof(); inv.tetelek->Next())
        typedLines.push_back(U(inv.tetelek->arukod->AsString()) + " " + U(inv.tetelek->mennyiseg->AsString()) + " " +
                             U(inv.tetelek->kialar->AsString()));
    EXPECT_EQ(typedLines, (std::vector<std::string>{"ALMA 12,5 480", "KENYER 4 350", "SZERELES 2,5 8000"}));
    Shot(&inv, "06_szamla");
    Key(inv.edArukod, Qt::Key_F2);
    EXPECT_EQ(inv.getState(), esClean) << lastBox();
    ASSERT_GT(inv.currentSerial, 0) << lastBox();

    // 6. Printed into the PDF printer from the printing screen the invoice opens.
    Click(inv.btnNyomtatas);
    ASSERT_NE(SzamlaNyomtatasForm, nullptr) << lastBox();
    EXPECT_EQ(U(SzamlaNyomtatasForm->bookingNotice()), "") << "the first start's pad and type book the goods";
    Shot(SzamlaNyomtatasForm, "07_szamla_nyomtatas");
    QZForm->DataSetPrint->Execute();
    QApplication::processEvents();
    const auto pdfs = Pdfs(root);
    ASSERT_EQ(pdfs.size(), 1u) << lastBox();
    const std::string text = PdfText(pdfs[0]);
    CheckInvoicePdf(text, "SZÁMLA");
    EXPECT_DOUBLE_EQ(stock("ALMA"), 100 - 12.5);
    EXPECT_DOUBLE_EQ(stock("KENYER"), 50 - 4);

    // 7. The invoice cancelled: its cancelling invoice printed with its own title books the goods back.
    PopupItem(inv.egyebMenu, "Érvénytelenítés");
    Shot(&inv, "08_ervenytelenito");
    ASSERT_EQ(inv.tetelek->RecordCount(), 4) << lastBox();  // the lines negated and the text line naming the invoice
    EXPECT_EQ(U(inv.fej->szamlaszam->AsString()), "N1-000002/26");
    Key(inv.edArukod, Qt::Key_F2);
    EXPECT_EQ(inv.getState(), esClean) << lastBox();
    Click(inv.btnNyomtatas);
    ASSERT_NE(SzamlaNyomtatasForm, nullptr) << lastBox();
    QZForm->DataSetPrint->Execute();
    QApplication::processEvents();
    const auto twoPdfs = Pdfs(root);
    ASSERT_EQ(twoPdfs.size(), 2u) << lastBox();
    const std::string cancelling = PdfText(twoPdfs[0].find("000002") != std::string::npos ? twoPdfs[0] : twoPdfs[1]);
    EXPECT_NE(cancelling.find("Érvénytelenítő számla"), std::string::npos) << cancelling;
    EXPECT_DOUBLE_EQ(stock("ALMA"), 100);
    EXPECT_DOUBLE_EQ(stock("KENYER"), 50);
    inv.Close();
    QApplication::processEvents();

    // 8. A delivery note of two loaves to the second partner, printed.
    ASSERT_TRUE(RunMenu(QZForm, "Új szállítólevél"_a));
    ASSERT_NE(SzallitolevelKeszitesForm, nullptr);
    TSzamlaKeszitesForm& note = *SzallitolevelKeszitesForm;
    Type(note.edVevoKod, "VEVO2");
    ClickInto(note.edVevoNev);
    TypeLine(note, "KENYER", "2");
    ASSERT_EQ(note.tetelek->RecordCount(), 1) << lastBox();
    Shot(&note, "09_szallitolevel");
    Key(note.edArukod, Qt::Key_F2);
    EXPECT_EQ(note.getState(), esClean) << lastBox();
    Click(note.btnNyomtatas);
    ASSERT_NE(SzallitolevelNyomtatasForm, nullptr) << lastBox();
    EXPECT_EQ(U(SzallitolevelNyomtatasForm->bookingNotice()), "");
    Shot(SzallitolevelNyomtatasForm, "10_szallitolevel_nyomtatas");
    QZForm->DataSetPrint->Execute();
    QApplication::processEvents();
    const auto threePdfs = Pdfs(root);
    ASSERT_EQ(threePdfs.size(), 3u) << lastBox();
    std::string notePdf;
    for (const auto& f : threePdfs)
        if (f.find("S1") != std::string::npos) notePdf = PdfText(f);
    EXPECT_NE(notePdf.find("Kovács és Társa Kft."), std::string::npos) << notePdf;
    EXPECT_TRUE(HasLine(notePdf, {"Félbarna kenyér", "2,00", "db"})) << notePdf;
    EXPECT_DOUBLE_EQ(stock("KENYER"), 48);
    note.Close();
    QApplication::processEvents();

    // 9. A euro invoice, the rate typed on it.
    ASSERT_TRUE(RunMenu(QZForm, "Új számla"_a));
    ASSERT_NE(SzamlaKeszitesForm, nullptr);
    TSzamlaKeszitesForm& eur = *SzamlaKeszitesForm;
    Type(eur.edVevoKod, "VEVO2");
    ClickInto(eur.edVevoNev);
    Choose(eur.cbDeviza, "EUR"_a);
    if (eur.cbDeviza->OnCloseUp) eur.cbDeviza->OnCloseUp(eur.cbDeviza);
    Type(eur.edArfolyam, "400");
    TypeLine(eur, "SZERELES", "3");
    Shot(&eur, "11_deviza_szamla");
    // The invoice keeps its currency and the typed rate; 3 hours of 8 000 net at 27 %.
    EXPECT_EQ(U(eur.fej->mnbkod->AsString()), "EUR") << lastBox();
    EXPECT_DOUBLE_EQ(eur.fej->arfolyam->AsFloat(), 400);
    ASSERT_EQ(eur.tetelek->RecordCount(), 1) << lastBox();
    EXPECT_DOUBLE_EQ(eur.tetelek->mennyiseg->AsFloat(), 3);
    EXPECT_EQ(U(eur.edNettoErtek->Text()), "24\u00a0000");  // thousands apart by a no-break space
    EXPECT_EQ(U(eur.edBruttoErtek->Text()), "30\u00a0480");
    Key(eur.edArukod, Qt::Key_F2);
    EXPECT_EQ(eur.getState(), esClean) << lastBox();
    eur.Close();
    QApplication::processEvents();

    // 10. The VAT list of the invoice pad, printed.
    ASSERT_TRUE(RunMenu(QZForm, "ÁFA lista"_a));
    ASSERT_NE(AFAListaForm, nullptr);
    TAFAListaForm& vat = *AFAListaForm;
    for (vat.allPads->First(); !vat.allPads->Eof(); vat.allPads->Next())
        if (U(vat.allPads->FieldByName("allomanykod")->AsString()) == "1") break;
    Click(vat.btnAdd);
    EXPECT_EQ(vat.chosenPads->RecordCount(), 1);
    Shot(&vat, "12_afa_lista");
    const auto before = Pdfs(root);
    QZForm->DataSetPrint->Execute();
    QApplication::processEvents();
    const auto after = Pdfs(root);
    ASSERT_EQ(after.size(), before.size() + 1) << lastBox();
    std::string vatPdf;
    for (const auto& f : after)
        if (std::find(before.begin(), before.end(), f) == before.end()) vatPdf = PdfText(f);
    // The invoice and its cancellation, each with its bases and VAT by rate.
    EXPECT_TRUE(HasLine(vatPdf, {"N1-000001/26", "Gyümölcsös Bt.", Money(26000), "27%", Money(7020)})) << vatPdf;
    EXPECT_TRUE(HasLine(vatPdf, {Money(1400), "5%", Money(70)})) << vatPdf;
    EXPECT_TRUE(HasLine(vatPdf, {"N1-000002/26", "Gyümölcsös Bt.", "-" + Money(26000), "27%", "-" + Money(7020)}))
        << vatPdf;
    EXPECT_TRUE(HasLine(vatPdf, {"-" + Money(1400), "5%", "-" + Money(70)})) << vatPdf;
    vat.Close();
    QApplication::processEvents();
    // No refusal or error on the whole road: the only box was the password change's.
    EXPECT_EQ(boxes, (std::vector<std::string>{"Jelszó átírása sikeresen megtörtént!|"}));
}

}  // namespace
