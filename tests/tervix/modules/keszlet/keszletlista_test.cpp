// The stock list dialogs: the hand-over section each writes (read back as the list side reads
// it), the first-open defaults and the kept limits, a request printing at once, and a hand-over
// folder that cannot be written.
#include <QTest>

#include <filesystem>
#include <cstdlib>
#include <map>

#include "tests/tervix/modules/dialogfit.h"
#include "tests/tervix/modules/keszlet/keszletfixture.h"
#include "tests/tervix/modules/keszlet/printhook.h"
#include "tervix/db/datasets/work/nevcds.h"
#include "tervix/lists/anyprintwinmaker.h"
#include "tervix/lists/listcore/listcore.h"
#include "tervix/modules/keszlet/keszletlista.h"
#include "tervix/services/dbwprintparams.h"

namespace {

using namespace keszlettest;
using Section = std::map<std::string, std::string>;

// The dialogs write a section file and Read parses it with TListProfile, so the tests compare what
// a list would get and not the dialog's own fields.
class ListaTest : public KeszletFixture {
protected:
    void SetUp() override {
        KeszletFixture::SetUp();
        RegisterAnyPrintWindowMaker();
        // The folder has to exist before a dialog writes into it, and TERVIX_CONFIG has to name it
        // before the first Open, which checks that the dialog took it over.
        folder = (dir / "handover").c_str();
        std::filesystem::create_directories(folder.c_str());
        // the dialogs and the list side meet in the user's configuration folder
        ::setenv("TERVIX_CONFIG", folder.c_str(), 1);
        // the print side's own message dialogs answer at once
        AnswerPrintDialogs(&printDialogs);
    }
    // The hook goes first, as it was given the address of printDialogs, a member of this fixture.
    // TERVIX_CONFIG stays set until the base fixture has closed the windows.
    void TearDown() override {
        AnswerPrintDialogs(nullptr);
        KeszletFixture::TearDown();
        ::unsetenv("TERVIX_CONFIG");
    }
    // `global` is taken by reference because the pointer is set while the window opens; a copy
    // taken at the call would still be null. The result is null when no window opened, so callers
    // assert on it.
    template <class Form>
    Form* Open(int function, Form*& global, void* request = nullptr) {
        keszlet->Front()->CallFunc(function, request);
        QApplication::processEvents();
        if (global) {
            EXPECT_EQ(global->handOverFolder, folder);
        }
        return global;
    }
    // The keys of the user's section as the list side reads them.
    Section Read(const char* const* keys) {
        const AnsiString file = folder + "/" + DBWPrintParams::kFileName;
        TListProfile p("tervix", file.c_str());
        Section out;
        for (const char* const* k = keys; *k; ++k) {
            char buffer[128] = {};
            p.GetString(*k, buffer, sizeof buffer, "<none>");
            out[*k] = buffer;
        }
        return out;
    }
    AnsiString folder;
    int printDialogs = 0;
};

// Read stops at the nullptr. Sections are compared as whole maps, so an expected section must name
// each of these 17 keys, and a key added here needs an entry in each expected section.
const char* const kKeys[] = {"MODUL",  "LISTAKOD", "CEL",    "SORSZAM1", "SORSZAM2", "DATUM1",  "DATUM2",
                             "PARAM1", "PARAM2",   "PARAM3", "PARAM4",   "PARAM5",   "PARAM6",  "PARAM7",
                             "PARAM8", "PARAM9",   "PARAM10", nullptr};

// Restored from their maximised opening, the stock card and the inventory list show every
// control whole, at 100 % and at 125 % of the fonts.
TEST_F(ListaTest, StockCardAndInventoryShowEveryControlWholeAtTheirOpeningSize) {
    Start();
    Company();
    // 120 is 96 times 1.25. The value is set before the dialogs open, so they are built with it.
    for (int ppi : {96, 120}) {
        ::Screen->SetPixelsPerInch(ppi);
        TForm* card = Open(kfKartonLista, KartonListaTervixForm);
        TForm* inventory = Open(kfLeltarLista, LeltarListaTervixForm);
        ASSERT_NE(card, nullptr);
        ASSERT_NE(inventory, nullptr);
        const std::pair<TForm*, const char*> dialogs[] = {{card, "opening_stock_card"}, {inventory, "opening_inventory"}};
        for (const auto& [f, shot] : dialogs) {
            f->SetWindowState(wsNormal);
            // Restoring can set off further layout events, so several rounds run before the
            // controls are measured.
            for (int i = 0; i < 3; ++i) QApplication::processEvents();
            EXPECT_EQ(ClippedControls(f), std::vector<std::string>{}) << shot << " " << ppi;
            SaveScreenshot(f->WindowWidget(), (std::string(shot) + "_" + std::to_string(ppi)).c_str());
        }
        // An open dialog is reused by the next CallFunc, so without the deletes the second round
        // would measure the windows built at 96.
        delete KartonListaTervixForm;
        delete LeltarListaTervixForm;
        QApplication::processEvents();
    }
    ::Screen->SetPixelsPerInch(0);
}

TEST_F(ListaTest, StockCardHandOver) {
    Start();
    Company();
    TKartonListaTervixForm* f = Open(kfKartonLista, KartonListaTervixForm);
    ASSERT_NE(f, nullptr);
    // the first open selects warehouse 1
    EXPECT_EQ(f->row->FieldByName("Raktar")->AsInteger(), 1);
    struct Row {
        const char* from;
        const char* to;
        int32_t dateFrom;
        Section expected;
    };
    // With both item limits empty the upper one becomes a run of Z, which leaves the range open;
    // with A1 below and nothing above, PARAM3 stays empty. An unset date is written as an empty
    // text, 1 December 2026 as 20261201.
    const std::vector<Row> rows = {
        {"", "", 0,
         {{"MODUL", "7"}, {"LISTAKOD", "702"}, {"CEL", "1"}, {"SORSZAM1", "3"}, {"SORSZAM2", "9"}, {"DATUM1", ""},
          {"DATUM2", ""}, {"PARAM1", "2"}, {"PARAM2", ""}, {"PARAM3", "ZZZZZZZZZZZZZZZZZ"}, {"PARAM4", "1"},
          {"PARAM5", "2"}, {"PARAM6", ""}, {"PARAM7", "****************"}, {"PARAM8", ""}, {"PARAM9", ""},
          {"PARAM10", ""}}},
        {"A1", "", 20261201,
         {{"MODUL", "7"}, {"LISTAKOD", "702"}, {"CEL", "1"}, {"SORSZAM1", "3"}, {"SORSZAM2", "9"},
          {"DATUM1", "20261201"}, {"DATUM2", ""}, {"PARAM1", "2"}, {"PARAM2", "A1"}, {"PARAM3", ""},
          {"PARAM4", "1"}, {"PARAM5", "2"}, {"PARAM6", ""}, {"PARAM7", "****************"}, {"PARAM8", ""},
          {"PARAM9", ""}, {"PARAM10", ""}}},
    };
    for (const Row& r : rows) {
        f->row->Edit();
        f->row->FieldByName("Raktar")->SetAsInteger(2);
        f->row->FieldByName("Sorszamtol")->SetAsInteger(3);
        f->row->FieldByName("Sorszamig")->SetAsInteger(9);
        f->row->FieldByName("Cikktol")->SetAsString(r.from);
        f->row->FieldByName("Cikkig")->SetAsString(r.to);
        f->row->FieldByName("Nyomtatasimod")->SetAsInteger(2);
        // dateFrom serves as a yes or no here: a non-zero value sets 1 December 2026 whatever it
        // says, so a row with another date needs this line changed too.
        if (r.dateFrom) f->row->FieldByName("Datumtol")->SetAsDateTime(EncodeDate(2026, 12, 1));
        else f->row->FieldByName("Datumtol")->Clear();
        f->row->Post();
        ASSERT_TRUE(f->writeHandOver());
        EXPECT_EQ(Read(kKeys), r.expected) << r.from;
    }
    // reopening keeps the limits
    keszlet->Front()->CallFunc(kfKartonLista, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(f->row->FieldByName("Raktar")->AsInteger(), 2);
    // A1 comes from the last row of the table above, so a row added after it changes what is
    // expected here.
    EXPECT_EQ(f->row->FieldByName("Cikktol")->AsString(), AnsiString("A1"));
    f->SetWindowState(wsNormal);
    f->SetBounds(0, 0, 800, 560);
    QApplication::processEvents();
    SaveScreenshot(f->WindowWidget(), "keszlet_karton_lista");
}

TEST_F(ListaTest, InventoryAndJournalHandOver) {
    Start();
    Company();
    TLeltarListaTervixForm* l = Open(kfLeltarLista, LeltarListaTervixForm);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->row->FieldByName("Raktar")->AsInteger(), 1);
    EXPECT_EQ(l->arformak->RecordCount(), 3);
    l->row->Edit();
    l->row->FieldByName("Cikktol")->SetAsString("A1");
    l->row->FieldByName("Cikkig")->SetAsString("B1");
    l->row->FieldByName("Arforma")->SetAsInteger(1281);
    l->row->Post();
    ASSERT_TRUE(l->writeHandOver());
    // The item limits arrive as PARAM2 and PARAM3 and the price form as PARAM9. This dialog writes
    // no date keys, so both read as the default.
    const Section inventory = {{"MODUL", "7"},     {"LISTAKOD", "707"}, {"CEL", "1"},       {"SORSZAM1", "0"},
                               {"SORSZAM2", "0"},  {"DATUM1", "<none>"}, {"DATUM2", "<none>"}, {"PARAM1", "1"},
                               {"PARAM2", "A1"},   {"PARAM3", "B1"},    {"PARAM4", "****************"},
                               {"PARAM5", ""},     {"PARAM6", ""},      {"PARAM7", ""},     {"PARAM8", ""},
                               {"PARAM9", "1281"}, {"PARAM10", ""}};
    EXPECT_EQ(Read(kKeys), inventory);
    l->SetWindowState(wsNormal);
    l->SetBounds(0, 0, 800, 560);
    QApplication::processEvents();
    SaveScreenshot(l->WindowWidget(), "keszlet_leltar_lista");

    TRaktariKonyvelesListaTervixForm* j = Open(kfRaktariKonyvLista, RaktariKonyvelesListaTervixForm);
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->row->FieldByName("Raktar")->AsInteger(), 1);
    EXPECT_EQ(j->row->FieldByName("Mozgasnem")->AsInteger(), 3);
    EXPECT_EQ(j->row->FieldByName("Nyomtatasimod")->AsInteger(), 1);
    // no warehouse with an auxiliary journal is offered
    EXPECT_FALSE(j->raktarak->Locate("raktarkod", Variant(3), {}));
    EXPECT_TRUE(j->mozgasnemek->Locate("mozgasnemkod", Variant(0), {}));
    // The upper limit is set to ZZ and yet the lower one is expected in its place: with A2 and ZZ
    // both PARAM2 and PARAM3 are A2, and with an empty lower limit both are empty.
    for (const char* code : {"A2", ""}) {
        j->row->Edit();
        j->row->FieldByName("Cikktol")->SetAsString(code);
        j->row->FieldByName("Cikkig")->SetAsString("ZZ");
        j->row->Post();
        ASSERT_TRUE(j->writeHandOver());
        // SORSZAM2 is the largest signed 32-bit number, which leaves the serial range open above.
        const Section journal = {{"MODUL", "7"},  {"LISTAKOD", "701"}, {"CEL", "1"},      {"SORSZAM1", "0"},
                                 {"SORSZAM2", "2147483647"}, {"DATUM1", "<none>"}, {"DATUM2", "<none>"}, {"PARAM1", "1"},
                                 {"PARAM2", code}, {"PARAM3", code},   {"PARAM4", "3"},    {"PARAM5", "1"},
                                 {"PARAM6", "1"},  {"PARAM7", "****************"}, {"PARAM8", "1"}, {"PARAM9", ""},
                                 {"PARAM10", ""}};
        EXPECT_EQ(Read(kKeys), journal) << code;
    }
    j->SetWindowState(wsNormal);
    j->SetBounds(0, 0, 800, 560);
    QApplication::processEvents();
    SaveScreenshot(j->WindowWidget(), "keszlet_naplo_lista");
}

TEST_F(ListaTest, DirectRequestPreviewsAndAnUnwritableFolderStops) {
    Start();
    Company();
    TKartonListaTervixForm* f = Open(kfKartonLista, KartonListaTervixForm);
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->getListConnector(), nullptr);
    RaktarikartonListaFuncParams r;
    r.lista.Raktar = 2;
    // With this flag applyRequest runs the list at once: viewMode turns to 1 and the section has
    // been written with the request's warehouse, 2, in place of the 1 chosen at opening.
    r.lista.Kozvetlen = true;
    EXPECT_TRUE(f->applyRequest(&r));
    EXPECT_EQ(f->viewMode, 1);
    EXPECT_EQ(f->row->FieldByName("Raktar")->AsInteger(), 2);
    EXPECT_EQ(Read(kKeys)["PARAM1"], "2");
    // a request without the flag goes back to the parameter page
    r.lista.Kozvetlen = false;
    EXPECT_TRUE(f->applyRequest(&r));
    EXPECT_EQ(f->viewMode, 0);
    // a folder that cannot be written stops the run with an error box
    f->handOverFolder = folder + "/nincs/ilyen";
    // The folder nincs does not exist, so no file can be created below it; printRec returns false
    // and the dialog stays on its parameter page.
    EXPECT_FALSE(f->printRec(0, 0, 0, 0, 0, 0));
    // rfind with position 0 tests the start of the text alone, so whatever follows the sentence
    // does not matter.
    EXPECT_EQ(LastShown().rfind("error A nyomtatási paraméterek mentése nem sikerült!", 0), 0u) << LastShown();
    EXPECT_EQ(f->viewMode, 0);
}

}  // namespace
