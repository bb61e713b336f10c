// The base of the stock module's list queries: the company's stock database, the warehouse of
// the list with its decimals and currency flag, unit conversions of two-unit articles, prices
// by price form and the item code filter.
#pragma once
#include "tervix/lists/modulquery.h"

// Price forms besides those of the selling prices.
inline constexpr int kArformaNyilvar = 1280;     // book price in the warehouse
inline constexpr int kArformaUtolsoFt = 1281;    // last purchase price in forints
inline constexpr int kArformaUtolsoDev = 1282;   // last purchase price in foreign currency
inline constexpr int kArformaNincs = 1283;       // no price

class TAnyagQuery : public TModulQuery {
public:
    TAnyagQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                TPrnOut* stream);

    long HeadlineDate() override;
    int OpenModulDatabase() override;
    int CloseModulDatabase() override;

    // The list's warehouse: its decimals, currency flag and name in the heading. 0 or 601.
    int SelectRaktar(long warehouse);
    int ReadRaktar(RAKTAR* record, long warehouse);
    // " / text" and "*" when flag is set on the heading line, cut to its 63 characters; nothing
    // when the text is empty or the heading holds 59 characters or more.
    void AddTitleSuffix(const char* text, int flag);
    // numerator / denominator of a two-unit article, else 1.0.
    double UnitRatio(const char* itemCode);
    double ConvertQuantity(const char* itemCode, int unitKind, double quantity);
    double ConvertQuantityByKind(const char* itemCode, int unitKind, int movementKind, double quantity, long codeA1,
                                 long codeA2, long codeB1, long codeB2, long* codes);
    int SkipRun() { return 0; }

    int quantityDecimals = 2;
    int priceDecimals = 2;
    int foreignWarehouse = 0;
    int unitMode = 1;
    int stockLevel = 0;
};

// quantity × price; for kinds 5 and 6 a zero quantity gives the price itself.
double MovementValue(int kind, double quantity, double price);
// The price of an item in a warehouse by price form; 0 when there is none.
double GetArformaAr(long warehouse, const char* itemCode, int priceForm);
double RaktartorzsArformaAr(RAKTARTORZS* item, int priceForm);
// A 16-byte mask: 0 where the pattern has "*" or has ended, 255 elsewhere.
void BuildCodeMask(const char* pattern, unsigned char* mask);
// 1 when the first 16 bytes of the two codes agree under the mask.
int CodeMatchesMask(const unsigned char* mask, const char* code1, const char* code2);
