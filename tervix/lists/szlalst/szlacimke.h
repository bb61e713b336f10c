// The address labels of an invoice pad's serial range: three labels across and eight rows down
// a sheet, or the same addresses as a tab-separated text file.
#pragma once
#include <memory>
#include <string>

#include "tervix/lists/listcore/listcore.h"
#include "tervix/lists/szlalst/szlalistrun.h"

class TCimkeQuery : public TSzlaListQuery {
public:
    TCimkeQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                TPrnOut* stream);
    ~TCimkeQuery() override;

    int Execute() override;
    int FilterFunc() override;
    int QueryFilterData() override { return 0; }
    int QueryNonFilterData() override;
    int PrintList() override;

    long kind = 1, number = 1;
    long firstSerial = 1, lastSerial = 1;
    int startPosition = 1;
    bool withContact = false;
    bool toFile = false;
    std::string fileName;

    // The address of the header under the walk: name, contact person, position, city, street,
    // postal code, country.
    struct Address {
        std::string line[7];
    };
    Address CurrentAddress() const;

private:
    void PrintLabelRow(int row);
    void ClearLabels();

    std::unique_ptr<SZAMLADEVADAT> devadat;
    std::unique_ptr<PARTNER> partner;
    bool partnerFound = false;
    bool devadatFound = false;
    TTextOut out;
    std::string labels[3][6];
    int lineCounter = 0;
};
