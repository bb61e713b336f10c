// The pads window over the real services: new pads of each kind with their sign, register and
// note, the save rules (same sign, fixed fields of a pad with documents, the number-form
// question), the single transaction of pad, register and note, deleting, and the window left
// open while the databases are released and reattached.
#include <QApplication>
#include <QCheckBox>

#include "szamlafixture.h"
#include "tests/packedvalue.h"
#include "tervix/db/datasets/blobsegmentcds.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/records/param.h"
#include "tervix/db/records/penzugy.h"
#include "tervix/db/records/szamla.h"
#include "tervix/framework/services/configdata.h"
#include "tervix/modules/szamla/szamlaallomanyform.h"
#include "tervix/services/DBWPenzugy.h"
#include "tervix/services/DBWSzamla.h"
#include "tervix/services/FldSearch.h"

namespace szamlatest {
namespace {

// Opens the pad window for one of three kinds on a database without sample pads, edits its detail
// dataset, and compares the window with records read straight from the database. CellOf maps a
// window kind to the global pointer holding that form; Open calls the matching front function and
// reads the pointer back. A typical test runs newRec, a LocalCdsEdit block on f->detail,
// commitRec, and then refreshRec when it wants the stored state in the window. Pads and
// HasRegister go around the window, so they show what was really written. Boxes are collected in
// shown, which also supplies the answers to questions.
TSzamlaAllomanyForm** CellOf(int kind) {
    static TSzamlaAllomanyForm** cells[3] = {&SzamlaAllomanyForm, &SzallitoAllomanyForm, &EgyebAllomanyForm};
    return cells[kind];
}

class PadsTest : public SzamlaModuleTest {
protected:
    void SetUp() override {
        SzamlaModuleTest::SetUp();
        // With the sample pads gone the codes are predictable: the first saved pad gets code 1 and
        // the next one 2, and many tests rely on that.
        if (!HasFatalFailure()) RemoveSampleData();
    }
    TSzamlaAllomanyForm* Open(int kind) {
        // Starts the module only when the test has not done so. A test that must store data first
        // calls Start itself, and switches are set before this point.
        if (!module) Start();
        // The kind is added to the first function number, so the order of the front's three
        // functions has to match the order of the cells in CellOf.
        module->Front()->CallFunc(sfSzamlaAllomanyok + kind, nullptr);
        QApplication::processEvents();
        TSzamlaAllomanyForm* f = *CellOf(kind);
        // A failed EXPECT does not stop the helper, hence the null check on the next line and the
        // possible null result.
        EXPECT_NE(f, nullptr);
        if (f) f->SetBounds(0, 0, 1000, 760);
        return f;
    }
    // Stores ledger accounts {number, name} of the parameter database.
    void AddAccounts(std::initializer_list<std::pair<const char*, const char*>> accounts) {
        RDMDb* db = session.getModuleDb(1, 1);
        ASSERT_NE(db, nullptr);
        ASSERT_TRUE(session.beginTrans("accounts"));
        for (const auto& [number, name] : accounts) {
            fkvszamla_rec a{};
            std::snprintf(a.fkvszamlaszam, sizeof a.fkvszamlaszam, "%s", number);
            // Literals here are UTF-8 while records hold the program's own code page, so the name
            // is converted before it is copied. snprintf cuts to the field size and terminates the
            // text; the number is plain digits and needs no conversion.
            std::snprintf(a.fkvszamlanev, sizeof a.fkvszamlanev, "%s", sys::FromUtf8(name).c_str());
            ASSERT_EQ(db->fillNew(dbrec::param::FKVSZAMLA, &a), 0);
        }
        ASSERT_TRUE(session.commitTrans());
    }
    // A new pad "Könyvelt" with the two ledger accounts saved, then the list read again.
    bool SaveWithAccounts(TSzamlaAllomanyForm* f, const char* customer, const char* revenue) {
        // Stops at the first step that fails. The refresh at the end makes the window show the pad
        // as stored, not as typed.
        if (!f->newRec()) return false;
        {
            // The braces matter: the edit ends with the block, and commitRec needs the values in
            // the row by then.
            LocalCdsEdit edit(f->detail);
            f->detail->nev->SetAsString("Könyvelt"_a);
            f->detail->vevofkvszla->SetAsString(customer);
            f->detail->tetelfkvszla->SetAsString(revenue);
        }
        int reason = 0;
        return f->commitRec(reason) && f->refreshRec(0);
    }
    // A new pad with a name (and sign, when given) saved through the save slot.
    bool SaveNew(TSzamlaAllomanyForm* f, const char* name, const char* sign = nullptr, int* reason = nullptr) {
        EXPECT_TRUE(f->newRec());
        {
            LocalCdsEdit edit(f->detail);
            f->detail->nev->SetAsString(AnsiString(sys::FromUtf8(name)));
            // Without a sign the pad keeps the one the window proposed, which NewPadTest relies on
            // to check N1, S1 and P1.
            if (sign) f->detail->szamlajel->SetAsString(sign);
        }
        int r = 0;
        const bool ok = f->commitRec(r);
        // The reason is handed out on failure too. Success is returned and not asserted, so tests
        // of a refused save can use this helper as well.
        if (reason) *reason = r;
        return ok;
    }
    std::vector<szamlaallomany_rec> Pads() {
        std::vector<szamlaallomany_rec> out;
        RDMDb* db = session.getModuleDb(6, 1);
        if (!db) return out;
        // Walks the key of kind and code, so the result is ordered: with pads 1 and 2 of one kind,
        // element 0 is code 1. Tests index the vector on that basis. A status other than 0 ends
        // the walk.
        for (int s = db->keyFirst(dbrec::szamla::K_SZAMLAALLOMANY_AZON); s == 0;
             s = db->keyNext(dbrec::szamla::K_SZAMLAALLOMANY_AZON)) {
            szamlaallomany_rec r{};
            db->recRead(r);
            out.push_back(r);
        }
        return out;
    }
    bool HasRegister(int kind, int code) {
        RDMDb* db = session.getModuleDb(2, 1);
        dbw::Long2 key{kind, code};
        bizadatbazis_rec r{};
        // False covers both a missing database and a missing register.
        return db && db->findRead(dbrec::penzugy::K_BIZADATBAZIS_AZON, &key, &r) == 0;
    }
    // Stores invoice headers with the serials into the pad (documents of the pad).
    void AddDocuments(int kind, int code, int from, int to) {
        RDMDb* db = session.getModuleDb(6, 1);
        ASSERT_NE(db, nullptr);
        ASSERT_TRUE(session.beginTrans("docs"));
        // Both ends are included: 5 to 12 stores eight headers, the count that the delete warning
        // reports.
        for (int serial = from; serial <= to; ++serial) {
            szamlafej_rec h{};
            h.allomanyjelleg = kind;
            h.allomanykod = code;
            h.tetelszam = serial;
            ASSERT_EQ(db->fillNew(dbrec::szamla::SZAMLAFEJ, &h), 0);
        }
        ASSERT_TRUE(session.commitTrans());
    }
};

// One kind of window: the caption, the first pad's sign and whether a register comes with it.
struct KindCase {
    const char* name;
    // The window's number as CellOf takes it, 0 to 2.
    int kind;
    // The kind stored in the pad record, which is not the window's number: window 1 stores 8 and
    // window 2 stores 64.
    int padKind;
    const char* caption;
    const char* sign;
    bool withRegister;
};

class NewPadTest : public PadsTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(NewPadTest, TheFirstPadOfTheKindGetsCodeOneAndItsSign) {
    const KindCase& c = GetParam();
    TSzamlaAllomanyForm* f = Open(c.kind);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(S(f->Caption()), c.caption);
    ASSERT_TRUE(SaveNew(f, "Első tömb"));
    // A successful save turns the new pad into a stored one under modification, without a reload.
    EXPECT_EQ(f->getMode(), fmModify);
    const auto pads = Pads();
    ASSERT_EQ(pads.size(), 1u);
    EXPECT_EQ(Val(pads[0].allomanyjelleg), c.padKind);
    EXPECT_EQ(Val(pads[0].allomanykod), 1);
    EXPECT_STREQ(pads[0].szamlajel, c.sign);
    // The 8 is the register's kind, not the pad's: an invoice pad is stored with kind 1 and its
    // register with 8. The equality also checks that the other two windows create no such
    // register.
    EXPECT_EQ(HasRegister(8, 1), c.withRegister);
    EXPECT_EQ(f->list->RecordCount(), 1);
    // The detail of a reloaded window is the stored pad.
    ASSERT_TRUE(f->refreshRec(0));
    EXPECT_EQ(f->detail->nev->AsString(), "Első tömb"_a);
    EXPECT_EQ(S(f->detail->szamlajel->AsString()), c.sign);
    SaveScreenshot(f->Widget(), (std::string("szamla_pads_") + c.name).c_str());
}

INSTANTIATE_TEST_SUITE_P(Kinds, NewPadTest,
                         ::testing::Values(KindCase{"Invoice", 0, 1, "Számlatömbök", "N1", true},
                                           KindCase{"DeliveryNote", 1, 8, "Szállítólevél tömbök", "S1", false},
                                           KindCase{"Other", 2, 64, "Proforma tömbök", "P1", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Follows one unsaved pad through its types: the normal type 2 proposes N1, the simplified type 4
// E1, and type 2 with a foreign currency D1. Each change sits in its own edit block, so the sign
// is checked after that change alone.
TEST_F(PadsTest, TheSignFollowsTheTypeAndTheCurrencyOfANewPad) {
    TSzamlaAllomanyForm* f = Open(0);
    ASSERT_TRUE(f->newRec());
    EXPECT_EQ(f->detail->szamlajel->AsString(), "N1");
    {
        LocalCdsEdit edit(f->detail);
        f->detail->tombtipus->SetAsInteger(4);
    }
    EXPECT_EQ(f->detail->szamlajel->AsString(), "E1");
    {
        LocalCdsEdit edit(f->detail);
        f->detail->tombtipus->SetAsInteger(2);
        f->detail->devizas->SetAsBoolean(true);
    }
    EXPECT_EQ(f->detail->szamlajel->AsString(), "D1");
    // Choosing the simplified type clears the currency.
    {
        // The currency is written before the type, so the type change has something to clear.
        // Afterwards the flag is off, the currency is null and the combo is locked.
        LocalCdsEdit edit(f->detail);
        f->detail->devizanem->SetAsString("EUR");
        f->detail->tombtipus->SetAsInteger(4);
    }
    EXPECT_FALSE(f->detail->devizas->AsBoolean());
    EXPECT_TRUE(f->detail->devizanem->IsNull());
    EXPECT_TRUE(f->cbDeviza->ReadOnly());
}

// One save of a changed or new pad and what it must give.
struct SaveCase {
    const char* name;
    bool documents;    // the pad has invoices 5 to 12
    bool dbEditor;
    // Has no effect in cases that raise no question.
    int answer;        // to a question
    // Picks the detail field the test edits; "name" is used as well.
    const char* change;  // "sign", "year", "form", "samesign"
    bool saved;
    const char* shown;  // the beginning of the last box, "" for none
};

class SaveRuleTest : public PadsTest, public ::testing::WithParamInterface<SaveCase> {};

// Two pads are stored, code 1 with N1 and code 2 with N2, and the change is always made to the
// first. Writing N2 into it therefore collides with the second pad, while X1 is free.
TEST_P(SaveRuleTest, SaveRulesOfAStoredPad) {
    const SaveCase& c = GetParam();
    SetSwitch(7, c.dbEditor);
    TSzamlaAllomanyForm* f = Open(0);
    ASSERT_TRUE(SaveNew(f, "Első"));
    ASSERT_TRUE(SaveNew(f, "Második"));
    // The headers go straight into the database, behind the open window, so the list is read again
    // afterwards.
    if (c.documents) AddDocuments(1, 1, 5, 12);
    ASSERT_TRUE(f->refreshRec(0));
    ASSERT_EQ(f->list->RecordCount(), 2);
    // Moving the list moves the detail too; the next line makes sure the edit below hits pad 1.
    f->list->First();
    ASSERT_EQ(f->detail->allomanykod->AsInteger(), 1);
    shown.answer = c.answer;
    const std::string change = c.change;
    {
        LocalCdsEdit edit(f->detail);
        if (change == "sign") f->detail->szamlajel->SetAsString("X1");
        if (change == "samesign") f->detail->szamlajel->SetAsString("N2");
        if (change == "year") f->detail->idoszak->SetAsString("1999");
        if (change == "form") f->detail->szamlaszamforma->SetAsInteger(3);
        if (change == "name") f->detail->nev->SetAsString("Átnevezett"_a);
    }
    // Only boxes raised by commitRec may count, since cases with an empty text expect none.
    shown.shown.clear();
    int reason = 0;
    EXPECT_EQ(f->commitRec(reason), c.saved);
    if (*c.shown) {
        ASSERT_FALSE(shown.shown.empty());
        // rfind with position 0 matches only at the start, so a case can give just the beginning
        // of a long box.
        EXPECT_EQ(shown.last().rfind(c.shown, 0), 0u) << shown.last();
    } else {
        EXPECT_TRUE(shown.shown.empty()) << shown.last();
    }
    const auto pads = Pads();
    ASSERT_EQ(pads.size(), 2u);
    // Reads the first pad back from the database. The number form chosen in szamlaszamforma is
    // found in the record's rogzitette field, so 3 is expected there after the "form" change.
    const bool stored = (change == "sign" && std::string(pads[0].szamlajel) == "X1") ||
                        (change == "samesign" && std::string(pads[0].szamlajel) == "N2") ||
                        (change == "form" && pads[0].rogzitette == 3) || (change == "name" && c.saved) ||
                        (change == "year" && c.saved);
    EXPECT_EQ(stored, c.saved);
    if (!c.saved) {
        EXPECT_EQ(f->getMode(), fmModify) << "the window keeps its mode";
    }
}

// Many cases differ from a neighbour in one condition. A new sign is refused when the pad has
// documents, yet passes with switch 7 on or in an empty pad. A new number form raises a question
// only when there are documents, and then the answer decides whether it is stored.
INSTANTIATE_TEST_SUITE_P(
    Rules, SaveRuleTest,
    ::testing::Values(
        SaveCase{"SameSignSameYearRefused", false, false, kAnswerYes, "samesign", false,
                 "error Ilyen számlajellel van már egy tömb, nem rögzíthet másikat!"},
        SaveCase{"NameOfAPadWithDocuments", true, false, kAnswerYes, "name", true, ""},
        SaveCase{"SignOfAPadWithDocumentsRefused", true, false, kAnswerYes, "sign", false,
                 "error A számlatömb egyes adatai már nem módosíthatók, ha vannak benne tételek!|Ilyen a jelleg"},
        SaveCase{"YearOfAPadWithDocumentsRefused", true, false, kAnswerYes, "year", false,
                 "error A számlatömb egyes adatai"},
        SaveCase{"SignOfAPadWithDocumentsUnderDbEditor", true, true, kAnswerYes, "sign", true, ""},
        SaveCase{"SignOfAnEmptyPad", false, false, kAnswerYes, "sign", true, ""},
        SaveCase{"NumberFormOfAPadWithDocumentsAskedYes", true, false, kAnswerYes, "form", true,
                 "question Valóban megváltoztatja a számlaszám formátumot?"},
        SaveCase{"NumberFormOfAPadWithDocumentsAskedNo", true, false, kAnswerNo, "form", false,
                 "question Valóban megváltoztatja a számlaszám formátumot?"},
        SaveCase{"NumberFormOfAnEmptyPadSilently", false, false, kAnswerYes, "form", true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A sign has to be unique only within its year. This is the counterpart of
// SameSignSameYearRefused: the second pad takes N1 as well, but its period is 2001, and both are
// stored.
TEST_F(PadsTest, TheSameSignIsAllowedInAnotherYear) {
    TSzamlaAllomanyForm* f = Open(0);
    ASSERT_TRUE(SaveNew(f, "Első"));
    ASSERT_TRUE(f->newRec());
    {
        LocalCdsEdit edit(f->detail);
        f->detail->nev->SetAsString("Tavalyi");
        f->detail->szamlajel->SetAsString("N1");
        f->detail->idoszak->SetAsString("2001");
    }
    int reason = 0;
    EXPECT_TRUE(f->commitRec(reason));
    EXPECT_EQ(Pads().size(), 2u);
}

TEST_F(PadsTest, AMissingNameIsRefusedWithTheField) {
    TSzamlaAllomanyForm* f = Open(1);
    ASSERT_TRUE(f->newRec());
    shown.shown.clear();
    int reason = 0;
    EXPECT_FALSE(f->commitRec(reason));
    ASSERT_FALSE(shown.shown.empty());
    // The heading appears as its bare key because this test supplies no form texts;
    // MandatoryHeadingTest loads them and gets the sentence. The missing field's caption follows
    // in the details.
    EXPECT_EQ(shown.last(), "error msg_mandatory_fields|, Név");
    EXPECT_EQ(f->getMode(), fmNew);
    EXPECT_TRUE(Pads().empty());
}

// The program's form texts: the product's own file (or none) falling back on the framework's
// shipped messages, which hold the mandatory-field heading.
struct TextsCase {
    const char* name;
    bool productFile;
};

class MandatoryHeadingTest : public PadsTest, public ::testing::WithParamInterface<TextsCase> {};

TEST_P(MandatoryHeadingTest, TheMissingFieldBoxIsHeadedByTheFrameworksText) {
    ConfigData framework, product;
    framework.Open(AnsiString(TERVIX_SOURCE_DIR) + "/data/msg/hun/framekit.txr", "messages");
    if (GetParam().productFile) product.Open(dir + "/qz.txr", "messages");
    // A text is looked for in the product's file first and in the framework's only when it is not
    // found there.
    product.SetFallback(&framework);
    context.formTexts = &product;
    TSzamlaAllomanyForm* f = Open(0);
    ASSERT_TRUE(f->newRec());
    shown.shown.clear();
    int reason = 0;
    EXPECT_FALSE(f->commitRec(reason));
    EXPECT_EQ(shown.last(), "error Nincs kitöltve minden kötelező adat!|, Név");
    // Both text sources are locals of this test. The window and the module that use them are
    // closed and destroyed here, before the locals go out of scope.
    center->closeAll();
    QApplication::processEvents();
    module.reset();
}

INSTANTIATE_TEST_SUITE_P(Texts, MandatoryHeadingTest,
                         ::testing::Values(TextsCase{"NoProductFile", false}, TextsCase{"ProductFileWithoutTheKey", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A currency chosen in the combo of a pad ticked "Devizás" is the pad's currency after the save.
TEST_F(PadsTest, TheCurrencyChosenForAForeignCurrencyPadIsStored) {
    TSzamlaAllomanyForm* f = Open(0);
    ASSERT_TRUE(f->newRec());
    {
        LocalCdsEdit edit(f->detail);
        f->detail->nev->SetAsString("Euró"_a);
    }
    // Clicks the real check box instead of writing the field, so the way from control to dataset
    // is tested as well.
    static_cast<QCheckBox*>(f->chkDevizas->Widget())->click();
    QApplication::processEvents();
    ASSERT_TRUE(f->detail->devizas->AsBoolean());
    ASSERT_FALSE(f->cbDeviza->ReadOnly());
    // The list is filled first, then searched by text, so the test does not depend on the row
    // order. An index left at -1 means EUR is not offered, and the test stops at the assertion.
    f->cbDeviza->RebuildList();
    int eur = -1;
    for (int i = 0; i < f->cbDeviza->ListCount(); ++i)
        if (f->cbDeviza->ListText(i) == "EUR") eur = i;
    ASSERT_GE(eur, 0);
    f->cbDeviza->SelectListRow(eur);
    QApplication::processEvents();
    EXPECT_EQ(f->detail->devizanem->AsString(), "EUR");
    int reason = 0;
    ASSERT_TRUE(f->commitRec(reason)) << shown.last();
    // Reads the pad again, so the checks after this see the stored currency and not the value
    // still in the edit.
    ASSERT_TRUE(f->refreshRec(0));
    EXPECT_TRUE(f->detail->devizas->AsBoolean());
    EXPECT_EQ(f->detail->devizanem->AsString(), "EUR");
    EXPECT_EQ(f->cbDeviza->Text(), "EUR");
}

// A new pad starts with the whole-unit roundings of forint amounts; ticking "Devizás" in it
// clears the three (a currency keeps cents), unticking leaves them as they are, and a stored
// pad keeps the roundings it was given.
TEST_F(PadsTest, TickingDevizasInANewPadClearsTheWholeUnitRoundings) {
    struct Case {
        const char* what;
        bool stored;  // a stored pad is edited
        // Two clicks tick and untick the box: the first clears the roundings and the second must
        // not bring them back.
        int clicks;   // on "Devizás"
        bool whole;   // the three roundings afterwards
    } cases[] = {
        {"a new forint pad", false, 0, true},
        {"a new currency pad", false, 1, false},
        {"a new pad ticked and unticked", false, 2, false},
        {"a stored forint pad made a currency pad", true, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSzamlaAllomanyForm* f = Open(0);
        ASSERT_TRUE(f->newRec());
        {
            LocalCdsEdit edit(f->detail);
            f->detail->nev->SetAsString("Tömb"_a);
        }
        // Saves the pad as a forint pad before the click. Kept roundings would prove nothing if
        // they had been off already, so one of them is asserted to be on.
        if (c.stored) {
            int reason = 0;
            ASSERT_TRUE(f->commitRec(reason)) << shown.last();
            ASSERT_TRUE(f->detail->kerekafa->AsBoolean());
        }
        for (int i = 0; i < c.clicks; ++i) {
            static_cast<QCheckBox*>(f->chkDevizas->Widget())->click();
            QApplication::processEvents();
        }
        // Checks field and box separately, as a box can go on showing an old value after its field
        // has changed.
        for (auto [box, field] : {std::pair{f->chkKerekNetto, f->detail->kerekadoalap},
                                  std::pair{f->chkKerekAFA, f->detail->kerekafa},
                                  std::pair{f->chkKerekOsszeg, f->detail->kerekvegosszeg}}) {
            EXPECT_EQ(field->AsBoolean(), c.whole) << S(box->Caption());
            EXPECT_EQ(box->Checked(), c.whole) << S(box->Caption());
        }
        // Each case needs a window of its own; the pending events are run so that the closing is
        // finished before the next Open.
        center->closeAll();
        QApplication::processEvents();
    }
}

// Every check box of a new pad shows what the new record holds, also after a stored pad with
// all of them ticked was shown.
TEST_F(PadsTest, TheCheckBoxesOfANewPadShowItsValues) {
    SetSwitch(27, true);
    {
        // the first start's pad posts to stock; the window is closed and opened again on it
        TSzamlaAllomanyForm* first = Open(0);
        ASSERT_TRUE(first->newRec());
        {
            LocalCdsEdit edit(first->detail);
            first->detail->nev->SetAsString("Számlák"_a);
            first->detail->raktarikonyveles->SetAsBoolean(true);
        }
        int reason = 0;
        ASSERT_TRUE(first->commitRec(reason)) << shown.last();
        center->closeAll();
        QApplication::processEvents();
    }
    TSzamlaAllomanyForm* f = Open(0);
    // Pairs each check box with the field it shows, so one loop can compare them all.
    const std::pair<TDBCheckBox*, TBooleanField*> boxes[] = {
        {f->chkKerekNetto, f->detail->kerekadoalap},     {f->chkKerekAFA, f->detail->kerekafa},
        {f->chkKerekOsszeg, f->detail->kerekvegosszeg},  {f->chkDevizaAFA, f->detail->devizaafas},
        {f->chkFolyamatos, f->detail->folyamatostelj},   {f->chkNyomtatas, f->detail->azonnalinyomtatas},
        {f->chkESzamla, f->detail->eszamla},             {f->chkOsszesitendo, f->detail->osszesitendo},
        {f->chkRaktkonyv, f->detail->raktarikonyveles},  {f->chkBlokknyomtatas, f->detail->blokknyomtatas},
        {f->chkKiegyenlites, f->detail->kiegyenlites},   {f->chkDevizas, f->detail->devizas}};
    // Compares with the field and not with a fixed value: the defaults may change, but the box has
    // to follow them.
    auto expectShown = [&](const char* when) {
        for (const auto& [box, field] : boxes)
            EXPECT_EQ(box->Checked(), field->AsBoolean()) << when << ": " << S(box->Caption());
    };
    // the window opens on a stored pad that posts to stock, as the first start's pad does
    ASSERT_FALSE(f->list->IsEmpty());
    EXPECT_TRUE(f->detail->raktarikonyveles->AsBoolean());
    expectShown("pad of the first start");
    // The pad in view has stock posting ticked, so a box that was not refreshed for the new record
    // would still show it.
    ASSERT_TRUE(f->newRec());
    expectShown("first new pad");
    {
        LocalCdsEdit edit(f->detail);
        f->detail->nev->SetAsString("Raktári"_a);
        f->detail->raktarikonyveles->SetAsBoolean(true);
        f->detail->raktarkod->SetAsInteger(1);
    }
    int reason = 0;
    ASSERT_TRUE(f->commitRec(reason)) << shown.last();
    ASSERT_TRUE(f->refreshRec(0));
    expectShown("stored pad");
    ASSERT_TRUE(f->newRec());
    expectShown("second new pad");
    SaveScreenshot(f->Widget(), "szamla_pads_new_with_stock_posting");
    // The one fixed expectation: stock posting is off in a new pad, although the stored pad shown
    // just before had it on.
    EXPECT_FALSE(f->chkRaktkonyv->Checked());
}

TEST_F(PadsTest, AFailedRegisterWriteLeavesNoPadAndKeepsTheInput) {
    // Another user's register holds the code the new pad takes.
    Start();
    ASSERT_NE(DMod()->penzugy, nullptr);
    {
        RDMDb* db = session.getModuleDb(2, 1);
        ASSERT_TRUE(session.beginTrans("other"));
        bizadatbazis_rec r{};
        // Kind 8 and code 1 are the key that the first invoice pad's register will need. No pad
        // exists yet, so the new pad takes code 1 and its register write fails.
        r.bizjellegkod = 8;
        r.bizadatbaziskod = 1;
        ASSERT_EQ(db->fillNew(dbrec::penzugy::BIZADATBAZIS, &r), 0);
        ASSERT_TRUE(session.commitTrans());
    }
    TSzamlaAllomanyForm* f = Open(0);
    int reason = 0;
    EXPECT_FALSE(SaveNew(f, "Új tömb", nullptr, &reason));
    EXPECT_EQ(reason, 3) << "reported as a code that exists already";
    EXPECT_TRUE(Pads().empty()) << "neither pad nor note without its register";
    EXPECT_EQ(f->getMode(), fmNew);
    EXPECT_EQ(f->detail->nev->AsString(), "Új tömb"_a);
    // The typed values still count as an unsaved change, so the user can try again without
    // entering them anew.
    EXPECT_EQ(f->getState(), esChanged);
    // Zero means the failed save closed its transaction completely; one left open would also
    // swallow later writes of the session.
    EXPECT_EQ(session.transDepth(), 0);
}

TEST_F(PadsTest, ANoteIsStoredWithThePad) {
    TSzamlaAllomanyForm* f = Open(0);
    ASSERT_TRUE(f->newRec());
    {
        LocalCdsEdit edit(f->detail);
        f->detail->nev->SetAsString("Jegyzetes");
    }
    // The note is a dataset of its own beside the detail, so it needs its own Edit and Post.
    // commitRec then stores it together with the pad.
    f->note->DataSet()->Edit();
    f->note->BlobField()->SetAsString("Fizetés 8 napon belül."_a);
    f->note->DataSet()->Post();
    int reason = 0;
    ASSERT_TRUE(f->commitRec(reason));
    ASSERT_TRUE(f->refreshRec(0));
    EXPECT_EQ(f->note->BlobField()->AsString(), "Fizetés 8 napon belül."_a);
}

// "Frissítés" reads the pads again and keeps the pad in view: another user's change of it shows.
TEST_F(PadsTest, RefreshShowsThePadInViewAsStoredNow) {
    TSzamlaAllomanyForm* f = Open(0);
    ASSERT_TRUE(SaveNew(f, "Első"));
    ASSERT_TRUE(SaveNew(f, "Második"));
    ASSERT_TRUE(f->refreshRec(0));
    // Picks the second pad on purpose: a refresh that simply returned to the start of the list
    // would show the first one and fail the check of the code.
    ASSERT_TRUE(f->list->Locate("nev", Variant("Második"_a), {}));
    const dbw::Long2 key{f->detail->allomanyjelleg->AsInteger(), f->detail->allomanykod->AsInteger()};
    // another user renames it
    RDMDb* db = session.getModuleDb(6, 1);
    ASSERT_NE(db, nullptr);
    ASSERT_TRUE(session.beginTrans("other"));
    szamlaallomany_rec r{};
    // findRead also makes the record current, and recWrite then overwrites that one with the new
    // name.
    ASSERT_EQ(db->findRead(dbrec::szamla::K_SZAMLAALLOMANY_AZON, &key, &r), 0);
    std::snprintf(r.nev, sizeof r.nev, "%s", "Átnevezett"_cp);
    ASSERT_EQ(db->recWrite(&r), 0);
    ASSERT_TRUE(session.commitTrans());
    ASSERT_TRUE(f->refreshRec(0));
    EXPECT_EQ(f->detail->allomanykod->AsInteger(), key.b) << "the pad in view stays in view";
    EXPECT_EQ(f->detail->nev->AsString(), "Átnevezett"_a);
}

TEST_F(PadsTest, DeletingAnEmptyPadAsksFirstAndAPadWithDocumentsIsKept) {
    TSzamlaAllomanyForm* f = Open(0);
    ASSERT_TRUE(SaveNew(f, "Üres"));
    ASSERT_TRUE(SaveNew(f, "Teli"));
    // Fills only the second pad, with eight headers; the first stays empty and can be deleted.
    AddDocuments(1, 2, 5, 12);
    ASSERT_TRUE(f->refreshRec(0));

    f->list->First();
    // A refusal is tried first: the pad must still be there, and the same call with "yes" then
    // removes it.
    shown.answer = kAnswerNo;
    int reason = 0;
    EXPECT_FALSE(f->deleteRec(reason));
    EXPECT_EQ(shown.last(), "yesno Valóban törölni akarja a tömböt?|A tömb üres, így a törlés nem veszélyeztet bizonylatokat!");
    EXPECT_EQ(Pads().size(), 2u);
    shown.answer = kAnswerYes;
    EXPECT_TRUE(f->deleteRec(reason));
    EXPECT_EQ(Pads().size(), 1u);
    EXPECT_EQ(f->list->RecordCount(), 1);

    f->list->First();
    // Codes are not renumbered: once pad 1 is deleted, the first row of the list is still code 2.
    ASSERT_EQ(f->detail->allomanykod->AsInteger(), 2);
    // The answer is still "yes" here, so it is the documents that keep the pad and not the user's
    // reply.
    EXPECT_FALSE(f->deleteRec(reason));
    EXPECT_EQ(shown.last(), "warning Tételekkel rendelkező tömböt nem lehet törölni!|8 db. tétel van a tömbben!\n"
                            "A tömböt csak a tételek törlése után lehet törölni! (Karbantartás)");
    EXPECT_EQ(Pads().size(), 1u);
}

TEST_F(PadsTest, ANewPadWithSettlementGetsItsCodeAsCustomerRegister) {
    TSzamlaAllomanyForm* f = Open(0);
    // A plain pad goes first so that the one with settlement gets code 2. A register number of 2
    // then shows that the pad's code was taken over, and the plain pad's number stays 0.
    ASSERT_TRUE(SaveNew(f, "Első"));
    ASSERT_TRUE(f->newRec());
    {
        LocalCdsEdit edit(f->detail);
        f->detail->nev->SetAsString("Kiegyenlítős"_a);
        f->detail->kiegyenlites->SetAsBoolean(true);
    }
    int reason = 0;
    ASSERT_TRUE(f->commitRec(reason));
    const auto pads = Pads();
    ASSERT_EQ(pads.size(), 2u);
    EXPECT_EQ(Val(pads[1].allomanykod), 2);
    EXPECT_EQ(Val(pads[1].vevokod), 2);
    EXPECT_EQ(Val(pads[0].vevokod), 0);
}

TEST_F(PadsTest, AWindowLeftOpenOverAReleaseRefusesWorkAndWorksAfterTheReattach) {
    TSzamlaAllomanyForm* f = Open(0);
    ASSERT_TRUE(SaveNew(f, "Első"));
    // Notification 4 makes the module give up its data module while the form stays open, so f
    // remains usable but has no database behind it.
    module->OnNotify(4, nullptr);
    ASSERT_EQ(DMod(), nullptr);
    shown.shown.clear();
    // All four slots must refuse by returning false, without touching the missing data module. The
    // box checked below is the one shown last.
    EXPECT_FALSE(f->newRec());
    int reason = 0;
    EXPECT_FALSE(f->commitRec(reason));
    EXPECT_FALSE(f->deleteRec(reason));
    EXPECT_FALSE(f->refreshRec(0));
    ASSERT_FALSE(shown.shown.empty());
    EXPECT_EQ(shown.last().rfind("error Az adatbázisok most nem érhetők el", 0), 0u) << shown.last();
    // Notification 5 attaches the databases again. The window is not rebuilt; a refresh is enough
    // for it to list the pad saved earlier and to save another.
    module->OnNotify(5, nullptr);
    ASSERT_TRUE(f->refreshRec(0));
    EXPECT_EQ(f->list->RecordCount(), 1);
    ASSERT_TRUE(SaveNew(f, "Utána"));
    EXPECT_EQ(Pads().size(), 2u);
}

TEST_F(PadsTest, TheDeliveryNoteAndOtherWindowsStoreTheirDefaultType) {
    TSzamlaAllomanyForm* f = Open(2);
    ASSERT_TRUE(SaveNew(f, "Proforma"));
    // The type was never set in this test, so 6 is the window's own default for its pads.
    EXPECT_EQ(f->detail->tombtipus->AsInteger(), 6);
    ASSERT_TRUE(f->refreshRec(0));
    EXPECT_EQ(f->list->RecordCount(), 1) << "the refresh lists the type-6 pads";
    f->list->First();
    SaveScreenshot(f->Widget(), "szamla_pads_Other_detail");
}

// A stored pad's two ledger accounts, and the names the window shows beside them.
struct LedgerCase {
    const char* name;
    const char* customer;
    const char* revenue;
    const char* customerName;
    // Shown beside the number: the account's name, "-?-" when no such account exists, or nothing
    // when the pad has no number.
    const char* revenueName;
};

class LedgerNameTest : public PadsTest, public ::testing::WithParamInterface<LedgerCase> {};

TEST_P(LedgerNameTest, TheNameEditsShowTheAccountsNames) {
    const LedgerCase& c = GetParam();
    Start();
    // Only 311 and 911 exist, so the 999 of the second case is an account that the lookup cannot
    // find.
    AddAccounts({{"311", "Belföldi vevők"}, {"911", "Árbevétel"}});
    TSzamlaAllomanyForm* f = Open(0);
    ASSERT_TRUE(SaveWithAccounts(f, c.customer, c.revenue));
    EXPECT_EQ(S(f->edVevofkvszamNev->Text()), c.customerName);
    EXPECT_EQ(S(f->edTetelfkvszamNev->Text()), c.revenueName);
    EXPECT_EQ(S(f->detail->vevofkvszla->AsString()), c.customer) << "the lookup keeps the number";
    // Filling the two name edits must not mark the pad as changed, or merely looking at a pad
    // would count as an edit.
    EXPECT_EQ(f->getState(), esClean) << "showing the names is no change of the pad";
    EXPECT_EQ(f->getMode(), fmModify);

    // A new pad starts without accounts and names.
    ASSERT_TRUE(f->newRec());
    EXPECT_EQ(S(f->edVevofkvszamNev->Text()), "");
    EXPECT_EQ(S(f->edTetelfkvszamNev->Text()), "");
}

INSTANTIATE_TEST_SUITE_P(
    Accounts, LedgerNameTest,
    ::testing::Values(LedgerCase{"BothExist", "311", "911", "Belföldi vevők", "Árbevétel"},
                      LedgerCase{"AMissingAccountIsMarked", "311", "999", "Belföldi vevők", "-?-"},
                      LedgerCase{"NoAccountsNoNames", "", "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PadsTest, F9AndTheLabelsChooseTheAccountThroughTheMasterDataSelection) {
    SetSwitch(44, true);  // the finance group with the accounts is shown
    Start();
    AddAccounts({{"311", "Belföldi vevők"}, {"911", "Árbevétel"}});
    TSzamlaAllomanyForm* f = Open(0);
    ASSERT_TRUE(SaveWithAccounts(f, "311", "911"));
    int reason = 0;

    struct Call {
        std::string number, name;
    };
    std::vector<Call> calls;
    bool choose = false;
    // Replaces the selection window with a function that records what it was given. It holds
    // references to calls and choose, so it is removed again before the test ends.
    module->Front()->selectLedgerAccount = [&](const AnsiString& number, const AnsiString& name, AnsiString& outNumber,
                                               AnsiString& outName) {
        calls.push_back({S(number), S(name)});
        // False means the user backed out; the output values stay untouched.
        if (!choose) return false;
        // 9121 is not among the stored accounts. A lookup would show "-?-" for it, so the name
        // expected later has to come from the selection's answer.
        outNumber = "9121";
        outName = "Export árbevétel"_a;
        return true;
    };

    // Nothing chosen: the pad stays as it was.
    f->SetActiveControl(f->edTetelfkvszam);
    // browseRec works on the active control, here the revenue account's edit. It returns true even
    // though nothing was chosen.
    EXPECT_TRUE(f->browseRec(1));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].number, "911");
    EXPECT_EQ(calls[0].name, "Árbevétel") << "the selection gets the name shown beside the number";
    EXPECT_EQ(S(f->detail->tetelfkvszla->AsString()), "911");
    EXPECT_EQ(f->getState(), esClean);

    // F9 in the revenue account's edit: the chosen account goes into the revenue account.
    choose = true;
    EXPECT_TRUE(f->browseRec(1));
    EXPECT_EQ(S(f->detail->tetelfkvszla->AsString()), "9121");
    EXPECT_EQ(S(f->edTetelfkvszamNev->Text()), "Export árbevétel");
    EXPECT_EQ(S(f->detail->vevofkvszla->AsString()), "311") << "the customer account is left alone";
    EXPECT_EQ(f->getState(), esChanged);

    // A click on the customer account's label chooses the customer account.
    f->labVevofkvszam->OnClick(f->labVevofkvszam);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].number, "311");
    EXPECT_EQ(calls[2].name, "Belföldi vevők");
    EXPECT_EQ(S(f->detail->vevofkvszla->AsString()), "9121");
    EXPECT_EQ(S(f->edVevofkvszamNev->Text()), "Export árbevétel");

    // The chosen accounts are saved with the pad.
    ASSERT_TRUE(f->commitRec(reason));
    const std::vector<szamlaallomany_rec> pads = Pads();
    ASSERT_EQ(pads.size(), 1u);
    EXPECT_STREQ(pads[0].vevofkvszla, "9121");
    EXPECT_STREQ(pads[0].tetelfkvszla, "9121");
    module->Front()->selectLedgerAccount = nullptr;
    f->SetBounds(0, 0, 1000, 760);
    SaveScreenshot(f->Widget(), "szamla_pads_Invoice_accounts");
}

TEST_F(PadsTest, WithoutTheMasterDataSelectionAClickChoosesNothing) {
    TSzamlaAllomanyForm* f = Open(0);
    ASSERT_TRUE(SaveNew(f, "Tömb"));
    // selectLedgerAccount is not set in this test, so the click has nothing to call and must leave
    // the pad unchanged.
    f->labTetelfkvszam->OnClick(f->labTetelfkvszam);
    // An account without a value may be read back as null or as an empty text; both mean that
    // nothing was chosen.
    EXPECT_TRUE(f->detail->tetelfkvszla->IsNull() || f->detail->tetelfkvszla->AsString().IsEmpty());
    EXPECT_EQ(f->getState(), esClean);
}

}  // namespace
}  // namespace szamlatest
