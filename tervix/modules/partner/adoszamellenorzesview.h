// The lookup of a partner's tax number on the public query pages. The check runs first; for a
// valid number the desktop's browser opens the page that fits it (the tax authority's page by
// the VAT code of a Hungarian number, the EU VAT information page for an EU number), the value
// that page asks for goes to the clipboard, and a short message tells the user to paste it. An
// invalid number shows "Az adószám hibás!" and opens nothing; a host set empty, or a page the
// desktop cannot open, is told in a message.
#pragma once
#include "platform/sys/ansistring.h"
#include "tervix/modules/partner/adoszamellenorzes.h"

class TBaseForm;

extern const char* const kAdoszamLekerdezesCimDefault;
extern const char* const kViesCimDefault;

// The scheme and host of the query pages ("https://host"), from the module's "partner.cfg"; a
// key not given keeps the public server's address.
struct AdoszamLekerdezesHosts {
    AnsiString taxAuthority = kAdoszamLekerdezesCimDefault;  // key "AdoszamLekerdezesCim"
    AnsiString euVies = kViesCimDefault;                      // key "ViesCim"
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
