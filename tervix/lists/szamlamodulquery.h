// The base of the invoice module's queries (report lists and the invoice printout): the
// company's invoice database with the linked stock and finance databases, the list's selection
// of invoice pads, and the services of the invoice lists: the company's bank, exchange rates,
// the company's exchange-rate kind and bank account numbers.
#pragma once
#include <vector>

#include "tervix/lists/modulquery.h"

struct TSzamlaFile {
    long kind = 0;    // allomanyjelleg
    long number = 0;  // allomanykod
};

class TSzamlaModulQuery : public TModulQuery {
public:
    TSzamlaModulQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                      TPrnOut* stream);

    long HeadlineDate() override;
    int PrintList() override { return 0; }
    int OpenModulDatabase() override;
    int CloseModulDatabase() override;
    // The pads of the list parameters "PARAM<n>" from `first` on: "[kind:number],...".
    virtual void ReadFileParams(int first);

    // "A lista állományai:" and a line for each selected pad found in the pad record object.
    void PrintFileLegend();
    // The company's bank's name into the buffer (at least 51 bytes); unchanged when not found.
    char* GetCegBank(char* buffer);
    int SkipRun() { return 0; }

    int invoiceLevel = 120;
    int stockLevel = 100;
    bool needsStockDb = false;
    bool stockDbOpen = false;
    bool needsFinanceDb = false;
    bool financeDbOpen = false;
    long selectedKind = 0;
    long selectedNumber = 0;
    SZAMLAALLOMANY* fileRecord = nullptr;  // provided by a derived class for the legend
    std::vector<TSzamlaFile> files;
};

// The rate of a currency on a date: kind 0 the document's own rate, 1 the buying rate of the
// "^" code, any other the selling rate; a date without its own rate takes the latest earlier
// rate of the same currency; 0 when there is none.
double GetArfolyam(TSzamlaModulQuery* query, const char* currency, long date, int rateKind, double documentRate);
// The forint value of one unit of a foreign-currency document: the rate of the rate kind for
// the date (the document's own rate as fallback) over the currency's exchange unit.
double ForintFactor(TSzamlaModulQuery* query, const char* currency, long date, long rateKind, double documentRate);
// The VAT of a forint base at a rate in percent, as a foreign-currency invoice prints it: to
// the fillér, or to whole forints when the pad's register keeps whole units.
double ForintVatOf(double base, double ratePercent, bool whole);
// The company's exchange-rate kind (long parameter 15 of its linked parameter database).
long ReadArfolyamParam(TSzamlaModulQuery* query);
// The account laid out in groups of eight: the account text is not changed. `result` holds at
// least 31 bytes.
char* FormatBankszamla(const char* account, char* result);
// The bank part (first 8 digits) and the account part (the next at most 16) of an account.
char* BankszamlaBankkod(const char* account, char* result);
char* BankszamlaSzamla(const char* account, char* result);
