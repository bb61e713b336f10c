// The bank lists of list code 609: the transfer list of the invoices of one payment method whose
// buyer has a bank account, grouped by bank with a total per bank (with a tab-separated text
// file on the text-file target), and the bank collection file of the same invoices.
#pragma once
#include <memory>
#include <string>

#include "tervix/lists/listcore/listcore.h"
#include "tervix/lists/szlalst/szlalistrun.h"

// An export file that could not be made.
inline constexpr int kListExportFailed = 110;

class TBankListQuery : public TSzlaListQuery {
public:
    TBankListQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                   TPrnOut* stream, bool fileSwitch = false);
    ~TBankListQuery() override;

    int FilterFunc() override;
    int QueryFilterData() override;
    int QueryNonFilterData() override { return 0; }
    int Execute() override;
    int FetchList() override { return 0; }
    int QueryList() override;
    int PrintList() override;
    int TerminateList() override { return 0; }

    long startDate = 1, endDate = 1;
    long payment = 1;
    bool prefixOrder = true;
    bool fileSwitch = false;
    std::string fileName;

protected:
    virtual void ReadListParams();
    // The collection and print of a run under the transaction of that name.
    int RunCollected(const char* transactionName);
    void PrintListHead();
    void PrintRow();
    // The bank's name of a code, "?" when there is none.
    std::string BankName(long code);
    // The end of the file after the rows walk: a stop or a failed walk throws the file away (its
    // status), else the file takes its name when `written` (110 when it cannot).
    int EndFile(int walkStatus, bool stopped, bool written);

    std::unique_ptr<TEMPLIST> row;
    std::unique_ptr<PARTNER> partner;
    TTextOut out;
};

class TBankListTextQuery : public TBankListQuery {
public:
    TBankListTextQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                       TPrnOut* stream, bool fileSwitch = false);

    int Execute() override;
    int PrintList() override;

    // The collection-file parameters.
    std::string identifier;
    long twoDigit = 0;
    std::string numberText = "0";  // the file's sequence number; each whole file advances it by one
    std::string code;
    std::string outputName;
    bool accepted = true;
    // The rows left out of the file ("<invoice> <name>: <reason>"), named to the user.
    std::string leftOut;

protected:
    void ReadListParams() override;

private:
    long sequence_ = 0;
    // The next file's sequence number into the settings (BESZEDESSORSZAM); the user is told when
    // it cannot be stored, as the next file would repeat this one's number.
    void AdvanceSequence();
};

// A stored text as one field of an export line: a line break or one of the separators in it is a
// blank, so the fields stay in place.
std::string ExportCell(std::string text, const char* separators);
// Throws an open output away under its temporary name: the target keeps what it had.
void DiscardTextOutput(TTextOut& out);

// The three records of the collection file, 178 characters each with "\n".
std::string BeszedesFej(const char* identifier, long date, long twoDigit, const char* numberText, const char* code);
std::string BeszedesTetel(long count, double amount, const char* customer, const char* account, const char* name);
std::string BeszedesZaro(const char* identifier, long date, long twoDigit, long count, double total);
// The digits of an account with its dashes and blanks removed; empty when anything else is in
// it or it is not a valid Hungarian account of 16 or 24 digits.
std::string BeszedesSzamla(const char* account);
