// The wine accompanying document: for each delivery note of the wine-document pad in a running
// number range, one document in two copies (a print job of its own in a series) with the
// consignor and consignee, the data the set-up asks for, the listed wine products and the
// closing block of weights, certifications and signatures.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "tervix/lists/szlalst/szlalistrun.h"

class TSzamlaList;

// The values the delivery note does not hold, asked for once per run.
struct KiseroAdat {
    char bizonylatszam[24] = {};
    long bizonylatkelte = 0;
    char szallitmanyozo1[24] = {};
    char szallitmanyozo2[24] = {};
    char szallitmanyozo3[24] = {};
    char rendszam[10] = {};
    char kiadashelye[24] = {};
    long kiadasideje = 0;
    char rendeltetesihely[42] = {};
    char osszmennyiseg[24] = {};
};

class TSzamlaKiseroQuery : public TSzlaListQuery {
public:
    TSzamlaKiseroQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                       TPrnOut* stream, TSzamlaList* list, int target);
    ~TSzamlaKiseroQuery() override;

    int Execute() override;
    int FetchList() override;
    int PrintList() override;
    int FilterFunc() override;
    int QueryFilterData() override { return 0; }
    int QueryNonFilterData() override;
    int TerminateList() override { return 0; }
    // The set-up first: anything but OK ends the run with 102 before a database is opened.
    long MakeQuery() override;

    // The set-up of a run: true when it was closed with OK and the data filled in. Installed by
    // the set-up dialog; without one no document is printed.
    using Setup = bool (*)(TWindow* window, KiseroAdat& data, const char* dataFolder);
    static Setup setup;

    void ReadListParams();
    virtual void BeginDocument();
    virtual void PrintPageFooter();
    virtual void PrintParties();
    virtual void PrintPageHead();
    virtual void PrintItemHead();
    virtual void PrintDocument();
    virtual void PrintItem();

    KiseroAdat kisero;  // the data of this run, filled by the set-up
    long kind = 1, number = 1;
    long firstSerial = 1, lastSerial = 1;
    int target = 0;
    int copies = 2;
    int topLinesFirst = 0, topLinesLater = 0;
    bool remarks = false;
    long groups[16] = {};
    int groupCount = 0;  // the group numbers actually given
    char firstCode[24] = {}, lastCode[24] = {};
    int quantityDecimals = 2;
    bool addressRecords = false;
    bool addressFound = false;
    bool partnerFound = false;
    int pageCounter = 1;
    int pageLimit = 62;
    int lineCounter = 0;
    bool lastItemPrinted = false;

protected:
    TSzamlaList* list = nullptr;
    std::unique_ptr<SZLACEG> ceg;
    std::unique_ptr<SZAMLACIM> cim;
    std::unique_ptr<PARTNER> partner;
    std::unique_ptr<ARUTORZS> goods;
    std::unique_ptr<ARUTORZSMEGJ> goodsRemark;

private:
    bool Listed(const szamlatetel_rec& t);
    std::string Place(const char* postcode, const char* city) const;
    void LineFeeds(int n);
};
