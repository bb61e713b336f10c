// The invoice issuing form on a prepared company (sample pads, payment methods, VAT table,
// warehouse 1) with products, prices and partners written for the tests: what each document kind
// and feature switch shows, the item entry with its keys, and the amounts against the shared
// invoice calculation.
#include <QAbstractItemView>
#include <QAbstractButton>
#include <QApplication>
#include <memory>
#include <QComboBox>
#include <QPainter>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "platform/sys/datetime.h"
#include "platform/sys/inifiles.h"
#include "szamlafixture.h"
#include "tests/casename.h"
#include "tests/tervix/modules/fixturehelpers.h"
#include "tervix/db/datasets/anyag/cikkarformacds.h"
#include "tervix/db/datasets/anyag/kodtablacds.h"
#include "tervix/db/datasets/anyag/raktarcds.h"
#include "tervix/db/datasets/anyag/raktariarucds.h"
#include "tervix/db/datasets/param/afatipuscds.h"
#include "tervix/db/datasets/biltosys/devizacds.h"
#include "tervix/services/DBWBiltosys.h"
#include "tervix/db/datasets/param/fizetesimodcds.h"
#include "tervix/db/datasets/partner/partnercds.h"
#include "tervix/db/datasets/szamla/afakulcscds.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/db/datasets/szamla/szamlafejcds.h"
#include "tervix/db/datasets/szamla/szamlatetelcds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/records/anyag.h"
#include "tervix/db/records/param.h"
#include "tervix/db/records/partner.h"
#include "tervix/modules/szamla/szamlakeszites.h"
#include "tervix/modules/torzs/arubrowser.h"
#include "tervix/services/DBWAnyag.h"
#include "tervix/services/DBWParam.h"
#include "tervix/services/DBWPartner.h"
#include "tervix/services/DBWSzamla.h"
#include "tervix/services/FldSearch.h"
#include "tervix/services/QzSzamlazas.h"
#include "vclkit/Dropdownbutton.h"
#include "vclkit/Labellink.h"
#include "vclkit/Qzdbedit.h"
#include "vclkit/Qzdbgrid.h"
#include "vclkit/Qzradiobutton.h"

#include "tests/tervix/modules/szamla/szamlakeszitesfixture.h"

namespace szamlatest {
namespace {

// ---- visibility per kind and switch ----

struct VisibilityCase {
    // Becomes the readable part of the generated test name through casename::Make, together with
    // the case's index.
    const char* name;
    int kind;
    // Switches that are on while the form opens; the test turns off the other members of
    // kSwitches. A number listed here but absent from kSwitches would have no effect, because the
    // loop that sets them walks kSwitches.
    std::vector<int> switches;
    // Keys of the map built by Controls. A name missing from that map makes at() throw. A control
    // in neither list is not checked for the case: InvoiceStockAndSettlement leaves both empty and
    // so tests its 9 menu entries, the absent finance searches and the button texts.
    std::vector<std::string> shown, hidden;
    int menuEntries;  // entries of the other-actions menu, separators included
};

// The switches differ per case and have to stand before the form exists, so the test opens the
// form in its own body after setting them.
class VisibilityTest : public KeszitesTest, public ::testing::WithParamInterface<VisibilityCase> {};

// Gives the case tables names for the form's controls. The map holds plain pointers into one form,
// so it is built after Open and is good until that form is deleted. A control newly named in a
// case needs an entry here first.
std::map<std::string, TControl*> Controls(TSzamlaKeszitesForm* f) {
    return {{"tabPenzugy", f->tabPenzugy}, {"tabSzallitas", f->tabSzallitas}, {"tabRaktar", f->tabRaktar},
            {"tabEgyeb", f->tabEgyeb}, {"tabSzallito", f->tabSzallito}, {"cbDeviza", f->cbDeviza},
            {"edArfolyam", f->edArfolyam}, {"grpPenznem", f->grpPenznem}, {"labDeviza", f->labDeviza},
            {"cbRaktar", f->cbRaktar}, {"labRaktar", f->labRaktar}, {"cbAfatipus", f->cbAfatipus},
            {"edArbevszla", f->edArbevszla}, {"edSzamvitelitelj", f->edSzamvitelitelj}, {"edArszorzo", f->edArszorzo},
            {"panDatum", f->panDatum}, {"panDatum2", f->panDatum2}, {"panSzamlaszam1", f->panSzamlaszam1},
            {"cbFizetesimod", f->cbFizetesimod}, {"edHatarido", f->edHatarido}, {"edTeljesites", f->edTeljesites},
            {"chkVegszamlazva", f->chkVegszamlazva}, {"chkErvenytelenitve", f->chkErvenytelenitve},
            {"edHatralek", f->edHatralek}, {"labAfaosszDesc", f->labAfaosszDesc}, {"btnSztorno", f->btnSztorno},
            {"btnEngedmeny", f->btnEngedmeny}, {"edVonalkod", f->edVonalkod}, {"panKedvezmeny", f->panKedvezmeny},
            {"edArDev", f->edArDev}, {"edNettoErtekDev", f->edNettoErtekDev}, {"labBrutto", f->labBrutto},
            {"labNetto", f->labNetto}, {"labCikkszam", f->labCikkszam}, {"labVonalkod", f->labVonalkod}};
}

// Tells whether the user is offered the control. A sheet is judged by its tab, so a sheet that is
// offered but not in front still counts as shown; other controls are judged by their own Visible.
bool Shown(TControl* c) {
    if (auto* t = dynamic_cast<TTabSheet*>(c)) return t->TabVisible();
    return c->Visible();
}

TEST_P(VisibilityTest, ShowsWhatTheKindAndTheSwitchesAllow) {
    const VisibilityCase& c = GetParam();
    // Each switch is written either way, on or off, so the case does not depend on what the
    // prepared company has stored. This comes before Open, since the form must find the switches
    // when it is built.
    for (int s : kSwitches)
        SetSwitch(s, std::find(c.switches.begin(), c.switches.end(), s) != c.switches.end());
    TSzamlaKeszitesForm* f = Open(c.kind);
    const auto controls = Controls(f);
    for (const std::string& n : c.shown) EXPECT_TRUE(Shown(controls.at(n))) << n;
    for (const std::string& n : c.hidden) {
        EXPECT_FALSE(Shown(controls.at(n))) << n;
        // A hidden input must be disabled as well as hidden. Tab sheets, the labels (names
        // starting with lab) and panKedvezmeny are exempt and checked for hiding alone: edArDev
        // gets both checks, labBrutto one.
        if (!dynamic_cast<TTabSheet*>(controls.at(n)) && n.rfind("lab", 0) != 0 && n != "panKedvezmeny") {
            EXPECT_FALSE(controls.at(n)->Enabled()) << n << " is hidden and disabled";
        }
    }
    EXPECT_EQ(f->egyebMenu->Items()->Count(), c.menuEntries);
    EXPECT_EQ(S(f->btnEgyeb->btnDropdownButton->Caption()), "Korábbi");
    // Finance searches exist only with posting to ledger accounts.
    const bool contra = std::find(c.switches.begin(), c.switches.end(), 46) != c.switches.end();
    // The expectation follows switch 46 and not the document kind. OtherDocumentAllOn, for
    // example, expects both search objects although its tabPenzugy is hidden, and InvoiceAllOff
    // expects null for both, so code using these pointers has to allow for null.
    EXPECT_EQ(f->arbevFkvSearch != nullptr, contra);
    EXPECT_EQ(f->vevoFkvSearch != nullptr, contra);
    EXPECT_EQ(S(f->btnTetelsorDel->Caption()), "Törlés");
    // The stored hints stay as they are, though Enter adds and F11 modifies.
    EXPECT_EQ(S(f->btnTetelsorAdd->Hint()), "F11");
    EXPECT_EQ(S(f->btnTetelsorUpdate->Hint()), "Enter");
    EXPECT_EQ(S(f->btnTetelsorCancel->Hint()), "Escape");
    EXPECT_EQ(S(f->btnTetelsorDel->Hint()), "Del");
}

// The eight switches of the cases with everything on. ScreenshotsOfTheKindsWithThreeLines turns on
// the same numbers from its own list, so a change here does not reach the screenshots.
const std::vector<int> kAll = {27, 28, 35, 36, 38, 42, 45, 46};

INSTANTIATE_TEST_SUITE_P(
    KindsAndSwitches, VisibilityTest,
    ::testing::Values(
        VisibilityCase{"InvoiceAllOff", 0, {},
                       {"panDatum", "panSzamlaszam1", "cbFizetesimod", "edHatralek", "labAfaosszDesc", "tabRaktar",
                        "labNetto", "labCikkszam"},
                       {"tabPenzugy", "tabSzallitas", "cbDeviza", "edArfolyam", "grpPenznem", "labDeviza", "cbRaktar",
                        "labRaktar", "cbAfatipus", "edArbevszla", "edSzamvitelitelj", "edArszorzo", "panDatum2",
                        "chkVegszamlazva", "btnSztorno", "btnEngedmeny", "edVonalkod", "panKedvezmeny", "edArDev",
                        "edNettoErtekDev", "labBrutto", "labVonalkod"},
                       5},
        VisibilityCase{"InvoiceAllOn", 0, kAll,
                       {"tabPenzugy", "tabSzallitas", "cbDeviza", "edArfolyam", "grpPenznem", "cbRaktar", "cbAfatipus",
                        "edArbevszla", "edSzamvitelitelj", "edArszorzo", "edHatralek", "chkErvenytelenitve"},
                       {"panDatum2", "chkVegszamlazva", "edArDev"},
                       13},
        VisibilityCase{"InvoiceOnlyCurrency", 0, {36}, {"cbDeviza", "edArfolyam", "grpPenznem"},
                       {"tabPenzugy", "cbRaktar"}, 5},
        VisibilityCase{"InvoiceOnlyContra", 0, {46}, {"tabPenzugy", "cbAfatipus", "edArbevszla", "edSzamvitelitelj"},
                       {"cbDeviza"}, 5},
        VisibilityCase{"InvoiceStockAndSettlement", 0, {27, 45}, {}, {}, 9},
        VisibilityCase{"DeliveryNoteAllOn", 1, kAll, {"chkVegszamlazva", "tabPenzugy", "tabSzallitas"},
                       {"edSzamvitelitelj", "edHatralek", "panDatum2"}, 11},
        VisibilityCase{"DeliveryNoteAllOff", 1, {}, {"chkVegszamlazva"}, {"edSzamvitelitelj", "edHatralek"}, 5},
        VisibilityCase{"SimplifiedAllOn", 2, kAll, {"panDatum2", "tabRaktar", "tabPenzugy", "edHatralek"},
                       {"panDatum", "panSzamlaszam1", "cbFizetesimod", "edHatarido", "edTeljesites", "cbDeviza",
                        "edArfolyam", "grpPenznem", "edSzamvitelitelj", "chkVegszamlazva", "tabEgyeb", "tabSzallito",
                        "tabSzallitas", "labAfaosszDesc"},
                       11},
        VisibilityCase{"OtherDocumentAllOn", 3, kAll, {"chkVegszamlazva", "cbDeviza"},
                       {"chkErvenytelenitve", "edSzamvitelitelj", "tabRaktar", "tabPenzugy", "tabSzallitas",
                        "edHatralek"},
                       7},
        VisibilityCase{"OtherDocumentAllOff", 3, {}, {}, {"tabRaktar", "tabPenzugy"}, 3}),
    [](const auto& info) { return casename::Make(info.index, info.param.name); });

// Each document kind's window has its own title.
class KindTitleTest : public KeszitesTest, public ::testing::WithParamInterface<std::pair<int, const char*>> {};

// Opens one kind per case with switches 35 and 38 on and compares the whole caption, accents
// included. The kinds are the numbers 0 to 3 that the visibility cases also use.
TEST_P(KindTitleTest, TheWindowIsTitledByItsKind) {
    SetSwitch(35, true);
    SetSwitch(38, true);
    TSzamlaKeszitesForm* f = Open(GetParam().first);
    EXPECT_EQ(S(f->Caption()), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Kinds, KindTitleTest,
                         ::testing::Values(std::pair<int, const char*>{0, "Számla készítés"},
                                           std::pair<int, const char*>{1, "Szállítólevél készítés"},
                                           std::pair<int, const char*>{2, "Egyszerűsített számla készítés"},
                                           std::pair<int, const char*>{3, "Proforma számla készítés"}));

TEST_F(KeszitesTest, SimplifiedHeaderIsShorterByTheNumberPanel) {
    TSzamlaKeszitesForm* invoice = Open(0);
    // Both heights are copied before the form is deleted, because the invoice pointer refers to
    // the same object as the fixture's form and dangles afterwards.
    const int full = invoice->panHead->Height(), numberPanel = invoice->panSzamlaszam1->Height();
    delete form;
    // The fixture keeps its own pointer to the open form. It is cleared right after the delete so
    // that neither the next Open nor later code meets a pointer to a deleted form.
    form = nullptr;
    TSzamlaKeszitesForm* simplified = Open(2);
    // The height is compared as a difference, so the check holds whatever the header's absolute
    // size is: with a header of 200 and a number panel of 24 the simplified form would need 176.
    EXPECT_EQ(simplified->panHead->Height(), full - numberPanel);
    // The simplified invoice's own pad and type combos carry the header's fields.
    EXPECT_EQ(S(simplified->cbAllomany2->DataField()), "allomany_id");
    EXPECT_EQ(S(simplified->cbSzamlatipus2->DataField()), "nyomtatasmodkod");
}

// The print, preview and line buttons carry the pictures of the module's image lists: the
// print button picture 4 of the large list, the others 18, 13, 14, 15, 16 of the small one.
TEST_F(KeszitesTest, PrintPreviewAndLineButtonsCarryTheModulesPictures) {
    // The module is started first because its image lists belong to SzamlaGuiForm; the form to be
    // tested is opened after the lists are filled, so that it finds the marked pictures when it
    // sets up its buttons.
    Start();
    ASSERT_NE(SzamlaGuiForm, nullptr);
    // Grey pictures up to the index needed (the module may have loaded its own), the marked
    // one replaced by a coloured one.
    auto fill = [](TImageList* list, int count, QColor marked, int markedIndex) {
        // One bitmap in the list's own picture size serves for both steps: grey while the list is
        // topped up to count entries, then refilled with the marked colour for the replacement.
        TBitmap b;
        b.Image() = QImage(list->Width, list->Height, QImage::Format_ARGB32);
        b.Image().fill(Qt::gray);
        while (list->Count() < count) list->Add(b);
        b.Image().fill(marked);
        list->ReplaceMasked(markedIndex, b, clNone);
    };
    // 19 entries give the indexes 0 to 18, enough for the highest picture used on the small list;
    // 13, the one made red, is the add button's. In the same way 5 entries on the large list reach
    // index 4, the print button's.
    fill(SzamlaGuiForm->imgShared16, 19, Qt::red, 13);
    fill(SzamlaGuiForm->imgShared32, 5, Qt::blue, 4);
    Open(0);
    // Reads the icon from the Qt button under the TButton, so the test sees what the widget really
    // carries and not merely an index stored on the form.
    auto icon = [](TButton* b) { return static_cast<QAbstractButton*>(b->Widget())->icon(); };
    for (TButton* b : {form->btnNyomtatas, form->btnPreview, form->btnTetelsorAdd, form->btnTetelsorUpdate,
                       form->btnTetelsorDel, form->btnTetelsorCancel})
        EXPECT_FALSE(icon(b).isNull()) << S(b->Caption());
    const QImage add = icon(form->btnTetelsorAdd).pixmap(16, 16).toImage();
    // The marked picture is one flat colour, so its middle pixel is enough to tell it from its
    // neighbours: a button that took index 12 or 14 would show grey or another picture instead of
    // red.
    EXPECT_EQ(add.pixelColor(8, 8), QColor(Qt::red)) << "picture 13 on the add button";
    EXPECT_EQ(icon(form->btnNyomtatas).pixmap(32, 32).toImage().pixelColor(16, 16), QColor(Qt::blue));
    EXPECT_TRUE(icon(form->btnReszletek).isNull()) << "a plain button stays without a picture";
    Shot("szamla_keszites_gomb_kepek");
}

// A form of another window, only to be the active one for a while.
class OtherWindow : public TDbBaseForm {
public:
    explicit OtherWindow(TComponent* owner) : TDbBaseForm(owner) {}
    ~OtherWindow() override { DoDestroy(); }
};

TEST_F(KeszitesTest, ACurrencyAddedElsewhereIsOfferedWhenTheFormIsActiveAgain) {
    // A form centre is created only if the process has none yet. It is declared before the forms
    // so that it outlives them; the forms are deleted explicitly at the end of the test, while it
    // still exists.
    std::unique_ptr<FormCenter> own;
    if (!FormCenter::instance()) own = std::make_unique<FormCenter>();
    TSzamlaKeszitesForm* f = Open(0);
    auto* other = new OtherWindow(nullptr);
    other->Show();
    QApplication::processEvents();
    ASSERT_TRUE(f->formCenter && f->registeredConnector && other->registeredConnector);
    // A first activation sets the starting point: it makes this form the last active one, and the
    // count taken after it already includes whatever that activation read.
    f->activated();
    const int before = f->devizak->RecordCount();
    // the currency window adds one while the issuing form stays open
    deviza_rec r{};
    Text(r.mnbkod, "XTS");  // a code no shipped list has
    Text(r.devizanev, "próba pénznem");
    r.valtasiegyseg = 1;
    // The record goes straight into the company's database and not through the form's dataset, so
    // the form can learn of it only by reading the list again.
    Put(DMod()->biltosys->GetBiltosysDb(), dbrec::biltosys::DEVIZA, std::vector<deviza_rec>{r});
    f->activated();  // a box closing gives the activation back: nothing is read
    EXPECT_EQ(f->devizak->RecordCount(), before);
    // The other window must become the active one in between. Without this step the next
    // activation of the form would look like the one above, a return from a box, and would read
    // nothing.
    other->activated();
    f->activated();
    EXPECT_EQ(f->devizak->RecordCount(), before + 1);
    EXPECT_TRUE(f->devizak->Locate("mnbkod", Variant("XTS"), {}));
    EXPECT_EQ(f->cbDeviza->ListCount(), before + 1);
    // Both forms are connected to the form centre, which may be the local one, so they go before
    // it does. The fixture's pointer is cleared because f and form are the same object.
    delete other;
    delete f;
    form = nullptr;
    QApplication::processEvents();
}

TEST_F(KeszitesTest, ListsFollowTheKind) {
    TSzamlaKeszitesForm* f = Open(1);
    // A delivery note offers "no payment method" too; frequent methods are flagged inverted.
    EXPECT_EQ(f->fizmodSource->RecordCount(), 4);
    EXPECT_EQ(f->fizmodok->RecordCount(), 4);
    // The currency list starts with the empty entry; the type lists end with the code-0 entry.
    f->devizak->SetIndexFieldNames("");
    // The index fields were cleared just before, so First gives the first row in the dataset's own
    // order and not in a sorted one; that row has to be the empty entry.
    f->devizak->First();
    EXPECT_TRUE(f->devizak->mnbkod->AsString().IsEmpty());
    f->afatipusok->Last();
    EXPECT_EQ(f->afatipusok->FieldByName("afatipuskod")->AsInteger(), 0);
    EXPECT_GT(f->afakulcsok->RecordCount(), 2);
    EXPECT_EQ(f->cbEgyseg->Items().Count(), f->megysegek->RecordCount());
    EXPECT_EQ(f->cbFizetesimod->ListSource()->DataSet(), f->fizmodok) << "the combo shows the list";
    delete form;
    form = nullptr;
    // A simplified invoice looks methods up among those without a deadline; the list holds all.
    f = Open(2);
    // The two counts differ on purpose: the look-up source holds the 2 methods usable on this
    // kind, while the list behind the combo holds 3, so one method is listed that the look-up does
    // not find.
    EXPECT_EQ(f->fizmodSource->RecordCount(), 2);
    EXPECT_EQ(f->fizmodok->RecordCount(), 3);
}

// On the server the code lists of the opening are read along their keys, their records with
// their entries: a dozen more VAT types and price forms cost a batch or two more, not a round
// trip or two per record. Each count is that of an opening after one that prepared its
// statements.
TEST_F(KeszitesTest, TheOpeningsRoundTripsDoNotGrowWithTheCodeLists) {
    // The counter says something only when the tests run against the database server; on a local
    // database the test is skipped, not passed.
    if (!serverrun::OnServer()) GTEST_SKIP() << "round trips are the server's";
    Start();
    Products();
    auto opening = [&] {
        // Overwritten in both rounds, so the value returned is the second opening's alone. The
        // first round pays for preparing the statements. The form of the second round stays open,
        // which lets the checks after each call look at its lists.
        long long trips = 0;
        for (int round = 0; round < 2; ++round) {
            delete form;
            form = nullptr;
            // Taken after the old form is gone, so whatever closing it costs stays out of the
            // count.
            const long long at = rdm_server_round_trips();
            Open(0);
            trips = rdm_server_round_trips() - at;
        }
        return trips;
    };
    const long long few = opening();
    const int typesBefore = form->afatipusok->RecordCount();
    std::vector<afatipus_rec> types;
    std::vector<arforma_rec> forms;
    for (int i = 1; i <= 12; ++i) {
        afatipus_rec t{};
        // The loop gives the VAT types the codes 99 down to 88 and the price forms 19 down to 8.
        // Reading along the key therefore meets them in the opposite order to their insertion.
        t.afatipuskod = 100 - i;  // stored against the order of their codes
        Text(t.afatipusnev, ("Áfatípus " + std::to_string(i)).c_str());
        types.push_back(t);
        arforma_rec f{};
        f.arformakod = 20 - i;
        Text(f.arformanev, ("Árforma " + std::to_string(i)).c_str());
        forms.push_back(f);
    }
    // Both batches are written directly into the parameter database, after the first measurement
    // and before the second, so the two measured openings differ by these 24 records alone.
    RDMDb* param = DMod()->param->GetParamDb();
    Put(param, dbrec::param::AFATIPUS, types);
    Put(param, dbrec::param::ARFORMA, forms);
    const long long many = opening();
    // Shows that the new codes really were read. Without this and the two counts below, an opening
    // that skipped them would pass the round-trip limit for the wrong reason.
    EXPECT_EQ(form->afatipusok->RecordCount(), typesBefore + 12);
    EXPECT_EQ(form->arformak->RecordCount(), 14);
    EXPECT_EQ(form->cikkarformak->RecordCount(), 14) << "a row of every price form and the empty choice";
    RecordProperty("round_trips_few", static_cast<int>(few));
    RecordProperty("round_trips_many", static_cast<int>(many));
    // The margin of 3 leaves room for one or two more batches. Reading record by record would add
    // at least one trip for each of the 24 new codes and so go far beyond it.
    EXPECT_LE(many - few, 3) << few << " round trips with the sample lists, " << many << " with 24 more codes";
    // The lists and the settings of the opening, each list in a batch or two, the settings
    // together.
    EXPECT_LE(few, 33);
}

// The settings the opening reads, as stored (group x 1000 + index: value) or taken away (-1),
// and what the form then uses.
struct SettingsCase {
    const char* name;
    // The code is taken apart by division and remainder: 6020 is group 6, index 20. A setting not
    // listed is left as the prepared company has it, which is different from -1, where its record
    // is erased.
    std::vector<std::pair<int, int>> stored;
    // Positional, in the order of the comparisons in the test. The Every case shows which setting
    // feeds which member: 1002 unit price 3, 1003 foreign unit price 4, 1004 quantity 1, 6007 rate
    // kind 2, 6011 amount 0, 6012 foreign amount 3, 7002 and 7003 the collectors 5 and 6, 7004 the
    // shortage mode 3.
    int unitPrice, foreignUnitPrice, quantity, rateKind, amount, foreignAmount, collector1, collector2, shortage;
    // Written as year, month and day in one number, so 20240315 is 15 March 2024. The stored value
    // 20241399 has no such month, and its case expects today, the same as when nothing is stored.
    int32_t date;  // 0: today
};

// Runs one opening per set of stored settings. The NoneStored case pins the defaults: 2 decimals
// for the four prices and amounts and for the quantity, rate kind 1, both collectors 0, shortage
// mode 1 and today's date.
class OpeningSettingsTest : public KeszitesTest, public ::testing::WithParamInterface<SettingsCase> {};

// Read together ahead of the reads that take them: a setting taken away between two stored ones
// keeps its default and never takes its neighbour's value.
TEST_P(OpeningSettingsTest, TheFormTakesEachStoredSettingAndTheDefaultsOfTheOthers) {
    const SettingsCase& c = GetParam();
    Start();
    DBWParam* p = DMod()->param;
    for (const auto& [code, value] : c.stored) {
        // Zero is a value to be stored and not a sign of absence. It matters for what is expected:
        // a stored 0 is kept for the rate kind (6007) and the amount decimals (6011), but for the
        // shortage mode (7004) it gives the default 1.
        if (value >= 0) {
            ASSERT_EQ(p->SetParamInt(value, code / 1000, code % 1000, true), 0) << code;
            continue;
        }
        // The selector runs from code to code, a key range of exactly one record, so the
        // neighbouring settings stay untouched. GapsBetweenStoredOnes depends on this: 1003 is
        // taken away between 1002 and 1004, which keep their 3 and 1.
        TypedRecSelector<int32_t, dbrec::param::STR50PARAM, dbrec::param::K_STR50PARAM_KOD, ByteStructManipL> one(code,
                                                                                                                   code);
        DbRef ref;
        const int erased = ref.erase(one, true, nullptr, p->GetParamDb());
        // The company may not have held the setting at all, so not found is as good as erased
        // here. Another result would leave the case's starting state unknown and stops the test.
        ASSERT_TRUE(erased == 0 || erased == S_NOTFOUND) << code;
    }
    // Opened only after the last setting is written or erased, because the form takes them while
    // it opens; a later change would not be seen by the members compared below.
    TSzamlaKeszitesForm* f = Open(0);
    EXPECT_EQ(f->unitPriceDecimals, c.unitPrice);
    EXPECT_EQ(f->foreignUnitPriceDecimals, c.foreignUnitPrice);
    EXPECT_EQ(f->quantityDecimals, c.quantity);
    EXPECT_EQ(f->rateType, c.rateKind);
    EXPECT_EQ(f->amountDecimals, c.amount);
    EXPECT_EQ(f->foreignAmountDecimals, c.foreignAmount);
    EXPECT_EQ(f->gyujtoTipus1, c.collector1);
    EXPECT_EQ(f->gyujtoTipus2, c.collector2);
    EXPECT_EQ(f->stockShortageMode, c.shortage);
    EXPECT_EQ(sys::DateToLong(f->defaultDate), c.date ? c.date : sys::DateToLong(Date()));
}

INSTANTIATE_TEST_SUITE_P(
    Stored, OpeningSettingsTest,
    ::testing::Values(
        SettingsCase{"Every",
                     {{1002, 3}, {1003, 4}, {1004, 1}, {6007, 2}, {6011, 0}, {6012, 3}, {6020, 20240315}, {7002, 5},
                      {7003, 6}, {7004, 3}},
                     3, 4, 1, 2, 0, 3, 5, 6, 3, 20240315},
        SettingsCase{"GapsBetweenStoredOnes",
                     {{1002, 3}, {1003, -1}, {1004, 1}, {6007, -1}, {6011, 4}, {6012, -1}, {6020, -1}, {7002, 5},
                      {7003, -1}, {7004, 2}},
                     3, 2, 1, 1, 4, 2, 5, 0, 2, 0},
        SettingsCase{"NoneStored",
                     {{1002, -1}, {1003, -1}, {1004, -1}, {6007, -1}, {6011, -1}, {6012, -1}, {6020, -1}, {7002, -1},
                      {7003, -1}, {7004, -1}},
                     2, 2, 2, 1, 2, 2, 0, 0, 1, 0},
        SettingsCase{"ShortageModeZeroAndNoValidDate",
                     {{7004, 0}, {6020, 20241399}, {6007, 0}, {6011, 2}},
                     2, 2, 2, 0, 2, 2, 0, 0, 1, 0}),
    [](const auto& info) { return casename::Make(info.index, info.param.name); });

// ---- the four kinds with three lines, the other sheets ----

TEST_F(KeszitesTest, ScreenshotsOfTheKindsWithThreeLines) {
    // The switches are set ahead of Start, and the products are in place before a form opens. Each
    // kind then gets a form of its own, with the same three lines, so the pictures can be
    // compared.
    Switches({27, 28, 35, 36, 38, 42, 45, 46});
    Start();
    Products();
    const char* names[4] = {"szamla_keszites_szamla", "szamla_keszites_szallitolevel", "szamla_keszites_egyszerusitett",
                            "szamla_keszites_egyeb"};
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        Open(kind);
        StartDocument();
        Add("A1", 2);
        Add("B2", 4);
        Add("S5", 1);
        EXPECT_EQ(form->tetelek->RecordCount(), 3);
        Shot(names[kind]);
        // The other sheets are photographed for the invoice alone, the kind on which the
        // visibility cases expect the finance sheet and the stock sheet together with the full
        // header. The lines sheet is brought back to the front afterwards.
        if (kind == 0) {
            form->pageTetel->SetActivePage(form->tabAfa);
            Shot("szamla_keszites_afaosszesites");
            form->pageTetel->SetActivePage(form->tabPenzugy);
            Shot("szamla_keszites_penzugy");
            form->pageTetel->SetActivePage(form->tabRaktar);
            Shot("szamla_keszites_raktar");
            form->pageTetel->SetActivePage(form->tabTetelsorok);
        }
        delete form;
        form = nullptr;
    }
    // One more opening at 1024 x 768, to have a picture of the layout in a small window; the
    // earlier calls leave the size to Open's defaults.
    Open(0, 1024, 768);
    StartDocument();
    Add("A1", 2);
    Shot("szamla_keszites_1024");
}

TEST_F(KeszitesTest, GridColumnsFollowTheEntryEdits) {
    TSzamlaKeszitesForm* f = Open(0);
    TDBGridColumns* c = f->gridTetelsor->Columns();
    ASSERT_EQ(c->Count(), 8);
    // Each column ends where its entry edit ends, less one pixel, which keeps the typed values
    // above the column they will land in. A change to the edits' layout must therefore move the
    // columns too.
    EXPECT_EQ(c->Items(0)->Width(), f->edArunev->Width() - 1);
    // Columns after the first are measured between right edges, so the gaps between the edits are
    // included. With edVtsz ending at 300 and cbAfakulcs at 360 the column would be 360 - 300 - 1
    // = 59 wide.
    EXPECT_EQ(c->Items(3)->Width(), f->cbAfakulcs->BoundsRight() - f->edVtsz->BoundsRight() - 1);
    EXPECT_EQ(c->Items(7)->Width(), f->edTetelsorErtek->BoundsRight() - f->edAr->BoundsRight() - 1);
}

// ---- amounts ----

struct AmountCase {
    const char* name;
    // Settings of the pad, applied after the document is started. With kerekAdoalap a line's net
    // 999.99 becomes 1000; with kerekAfa a line of 100.5 carries 27 instead of 27.135, so two such
    // lines carry 54. devizas makes the pad's own currency a foreign one.
    bool kerekAdoalap, kerekAfa, kerekVegosszeg, devizas;
    // The unit matters in the conversion: 1000 forints at a rate of 250 for 100 units are 1000 /
    // 250 x 100 = 400.
    const char* mnbkod;  // "" none; "XJP" has the unit 100
    // Zero means no rate is known. The cases with rate 0 expect the converted amounts to be 0
    // while the amounts in the pad's own currency stay complete, so a missing rate must neither
    // divide by zero nor spoil the totals.
    double rate;
    bool gross;  // the price form takes gross prices
    // The price is the one typed into the entry row. In the GrossEntry case that is 1270, although
    // the line afterwards holds the net 1000.
    std::vector<std::tuple<const char*, double, double>> lines;  // code, quantity, typed price
    // devnetto is the header's net in the other currency: foreign for a forint pad, forints for a
    // foreign pad, where 25 at a rate of 400 gives 10000. firstNet and firstPrice are taken from
    // the first line, so a wrong line cannot hide behind a correct total.
    double netto, afa, brutto, devnetto, firstNet, firstPrice;
};

class AmountTest : public KeszitesTest, public ::testing::WithParamInterface<AmountCase> {};

TEST_P(AmountTest, LinesAndTotalsFollowThePad) {
    const AmountCase& c = GetParam();
    Start();
    Products();
    Open(0);
    // Set on the open form, before a line is entered, so that the lines are calculated with it.
    // NoRounding needs the two decimals: 27 % of 999.99 is 269.9973, which becomes 270.00 while
    // the net keeps its 999.99.
    form->amountDecimals = 2;  // parameter 6.11 of a company that keeps fillér
    // The currency is added only to this form's list in memory. XEU, which the foreign pads use,
    // is not added here, and their 25 x 400 = 10000 shows that it counts with the unit 1.
    form->devizak->Append();
    form->devizak->mnbkod->SetAsString("XJP");
    form->devizak->valtasiegysegField->SetAsInteger(100);
    form->devizak->Post();
    StartDocument();
    // The pad is changed once the document has been started on it and before the lines go in,
    // since the lines have to be calculated under the case's rounding rules.
    PadSetting([&](TDBWSzamlaallomanyCDS* p) {
        p->kerekadoalap->SetAsBoolean(c.kerekAdoalap);
        p->kerekafa->SetAsBoolean(c.kerekAfa);
        p->kerekvegosszeg->SetAsBoolean(c.kerekVegosszeg);
        p->devizas->SetAsBoolean(c.devizas);
    });
    form->fej->Edit();
    form->fej->mnbkod->SetAsString(c.mnbkod);
    form->fej->arfolyam->SetAsFloat(c.rate);
    form->fej->Post();
    // The pad and the header's currency were changed behind the form's back; this makes the form
    // take its currency display from them again before the first line is typed.
    form->setDisplayFromPad();
    if (c.gross) {
        // Finds price form 1 and marks it as gross. The cursor at the end would mean that the form
        // does not offer it; the check below then stops the case instead of editing some other
        // row.
        form->cikkarformak->First();
        while (!form->cikkarformak->Eof() && form->cikkarformak->arforma->AsInteger() != 1) form->cikkarformak->Next();
        ASSERT_FALSE(form->cikkarformak->Eof()) << "price form 1 is offered";
        form->cikkarformak->Edit();
        form->cikkarformak->brutto->SetAsBoolean(true);
        form->cikkarformak->Post();
        // Changing the price form's row does not by itself alter the mode of the entry row;
        // selecting the form does, and the unit price mode 1 with its label confirms it before a
        // price is typed.
        form->selectPriceForm(1, false);
        EXPECT_EQ(form->unitPriceMode, 1);
        EXPECT_TRUE(form->labBrutto->Visible());
    }
    for (const auto& [code, qty, price] : c.lines) Add(code, qty, price);
    // A refused line, or a rounding line added by the form, would shift the totals. The count is
    // checked first, and with it the last box shown, so a failure names its cause.
    ASSERT_EQ(form->tetelek->RecordCount(), static_cast<int>(c.lines.size())) << Numbers() << shown.last();
    EXPECT_NEAR(form->fej->nettoertek->AsFloat(), c.netto, 1e-9);
    EXPECT_NEAR(form->fej->afaertek->AsFloat(), c.afa, 1e-9);
    EXPECT_NEAR(form->fej->ertek->AsFloat(), c.brutto, 1e-9);
    // The converted net is compared as strictly as the others: 400 for UnitHundred, 10000 for
    // ForeignPad, and 0 wherever there is no currency or no rate.
    EXPECT_NEAR(form->fej->devnettoertek->AsFloat(), c.devnetto, 1e-9);
    form->tetelek->First();
    EXPECT_NEAR(form->tetelek->nettoertek->AsFloat(), c.firstNet, 1e-9);
    EXPECT_NEAR(form->tetelek->kialar->AsFloat(), c.firstPrice, 1e-9);
    // The VAT summary ("ÁFA összesítés forintban") adds up to the header's forint VAT: on a
    // foreign-currency pad the lines' converted VAT.
    form->afaosszesites->Last();
    EXPECT_EQ(S(form->afaosszesites->nev->AsString()), "Összesen");
    EXPECT_NEAR(form->afaosszesites->afa->AsFloat(), c.devizas ? form->fej->devafaertek->AsFloat() : c.afa, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Pads, AmountTest,
    ::testing::Values(
        AmountCase{"NoRounding", false, false, false, false, "", 0, false, {{"A1", 3, 333.33}},
                   999.99, 270.0, 1269.99, 0, 999.99, 333.33},
        AmountCase{"KerekAfaRoundsEachLine", false, true, false, false, "", 0, false,
                   {{"A1", 1, 100.5}, {"A1", 1, 100.5}}, 201.0, 54.0, 255.0, 0, 100.5, 100.5},
        AmountCase{"KerekAdoalap", true, false, false, false, "", 0, false, {{"A1", 3, 333.33}},
                   1000.0, 270.0, 1270.0, 0, 1000.0, 333.33},
        AmountCase{"UnitHundred", true, true, true, false, "XJP", 250, false, {{"A1", 1, 1000}},
                   1000.0, 270.0, 1270.0, 400.0, 1000.0, 1000},
        AmountCase{"ZeroRateForintPad", true, true, true, false, "XJP", 0, false, {{"A1", 1, 1000}},
                   1000.0, 270.0, 1270.0, 0.0, 1000.0, 1000},
        AmountCase{"ForeignPad", false, false, false, true, "XEU", 400, false, {{"A1", 2, 12.5}},
                   25.0, 6.75, 31.75, 10000.0, 25.0, 12.5},
        AmountCase{"ZeroRateForeignPad", false, false, false, true, "XEU", 0, false, {{"A1", 2, 12.5}},
                   25.0, 6.75, 31.75, 0.0, 25.0, 12.5},
        AmountCase{"GrossEntry", true, true, true, false, "", 0, true, {{"A1", 1, 1270}},
                   1000.0, 270.0, 1270.0, 0, 1000.0, 1000}),
    [](const auto& info) { return casename::Make(info.index, info.param.name); });

// Enters lines with fractions (3 x 333.33 = 999.99, 7 x 12.345 = 86.415, 0.5 x 99.99 = 49.995),
// stores the document from the form's own stores and lets the invoicing service recompute the
// total. The screen and the service must agree on such amounts and not merely on round ones.
TEST_F(KeszitesTest, ScreenTotalsAreTheStoredTotals) {
    Start();
    Products();
    Open(0);
    StartDocument();
    Add("A1", 3, 333.33);
    Add("B2", 7, 12.345);
    Add("A1", 0.5, 99.99);
    // The document stored with its lines; the stored recomputation of its gross total.
    auto penz = std::make_unique<CDSRecStore<szlapenzkontir_rec, dbrec::szamla::SZLAPENZKONTIR>>(form->penzkontir);
    int32_t serial = 0;
    // Writes the document and hands back the serial it was stored under. The key for the
    // recalculation can be filled only after this call.
    ASSERT_EQ(DMod()->szamla->InsertSzamla(*form->fejStore, *form->tetelStore, form->cimStore.get(), *form->cegStore,
                                           nullptr, *penz, *form->anyagkontirStore, serial, true),
              0);
    SzamlaKulcs key;
    key.allomanyjelleg = 1;
    key.allomanykod = 1;
    key.tetelszam = serial;
    ASSERT_EQ(DMod()->GetSzamlazas()->CalcSzamlaVegosszeg(key, serial, true), 0);
    RDMDb* db = DMod()->szamla->GetSzamlaDb();
    dbw::Long3 k{1, 1, serial};
    szamlafej_rec h{};
    // The header is read back by its full key (document group 1, pad 1, the serial), so the
    // comparison is with what the recalculation left in the database and not with a value still in
    // memory.
    ASSERT_EQ(db->findRead(dbrec::szamla::K_SZAMLAFEJ_AZON, &k, &h), 0);
    EXPECT_DOUBLE_EQ(h.ertek, form->fej->ertek->AsFloat());
}

// Follows one document through the payment methods. The rounding line is part of the line list, so
// the record counts below include it, and it has to be replaced or removed whenever the total or
// the payment method changes.
TEST_F(KeszitesTest, CashPaymentAddsAndRemovesTheRoundingLine) {
    Start();
    Products();
    Open(0);
    StartDocument(1);  // cash
    Add("B2", 1);      // 250 + 12.5 -> 263 with whole-forint VAT
    // Two records for one item: the B2 line and the rounding line, which here is worth 2, from 263
    // up to 265.
    EXPECT_EQ(form->tetelek->RecordCount(), 2) << Numbers();
    EXPECT_DOUBLE_EQ(form->fej->ertek->AsFloat(), 265);
    form->tetelek->Last();
    EXPECT_EQ(S(form->tetelek->megnevezes->AsString()), "5 Ft-ra kerekítés");
    // Selecting the line brought it into the entry row; Escape gives the defaults back.
    EXPECT_EQ(S(form->tetel->megnevezes->AsString()), "5 Ft-ra kerekítés");
    form->lineOperation(TSzamlaKeszitesForm::opElvet);
    // Another line: the rounding line follows.
    Add("B2", 1);  // 526 -> 525
    // Two lines of 263 make 526, so the rounding is now -1. The old +2 must not stay in the sum:
    // 528 less the new rounding would miss 525.
    EXPECT_DOUBLE_EQ(form->fej->ertek->AsFloat(), 525) << Numbers() << shown.last();
    // A transfer: the line goes.
    form->fej->Edit();
    form->fej->fizmodkod->SetAsInteger(2);
    form->fej->Post();
    // Setting the field through the dataset does not tell the form that a payment method was
    // picked, so the combo's handler is called as it would be when its list closes.
    form->cbFizetesimod->OnCloseUp(form->cbFizetesimod);
    // The two records left are the two B2 lines. The total is back at their plain sum of 526.
    EXPECT_EQ(form->tetelek->RecordCount(), 2) << Numbers();
    EXPECT_DOUBLE_EQ(form->fej->ertek->AsFloat(), 526);
    // A foreign-currency pad never gets one.
    PadSetting([](TDBWSzamlaallomanyCDS* p) { p->devizas->SetAsBoolean(true); });
    form->fej->Edit();
    form->fej->fizmodkod->SetAsInteger(1);
    form->fej->Post();
    form->cbFizetesimod->OnCloseUp(form->cbFizetesimod);
    // The payment is cash again, as at the start of the test, yet the two item lines stay alone:
    // the pad's currency outweighs the payment method.
    EXPECT_EQ(form->tetelek->RecordCount(), 2) << Numbers();
}

// Moves the date and the payment method of one unpaid document and calls calcOutstanding after
// each change, because editing the header from a test does not start the calculation. The pad is
// set to keep account of settlement first.
TEST_F(KeszitesTest, AmountStillToBePaidAndItsColour) {
    Start();
    Products();
    Open(0);
    StartDocument(2);
    PadSetting([](TDBWSzamlaallomanyCDS* p) { p->kiegyenlites->SetAsBoolean(true); });
    Add("A1", 1);
    form->fej->Edit();
    form->fej->teljesites->SetAsDateTime(Date() - 3);
    form->fej->Post();
    form->calcOutstanding();
    // The whole gross amount is open, as nothing has been paid: 1000 and 27 % VAT.
    EXPECT_DOUBLE_EQ(form->fej->FieldByName("fizetendo")->AsFloat(), 1270);
    EXPECT_TRUE(form->overdue);
    // A TColor holds red in its lowest byte, so 255 is pure red. The later comparison with
    // edBruttoErtek checks that the ordinary colour comes back and the red does not stick.
    EXPECT_EQ(form->edHatralek->Font().Color(), static_cast<TColor>(255));
    // Not yet due.
    form->fej->Edit();
    form->fej->teljesites->SetAsDateTime(Date() + 3);
    form->fej->Post();
    form->calcOutstanding();
    EXPECT_FALSE(form->overdue);
    EXPECT_EQ(form->edHatralek->Font().Color(), form->edBruttoErtek->Font().Color());
    // Cash (payment method 1) is never outstanding.
    form->fej->Edit();
    form->fej->fizmodkod->SetAsInteger(1);
    form->fej->Post();
    form->calcOutstanding();
    EXPECT_DOUBLE_EQ(form->fej->FieldByName("fizetendo")->AsFloat(), 0);
}

TEST_F(KeszitesTest, ForeignCurrencyDisplayAndBack) {
    Switches({36});
    Start();
    Products();
    Open(0);
    StartDocument();
    form->fej->Edit();
    form->fej->mnbkod->SetAsString("EUR");
    form->fej->arfolyam->SetAsFloat(400);
    form->fej->Post();
    Add("A1", 2);
    Add("B2", 4);
    Add("A1", 1, 4000);
    // The lines were entered one after the other; this brings the lines and the header's foreign
    // amounts up to date before the display is switched over.
    form->recalcAll();
    form->radDeviza->SetChecked(true);
    // Setting the button's state from code is followed by its click handler, which is the step
    // that changes the columns and the totals shown.
    form->radDeviza->OnClick(form->radDeviza);
    TDBGridColumns* c = form->gridTetelsor->Columns();
    ASSERT_EQ(c->Count(), 8);
    EXPECT_EQ(S(c->Items(6)->FieldName()), "devkialar");
    EXPECT_EQ(S(c->Items(7)->FieldName()), "devnettoertek");
    EXPECT_TRUE(form->edNettoErtekDev->Visible());
    EXPECT_FALSE(form->edNettoErtek->Visible());
    EXPECT_EQ(S(form->labErtekDev->Caption()), "EUR");
    // 2 x 1000 + 4 x 250 + 1 x 4000 = 7000 forints. The typed 4000 on the last line takes the
    // place of the product's 1000.
    EXPECT_DOUBLE_EQ(form->fej->devnettoertek->AsFloat(), 17.5);  // 7000 Ft at 400
    Shot("szamla_keszites_deviza");
    // Loading a document (its pad) starts in its own currency again.
    form->setDisplayFromPad();
    EXPECT_TRUE(form->radForint->Checked());
    EXPECT_EQ(S(c->Items(6)->FieldName()), "kialar");
    EXPECT_TRUE(form->edNettoErtek->Visible());
    EXPECT_FALSE(form->edArDev->Visible());
}

// ---- the entry row and its keys ----

class EntryFixture : public KeszitesTest {
public:
    // A switch turned on for the next SetUp (all others stay off).
    void SetSwitchForTest(int index) { extraSwitch_ = index; }

protected:
    // Builds the whole starting state for the entry tests: a started module, products, an open
    // invoice form and a begun document. A failed ASSERT in the base only leaves that function, so
    // it is checked here before going on. The extra switch is set before the module starts.
    void SetUp() override {
        KeszitesTest::SetUp();
        if (HasFatalFailure()) return;
        if (extraSwitch_) SetSwitch(extraSwitch_, true);
        Start();
        Products();
        Open(0);
        // The window has to be the active one, otherwise the controls would not get the keyboard
        // focus that the key tests and the focus-leaving tests rely on.
        form->Widget()->activateWindow();
        QApplication::setActiveWindow(form->Widget());
        StartDocument();
    }
    // Lines with their quantities: "1:A1x2 2:B2x4 ".
    std::string Lines() {
        // Writes the line list as one string, so a test compares numbers, order, codes and
        // quantities at once. Empty fields show too: a text line without code and quantity appears
        // as 1:x0.
        std::string out;
        TDBWSzamlatetelCDS* l = form->tetelek;
        AutoBookmark back(l);
        // Scrolling brings a line into the entry row, so the handler is taken off during the walk;
        // otherwise reading the list would overwrite what a test has typed. It is put back only
        // after the cursor has returned to its old line, so that the return does not fire it
        // either.
        auto held = std::move(l->AfterScroll);
        l->AfterScroll = nullptr;
        for (l->First(); !l->Eof(); l->Next()) {
            char q[32];
            // %g drops needless zeros: 2 is written as 2 and 0.5 as 0.5, which keeps the expected
            // strings short.
            std::snprintf(q, sizeof q, "%g", l->mennyiseg->AsFloat());
            out += std::to_string(l->tetelsorszam->AsInteger()) + ":" + S(l->arukod->AsString()) + "x" + q + " ";
        }
        back.restore();
        l->AfterScroll = std::move(held);
        return out;
    }
    void ThreeLines() {
        Add("A1", 2);
        Add("B2", 4);
        Add("A1", 1);
        ASSERT_EQ(Lines(), "1:A1x2 2:B2x4 3:A1x1 ") << shown.last();
    }
    // Selects line n of the grid as the user would (the line comes into the entry row).
    void Select(int n) {
        // Searches by line number and not by position, as deleting leaves gaps in the numbers. The
        // scroll handler stays on, so the line reached comes into the entry row. A number that
        // does not exist leaves the cursor on the last line.
        TDBWSzamlatetelCDS* l = form->tetelek;
        for (l->First(); !l->Eof() && l->tetelsorszam->AsInteger() != n; l->Next()) {
        }
    }
    // Zero means no additional switch. It is read in SetUp, so a derived fixture has to set it in
    // its constructor.
    int extraSwitch_ = 0;
    // Price form 1 takes gross prices, and the entry row is on it.
    void GrossPriceForm() {
        // Uses ASSERT, which ends only this helper; callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE so that the test itself stops as well. A document must already
        // be open, as the form's list of price forms is edited.
        TDBWCikkarformaCDS* rules = form->cikkarformak;
        for (rules->First(); !rules->Eof() && rules->arforma->AsInteger() != 1; rules->Next()) {
        }
        ASSERT_FALSE(rules->Eof()) << "price form 1 is offered";
        rules->Edit();
        rules->brutto->SetAsBoolean(true);
        rules->Post();
        form->selectPriceForm(1, false);
        ASSERT_TRUE(form->labBrutto->Visible());
    }
    // The events are processed once before the key, so that the handlers run by the change of
    // focus are finished, and once after it, so that the caller sees the result of the key.
    void Key(TWinControl* c, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        c->SetFocus();
        QApplication::processEvents();
        QTest::keyClick(c->Widget(), key, mods);
        QApplication::processEvents();
    }
};

struct KeyCase {
    const char* name;
    const char* control;
    Qt::Key key;
    bool ctrl;
    int selected;         // line selected before the entry row is typed
    const char* expect;   // the lines afterwards
};

class EntryKeyTest : public EntryFixture, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(EntryKeyTest, KeyRunsItsLineOperation) {
    const KeyCase& c = GetParam();
    ThreeLines();
    // Selected before the entry is typed, since selecting a line loads it into the entry row and
    // would wipe out the B2 x 5.
    Select(c.selected);
    Entry("B2", 5);
    const std::map<std::string, TWinControl*> controls = {
        {"grid", form->gridTetelsor}, {"edArukod", form->edArukod}, {"edArunev", form->edArunev},
        {"edVtsz", form->edVtsz}, {"edMennyiseg", form->edMennyiseg}, {"edAr", form->edAr},
        {"edTetelsorErtek", form->edTetelsorErtek}, {"cbAfakulcs", form->cbAfakulcs}, {"cbEgyseg", form->cbEgyseg}};
    Key(controls.at(c.control), c.key, c.ctrl ? Qt::ControlModifier : Qt::NoModifier);
    EXPECT_EQ(Lines(), c.expect) << shown.last();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EntryKeyTest,
    ::testing::Values(
        KeyCase{"EnterGrid", "grid", Qt::Key_Return, false, 3, "1:A1x2 2:B2x4 3:A1x1 4:B2x5 "},
        KeyCase{"EnterCode", "edArukod", Qt::Key_Return, false, 3, "1:A1x2 2:B2x4 3:A1x1 4:B2x5 "},
        KeyCase{"EnterName", "edArunev", Qt::Key_Return, false, 1, "1:A1x2 2:B2x4 3:A1x1 4:B2x5 "},
        KeyCase{"EnterVtsz", "edVtsz", Qt::Key_Return, false, 3, "1:A1x2 2:B2x4 3:A1x1 4:B2x5 "},
        KeyCase{"EnterQuantity", "edMennyiseg", Qt::Key_Return, false, 3, "1:A1x2 2:B2x4 3:A1x1 4:B2x5 "},
        KeyCase{"EnterPrice", "edAr", Qt::Key_Enter, false, 3, "1:A1x2 2:B2x4 3:A1x1 4:B2x5 "},
        KeyCase{"EnterVatKey", "cbAfakulcs", Qt::Key_Return, false, 3, "1:A1x2 2:B2x4 3:A1x1 4:B2x5 "},
        KeyCase{"EnterUnit", "cbEgyseg", Qt::Key_Return, false, 3, "1:A1x2 2:B2x4 3:A1x1 4:B2x5 "},
        KeyCase{"CtrlEnterBeforeLine2", "grid", Qt::Key_Return, true, 2, "1:A1x2 2:B2x5 3:B2x4 4:A1x1 "},
        KeyCase{"CtrlEnterInQuantity", "edMennyiseg", Qt::Key_Return, true, 1, "1:B2x5 2:A1x2 3:B2x4 4:A1x1 "},
        KeyCase{"F11KeepsTheNumber", "edMennyiseg", Qt::Key_F11, false, 2, "1:A1x2 2:B2x5 3:A1x1 "},
        KeyCase{"F11OnTheGrid", "grid", Qt::Key_F11, false, 3, "1:A1x2 2:B2x4 3:B2x5 "},
        KeyCase{"DelOnTheGridLastLine", "grid", Qt::Key_Delete, false, 3, "1:A1x2 2:B2x4 "},
        KeyCase{"DelInAnEditIsText", "edArunev", Qt::Key_Delete, false, 3, "1:A1x2 2:B2x4 3:A1x1 "},
        KeyCase{"EscapeDiscards", "edMennyiseg", Qt::Key_Escape, false, 3, "1:A1x2 2:B2x4 3:A1x1 "}),
    [](const auto& info) { return casename::Make(info.index, info.param.name); });

TEST_F(EntryFixture, EscapeRestoresThePadsWarehouseAndPriceForm) {
    Entry("B2", 5);
    form->tetel->Edit();
    // Warehouse 7 and price form 0 are values the pad does not have, so a row that was merely left
    // alone could not pass for one that had its defaults restored.
    form->tetel->raktarkod->SetAsInteger(7);
    form->tetel->arforma->SetAsInteger(0);
    form->tetel->Post();
    Key(form->edArunev, Qt::Key_Escape);
    EXPECT_TRUE(form->tetel->arukod->IsNull());
    EXPECT_TRUE(form->tetel->mennyiseg->IsNull());
    EXPECT_EQ(form->tetel->raktarkod->AsInteger(), 1) << "the pad's warehouse, else the first one";
    EXPECT_EQ(form->tetel->arforma->AsInteger(), 1) << "the pad's price form";
    EXPECT_EQ(form->tetelek->RecordCount(), 0);
}

// A name with a quantity but no price is neither a text line nor an item line. LineShapes shows
// the two neighbours that are accepted: a name alone, and a price without a quantity.
TEST_F(EntryFixture, AHalfFilledRowIsRefusedAndStaysAsTyped) {
    form->tetel->Edit();
    form->tetel->megnevezes->SetAsString("Javítás"_a);
    form->tetel->mennyiseg->SetAsFloat(2);
    form->tetel->Post();
    Key(form->edMennyiseg, Qt::Key_Return);
    // The recorder writes a box as its kind, its text, a bar and the detail. Nothing follows the
    // bar here because the row has no item code to name.
    EXPECT_EQ(shown.last(), "error Hibás vagy hiányos a számlasor kitöltése!|");
    EXPECT_EQ(form->tetelek->RecordCount(), 0);
    EXPECT_EQ(S(form->tetel->megnevezes->AsString()), "Javítás");
    EXPECT_DOUBLE_EQ(form->tetel->mennyiseg->AsFloat(), 2);
}

TEST_F(EntryFixture, LineShapes) {
    // A name alone is a text line.
    form->tetel->Edit();
    form->tetel->megnevezes->SetAsString("Megjegyzés sor"_a);
    form->tetel->Post();
    form->lineOperation(TSzamlaKeszitesForm::opUj);
    EXPECT_EQ(Lines(), "1:x0 ") << shown.last();
    // A price without a quantity goes in with quantity 1.
    Entry("A1", 0);
    form->lineOperation(TSzamlaKeszitesForm::opUj);
    EXPECT_EQ(Lines(), "1:x0 2:A1x1 ") << shown.last();
    // Insert on a line number: nothing on an empty list.
    form->lineOperation(TSzamlaKeszitesForm::opTorol);
    form->lineOperation(TSzamlaKeszitesForm::opTorol);
    EXPECT_EQ(Lines(), "");
    Entry("A1", 1);
    // Inserting needs a line to stand before. With an empty list there is none, so the filled
    // entry row is not taken, whereas opUj would have appended it.
    form->lineOperation(TSzamlaKeszitesForm::opBeszur);
    EXPECT_EQ(Lines(), "");
}

// The remaining lines keep their numbers, and the next new line gets the last number plus one:
// after 1 and 3 comes 4, and the free 2 is not filled.
TEST_F(EntryFixture, DeletingLeavesAGapInTheNumbers) {
    ThreeLines();
    Select(2);
    form->lineOperation(TSzamlaKeszitesForm::opTorol);
    EXPECT_EQ(Lines(), "1:A1x2 3:A1x1 ");
    Entry("B2", 1);
    form->lineOperation(TSzamlaKeszitesForm::opUj);
    EXPECT_EQ(Lines(), "1:A1x2 3:A1x1 4:B2x1 ");
}

TEST_F(EntryFixture, RefusalsNameTheirReason) {
    Add("A1", 1);
    // A line of another warehouse.
    Entry("B2", 1);
    form->tetel->Edit();
    // The first line is in warehouse 1, so this one is otherwise complete and differs in the
    // warehouse alone.
    form->tetel->raktarkod->SetAsInteger(2);
    form->tetel->Post();
    form->lineOperation(TSzamlaKeszitesForm::opUj);
    EXPECT_EQ(shown.last(), "error Egyetlen raktár termékei szerepelhetnek a számlában!|");
    EXPECT_EQ(form->tetelek->RecordCount(), 1);
    EXPECT_EQ(form->tetel->raktarkod->AsInteger(), 2) << "the entry row stays as typed";
    // An item the goods master does not know: the refusal names its code.
    form->lineOperation(TSzamlaKeszitesForm::opElvet);
    form->tetel->Edit();
    form->tetel->arukod->SetAsString("ZZ9");
    form->tetel->megnevezes->SetAsString("Ismeretlen"_a);
    // Price, quantity, name and VAT key are all given, which leaves the unknown code as the one
    // reason for refusing. The box has the same text as for a half-filled row; the code after the
    // bar tells the two apart.
    form->tetel->afakod->SetAsString("27");  // the VAT key chosen in its combo
    form->tetel->kialar->SetAsFloat(100);
    form->tetel->mennyiseg->SetAsFloat(1);
    form->tetel->Post();
    form->lineOperation(TSzamlaKeszitesForm::opUj);
    EXPECT_EQ(shown.last(), "error Hibás vagy hiányos a számlasor kitöltése!|ZZ9");
    EXPECT_EQ(form->tetelek->RecordCount(), 1);
    EXPECT_EQ(S(form->tetel->arukod->AsString()), "ZZ9");
}

TEST_F(EntryFixture, ItemFillByKind) {
    // A text item fills only the name.
    form->tetel->Edit();
    form->tetel->arukod->SetAsString("T9");
    form->tetel->Post();
    // Called directly, after the code was put in through the dataset. For a text item it takes the
    // code out again, so the row can go in as a text line with the item's name.
    form->fillEntryFromItem();
    EXPECT_TRUE(form->tetel->arukod->IsNull());
    EXPECT_EQ(S(form->tetel->megnevezes->AsString()), "Szállítási megjegyzés");
    EXPECT_TRUE(form->tetel->kialar->IsNull());
    // A service leaves the line without a warehouse.
    form->lineOperation(TSzamlaKeszitesForm::opElvet);
    Entry("S5", 1);
    // Empty and not 0: a service has no stock, so the row gives up the warehouse it had as a
    // default. Price, unit and VAT key are filled as for goods.
    EXPECT_TRUE(form->tetel->raktarkod->IsNull());
    EXPECT_DOUBLE_EQ(form->tetel->kialar->AsFloat(), 5000);
    EXPECT_EQ(S(form->tetel->egysegnev->AsString()), "db");
    EXPECT_EQ(S(form->tetel->afakod->AsString()), "27");
    EXPECT_DOUBLE_EQ(form->tetel->nettoertek->AsFloat(), 5000);
}

// The product search answered by a fake master-data front.
class FakeTorzs : public UIModulePublics {
public:
    // Notes what was asked for the test to compare and answers a search, mode 64, with the product
    // A1. Other modes, such as the data sheet's 8, leave the request's code as it came. The
    // argument is cast unchecked, so this front can serve product requests alone.
    bool CallFunc(int index, void* argument) override {
        lastIndex = index;
        auto* r = static_cast<AruKeresesFuncParams*>(argument);
        kulcs = r->kulcs;
        mode = r->mode;
        if (r->mode == 64) std::strcpy(r->cikkszam, "A1");
        return true;
    }
    int lastIndex = -1, kulcs = 0, mode = 0;
};

// The unit-price and search-mode labels pop their menus up under themselves; the entry picked
// switches the mode and the label shown.
TEST_F(EntryFixture, LabelPopupsSwitchThePriceAndTheSearchMode) {
    struct Case {
        // Pointers to members, because the table names labels and the form is applied to them only
        // in the loop.
        TLabel* TSzamlaKeszitesForm::*label;
        int entry;  // the menu entry picked
        TLabel* TSzamlaKeszitesForm::*shown;
        int priceMode, keyMode;
    };
    using F = TSzamlaKeszitesForm;
    // The order of the cases is part of the test: each starts from the label that an earlier one
    // brought up. The price goes from net to gross and back, then the search mode goes from item
    // code to barcode to identifier and back. A case put in between must leave the label visible
    // that the next one clicks.
    const Case cases[] = {
        {&F::labNetto, 1, &F::labBrutto, 1, F::kKeyCikkszam},     {&F::labBrutto, 0, &F::labNetto, 0, F::kKeyCikkszam},
        {&F::labCikkszam, 1, &F::labVonalkod, 0, F::kKeyVonalkod}, {&F::labVonalkod, 2, &F::labAzonosito, 0, F::kKeyAzonosito},
        {&F::labAzonosito, 0, &F::labCikkszam, 0, F::kKeyCikkszam},
    };
    for (const Case& c : cases) {
        TLabel* label = form->*c.label;
        SCOPED_TRACE(S(label->Caption()));
        ASSERT_TRUE(label->Visible());
        int entries = -1;
        QPoint at;
        // The pick is scheduled before the click so that it happens while the menu is up. If no
        // menu is open, entries stays at -1 and the check for at least 2 fails.
        QTimer::singleShot(10, [&] {
            QMenu* menu = TPopupMenu::OpenMenu();
            if (!menu) return;
            entries = static_cast<int>(menu->actions().size());
            at = menu->pos();
            menu->actions().at(c.entry)->trigger();
            menu->close();
        });
        label->OnClick(label);
        QApplication::processEvents();
        EXPECT_GE(entries, 2);
        // The label's position is relative to its parent, so the parent's widget turns the point
        // below the label into screen coordinates, the same kind the menu reports.
        const QPoint under = label->Parent()->Widget()->mapToGlobal(QPoint(label->Left(), label->Top() + label->Height()));
        EXPECT_NEAR(at.y(), under.y(), 2) << "under the label";
        EXPECT_TRUE((form->*c.shown)->Visible());
        EXPECT_FALSE(label->Visible());
        EXPECT_EQ(form->unitPriceMode, c.priceMode);
        EXPECT_EQ(form->itemKeyMode, c.keyMode);
    }
}

// A stored line holds its net unit price: selected into the entry row it is shown under "(nettó)",
// and putting it back unchanged keeps its price, even when the price form takes gross prices.
TEST_F(EntryFixture, ASelectedLineShowsItsNetPriceUnderTheNetCaption) {
    ASSERT_NO_FATAL_FAILURE(GrossPriceForm());
    // Typed gross and stored net: 1270 at 27 % is 1000. The total at the end, 1270 + 2 x 127 =
    // 1524, comes out only if both lines keep these prices.
    Add("A1", 1, 1270);
    Add("B2", 2, 127);
    ASSERT_EQ(Lines(), "1:A1x1 2:B2x2 ") << shown.last();
    EXPECT_TRUE(form->labBrutto->Visible()) << "a new entry row takes the gross prices of its price form";
    Select(1);
    EXPECT_DOUBLE_EQ(form->tetel->kialar->AsFloat(), 1000);
    EXPECT_TRUE(form->labNetto->Visible());
    EXPECT_FALSE(form->labBrutto->Visible());
    EXPECT_EQ(form->unitPriceMode, 0);
    // Puts the selected line back without a change. If its net 1000 were taken for a gross price,
    // the line would drop to 787.40.
    Key(form->edAr, Qt::Key_F11);
    form->tetelek->First();
    EXPECT_DOUBLE_EQ(form->tetelek->kialar->AsFloat(), 1000) << shown.last();
    EXPECT_DOUBLE_EQ(form->fej->ertek->AsFloat(), 1270 + 2 * 127);
    Shot("szamla_keszites_kivalasztott_sor");
}

// A gross price typed into the entry row is stored as net on the line; an operation that puts no
// line (F11 with no line to replace, a refused line) leaves the typed gross price in the row, so
// the next "Új" converts it once.
TEST_F(EntryFixture, AGrossPriceStaysAsTypedUntilALineTakesIt) {
    ASSERT_NO_FATAL_FAILURE(GrossPriceForm());
    struct Case {
        const char* name;
        // Leaves the entry row filled with the gross 12700 and adds no line; the loop checks both
        // before it goes on to the real addition.
        std::function<void()> first;  // what is done before "Új"
    };
    const Case cases[] = {
        {"F11 with no line to replace", [&] { Key(form->edAr, Qt::Key_F11); }},
        {"a refused line",
         [&] {
             // Refused because the list already holds a line of warehouse 1. Afterwards the
             // warehouse is set back, so that the following opUj can succeed with the same row.
             form->tetel->Edit();
             form->tetel->raktarkod->SetAsInteger(2);
             form->tetel->Post();
             form->lineOperation(TSzamlaKeszitesForm::opUj);
             form->tetel->Edit();
             form->tetel->raktarkod->SetAsInteger(1);
             form->tetel->Post();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one form, so the entry row and then the line list are emptied before
        // each; an extra line from the first case would change what F11 does in the second.
        form->lineOperation(TSzamlaKeszitesForm::opElvet);
        while (form->tetelek->RecordCount() > 0) form->lineOperation(TSzamlaKeszitesForm::opTorol);
        // A refusal over the warehouse needs a line to conflict with. In the F11 case the list
        // must stay empty instead, because there F11 has to find nothing to replace.
        if (std::string(c.name) == "a refused line") Add("A1", 1, 1270);
        const int before = form->tetelek->RecordCount();
        Entry("A1", 1, 12700);
        c.first();
        EXPECT_EQ(form->tetelek->RecordCount(), before) << shown.last();
        EXPECT_DOUBLE_EQ(form->tetel->kialar->AsFloat(), 12700) << "the row keeps the typed price";
        EXPECT_TRUE(form->labBrutto->Visible());
        form->lineOperation(TSzamlaKeszitesForm::opUj);
        ASSERT_EQ(form->tetelek->RecordCount(), before + 1) << shown.last();
        form->tetelek->Last();
        // 12700 / 1.27 = 10000. Had the first, unsuccessful operation already converted the row,
        // this one would convert it again and give about 7874.
        EXPECT_DOUBLE_EQ(form->tetelek->kialar->AsFloat(), 10000);
        EXPECT_DOUBLE_EQ(form->tetelek->nettoertek->AsFloat(), 10000);
        EXPECT_DOUBLE_EQ(form->tetelek->bruttoertek->AsFloat(), 12700);
    }
}

TEST_F(EntryFixture, F9BrowsesByTheKeyMode) {
    FakeTorzs fake;
    form->aruBrowser->front = &fake;
    // The form's product browser has no identifier field: the identifier mode asks without a key.
    for (auto [mode, kulcs] : std::vector<std::pair<int, int>>{{1, 2006}, {2, 29001}, {3, 0}}) {
        SCOPED_TRACE(mode);
        form->lineOperation(TSzamlaKeszitesForm::opElvet);
        // The modes count from 1 and the menu entries from 0, so entry mode - 1 belongs to the
        // mode. The row is discarded first, so the A1 found below comes from this round's search
        // and not from the previous one.
        form->keresesMenu->Items()->Items(mode - 1)->OnClick(nullptr);
        EXPECT_EQ(form->itemKeyMode, mode);
        EXPECT_EQ(form->labCikkszam->Visible(), mode == 1);
        EXPECT_EQ(form->labVonalkod->Visible(), mode == 2);
        EXPECT_EQ(form->labAzonosito->Visible(), mode == 3);
        if (mode != 3) {
            EXPECT_EQ(form->aruSearch->codeKey, kulcs);
        }
        // F9 goes out through the browser to the fake front and comes back as a filled row: the
        // code A1 from the answer, and the price 1000 because the form then fills the row from the
        // item.
        Key(form->edArukod, Qt::Key_F9);
        EXPECT_EQ(fake.lastIndex, 14);
        EXPECT_EQ(fake.kulcs, kulcs);
        EXPECT_EQ(S(form->tetel->arukod->AsString()), "A1");
        EXPECT_DOUBLE_EQ(form->tetel->kialar->AsFloat(), 1000);
    }
    // F9 in the name edit searches by name.
    Key(form->edArunev, Qt::Key_F9);
    EXPECT_EQ(fake.kulcs, 2008);
    // The product data sheet of the line's item, in modify mode.
    form->tetelMenu->Items()->Items(2)->OnClick(nullptr);
    EXPECT_EQ(fake.mode, 8);
    EXPECT_EQ(fake.kulcs, 2006);
    form->lineOperation(TSzamlaKeszitesForm::opElvet);
    form->tetel->Edit();
    form->tetel->arukod->Clear();
    form->tetel->Post();
    form->tetelMenu->Items()->Items(2)->OnClick(nullptr);
    EXPECT_EQ(shown.last(), "warning Ez a számlasor nem tartalmaz árut!|");
}

TEST_F(EntryFixture, TypedCodeWithTheDropDown) {
    Add("B2", 1);
    form->edArukod->SetFocus();
    QApplication::processEvents();
    form->tetel->Edit();
    form->tetel->arukod->SetAsString("A");
    form->tetel->Post();
    // The code edit holds just the letter A; Down opens the list of the products found for it, so
    // the user can pick without knowing the rest of the code.
    QTest::keyClick(form->edArukod->Widget(), Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_GE(form->raktariaruk->RecordCount(), 1);
    EXPECT_TRUE(form->cbAruList->Visible());
    {
        // The open list is a window of its own: painted over the form where it stands.
        QApplication::processEvents();
        SaveShotWithOpenList(form->WindowWidget(), static_cast<QComboBox*>(form->cbAruList->Widget()),
                             QStringLiteral("szamla_keszites_aru_lenyilo"));
    }
    ASSERT_GT(form->cbAruList->ListCount(), 0);
    form->cbAruList->SelectListRow(0);
    // Closing with true accepts the selected row. The code in the edit goes from A to A1, the row
    // is filled and the focus moves on.
    form->cbAruList->CloseUp(true);
    QApplication::processEvents();
    EXPECT_EQ(S(form->tetel->arukod->AsString()), "A1");
    EXPECT_DOUBLE_EQ(form->tetel->kialar->AsFloat(), 1000);
    EXPECT_EQ(form->ActiveControl(), form->edMennyiseg) << "the quantity comes next";
}

class StockShortageTest : public EntryFixture, public ::testing::WithParamInterface<ShortageCase> {
public:
    // The switch must be known before SetUp opens the form, and the constructor is what runs ahead
    // of SetUp.
    StockShortageTest() { SetSwitchForTest(27); }
};

TEST_P(StockShortageTest, ModeDecidesOverTheLine) {
    const ShortageCase& c = GetParam();
    // Set on the open form directly and not through setting 7004. The shortage is looked at only
    // for a pad that books stock, so the pad is switched to that as well.
    form->stockShortageMode = c.mode;
    PadSetting([](TDBWSzamlaallomanyCDS* p) { p->raktarikonyveles->SetAsBoolean(true); });
    shown.shown.clear();
    Add("A1", 3);  // nothing was ever received
    EXPECT_EQ(form->tetelek->RecordCount(), c.accepted ? 1 : 0);
    if (*c.box) {
        // Compared as a beginning only, since the message goes on with the free quantity. An empty
        // box in the case means that no message may appear.
        EXPECT_EQ(shown.last().rfind(c.box, 0), 0u) << shown.last();
    } else {
        EXPECT_TRUE(shown.shown.empty()) << shown.last();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, StockShortageTest,
    ::testing::Values(
        ShortageCase{"Refuse", 1, false, "error Nincs elég készlet a kért termékből! (A1)|A szabad készlet jelenleg "},
        ShortageCase{"Warn", 2, true, "warning Nincs elég készlet a kért termékből! (A1)|A szabad készlet jelenleg "},
        ShortageCase{"Accept", 3, true, ""}),
    [](const auto& info) { return casename::Make(info.index, info.param.name); });


// ---- opening, new documents, saving, navigation ----

struct DispatchCase {
    const char* name;
    int function;
    // When false, a null pointer is passed, and then the pad type and the currency flag of the
    // case have no influence.
    bool withRequest;
    int tombtipus;
    int devizas;
    int expected;
};

// A plain test without the company fixture: the choice depends on the function number and the
// request alone, so neither a database nor a form is needed.
class IssuingDispatchTest : public ::testing::TestWithParam<DispatchCase> {};

// The request matters only for function 1: pad type 4 turns it into 7 even with the currency flag
// set, the flag alone turns it into 5, and otherwise it stays 1. Functions 3, 5, 7 and 9 come back
// unchanged, and the number 2 gives 1 whatever the request holds.
TEST_P(IssuingDispatchTest, FunctionNumberAndRequestPickTheIssuingFunction) {
    const DispatchCase& c = GetParam();
    SzamlaKeszitesFuncParams r;
    r.tombtipus = c.tombtipus;
    r.devizas = static_cast<unsigned char>(c.devizas);
    EXPECT_EQ(SzamlaBizonylatFunction(c.function, c.withRequest ? &r : nullptr), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, IssuingDispatchTest,
    ::testing::Values(DispatchCase{"DeliveryNote", 3, false, 2, 0, 3}, DispatchCase{"Simplified", 7, false, 2, 0, 7},
                      DispatchCase{"InvoiceWithSimplifiedPadType", 1, true, 4, 0, 7},
                      DispatchCase{"PadTypeBeatsTheCurrencyFlag", 1, true, 4, 1, 7},
                      DispatchCase{"OtherDocument", 9, false, 2, 0, 9}, DispatchCase{"Foreign", 5, false, 2, 0, 5},
                      DispatchCase{"InvoiceWithTheCurrencyFlag", 1, true, 2, 1, 5},
                      DispatchCase{"PlainInvoice", 1, true, 2, 0, 1}, DispatchCase{"InvoiceWithoutRequest", 1, false, 2, 0, 1},
                      DispatchCase{"OtherNumber", 2, true, 4, 1, 1}),
    [](const auto& info) { return casename::Make(info.index, info.param.name); });

// On the server the new document's number is the pad's last serial plus one, found by one
// look-up from the pad's end whatever the pad holds: a pad of many invoices costs what a pad of
// one does. Each count is that of a set-up after one that prepared its statements.
TEST_F(IssuingDocumentTest, TheNewNumbersRoundTripsDoNotGrowWithThePad) {
    if (!serverrun::OnServer()) GTEST_SKIP() << "round trips are the server's";
    Issue(sfSzamlaKeszites);
    ASSERT_NE(form, nullptr);
    const int pad = form->fej->allomanykod->AsInteger();
    auto setUp = [&] {
        long long trips = 0;
        // As in the opening test, the first round prepares the statements and the second one's
        // count is returned.
        for (int round = 0; round < 2; ++round) {
            const long long at = rdm_server_round_trips();
            form->setupNewDocument(1, pad);
            trips = rdm_server_round_trips() - at;
        }
        return trips;
    };
    // Writes bare headers straight into the table, with just the three key fields filled, since
    // finding the next serial needs no more than the key.
    auto store = [&](int from, int to) {
        std::vector<szamlafej_rec> heads;
        for (int serial = from; serial <= to; ++serial) {
            szamlafej_rec h{};
            h.allomanyjelleg = 1;
            h.allomanykod = pad;
            h.tetelszam = serial;
            heads.push_back(h);
        }
        Put(DMod()->szamla->GetSzamlaDb(), dbrec::szamla::SZAMLAFEJ, heads);
    };
    const int last = LastSerial(pad);
    // With an empty pad, last is 0: serial 1 is stored and 2 is offered. Then 2 to 40 are stored
    // and 41 is offered, at the same number of round trips.
    store(last + 1, last + 1);
    const long long one = setUp();
    EXPECT_EQ(form->fej->tetelszam->AsInteger(), last + 2);
    store(last + 2, last + 40);
    const long long many = setUp();
    EXPECT_EQ(form->fej->tetelszam->AsInteger(), last + 41);
    EXPECT_EQ(many, one) << "a pad of one invoice and of forty";
}

TEST_F(IssuingDocumentTest, FrontOpensANewInvoiceNumberedInItsPad) {
    Issue(sfSzamlaKeszites);
    ASSERT_NE(SzamlaKeszitesForm, nullptr);
    EXPECT_EQ(form->getMode(), fmNew);
    EXPECT_EQ(form->getState(), esClean);
    EXPECT_EQ(form->fej->allomanyjelleg->AsInteger(), 1);
    const int pad = form->fej->allomanykod->AsInteger();
    EXPECT_GT(pad, 0);
    EXPECT_EQ(form->fej->tetelszam->AsInteger(), LastSerial(pad) + 1);
    EXPECT_FALSE(form->fej->szamlaszam->AsString().IsEmpty());
    EXPECT_EQ(DateToLong(form->fej->kelt->AsDateTime()), DateToLong(form->defaultDate));
    EXPECT_EQ(DateToLong(form->fej->teljesites->AsDateTime()), DateToLong(form->defaultDate));
    // The header already shows the serial the document would get, but the form's current serial
    // stays 0 until the document is stored.
    EXPECT_EQ(form->currentSerial, 0);
    // The same function again reuses the form.
    TSzamlaKeszitesForm* first = SzamlaKeszitesForm;
    Issue(sfSzamlaKeszites);
    EXPECT_EQ(SzamlaKeszitesForm, first);
}

TEST_F(IssuingDocumentTest, ForeignInvoiceNeedsItsFeature) {
    SetSwitch(36, false);
    // The module that SetUp started has to go and be started again, so that it begins with switch
    // 36 off.
    module.reset();
    Start();
    // The call reports the function as handled even though nothing opens and no box appears; a
    // caller cannot tell from the result that the feature is off.
    EXPECT_TRUE(module->Front()->CallFunc(sfDevizasSzamlaKeszites, nullptr));
    QApplication::processEvents();
    EXPECT_EQ(SzamlaKeszitesForm, nullptr);
    EXPECT_TRUE(shown.shown.empty()) << shown.last();
}

TEST_F(IssuingDocumentTest, RequestOfModeOneChangesNothing) {
    Issue(sfSzamlaKeszites);
    Buyer();
    SzamlaKeszitesFuncParams r;
    r.mode = 1;
    Issue(sfSzamlaKeszites, &r);
    EXPECT_EQ(S(form->fej->vevonev->AsString()), "Kovács Bt.");
}

TEST_F(IssuingDocumentTest, SavedNewInvoiceIsStoredOnceWithItsNumberAndRead) {
    Issue(sfSzamlaKeszites);
    const int pad = form->fej->allomanykod->AsInteger();
    const int before = Count(pad);
    Buyer();
    Add("A1", 2);
    Add("B2", 4);
    ASSERT_TRUE(Save()) << shown.last();
    EXPECT_EQ(Count(pad), before + 1);
    EXPECT_EQ(form->getMode(), fmModify);
    EXPECT_EQ(form->getState(), esClean);
    EXPECT_EQ(form->currentSerial, LastSerial(pad));
    EXPECT_EQ(form->fej->tetelszam->AsInteger(), form->currentSerial);
    EXPECT_EQ(form->tetelek->RecordCount(), 2);
    // 2 x 1000 with 27 % and 4 x 250 with 5 % VAT: 2540 + 1050 = 3590.
    EXPECT_DOUBLE_EQ(form->fej->ertek->AsFloat(), 2 * 1270 + 4 * 262.5);
    // Remembered as document group and pad with a colon between them.
    // NewDocumentsFollowTheRememberedPadAndNumberOnward writes the same form into the ini file by
    // hand.
    EXPECT_EQ(S(TSzamlaKeszitesForm::RememberedPad(module.get(), TSzamlaKeszitesForm::kSzamla)),
              "1:" + std::to_string(pad));
    // A second save updates the stored invoice.
    form->fej->Edit();
    form->fej->vevonev->SetAsString("Kiss Kft.");
    form->fej->Post();
    ASSERT_TRUE(Save()) << shown.last();
    EXPECT_EQ(Count(pad), before + 1);
    SzamlaKeszitesFuncParams r;
    r.mode = fmModify;
    r.allomanyjelleg = 1;
    r.allomanykod = pad;
    r.tetelszam = form->currentSerial;
    // Loads the invoice from the database by its key, so the changed name and the two lines are
    // proved to be stored and not just still on the form.
    ASSERT_TRUE(form->load(r));
    EXPECT_EQ(S(form->fej->vevonev->AsString()), "Kiss Kft.");
    EXPECT_EQ(form->tetelek->RecordCount(), 2);
    Shot("szamla_keszites_tarolt");
}

TEST_F(IssuingDocumentTest, NewDocumentsFollowTheRememberedPadAndNumberOnward) {
    Issue(sfSzamlaKeszites);
    const int pad = form->fej->allomanykod->AsInteger();
    Buyer();
    Add("A1", 1);
    ASSERT_TRUE(Save()) << shown.last();
    const int serial = form->currentSerial;
    ASSERT_TRUE(form->newRec());
    EXPECT_EQ(form->getMode(), fmNew);
    EXPECT_EQ(form->fej->allomanykod->AsInteger(), pad);
    EXPECT_EQ(form->fej->tetelszam->AsInteger(), serial + 1);
    EXPECT_EQ(form->tetelek->RecordCount(), 0);
    Buyer("Nagy Zrt.");
    Add("B2", 1);
    ASSERT_TRUE(Save()) << shown.last();
    EXPECT_EQ(form->currentSerial, serial + 1);
    // A remembered pad that is not in the list gives the list's first pad.
    {
        // The memory ini file writes to disk only with UpdateFile, so without that call the form
        // would still read the pad remembered from the saves above. Pad 999 does not exist in the
        // list.
        TMemIniFile ini(dir + "/tervix/szamla.ini");
        ini.WriteString("options"_a, "UjSzamlaAllomanya"_a, "1:999"_a);
        ini.UpdateFile();
    }
    SzamlaKeszitesFuncParams r;
    r.mode = fmNew;
    r.allomanyjelleg = 1;
    ASSERT_TRUE(form->load(r));
    form->tombok->First();
    EXPECT_EQ(form->fej->allomanykod->AsInteger(), form->tombok->allomanykod->AsInteger());
}

TEST_F(IssuingDocumentTest, NavigationWalksThePadAndStopsAtItsEnds) {
    Issue(sfSzamlaKeszites);
    const int pad = form->fej->allomanykod->AsInteger();
    std::vector<int> serials;
    for (const char* name : {"Első Bt.", "Második Bt.", "Harmadik Bt."}) {
        // The first document is the one the form opened with; only the later ones need newRec.
        if (!serials.empty()) {
            ASSERT_TRUE(form->newRec());
        }
        Buyer(name);
        Add("A1", 1);
        ASSERT_TRUE(Save()) << shown.last();
        serials.push_back(form->currentSerial);
    }
    const int first = [&] {
        int32_t f = 0, l = 0;
        DMod()->szamla->GetElsoUtolsoSzamla(&f, &l, 1, pad, true);
        return f;
    }();
    struct Step {
        int op;
        int serial;
    };
    // The operations read from the table: 8 first, 9 previous, 10 next, 11 last. The walk starts
    // on the third document, just saved. A second 9 on the first document and a 10 on the last one
    // succeed without moving, so an end is not an error.
    const Step steps[] = {{9, serials[1]}, {9, serials[0]}, {8, first}, {9, first},  {11, serials[2]},
                          {10, serials[2]}, {9, serials[1]}, {10, serials[2]}};
    for (const Step& s : steps) {
        ASSERT_TRUE(form->navigateRec(s.op)) << s.op;
        EXPECT_EQ(form->currentSerial, s.serial) << "after " << s.op;
        EXPECT_EQ(form->fej->tetelszam->AsInteger(), s.serial);
        EXPECT_EQ(form->getMode(), fmModify);
    }
    EXPECT_EQ(S(form->fej->vevonev->AsString()), "Harmadik Bt.");
    ASSERT_TRUE(form->refreshRec(0));
    EXPECT_EQ(form->currentSerial, serials[2]);
}

TEST_F(IssuingDocumentTest, NavigationInAnEmptyPadStartsANewDocument) {
    Issue(sfSzamlaKeszites);
    const int pad = form->fej->allomanykod->AsInteger();
    ASSERT_EQ(Count(pad), 0);
    EXPECT_TRUE(form->navigateRec(11));
    EXPECT_EQ(form->getMode(), fmNew);
    EXPECT_EQ(form->fej->allomanykod->AsInteger(), pad);
}

TEST_F(IssuingDocumentTest, DeleteDeletesNothingAndReportsNoSuccess) {
    Issue(sfSzamlaKeszites);
    // Starts at -1, a value the call does not give, so the 0 checked below shows that deleteRec
    // has really set it.
    int reason = -1;
    EXPECT_FALSE(form->deleteRec(reason));
    EXPECT_EQ(reason, 0);
}

struct ValidationCase {
    const char* name;
    // Runs while the header is being edited, so a simple case just changes a field. One that
    // touches another dataset posts the header itself, which is why the test posts only if the
    // header is not already back in browse state.
    std::function<void(TSzamlaKeszitesForm*)> change;
    bool lines;
    std::string box;  // the error box shown, as "error text|detail" (the missing field's label)
};

class SaveValidationTest : public IssuingDocumentTest, public ::testing::WithParamInterface<ValidationCase> {};

TEST_P(SaveValidationTest, RefusedSaveStoresNothingAndKeepsTheForm) {
    const ValidationCase& c = GetParam();
    Issue(sfSzamlaKeszites);
    const int pad = form->fej->allomanykod->AsInteger();
    Buyer();
    if (c.lines) Add("A1", 1);
    form->fej->Edit();
    c.change(form);
    if (form->fej->State() != dsBrowse) form->fej->Post();
    // The state is set by hand, because changes made through the datasets in a test need not mark
    // the form. After the refused save it must still be changed, or the user could close the form
    // and lose the data without a question.
    form->setState(esChanged);
    shown.shown.clear();
    EXPECT_FALSE(Save());
    EXPECT_EQ(Count(pad), 0);
    EXPECT_EQ(form->getMode(), fmNew);
    EXPECT_EQ(form->getState(), esChanged);
    EXPECT_EQ(shown.last(), c.box);
    if (std::string(c.name) == "IncompleteAddress") Shot("szamla_keszites_hianyos_cim");
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SaveValidationTest,
    ::testing::Values(
        ValidationCase{"NoIssueDate", [](TSzamlaKeszitesForm* f) { f->fej->kelt->Clear(); }, true,
                       "error msg_mandatory_fields|Kiállítva" },
        ValidationCase{"NoDeadline", [](TSzamlaKeszitesForm* f) { f->fej->hatarido->Clear(); }, true,
                       "error msg_mandatory_fields|Határidő"},
        ValidationCase{"NoBuyerName", [](TSzamlaKeszitesForm* f) { f->fej->vevonev->SetAsString(""); }, true,
                       "error msg_mandatory_fields|Vevő név"},
        ValidationCase{"NoStreet", [](TSzamlaKeszitesForm* f) { f->fej->utca->SetAsString(""); }, true,
                       "error msg_mandatory_fields|Utca"},
        ValidationCase{"NoValuableLine", [](TSzamlaKeszitesForm*) {}, false, "error Nincsen értékes sor a számlán!|"},
        ValidationCase{"IncompleteAddress",
                       [](TSzamlaKeszitesForm* f) {
                           f->fej->Post();
                           // A billing address with a name and a town but nothing else. An address
                           // left wholly empty is fine, as the successful saves show; one that was
                           // begun must be complete.
                           f->szamlacim->Append();
                           f->szamlacim->FieldByName("nev1")->SetAsString("Kovács");
                           f->szamlacim->FieldByName("varos")->SetAsString("Pécs");
                           f->szamlacim->Post();
                       },
                       true, "error Számlázási cím hiányos!|"}),
    [](const auto& info) { return casename::Make(info.index, info.param.name); });


TEST_F(IssuingDocumentTest, UnknownItemRefusesWithTheEntryRowsText) {
    Issue(sfSzamlaKeszites);
    const int pad = form->fej->allomanykod->AsInteger();
    Buyer();
    Add("A1", 1);
    // Changes a line already accepted, past the entry row and its check, so the save's own check
    // has to find the unknown item. The box is the same one that RefusalsNameTheirReason gets from
    // the entry row.
    form->tetelek->Edit();
    form->tetelek->arukod->SetAsString("ZZ9");
    form->tetelek->Post();
    shown.shown.clear();
    EXPECT_FALSE(Save());
    EXPECT_EQ(Count(pad), 0);
    // An unknown item was refused without any box before: the user now sees why.
    EXPECT_EQ(shown.last(), "error Hibás vagy hiányos a számlasor kitöltése!|ZZ9");
    Shot("szamla_keszites_hibas_sor");
}

struct BuyerCase {
    const char* name;
    bool stored;      // the buyer is in the partner master
    int16_t tiltott;  // and is forbidden
    int answer;       // to the save question
    bool saved;
    std::string box;
    // This and the next flag have defaults, so the cases that need neither leave them out.
    bool locked = false;  // another user holds the partner master's write lock
    bool outage = false;  // the database server is away when the save reads the buyer
};

class BuyerTest : public IssuingDocumentTest, public ::testing::WithParamInterface<BuyerCase> {};

TEST_P(BuyerTest, BuyerDecidesOverTheSave) {
    const BuyerCase& c = GetParam();
    if (c.outage && !serverrun::OnServer()) GTEST_SKIP() << "an outage of the database server";
    if (c.stored) {
        partner_rec p{};
        Text(p.partnerkod, "V77");
        Text(p.partnernev, "Vevő Kft.");
        p.aktiv = 1;
        p.tiltott = c.tiltott;
        Put(DMod()->partner->GetPartnerDb(), dbrec::partner::PARTNER, std::vector<partner_rec>{p});
    }
    Issue(sfSzamlaKeszites);
    const int pad = form->fej->allomanykod->AsInteger();
    Buyer("Vevő Kft.");
    form->fej->Edit();
    form->fej->vevokod->SetAsString("V77");
    form->fej->Post();
    Add("A1", 1);
    shown.answer = c.answer;
    shown.shown.clear();
    {
        // The lock lives in this block: it is held during the save and released before the
        // database is read again below.
        std::optional<OtherUserLock> other;
        if (c.locked) {
            other.emplace(std::string(root.c_str()), 11, DMod()->moduleCompanies[11], 'w', dbrec::partner::PARTNER);
            ASSERT_TRUE(other->held);
        }
        if (c.outage) {
            ASSERT_TRUE(serverrun::Outage());
        }
        EXPECT_EQ(Save(), c.saved) << shown.last();
        if (c.outage) {
            // The connection is restored inside the block as well, since the count that follows
            // has to reach the server to prove that nothing was stored.
            ASSERT_TRUE(serverrun::Back());
        }
    }
    EXPECT_EQ(Count(pad), c.saved ? 1 : 0);
    if (!c.box.empty()) {
        EXPECT_EQ(shown.last(), c.box);
    }
    // Searches all the boxes and not just the last, because another may follow the question. With
    // a locked partner master the unknown buyer is refused before the question is asked. After a
    // No the same text comes back as an error box, which the word question keeps apart.
    bool question = false;
    for (const std::string& b : shown.shown) question |= b.rfind("question Menti a vevő", 0) == 0;
    EXPECT_EQ(question, !c.stored && !c.locked);
    // After a Yes the buyer must be in the partner master too, read here through a dataset of its
    // own and not from the form.
    if (!c.stored && c.saved) {
        LocalCds<TDBWPartnerCDS> partner;
        CDSRecStore<partner_rec, dbrec::partner::PARTNER> store(partner.get());
        ASSERT_EQ(DMod()->partner->GetPartner(store, "V77", true), 0);
        EXPECT_EQ(S(partner->partnernev->AsString()), "Vevő Kft.");
    }
    if (!c.stored && c.saved) Shot("szamla_keszites_vevo_mentese");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BuyerTest,
    ::testing::Values(BuyerCase{"StoredBuyer", true, 0, kAnswerYes, true, ""},
                      BuyerCase{"ForbiddenBuyer", true, 1, kAnswerYes, false, "error Tiltott vevőnek nem lehet számlázni!|"},
                      BuyerCase{"UnknownSavedOnYes", false, 0, kAnswerYes, true, ""},
                      BuyerCase{"UnknownRefusedOnNo", false, 0, kAnswerNo, false,
                                "error Menti a vevő adatait és kódját a törzsadatok közé?|"},
                      BuyerCase{"StoredBuyerLockedElsewhere", true, 0, kAnswerYes, false,
                                "error Az adatok zárolása nem sikerült!|Próbálja meg később!", true},
                      BuyerCase{"UnknownBuyerLockedElsewhere", false, 0, kAnswerYes, false,
                                "error Az adatok zárolása nem sikerült!|Próbálja meg később!", true},
                      BuyerCase{"ServerAway", true, 0, kAnswerYes, false,
                                "error Megszakadt a kapcsolat az adatbázis-szerverrel!|Próbálja meg újra: amint a szerver "
                                "elérhető, a program magától újra kapcsolódik.",
                                false, true}),
    [](const auto& info) { return casename::Make(info.index, info.param.name); });

TEST_F(IssuingDocumentTest, DateOutsideThePadsYearAsksAndNoRefusesSilently) {
    Issue(sfSzamlaKeszites);
    const int pad = form->fej->allomanykod->AsInteger();
    Buyer();
    Add("A1", 1);
    // Puts the list of pads on the document's pad, so that the period is changed on the right row.
    // The change is in the form's list, which the save compares the date with.
    ASSERT_TRUE(form->locatePad());
    form->tombok->Edit();
    form->tombok->idoszak->SetAsString("1999");
    form->tombok->Post();
    shown.answer = kAnswerNo;
    shown.shown.clear();
    EXPECT_FALSE(Save());
    EXPECT_EQ(Count(pad), 0);
    // Exactly one box: the question is the user's own choice to stop, so no error follows a No.
    // With Yes the same document is then stored unchanged.
    ASSERT_EQ(shown.shown.size(), 1u);
    EXPECT_EQ(shown.last(), "question Biztos hogy rögzíteni akarja?|Számla dátuma eltér a tömbben megadott évtől!");
    shown.answer = kAnswerYes;
    EXPECT_TRUE(Save()) << shown.last();
    EXPECT_EQ(Count(pad), 1);
}

TEST_F(IssuingDocumentTest, BackDatingBehindThePadsLastInvoiceIsRefused) {
    Issue(sfSzamlaKeszites);
    const int pad = form->fej->allomanykod->AsInteger();
    Buyer();
    Add("A1", 1);
    ASSERT_TRUE(Save()) << shown.last();
    ASSERT_TRUE(form->newRec());
    Buyer("Második Bt.");
    form->fej->Edit();
    // The first invoice was stored with the default date, so three days earlier lies behind it in
    // the same pad. This is refused outright, while a date outside the pad's year can be
    // confirmed.
    form->fej->kelt->SetAsDateTime(form->fej->kelt->AsDateTime() - 3);
    form->fej->Post();
    Add("B2", 1);
    shown.shown.clear();
    EXPECT_FALSE(Save());
    EXPECT_EQ(Count(pad), 1);
    EXPECT_EQ(shown.last(), "error Nem szabad a korábbiakhoz képest visszadátumozni!|");
}


TEST_F(IssuingDocumentTest, ReusedFormWithChangesAsksBeforeANewDocument) {
    Issue(sfSzamlaKeszites);
    Buyer();
    form->setState(esChanged);
    shown.shown.clear();
    // The answer No to losing the data: the request is dropped, and both the buyer and the changed
    // state stay. With true the same request clears the form for a new document.
    shown.closeAnswer = false;
    Issue(sfSzamlaKeszites);
    EXPECT_EQ(shown.last(), "loseData");
    EXPECT_EQ(S(form->fej->vevonev->AsString()), "Kovács Bt.");
    EXPECT_EQ(form->getState(), esChanged);
    shown.closeAnswer = true;
    Issue(sfSzamlaKeszites);
    EXPECT_TRUE(form->fej->vevonev->AsString().IsEmpty());
    EXPECT_EQ(form->getState(), esClean);
    // An unchanged form is reused without a question.
    shown.shown.clear();
    Issue(sfSzamlaKeszites);
    EXPECT_TRUE(shown.shown.empty()) << shown.last();
}

// Leaving the product code edit: a code changed since the entry row got it is looked up and
// brings its item's name and price; the code the row already holds (from its lookup or from a
// stored line) is not looked up again, so what the user set in the row stays.
class CodeExitTest;
// The case needs the fixture's type for its function and the fixture is parametrised by the case,
// so the class is declared ahead and defined after this.
struct CodeExitCase {
    const char* name;
    std::function<void(CodeExitTest&)> before;  // brings the row to where the code edit is left
    const char* typed;                          // the code typed before leaving; null: none
    const char* itemName;
    double price;
};

// The using lines make members of the fixture public, because the cases work on the test object
// from lambdas outside the class.
class CodeExitTest : public EntryFixture, public ::testing::WithParamInterface<CodeExitCase> {
public:
    using EntryFixture::Select;
    using EntryFixture::Add;
    using EntryFixture::form;
    // Into the code edit, the code typed (when any), and on to the quantity, as the user goes.
    void LeaveCode(const char* typed) {
        // Entering the edit comes first, so that the code is typed between an enter and an exit,
        // as with a user. With a null code nothing is changed, and the exit must then leave the
        // row alone.
        form->edArukod->SetFocus();
        QApplication::processEvents();
        if (typed) {
            form->tetel->Edit();
            form->tetel->arukod->SetAsString(typed);
            form->tetel->Post();
        }
        form->edMennyiseg->SetFocus();
        QApplication::processEvents();
    }
    // Stands for the user's own price in the row, 777 in the cases: a value that no product has,
    // so a new look-up would show by overwriting it.
    void Price(double p) {
        form->tetel->Edit();
        form->tetel->kialar->SetAsFloat(p);
        form->tetel->Post();
    }
};

TEST_P(CodeExitTest, OnlyAChangedCodeRefillsTheEntryRow) {
    const CodeExitCase& c = GetParam();
    c.before(*this);
    // The cases check their preparation with EXPECT, which does not stop by itself; without this
    // line a wrong starting row would be reported again as a wrong result.
    ASSERT_FALSE(HasFailure());
    LeaveCode(c.typed);
    EXPECT_EQ(S(form->tetel->megnevezes->AsString()), c.itemName) << shown.last();
    EXPECT_DOUBLE_EQ(form->tetel->kialar->AsFloat(), c.price) << shown.last();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CodeExitTest,
    ::testing::Values(
        CodeExitCase{"UnchangedCodeKeepsTheEditedPrice",
                     [](CodeExitTest& t) {
                         t.LeaveCode("A1");
                         EXPECT_DOUBLE_EQ(t.form->tetel->kialar->AsFloat(), 1000);
                         t.Price(777);
                     },
                     nullptr, "Alma csomag", 777},
        CodeExitCase{"ChangedCodeIsLookedUp",
                     [](CodeExitTest& t) {
                         t.LeaveCode("A1");
                         t.Price(777);
                     },
                     "B2", "Barack láda", 250},
        CodeExitCase{"TheSameCodeOnTheNextLineIsLookedUp",
                     [](CodeExitTest& t) {
                         t.LeaveCode("A1");
                         t.Price(777);
                         t.form->tetel->Edit();
                         t.form->tetel->mennyiseg->SetAsFloat(2);
                         t.form->tetel->Post();
                         // The line takes the row with it and leaves the code empty, so A1 typed
                         // again is a change from empty to A1. The product's 1000 must come back,
                         // not the 777 of the line before.
                         t.form->lineOperation(TSzamlaKeszitesForm::opUj);
                         EXPECT_EQ(S(t.form->tetel->arukod->AsString()), "") << "the line left the entry row";
                     },
                     "A1", "Alma csomag", 1000},
        CodeExitCase{"AStoredLineKeepsItsPrice",
                     [](CodeExitTest& t) {
                         t.Add("B2", 1);
                         t.Add("A1", 2, 900);
                         t.Select(1);
                         t.Select(2);
                         EXPECT_DOUBLE_EQ(t.form->tetel->kialar->AsFloat(), 900) << "line 2 is in the entry row";
                     },
                     nullptr, "Alma csomag", 900}),
    [](const ::testing::TestParamInfo<CodeExitCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace szamlatest
