// The tax-number checks: the rules on a table of cases, the Hungarian numbers against
// python-stdnum, and the EU VAT-number client (and the checker's online option) against the
// loopback server answering with files written from the service's schema.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>

#include "tests/platform/net/loopback.h"
#include "tervix/modules/partner/adoszamellenorzes.h"
#include "tervix/modules/partner/checkvatclient.h"

namespace {

const std::string kAnswers = loopback::Answers();

// kind is 0 for a Hungarian tax number, 1 for a community number with a known country prefix and 2
// when the text is neither. result is 0 for a valid number, 2 for a wrong form or VAT code and 3
// for a wrong check digit.
struct TaxCase {
    // Goes into the test's name through the lambda under the table, so it must be unique and hold
    // letters, digits and underscores only, as GoogleTest demands.
    const char* name;
    const char* input;
    bool valid;
    // vatCode is also 2 where no code from 1 to 5 was accepted: "12345676-6-41" expects 2, not 6,
    // and so do the community numbers, which carry no code.
    int result, kind, vatCode;
    // The number as Check() leaves it: blanks gone, letters in upper case, and the dashes dropped
    // only when they split the text 8-1-2. "12345676-241" therefore keeps its dash.
    const char* number;
    const char* country;
};

class TaxNumbers : public ::testing::TestWithParam<TaxCase> {};

TEST_P(TaxNumbers, FollowTheRules) {
    const TaxCase& c = GetParam();
    AdoszamEllenorzes a;
    EXPECT_EQ(a.Check(c.input), c.valid);
    EXPECT_EQ(a.result, c.result);
    EXPECT_EQ(a.kind, c.kind);
    EXPECT_EQ(a.vatCode, c.vatCode);
    EXPECT_EQ(a.number, AnsiString(c.number));
    EXPECT_EQ(a.countryCode, AnsiString(c.country));
    EXPECT_EQ(a.onlineDone, 0);
}

// In 12345676 the first seven digits weighted 9, 7, 3, 1, 9, 7, 3 add up to 144, and 10 less the
// last digit 4 gives the check digit 6. 12345677 has the right form but the wrong digit, hence
// result 3.
INSTANTIATE_TEST_SUITE_P(
    Table, TaxNumbers,
    ::testing::Values(TaxCase{"Dashed", "12345676-2-41", true, 0, 0, 2, "12345676241", ""},
                      TaxCase{"Plain", "12345676241", true, 0, 0, 2, "12345676241", ""},
                      TaxCase{"Spaces", "12345676 2 41", true, 0, 0, 2, "12345676241", ""},
                      TaxCase{"VatCode5", "12345676-5-41", true, 0, 0, 5, "12345676541", ""},
                      TaxCase{"VatCode6", "12345676-6-41", false, 2, 0, 2, "12345676641", ""},
                      TaxCase{"VatCode0", "12345676041", false, 2, 0, 2, "12345676041", ""},
                      TaxCase{"WrongCheckDigit", "12345677-2-41", false, 3, 0, 2, "12345677241", ""},
                      TaxCase{"TwelveCharacters", "12345676-241", false, 2, 0, 2, "12345676-241", ""},
                      TaxCase{"DashesMisplaced", "1234567-62-41", false, 2, 0, 2, "1234567-62-41", ""},
                      TaxCase{"LetterInside", "1234567A241", false, 2, 0, 2, "1234567A241", ""},
                      TaxCase{"ThreeCharacters", "123", false, 2, 2, 2, "123", ""},
                      TaxCase{"Empty", "", false, 2, 2, 2, "", ""},
                      TaxCase{"German", "DE123456789", true, 0, 1, 2, "DE123456789", "DE"},
                      TaxCase{"GermanLetterAtEnd", "DE12345678X", false, 2, 1, 2, "DE12345678X", "DE"},
                      TaxCase{"GermanTooShort", "DE12345678", false, 2, 1, 2, "DE12345678", "DE"},
                      TaxCase{"UnknownCountry", "XX123456789", false, 2, 2, 2, "XX123456789", ""},
                      TaxCase{"LowerCaseCountry", "de123456789", true, 0, 1, 2, "DE123456789", "DE"},
                      TaxCase{"LowerCaseHungarianCommunity", "hu12892312", true, 0, 1, 2, "HU12892312", "HU"},
                      TaxCase{"MixedCaseHungarianCommunity", "hU12892312", true, 0, 1, 2, "HU12892312", "HU"},
                      TaxCase{"LeadingBlankHungarianCommunity", " HU12892312", true, 0, 1, 2, "HU12892312", "HU"},
                      TaxCase{"LeadingBlankHungarian", " 12345676-2-41", true, 0, 0, 2, "12345676241", ""},
                      TaxCase{"BlanksOnly", "     ", false, 2, 2, 2, "", ""},
                      TaxCase{"ThreeCharactersSpaced", "1 2 3", false, 2, 2, 2, "123", ""},
                      TaxCase{"BritishHealthAuthority", "GBHA123", true, 0, 1, 2, "GBHA123", "GB"},
                      TaxCase{"BritishTwelveDigits", "GB999999999999", true, 0, 1, 2, "GB999999999999", "GB"},
                      TaxCase{"AustrianLetterFree", "ATX12345678", true, 0, 1, 2, "ATX12345678", "AT"},
                      TaxCase{"HungarianCommunity", "HU12345676", true, 0, 1, 2, "HU12345676", "HU"},
                      TaxCase{"HungarianCommunitySpaced", "HU 1234 5676", true, 0, 1, 2, "HU12345676", "HU"},
                      TaxCase{"HungarianCommunityWrongDigit", "HU12345677", false, 3, 1, 2, "HU12345677", "HU"},
                      TaxCase{"HungarianCommunityLetter", "HU1234567X", false, 2, 1, 2, "HU1234567X", "HU"}),
    [](const ::testing::TestParamInfo<TaxCase>& i) { return std::string(i.param.name); });

TEST(TaxNumbers, PatternTableHas27Countries) {
    // The table ends with an entry whose code is empty; without it this loop would run past the
    // end.
    int n = 0;
    while (VatCountryPatterns()[n].code[0]) ++n;
    EXPECT_EQ(n, 27);
}

// Random cores in three spellings with VAT codes 0..9: valid exactly when stdnum accepts the
// core and the VAT code is 1..5.
TEST(TaxNumbersOracle, AgreeWithStdnum) {
    // stderr is joined to the output so that Python's "No module named" can be found below.
    const std::string cmd = "/usr/bin/python3 " + std::string(TERVIX_TEST_DATA) + "/anum_oracle.py 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string all;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) all.append(buf, n);
    const int rc = pclose(p);
    // A missing module skips the test; a failure of another kind ends it at the next line with the
    // start of the script's output.
    if (rc != 0 && all.find("No module named") != std::string::npos) GTEST_SKIP() << "python3-stdnum is missing (scripts/install-deps)";
    ASSERT_EQ(rc, 0) << all.substr(0, 300);
    std::istringstream in(all);
    std::string line;
    std::mt19937 rng(45);
    int checked = 0, valid = 0;
    AdoszamEllenorzes a;
    while (std::getline(in, line)) {
        // A line is the eight digits of the core, one separator and the verdict, 1 for accepted:
        // positions 0 to 7, 8 and 9. A line of fewer than nine characters would make substr(9)
        // throw.
        const std::string core = line.substr(0, 8);
        const bool oracle = line.substr(9) == "1";
        const int vat = static_cast<int>(rng() % 10);
        const std::string county = std::to_string(10 + rng() % 90);
        const std::string v = std::to_string(vat);
        for (const std::string& text : {core + "-" + v + "-" + county, core + v + county, core + " " + v + " " + county}) {
            const bool expected = oracle && vat >= 1 && vat <= 5;
            ASSERT_EQ(a.Check(text.c_str()), expected) << text << " stdnum " << oracle;
            // The VAT code outranks the check digit: a bad core with code 7 gives 2, and 3 is left
            // for a bad core whose code is from 1 to 5.
            ASSERT_EQ(a.result, expected ? 0 : (vat >= 1 && vat <= 5 ? 3 : 2)) << text;
            ++checked;
            valid += expected;
        }
        // The community number of the same core.
        ASSERT_EQ(a.Check(("HU" + core).c_str()), oracle) << core;
    }
    // Three texts are counted per core, so at least 3000 cores must have come; an empty output
    // with exit code 0 would otherwise pass unnoticed.
    EXPECT_GE(checked, 9000);
    EXPECT_GT(valid, 100);
}

class CheckVat : public loopback::ServerSuite<::testing::Test> {
protected:
    void SetUp() override {
        if (!server_) GTEST_SKIP() << "python3 is missing (scripts/install-deps)";
    }
    // The status, the delay and the file travel in the address and tell the server how to answer.
    // server_ must not be null here, which SetUp() sees to by skipping the test.
    static CheckEUVatNumberParam Param(int status, double delay, const char* file) {
        CheckEUVatNumberParam p;
        p.countryCode = "HU";
        p.vatNumber = "HU12345676";
        p.endpoint = server_->Url(status, delay, file).c_str();
        p.timeoutSeconds = 5;
        return p;
    }
};

TEST_F(CheckVat, AnswerFilesFollowTheSchema) {
    const std::string schema = kAnswers + "/checkvat.xsd";
    for (const char* file : {"vies_valid.xml", "vies_invalid.xml"})
        EXPECT_EQ(loopback::SchemaErrors(loopback::BodyPayload(loopback::ReadAll(kAnswers + "/" + file)), schema), "") << file;
}

TEST_F(CheckVat, ValidNumberGivesTheTraderAndTheRequestFollowsTheSchema) {
    CheckEUVatNumberParam p = Param(200, 0, "vies_valid.xml");
    ASSERT_TRUE(p.Check());
    EXPECT_TRUE(p.valid);
    // One byte per accented letter, not UTF-8: C9 is É and D5 is Ő in Windows-1250.
    EXPECT_EQ(p.traderName, "P\xC9LDA KERESKEDELMI KFT. ?");
    EXPECT_EQ(p.traderAddress, "1011 BUDAPEST, F\xD5 UTCA 1.");
    EXPECT_TRUE(p.errorText.IsEmpty());
    const std::string body = server_->LastBody();
    EXPECT_EQ(loopback::SchemaErrors(loopback::BodyPayload(body), kAnswers + "/checkvat.xsd"), "") << body;
    // The prefix given in vatNumber is cut off: "HU12345676" goes out as HU and 12345676 in
    // separate elements.
    EXPECT_NE(body.find("<countryCode>HU</countryCode><vatNumber>12345676</vatNumber>"), std::string::npos) << body;
    // the binding's empty SOAPAction
    EXPECT_NE(server_->LastHeaders().find("SOAPAction: \"\""), std::string::npos) << server_->LastHeaders();
}

TEST_F(CheckVat, NotValidAnswersTrueWithEmptyTrader) {
    CheckEUVatNumberParam p = Param(200, 0, "vies_invalid.xml");
    // An old value, to show that Check() empties the field when the service names no trader.
    p.traderName = "régi";
    // True says that the service answered; the verdict on the number is in valid.
    ASSERT_TRUE(p.Check());
    EXPECT_FALSE(p.valid);
    EXPECT_TRUE(p.traderName.IsEmpty());
    EXPECT_TRUE(p.traderAddress.IsEmpty());
}

struct FailCase {
    const char* name;
    int status;
    double delay;
    const char* file;
    // Points the call at a port where nobody listens; status, delay and file then play no part.
    bool refused;
    bool filled;   // error text and code filled
    int code;      // expected error code when filled (-1: any non-zero)
};

class CheckVatFailures : public CheckVat, public ::testing::WithParamInterface<FailCase> {};

TEST_P(CheckVatFailures, ReturnFalse) {
    const FailCase& c = GetParam();
    CheckEUVatNumberParam p = Param(c.status, c.delay, c.file);
    // Below the 3 seconds of the TimeOut row, so that the client gives up before the answer comes.
    p.timeoutSeconds = 1;
    if (c.refused) p.endpoint = ("http://127.0.0.1:" + std::to_string(loopback::RefusingPort()) + "/x").c_str();
    EXPECT_FALSE(p.Check());
    EXPECT_FALSE(p.valid);
    EXPECT_EQ(!p.errorText.IsEmpty(), c.filled) << p.errorText.c_str();
    if (c.filled && c.code >= 0) {
        EXPECT_EQ(p.errorCode, c.code);
    }
    if (c.filled && c.code < 0) {
        EXPECT_NE(p.errorCode, 0);
    }
    if (!c.filled) {
        EXPECT_EQ(p.errorCode, 0);
    }
}

// SoapFault and Http500 share status 500 and differ in the body: the fault leaves the error text
// empty and the code 0, the page gives the status as the code. NotXml arrives with 200 and fails
// on its content.
INSTANTIATE_TEST_SUITE_P(Table, CheckVatFailures,
                         ::testing::Values(FailCase{"SoapFault", 500, 0, "vies_fault.xml", false, false, 0},
                                           FailCase{"Http500", 500, 0, "broken.html", false, true, 500},
                                           FailCase{"NotXml", 200, 0, "broken.html", false, false, 0},
                                           FailCase{"Refused", 200, 0, "vies_valid.xml", true, true, 7},
                                           FailCase{"TimeOut", 200, 3, "vies_valid.xml", false, true, 28}),
                         [](const ::testing::TestParamInfo<FailCase>& i) { return std::string(i.param.name); });

TEST_F(CheckVat, ProxyWithoutUserSendsNoCredentials) {
    CheckEUVatNumberParam p = Param(200, 0, "vies_valid.xml");
    // Nobody listens at this address, so Check() can succeed only by way of the proxy.
    p.endpoint = ("http://127.0.0.1:" + std::to_string(loopback::RefusingPort()) + "/200/0/vies_valid.xml").c_str();
    p.proxy = server_->Proxy().c_str();
    p.password = "titok";
    ASSERT_TRUE(p.Check()) << p.errorText.c_str();
    // Finds "Proxy-Authorization" as well, since it contains the same word.
    EXPECT_EQ(server_->LastHeaders().find("Authorization"), std::string::npos) << server_->LastHeaders();
}

TEST_F(CheckVat, OnlineOptionAsksOnlyForHungarianCommunityNumbers) {
    AdoszamEllenorzes a;
    a.online = 1;
    a.onlineEndpoint = server_->Url(200, 0, "vies_invalid.xml").c_str();
    EXPECT_FALSE(a.Check("HU12345676"));
    // The check digit is right, so this 3 comes from the service's answer; the same value covers
    // both causes.
    EXPECT_EQ(a.result, 3);
    EXPECT_EQ(a.onlineDone, 1);

    a.onlineEndpoint = server_->Url(200, 0, "vies_valid.xml").c_str();
    EXPECT_TRUE(a.Check("HU12345676"));
    EXPECT_EQ(a.onlineDone, 1);
    EXPECT_EQ(a.traderAddress, "1011 BUDAPEST, F\xD5 UTCA 1.");

    // A failing call never makes the number invalid.
    a.onlineEndpoint = server_->Url(500, 0, "vies_fault.xml").c_str();
    EXPECT_TRUE(a.Check("HU12345676"));
    // Back to 0 after the 1 of the call before, so the field tells of the last Check() only.
    EXPECT_EQ(a.onlineDone, 0);

    // Other member states and Hungarian tax numbers are not asked.
    server_->ForgetLast();
    a.onlineEndpoint = server_->Url(200, 0, "vies_invalid.xml").c_str();
    EXPECT_TRUE(a.Check("DE123456789"));
    EXPECT_TRUE(a.Check("12345676-2-41"));
    EXPECT_EQ(a.onlineDone, 0);
    EXPECT_TRUE(server_->LastBody().empty());
}

TEST(CheckVatDefaults, EndpointIsThePublishedAddress) {
    CheckEUVatNumberParam p;
    EXPECT_EQ(p.endpoint, "https://ec.europa.eu/taxation_customs/vies/services/checkVatService");
    AdoszamEllenorzes a;
    EXPECT_EQ(a.online, 0);
}

}  // namespace
