// The lookup of a partner's tax number on the public query pages. The check runs first; for a
// valid number the desktop's browser opens the page that fits it (the tax authority's page by
// the VAT code of a Hungarian number, the EU VAT information page for an EU number), the value
// that page asks for goes to the clipboard, and a short message tells the user to paste it. An
// invalid number shows "Az adószám hibás!" and opens nothing; without a configured host no
// page opens.
#pragma once
#include "platform/sys/ansistring.h"
#include "tervix/modules/partner/adoszamellenorzes.h"

class TBaseForm;

// The scheme and host of the query pages ("https://host"), from the module's "partner.cfg".
struct AdoszamLekerdezesHosts {
    AnsiString taxAuthority;  // key "AdoszamLekerdezesCim"
    AnsiString euVies;        // key "ViesCim"
};
AdoszamLekerdezesHosts ReadAdoszamLekerdezesHosts(const AnsiString& configFolder);

class AdoszamEllenorzesView {
public:
    explicit AdoszamEllenorzesView(AdoszamLekerdezesHosts hosts) : hosts_(std::move(hosts)) {}
    // The check's result; the page, the clipboard and the message as above, shown by `form`.
    bool Check(TBaseForm* form, const AnsiString& text);

    // What the last check opened: the address (empty when none), the value put on the clipboard
    // and the form field of the page that takes it ("adoszam", "csopaz" or "number").
    AnsiString url;
    AnsiString value;
    AnsiString field;
    AdoszamEllenorzes checker;

private:
    AdoszamLekerdezesHosts hosts_;
};
