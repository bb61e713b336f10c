// The invoice module object: its creation in place of the stub, the front's dispatch table and
// caption keys, the text lookup order, the group-6 defaults, the report data module and the
// release and reattach notifications.
#include <fstream>

#include "szamlafixture.h"
#include "platform/vcl/dbclient.h"
#include "tervix/db/datasets/reportconnection.h"
#include "tervix/db/datasets/szamla/szamlakepcds.h"
#include "tervix/forms/programstart.h"
#include "tervix/modules/szamla/ngmszamlaexpform.h"
#include "tervix/modules/szamla/szamlalistaform.h"
#include "tervix/modules/szamla/szamlatexts.h"
#include "tervix/db/datasets/param/paramcds.h"
#include "tervix/services/DBWParam.h"

namespace szamlatest {
namespace {

// The module is made by the framework here and not by the fixture's Start. The second request
// writes the name in capitals and must still get the same object, so the lookup ignores case and
// creates nothing twice.
TEST_F(SzamlaModuleTest, TheFrameworkCreatesTheModuleInPlaceOfItsStub) {
    // as the program entry does: the module first, then the built-in list with its stubs
    RegisterSzamlaModule();
    // The built-in list comes second on purpose: its stub for the same name must not displace the
    // module already registered.
    RegisterBuiltinModules();
    DynaModule* slot = nullptr;
    ASSERT_TRUE(CreateStaticModule(&slot, "szamla", "szamla", 0));
    auto* made = dynamic_cast<SzamlaGuiModule*>(slot);
    ASSERT_NE(made, nullptr) << "the stub still answers for szamla";
    EXPECT_EQ(GetSzamlaGuiModule(), made);
    DynaModule* again = nullptr;
    ASSERT_TRUE(CreateStaticModule(&again, "SZAMLA", "szamla", 0));
    EXPECT_EQ(again, slot) << "one instance";
    // One release is enough although two requests returned the object; afterwards neither pointer
    // may be used.
    ReleaseModule(slot, nullptr);
    EXPECT_EQ(GetSzamlaGuiModule(), nullptr);
}

// One front index: whether CallFunc finds it and what it shows.
struct DispatchCase {
    const char* name;
    int index;
    // True means that the index exists, not that anything becomes visible: 39 and 54 are found but
    // show neither a window nor a box.
    bool found;
    const char* box;  // the not-implemented text, "" for none
};

class DispatchTest : public SzamlaModuleTest, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(DispatchTest, CallFuncReachesTheFunctionOfTheIndex) {
    const DispatchCase& c = GetParam();
    Start();
    // Leaves only the boxes that the call itself shows.
    boxes.boxes.clear();
    EXPECT_EQ(module->Front()->CallFunc(c.index, nullptr), c.found);
    delete NGMSzamlaExpForm;  // the screens an index opens
    if (*c.box) {
        ASSERT_EQ(boxes.boxes.size(), 1u);
        // The box names the function by its caption, or the module where the index has none.
        const char* key = SzamlaCaptionKey(c.index);
        const AnsiString note = key ? "A funkció neve: "_a + module->GetText(key) : "A(z) Számlázás modul egyik funkciója"_a;
        EXPECT_EQ(boxes.boxes[0].text, note.str());
    } else {
        EXPECT_TRUE(boxes.boxes.empty());
    }
    // Checked in both directions: the list window must be there for its own index and absent for
    // the others.
    EXPECT_EQ(SzamlaListaForm != nullptr, c.index == sfSzamlaTetelesLista);
    delete SzamlaListaForm;
}

// The indexes sit on the edges of the table: -1 and 55 lie just outside, 0 and 54 are the ends,
// and 39 to 42 run across the place where the caption keys have a gap.
INSTANTIATE_TEST_SUITE_P(Edges, DispatchTest,
                         ::testing::Values(DispatchCase{"FirstOpensTheSearch", 0, true, ""},
                                           DispatchCase{"LastBeforeTheGapDoesNothing", 39, true, ""},
                                           DispatchCase{"ExportReachedThroughCallFunc", 40, true, ""},
                                           DispatchCase{"FirstAfterTheGapOpensTheCustomerList", 41, true, ""},
                                           DispatchCase{"ListAfterTheGapOpensItsScreen", 42, true, ""},
                                           DispatchCase{"LastDoesNothing", 54, true, ""},
                                           DispatchCase{"PastTheEnd", 55, false, ""},
                                           DispatchCase{"Negative", -1, false, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// Uses only free functions and a constant table, so no module is started. A null key does not mean
// an invalid index: 40 has no caption key although CallFunc accepts it, while 55 is past the end.
TEST(SzamlaFrontTest, CaptionKeysOnBothSidesOfTheGap) {
    struct Case {
        int index;
        const char* key;
    } cases[] = {{0, "szamlamsg_SzamlaKereses"},     {39, "szamlamsg_KedvezmenyExpImp"},
                 {40, nullptr},                      {41, "szamlamsg_SzamlaVevoLista"},
                 {54, "szamlamsg_PenzugyiEllenorzes"}, {55, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        if (c.key) EXPECT_STREQ(SzamlaCaptionKey(c.index), c.key);
        else EXPECT_EQ(SzamlaCaptionKey(c.index), nullptr);
    }
    EXPECT_STREQ(LookupSzamlaText("szamlamsg_SzamlaVevoLista"), "Vevő lista"_cp);
    // The message table cannot be indexed by function number: function 54 has the key
    // szamlamsg_PenzugyiEllenorzes, but row 54 holds the main menu text.
    EXPECT_STREQ(kSzamlaMsg[54].key, "szamlamsg_main_menu");
}

TEST_F(SzamlaModuleTest, TextsComeFromTheTextFileThenTheTableThenTheKey) {
    {
        // The file is written before Start, and the block closes the stream so that its content is
        // on disk by then. Binary mode keeps the line ends exactly as written.
        std::ofstream txr(S(dir) + "/szamla.txr", std::ios::binary);
        txr << "[messages]\r\nszamlamsg_main_menu=" << "Számlázó"_cp << "\r\n";
    }
    Start();
    EXPECT_EQ(module->GetText("szamlamsg_main_menu"), "Számlázó"_a) << "the module text file first";
    EXPECT_EQ(module->GetText("szamlamsg_Listak"), "Listák"_a) << "then the szamlamsg table";
    EXPECT_EQ(module->GetText("szamlamsg_nincs_ilyen"), "szamlamsg_nincs_ilyen"_a) << "then the key";
    // The direct lookup sees only the built-in table, so it still gives the built-in text while
    // GetText above gives the one from the file. For an unknown key it returns null, where GetText
    // returns the key itself.
    EXPECT_STREQ(LookupSzamlaText("szamlamsg_main_menu"), "Számlázás"_cp);
    EXPECT_EQ(LookupSzamlaText("szamlamsg_nincs_ilyen"), nullptr);
    EXPECT_EQ(LookupSzamlaText("SZAMLAMSG_MAIN_MENU"), nullptr) << "exact comparison";
}

TEST_F(SzamlaModuleTest, TheShippedTextFileNamesTheMenu) {
    context.textDir = AnsiString(TERVIX_SOURCE_DIR) + "/data/msg/hun";
    Start();
    EXPECT_EQ(module->GetText("szamlamsg_main_menu"), "Számlázás"_a);
    EXPECT_EQ(module->GetText("szamlamsg_SzamlaAllomanyok"), "Számlatömbök"_a);
}

// The stored value of an invoice parameter as text ("" when missing).
std::string Param6(DKYSession& s, int index) {
    DBWParam p(&s);
    p.AttachSession(&s);
    AnsiString v;
    // Any non-zero status becomes "<nincs>", which keeps a missing parameter apart from one stored
    // as an empty text.
    return p.GetParamStr(v, 6, index, false) == 0 ? S(v) : std::string("<nincs>");
}

// Goes through the default list up to its closing entry with number 0 and counts the numbers that
// have a stored value. Group 6 parameters outside that list are not counted.
int Group6Count(DKYSession& s) {
    int n = 0;
    for (const ParamDefault* d = kSzamlaParamDefaults; d->number; ++d) n += Param6(s, d->number) != "<nincs>";
    return n;
}

TEST_F(SzamlaModuleTest, FirstOpeningWritesTheDefaultsOfGroupSixOnce) {
    int rows = 0;
    for (const ParamDefault* d = kSzamlaParamDefaults; d->number; ++d) ++rows;
    EXPECT_EQ(rows, 30);
    // Opens the parameter database without the module, so the count of 0 on the next line shows
    // the state before the defaults are written.
    ASSERT_NE(session.openModuleDb(1, 1), nullptr);
    EXPECT_EQ(Group6Count(session), 0);
    Start();
    ASSERT_NE(DMod(), nullptr);
    EXPECT_NE(DMod()->szamla, nullptr);
    EXPECT_NE(DMod()->param, nullptr);
    EXPECT_NE(DMod()->biltosys, nullptr);
    EXPECT_NE(DMod()->szamlazas, nullptr);
    EXPECT_EQ(DMod()->companyId, 1);
    EXPECT_EQ(Group6Count(session), 30);
    EXPECT_EQ(Param6(session, 2), "rendszer");
    EXPECT_EQ(Param6(session, 10), "1");

    // The user changes a value; a second opening neither adds nor resets anything.
    {
        DBWParam p(&session);
        p.AttachSession(&session);
        // The value comes first, then the group and the index: this stores 2 in parameter 10 of
        // group 6, which held the default 1.
        ASSERT_EQ(p.SetParamInt(2, 6, 10, true), 0);
    }
    // Notification 4 closes the data module and 5 opens it again. Sending 5 alone would leave the
    // open one in place, and the second opening would not be tested.
    module->OnNotify(4, nullptr);
    module->OnNotify(5, nullptr);
    EXPECT_EQ(Group6Count(session), 30);
    EXPECT_EQ(Param6(session, 10), "2") << "the user's value survives";
}

TEST_F(SzamlaModuleTest, ReleaseAndReattachCloseAndReopenTheDataModule) {
    Start();
    TSzamlaDMod* first = DMod();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SzamlaDMod, first);
    module->OnNotify(5, nullptr);
    EXPECT_EQ(DMod(), first) << "a reattach without a release leaves the open data module";
    module->OnNotify(4, nullptr);
    EXPECT_EQ(DMod(), nullptr);
    // The global pointer must be cleared along with the module's own, or other code could still
    // reach the closed data module. From here on the saved first pointer must not be used.
    EXPECT_EQ(SzamlaDMod, nullptr);
    EXPECT_EQ(session.getModuleDb(6, 1), nullptr) << "the invoice database is released";
    // A second release in a row finds nothing to close and must do no harm; the reattach after it
    // still opens a working data module.
    module->OnNotify(4, nullptr);
    module->OnNotify(5, nullptr);
    ASSERT_NE(DMod(), nullptr);
    EXPECT_NE(DMod()->szamla, nullptr);
}

TEST_F(SzamlaModuleTest, TheReportDataModuleOffersTwoEmptyConnections) {
    Start();
    ASSERT_NE(SzamlaRiportDMod, nullptr);
    for (const char* name : {"SzamlakepFejDC", "SzamlakepSorDC"}) {
        SCOPED_TRACE(name);
        auto* c = dynamic_cast<TRvDataSetConnection*>(SzamlaRiportDMod->FindComponent(name));
        ASSERT_NE(c, nullptr);
        ASSERT_NE(c->DataSet, nullptr);
        // Both conditions matter: the dataset is open, so it can be read, yet it holds no rows
        // until something fills it.
        EXPECT_TRUE(c->DataSet->Active());
        EXPECT_TRUE(c->DataSet->IsEmpty());
        EXPECT_EQ(c->RuntimeVisibility, rtDeveloper);
    }
    // Taking down the interface must also reset the global pointers, not just destroy the objects
    // behind them.
    module->TeardownUI();
    EXPECT_EQ(SzamlaRiportDMod, nullptr);
    EXPECT_EQ(SzamlaGuiForm, nullptr);
}

TEST_F(SzamlaModuleTest, NotificationsBindTheOtherFronts) {
    struct Front : UIModulePublics {
        int getVersion() override { return 62; }
    } torzs, partner, keszlet;
    Start();
    module->OnNotify(2, nullptr);
    // Nothing is published yet, so the notification leaves the pointer null and raises no error.
    EXPECT_EQ(module->TorzsFront(), nullptr);
    publics.Publish("torzs", &torzs);
    publics.Publish("partner", &partner);
    publics.Publish("keszlet", &keszlet);
    // Publishing alone is not what the test relies on: the notification is sent again so that the
    // module looks up the three fronts by name. Three separate objects are used so that a mix-up
    // between the names would be noticed.
    module->OnNotify(2, nullptr);
    EXPECT_EQ(module->TorzsFront(), &torzs);
    EXPECT_EQ(module->PartnerFront(), &partner);
    EXPECT_EQ(module->KeszletFront(), &keszlet);
}

}  // namespace
}  // namespace szamlatest
