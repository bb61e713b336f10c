// The lookup helpers that open other modules' searches: what each asks the front for (key and
// text by the asking control), what it writes back, and the exchange-rate lookup over the real
// parameter database.
#include <functional>
#include <memory>

#include "platform/sys/datetime.h"
#include "platform/vcl/dbclient.h"
#include "szamlafixture.h"
#include "tests/casename.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/param/arfolyamcds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/modules/partner/partnerbrowser.h"
#include "tervix/modules/torzs/arfolyambrowser.h"
#include "tervix/modules/torzs/arubrowser.h"
#include "tervix/modules/torzs/fkvszambrowser.h"
#include "tervix/modules/torzs/gyujtokodbrowser.h"
#include "tervix/services/DBWParam.h"
#include "vclkit/Datasetguards.h"
#include "vclkit/Qzradiobutton.h"

namespace szamlatest {
namespace {

// A front that records the function asked for and answers through the test's handler.
class FakeFront : public UIModulePublics {
public:
    // Reports success whatever the handler did, so a browser under test can learn of a cancelled
    // or empty search only from what the request holds afterwards.
    bool CallFunc(int index, void* argument) override {
        ++calls;
        lastIndex = index;
        // Calling an empty std::function throws, so a test that sets no answer still gets its call
        // counted and recorded.
        if (answer) answer(argument);
        return true;
    }
    int calls = 0;
    // Starts at -1 because 0 is a real function index: the partner search is asked for with 0, and
    // a call never made must not look like one.
    int lastIndex = -1;
    // Gets the raw request pointer. The handler must cast it to the request struct of the browser
    // under test, since nothing checks the type.
    std::function<void(void*)> answer;
};

// A one-row dataset with the given text fields.
std::unique_ptr<TClientDataSet> Row(std::initializer_list<std::pair<const char*, const char*>> fields) {
    // The field definitions have to be complete before CreateDataSet, and values can be set only
    // once Append has opened a row, hence the two passes over the same list. After Post the
    // dataset is in dsBrowse, the state the tests expect to find again after a lookup.
    auto ds = std::make_unique<TClientDataSet>(nullptr);
    // Each field holds 40 characters, longer than any cut the browsers make, so a shortened value
    // in a test comes from the lookup and not from the field.
    for (const auto& f : fields) ds->FieldDefs()->Add(f.first, ftString, 40);
    ds->CreateDataSet();
    ds->Append();
    for (const auto& f : fields) ds->FieldByName(f.first)->SetAsString(f.second);
    ds->Post();
    return ds;
}

// ---- AruBrowser ----

enum AruControl { kCodeEdit, kNameEdit, kBarcodeEdit, kIdentEdit, kCodeLink, kNameLink };

struct AruCase {
    const char* name;
    // Doubles as the index into the test's array of controls, so the enum order and the order of
    // the constructor arguments have to match.
    AruControl control;
    // With 1 a code or barcode control searches by code (2006), with 2 the code edit searches by
    // barcode (29001), and with 0 the control decides. The name controls ask for 2008 under either
    // 1 or 2.
    int defaultKind;
    int kulcs;           // asked for
    const char* text;    // the request's text of that key
    const char* code;    // the code field afterwards
    const char* nev;     // the name field afterwards
    const char* barcode; // the barcode field afterwards
};

class AruBrowserTest : public ::testing::TestWithParam<AruCase> {};

// The handler fills in only the code, so the name and barcode checked at the end come from what
// the browser itself had put in the request. That is why a code search empties the name field: its
// request carries no name. An empty barcode in the request, by contrast, leaves the barcode field
// as it was.
TEST_P(AruBrowserTest, AsksByTheControlAndWritesTheChoice) {
    const AruCase& c = GetParam();
    // Every value is longer than the request text expected for it: the code has 19 characters and
    // is cut to 16, the name 40 to 30, the barcode 20 to 19 and the identifier 22 to 20.
    auto ds = Row({{"kod", "K-0123456789ABCDEFG"},
                   {"nev", "Csavar hatlapfejes horganyzott M8x40 DIN"},
                   {"vonalkod", "59912345678901234567"},
                   {"azon", "AZ-123456789012345678X"}});
    TComponent edits[6] = {TComponent(nullptr), TComponent(nullptr), TComponent(nullptr),
                           TComponent(nullptr), TComponent(nullptr), TComponent(nullptr)};
    FakeFront front;
    AruKeresesFuncParams seen;
    front.answer = [&](void* arg) {
        auto* r = static_cast<AruKeresesFuncParams*>(arg);
        // Copied before the answer is written. Taken later, the code would read CS-8 and the
        // searched text would be lost.
        seen = *r;
        std::strcpy(r->cikkszam, "CS-8");
    };
    AruBrowser b(&front, ds->FieldByName("kod"), ds->FieldByName("nev"), ds->FieldByName("vonalkod"),
                 ds->FieldByName("azon"), &edits[kCodeEdit], &edits[kNameEdit], &edits[kBarcodeEdit],
                 &edits[kIdentEdit], &edits[kCodeLink], &edits[kNameLink]);
    b.defaultKind = c.defaultKind;
    EXPECT_TRUE(b.Browse(&edits[c.control]));
    EXPECT_EQ(front.lastIndex, 14);
    EXPECT_EQ(seen.select, 1);
    EXPECT_EQ(seen.mode, 64);
    EXPECT_EQ(seen.kulcs, c.kulcs);
    // Picks the request member that belongs to the key. Key 0 falls through to the code as well,
    // where the expected text is empty.
    const char* text = c.kulcs == 2008    ? seen.nev
                       : c.kulcs == 29001 ? seen.vonalkod
                       : c.kulcs == 31000 ? seen.azonosito
                                          : seen.cikkszam;
    EXPECT_STREQ(text, c.text);
    EXPECT_EQ(ds->State(), dsBrowse) << "posted";
    EXPECT_EQ(S(ds->FieldByName("kod")->AsString()), c.code);
    EXPECT_EQ(S(ds->FieldByName("nev")->AsString()), c.nev);
    EXPECT_EQ(S(ds->FieldByName("vonalkod")->AsString()), c.barcode);
}

// The barcode column shows whether the request carried a barcode: the 20-character value stays
// when it did not, and the 19-character cut is written back when it did, as in BarcodeEditKind0
// and CodeEditKind2.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AruBrowserTest,
    ::testing::Values(
        // A name search keeps the searched name (cut to 30) in the name field.
        AruCase{"NameEdit", kNameEdit, 1, 2008, "Csavar hatlapfejes horganyzott", "CS-8",
                "Csavar hatlapfejes horganyzott", "59912345678901234567"},
        AruCase{"NameLink", kNameLink, 2, 2008, "Csavar hatlapfejes horganyzott", "CS-8",
                "Csavar hatlapfejes horganyzott", "59912345678901234567"},
        // A code search cuts the code to 16 and leaves the name field empty.
        AruCase{"CodeEditKind1", kCodeEdit, 1, 2006, "K-0123456789ABCD", "CS-8", "", "59912345678901234567"},
        AruCase{"CodeLinkKind1", kCodeLink, 1, 2006, "K-0123456789ABCD", "CS-8", "", "59912345678901234567"},
        // Kind 0 from the code edit sets no key and no text; the choice is still written.
        AruCase{"CodeEditKind0", kCodeEdit, 0, 0, "", "CS-8", "", "59912345678901234567"},
        // The barcode edit gives kind 2 only while no default kind is set.
        AruCase{"BarcodeEditKind0", kBarcodeEdit, 0, 29001, "5991234567890123456", "CS-8", "",
                "5991234567890123456"},
        AruCase{"CodeEditKind2", kCodeEdit, 2, 29001, "5991234567890123456", "CS-8", "", "5991234567890123456"},
        AruCase{"IdentEditKind0", kIdentEdit, 0, 31000, "AZ-12345678901234567", "CS-8", "",
                "59912345678901234567"},
        AruCase{"BarcodeEditKind1", kBarcodeEdit, 1, 2006, "K-0123456789ABCD", "CS-8", "",
                "59912345678901234567"}),
    [](const auto& info) { return casename::Make(info.index, info.param.name); });

TEST(AruBrowserEdges, CancelledSearchLeavesTheDatasetAndReturnsFalse) {
    auto ds = Row({{"kod", "A1"}, {"nev", "Alma"}});
    TComponent edit(nullptr);
    FakeFront front;
    // A cancelled search hands the request back with an empty code.
    front.answer = [](void* arg) { static_cast<AruKeresesFuncParams*>(arg)->cikkszam[0] = 0; };
    AruBrowser b(&front, ds->FieldByName("kod"), ds->FieldByName("nev"), nullptr, nullptr, &edit, nullptr, nullptr,
                 nullptr, nullptr, nullptr);
    // Kind 1 makes the code edit search by code, so the request goes out holding A1. The handler
    // has to empty it, or the old code would come back looking like a choice.
    b.defaultKind = 1;
    EXPECT_FALSE(b.Browse(&edit));
    EXPECT_EQ(front.calls, 1);
    EXPECT_EQ(S(ds->FieldByName("kod")->AsString()), "A1");
    EXPECT_EQ(S(ds->FieldByName("nev")->AsString()), "Alma");
}

// The handler does choose X, but without a code field there is nowhere to put it: Browse returns
// false and the name stays too, although its field is there.
TEST(AruBrowserEdges, WithoutACodeFieldNothingIsWritten) {
    auto ds = Row({{"nev", "Alma"}});
    TComponent name(nullptr);
    FakeFront front;
    front.answer = [](void* arg) { std::strcpy(static_cast<AruKeresesFuncParams*>(arg)->cikkszam, "X"); };
    AruBrowser b(&front, nullptr, ds->FieldByName("nev"), nullptr, nullptr, nullptr, &name, nullptr, nullptr, nullptr,
                 nullptr);
    EXPECT_FALSE(b.Browse(&name));
    EXPECT_EQ(S(ds->FieldByName("nev")->AsString()), "Alma");
}

TEST(AruBrowserEdges, ADatasetBeingEditedIsWrittenAndPosted) {
    auto ds = Row({{"kod", "A1"}, {"nev", "Alma"}});
    TComponent edit(nullptr);
    FakeFront front;
    front.answer = [](void* arg) { std::strcpy(static_cast<AruKeresesFuncParams*>(arg)->cikkszam, "B2"); };
    AruBrowser b(&front, ds->FieldByName("kod"), nullptr, nullptr, nullptr, &edit, nullptr, nullptr, nullptr, nullptr,
                 nullptr);
    b.defaultKind = 1;
    // The dataset is already in edit state when the lookup starts. Browse has to write into that
    // open edit and still end it with a post, leaving dsBrowse.
    ds->Edit();
    EXPECT_TRUE(b.Browse(&edit));
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(S(ds->FieldByName("kod")->AsString()), "B2");
}

// ---- PartnerBrowser ----

struct PartnerCase {
    const char* name;
    int control;  // 0 code edit, 1 name edit, 2 code link, 3 name control, 4 another control
    int mode;
    // 12006 is a search by code and 12011 by name. 0 means the control was none of the four the
    // browser was given.
    int kulcs;
    // Follows the mode: 1 with mode 64, 0 with mode 2. It does not decide whether a result is
    // written, as the ShowModeNoSelect case returns a partner and both fields change.
    int select;
    bool chosen;
};

class PartnerBrowserTest : public ::testing::TestWithParam<PartnerCase> {};

TEST_P(PartnerBrowserTest, AsksByCodeOrNameAndWritesBoth) {
    const PartnerCase& c = GetParam();
    // Code and name sit in separate datasets, so the browser has to edit and post both. Posting
    // only the code's dataset would leave the other one out of dsBrowse.
    auto head = Row({{"vevokod", "P0"}});
    auto other = Row({{"vevonev", "Regi Kft"}});  // the name in another dataset
    TComponent controls[5] = {TComponent(nullptr), TComponent(nullptr), TComponent(nullptr), TComponent(nullptr),
                              TComponent(nullptr)};
    FakeFront front;
    PartnerKeresesFuncParams seen;
    front.answer = [&](void* arg) {
        auto* r = static_cast<PartnerKeresesFuncParams*>(arg);
        // Keeps the request as it was asked, before the answer overwrites the code and name that
        // are compared below.
        seen = *r;
        // The search finds only by code or name; with key 0 nothing is found.
        if (r->kulcs == 12006 || r->kulcs == 12011) {
            std::strcpy(r->kod, "P77");
            std::strcpy(r->nev, "Uj Partner Bt");
        }
    };
    PartnerBrowser b(&front, head->FieldByName("vevokod"), other->FieldByName("vevonev"), &controls[0], &controls[1],
                     &controls[2], &controls[3]);
    EXPECT_EQ(b.Browse(&controls[c.control], c.mode), c.chosen);
    EXPECT_EQ(front.lastIndex, 0);
    EXPECT_EQ(seen.kulcs, c.kulcs);
    EXPECT_EQ(seen.select, c.select);
    EXPECT_EQ(seen.mode, c.mode);
    // Only the text belonging to the key is compared. For key 0 neither is, and the case rests on
    // the fields staying unchanged.
    if (c.kulcs == 12006) {
        EXPECT_STREQ(seen.kod, "P0");
    }
    if (c.kulcs == 12011) {
        EXPECT_STREQ(seen.nev, "Regi Kft");
    }
    EXPECT_EQ(head->State(), dsBrowse);
    EXPECT_EQ(other->State(), dsBrowse);
    EXPECT_EQ(S(head->FieldByName("vevokod")->AsString()), c.chosen ? "P77" : "P0");
    EXPECT_EQ(S(other->FieldByName("vevonev")->AsString()), c.chosen ? "Uj Partner Bt" : "Regi Kft");
}

INSTANTIATE_TEST_SUITE_P(Controls, PartnerBrowserTest,
                         ::testing::Values(PartnerCase{"CodeEdit", 0, 64, 12006, 1, true},
                                           PartnerCase{"NameEdit", 1, 64, 12011, 1, true},
                                           PartnerCase{"CodeLink", 2, 64, 12006, 1, true},
                                           PartnerCase{"NameControl", 3, 64, 12011, 1, true},
                                           PartnerCase{"OtherControl", 4, 64, 0, 1, false},
                                           PartnerCase{"ShowModeNoSelect", 0, 2, 12006, 0, true}),
                         [](const auto& info) { return casename::Make(info.index, info.param.name); });

TEST(PartnerBrowserEdges, WithoutANameFieldOnlyTheCodeIsWritten) {
    // The row has a vevonev field, but the browser is not given it. The name Mas that comes back
    // must therefore be dropped and not matched to a field by its name.
    auto head = Row({{"vevokod", "P0"}, {"vevonev", "Marad"}});
    TComponent code(nullptr);
    FakeFront front;
    front.answer = [](void* arg) {
        auto* r = static_cast<PartnerKeresesFuncParams*>(arg);
        std::strcpy(r->kod, "P9");
        std::strcpy(r->nev, "Mas");
    };
    PartnerBrowser b(&front, head->FieldByName("vevokod"), nullptr, &code, nullptr, nullptr, nullptr);
    EXPECT_TRUE(b.Browse(&code, 64));
    EXPECT_EQ(S(head->FieldByName("vevokod")->AsString()), "P9");
    EXPECT_EQ(S(head->FieldByName("vevonev")->AsString()), "Marad");
}

// ---- GyujtokodBrowser and FkvszamBrowser ----

TEST(GyujtokodBrowserTest, AsksWithinTheTypeAndWritesCodeAndName) {
    struct Case {
        int control;  // 0 code edit, 1 name edit, 2 code link, 3 name link
        // A type of 0 is asked for as 5, and other types go through unchanged: 0 gives 5, while 3
        // stays 3 and 7 stays 7.
        int tipus, kulcs, askedType;
    };
    // Each round builds new datasets, controls and front, so a value written by one case cannot
    // satisfy the next. The trace names the control of a failing round.
    for (const Case c : {Case{0, 0, 2009, 5}, Case{1, 3, 2010, 3}, Case{2, 7, 2009, 7}, Case{3, 0, 2010, 5}}) {
        SCOPED_TRACE(c.control);
        auto link = Row({{"arugyujto1", "M1"}});
        auto names = Row({{"gyujtonev", "Munka egy"}});
        TComponent controls[4] = {TComponent(nullptr), TComponent(nullptr), TComponent(nullptr), TComponent(nullptr)};
        FakeFront front;
        GyujtokodokFuncParams seen;
        front.answer = [&](void* arg) {
            auto* r = static_cast<GyujtokodokFuncParams*>(arg);
            seen = *r;
            std::strcpy(r->kod, "M2");
            std::strcpy(r->nev, "Munka ketto");
        };
        GyujtokodBrowser b(&front, link->FieldByName("arugyujto1"), names->FieldByName("gyujtonev"), &controls[0],
                           &controls[1], &controls[2], &controls[3]);
        EXPECT_TRUE(b.Browse(&controls[c.control], c.tipus));
        EXPECT_EQ(front.lastIndex, 11);
        EXPECT_EQ(seen.kulcs, c.kulcs);
        EXPECT_EQ(seen.tipus, c.askedType);
        EXPECT_EQ(seen.mode, 64);
        EXPECT_EQ(seen.select, 1);
        // Compares the code for key 2009 and the name for key 2010, each against the value its
        // field held before the lookup.
        EXPECT_STREQ(c.kulcs == 2009 ? seen.kod : seen.nev, c.kulcs == 2009 ? "M1" : "Munka egy");
        EXPECT_EQ(S(link->FieldByName("arugyujto1")->AsString()), "M2");
        EXPECT_EQ(S(names->FieldByName("gyujtonev")->AsString()), "Munka ketto");
        EXPECT_EQ(link->State(), dsBrowse);
        EXPECT_EQ(names->State(), dsBrowse);
    }
}

TEST(FkvszamBrowserTest, WritesTheChosenAccountCutToItsFields) {
    auto row = Row({{"szam", "311"}, {"nev", "Vevok"}});
    AnsiString askedNumber, askedName;
    bool choose = true;
    // This browser takes a callback instead of a front: the current number and name go in, the
    // chosen ones come out by reference, and the return value says whether a choice was made.
    FkvszamBrowser b([&](const AnsiString& n, const AnsiString& m, AnsiString& outN, AnsiString& outM) {
        askedNumber = n;
        askedName = m;
        outN = "31100001";
        outM = AnsiString(std::string(40, 'x').c_str());
        return choose;
    });
    EXPECT_TRUE(b.Browse(row->FieldByName("szam"), row->FieldByName("nev")));
    EXPECT_EQ(S(askedNumber), "311");
    EXPECT_EQ(S(askedName), "Vevok");
    // The 8 characters of 31100001 are cut to 7, and the 40-character name to 31. Both fields
    // would hold the full values, so the browser does the cutting.
    EXPECT_EQ(S(row->FieldByName("szam")->AsString()), "3110000");
    EXPECT_EQ(row->FieldByName("nev")->AsString().Length(), 31);
    // The callback still fills both outputs on the second call, so only its false return keeps
    // them from being written.
    choose = false;
    EXPECT_FALSE(b.Browse(row->FieldByName("szam"), row->FieldByName("nev")));
    EXPECT_EQ(S(row->FieldByName("szam")->AsString()), "3110000");
    // An empty callback counts as no choice: Browse returns false without calling it.
    EXPECT_FALSE(FkvszamBrowser(nullptr).Browse(row->FieldByName("szam"), nullptr));
}

TEST(PauseOnClickTest, SuspendsTheHandlerForTheScope) {
    InitWindows();
    TQzRadioButton button(nullptr);
    int clicks = 0;
    button.OnClick = [&](TObject*) { ++clicks; };
    {
        // Takes the handler off the button and puts it back when the scope ends, so code that
        // changes the button inside the scope does not fire OnClick.
        PauseOnClick<TQzRadioButton> pause(&button);
        EXPECT_FALSE(button.OnClick);
    }
    // An ASSERT, since the next line calls the handler and must not run if it was not restored.
    ASSERT_TRUE(button.OnClick);
    button.OnClick(&button);
    EXPECT_EQ(clicks, 1);
}

// ---- ArfolyamBrowser::FillRate over the parameter database ----

struct RateCase {
    const char* name;
    const char* currency;
    int32_t date;  // 0: null date (today)
    // 0 takes the selling rate, 1 the buying rate and 2 the middle rate. 3 stands for any default
    // and gives the buying rate.
    int kind;
    double start;  // the rate field's value before; -1 null
    // A negative number can mark null because no rate in the table is below zero.
    double expect; // -1: null
};

// The base is already a gtest fixture, so the parameter comes in through WithParamInterface.
// TestWithParam would add a second Test base.
class FillRateTest : public SzamlaModuleTest, public ::testing::WithParamInterface<RateCase> {
protected:
    void SetUp() override {
        SzamlaModuleTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so it has to be
        // checked here before the module is started.
        if (HasFatalFailure()) return;
        Start();
        ASSERT_NE(DMod(), nullptr);
        LocalCds<TDBWArfolyamCDS> rates;
        auto add = [&](const char* code, int32_t day, double vetel, double eladas, double kozep) {
            rates->Append();
            rates->mnbkod->SetAsString(code);
            rates->ervenyes->SetAsDateTime(LongToDate(day));
            rates->vetel->SetAsFloat(vetel);
            rates->eladas->SetAsFloat(eladas);
            rates->kozep->SetAsFloat(kozep);
            rates->Post();
        };
        // A rate is valid from its day until the next one of the same currency. For XUS on
        // 20260120 the row of 20260110 applies, and on 20260205 that of 20260201, whose buying
        // rate of 0 gives way to the middle rate, 405.
        add("XUS", 20260110, 390, 400, 395);
        add("XUS", 20260201, 0, 410, 405);  // no buying rate entered
        // Once this row is the valid one the result is null. The lookup does not go back to the
        // usable rates of 20260201.
        add("XUS", 20260301, 0, 0, 0);      // nothing usable
        add("XAU", 20260101, 500, 510, 505);
        CDSRecStore<arfolyam_rec, dbrec::param::ARFOLYAM> store(rates.get());
        ASSERT_EQ(DMod()->GetParam()->updateArfolyam(store, true), 0);
    }
};

TEST_P(FillRateTest, WritesTheRateValidOnTheDate) {
    const RateCase& c = GetParam();
    auto head = std::make_unique<TClientDataSet>(nullptr);
    head->FieldDefs()->Add("mnbkod", ftString, 4);
    head->FieldDefs()->Add("arfolyam", ftFloat);
    head->FieldDefs()->Add("teljesites", ftDateTime);
    head->CreateDataSet();
    head->Append();
    head->FieldByName("mnbkod")->SetAsString(c.currency);
    // Left unset for 0, so the date field is null and the lookup uses today. That case needs a
    // clock at or past 20260101, the day of the only XAU rate, and then expects 510.
    if (c.date) head->FieldByName("teljesites")->SetAsDateTime(LongToDate(c.date));
    if (c.start >= 0) head->FieldByName("arfolyam")->SetAsFloat(c.start);
    head->Post();
    ArfolyamBrowser b(DMod()->GetParam(), head->FieldByName("mnbkod"), head->FieldByName("arfolyam"),
                      head->FieldByName("teljesites"));
    // True also when no rate is found. The caller sees that from the cleared rate field, not from
    // the return value.
    EXPECT_TRUE(b.FillRate(c.kind));
    EXPECT_EQ(head->State(), dsBrowse);
    TField* rate = head->FieldByName("arfolyam");
    if (c.expect < 0) {
        EXPECT_TRUE(rate->IsNull()) << rate->AsFloat();
    } else {
        // Null is checked apart from the value because a null field reads as 0, which would pass
        // for the case that expects a real 0.
        EXPECT_FALSE(rate->IsNull());
        EXPECT_DOUBLE_EQ(rate->AsFloat(), c.expect);
    }
}

// With an empty currency a rate of 250 is cleared to null, while 0 and null stay as they are. XBA
// has no rates of its own, so the XAU and XUS rows on either side of it in code order must not be
// picked up.
INSTANTIATE_TEST_SUITE_P(
    Dates, FillRateTest,
    ::testing::Values(RateCase{"BetweenTwoRatesTakesTheEarlier", "XUS", 20260120, 1, 123, 390},
                      RateCase{"OnTheDaySelling", "XUS", 20260110, 0, 123, 400},
                      RateCase{"Middle", "XUS", 20260115, 2, 123, 395},
                      RateCase{"DefaultKindIsBuying", "XUS", 20260115, 3, 123, 390},
                      RateCase{"ZeroBuyingGivesTheMiddle", "XUS", 20260205, 1, 123, 405},
                      RateCase{"ZeroBuyingDefaultKind", "XUS", 20260205, 3, 123, 405},
                      RateCase{"SellingOfTheSecondRate", "XUS", 20260205, 0, 123, 410},
                      RateCase{"NothingUsableClears", "XUS", 20260302, 1, 123, -1},
                      RateCase{"BeforeTheFirstRateClears", "XUS", 20260101, 1, 123, -1},
                      RateCase{"NoRatesClears", "XBG", 20260601, 1, 123, -1},
                      RateCase{"AnotherCurrencysRateDoesNotCount", "XBA", 20260601, 2, 123, -1},
                      RateCase{"EmptyCurrencyClears", "", 20260120, 1, 250, -1},
                      RateCase{"EmptyCurrencyLeavesZero", "", 20260120, 1, 0, 0},
                      RateCase{"EmptyCurrencyLeavesNull", "", 20260120, 1, -1, -1},
                      RateCase{"NullDateIsToday", "XAU", 0, 0, 123, 510}),
    [](const auto& info) { return casename::Make(info.index, info.param.name); });

// With null fields the browser supplies its own currency, rate and date fields, so FillRate can
// run without a caller's dataset. The parameter database is null as well, and the call still
// returns true with the rate left null.
TEST_F(SzamlaModuleTest, ArfolyamBrowserWithoutFieldsWorksOnItsOwnRow) {
    ArfolyamBrowser b(nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(b.currencyField, nullptr);
    ASSERT_NE(b.rateField, nullptr);
    ASSERT_NE(b.dateField, nullptr);
    EXPECT_EQ(S(b.rateField->FieldName), "arfolyam");
    EXPECT_TRUE(b.FillRate());
    EXPECT_TRUE(b.rateField->IsNull());
}

}  // namespace
}  // namespace szamlatest
