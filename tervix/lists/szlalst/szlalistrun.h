// The run the invoice lists share: the list parameters and the invoice list settings, the pad,
// header and item record objects of a run, the read group lock of the query (three tries, 601
// when refused), the walk of the headers of one pad on the serial or the fulfilment-date key,
// the items of the header under the walk, and the small helpers of the lists (pad prefix,
// dates, the foreign-currency factor, the VAT rates of the VAT table).
#pragma once
#include <climits>
#include <initializer_list>
#include <memory>
#include <string>

#include "tervix/lists/blockcontrol.h"
#include "tervix/lists/szamlamodulquery.h"
#include "tervix/lists/szlalst/szlarecords.h"

class TSzlaListQuery : public TSzamlaModulQuery {
public:
    TSzlaListQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                   TPrnOut* stream);
    ~TSzlaListQuery() override;

    // The list parameters of the hand-over section.
    long ParamLong(const char* key, long def) const;
    int ParamInt(const char* key, int def) const;
    // A switch of the invoice list settings (section "szlalst" of the form settings).
    long Setting(const char* key, long def) const;

    // The default date range: 1 January of the working date's year to the working date.
    long YearStart() const { return (WorkingDate() / 10000) * 10000 + 101; }
    long WorkingDate() const { return headlineDate_ ? headlineDate_ : runDate_; }

    // A date with a four-digit year and a numeric month ("2009.03.15").
    static std::string DateText(long date);
    // An amount with two decimals; zero gives the zero text ("-" when null, "0,00" when empty).
    static std::string AmountText(double value, const char* zeroText = nullptr);
    // The home-currency factor of a foreign-currency document: rate ÷ the currency's unit (an
    // unknown currency or a unit of 0 counts as 1).
    double CurrencyFactor(double rate, const char* currency);
    // The three rates of the VAT table valid on the date, highest first; 20, 15 and 5 when the
    // date lies before every record. The record is read under a read lock of its own.
    void ReadVatRates(long date, double rates[3]);

protected:
    // The receipt line builder over the stream with the "BLOKK" settings of the user's ini file.
    std::unique_ptr<BlockControl> MakeReceipt();
    // The head of a receipt list: the stream moved to its data part, the program line, the
    // separator, the centred and underlined title, the first and last date beside the company
    // name and the list title, and the three column heads between separators.
    void PrintReceiptHead(BlockControl& b, const char* title, long from, long to, const char* const heads[3]);

    // The record objects of a run: the pad, the header walking the key, the item as a member of
    // the header's item set.
    void MakeRecords(int headerKey);
    void FreeRecords();
    // The records on the query's group lock as read locks (three tries): 0 granted (held until
    // Unlock), 601 refused.
    int ReadLock(std::initializer_list<StoreObj*> records);
    void Unlock();

    // Positions the pad object on the pad: true when it exists.
    bool FindPad(long kind, long number);
    // The walk of one pad's headers: by serial (key 16046) or by fulfilment date (key 16047),
    // through the query's FilterFunc. 0 on the first header, 2 for none, else the status.
    int WalkBySerial(long kind, long number, long first, long last);
    int WalkByDate(long kind, long number, long from, long to);
    // The items of the header under the walk.
    bool FirstTetel();
    bool NextTetel();
    // "<letter><pad number>/" of the pad object (of the kind alone when the pad is missing).
    std::string PadPrefix(long kind, long number) const;
    // The invoice number after the pad prefix, unless the number already begins with the
    // prefix's letter and pad number (a number made from the pad's mark, "N1-000001/26").
    static std::string PrefixedNumber(const std::string& prefix, const std::string& number);

    std::unique_ptr<SZAMLAALLOMANY> pad;
    std::unique_ptr<SZAMLAFEJ> fej;
    std::unique_ptr<SZAMLATETEL> tetel;
};

// Registers the invoice lists of list codes 602 and 606 under the class names the invoice print
// window chooses.
void RegisterInvoiceListQueries();
