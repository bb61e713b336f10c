// "Adóhatósági ellenőrzési adatszolgáltatás" offscreen on a fresh company: opened through the
// front with the invoice search's right, the enabling of its edits, the four refusals that leave
// an existing file untouched, the run's outcomes (success with the first and last number, the
// empty range, invoices left out, a refused lock), the whole chosen path kept, and a screenshot.
#include <gtest/gtest.h>

#include <QApplication>
#include <fstream>

#include "ngmfixture.h"
#include "platform/vcl/choicectrls.h"
#include "platform/vcl/dialogs.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/datasets/work/dbmaintaincds.h"
#include "tervix/db/engine/rdmlocks.h"
#include "tervix/modules/szamla/ngmszamlaexpform.h"
#include "tervix/modules/szamla/szamlafront.h"
#include "vclkit/Qzdbedit.h"
#include "vclkit/Qzdbradiogroup.h"

namespace szamlatest {
namespace {

// Drives the invoice export form and checks three things after a run: the value Export returns,
// the last message box, and the content of the target file. SetUp issues two invoices in pad 11
// and writes a file with known old text, so a test can tell an untouched file from a rewritten
// one. A test then calls Open, ChoosePad and Set before Export, because the two helpers work on
// datasets of the form that Open returns. That form lives in the global NGMSzamlaExpForm, which
// TearDown deletes ahead of the base fixture.
class NgmScreenTest : public NgmTest {
public:
    void SetUp() override {
        NgmTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the invoices would be issued on a company that was not prepared.
        if (HasFatalFailure()) return;
        Pad(11);
        Buyer("V1", "12345678-2-42");
        NgmSzamla s;
        s.tetelek = {{"Alma csomag", 2, 1000, 27, "db", "0808"}};
        first = Issue(s);
        // The same goods are issued again, only with other dates. The first invoice keeps the
        // struct's own dates, and the January run in OutcomesOfARun needs both invoices to fall
        // between 20260101 and 20260131.
        s.kelt = s.teljesites = 20260120;
        last = Issue(s);
        existing = std::string(dir.c_str()) + "/meglevo.xml";
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a test reads or overwrites the file.
        std::ofstream(existing, std::ios::binary) << "régi tartalom";
    }
    void TearDown() override {
        delete NGMSzamlaExpForm;
        NgmTest::TearDown();
    }
    TNGMSzamlaExpForm* Open() {
        // True only says that the front handled the call; it also comes back when the right is
        // missing and no form opens. Callers therefore check the returned pointer.
        EXPECT_TRUE(module->Front()->CallFunc(sfNavExport, nullptr));
        QApplication::processEvents();
        return NGMSzamlaExpForm;
    }
    // The parameter row as the controls would leave it.
    void Set(TNGMSzamlaExpForm* f, int tipus, int32_t datumtol, int32_t datumig, int32_t tol, int32_t ig,
             const std::string& file) {
        // A 0 for a date or serial means an empty edit: Clear leaves the field null instead of
        // storing zero. The NoDateTo refusal passes datumig 0, for example, and so posts a row
        // without an end date.
        f->params->Edit();
        f->params->tipus->SetAsInteger(tipus);
        if (datumtol) f->params->datumtol->SetAsDateTime(LongToDate(datumtol));
        else f->params->datumtol->Clear();
        if (datumig) f->params->datumig->SetAsDateTime(LongToDate(datumig));
        else f->params->datumig->Clear();
        if (tol) f->params->sorszamtol->SetAsInteger(tol);
        else f->params->sorszamtol->Clear();
        if (ig) f->params->sorszamig->SetAsInteger(ig);
        else f->params->sorszamig->Clear();
        f->params->fajlnev->SetAsString(AnsiString(file.c_str()));
        f->params->Post();
    }
    void ChoosePad(TNGMSzamlaExpForm* f, int32_t kod) {
        // A failed ASSERT leaves only this helper: the test is marked as failed but runs on with
        // whatever pad was current.
        ASSERT_TRUE(f->pads->Locate("allomanykod", kod, TLocateOptions()));
    }
    // Builds the "first number - last number" text that the result boxes contain, from the numbers
    // as pad 11 formats them.
    std::string Range() { return S(AnsiString(Number(11, first).c_str())) + " - " + S(AnsiString(Number(11, last).c_str())); }

    int32_t first = 0, last = 0;
    std::string existing;
};

// Calls the same front function four times with one condition changed each time: no right, a
// selection request, a plain call, a repeated call. CallFunc returns true in all of them, so the
// global form pointer is what tells the outcomes apart.
TEST_F(NgmScreenTest, OpensOnceWithTheInvoiceSearchRight) {
    // Rights count only with the rights feature on, which is read when the module starts.
    module.reset();
    SetSwitch(2, true);
    Start();
    host->rights.level = 0;
    // Drops boxes from the restart, so that the count of one below is the refusal alone.
    boxes.boxes.clear();
    EXPECT_TRUE(module->Front()->CallFunc(sfNavExport, nullptr));
    EXPECT_EQ(NGMSzamlaExpForm, nullptr) << "no right: nothing opens";
    ASSERT_EQ(boxes.boxes.size(), 1u) << "the refusal is shown";
    host->rights.level = 1;
    // The right is already granted here, so a form that stays null can only be due to the select
    // flag.
    DKYOperationParam select;
    select.select = 1;
    EXPECT_TRUE(module->Front()->CallFunc(sfNavExport, &select));
    EXPECT_EQ(NGMSzamlaExpForm, nullptr) << "a selection request opens nothing";
    TNGMSzamlaExpForm* f = Open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Open(), f) << "one instance";
    EXPECT_EQ(S(f->Caption()), "Adóhatósági ellenőrzési adatszolgáltatás");
    // The pads of kind 1: the sample pad and pad 11.
    EXPECT_EQ(f->pads->RecordCount(), 2);
    ChoosePad(f, 11);
    EXPECT_EQ(S(f->pads->nev->AsString()), "Tömb 11");
}

TEST_F(NgmScreenTest, TheEditsFollowTheModeAndTheIssuerKind) {
    TNGMSzamlaExpForm* f = Open();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->edDatumtol->Enabled());
    EXPECT_FALSE(f->edSorszamtol->Enabled());
    EXPECT_TRUE(f->radEgyeb->Checked());
    EXPECT_FALSE(f->edEVszam->Enabled());
    // Button 1 is the serial mode. The click has to change the parameter row too, as tipus in that
    // row is what Set uses to pick the mode for Export.
    f->radTipus->ButtonClicked(1);
    EXPECT_EQ(f->params->tipus->AsInteger(), 1);
    EXPECT_FALSE(f->edDatumig->Enabled());
    EXPECT_TRUE(f->edSorszamig->Enabled());
    struct Case {
        TRadioButton* button;
        bool evEnabled;
    } cases[] = {{f->radEv, true}, {f->radKisadozo, false}, {f->radEgyeb, false}};
    // The edit is enabled by the first button, so the second has to switch it off again. OnClick
    // is called by hand to make sure the handler runs whatever SetChecked does on its own.
    for (const Case& c : cases) {
        c.button->SetChecked(true);
        c.button->OnClick(c.button);
        EXPECT_EQ(f->edEVszam->Enabled(), c.evEnabled);
    }
    EXPECT_EQ(f->edEVszam->MaxLength(), 16);
}

// A refusal: its box, and the existing file as it was.
struct Refusal {
    const char* name;
    // 0 takes the date range, 1 the serial range.
    int tipus;
    int32_t datumtol, datumig, tol, ig;
    const char* file;  // "existing", "missing folder", "folder", ""
    bool noPad;
    // The main text only; the test appends "|" with nothing after it, so a box with details would
    // not match.
    const char* box;
};

class NgmRefusalTest : public NgmScreenTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(NgmRefusalTest, LeavesTheExistingFileUntouched) {
    const Refusal& c = GetParam();
    TNGMSzamlaExpForm* f = Open();
    ASSERT_NE(f, nullptr);
    ChoosePad(f, 11);
    const std::string which = c.file;
    // The cases hold a word instead of a path because the temporary folder is not known yet when
    // the parameter list is built.
    const std::string file = which == "existing"         ? existing
                             : which == "missing folder" ? std::string(dir.c_str()) + "/nincs/export.xml"
                             : which == "folder"         ? std::string(dir.c_str())
                                                         : std::string();
    Set(f, c.tipus, c.datumtol, c.datumig, c.tol, c.ig, file);
    // Done after ChoosePad and Set, which need the pad list filled; from here on there is no
    // current pad.
    if (c.noPad) f->pads->EmptyDataSet();
    shown.shown.clear();
    EXPECT_NE(f->Export(), 0);
    EXPECT_EQ(shown.last(), std::string("error ") + c.box + "|");
    EXPECT_EQ(ReadAll(existing), "régi tartalom");
    // A missing target folder must be refused, not created on the way.
    EXPECT_FALSE(sys::PathExists(AnsiString(dir + "/nincs")));
}

// Each case breaks one input of its mode. NoDateTo and NoDateFrom carry the serials 1 and 2, and
// NoSerialTo carries both dates, so values of the other mode must not make up for the missing one.
INSTANTIATE_TEST_SUITE_P(
    Inputs, NgmRefusalTest,
    ::testing::Values(Refusal{"NoFileName", 0, 20260101, 20260131, 0, 0, "", false, "Hibás fájlnév!"},
                      Refusal{"FolderMissing", 0, 20260101, 20260131, 0, 0, "missing folder", false, "Hibás fájlnév!"},
                      Refusal{"AFolderNamed", 0, 20260101, 20260131, 0, 0, "folder", false, "Hibás fájlnév!"},
                      Refusal{"NoPad", 0, 20260101, 20260131, 0, 0, "existing", true, "Hibás tömb kiálasztás!"},
                      Refusal{"NoDateTo", 0, 20260101, 0, 1, 2, "existing", false, "Hibás dátum megadás!"},
                      Refusal{"NoDateFrom", 0, 0, 20260131, 1, 2, "existing", false, "Hibás dátum megadás!"},
                      Refusal{"NoSerialTo", 1, 20260101, 20260131, 1, 0, "existing", false,
                              "Hibás számlaszám megadás!"},
                      Refusal{"NoSerialFrom", 1, 0, 0, 0, 2, "existing", false, "Hibás számlaszám megadás!"}),
    [](const auto& info) { return std::string(info.param.name); });

// All runs share one form and one file. The empty range comes last on purpose: the file then still
// holds the invoices of the run before, and must end up with none.
TEST_F(NgmScreenTest, OutcomesOfARun) {
    TNGMSzamlaExpForm* f = Open();
    ASSERT_NE(f, nullptr);
    ChoosePad(f, 11);
    struct Case {
        const char* name;
        int tipus;
        int32_t datumtol, datumig, tol, ig;
        std::string box;
        bool valid;  // the file validates (else it holds the head only)
    } cases[] = {
        {"by date", 0, 20260101, 20260131, 0, 0, "success Az alábbi számlák exportja sikeresen megtörtént.\n" + Range(),
         true},
        // Dates are not asked for by serial.
        {"by serial without dates", 1, 0, 0, first, last,
         "success Az alábbi számlák exportja sikeresen megtörtént.\n" + Range(), true},
        {"from date after to date", 0, 20260131, 20260101, 0, 0,
         "warning Nincs számla a megadott tartományban! Törölheti ezt a fájlt!|", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set(f, c.tipus, c.datumtol, c.datumig, c.tol, c.ig, existing);
        shown.shown.clear();
        // An empty range is a completed run as well: it returns 0 and differs only in its warning
        // and in the file's content.
        EXPECT_EQ(f->Export(), 0);
        EXPECT_EQ(shown.last(), c.box);
        const std::string text = ReadAll(existing);
        EXPECT_EQ(text.find("<szamla>") != std::string::npos, c.valid);
        if (c.valid) EXPECT_EQ(Validate(existing), "");
        else EXPECT_NE(text.find("<export_szla_db>0</export_szla_db>"), std::string::npos);
    }
}

TEST_F(NgmScreenTest, TheSoleTraderNumberGoesIntoTheFile) {
    TNGMSzamlaExpForm* f = Open();
    ASSERT_NE(f, nullptr);
    ChoosePad(f, 11);
    // The range is a single invoice, first to first. The sole trader number is not in the
    // parameter row, so it goes into its edit separately.
    Set(f, 1, 0, 0, first, first, existing);
    f->edEVszam->SetText("EV-7654321");
    // The number is typed once and not removed between the passes. In the second pass it must be
    // absent from the file because of the chosen button, with the kisadozo mark there instead.
    for (TRadioButton* r : {f->radEv, f->radKisadozo}) {
        r->SetChecked(true);
        r->OnClick(r);
        shown.shown.clear();
        EXPECT_EQ(f->Export(), 0);
        EXPECT_EQ(shown.last().rfind("success ", 0), 0u) << shown.last();
        const std::string text = ReadAll(existing);
        const bool ev = r == f->radEv;
        EXPECT_EQ(text.find("<ev_nyilv_tart_szam>EV-7654321</ev_nyilv_tart_szam>") != std::string::npos, ev);
        EXPECT_EQ(text.find("<kisadozo>1</kisadozo>") != std::string::npos, !ev);
        EXPECT_EQ(Validate(existing), "");
    }
}

TEST_F(NgmScreenTest, InvoicesLeftOutAreNamedInAWarning) {
    NgmSzamla s;
    s.tetelek = {{"Alma csomag", 1, 100, 27}};
    // The empty postal code is the one missing item, which the box names beside the invoice
    // number.
    s.irsz = "";
    s.kelt = s.teljesites = 20260125;
    const int32_t bad = Issue(s);
    TNGMSzamlaExpForm* f = Open();
    ASSERT_NE(f, nullptr);
    ChoosePad(f, 11);
    // The range covers three invoices: first, last and the incomplete one. The box must name the
    // third as left out and still give first to last as exported.
    Set(f, 1, 0, 0, first, bad, existing);
    shown.shown.clear();
    EXPECT_EQ(f->Export(), 0);
    EXPECT_EQ(shown.last(), "warning Az alábbi számlák hiányos adataik miatt kimaradtak az exportból:|" +
                                S(AnsiString(Number(11, bad).c_str())) + ": vevő irányítószáma\nExportált számlák: " +
                                Range());
    EXPECT_EQ(Validate(existing), "");
}

TEST_F(NgmScreenTest, ARefusedLockIsShownAndTheFileKept) {
    TNGMSzamlaExpForm* f = Open();
    ASSERT_NE(f, nullptr);
    ChoosePad(f, 11);
    Set(f, 1, 0, 0, first, last, existing);
    // theirs belongs to this second session, so other has to stay in scope until the lock is
    // released.
    auto other = AnotherUser();
    RDMDb* theirs = other->szamla;
    ASSERT_NE(theirs, nullptr);
    RDMLocks hold(theirs);
    // A write lock on the invoice lines alone is enough to stop the export; the headers stay free.
    hold.add('w', dbrec::szamla::SZAMLATETEL);
    ASSERT_TRUE(theirs->lock(hold));
    shown.shown.clear();
    EXPECT_EQ(f->Export(), 5);
    EXPECT_EQ(shown.last(), "error Hiba történt, az export nem sikerült!|A számlák zárolása nem sikerült, mert más "
                            "felhasználó éppen módosítja őket. Próbálja újra később!");
    EXPECT_EQ(ReadAll(existing), "régi tartalom");
    theirs->unlock(hold);
}

TEST_F(NgmScreenTest, TheWholeChosenPathIsKept) {
    std::string folder = std::string(dir.c_str());
    for (const char* part : {"/adatszolgaltatas_az_adohatosagnak", "/2026_januar_ellenorzes", "/szamlak"}) folder += part;
    ASSERT_TRUE(sys::ForceDirectories(AnsiString(folder.c_str())));
    const std::string file = folder + "/nav_szamla_export_2026_januar.xml";
    // Guards the test itself: with a short path, a cut-off would go unnoticed.
    ASSERT_GT(file.size(), 120u);
    // Stands in for the save dialog. Returning true means the user accepted, and the path handed
    // back lacks the four characters of ".xml", which the form has to add.
    vcl::SetDialogHook([&](DialogKind kind, const AnsiString&, AnsiString& path) {
        EXPECT_EQ(kind, DialogKind::Save);
        path = AnsiString(file.substr(0, file.size() - 4).c_str());  // the extension comes by default
        return true;
    });
    TNGMSzamlaExpForm* f = Open();
    ASSERT_NE(f, nullptr);
    ChoosePad(f, 11);
    Set(f, 1, 0, 0, first, last, "");
    f->btnFileClick(nullptr);
    vcl::SetDialogHook(nullptr);
    EXPECT_EQ(S(f->params->fajlnev->AsString()), file);
    EXPECT_EQ(S(f->edRepFname->Text()), file);
    EXPECT_EQ(f->Export(), 0);
    EXPECT_EQ(Validate(file), "");
    // A path longer than the row can hold is refused, not cut.
    const std::string tooLong = folder + "/" + std::string(1100, 'x') + ".xml";
    vcl::SetDialogHook([&](DialogKind, const AnsiString&, AnsiString& path) {
        path = AnsiString(tooLong.c_str());
        return true;
    });
    shown.shown.clear();
    f->btnFileClick(nullptr);
    vcl::SetDialogHook(nullptr);
    EXPECT_EQ(shown.last(), "error Hibás fájlnév!|" + tooLong);
    // The refused path must not replace the earlier choice.
    EXPECT_EQ(S(f->params->fajlnev->AsString()), file);
}

TEST_F(NgmScreenTest, Screenshot) {
    TNGMSzamlaExpForm* f = Open();
    ASSERT_NE(f, nullptr);
    ChoosePad(f, 11);
    Set(f, 0, 20260101, 20260131, 0, 0, existing);
    // The normal state is set first so that SetBounds decides the size of the picture.
    f->SetWindowState(wsNormal);
    f->SetBounds(0, 0, 760, 560);
    QApplication::processEvents();
    SaveScreenshot(f->Widget(), "szamla_ngm_export");
}

}  // namespace
}  // namespace szamlatest
