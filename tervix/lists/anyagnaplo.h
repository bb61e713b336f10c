// The stock journal of a warehouse (list kind 701) in its forms: the itemised postings, the
// totals per movement type, the quantity and the sales summary per item, the stocktaking
// journal and the quantity journal per identifier with its text export. Every form walks its
// records in key order and prints while it walks; the root reads the common parameters,
// selects the warehouse and writes the common headline.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "tervix/lists/anyaglist.h"
#include "tervix/lists/listcore/listcore.h"

// ---- the movement-type table of the sales summary ----

// A movement type with the settings of its line in "MOZGAS.INI".
struct mozgasnem : mozgasnem_rec {
    char kodszoveg[12] = {};
    char jelzo1 = 0;
    char szoveg[12] = {};
    char jelzo2 = 0;
    int32_t szam1 = 0;
    int32_t szam2 = 0;  // not 0: the movement type counts as a sale
    mozgasnem() : mozgasnem_rec{} {}
    explicit mozgasnem(const mozgasnem_rec& r) : mozgasnem_rec(r) {}
    bool operator==(const mozgasnem& b) const { return mozgasnemkod == b.mozgasnemkod; }
    bool operator<(const mozgasnem& b) const { return mozgasnemkod < b.mozgasnemkod; }
};

// The movement types in code order.
class TMozgasNemArray {
public:
    TMozgasNemArray() { items_.reserve(20); }
    virtual ~TMozgasNemArray() = default;
    // Inserts after the elements with a smaller code: 1.
    int Add(const mozgasnem_rec& record);
    mozgasnem* Find(long code);
    // Sets the ini fields of the element of that code (none: nothing): 0.
    int SetIni(long code, const char* codeText, char flag1, const char* text, char flag2, long number1, long number2);
    const std::vector<mozgasnem>& Items() const { return items_; }

private:
    std::vector<mozgasnem> items_;
};

// The table the sales summary makes for its run (null outside it).
TMozgasNemArray*& TheMozgasNemArray();
// Attaches section "FELADAS" of the file ("MOZGASNEM1", "MOZGASNEM2" and on, up to the first key
// missing or empty) to the process's table.
void LoadMozgasIni(const char* path);

// ---- the root ----

class TAnyagNaploRootQuery : public TAnyagListQuery {
public:
    TAnyagNaploRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                         TPrnOut* stream, int subKind);

    void ReadNaploParams();
    int FetchList() override;
    // Header, the headline with its value and label pairs, the heading lines; the stream is left
    // in the data part.
    void MakeNaploHeadline(const std::vector<std::string>& pairs, const std::vector<std::vector<std::string>>& headings);
    // "összes mozgásnem" when every movement type is taken, else the type's name (empty when
    // missing or its lock is refused).
    std::string MovementTypeText(long mozgasnem);
    // The type as a bracketed abbreviation or as its number, by MOZGASNEMFORMA.
    const char* MovementCode(long mozgasnem) const;
    static const char* PostingModeText(int konyvmod);
    bool AllMovements() const { return movement == 0 && (subKind == 1 || subKind == 3); }
    // The item code pattern and, with `range`, the item code range with its open ends.
    bool CodePasses(const char* code, bool range) const;
    bool NumberInRange(long number) const { return number >= firstNumber && number <= lastNumber; }
    // A number as the print stream writes it.
    std::string Number(double value, int decimals) const;

    int subKind;
    long warehouse = 1;
    long settingsWarehouse = 1;
    std::string firstCode, lastCode;
    long movement = 1;
    long firstNumber = 1, lastNumber = 1;
    int unit = 1;
    int perIdentifier = 0;
    std::string pattern;
    int salesKinds = 3;
    int marginOfSales = 1;
    int movementForm = 1;
    int itemTotals = 1;
    int followUp = 0;
    int partnerName = 0;
    int companyData = 0;
    std::string companyLabel;
    long firstCountDate = 0, lastCountDate = 0;
    // What FetchList found of the warehouse.
    bool warehouseFound = false;
    long warehousePriceType = 0;

protected:
    void ReadParams() override { ReadNaploParams(); }
    unsigned char mask_[16] = {};
};

// One entry of the movement-type summary.
struct NaploMozgasSum {
    long code = 0;
    long tipus = 0;
    std::string nev;
    int irany = 0;
    double value = 0;
    double quantity = 0;
    bool used = false;
};

// Sub-kind 1: the documents with their passing lines, the totals per document and per movement
// type.
class TAnyagNaploTetelesQuery : public TAnyagNaploRootQuery {
public:
    TAnyagNaploTetelesQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                            TPrnOut* stream, int subKind = 1);
    int Execute() override;
    int FetchList() override;
    int QueryFilterData() override;
    int FilterFunc() override;
    int QueryNonFilterData() override;
    int PrintList() override;

protected:
    void AddDirectLocks(GroupLock& lock) override;
    // Walks the documents of the number range; each accepted one goes to `block`.
    template <class Block>
    int WalkDocuments(Block&& block);
    // Moves the line object to the first passing line from where it stands: false at the end.
    bool NextPassingLine(bool first);
    // The unit price and value of the current line (0 for posting mode 2).
    double LineUnitPrice();
    NaploMozgasSum* Summary(long code);
    void DocumentBlock();
    // The partner cells of a document line: the first partner's name (NAPLOPARTNERNEV), else
    // both partner codes and, in a currency warehouse, the currency and rate.
    void PrintPartnerCells();

    ANYAGFEJ* fej = nullptr;
    ANYAGLAB* lab = nullptr;
    ARUTORZS* aru = nullptr;
    GYUJTOKOD* gyujto = nullptr;
    std::vector<NaploMozgasSum> sums_;
};

// Sub-kind 2: the value totals per movement type.
class TAnyagNaploMozgasQuery : public TAnyagNaploTetelesQuery {
public:
    TAnyagNaploMozgasQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                           TPrnOut* stream)
        : TAnyagNaploTetelesQuery(window, abort, handOverFolder, jobSection, stream, 2) {}
    int QueryFilterData() override { return 0; }
    int PrintList() override;
};

// Sub-kind 3: quantity and value per item code over the lines in item-code order.
class TAnyagNaploMennyQuery : public TAnyagNaploRootQuery {
public:
    TAnyagNaploMennyQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                          TPrnOut* stream, int subKind = 3);
    int Execute() override;
    int FilterFunc() override;
    int QueryFilterData() override;
    int PrintList() override;

protected:
    void AddDirectLocks(GroupLock& lock) override;
    // The walk of the lines by item code from {warehouse, first code, first number, 0}.
    int StartLines();
    // The sales test of the sales summary (the quantity summary takes every line).
    virtual bool SalesLine() { return true; }
    // Whether the article of the code is there (its record then in `aru`).
    bool Article(const std::string& code);
    static bool SameCode(const std::string& a, const std::string& b);

    ANYAGFEJ* fej = nullptr;
    ANYAGLAB* lab = nullptr;
    ARUTORZS* aru = nullptr;
};

// Sub-kind 4: quantity sold, book and sales value and margin per item.
class TAnyagNaploEladasQuery : public TAnyagNaploMennyQuery {
public:
    TAnyagNaploEladasQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                           TPrnOut* stream)
        : TAnyagNaploMennyQuery(window, abort, handOverFolder, jobSection, stream, 4) {}
    int Execute() override;
    int PrintList() override;

protected:
    bool SalesLine() override;
    // The margin percentage by ARRES: empty when the base or the percentage is 0.
    std::string MarginPercent(double margin, double book, double sales) const;
};

// Sub-kind 5: the counted quantities of a stocktaking by count number or by item code.
class TAnyagNaploLeltarQuery : public TAnyagNaploRootQuery {
public:
    TAnyagNaploLeltarQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                           TPrnOut* stream)
        : TAnyagNaploRootQuery(window, abort, handOverFolder, jobSection, stream, 5) {}
    int Execute() override;
    int FilterFunc() override;
    int PrintList() override;

protected:
    void AddDirectLocks(GroupLock& lock) override;
    bool ByNumber() const { return firstCode.empty() && lastCode.empty(); }
    LELTAR* leltar = nullptr;
    ARUTORZS* aru = nullptr;
};

// Sub-kind 3 with per-identifier columns: receipts with their identifiers, issues through the
// receipt lots they consumed.
class TAnyagNaploMennyEgyediQuery : public TAnyagNaploMennyQuery {
public:
    TAnyagNaploMennyEgyediQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                const char* jobSection, TPrnOut* stream)
        : TAnyagNaploMennyQuery(window, abort, handOverFolder, jobSection, stream, 3) {}
    int Execute() override;
    int FilterFunc() override;
    int PrintList() override;

protected:
    // One row part of a line: identifier, quantity, unit price, value.
    struct Part {
        std::string id;
        double quantity;
        double price;
        double value;
    };
    // The row parts of the current line.
    std::vector<Part> LineParts();
    void AddDirectLocks(GroupLock& lock) override;
    virtual bool Exporting() const { return false; }

    FIFOBE* fifobe = nullptr;
    FIFOKI* fifoki = nullptr;
    RAKTARTORZS* raktartorzs = nullptr;
    HALMOZAS* halmozas = nullptr;
};

// The same rows with the item's stock and stock value, as a tab-separated text file.
class TAnyagNaploMennyEgyediExportQuery : public TAnyagNaploMennyEgyediQuery {
public:
    using TAnyagNaploMennyEgyediQuery::TAnyagNaploMennyEgyediQuery;
    int PrintList() override;

protected:
    bool Exporting() const override { return true; }
};

// Puts the journal queries into the query registry.
void RegisterAnyagNaploQueries();
