// The exchange-rate screen and the download of the national bank's middle rates: the periods,
// the mandatory rates, "new", the "^" codes, the re-keying save, and the download against the
// loopback server (three days stored, units converted, stored days kept, every failure storing
// nothing, an answer with a currency or a day not asked for refused whole), with the request
// checked against the service's schema.
#include <QApplication>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/vcl/dbctrls.h"
#include "platform/sys/codepage.h"
#include "tests/platform/net/loopback.h"
#include "tests/tervix/framework/tempdir.h"
#include "tests/tervix/modules/felugyelet/fixture.h"
#include "tervix/db/datasets/param/arfolyamcds.h"
#include "tervix/db/records/param.h"
#include "tervix/modules/torzs/arfolyamform.h"
#include "tervix/modules/torzs/mnbarfolyam.h"
#include "tervix/modules/torzs/torzsmodule.h"

namespace {

// The folder of the original files. The server answers from copies with moved dates, while the
// schema is read from here.
const std::string kAnswers = loopback::Answers();

struct Stored {
    double vetel, kozep, eladas;
};

int ThisYear() {
    uint16_t y, m, d;
    DecodeDate(Date(), y, m, d);
    return y;
}

// The answers of the download are dated in this year, as the download asks for this year's rates.
std::string ThisYears(std::string text, int year) {
    const std::string from = "date=\"2026-", to = "date=\"" + std::to_string(year) + "-";
    // The search goes on after the inserted text, not at it: in 2026 the new text equals the old
    // one, and a search from the same place would find it forever.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
    return text;
}

// Each suite built on this class, the parameterised ones too, runs the static set-up and tear-down
// for itself and so gets a fresh folder and server. The currencies and the module are per test:
// SetUp() stores three currencies, Start() or Open() brings up the module, and only then can rates
// be added or read. PointServiceAt() comes before that in each download test.
class ArfolyamTest : public loopback::ServerSuite<FelugyeletFixture> {
protected:
    // One server per suite over the answer files, moved to this year, and the answers the tests
    // write while it runs.
    static void SetUpTestSuite() {
        answers_ = new TempDir;
        for (const auto& e : std::filesystem::directory_iterator(kAnswers))
            answers_->Write(e.path().filename().string(), ThisYears(loopback::ReadAll(e.path().string()), Year()));
        server_ = new loopback::Server;
        // When the server can't start, server_ stays null: the download tests skip on it, and the
        // tests of the screen run on without a server.
        if (!server_->Start(answers_->path())) {
            delete server_;
            server_ = nullptr;
        }
    }
    static void TearDownTestSuite() {
        ServerSuite::TearDownTestSuite();
        delete answers_;
        answers_ = nullptr;
    }
    // An answer of the service whose rate list holds `days` (the "Day" elements), as a file the
    // server answers with.
    static std::string WriteAnswer(const std::string& name, const std::string& days) {
        std::string inner = "<MNBExchangeRates>" + days + "</MNBExchangeRates>", escaped;
        // The rate list is a document inside a document: it travels as escaped text, so the outer
        // parser sees one string and the list has to be parsed a second time. Going character by
        // character keeps the ampersand of an escape already written from being escaped again.
        for (char c : inner) escaped += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : std::string(1, c);
        answers_->Write(name, "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                              "<soap:Body><GetExchangeRatesResponse xmlns=\"http://www.mnb.hu/webservices/\"><GetExchangeRatesResult>" +
                                  escaped + "</GetExchangeRatesResult></GetExchangeRatesResponse></soap:Body></soap:Envelope>");
        return name;
    }
    void SetUp() override {
        FelugyeletFixture::SetUp();
        // PointServiceAt() writes into this folder, and an ofstream does not create a missing one,
        // so its file would be lost without a word.
        std::filesystem::create_directories(dir / "cfg");
        RDMDb* db = SystemDb();
        // Empties the currencies before adding its own. The search starts again from the first
        // record after each deletion, so it doesn't depend on where a deletion leaves the
        // position.
        for (int s = db->recFirst(dbrec::biltosys::DEVIZA); s == 0; s = db->recFirst(dbrec::biltosys::DEVIZA)) db->deleteRec();
        AddCurrency("EUR", 1, 1);
        AddCurrency("USD", 1, 2);
        AddCurrency("JPY", jpyUnit_, 3);
    }
    void TearDown() override {
        // The form goes before the module that opened it, and the module before the fixture it was
        // started on.
        delete ArfolyamForm;
        module_.reset();
        FelugyeletFixture::TearDown();
    }
    void AddCurrency(const char* code, int unit, int importance) {
        deviza_rec r{};
        std::strncpy(r.mnbkod, code, sizeof r.mnbkod - 1);
        std::strncpy(r.devizanev, code, sizeof r.devizanev - 1);
        r.valtasiegyseg = unit;
        // In a currency record this field holds the importance; in a rate record the field of the
        // same name holds the middle rate.
        r.rogzitesido = importance;
        ASSERT_EQ(SystemDb()->fillNew(dbrec::biltosys::DEVIZA, &r), 0);
    }
    // The module, started once per test.
    void Start() {
        if (module_) return;
        module_ = std::make_unique<TorzsGuiModule>("");
        EXPECT_TRUE(module_->Init(context));
    }
    TArfolyamForm* Open() {
        Start();
        module_->Front()->CallFunc(tzDevizaArfolyamok, nullptr);
        QApplication::processEvents();
        return static_cast<TArfolyamForm*>(ArfolyamForm);
    }
    // The screen over two rates of EUR, 1 and 10 December, every rate listed.
    TArfolyamForm* TwoDecemberRates() {
        Start();
        AddRate("EUR", 20261201, 380, 385, 390);
        AddRate("EUR", 20261210, 381, 386, 391);
        TArfolyamForm* f = Open();
        f->choose("EUR", 0);
        return f;
    }
    // Needs a started module: module_ is null before Start(), so AddRate() and Rates() may not be
    // called earlier.
    RDMDb* ParamDb() { return session->getModuleDb(1, module_->GetDMod()->GetModCeg()[1]); }
    void AddRate(const char* code, int32_t date, double vetel, double kozep, double eladas) {
        arfolyam_rec r{};
        std::strncpy(r.mnbkod, code, sizeof r.mnbkod - 1);
        r.ervenyes = date;
        r.vetel = vetel;
        r.eladas = eladas;
        // The middle rate is kept as whole thousandths: 385.125 becomes 385125. Rounding matters,
        // as a product that lands just below the whole number would otherwise lose a thousandth.
        // The 32 bits hold rates up to 2147483.647.
        r.rogzitesido = static_cast<int32_t>(std::lround(kozep * 1000));
        ASSERT_EQ(ParamDb()->fillNew(dbrec::param::ARFOLYAM, &r), 0);
    }
    // "code:date" of every stored rate, with its three rates.
    std::map<std::string, Stored> Rates() {
        std::map<std::string, Stored> out;
        arfolyam_rec r{};
        for (int s = ParamDb()->recFirst(dbrec::param::ARFOLYAM); s == 0; s = ParamDb()->recNext()) {
            if (ParamDb()->recRead(r) != 0) break;
            out[std::string(r.mnbkod) + ":" + std::to_string(Val(r.ervenyes))] = {Val(r.vetel), Val(r.rogzitesido) / 1000.0, Val(r.eladas)};
        }
        return out;
    }
    void PointServiceAt(const std::string& url) {
        std::ofstream(dir / "cfg/torzs.cfg") << "-" << kMnbEndpointKey << "=" << url << "\n";
    }
    // Looks for the text as a part of the form calls and message boxes recorded so far. A negative
    // check therefore covers what came before the download too.
    bool Shown(const AnsiString& text) const {
        for (const auto& c : formSlots.calls)
            if (c.find(text.str()) != std::string::npos) return true;
        for (const auto& b : boxes.boxes)
            if (b.text.find(text.str()) != std::string::npos || b.heading.find(text.str()) != std::string::npos) return true;
        return false;
    }
    std::vector<int32_t> ListedDates(TArfolyamForm* f) {
        std::vector<int32_t> out;
        // Moves the list itself: afterwards it stands at its end, so a test that needs a certain
        // row must go there again.
        for (f->list->First(); !f->list->Eof(); f->list->Next()) out.push_back(DateToLong(f->list->FieldByName("ervenyes")->AsDateTime()));
        return out;
    }
    // The days are taken from the date, not from its number: one day before 1 March 2026 is
    // 20260228, where 20260301 less 1 would give 20260300.
    static int32_t Today(int minusDays = 0) { return DateToLong(Date() - minusDays); }
    static int Year() { return ThisYear(); }

    int jpyUnit_ = 100;
    std::unique_ptr<TorzsGuiModule> module_;
    inline static TempDir* answers_ = nullptr;
};

const AnsiString kLoaded = "MNB árfolyamok betöltése sikeresen befejeződött!"_a;
const AnsiString kFailed = "MNB árfolyamok betöltése nem sikerült!"_a;

TEST_F(ArfolyamTest, FrontFunctionOpensTheScreenWithTheFirstCurrencyAndTenDays) {
    TArfolyamForm* f = Open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->chosenCurrency(), "EUR");
    EXPECT_EQ(f->cbDatumFilter->Text(), "10 nap");
    EXPECT_EQ(f->Caption(), "Deviza árfolyamok"_a);
    EXPECT_FALSE(f->btnDeviza->Visible());
}

TEST_F(ArfolyamTest, FourPeriods) {
    const int32_t lastYear = (Year() - 1) * 10000 + 1231, nextYear = (Year() + 1) * 10000 + 101;
    Start();
    // Both edges of the two moving periods: day 10 is in and day 11 out, day 30 in and day 31 out.
    // They are stored newest first, while the list is expected oldest first.
    const int32_t days[] = {Today(0), Today(5), Today(10), Today(11), Today(30), Today(31)};
    for (int32_t d : days) AddRate("EUR", d, 1, 2, 3);
    AddRate("EUR", lastYear, 1, 2, 3);
    AddRate("EUR", nextYear, 1, 2, 3);
    AddRate("USD", Today(1), 1, 2, 3);
    TArfolyamForm* f = Open();
    ASSERT_NE(f, nullptr);
    using V = std::vector<int32_t>;
    // The rate of next year is missing: the period ends today.
    EXPECT_EQ(ListedDates(f), (V{Today(10), Today(5), Today(0)}));
    // The second argument picks the period: 0 is all, 1 the last ten days, 2 the last thirty, 4
    // this year.
    f->choose("EUR", 2);
    EXPECT_EQ(ListedDates(f), (V{Today(30), Today(11), Today(10), Today(5), Today(0)}));
    f->choose("EUR", 4);
    // Worked out from the calendar, since early in the year some of the days fall into the last
    // one: on 15 January, 30 and 31 days back are in December. The loop runs from the oldest to
    // match the list's order.
    V thisYear;
    for (int i = 5; i >= 0; --i)
        if (days[i] / 10000 == Year()) thisYear.push_back(days[i]);
    EXPECT_EQ(ListedDates(f), thisYear);
    f->choose("EUR", 0);
    // Six days of EUR, the one of last year and the one of next year; the USD rate stays out.
    EXPECT_EQ(ListedDates(f).size(), 8u);
    f->choose("USD", 0);
    EXPECT_EQ(ListedDates(f), (V{Today(1)}));

    // choosing in the boxes reads the list again
    f->choose("EUR", 1);
    // Chooses a row by its shown text, as a user would. A text not in the box selects nothing,
    // which the checks after it bring to light.
    auto pick = [](TDBLookupComboBox* box, const AnsiString& text) {
        for (int i = 0; i < box->ListCount(); ++i)
            if (box->ListText(i) == text) box->SelectListRow(i);
    };
    pick(f->cbDevizaFilter, "USD");
    EXPECT_EQ(f->chosenCurrency(), "USD");
    EXPECT_EQ(ListedDates(f), (V{Today(1)}));
    pick(f->cbDevizaFilter, "EUR");
    EXPECT_EQ(ListedDates(f), (V{Today(10), Today(5), Today(0)}));
    pick(f->cbDatumFilter, "Összes"_a);
    EXPECT_EQ(ListedDates(f).size(), 8u);
}

TEST_F(ArfolyamTest, CaretCurrencyListsNothing) {
    Start();
    // Stored directly and then asked for with all periods, so neither a missing record nor the
    // period explains the empty list.
    AddRate("^EU", Today(1), 1, 2, 3);
    TArfolyamForm* f = Open();
    f->choose("^EU", 0);
    EXPECT_EQ(f->list->RecordCount(), 0);
}

TEST_F(ArfolyamTest, NewProposesTodayAndTheChosenCurrencyAndZeroBuyingRateIsRefused) {
    TArfolyamForm* f = Open();
    f->choose("USD", 0);
    f->newRec();
    EXPECT_EQ(f->getMode(), 4);
    EXPECT_EQ(f->edit->FieldByName("mnbkod")->AsString(), "USD");
    EXPECT_EQ(DateToLong(f->edit->FieldByName("ervenyes")->AsDateTime()), Today());

    f->edit->Edit();
    f->edit->FieldByName("vetel")->SetAsFloat(0);
    f->edit->FieldByName("kozep")->SetAsFloat(372.5);
    f->edit->FieldByName("eladas")->SetAsFloat(380);
    f->edit->Post();
    int reason = 0;
    EXPECT_FALSE(f->commitRec(reason));
    EXPECT_TRUE(Rates().empty());
    EXPECT_TRUE(Shown("Vétel"_a));

    // The refused record is still being edited with its other values, so mending the one field is
    // enough for the save.
    f->edit->Edit();
    f->edit->FieldByName("vetel")->SetAsFloat(365);
    f->edit->Post();
    EXPECT_TRUE(f->commitRec(reason)) << reason;
    const auto stored = Rates();
    ASSERT_EQ(stored.count("USD:" + std::to_string(Today())), 1u);
    EXPECT_DOUBLE_EQ(stored.at("USD:" + std::to_string(Today())).kozep, 372.5);
    EXPECT_EQ(f->list->RecordCount(), 1);
}

TEST_F(ArfolyamTest, DateChangeInModifyReKeysTheShownRowAndAnotherRatesDateIsRefused) {
    TArfolyamForm* f = TwoDecemberRates();
    ASSERT_EQ(f->list->RecordCount(), 2);
    f->list->First();
    EXPECT_EQ(f->CurrentKey().number, 20261201);
    f->edit->Edit();
    // The date is part of the key, so this save must move the record: the old key has to vanish,
    // the count stays at two and the rates come along.
    f->edit->FieldByName("ervenyes")->SetAsDateTime(LongToDate(20261205));
    f->edit->Post();
    int reason = 0;
    EXPECT_TRUE(f->commitRec(reason)) << reason;
    auto stored = Rates();
    EXPECT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored.count("EUR:20261201"), 0u);
    ASSERT_EQ(stored.count("EUR:20261205"), 1u);
    EXPECT_DOUBLE_EQ(stored.at("EUR:20261205").vetel, 380);
    // The screen follows the record to its new key; the next edit relies on that.
    EXPECT_EQ(f->CurrentKey().number, 20261205);

    // onto the date of the other rate: refused, both kept as they were
    f->edit->Edit();
    f->edit->FieldByName("ervenyes")->SetAsDateTime(LongToDate(20261210));
    f->edit->Post();
    EXPECT_FALSE(f->commitRec(reason));
    EXPECT_NE(reason, 0);
    stored = Rates();
    EXPECT_EQ(stored.size(), 2u);
    EXPECT_DOUBLE_EQ(stored.at("EUR:20261205").vetel, 380);
    EXPECT_DOUBLE_EQ(stored.at("EUR:20261210").vetel, 381);
}

TEST_F(ArfolyamTest, DeleteErasesTheShownRate) {
    TArfolyamForm* f = TwoDecemberRates();
    f->list->Last();
    // Yes is set for both the form's question and the message box, so the confirmation is answered
    // whichever of them asks.
    formSlots.answer = kAnswerYes;
    boxes.answer = kAnswerYes;
    int reason = 0;
    EXPECT_TRUE(f->deleteRec(reason)) << reason;
    const auto stored = Rates();
    EXPECT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.count("EUR:20261201"), 1u);
}

TEST_F(ArfolyamTest, ScreenshotOfAMonthOfRates) {
    Start();
    // Days 0 to 29 back all lie within the thirty-day period. The last row is today's, with i = 0,
    // so its middle rate is 385.125 and is shown with a comma and four decimals.
    for (int i = 0; i < 30; ++i) AddRate("EUR", Today(i), 380 + i * 0.25, 385.125 + i * 0.25, 390.5 + i * 0.25);
    TArfolyamForm* f = Open();
    f->choose("EUR", 2);
    EXPECT_EQ(f->list->RecordCount(), 30);
    f->list->Last();
    EXPECT_EQ(f->list->FieldByName("kozep")->DisplayText(), "385,1250"_a);
    SaveScreenshot(f->WindowWidget(), "torzs_arfolyam");
}

// ---- the download ----

TEST_F(ArfolyamTest, DownloadStoresThreeMiddleRatesAndTheRequestFollowsTheSchema) {
    if (!server_) GTEST_SKIP() << "python3 is missing (scripts/install-deps)";
    PointServiceAt(server_->Url(200, 0, "mnb_three.xml"));
    TArfolyamForm* f = Open();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->downloadRates());
    EXPECT_TRUE(Shown(kLoaded));
    const auto stored = Rates();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_DOUBLE_EQ(stored.at("EUR:20260105").kozep, 385.12);
    EXPECT_DOUBLE_EQ(stored.at("EUR:20260106").kozep, 386.5);
    EXPECT_DOUBLE_EQ(stored.at("EUR:20260107").kozep, 387);
    // The download fills only the middle rate. The other two stay 0, a value the screen itself
    // refuses for the buying rate on saving.
    EXPECT_DOUBLE_EQ(stored.at("EUR:20260105").vetel, 0);
    EXPECT_DOUBLE_EQ(stored.at("EUR:20260105").eladas, 0);

    const std::string body = server_->LastBody();
    EXPECT_EQ(loopback::SchemaErrors(loopback::BodyPayload(body), kAnswers + "/mnb_arfolyamok.xsd"), "") << body;
    const std::string y = std::to_string(Year());
    // The whole year and the one chosen currency are asked for, whatever period the list shows.
    EXPECT_NE(body.find("<startDate>" + y + "-01-01</startDate><endDate>" + y + "-12-31</endDate><currencyNames>EUR</currencyNames>"),
              std::string::npos)
        << body;
    EXPECT_NE(server_->LastHeaders().find("SOAPAction: \"http://www.mnb.hu/webservices/MNBArfolyamServiceSoap/GetExchangeRates\""),
              std::string::npos);

    // the list shows the new days only when the period covers them
    EXPECT_EQ(f->list->RecordCount(), 0);
    f->choose("EUR", 0);
    EXPECT_EQ(f->list->RecordCount(), 3);
}

TEST_F(ArfolyamTest, AnswerFilesFollowTheSchema) {
    // mnb_point.xml fits the schema and is still refused by the download in a test below, so the
    // schema alone does not tell whether an answer is accepted.
    for (const char* file : {"mnb_three.xml", "mnb_jpy.xml", "mnb_point.xml"})
        EXPECT_EQ(loopback::SchemaErrors(loopback::BodyPayload(loopback::ReadAll(kAnswers + "/" + file)), kAnswers + "/mnb_arfolyamok.xsd"), "")
            << file;
}

TEST_F(ArfolyamTest, DayStoredBeforeKeepsItsRates) {
    if (!server_) GTEST_SKIP() << "python3 is missing (scripts/install-deps)";
    PointServiceAt(server_->Url(200, 0, "mnb_three.xml"));
    Start();
    // mnb_three.xml has 386.5 for this day; the stored 384.5 must win, and the two other days are
    // still added.
    AddRate("EUR", 20260106, 380, 384.5, 390);
    TArfolyamForm* f = Open();
    EXPECT_TRUE(f->downloadRates());
    const auto stored = Rates();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_DOUBLE_EQ(stored.at("EUR:20260106").vetel, 380);
    EXPECT_DOUBLE_EQ(stored.at("EUR:20260106").kozep, 384.5);
    EXPECT_DOUBLE_EQ(stored.at("EUR:20260106").eladas, 390);
    EXPECT_DOUBLE_EQ(stored.at("EUR:20260107").kozep, 387);
}

struct UnitCase {
    const char* name;
    int unit;
    // The published 251.37 is for 100 units. For a unit of 1 it is divided to 2.5137 and rounded
    // to thousandths, 2.514; for 1000 it is multiplied to 2513.7.
    double stored;
};

class ArfolyamUnits : public ArfolyamTest, public ::testing::WithParamInterface<UnitCase> {
protected:
    void SetUp() override {
        // Must come first: the base SetUp() writes jpyUnit_ into the currency record.
        jpyUnit_ = GetParam().unit;
        ArfolyamTest::SetUp();
    }
};

TEST_P(ArfolyamUnits, RatePer100UnitsIsStoredForTheCurrencysUnit) {
    if (!server_) GTEST_SKIP() << "python3 is missing (scripts/install-deps)";
    PointServiceAt(server_->Url(200, 0, "mnb_jpy.xml"));
    TArfolyamForm* f = Open();
    f->choose("JPY", 0);
    EXPECT_TRUE(f->downloadRates());
    const auto stored = Rates();
    ASSERT_EQ(stored.count("JPY:20260105"), 1u);
    EXPECT_DOUBLE_EQ(stored.at("JPY:20260105").kozep, GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Table, ArfolyamUnits,
                         ::testing::Values(UnitCase{"Unit100AsPublished", 100, 251.37}, UnitCase{"Unit1Divided", 1, 2.514},
                                           UnitCase{"Unit1000Multiplied", 1000, 2513.7}),
                         [](const ::testing::TestParamInfo<UnitCase>& i) { return std::string(i.param.name); });

struct FailureCase {
    const char* name;
    int status;
    const char* file;
    bool refused;
};

class ArfolyamFailures : public ArfolyamTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ArfolyamFailures, StoreNothingAndSayItFailed) {
    if (!server_) GTEST_SKIP() << "python3 is missing (scripts/install-deps)";
    const FailureCase& c = GetParam();
    PointServiceAt(c.refused ? "http://127.0.0.1:" + std::to_string(loopback::RefusingPort()) + "/x" : server_->Url(c.status, 0, c.file));
    TArfolyamForm* f = Open();
    EXPECT_FALSE(f->downloadRates());
    EXPECT_TRUE(Rates().empty());
    EXPECT_TRUE(Shown(kFailed));
    EXPECT_FALSE(Shown(kLoaded));
    // A relative path: a failed download may leave no such file in the working directory.
    EXPECT_FALSE(std::filesystem::exists("MNBArfolyam.xtr"));
}

// Seven of the rows get status 200 from the server and must fail on their content alone.
// WrongService is an answer of the VAT service, which holds no rate list.
INSTANTIATE_TEST_SUITE_P(Table, ArfolyamFailures,
                         ::testing::Values(FailureCase{"DecimalPoint", 200, "mnb_point.xml", false},
                                           FailureCase{"Fault", 500, "mnb_fault.xml", false},
                                           FailureCase{"BrokenInnerDocument", 200, "mnb_brokeninner.xml", false},
                                           FailureCase{"ImpossibleDate", 200, "mnb_baddate.xml", false},
                                           // a middle rate of 0 among good ones refuses the whole answer
                                           FailureCase{"ZeroRate", 200, "mnb_zero.xml", false},
                                           // the rate list declares entities: refused before any is expanded
                                           FailureCase{"InnerDocumentType", 200, "mnb_entities.xml", false},
                                           FailureCase{"NotXml", 200, "broken.html", false},
                                           FailureCase{"Http500", 500, "broken.html", false},
                                           FailureCase{"WrongService", 200, "vies_valid.xml", false},
                                           FailureCase{"Refused", 200, "", true}),
                         [](const ::testing::TestParamInfo<FailureCase>& i) { return std::string(i.param.name); });

// Answers holding a rate that was not asked for: another currency, or a day outside this year.
// "{Y}", "{Y-1}" and "{Y+1}" stand for this year and its neighbours.
struct ForeignCase {
    const char* name;
    const char* days;
    // UTF-8 with the same year marks as the days; the marks are filled in and the text converted
    // before it is looked for.
    const char* reason;
};

std::string WithYears(std::string text) {
    const int y = ThisYear();
    // Each mark ends in a brace, so "{Y}" can't match inside "{Y-1}" and their order is free. The
    // digits put in hold no mark, so the search may start from the beginning each time. In 2026
    // "{Y-1}.12.31" becomes "2025.12.31".
    for (auto [mark, year] : {std::pair<std::string, int>{"{Y-1}", y - 1}, {"{Y+1}", y + 1}, {"{Y}", y}})
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark)) text.replace(at, mark.size(), std::to_string(year));
    return text;
}

class ArfolyamForeignAnswers : public ArfolyamTest, public ::testing::WithParamInterface<ForeignCase> {};

TEST_P(ArfolyamForeignAnswers, AreRefusedWholeAndNothingStoredChanges) {
    if (!server_) GTEST_SKIP() << "python3 is missing (scripts/install-deps)";
    const ForeignCase& c = GetParam();
    PointServiceAt(server_->Url(200, 0, WriteAnswer(std::string(c.name) + ".xml", WithYears(c.days))));
    Start();
    const int y = Year();
    // The stored rates sit on days the foreign rates aim at: USD on 5 January, EUR on 6 January
    // and on 31 December of last year, with other values. An overwritten rate would thus show.
    AddRate("EUR", y * 10000 + 106, 380, 384.5, 390);
    AddRate("USD", y * 10000 + 105, 350, 351, 352);
    AddRate("EUR", (y - 1) * 10000 + 1231, 370, 371, 372);
    const auto before = Rates();
    TArfolyamForm* f = Open();
    f->choose("EUR", 0);
    EXPECT_FALSE(f->downloadRates());
    const auto after = Rates();
    // With equal sizes, finding each old key below means nothing was added either, not even the
    // good rate of 5 January that stands beside a foreign one.
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [key, rate] : before) {
        ASSERT_EQ(after.count(key), 1u) << key;
        EXPECT_DOUBLE_EQ(after.at(key).vetel, rate.vetel) << key;
        EXPECT_DOUBLE_EQ(after.at(key).kozep, rate.kozep) << key;
        EXPECT_DOUBLE_EQ(after.at(key).eladas, rate.eladas) << key;
    }
    EXPECT_TRUE(Shown(kFailed));
    // The general message is not enough; the user must also see which currency or day was refused.
    EXPECT_TRUE(Shown(AnsiString(sys::FromUtf8(WithYears(c.reason))))) << WithYears(c.reason);
    EXPECT_FALSE(Shown(kLoaded));
}

// Two rows carry a good rate before the foreign one, so dropping only the foreign one would fail
// them. The code is compared letter by letter: eur is not EUR, and the message repeats it as it
// came.
INSTANTIATE_TEST_SUITE_P(
    Table, ArfolyamForeignAnswers,
    ::testing::Values(
        ForeignCase{"AnotherCurrencyBesideTheAskedOne",
                    "<Day date=\"{Y}-01-05\"><Rate unit=\"1\" curr=\"EUR\">385,12</Rate><Rate unit=\"1\" curr=\"USD\">352,1</Rate></Day>",
                    "A válasz nem kért devizanem árfolyamát is tartalmazza: USD"},
        ForeignCase{"OnlyAnotherCurrency", "<Day date=\"{Y}-01-05\"><Rate unit=\"1\" curr=\"USD\">352,1</Rate></Day>",
                    "A válasz nem kért devizanem árfolyamát is tartalmazza: USD"},
        ForeignCase{"TheCodeInOtherLetters", "<Day date=\"{Y}-01-06\"><Rate unit=\"1\" curr=\"eur\">386,5</Rate></Day>",
                    "A válasz nem kért devizanem árfolyamát is tartalmazza: eur"},
        ForeignCase{"ADayOfLastYear",
                    "<Day date=\"{Y}-01-05\"><Rate unit=\"1\" curr=\"EUR\">385,12</Rate></Day>"
                    "<Day date=\"{Y-1}-12-31\"><Rate unit=\"1\" curr=\"EUR\">399</Rate></Day>",
                    "A válasz a kért időszakon kívüli nap árfolyamát is tartalmazza: {Y-1}.12.31"},
        ForeignCase{"ADayOfNextYear", "<Day date=\"{Y+1}-01-01\"><Rate unit=\"1\" curr=\"EUR\">399</Rate></Day>",
                    "A válasz a kért időszakon kívüli nap árfolyamát is tartalmazza: {Y+1}.01.01"}),
    [](const ::testing::TestParamInfo<ForeignCase>& i) { return std::string(i.param.name); });

struct DateCase {
    const char* name;
    int32_t date;
    const char* text;
};

class MnbDates : public ::testing::TestWithParam<DateCase> {};

// 20260101 gives "2026-01-01": the zeros in front of the month and the day stay, in the form the
// request's start and end dates have.
TEST_P(MnbDates, AreWrittenYearMonthDay) { EXPECT_EQ(MnbDateText(GetParam().date), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(Table, MnbDates,
                         ::testing::Values(DateCase{"YearStart", 20260101, "2026-01-01"}, DateCase{"YearEnd", 20261231, "2026-12-31"},
                                           DateCase{"Leap", 20240229, "2024-02-29"}),
                         [](const ::testing::TestParamInfo<DateCase>& i) { return std::string(i.param.name); });

}  // namespace
