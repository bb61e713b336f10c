#include "tervix/modules/partner/adoszamellenorzesview.h"

#include <memory>
#include <vector>

#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/web/webbrowser.h"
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
    pageIndex_ = -1;
    const bool ok = checker.Check(text);
    if (!ok) {
        if (form) form->reportMessage("Az adószám hibás!"_a, "");
        return false;
    }
    // an EU number the online service already answered needs no page
    if (checker.kind == AdoszamEllenorzes::kEuVat && checker.online && checker.onlineDone) return true;
    AnsiString host;
    if (checker.kind == AdoszamEllenorzes::kHungarian && checker.vatCode >= 1 && checker.vatCode <= 5) {
        host = hosts_.taxAuthority;
        pageIndex_ = checker.vatCode;
        field = checker.vatCode >= 4 ? "csopaz" : "adoszam";
        value = checker.number.SubString(1, 8);
    } else if (checker.kind == AdoszamEllenorzes::kEuVat) {
        host = hosts_.euVies;
        pageIndex_ = 0;
        field = "number";
        value = checker.number.SubString(3, checker.number.Length());
    }
    // The page opens only from a site reached safely (https); the window then stays on the
    // configured sites.
    if (pageIndex_ >= 0 && (host.IsEmpty() || !TWebBrowser::SecureSite(host))) {
        pageIndex_ = -1;
        if (form)
            form->reportMessage(host.IsEmpty() ? "A lekérdező oldal címe nincs beállítva, az oldal nem nyitható meg."_a
                                               : "A lekérdező oldal címe hibás (https://gép alakú cím kell), az oldal nem "
                                                 "nyitható meg."_a,
                                checker.kind == AdoszamEllenorzes::kEuVat ? "partner.cfg: ViesCim"
                                                                           : "partner.cfg: AdoszamLekerdezesCim");
        return true;
    }
    if (pageIndex_ >= 0) {
        while (host.Length() > 0 && host[host.Length()] == '/') host = host.SubString(1, host.Length() - 1);
        url = host + kPaths[pageIndex_];
    }
    ShowPage(form);
    return true;
}

AdoszamEllenorzesView::FormValues AdoszamEllenorzesView::PageValues() const {
    FormValues values;
    if (checker.kind == AdoszamEllenorzes::kEuVat) {
        values.emplace_back("number", value);
        values.emplace_back("countryCombobox", checker.countryCode);
    } else if (checker.kind == AdoszamEllenorzes::kHungarian) {
        values.emplace_back(field, value);
    }
    return values;
}

void AdoszamEllenorzesView::ShowPage(TBaseForm* owner) {
    // The page window and its browser live only while the page is shown.
    std::unique_ptr<TForm> page(new TForm(owner));
    page->SetBounds(page->Left(), page->Top(), kPageWidth, kPageHeight);
    page->Position = owner ? poOwnerFormCenter : poScreenCenter;
    auto* browser = new TWebBrowser(page.get());
    browser->SetParent(page.get());
    browser->SetAlign(alClient);
    // The window keeps to the two configured sites; its caption is its own, never a page's title.
    std::vector<AnsiString> sites;
    for (const AnsiString& h : {hosts_.taxAuthority, hosts_.euVies})
        if (TWebBrowser::SecureSite(h)) sites.push_back(h);
    browser->AllowOnly(sites);
    page->SetCaption("Adószám ellenőrzése"_a);
    browser->OnDocumentComplete = [this, browser](TObject*, const AnsiString&) {
        // Only the first document is filled: the answer that the submit brings is left alone.
        const FormValues values = PageValues();
        if (values.empty()) return;
        browser->OnDocumentComplete = nullptr;
        browser->FillFirstForm(values);
    };
    page->OnShow = [this, browser](TObject*) {
        if (pageIndex_ >= 0) browser->Navigate(url);
    };
    page->ShowModal();
}
