// The INTRASTAT lists of the stock module (list kind 721): for one trade direction and period
// the documents' INTRASTAT lines collected as temporary rows and printed itemised, summed by
// item and attributes, or summed by commodity code for the declaration (small lines gathered
// under "99500000"); the declaration written as the delimited file of the electronic intake;
// and the completeness check of the documents' INTRASTAT data.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "tervix/lists/anyaglist.h"
#include "tervix/lists/listcore/listcore.h"

// The INTRASTAT data of a stock document (key 39009: warehouse and document number; key 39010:
// the header date) and of its lines (key 40014: warehouse, document and line number).
TERVIX_STOCK_RECORD(INTRASTAT2FEJ, intrastat2fej_rec, anyagrec::a::INTRASTAT2FEJ, Stock,
                    anyagrec::a::K_INTRASTAT2FEJ_AZON, 8, 0, 0, "INTRASTAT2FEJ");
TERVIX_STOCK_RECORD(INTRASTAT2LAB, intrastat2lab_rec, anyagrec::a::INTRASTAT2LAB, Stock,
                    anyagrec::a::K_INTRASTAT2LAB_AZON, 12, 0, 0, "INTRASTAT2LAB");

// Positions a stock list record object on the first record whose main key is at or after the
// key value: false when there is none.
template <class Record>
bool FindAtOrAfter(Record& record, const void* key) {
    record.clear();
    int st = record.StoreObj::Find(KeyObj(Record::kMainKey, key, Record::kKeyLength));
    if (st == 2) {
        // The buffer holds the next record, when there is one: the object is put on it.
        char next[Record::kKeyLength];
        std::memcpy(next, &record.rec, sizeof next);
        st = record.StoreObj::Find(KeyObj(Record::kMainKey, next, Record::kKeyLength));
    }
    return st == 0 && record.IsOk();
}

// The movement kinds a list keeps, in ascending order (duplicates stay); empty: all kinds.
class TIntrastatMozgasnemSzuroArray {
public:
    static constexpr int kNotFound = -1;
    void Add(long kind);
    // The element's index, or kNotFound.
    int Find(long kind) const;
    bool Empty() const { return kinds_.empty(); }
    int Count() const { return static_cast<int>(kinds_.size()); }
    long operator[](int i) const { return kinds_[i]; }

private:
    std::vector<long> kinds_;
};

// The movement-kind filter of a "MOZGAS.INI" text: the pieces between "," and ";" whose number
// is above 0.
void ParseIntrastatMozgasnemek(const char* text, TIntrastatMozgasnemSzuroArray& kinds);

// Status of a declaration whose line count does not fit the file's four digits.
inline constexpr int kIntrastatTooManyLines = 111;
// Status of an export file that cannot be created.
inline constexpr int kIntrastatFileFailed = 110;
// Status of a stock database without the INTRASTAT record types.
inline constexpr int kIntrastatNoRecords = -21;

class TAnyagINTRASTATRootQuery : public TAnyagListQuery {
public:
    TAnyagINTRASTATRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                             TPrnOut* stream, bool collecting = true);

    int Execute() override;
    int FetchList() override;
    int QueryList() override;
    int TerminateList() override { return 0; }

    // Dispatches (IRANY 1, 2) or arrivals (3, 4).
    bool Arrivals() const { return irany == 3 || irany == 4; }
    // Whether the statistical value is printed (IRANY 1 and 3).
    bool StatisticalColumn() const { return irany == 1 || irany == 3; }
    const char* DirectionText() const;

    int irany = 1;
    long firstDate = 0;
    long lastDate = 0;
    double threshold = 50000.0;
    TIntrastatMozgasnemSzuroArray kinds;

    ANYAGFEJ* fej = nullptr;
    ANYAGLAB* lab = nullptr;
    ARUTORZS* aru = nullptr;
    INTRASTAT2FEJ* ifej = nullptr;
    INTRASTAT2LAB* ilab = nullptr;
    GYUJTOKOD* gyujto = nullptr;

protected:
    void ReadParams() override;
    void AddCollectLocks(GroupLock& lock) override;
    const char* TransactionName() const override;
    // Whether a stock document of the given movement kind and direction byte belongs to the list
    // (`strict`: the check list's test, direction byte 0 left out).
    bool KeepsDocument(int mozgasnem, int beki, bool strict) const;
    // Fills the temporary row of an INTRASTAT line (ifej, fej, ilab, lab stand on it): its status.
    virtual int AddRow(TEMPLIST& row) = 0;
    // Fills the attribute, name and value fields as the itemised list keeps them.
    void FillItemisedRow(templist_rec& row, const std::string& first, const std::string& last);
    // The page heading of the printed lists.
    void PrintHeading(const char* title, std::initializer_list<const char*> columns);
    // The columns of the itemised and summed lists with the given last heading.
    std::vector<const char*> ListColumns(const char* last) const;
};

class TAnyagINTRASTATTetelesQuery : public TAnyagINTRASTATRootQuery {
public:
    using TAnyagINTRASTATRootQuery::TAnyagINTRASTATRootQuery;
    int PrintList() override;

protected:
    int AddRow(TEMPLIST& row) override;
};

class TAnyagINTRASTATKivonatQuery : public TAnyagINTRASTATTetelesQuery {
public:
    using TAnyagINTRASTATTetelesQuery::TAnyagINTRASTATTetelesQuery;
    int PrintList() override;

protected:
    int AddRow(TEMPLIST& row) override;
    // One group of consecutive rows with equal MEZO01 to MEZO06 and its sums.
    struct Group {
        templist_rec first{};
        double mass = 0, invoiced = 0, statistical = 0, quantity = 0;
    };
    // Walks the rows group by group: `each` for every whole group; 103 without rows, 102 for a
    // stop (the groups before it given), 0 at the end.
    template <class Each>
    int Groups(Each&& each);
    // The sum lists' body: a line per group and the grand total of the invoiced values.
    int PrintSums(const char* title, const char* lastColumn, bool declaration);
};

class TAnyagINTRASTATJelentesQuery : public TAnyagINTRASTATKivonatQuery {
public:
    using TAnyagINTRASTATKivonatQuery::TAnyagINTRASTATKivonatQuery;
    int PrintList() override;

protected:
    int AddRow(TEMPLIST& row) override;
};

// The declaration file: the declaration's groups as delimited lines under a header line.
class TAnyagINTRASTATExportQuery : public TAnyagINTRASTATJelentesQuery {
public:
    TAnyagINTRASTATExportQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                               const char* jobSection, TPrnOut* stream, const char* fileName);
    int PrintList() override;

    std::string fileName;
    std::string separator = ";";

protected:
    void ReadParams() override;
    // The header line with the "####" placeholder; its position is kept in `countAt_`.
    void WriteFileHeader(TTextOut& out);
    // Writes the number of data lines over the placeholder: false when it cannot.
    bool PatchLineCount(TTextOut& out, long lines);
    // A text cut to `width` (none when 0 or less), its separators and line breaks made blanks.
    void WriteField(TTextOut& out, const std::string& text, int width = 0);
    void WriteNumber(TTextOut& out, long value);
    void WriteAmount(TTextOut& out, double value);

private:
    std::streamoff countAt_ = -1;
};

// The completeness check of the documents' INTRASTAT data, printed while the documents are walked.
class TAnyagINTRASTATEllenorzesQuery : public TAnyagINTRASTATRootQuery {
public:
    TAnyagINTRASTATEllenorzesQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                   const char* jobSection, TPrnOut* stream);
    int Execute() override;
    int PrintList() override;
    // Whether an INTRASTAT line carries all the data its value asks for.
    bool LineComplete(const intrastat2lab_rec& line) const;

    bool documentFlag = false;
    bool lineFlag = false;

protected:
    int AddRow(TEMPLIST&) override { return 0; }
    void AddDirectLocks(GroupLock& lock) override;
    // The error flags of the current document: 0 when one is set, else 2.
    int QueryFilterData();
    // Steps the line object to the next line of the document that fails the test (none: the
    // object is no longer valid).
    void NextFailingLine();
};

void RegisterAnyagINTRASTATQueries();
