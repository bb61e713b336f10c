// The excise registers of the stock module (list kind 702, sub-kinds 6 to 10): the itemised
// register with opening stock, movements and closing stock per excise article, its one-line
// summary, the import register of receipts from partners outside the EU, the register of receipts
// from traders of other member states, warehouse by warehouse, and the derivation of the excise
// tax base by member state and partner. Only lines of excise articles (goods records with their
// special flag) count, and only documents of movement class 1.
#pragma once
#include <string>
#include <vector>

#include "tervix/lists/anyagkarton.h"

// True for a Hungarian tax number: 8 digits, "HU" and 8 digits, or 8-1-2 digits with dashes.
bool IsHungarianTaxNumber(const char* text);
bool IsAllDigits(const char* text);
// The member state named by the first two letters of a text ("" when they name none).
const char* EUCountryName(const char* text);
// A characteristic's text as a number, its first "," read as the decimal point.
double ParseCommaDecimal(const char* text);
// A partner's excise licence number with its extension.
std::string JovedekiEngedelyszam(const partner_rec& partner);

class TAnyagJovedekiRootQuery : public TAnyagListQuery {
public:
    TAnyagJovedekiRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                            TPrnOut* stream, int footerLine, bool collecting);

    // The warehouse's name and decimals: 0 or 601.
    int FetchList() override;
    // The partner's excise licence with its extension (kept for the run).
    const char* JovedekiEngedelyszam(const partner_rec& partner);

    long warehouse = 1;
    long firstDate = 0, lastDate = 0;
    int footerLine = 0;
    bool specialOnly = true;

protected:
    void ReadParams() override;
    // The headline of a register: header, title, the two dates (and a third pair), the column
    // heading rows, the footer line; the stream is left in the data part.
    void JovedekiHeadline(const char* headerText, const char* title, const char* v3, const char* l3,
                          const std::vector<std::vector<const char*>>& headingRows);
    void FooterLine();
    // Starts the walk over every collected row: 0, 103 without rows, else the walk's status.
    int StartRowWalk();
    // The book-mode rule of the job's unit switch.
    bool BookModeDrops(unsigned char konyvmod) const;
    // Positions the line object on the document's first excise line: 0 when there is one.
    int FirstExciseLine();
    // Steps to the document's next excise line: 0 when there is one.
    int NextExciseLine();
    bool ExciseArticle();
    // The partner of the document's first partner code (false, with an empty record, when missing).
    bool FindPartner(const char* code);
    bool PartnerOpen() const;
    // The partner has an EU VAT number that is not a Hungarian tax number.
    bool ForeignEUPartner();
    // The goods record of the warehouse and item (key 4033).
    bool FindStockItem(long warehouseCode, const std::string& code);
    std::string QuantityWithUnit(double quantity);

    ANYAGFEJ* fej = nullptr;
    ANYAGLAB* lab = nullptr;
    ARUTORZS* aru = nullptr;
    RAKTARTORZS* raktartorzs = nullptr;
    PARTNER* partner = nullptr;
    TEMPLIST* row = nullptr;
    std::string licence_;
};

// The itemised register (sub-kind 6), whose collection the summary register shares.
class TAnyagKartonJovedekiTetelesQuery : public TAnyagJovedekiRootQuery {
public:
    TAnyagKartonJovedekiTetelesQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                     const char* jobSection, TPrnOut* stream, int footerLine = 0);
    int Execute() override;
    int FetchList() override;
    int QueryList() override;
    int PrintList() override;
    // Whether the walk keeps the current document head.
    int KeepHead();

    std::vector<TAnyagKartonRootQuery::MovementKind> kinds;
    long returnKind = 0;

protected:
    void AddCollectLocks(GroupLock& lock) override;
    void AddPrintLocks(GroupLock& lock) override;
    const char* TransactionName() const override;
    // The field of a movement row's amount (10 to 17).
    int AmountField();
};

class TAnyagKartonJovedekiKivonatQuery : public TAnyagKartonJovedekiTetelesQuery {
public:
    using TAnyagKartonJovedekiTetelesQuery::TAnyagKartonJovedekiTetelesQuery;
    int PrintList() override;
};

class TAnyagKartonImportJovedekiQuery : public TAnyagJovedekiRootQuery {
public:
    TAnyagKartonImportJovedekiQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                    const char* jobSection, TPrnOut* stream, int footerLine = 0);
    int Execute() override;
    int FetchList() override;
    int FilterFunc() override;
    int PrintList() override;

protected:
    void AddDirectLocks(GroupLock& lock) override;
    RAKTAR* raktar = nullptr;
    CEG* ceg = nullptr;
};

// The EU register (sub-kind 9) and the tax derivation (sub-kind 10).
class TAnyagKartonEUJovedekiQuery : public TAnyagJovedekiRootQuery {
public:
    TAnyagKartonEUJovedekiQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                const char* jobSection, TPrnOut* stream, int footerLine = 0);
    int Execute() override;
    int FetchList() override { return 0; }
    int QueryList() override;
    int PrintList() override;
    int KeepHead();

    long kindFeature = 5, quantityFeature = 4, taxFeature = 6;

protected:
    void ReadParams() override;
    void AddCollectLocks(GroupLock& lock) override;
    void AddPrintLocks(GroupLock& lock) override;
    const char* TransactionName() const override;
    // A characteristic's text of the article ("" and false when missing).
    bool Feature(const std::string& item, long code, std::string& value);
    // The quantity of the movement-type-1 documents of the same text and date forwarded of the item.
    double Forwarded(const anyagfej_rec& head, const std::string& item);
    // The summary lines of item sums over the rows from the current one while `same` holds.
    void ItemSums(const std::string& warehouseField);
    void SummaryLine(const std::string& item, double sum);

    ARUJELLEMZO* feature = nullptr;
    RAKTAR* raktar = nullptr;
    ANYAGFEJ* fej2 = nullptr;
    ANYAGLAB* lab2 = nullptr;
};

class TAnyagKartonEUJovedekiKulonQuery : public TAnyagKartonEUJovedekiQuery {
public:
    using TAnyagKartonEUJovedekiQuery::TAnyagKartonEUJovedekiQuery;
    int Execute() override;
    int FetchList() override { return TAnyagJovedekiRootQuery::FetchList(); }
    int QueryList() override;
    int PrintList() override;
    int KeepHead();

protected:
    void AddCollectLocks(GroupLock& lock) override;
    void AddPrintLocks(GroupLock& lock) override;

    MOZGASNEM* kind = nullptr;
    VAMTARIFA* tariff = nullptr;
};

// Puts the excise registers into the query registry.
void RegisterAnyagJovedekiQueries();
