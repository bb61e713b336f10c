// The goods master-data list (list kind 716): the articles of an item-code range in columns the
// user chooses from a fixed table of article, warehouse-stock and accumulation fields and any
// selling-price forms, printed as composed lines of the page width or written as a
// tab-separated text file. Characteristics, components and long remarks take continuation rows.
#pragma once
#include <string>
#include <vector>

#include "tervix/lists/anyaglist.h"
#include "tervix/lists/listcore/listcore.h"

class TAnyagAruTorzsQuery : public TAnyagListQuery, public TTextOut {
public:
    static constexpr int kLandscapeWidth = 162;
    static constexpr int kPortraitWidth = 111;

    // A chosen column: its code, where it starts in the composed line, its width and alignment
    // (0 left, 1 centred, 2 right).
    struct Column {
        int code, position, width, align;
    };
    // A cell of a row: 's' text, 'f' real, 'l' long, 'd' date, 'b' yes/no.
    struct Cell {
        char kind = 's';
        int yes = 0;
        long number = 0;
        double real = 0;
        int decimals = 2;
        std::string text;
        bool vat = false;  // the VAT column: nothing for 0, a "%" after the rate
    };

    TAnyagAruTorzsQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                        TPrnOut* stream, bool landscape);
    ~TAnyagAruTorzsQuery() override;

    int Execute() override;
    int FetchList() override;
    int FilterFunc() override;
    int QueryNonFilterData() override;
    int PrintList() override;

    // Splits the column list ("1,5,101"): codes 1 to 52 and the price forms' 101 to 149, each fitting the page
    // when `fit` (a later narrower column may still fit after a skipped one).
    static std::vector<Column> ParseColumns(const std::string& list, int pageWidth, bool fit);

    std::string firstCode, lastCode;
    long itemGroup = 0;
    int target = 1;
    std::string exportName = "DBWTEXT.EXP";
    std::string columnList;
    long warehouse = 0;
    int pageWidth;
    std::vector<Column> columns;

protected:
    void ReadParams() override;
    void AddDirectLocks(GroupLock& lock) override;
    bool Exporting() const { return exporting_; }
    // Cell texts by kind, then the row: tab-ended cells in the file, a composed line on paper.
    std::string CellText(const Cell& c) const;
    void WriteRow(const std::string& code, const std::vector<Cell>& cells);
    void Headings();
    // The cells of the article's first row by the column table; continuation texts go to the
    // three lists.
    std::vector<Cell> ArticleCells(std::vector<std::string>& features, std::vector<std::string>& parts,
                                   std::vector<std::string>& remark);
    void ArticleRows();
    std::string PriceFormName(int form);
    double SellingPrice(int form, bool& found);
    // The accumulation record of a kind: false when missing.
    bool Accumulation(int kind, double& receipts, double& issues);
    std::string ComponentCell(bool firstRow);
    std::string FeatureCell();

private:
    bool exporting_ = false;
    bool stockFound_ = false;
    ARUTORZS* aru = nullptr;
    ARUTORZS* part = nullptr;
    BEEPULO* beepulo = nullptr;
    ANYAGJELLEMZO* jellemzo = nullptr;
    ARUJELLEMZO* arujellemzo = nullptr;
    CIKKCSOPORT* csoport = nullptr;
    ANYAGFKVTIPUS* fkvtipus = nullptr;
    RAKTARTORZS* raktartorzs = nullptr;
    GYUJTOKOD* gyujto = nullptr;
    VAMTARIFA* vamtarifa = nullptr;
    HALMOZAS* halmozas = nullptr;
    StoreObj* remark = nullptr;
};

// Puts the goods master-data list, the price list and the product data lists into the query
// registry.
void RegisterAnyagTorzsQueries();
