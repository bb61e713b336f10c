// The printing screens, the invoice and VAT list dialogs and the logo set-up as offscreen windows
// on the prepared company: what each kind offers, the serial pickers over a fake invoice search,
// the hand-over each writes, the refusal when it cannot be written, and screenshots.
#include <QApplication>
#include <QImage>

#include "../../../casename.h"

#include "nyomtatasfixture.h"
#include "tests/tervix/modules/dialogfit.h"
#include "platform/sys/datetime.h"
#include "platform/vcl/forms.h"
#include "tervix/db/datasets/szamla/nyomtatasimodcds.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/db/datasets/szamla/szamlakepcds.h"
#include "tervix/db/datasets/work/nevcds.h"
#include "tervix/modules/szamla/szamlalistaform.h"
#include "tervix/modules/szamla/szamlalogoform.h"
#include "tervix/modules/szamla/szamlanyomtatasform.h"
#include "tervix/services/QzSzamlazas.h"
#include "vclkit/Labellink.h"
#include "vclkit/Rowselector.h"

namespace szamlatest {
namespace {

// Screens are opened through the module's front function and then reached through their global
// form pointers, so a test works on the same object the program would. An open screen stays until
// TearDown or until it closes itself; tests that open several kinds in a row have them side by
// side.
class ScreenTest : public NyomtatasTest {
protected:
    void TearDown() override {
        // Deleting a null pointer does nothing, so the screens a test never opened need no check.
        // The forms go before the base fixture's TearDown, and the events still pending are
        // delivered in between, while the fixture's data is still there.
        for (TForm* f : std::initializer_list<TForm*>{SzamlaNyomtatasForm, SzallitolevelNyomtatasForm, EgyebbizNyomtatasForm,
                                                      SzamlaListaForm, SzallitolevelListaForm, AFAListaForm, SzamlaLogoForm})
            delete f;
        QApplication::processEvents();
        NyomtatasTest::TearDown();
    }
    // Opens the screen for a function code, lets its queued events run and returns the form. A
    // failed call is reported but does not stop here, so the result can be null and callers assert
    // on it before use. When the screen is already open the same object comes back.
    TSzamlaNyomtatasForm* Screen(int function, SzamlaNyomtatasFuncParams* request = nullptr) {
        EXPECT_TRUE(module->Front()->CallFunc(function, request));
        QApplication::processEvents();
        // The comparison runs from the highest code down, so it relies on the invoice codes lying
        // below the delivery-note codes and those below the proforma codes. A preview code falls
        // into the range of its kind and gets the same form pointer as the print code.
        TSzamlaNyomtatasForm* f = function >= sfEgyebbizNyomtatas     ? EgyebbizNyomtatasForm
                                  : function >= sfSzallitolevelNyomtatas ? SzallitolevelNyomtatasForm
                                                                         : SzamlaNyomtatasForm;
        // A fixed size keeps the screenshots and the positions compared in the tests independent
        // of the size the screen opens with.
        if (f) f->SetBounds(0, 0, 1000, 700);
        return f;
    }
    // Collects one integer field in dataset order, duplicates included. The walk moves the
    // dataset's own cursor and leaves it at the end, so a caller that needs a certain row
    // afterwards has to position it again.
    std::vector<int> Codes(TDataSet* ds, const char* field) {
        std::vector<int> out;
        for (ds->First(); !ds->Eof(); ds->Next()) out.push_back(ds->FieldByName(field)->AsInteger());
        return out;
    }
};

// One row gives a function code and the state its screen must open in. Print and preview of a kind
// differ only in the code, the output and the preview flag.
struct KindCase {
    int function;
    const char* caption;
    int cel, padKind, type;
    bool preview, deliveryPrice;
};

class PrintScreenDefaults : public ScreenTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(PrintScreenDefaults, EachFunctionOpensItsKindWithItsDefaults) {
    const KindCase& c = GetParam();
    TSzamlaNyomtatasForm* f = Screen(c.function);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(S(f->Caption()), c.caption);
    EXPECT_EQ(f->params->range.Allomanyjelleg->AsInteger(), c.padKind);
    EXPECT_EQ(f->params->Nyomtatasimod->AsInteger(), c.type);
    // The output is 1 for a preview whatever cel holds; the preview rows of the table carry 1 in
    // cel as well, so both ways agree.
    EXPECT_EQ(f->params->lst.Cel->AsInteger(), c.preview ? 1 : c.cel);
    EXPECT_EQ(f->params->range.Sorszamtol->AsInteger(), 1);
    EXPECT_EQ(S(f->params->Nyelv->AsString()), "magyar");
    EXPECT_EQ(f->params->Peldanyszam->AsInteger(), 1);
    EXPECT_EQ(f->chkSzallitoar->Visible(), c.deliveryPrice);
    EXPECT_FALSE(f->chkHamis->Visible());
    EXPECT_FALSE(f->chkTargyimentes->Visible());
    // A preview request shows the preview at once, over a job handed over for the preview.
    EXPECT_EQ(f->viewMode == 1, c.preview);
    // Opening alone must have started the job: nothing has been pressed or printed by this point.
    // The three kinds share list code 601.
    if (c.preview) {
        ASSERT_EQ(RecordedJobs::jobs.size(), 1u);
        EXPECT_EQ(RecordedJobs::jobs[0].at("CEL"), "1");
        EXPECT_EQ(RecordedJobs::jobs[0].at("LISTAKOD"), "601");
    }
    // The group ends under the delivery-note price only where it is shown.
    const int bottom = f->grpJellemzok->Top() + f->grpJellemzok->Height();
    // Compares the group's lower edge with the separator line above the delivery-note price. An
    // edge within 20 pixels below the line, or above it, counts as closed up; further down means
    // the price row is inside the group.
    EXPECT_EQ(bottom > f->lineAboveSzallitoar->Top() + 20, c.deliveryPrice);
    // A second call brings the same screen back; a selection request is ignored.
    TSzamlaNyomtatasForm* first = f;
    // Comparing with the earlier pointer shows that the second call did not build a new form,
    // which would lose what had been typed.
    EXPECT_EQ(Screen(c.function), first);
    SzamlaNyomtatasFuncParams select;
    // With select set, the request asks for a selection, so its first serial 9 must not reach the
    // row of the open screen.
    select.select = 1;
    select.lista.Sorszamtol = 9;
    Screen(c.function, &select);
    EXPECT_NE(f->params->range.Sorszamtol->AsInteger(), 9);
    // Only the parameter page is captured; a preview case is showing its preview page here. The
    // function code in the name keeps the pictures of the kinds apart.
    if (!c.preview) SaveScreenshot(f->Widget(), (std::string("nyomtatas_") + std::to_string(c.function)).c_str());
}

// The function code serves as the test's name suffix. It consists of digits and differs from row
// to row, which is what the test library needs for a parameter name.
INSTANTIATE_TEST_SUITE_P(
    Functions, PrintScreenDefaults,
    ::testing::Values(KindCase{sfSzamlaNyomtatas, "Számla nyomtatás", 0, 1, 1, false, false},
                      KindCase{sfSzamlaPreview, "Számla nyomtatás", 1, 1, 1, true, false},
                      KindCase{sfSzallitolevelNyomtatas, "Szállítólevél nyomtatás", 0, 8, 1, false, true},
                      KindCase{sfSzallitolevelPreview, "Szállítólevél nyomtatás", 1, 8, 1, true, true},
                      KindCase{sfEgyebbizNyomtatas, "Proforma nyomtatás", 0, 64, 3, false, false},
                      KindCase{sfEgyebbizPreview, "Proforma nyomtatás", 1, 64, 3, true, false}),
    [](const auto& info) { return std::to_string(info.param.function); });

// Before it prints, the screen says when its documents will not be booked to stock, and why: the
// pad is not set to book, or the invoice type decreases no stock. The first start's pads and
// types book; proforma documents never move goods, so their screen says nothing.
TEST_F(ScreenTest, TheScreenSaysWhenItsDocumentsWillNotBeBooked) {
    // Kind 1, code 2, type 2, without any flags, so this pad is not set to book. The case with pad
    // 2 and type 1 relies on it.
    AddPad(1, 2, 2, "Kézi számlák"_cp);
    // The braces zero the whole record, so whatever is not filled in below stays off. That is why
    // type 7 counts as one that does not decrease stock, although its base type is a normal
    // invoice.
    nyomtatasimod_rec gift{};
    gift.nyomtatasimodkod = 7;
    gift.rogzitesido = 1;  // a normal invoice by its base type
    // The texts are copied into fixed-length record fields, so a longer name has to fit together
    // with its closing zero.
    std::strcpy(gift.nev, "Ajándék"_cp);
    std::strcpy(gift.fejlec, "Számla"_cp);
    // The array receives the company number used by each module for company 1. Entry 6 then picks
    // the invoicing module's database, where the new type has to be stored before a screen is
    // opened.
    int companies[kModuleCount] = {};
    session.moduleCompanies(companies, 1);
    PutRecords(session.openModuleDb(6, companies[6]), dbrec::szamla::NYOMTATASIMOD, std::vector<nyomtatasimod_rec>{gift});
    struct Case {
        int function, pad, type;
        const char* notice;  // a part of the notice, "" for none
    };
    const Case cases[] = {
        {sfSzamlaNyomtatas, 1, 1, ""},
        {sfSzamlaNyomtatas, 1, 2, ""},
        {sfSzamlaNyomtatas, 2, 1, "a(z) \"Kézi számlák\" tömbön nincs bekapcsolva a \"Raktári könyvelés\"."},
        {sfSzamlaNyomtatas, 1, 7, "a(z) \"Ajándék\" számlatípus nem készletcsökkentő."},
        {sfSzallitolevelNyomtatas, 1, 1, ""},
        {sfEgyebbizNyomtatas, 1, 3, ""},
    };
    // No screen is deleted between the cases, so the four invoice cases run on one open form. Each
    // request therefore also shows that pad and type reach a screen that is already open.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.function) + " " + std::to_string(c.pad) + "/" + std::to_string(c.type));
        // Starting from the default request leaves everything but the pad and the type as an
        // ordinary opening would have it.
        SzamlaNyomtatasFuncParams request = DefaultPrintRequest(c.function);
        request.lista.Allomanykod = c.pad;
        request.lista.Nyomtatasimod = c.type;
        TSzamlaNyomtatasForm* f = Screen(c.function, &request);
        ASSERT_NE(f, nullptr);
        const std::string notice = S(f->bookingNotice());
        if (!*c.notice) {
            EXPECT_EQ(notice, "");
        } else {
            // The notice has a fixed beginning followed by the reason. Both are looked for as
            // parts of the text, so wording around the reason may differ without failing the test.
            EXPECT_NE(notice.find("A nyomtatás nem csökkenti a készletet: "), std::string::npos) << notice;
            EXPECT_NE(notice.find(c.notice), std::string::npos) << notice;
        }
        EXPECT_EQ(S(f->labKonyveles->Caption()), notice);
        EXPECT_EQ(f->labKonyveles->Visible(), !notice.empty());
        // An empty notice is not enough to mean booking: the proforma screen has no notice either,
        // yet it must not ask for a stock posting.
        EXPECT_EQ(f->stockPostingWanted(), c.function != sfEgyebbizNyomtatas && notice.empty());
        // Two cases have a notice, with types 1 and 7, so the type alone keeps their file names
        // apart.
        if (!notice.empty()) SaveScreenshot(f->Widget(), ("nyomtatas_nem_konyvel_" + std::to_string(c.type)).c_str());
    }
}

// Each kind gets pads of a type it must not offer besides the usual ones: type 6 among the
// invoices, type 4 among the delivery notes and type 8 among the proformas. The arguments of
// AddPad are kind, code, type and name.
TEST_F(ScreenTest, PadsAreOfferedByType) {
    AddPad(1, 2, 4, "Egyszerűsített"_cp);
    AddPad(1, 3, 6, "Rossz helyen"_cp);
    AddPad(8, 2, 4, "Egyszerű szállító"_cp);
    AddPad(64, 2, 8, "Előlegbekérő"_cp);
    AddPad(64, 3, 6, "Proforma 2"_cp);
    const std::pair<int, std::vector<int>> cases[] = {
        {sfSzamlaNyomtatas, {2, 4}}, {sfSzallitolevelNyomtatas, {2}}, {sfEgyebbizNyomtatas, {6}}};
    for (const auto& [function, allowed] : cases) {
        SCOPED_TRACE(function);
        TSzamlaNyomtatasForm* f = Screen(function);
        ASSERT_NE(f, nullptr);
        // Without this check an empty pad list would pass, as the loop below would then have
        // nothing to compare.
        ASSERT_GT(f->pads->RecordCount(), 0);
        for (int type : Codes(f->pads, "tombtipus"))
            EXPECT_NE(std::find(allowed.begin(), allowed.end(), type), allowed.end()) << type;
    }
    // Counts the rows as well, since the loop above would not notice a missing pad. The two are
    // the pad already there and the simplified one added here; the type 6 pad is left out.
    EXPECT_EQ(SzamlaNyomtatasForm->pads->RecordCount(), 2) << "the normal and the simplified pad";
}

TEST_F(ScreenTest, LayoutsFollowTheReceiptFlagOfThePad) {
    TSzamlaNyomtatasForm* f = Screen(sfSzamlaNyomtatas);
    ASSERT_NE(f, nullptr);
    ASSERT_GT(f->allLayouts->RecordCount(), 2);
    std::vector<int> shown = Codes(f->layouts, "kod");
    // Layouts 6 and 2 are missing for a pad that is not a receipt pad. The size check after them
    // proves that nothing else was filtered out: the shown rows are the full list less two.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 6), 0);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 2), 0);
    EXPECT_EQ(shown.size(), static_cast<size_t>(f->allLayouts->RecordCount() - 2));
    EXPECT_FALSE(f->cbFormatum->ReadOnly());
    // The picked invoice is in a receipt pad: the receipt layout alone, and fixed.
    f->pads->First();
    // A field can be set only while the dataset is in edit state, and the change counts as stored
    // only after Post. The flag is changed in the screen's own pad dataset, so no reopening is
    // needed.
    f->pads->Edit();
    f->pads->blokknyomtatas->SetAsBoolean(true);
    f->pads->Post();
    // The fake search answers with serial 4. Picking it makes the screen look at the pad again,
    // which is how the new flag gets to the layout list.
    f->searchInvoice = [](SzamlaKeresesFuncParams& r) { r.tetelszam = 4; };
    f->pickSerial(f->labSorszamtol);
    EXPECT_EQ(Codes(f->layouts, "kod"), std::vector<int>{6});
    EXPECT_EQ(f->params->Formatum->AsInteger(), 6);
    EXPECT_TRUE(f->cbFormatum->ReadOnly());
}

TEST_F(ScreenTest, SerialPickersFillTheirSide) {
    TSzamlaNyomtatasForm* f = Screen(sfSzamlaNyomtatas);
    ASSERT_NE(f, nullptr);
    SzamlaKeresesFuncParams asked;
    int answer = 0;
    // Stands in for the invoice search window. It keeps a copy of the request as it arrived, then
    // writes the answer into it; the answer is captured by reference, so each case can set its
    // own. An answer of 0 means that the user cancelled.
    f->searchInvoice = [&](SzamlaKeresesFuncParams& r) {
        asked = r;
        r.tetelszam = answer;
    };
    struct Case {
        TObject* sender;
        int answer;
        int from, to;
    };
    const Case cases[] = {
        {f->labSorszamtol, 3, 3, 3},  // the "from" side sets both
        {f->edSorszamig, 5, 3, 5},    // the "to" side only the last serial
        {f->labSorszamig, 0, 3, 5},   // a cancelled search changes nothing
        {f->edSorszamtol, 4, 4, 4},
    };
    // The order of the cases matters, because each starts from the serials the one before left.
    // The first sets 3-3, the second changes only the end to 5, the cancelled third must still
    // find 3-5, and the fourth sets both to 4.
    for (const Case& c : cases) {
        answer = c.answer;
        f->pickSerial(c.sender);
        // The label and the edit box of either side must send the same request: a selection, in
        // mode 64, by key field 16046, among the pads of kind 1.
        EXPECT_EQ(asked.select, 1);
        EXPECT_EQ(asked.mode, 64);
        EXPECT_EQ(asked.kulcsmezo, 16046);
        EXPECT_EQ(asked.allomanyjelleg, 1);
        EXPECT_EQ(f->params->range.Sorszamtol->AsInteger(), c.from);
        EXPECT_EQ(f->params->range.Sorszamig->AsInteger(), c.to);
    }
}

TEST_F(ScreenTest, ThePrinterComesFromTheInvoicingPrinterParameter) {
    // The parameter has to be stored before the screen opens, because the printer is selected
    // during the opening. The check looks at the first selection made, so a later one cannot hide
    // a wrong start.
    SetText(6, 2, "Számlázó"_cp);
    Screen(sfSzamlaNyomtatas);
    ASSERT_FALSE(central.selected.empty());
    EXPECT_EQ(central.selected.front(), "Számlázó"_a.str());
}

TEST_F(ScreenTest, PrintingClosesTheScreenAndAFailureKeepsIt) {
    StoreInvoices(2);
    TSzamlaNyomtatasForm* f = Screen(sfSzamlaNyomtatas);
    ASSERT_NE(f, nullptr);
    f->params->Edit();
    f->params->range.Sorszamtol->SetAsInteger(1);
    f->params->range.Sorszamig->SetAsInteger(0);
    f->params->Post();
    // The hand-over cannot be written: an error, nothing booked, the screen stays with its input.
    BreakHandOver();
    // The fifth argument tells what kind of run is wanted: -2 prints here, while the tests below
    // use -1 for the preview and -13 for the text file.
    EXPECT_FALSE(f->printRec(0, 0, 0, 0, -2, 0));
    // Closing takes effect only when the queued events run. Without this step the form would still
    // be there even if it had been told to close, and the next check would prove nothing.
    QApplication::processEvents();
    ASSERT_EQ(SzamlaNyomtatasForm, f);
    EXPECT_EQ(Printed(1), 0);
    // The typed serial is still in the row, so the user can try again without entering it anew.
    // The second printRec below does just that.
    EXPECT_EQ(f->params->range.Sorszamtol->AsInteger(), 1);
    ASSERT_FALSE(sink.errors.empty());
    EXPECT_EQ(sink.errors.back().text, "Nyomtatás nem folytatható!"_a.str());
    RepairHandOver();
    EXPECT_TRUE(f->printRec(0, 0, 0, 0, -2, 0));
    QApplication::processEvents();
    // The form is gone after a successful print, so f points to nothing from here on and must not
    // be used.
    EXPECT_EQ(SzamlaNyomtatasForm, nullptr);
    EXPECT_EQ(Printed(1), 1);
    EXPECT_EQ(Printed(2), 0) << "a last serial left 0 prints the first alone";
    ASSERT_EQ(RecordedJobs::jobs.size(), 1u);
    EXPECT_EQ(RecordedJobs::jobs[0].at("NYOMTATO_ESZKOZ"), central.current) << "the printer of the printer box";
    // The typed range was 1-0. An open end becomes the first serial, so the job gets 1 although
    // two invoices are stored, and the second stays unprinted.
    EXPECT_EQ(RecordedJobs::jobs[0].at("SORSZAM2"), "1");
}

TEST_F(ScreenTest, APreviewWhoseHandOverFailsStaysOnTheParameterPage) {
    TSzamlaNyomtatasForm* f = Screen(sfSzamlaNyomtatas);
    ASSERT_NE(f, nullptr);
    BreakHandOver();
    // The call returns true even though the preview could not start. The failure shows only in the
    // page that stays, the missing job and the message, so a caller cannot rely on the result
    // alone.
    EXPECT_TRUE(f->printRec(0, 0, 0, 0, -1, 1));
    EXPECT_EQ(f->viewMode, 0);
    EXPECT_TRUE(RecordedJobs::jobs.empty());
    ASSERT_FALSE(shown.shown.empty());
    // A search from the end that is limited to position 0 finds the text only at the very
    // beginning, so this tests how the message starts and lets further details follow.
    EXPECT_EQ(shown.last().rfind("error Nyomtatás nem folytatható!", 0), 0u) << shown.last();
}

// ---- the opening size -------------------------------------------------------------------------

struct OpeningCase {
    int function;
    const char* shot;
    int ppi;
};

class DialogOpeningSize : public ScreenTest, public ::testing::WithParamInterface<OpeningCase> {
protected:
    // The resolution belongs to the global screen object and would carry over into later tests, so
    // it is set back first. The leading colons are needed because the fixture's own Screen method
    // hides the global name.
    void TearDown() override {
        ::Screen->SetPixelsPerInch(0);
        ScreenTest::TearDown();
    }
};

// Restored from its maximised opening, each print and list dialog shows every control whole, at
// 100 % and at 125 % of the fonts.
TEST_P(DialogOpeningSize, ShowsEveryControlWhole) {
    const OpeningCase& c = GetParam();
    ::Screen->SetPixelsPerInch(c.ppi);
    // Called directly instead of through Screen(), which would force 1000 x 700 and hide the size
    // under test. The resolution has to be set before this call, as the form is laid out when it
    // opens.
    ASSERT_TRUE(module->Front()->CallFunc(c.function, nullptr));
    QApplication::processEvents();
    // The casts give the branches one common type. The last branch takes whatever is left as the
    // VAT list, so a new dialog in the table needs a branch of its own.
    TForm* f = c.function == sfSzamlaNyomtatas          ? static_cast<TForm*>(SzamlaNyomtatasForm)
               : c.function == sfSzallitolevelNyomtatas ? static_cast<TForm*>(SzallitolevelNyomtatasForm)
               : c.function == sfSzamlaTetelesLista     ? static_cast<TForm*>(SzamlaListaForm)
                                                        : static_cast<TForm*>(AFAListaForm);
    ASSERT_NE(f, nullptr);
    f->SetWindowState(wsNormal);
    // Restoring the window can queue further layout events while the first ones are handled, so
    // several rounds are run before anything is measured.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    // Comparing with an empty list rather than testing for emptiness makes a failure print the
    // clipped controls.
    EXPECT_EQ(ClippedControls(f), std::vector<std::string>{}) << c.shot;
    SaveScreenshot(f->WindowWidget(), (std::string(c.shot) + "_" + std::to_string(c.ppi)).c_str());
}

// Each dialog appears once per font size. The size is part of the generated name, since the shot
// text alone would occur twice.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogOpeningSize,
    ::testing::Values(OpeningCase{sfSzamlaNyomtatas, "opening_invoice_print", 96},
                      OpeningCase{sfSzamlaNyomtatas, "opening_invoice_print", 120},
                      OpeningCase{sfSzallitolevelNyomtatas, "opening_delivery_note_print", 96},
                      OpeningCase{sfSzallitolevelNyomtatas, "opening_delivery_note_print", 120},
                      OpeningCase{sfSzamlaTetelesLista, "opening_invoice_list", 96},
                      OpeningCase{sfSzamlaTetelesLista, "opening_invoice_list", 120},
                      OpeningCase{sfSzamlaAfaLista, "opening_vat_list", 96},
                      OpeningCase{sfSzamlaAfaLista, "opening_vat_list", 120}),
    [](const auto& info) { return std::string(info.param.shot) + "_" + std::to_string(info.param.ppi); });

// ---- the list dialogs -------------------------------------------------------------------------

TEST_F(ScreenTest, TheInvoiceListHandsItsRowOver) {
    ASSERT_TRUE(module->Front()->CallFunc(sfSzamlaTetelesLista, nullptr));
    QApplication::processEvents();
    TSzamlaListaForm* f = SzamlaListaForm;
    ASSERT_NE(f, nullptr);
    f->SetBounds(0, 0, 1000, 700);
    EXPECT_EQ(S(f->Caption()), "Számla lista");
    EXPECT_EQ(f->params->range.Allomanykod->AsInteger(), 1) << "the first pad";
    EXPECT_EQ(f->radMod->Values().Count(), 2) << "invoices are never invoiced";
    SaveScreenshot(f->Widget(), "szamla_lista");
    // One Edit and Post pair covers the whole row. The end date is left alone on purpose of the
    // comparison below, where it must go over as an empty text, while 2 January 2026 becomes
    // 20260102.
    f->params->Edit();
    f->params->range.Sorszamtol->SetAsInteger(2);
    f->params->range.Sorszamig->SetAsInteger(7);
    f->params->range.Datumtol->SetAsDateTime(EncodeDate(2026, 1, 2));
    f->params->Tipus->SetAsInteger(3);
    f->params->Mod->SetAsInteger(2);
    f->params->Blokknyomtatora->SetAsBoolean(true);
    f->params->Blokkport->SetAsString("LPT2");
    f->params->Etikettol->SetAsInteger(5);
    f->params->Ugyintezovel->SetAsBoolean(true);
    f->params->Post();
    EXPECT_TRUE(f->printRec(0, 0, 0, 0, -1, 1));
    const auto keys = HandOver();
    const std::pair<const char*, const char*> expected[] = {
        {"MODUL", "6"},        {"LISTAKOD", "606"},      {"NYOMTATO_ESZKOZ", "Irodai"}, {"PARAM1", "1"},
        {"PARAM2", "1"},       {"SORSZAM1", "2"},        {"SORSZAM2", "7"},            {"DATUM1", "20260102"},
        {"DATUM2", ""},        {"PARAM3", "3"},          {"PARAM4", "1"},              {"PARAM5", "2"},
        {"PARAM7", "LPT2"},    {"ETIKETT_START", "5"},   {"UGYINTEZOVEL", "1"},
    };
    for (auto [key, value] : expected) EXPECT_EQ(keys.count(key) ? keys.at(key) : "<none>", value) << key;
    EXPECT_EQ(RecordedJobs::jobs.size(), 1u);
    // Labels enable their two options; the other types disable them.
    EXPECT_TRUE(f->edEtikettol->Enabled());
    EXPECT_TRUE(f->chkUgyintezo->Enabled());
    // Type 3 is the labels; going to type 2 must switch both options off. The controls follow the
    // posted row, not a click.
    f->params->Edit();
    f->params->Tipus->SetAsInteger(2);
    f->params->Post();
    EXPECT_FALSE(f->edEtikettol->Enabled());
    EXPECT_FALSE(f->chkUgyintezo->Enabled());
    // The delivery-note list offers "Nem számlázott" too.
    ASSERT_TRUE(module->Front()->CallFunc(sfSzallitolevelTetelesLista, nullptr));
    QApplication::processEvents();
    ASSERT_NE(SzallitolevelListaForm, nullptr);
    EXPECT_EQ(S(SzallitolevelListaForm->Caption()), "Szállítólevél lista");
    EXPECT_EQ(SzallitolevelListaForm->radMod->Values().Count(), 3);
    // A hand-over that cannot be written stops the run.
    BreakHandOver();
    // The jobs of the earlier run are cleared first, so that an empty list afterwards proves the
    // failed run started none.
    RecordedJobs::jobs.clear();
    EXPECT_FALSE(f->printRec(0, 0, 0, 0, -1, 1));
    EXPECT_TRUE(RecordedJobs::jobs.empty());
    EXPECT_EQ(shown.last().rfind("error Nyomtatás nem folytatható!", 0), 0u) << shown.last();
}

// A serial left 0 in the invoice list is the pad's first or last serial: the defaults 0-0 list
// the whole pad, a typed serial stands; a pad without invoices keeps the 0s.
struct OpenSerialCase {
    const char* name;
    int invoices;      // stored in pad 1
    int from, to;      // typed in the dialog
    const char* sorszam1;
    const char* sorszam2;
};

// With three invoices stored, a typed 2-0 goes over as 2-3 and a typed 0-2 as 1-2: each open side
// is filled on its own. With none stored there is no end to take, so 0-0 stays.
const OpenSerialCase kOpenSerials[] = {
    {"defaults", 3, 0, 0, "1", "3"},
    {"first typed", 3, 2, 0, "2", "3"},
    {"last typed", 3, 0, 2, "1", "2"},
    {"both typed", 3, 2, 2, "2", "2"},
    {"empty pad", 0, 0, 0, "0", "0"},
};

class InvoiceListOpenSerials : public ScreenTest, public ::testing::WithParamInterface<OpenSerialCase> {};

TEST_P(InvoiceListOpenSerials, AZeroSerialHandsOverThePadsEnd) {
    const OpenSerialCase& c = GetParam();
    // The invoices are stored before the dialog opens; a count of 0 leaves the pad empty for the
    // last case.
    StoreInvoices(c.invoices);
    ASSERT_TRUE(module->Front()->CallFunc(sfSzamlaTetelesLista, nullptr));
    QApplication::processEvents();
    TSzamlaListaForm* f = SzamlaListaForm;
    ASSERT_NE(f, nullptr);
    // Type 2 and the labels, type 3, are both tried, since both must resolve the open serials. The
    // second round also shows that the first has not written its resolved serials into the row.
    for (int type : {2, 3}) {
        SCOPED_TRACE(type);
        f->params->Edit();
        f->params->range.Sorszamtol->SetAsInteger(c.from);
        f->params->range.Sorszamig->SetAsInteger(c.to);
        f->params->Tipus->SetAsInteger(type);
        f->params->Post();
        EXPECT_TRUE(f->printRec(0, 0, 0, 0, -1, 1));
        const auto keys = HandOver();
        EXPECT_EQ(keys.at("SORSZAM1"), c.sorszam1);
        EXPECT_EQ(keys.at("SORSZAM2"), c.sorszam2);
        // The dialog keeps what was typed.
        EXPECT_EQ(f->params->range.Sorszamtol->AsInteger(), c.from);
        EXPECT_EQ(f->params->range.Sorszamig->AsInteger(), c.to);
    }
}

INSTANTIATE_TEST_SUITE_P(Serials, InvoiceListOpenSerials, ::testing::ValuesIn(kOpenSerials),
                         [](const auto& info) { return casename::Make(info.index, info.param.name); });

// The text-file export runs the job with the text-file output at once (the labels write their
// file) and stays on the parameter page; the preview after it keeps the row's own output.
TEST_F(ScreenTest, TheInvoiceListsTextFileExportHandsOverTheTextFileOutput) {
    ASSERT_TRUE(module->Front()->CallFunc(sfSzamlaTetelesLista, nullptr));
    QApplication::processEvents();
    TSzamlaListaForm* f = SzamlaListaForm;
    ASSERT_NE(f, nullptr);
    const struct {
        int kind;
        const char* cel;
        int viewMode;
    } steps[] = {{-13, "2", 0}, {-1, "1", 1}};
    // The export comes first and the preview second, so a text-file output left behind in the row
    // would show up as CEL 2 in the second step.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.kind);
        // Clearing the list before each step makes the count of one belong to that step alone.
        RecordedJobs::jobs.clear();
        EXPECT_TRUE(f->printRec(0, 0, 0, 0, step.kind, 1));
        ASSERT_EQ(RecordedJobs::jobs.size(), 1u);
        EXPECT_EQ(RecordedJobs::jobs[0].at("CEL"), step.cel);
        EXPECT_EQ(f->viewMode, step.viewMode);
    }
}

// Whichever row of the pad list the chosen pad is (the last one too), its own precisions go over
// and it is the pad remembered for the next opening.
class InvoiceListPad : public ScreenTest, public ::testing::WithParamInterface<int> {};

TEST_P(InvoiceListPad, TheChosenPadHandsItsOwnPrecisionsOverAndIsRemembered) {
    const int code = GetParam();
    // The last argument is a set of flag bits, 1 + 2 + 4 = 7. With them pad 3 hands over 0 for the
    // three precisions, whereas pad 1 gives the general invoice precision, so taking the wrong row
    // is noticed.
    AddPad(1, 3, 2, "Kerekítő"_cp, 1 | 2 | 4);
    ASSERT_TRUE(module->Front()->CallFunc(sfSzamlaTetelesLista, nullptr));
    QApplication::processEvents();
    TSzamlaListaForm* f = SzamlaListaForm;
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->pads->RecordCount(), 2);
    f->params->Edit();
    f->params->range.Allomanykod->SetAsInteger(code);
    f->params->Post();
    EXPECT_TRUE(f->printRec(0, 0, 0, 0, -1, 1));
    const auto keys = HandOver();
    const std::string expected = code == 3 ? "0" : std::to_string(f->invoicePrecision);
    for (const char* k : {"OSSZEGPREC", "TETELPREC", "TETELAFAPONTOSSAG"}) EXPECT_EQ(keys.at(k), expected) << k;
    // The pad dataset has to stand on the chosen row after the run, because the precisions belong
    // to the row and not to the dialog.
    EXPECT_EQ(f->pads->allomanykod->AsInteger(), code);
    SzamlaModuleIni ini(module.get());
    ASSERT_TRUE(ini);
    // The remembered value is the pad kind and the code with a colon between them, such as 1:3.
    // The empty default makes a missing entry fail the comparison.
    EXPECT_EQ(S(ini->ReadString("options", "SzamlaListaAllomany", "")), "1:" + std::to_string(code));
}

INSTANTIATE_TEST_SUITE_P(BothRows, InvoiceListPad, ::testing::Values(1, 3));

TEST_F(ScreenTest, TheVatListHandsTheChosenPadsOverInDescendingOrder) {
    AddPad(1, 3, 2, "Hármas"_cp);
    AddPad(1, 5, 2, "Ötös"_cp);
    ASSERT_TRUE(module->Front()->CallFunc(sfSzamlaAfaLista, nullptr));
    QApplication::processEvents();
    TAFAListaForm* f = AFAListaForm;
    ASSERT_NE(f, nullptr);
    f->SetBounds(0, 0, 1000, 700);
    EXPECT_EQ(S(f->Caption()), "ÁFA lista");
    // No pad chosen: an empty selection and the invoice precision everywhere.
    EXPECT_TRUE(f->printRec(0, 0, 0, 0, -1, 1));
    auto keys = HandOver();
    EXPECT_EQ(keys.at("LISTAKOD"), "602");
    EXPECT_EQ(keys.at("PARAM4"), "");
    const std::string invoicePrecision = std::to_string(f->invoicePrecision);
    for (const char* k : {"OSSZEGPREC", "TETELPREC", "TETELAFAPONTOSSAG"}) EXPECT_EQ(keys.at(k), invoicePrecision) << k;
    // The first run has left the dialog in its preview, so it is turned back to the parameter page
    // before pads are chosen.
    f->setPreviewMode(0);
    // Code 3 chosen first, then code 5: the list runs in descending order.
    for (int code : {3, 5}) {
        // The mover takes the current row of the full list, so the cursor is first put on the
        // wanted code. Each search starts at the first row because the move before it has changed
        // the list and the position.
        for (f->allPads->First(); !f->allPads->Eof(); f->allPads->Next())
            if (f->allPads->allomanykod->AsInteger() == code) break;
        f->mover->Move(RowSelector::moveToTarget);
    }
    // Also catches a code that was not found, as the loop above would then end without a row to
    // move.
    ASSERT_EQ(f->chosenPads->RecordCount(), 2);
    SaveScreenshot(f->Widget(), "afa_lista");
    EXPECT_TRUE(f->printRec(0, 0, 0, 0, -1, 1));
    keys = HandOver();
    // Each pad is written as kind and code in brackets. The codes were chosen as 3, then 5, so
    // this order cannot come from the order of choosing.
    EXPECT_EQ(keys.at("PARAM4"), "[1:5],[1:3]");
    EXPECT_EQ(f->chosenPads->allomanykod->AsInteger(), 3) << "the walk ends on the last chosen pad";
}

// ---- the logo set-up --------------------------------------------------------------------------

class LogoTest : public ScreenTest {
protected:
    // Returns null when the form did not open, which is why the bounds are set only behind a check
    // and the tests assert on the result.
    TSzamlaLogoForm* Open() {
        EXPECT_TRUE(module->Front()->CallFunc(sfSzamlaLogo, nullptr));
        QApplication::processEvents();
        if (SzamlaLogoForm) SzamlaLogoForm->SetBounds(0, 0, 1000, 700);
        return SzamlaLogoForm;
    }
    // One file serves all the companies: the SZLALST section holds the common switch, and each
    // company has a LOGO section ending in its number.
    AnsiString FormFile() const { return root + "/FORM/listform.ini"; }
    std::string Value(const char* section, const char* key) {
        sys::IniData ini;
        ini.Load(FormFile());
        AnsiString v;
        return ini.Read(section, key, v) ? v.str() : "<none>";
    }
    // A picture of width x height dots.
    AnsiString Picture(const char* name, int width, int height) {
        const AnsiString path = dir + "/" + name;
        QImage img(width, height, QImage::Format_RGB32);
        img.fill(Qt::darkBlue);
        EXPECT_TRUE(img.save(QString::fromStdString(sys::ToOsPath(path)), "BMP"));
        return path;
    }
};

TEST_F(LogoTest, SavingWritesTheParametersAndTheCompanysSection) {
    sys::ForceDirectories(root + "/FORM");
    // The file starts with an unrelated key, the switch off and another company's section, so the
    // save has to change its own part and leave the rest.
    ASSERT_TRUE(sys::AtomicWriteFile(FormFile(), "[SZLALST]\r\nBRUTTO=1\r\nCEGLOGO=0\r\n[LOGO4]\r\nPATH=x.bmp\r\nX=7\r\n"));
    TSzamlaLogoForm* f = Open();
    ASSERT_NE(f, nullptr);
    const AnsiString pic = Picture("logo.bmp", 300, 150);
    // Takes the picture into the row first; the edit below then adds the other fields to it.
    ASSERT_TRUE(f->takeFile(pic));
    f->logo->Edit();
    f->logo->aktiv->SetAsBoolean(true);
    f->logo->ismetles->SetAsInteger(1);
    f->logo->pozicio->SetAsInteger(1);
    f->logo->arany->SetAsInteger(1);
    f->logo->x->SetAsInteger(1820);
    f->logo->y->SetAsInteger(40);
    f->logo->w->SetAsInteger(600);
    f->logo->h->SetAsInteger(0);
    f->logo->Post();
    int reason = 0;
    ASSERT_TRUE(f->commitRec(reason)) << reason;
    // The position and the width go over as typed, without conversion. The height was given as 0
    // and stays 0 in the file, although the ratio is kept.
    const std::pair<const char*, std::string> company1[] = {
        {"PATH", pic.str()}, {"WHERE", "ALL"}, {"LAYOUT", "ABOVE"}, {"MEASURE", "MM"},
        {"X", "1820"},       {"Y", "40"},      {"DX", "600"},       {"DY", "0"},
    };
    for (auto [key, value] : company1) EXPECT_EQ(Value("LOGO1", key), value) << key;
    EXPECT_EQ(Value("SZLALST", "CEGLOGO"), "1");
    EXPECT_EQ(Value("SZLALST", "BRUTTO"), "1") << "other keys stay";
    EXPECT_EQ(Value("LOGO4", "PATH"), "x.bmp") << "another company's section stays";
    // The parameters read back.
    TSzamlaLogoCDS back(nullptr);
    if (!back.Active()) back.CreateDataSet();
    ASSERT_EQ(DMod()->szamlazas->ReadLogoParams(&back, true), 0);
    back.First();
    EXPECT_TRUE(back.aktiv->AsBoolean());
    EXPECT_EQ(back.file->AsString(), pic);
    EXPECT_EQ(back.x->AsInteger(), 1820);
    EXPECT_EQ(back.w->AsInteger(), 600);
    EXPECT_EQ(back.ismetles->AsInteger(), 1);
    // Company 3 without a logo and with the original size: its own section, the switch still on.
    DMod()->companyId = 3;
    // The same open form now saves for company 3, so the section has to be chosen at saving time
    // and not when the form was opened.
    f->logo->Edit();
    f->logo->aktiv->SetAsBoolean(false);
    f->logo->arany->SetAsInteger(0);
    f->logo->Post();
    ASSERT_TRUE(f->commitRec(reason));
    // The company is set back before the checks, so the rest of the test and the TearDown run
    // under the original one.
    DMod()->companyId = 1;
    EXPECT_EQ(Value("LOGO3", "PATH"), "");
    // The row still had a width of 600 from company 1's logo; with the original size chosen it
    // must be written as 0.
    EXPECT_EQ(Value("LOGO3", "DX"), "0");
    EXPECT_EQ(Value("LOGO3", "DY"), "0");
    EXPECT_EQ(Value("LOGO3", "WHERE"), "ALL");
    // The switch is shared, so turning the logo off for company 3 must not clear it while company
    // 1 still has one.
    EXPECT_EQ(Value("SZLALST", "CEGLOGO"), "1");
    EXPECT_EQ(Value("LOGO1", "PATH"), pic.str()) << "company 1 keeps its logo";
}

TEST_F(LogoTest, AFileNameLongerThanTheParameterIsRefused) {
    TSzamlaLogoForm* f = Open();
    ASSERT_NE(f, nullptr);
    const std::string base = S(dir) + "/";
    // The name lengths below are what remains after the directory, so a long test directory would
    // leave no room for them. The test stops here rather than work with a wrong length.
    ASSERT_LT(base.size(), 40u);
    // The extension takes 4 characters. With a base of 30, the name gets the limit less 34
    // letters, and 30 + 34 less than the limit + 4 comes to exactly the limit. The other name has
    // one letter more.
    const AnsiString fits = Picture((std::string(kLogoFileLength - base.size() - 4, 'a') + ".bmp").c_str(), 10, 10);
    const AnsiString tooLong = Picture((std::string(kLogoFileLength - base.size() - 3, 'b') + ".bmp").c_str(), 10, 10);
    ASSERT_EQ(fits.Length(), kLogoFileLength);
    ASSERT_EQ(tooLong.Length(), kLogoFileLength + 1);
    EXPECT_FALSE(f->takeFile(tooLong));
    EXPECT_EQ(shown.last(), "error " + S(module->GetText("szamlamsg_fname_too_long")) + "|");
    // The long name is tried first, while the row is still empty, so a refused name that had been
    // stored anyway would be seen here.
    EXPECT_EQ(S(f->logo->file->AsString()), "");
    EXPECT_TRUE(f->takeFile(fits));
    EXPECT_EQ(f->logo->file->AsString(), fits);
}

// The position's up-down buttons: a click steps the position (up to 3000) into the row and
// moves the sample; a typed position and a loaded one move the buttons.
TEST_F(LogoTest, TheUpDownButtonsStepThePositionAndFollowIt) {
    TSzamlaLogoForm* f = Open();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->takeFile(Picture("minta.bmp", 300, 150)));
    for (TUpDown* b : {f->btnX, f->btnY}) EXPECT_EQ(b->Max(), 3000);
    f->logo->Edit();
    f->logo->x->SetAsInteger(250);
    f->logo->y->SetAsInteger(2999);
    f->logo->Post();
    // Calls the handler that runs when the user leaves the box, as nothing moves the focus in the
    // test. After it both buttons stand on the row's values.
    f->edX->OnExit(f->edX);
    EXPECT_EQ(f->btnX->Position(), 250);
    EXPECT_EQ(f->btnY->Position(), 2999);
    // The sample is placed at a tenth of the position, cut to whole pixels: 251 gives 25, 2999
    // gives 299 and 3000 gives 300. A step of one therefore need not move the picture.
    const struct {
        TUpDown* button;
        TUDBtnType direction;
        int x, y, left, top;
    } clicks[] = {{f->btnX, btNext, 251, 2999, 25, 299},
                  {f->btnX, btPrev, 250, 2999, 25, 299},
                  {f->btnY, btNext, 250, 3000, 25, 300},
                  {f->btnY, btNext, 250, 3000, 25, 300}};  // not past the maximum
    // The clicks build on each other, so their order counts. The last one repeats the step at 3000
    // and must change nothing.
    for (const auto& c : clicks) {
        c.button->Click(c.direction);
        EXPECT_EQ(f->logo->x->AsInteger(), c.x);
        EXPECT_EQ(f->logo->y->AsInteger(), c.y);
        // The click must post its change; a row left in edit state would hold a position that is
        // not yet stored.
        EXPECT_EQ(f->logo->State(), dsBrowse);
        EXPECT_EQ(f->imgLogo->Left(), c.left);
        EXPECT_EQ(f->imgLogo->Top(), c.top);
    }
    SaveScreenshot(f->Widget(), "szamla_logo_updown");
}

TEST_F(LogoTest, TheSampleIsPlacedAndSizedAt300Dots) {
    struct Case {
        int arany, w, h, p, q;
        int width, height;
    };
    // The expected sizes are a twelfth of the given ones, cut to whole pixels. A width of 600
    // gives 50, and the 300 x 150 picture makes the height 25. Without the ratio, or with both
    // sides given, the picture's own size counts: 300 / 12 = 25 and 150 / 12 = 12. Without a
    // picture the result is 0 x 0.
    for (const Case& c : {Case{1, 600, 0, 300, 150, 50, 25}, Case{1, 0, 300, 300, 150, 50, 25},
                          Case{0, 600, 600, 300, 150, 25, 12}, Case{1, 600, 600, 300, 150, 25, 12},
                          Case{1, 600, 0, 0, 0, 0, 0}}) {
        // Starting at -1 shows that both results are really written, also in the case where they
        // must be 0.
        int w = -1, h = -1;
        TSzamlaLogoForm::SampleSize(c.arany, c.w, c.h, c.p, c.q, w, h);
        EXPECT_EQ(w, c.width) << c.arany << " " << c.w << " " << c.h;
        EXPECT_EQ(h, c.height) << c.arany << " " << c.w << " " << c.h;
    }
    TSzamlaLogoForm* f = Open();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->takeFile(Picture("minta.bmp", 300, 150)));
    EXPECT_EQ(f->pictureWidth, 300);
    f->logo->Edit();
    f->logo->arany->SetAsInteger(1);
    f->logo->w->SetAsInteger(600);
    f->logo->x->SetAsInteger(255);
    f->logo->y->SetAsInteger(99);
    f->logo->Post();
    // The two steps are separate: the first places the sample from x and y, so 255 and 99 become
    // 25 and 9, and the second sizes it from the width and the ratio.
    f->moveSample();
    f->resizeSample();
    EXPECT_EQ(f->imgLogo->Left(), 25);
    EXPECT_EQ(f->imgLogo->Top(), 9);
    EXPECT_EQ(f->imgLogo->Width(), 50);
    EXPECT_EQ(f->imgLogo->Height(), 25);
    SaveScreenshot(f->Widget(), "szamla_logo");
    // The original size clears the width and height.
    f->logo->Edit();
    f->logo->arany->SetAsInteger(0);
    f->logo->Post();
    // Run after the change of the ratio setting is posted, as it works from the row. It clears the
    // width of 600 left from above, and the sample falls back to the picture's own 300 / 12 = 25.
    f->sizingChanged();
    EXPECT_EQ(f->logo->w->AsInteger(), 0);
    EXPECT_EQ(f->logo->h->AsInteger(), 0);
    EXPECT_EQ(f->imgLogo->Width(), 25);
}

}  // namespace
}  // namespace szamlatest
