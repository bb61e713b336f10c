/*
 * Downloads exchange rates over SOAP and appends them to a rate dataset. GetMNBArfolyamok builds
 * the request, unwraps the answer, has ParseMnbExchangeRates turn its inner document into MnbRate
 * rows and MnbRatesAsAsked compare them with the request, and writes to the dataset only after
 * both succeed. The small readers at the top are strict: they take nothing but plain digits and
 * the expected separators, and one failure rejects the whole answer. Dates travel as YYYYMMDD
 * integers and become text or TDateTime only at the edges.
 */
#include "tervix/modules/torzs/mnbarfolyam.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/net/soap.h"
#include "platform/sys/datetime.h"
#include "platform/sys/literal.h"
#include "tervix/db/datasets/biltosys/devizacds.h"
#include "tervix/db/datasets/param/arfolyamcds.h"

const char* const kMnbNamespace = "http://www.mnb.hu/webservices/";
const char* const kMnbEndpoint = "https://www.mnb.hu/arfolyamok.asmx";
const char* const kMnbGetExchangeRatesAction = "http://www.mnb.hu/webservices/MNBArfolyamServiceSoap/GetExchangeRates";
const char* const kMnbEndpointKey = "mnbarfolyam_url";

namespace {

// Empty text fails, as do signs and spaces, so the conversions after this check get digits only.
bool AllDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// "yyyy-MM-dd" of a real day.
bool ReadDate(const std::string& s, int32_t& out) {
    // Length and dashes are tested first, so the fixed substr positions below are within the text.
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    const std::string y = s.substr(0, 4), m = s.substr(5, 2), d = s.substr(8, 2);
    if (!AllDigits(y) || !AllDigits(m) || !AllDigits(d)) return false;
    TDateTime check;
    // Digits alone are not enough: "2024-02-30" passes the checks above and is refused here.
    if (!TryEncodeDate(std::atoi(y.c_str()), std::atoi(m.c_str()), std::atoi(d.c_str()), check)) return false;
    out = DateToLong(check);
    return true;
}

// Digits with an optional decimal comma and digits after it; a decimal point does not read.
bool ReadRate(const std::string& s, double& out) {
    const size_t comma = s.find(',');
    const std::string whole = s.substr(0, comma);
    // Without a comma the fraction is "0", so "385" reads as 385.0; "385," leaves an empty
    // fraction and is refused below.
    const std::string part = comma == std::string::npos ? std::string("0") : s.substr(comma + 1);
    if (!AllDigits(whole) || !AllDigits(part) || whole.size() > 12) return false;
    out = std::strtod((whole + "." + part).c_str(), nullptr);
    return true;
}

// Six digits at most keep atoi within int; zero is refused because the unit later serves as a
// divisor.
bool ReadUnit(const std::string& s, int& out) {
    if (!AllDigits(s) || s.size() > 6) return false;
    out = std::atoi(s.c_str());
    return out > 0;
}

}  // namespace

std::string MnbDateText(int32_t date) {
    char text[16];
    // 20240305 splits into 2024, 3 and 5, giving "2024-03-05".
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", static_cast<int>(date / 10000 % 10000), static_cast<int>(date / 100 % 100),
                  static_cast<int>(date % 100));
    return text;
}

// The output is cleared first and filled only at the end, so a failed read leaves it empty. A
// document without any Day succeeds with no rows.
bool ParseMnbExchangeRates(const std::string& utf8, std::vector<MnbRate>& out) {
    out.clear();
    net::XmlDocument doc;
    if (!doc.parse(utf8)) return false;
    net::XmlNode root = doc.root();
    if (root.localName() != "MNBExchangeRates") return false;
    std::vector<MnbRate> rows;
    for (net::XmlNode day = root.child("Day"); day.valid(); day = day.next("Day")) {
        MnbRate r;
        if (!ReadDate(day.attribute("date"), r.date)) return false;
        net::XmlNode rate = day.child("Rate");
        // A Day without a Rate fails the whole document instead of being skipped.
        if (!rate.valid()) return false;
        for (; rate.valid(); rate = rate.next("Rate")) {
            r.currency = AnsiString(net::Utf8ToCp1250(rate.attribute("curr")));
            if (r.currency.IsEmpty() || r.currency.Length() > 4) return false;
            // A rate of 0 would price an invoice at nothing: the answer is refused.
            if (!ReadUnit(rate.attribute("unit"), r.unit) || !ReadRate(rate.text(), r.rate) || !(r.rate > 0)) return false;
            rows.push_back(r);
        }
    }
    out = std::move(rows);
    return true;
}

bool MnbRatesAsAsked(const std::vector<MnbRate>& rates, int32_t from, int32_t to, const AnsiString& currencies,
                     AnsiString& why) {
    std::vector<AnsiString> asked;
    const std::string list = currencies.str();
    // Blank entries are dropped and codes trimmed: "EUR, USD" starts at 0, then 4, and ends when
    // start reaches 9, past the size of 8.
    for (size_t start = 0; start <= list.size();) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        const AnsiString code = AnsiString(list.substr(start, comma - start)).Trim();
        if (!code.IsEmpty()) asked.push_back(code);
        start = comma + 1;
    }
    for (const MnbRate& r : rates) {
        if (std::none_of(asked.begin(), asked.end(), [&](const AnsiString& a) { return a == r.currency; })) {
            why = "A válasz nem kért devizanem árfolyamát is tartalmazza: "_a + r.currency;
            return false;
        }
        // YYYYMMDD integers order like the days themselves, so plain comparison works; both ends
        // are included.
        if (r.date < from || r.date > to) {
            why = "A válasz a kért időszakon kívüli nap árfolyamát is tartalmazza: "_a +
                  FormatDateTime("yyyy.mm.dd", LongToDate(r.date));
            return false;
        }
    }
    return true;
}

bool GetMNBArfolyamok(TDBWArfolyamCDS* rates, int32_t from, int32_t to, const AnsiString& currencies,
                      TDBWDevizaCDS* currencyList, const MnbServiceSettings& settings, AnsiString* why) {
    if (!rates) return false;
    net::SoapRequest q;
    q.endpoint = settings.endpoint.IsEmpty() ? kMnbEndpoint : settings.endpoint.c_str();
    q.version = net::SoapVersion::Soap11;
    q.action = kMnbGetExchangeRatesAction;
    q.timeoutSeconds = settings.timeoutSeconds;
    q.body = std::string("<GetExchangeRates xmlns=\"") + kMnbNamespace + "\">" + net::XmlTextElement("startDate", MnbDateText(from)) +
             net::XmlTextElement("endDate", MnbDateText(to)) + "<currencyNames>" + net::XmlEscapeCp1250(currencies.view()) +
             "</currencyNames></GetExchangeRates>";
    net::SoapResponse r;
    if (!net::SoapCall(q, r)) return false;
    // The namespace is compared as well as the name, so another reply, such as a fault, ends here.
    if (r.payload.localName() != "GetExchangeRatesResponse" || r.payload.namespaceUri() != kMnbNamespace) return false;
    net::XmlNode result = r.payload.child("GetExchangeRatesResult");
    std::vector<MnbRate> rows;
    // The result element's text is itself an XML document, hence the second parse.
    if (!result.valid() || !ParseMnbExchangeRates(result.text(), rows)) return false;
    // Only what was asked for is stored: an answer with another currency or day would replace
    // rates the user did not mean to change.
    AnsiString reason;
    if (!MnbRatesAsAsked(rows, from, to, currencies, reason)) {
        // Only this refusal fills the reason; other failures leave it untouched.
        if (why) *why = reason;
        return false;
    }
    for (const MnbRate& row : rows) {
        // Without a currency list rates are stored for one unit.
        const int currencyUnit = currencyList ? currencyList->valtasiegyseg(row.currency) : 1;
        rates->Append();
        rates->mnbkod->SetAsString(row.currency);
        rates->ervenyes->SetAsDateTime(LongToDate(row.date));
        // A rate of 250 for 100 units with an exchange unit of 1 is stored as 250 * 1 / 100 = 2.5;
        // equal units keep the published figure without arithmetic.
        rates->kozep->SetAsFloat(row.unit == currencyUnit ? row.rate : row.rate * currencyUnit / row.unit);
        rates->Post();
    }
    return true;
}
