// The VAT lists of list code 602: the VAT summary per day and rate on a receipt printer
// ("ÁFA kivonat"), and the itemised VAT list and the VAT extract by VAT key on ordinary
// printers, over the invoices of the selected pads in a fulfilment-date range.
#pragma once
#include <memory>
#include <vector>

#include "tervix/lists/blockcontrol.h"
#include "tervix/lists/szlalst/szlalistrun.h"

// The date range, the summary switch and the selected pads of a VAT list.
struct TAfaListaParams {
    long startDate = 0;
    long endDate = 0;
    bool summary = false;
};

// The VAT summary base: the sums per VAT rate of the VAT table, the 0 % rate and the exempt
// categories, per invoice, per day and in total.
class TAFAListaRootQuery : public TSzlaListQuery {
public:
    // The sums of one set: the nets of the three rates, of 0 % and of the six exempt categories
    // (TAM, AKK, AAM, FA, AM, CSM), then the VAT of the three rates.
    enum { kRate1, kRate2, kRate3, kZero, kTam, kAkk, kAam, kFa, kAm, kCsm, kVat1, kVat2, kVat3, kSums };
    struct Sums {
        double v[kSums] = {};
        void Clear() { *this = Sums(); }
        void Add(const Sums& o) {
            for (int i = 0; i < kSums; ++i) v[i] += o.v[i];
        }
        bool Empty() const;
    };

    TAFAListaRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                       TPrnOut* stream);

    int Execute() override;
    int FilterFunc() override;
    virtual void ReadParams();
    void ReadAfaKulcsok();
    // The sums of the header under the walk into `invoice`.
    void SumSzamla();
    // The net category of an item's rate: kRate1 .. kCsm, or -1 when it counts nowhere.
    int Category(double rate) const;
    virtual void MakePageHead();

    TAfaListaParams params;
    double rates[3] = {20, 15, 5};
    long currentKind = 0;
    long currentNumber = 0;
    Sums invoice, day, grand;
};

// The VAT summary on a 40-column receipt printer.
class TAFAKivonatBlockListaQuery : public TAFAListaRootQuery {
public:
    TAFAKivonatBlockListaQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                               const char* jobSection, TPrnOut* stream);
    ~TAFAKivonatBlockListaQuery() override;

    int PrintList() override;
    void PrintDay(long date);
    BlockControl& Block() { return *block_; }

private:
    void PrintHead();
    void PrintFooter();
    std::unique_ptr<BlockControl> block_;
};

// The VAT lists in the 2009 layout: tax base and VAT by VAT key of the printed invoices of the
// selected pads, converted to the home currency on foreign-currency pads.
class TAFA2009RootQuery : public TSzlaListQuery {
public:
    TAFA2009RootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                      TPrnOut* stream);
    ~TAFA2009RootQuery() override;

    int Execute() override;
    int FilterFunc() override;
    virtual void ReadParams();
    virtual void MakePageHead();

    TAfaListaParams params;
    int itemPrec = 2;       // TETELPREC
    int vatPrecSetting = 2; // TETELAFAPONTOSSAG
    int foreignPrec = 2;    // DEVIZASPREC: the decimals of foreign-currency pads' amounts
    long rateKind = 0;
    std::unique_ptr<TAfaKulcs> keys;

protected:
    // The printed body, one block per invoice or one per day (the extract).
    int PrintBody(bool perDay);

private:
    // The pad of the walk: its decimals, rounding and register; the VAT precision of the pad.
    void SetPad(long kind, long number);
    // Adds the items of the header under the walk to the block and grand sums.
    void AddItems();
    void PrintBlockAmounts(int blanks);
    void PrintTotals(int blanks);

    long currentKind_ = 0;
    long currentNumber_ = 0;
    int quantityDecimals_ = 2;
    bool roundTotal_ = false;
    bool financeWhole_ = false;
    bool foreignPad_ = false;
    int basePrec_ = 2;
    int vatPrec_ = 2;
    std::vector<double> grandBase_, grandVat_, blockBase_, blockVat_;
};

class TAFA2009TetelesQuery : public TAFA2009RootQuery {
public:
    using TAFA2009RootQuery::TAFA2009RootQuery;
    int PrintList() override { return PrintBody(false); }
};

class TAFA2009KivonatQuery : public TAFA2009RootQuery {
public:
    using TAFA2009RootQuery::TAFA2009RootQuery;
    int PrintList() override { return PrintBody(true); }
};
