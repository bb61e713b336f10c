#include "tervix/modules/partner/adoszamellenorzesview.h"

#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "platform/vcl/choicectrls.h"
#include "platform/vcl/shell.h"
#include "tervix/forms/baseform.h"
#include "tervix/framework/services/easyparam.h"

namespace {

// The page of each VAT code (1..5) of a Hungarian number; index 0 is the EU page.
const char* const kPaths[] = {
    "/taxation_customs/vies/vieshome.do?fromWhichPage=vieshome&selectedLanguage=HU",
    "/cgi-bin/egyebszerv/egyeb_lekerdez.php",
    "/cgi-bin/afaalany/afaalany_lekerdez.php",
    "/cgi-bin/evaalany/evaalany_lekerdez.php",
    "/cgi-bin/csoportos/csoportos_adoszam_lekerdez.php",
    "/cgi-bin/csoportos/csoportos_adoszam_lekerdez.php",
};

}  // namespace

const char* const kAdoszamLekerdezesCimDefault = "https://nav.gov.hu";
const char* const kViesCimDefault = "https://ec.europa.eu";

AdoszamLekerdezesHosts ReadAdoszamLekerdezesHosts(const AnsiString& configFolder) {
    AdoszamLekerdezesHosts hosts;
    EasyParam cfg;
    if (!cfg.LoadFile(sys::JoinPath(configFolder, "partner.cfg"))) return hosts;
    // A key given empty turns its pages off.
    if (const char* v = cfg.GetValue("AdoszamLekerdezesCim")) hosts.taxAuthority = v;
    if (const char* v = cfg.GetValue("ViesCim")) hosts.euVies = v;
    return hosts;
}

bool AdoszamEllenorzesView::Check(TBaseForm* form, const AnsiString& text) {
    url = value = field = "";
    const bool ok = checker.Check(text);
    if (!ok) {
        if (form) form->reportMessage("Az adószám hibás!"_a, "");
        return false;
    }
    // an EU number the online service already answered needs no page
    if (checker.kind == AdoszamEllenorzes::kEuVat && checker.online && checker.onlineDone) return true;
    AnsiString host;
    AnsiString note;
    if (checker.kind == AdoszamEllenorzes::kHungarian && checker.vatCode >= 1 && checker.vatCode <= 5) {
        host = hosts_.taxAuthority;
        url = host + kPaths[checker.vatCode];
        field = checker.vatCode >= 4 ? "csopaz" : "adoszam";
        value = checker.number.SubString(1, 8);
    } else if (checker.kind == AdoszamEllenorzes::kEuVat) {
        host = hosts_.euVies;
        url = host + kPaths[0];
        field = "number";
        value = checker.number.SubString(3, checker.number.Length());
        note = AnsiString(" Ország: "_a) + checker.countryCode;
    } else {
        return true;
    }
    if (host.IsEmpty()) {
        url = "";
        if (form)
            form->reportMessage("A lekérdező oldal címe nincs beállítva, az oldal nem nyitható meg."_a,
                                checker.kind == AdoszamEllenorzes::kEuVat ? "partner.cfg: ViesCim"
                                                                           : "partner.cfg: AdoszamLekerdezesCim");
        return true;
    }
    Clipboard()->SetAsText(value);
    if (!vcl::OpenUrl(url)) {
        if (form) form->reportMessage("A lekérdező oldal nem nyitható meg."_a, url.c_str());
        return true;
    }
    if (form)
        form->reportMessage("A szám a vágólapra került, a megnyílt oldalon beillesztheti."_a,
                            ("Szám: "_a + value + note).c_str());
    return true;
}
