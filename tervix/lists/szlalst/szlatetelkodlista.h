// The item-code master list: the short item codes of the invoice database with their name, unit
// price, statistical code, unit, VAT rate and ledger account, in code order between two codes.
#pragma once
#include <string>

#include "tervix/lists/szlalst/szlalistrun.h"

// The item-code master record of the invoice database, navigated along its code.
class TETELTORZS : public ListRecord<teteltorzs_rec, dbrec::szamla::TETELTORZS, ListDb::Invoice> {
public:
    TETELTORZS() : ListRecord(KeyObj(dbrec::szamla::K_TETELTORZS_TETELKOD, nullptr, sizeof rec.tetelkod)) {}
    explicit TETELTORZS(const KeyObj& key) : ListRecord(key) {}
    const char* GetName() override { return "TETELTORZS"; }
    const char* RecName() override { return "TETELTORZS_REC"; }
};

class TTetelkodQuery : public TSzlaListQuery {
public:
    TTetelkodQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                   TPrnOut* stream)
        : TSzlaListQuery(window, abort, handOverFolder, jobSection, stream) {
        needsParamDb = true;  // the working date of the page header
    }

    // 601 when the read lock is refused (kept as the class status), else the printing's result.
    int Execute() override;
    // 103 when no code lies in the range, 102 after a stop, else 0.
    int PrintList() override;
    void MakePageHead();

    std::string firstCode, lastCode;  // an empty last code is open

private:
    TETELTORZS* master = nullptr;
    int lineCount = 0;
};
