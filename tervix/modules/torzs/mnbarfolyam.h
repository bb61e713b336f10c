// The national bank's exchange-rate service: the GetExchangeRates call (SOAP 1.1 with the
// binding's own SOAPAction, the endpoint a setting of "torzs.cfg" whose default is the address
// the service publishes) and the reading of its answer into rate rows. The answer is read
// whole before anything is handed on: one rate that does not read fails the download.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sys/ansistring.h"

class TDBWArfolyamCDS;
class TDBWDevizaCDS;

extern const char* const kMnbNamespace;
extern const char* const kMnbEndpoint;
extern const char* const kMnbGetExchangeRatesAction;
// The key of the endpoint in "torzs.cfg".
extern const char* const kMnbEndpointKey;

struct MnbServiceSettings {
    AnsiString endpoint = kMnbEndpoint;
    int timeoutSeconds = 30;
};

// A date YYYYMMDD as the service's requests write it: "yyyy-MM-dd".
std::string MnbDateText(int32_t date);

// One rate of the answer: the rate of `unit` units of the currency.
struct MnbRate {
    int32_t date = 0;
    AnsiString currency;
    int unit = 1;
    double rate = 0;
};

// Reads the answer's document ("MNBExchangeRates" of "Day" elements with a "date" attribute,
// each holding "Rate" elements with "curr" and "unit" and the rate with a decimal comma). False
// when the text is not that document or one of its dates, units or rates does not read.
bool ParseMnbExchangeRates(const std::string& utf8, std::vector<MnbRate>& out);

// Whether every rate of an answer is one that was asked for: a currency of `currencies` (codes
// separated by ",", each as the rate names it) on a day from `from` to `to` (YYYYMMDD). Otherwise false,
// with `why` saying in the program's words which rate is out of place.
bool MnbRatesAsAsked(const std::vector<MnbRate>& rates, int32_t from, int32_t to, const AnsiString& currencies,
                     AnsiString& why);

// Asks the service for the rates of `currencies` from `from` to `to` (YYYYMMDD) and appends one
// row per day and currency to `rates` (mnbkod, ervenyes, kozep; vetel and eladas empty). A rate
// published for another number of units than the currency's exchange unit in `currencyList` is
// converted to that unit. False, with nothing appended, on any failure; an answer holding a rate
// that was not asked for (MnbRatesAsAsked) is refused whole, with the reason in `why` when given.
bool GetMNBArfolyamok(TDBWArfolyamCDS* rates, int32_t from, int32_t to, const AnsiString& currencies,
                      TDBWDevizaCDS* currencyList, const MnbServiceSettings& settings, AnsiString* why = nullptr);
