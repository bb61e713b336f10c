// The lookup of a partner's tax number on the public query pages. The check runs first; for a
// valid number a modal window of 900 x 500 pixels with an embedded browser opens the page that
// fits it (the tax authority's page by the VAT code of a Hungarian number, the EU VAT
// information page for an EU number), fills the number into the page's first form and submits
// it once, so that the user sees the authority's answer. An invalid number shows "Az adószám
// hibás!" and opens nothing; a host set empty is told in a message.
#pragma once
#include <utility>
#include <vector>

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
    // The check's result; the page window (owned by `form`) or the message as above.
    bool Check(TBaseForm* form, const AnsiString& text);

    // What the last check opened: the address (empty when none), the number given to the page
    // and the form field that takes it ("adoszam", "csopaz" or "number").
    AnsiString url;
    AnsiString value;
    AnsiString field;
    AdoszamEllenorzes checker;

    static constexpr int kPageWidth = 900;
    static constexpr int kPageHeight = 500;

private:
    using FormValues = std::vector<std::pair<AnsiString, AnsiString>>;
    // The names and values of the page's form fields for the last checked number.
    FormValues PageValues() const;
    void ShowPage(TBaseForm* owner);
    AdoszamLekerdezesHosts hosts_;
    int pageIndex_ = -1;  // the page of the last check, -1: none
};
