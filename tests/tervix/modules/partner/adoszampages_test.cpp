// The "(ellenőrzés)" links of the partner editor: the tax number or group tax number checked, the
// query page that fits it opened through the desktop's opener, the value that page asks for on
// the clipboard; an invalid number and a host set empty open nothing.
#include <fstream>

#include "platform/vcl/choicectrls.h"
#include "platform/vcl/shell.h"
#include "tests/casename.h"
#include "tests/tervix/modules/partner/partnerfixture.h"
#include "tervix/modules/partner/adoszamellenorzesview.h"
#include "tervix/modules/partner/partnerkeszitesform.h"

namespace partnertest {
namespace {

struct PageCase {
    const char* name;
    const char* adoszam;      // the tax number field
    const char* tipus;        // identifier type, with `group`
    const char* azonosito;    // the identifier field, with `group`
    bool group;
    const char* url;          // null: nothing opened
    const char* clipboard;
    const char* error;        // the error shown instead, or null
    const char* detail = "";  // what the message's detail names besides the number
};

template <class Case>
class AdoszamLinkTest : public PartnerFixture, public ::testing::WithParamInterface<Case> {
protected:
    void TearDown() override {
        vcl::SetShellOpenHook(nullptr);
        delete PartnerKeszitesForm;
        PartnerFixture::TearDown();
    }
};

using AdoszamPageTest = AdoszamLinkTest<PageCase>;

TEST_P(AdoszamPageTest, TheLinkOpensThePageOfTheNumber) {
    const PageCase& c = GetParam();
    std::filesystem::create_directories(dir / "cfg");
    std::ofstream(dir / "cfg/partner.cfg") << "-AdoszamLekerdezesCim=https://ado.example\n-ViesCim=https://eu.example\n";
    Start();
    Partners({{"AB001", "Alfa Kft", "Budapest"}});
    TPartnerKeszitesForm* f = LoadEditor("AB001");
    ASSERT_NE(f, nullptr);
    f->partner->Edit();
    f->partner->adoszam->SetAsString(c.adoszam);
    f->partner->csekkszamlaszam->SetAsString(c.tipus);
    f->partner->jovedekiszam->SetAsString(c.azonosito);
    f->partner->Post();
    std::vector<std::string> opened;
    vcl::SetShellOpenHook([&](const AnsiString& target, bool) {
        opened.push_back(target.c_str());
        return true;
    });
    Clipboard()->SetAsText("elotte");
    statusSlots.calls.clear();
    statusSlots.details.clear();
    f->checkTaxNumber(c.group);
    if (c.url) {
        EXPECT_EQ(opened, (std::vector<std::string>{c.url}));
        EXPECT_EQ(std::string(Clipboard()->AsText().c_str()), c.clipboard);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_NE(Messages()[0].find("vágólapra"_cp), std::string::npos);
        ASSERT_EQ(statusSlots.details.size(), 1u);
        EXPECT_NE(statusSlots.details[0].find(c.clipboard), std::string::npos) << statusSlots.details[0];
        EXPECT_NE(statusSlots.details[0].find(c.detail), std::string::npos) << statusSlots.details[0];
    } else {
        EXPECT_TRUE(opened.empty());
        EXPECT_EQ(std::string(Clipboard()->AsText().c_str()), "elotte");
        if (c.error) {
            bool shown = false;
            for (const std::string& s : statusSlots.calls) shown = shown || s.find(c.error) != std::string::npos;
            EXPECT_TRUE(shown) << c.error;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, AdoszamPageTest,
    ::testing::Values(
        PageCase{"VatCode2", "12345676-2-41", "", "", false, "https://ado.example/cgi-bin/afaalany/afaalany_lekerdez.php",
                 "12345676", nullptr},
        PageCase{"VatCode4", "12345676-4-41", "", "", false,
                 "https://ado.example/cgi-bin/csoportos/csoportos_adoszam_lekerdez.php", "12345676", nullptr},
        PageCase{"EuNumber", "DE123456789", "", "", false,
                 "https://eu.example/taxation_customs/vies/vieshome.do?fromWhichPage=vieshome&selectedLanguage=HU",
                 "123456789", nullptr, "Ország: DE"_cp},
        PageCase{"Invalid", "12345677-2-41", "", "", false, nullptr, nullptr, "Az adószám hibás!"_cp},
        PageCase{"EmptyTaxNumber", "", "", "", false, nullptr, nullptr,
                 "Az ellenőrzés csak az adószám megadása után lehetséges!"_cp},
        PageCase{"GroupNumber", "", "Csoportos adószám"_cp, "12345676-5-41", true,
                 "https://ado.example/cgi-bin/csoportos/csoportos_adoszam_lekerdez.php", "12345676", nullptr},
        PageCase{"GroupNeedsItsType", "", "Jövedéki eng. szám"_cp, "12345676-5-41", true, nullptr, nullptr,
                 "Az ellenőrzés csak a csoportos adószám megadása után lehetséges!"_cp}),
    [](const auto& info) { return casename::Make(info.index, info.param.name); });

// The page settings: without "partner.cfg" (or without a key) the public servers' https
// addresses; a key given empty, or a page the desktop cannot open, is said in a message.
struct SettingCase {
    const char* name;
    const char* cfg;   // the file's text, null: no file
    const char* number;
    bool openerWorks;
    const char* url;   // null: nothing opened
    const char* message;
    const char* detail;
};

using AdoszamSettingTest = AdoszamLinkTest<SettingCase>;

TEST_P(AdoszamSettingTest, DefaultsAndFailuresAreSaid) {
    const SettingCase& c = GetParam();
    if (c.cfg) {
        std::filesystem::create_directories(dir / "cfg");
        std::ofstream(dir / "cfg/partner.cfg") << c.cfg;
    }
    Start();
    Partners({{"AB001", "Alfa Kft", "Budapest"}});
    TPartnerKeszitesForm* f = LoadEditor("AB001");
    ASSERT_NE(f, nullptr);
    f->partner->Edit();
    f->partner->adoszam->SetAsString(c.number);
    f->partner->Post();
    std::vector<std::string> opened;
    vcl::SetShellOpenHook([&](const AnsiString& target, bool) {
        opened.push_back(target.c_str());
        return c.openerWorks;
    });
    statusSlots.calls.clear();
    statusSlots.details.clear();
    f->checkTaxNumber(false);
    EXPECT_EQ(opened, c.url ? std::vector<std::string>{c.url} : std::vector<std::string>{});
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find(c.message), std::string::npos) << Messages()[0];
    ASSERT_EQ(statusSlots.details.size(), 1u);
    EXPECT_NE(statusSlots.details[0].find(c.detail), std::string::npos) << statusSlots.details[0];
}

INSTANTIATE_TEST_SUITE_P(
    Settings, AdoszamSettingTest,
    ::testing::Values(
        SettingCase{"NoFileHungarian", nullptr, "12345676-2-41", true,
                    "https://nav.gov.hu/cgi-bin/afaalany/afaalany_lekerdez.php", "vágólapra"_cp, "12345676"},
        SettingCase{"NoFileEu", nullptr, "DE123456789", true,
                    "https://ec.europa.eu/taxation_customs/vies/vieshome.do?fromWhichPage=vieshome&selectedLanguage=HU",
                    "vágólapra"_cp, "123456789"},
        SettingCase{"OtherKeyOnly", "-ViesCim=https://eu.example\n", "12345676-2-41", true,
                    "https://nav.gov.hu/cgi-bin/afaalany/afaalany_lekerdez.php", "vágólapra"_cp, "12345676"},
        SettingCase{"KeyGivenEmpty", "-AdoszamLekerdezesCim=\n", "12345676-2-41", true, nullptr, "nincs beállítva"_cp,
                    "AdoszamLekerdezesCim"},
        SettingCase{"DesktopCannotOpen", "-ViesCim=https://eu.example\n", "DE123456789", false,
                    "https://eu.example/taxation_customs/vies/vieshome.do?fromWhichPage=vieshome&selectedLanguage=HU",
                    "nem nyitható meg"_cp, "https://eu.example/"}),
    [](const auto& info) { return casename::Make(info.index, info.param.name); });

}  // namespace
}  // namespace partnertest
