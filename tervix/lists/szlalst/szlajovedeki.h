// The excise buyer register of list code 605 (list kind 4): buyer by buyer, one page each, the
// invoices of the selected pads in a fulfilment-date range that carry excise goods, one line per
// excise item, the accompanying-document number (EKO or TKO) of each invoice and the buyer's
// total; and its export file of invoice ("VF") and item ("VT") records.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "tervix/lists/listcore/listcore.h"
#include "tervix/lists/szlalst/szlaosszesito.h"

class ARUJELLEMZO;
class GYUJTOKOD;

class TJovedekiRootQuery : public TSzlaCollectingQuery {
public:
    TJovedekiRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                       TPrnOut* stream);
    // Header "Anyag: Áru összesítő"; the stream moves to the headline part.
    virtual void MakePageHead();
};

class TJovedekiListaQuery : public TJovedekiRootQuery {
public:
    // `tariff`: the VTSZ column and the shorter page; `footer`: the excise-version footer.
    TJovedekiListaQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                        TPrnOut* stream, bool tariff = false, bool footer = false);
    ~TJovedekiListaQuery() override;

    int Execute() override;
    // One summary row per invoice of the selected pads within the dates: the storing status of
    // a row that was not stored, 102 after a stop, else 0.
    int FetchList() override;
    int QueryList() override { return 0; }
    int TerminateList() override { return 0; }
    // The invoice header of the row: 0 found, 2 not.
    int QueryFilterData() override;
    // Rows whose invoice has an excise item.
    int FilterFunc() override;
    // 103 without rows, 102 after a stop, else 0.
    int PrintList() override;
    void MakePageHead() override;
    virtual void ReadListParams();

    // The accompanying-document numbers of the current invoice: the first item whose item code
    // is the EKO code (else the TKO code) gives its name, at most 23 characters.
    struct DocumentNumber {
        std::string eko, tko;
        std::string Cell() const;  // "EKO: …", "TKO: …" or empty
    };
    DocumentNumber FindDocumentNumber();
    // The excise items of the current invoice in item order.
    std::vector<szamlatetel_rec> ExciseItems();

    long startDate = 0, endDate = 0;
    std::string buyerFrom, buyerTo;  // only the first 7 bytes bound the walk
    std::string ekoCode, tkoCode;
    bool tariff = false, footerSwitch = false;
    bool companyData = false;
    std::string companyLabel;

protected:
    // The walk of the summary rows over the buyer range through the filter: 0, 103, a status.
    int StartRowWalk();
    // Reads the partner of a buyer code under a read lock of its own: true when found.
    bool ReadPartner(const char* code);
    bool ExciseGoods(const char* goodsCode);
    void PrintBuyerHead();
    void PrintInvoiceLines();
    void PrintVersionFooter();
    std::string ReadSettingText(const char* key, int chars) const;

    std::unique_ptr<SZAMLAOSSZESITO> row;
    std::unique_ptr<ARUTORZS> aru;
    std::unique_ptr<ARUJELLEMZO> jellemzo;
    std::unique_ptr<PARTNER> partner;
    std::unique_ptr<GYUJTOKOD> gyujto;
    bool partnerFound = false;
    std::string buyerName;
    int lineCount = 0;
    double buyerTotal = 0;
};

class TJovedekiExportQuery : public TJovedekiListaQuery {
public:
    TJovedekiExportQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                         TPrnOut* stream);
    // The file of the register's invoices: 110 when it cannot be made (nothing written), 103
    // without rows, 102 after a stop; the file takes its name only when the run gives 0.
    int PrintList() override;

    long packageCode1 = 0, packageCode2 = 0;
    std::string fileName;

private:
    void WriteInvoice(TTextOut& out);
    // The characteristic of the goods code, "" without one.
    std::string Characteristic(const char* goodsCode, long code);

    std::string taxPrefix, bankName, companyName_;
};

// The buyer's tax number on the excise file: a foreign country's whole number; else the 8 digits
// of a Hungarian number, after "HU" when it starts with it.
std::string ExciseBuyerTaxNumber(const char* taxNumber, const char* country);
// The unit on the excise file: "db" for "üveg" in any case, else its first two characters.
std::string ExciseUnit(const char* unit);
