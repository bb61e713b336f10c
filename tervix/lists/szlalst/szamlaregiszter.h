// The invoice registers of list code 606: the invoices of one pad by serial number with sums per
// payment method (full, unprinted only, or of one print mode), the summary register by day
// (also on a receipt printer) and the delivery notes not yet invoiced.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tervix/lists/blockcontrol.h"
#include "tervix/lists/szlalst/szlalistrun.h"

class TSzamlaListaRootQuery : public TSzlaListQuery {
public:
    TSzamlaListaRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                          TPrnOut* stream);
    ~TSzamlaListaRootQuery() override;

    int Execute() override;
    int FetchList() override;
    int TerminateList() override { return 0; }
    int QueryFilterData() override { return 0; }
    int QueryNonFilterData() override { return 0; }
    virtual void ReadParams();
    virtual void MakePageHead();

    long kind = 1;
    long number = 1;
    bool byDate = false;
    long firstSerial = 1, lastSerial = 1;
    long startDate = 0, endDate = 0;
    int itemPrec = 2;
    int vatPrec = 2;
    int printFilter = 1;  // 2 unprinted only, 3 one print mode
    long printMode = 1;
    bool statusMark = false;
    int quantityDecimals = 2;
    bool roundTotal = false;
    double net = 0, vat = 0;
    double totalNet = 0, totalVat = 0;

protected:
    // The header key of the walk and whether the run reads the print mode.
    virtual int HeaderKey() const { return dbrec::szamla::K_SZAMLAFEJ_AZON; }
    virtual bool UsesPrintMode() const { return true; }
    // The net and VAT of the header under the walk into net and vat.
    void SumSzamla();
    // The walk of the pad's headers by serial: the page head, then for each header its amounts
    // and `each` while the user does not stop, then `after`: 103 for none, 102 when stopped,
    // else 0 or the walk's status.
    int PrintBySerial(long padKind, const std::function<void()>& each, const std::function<void()>& after);
    // The totals line "Összesen:" with `blanks` empty cells before the amounts.
    void PrintGrandTotal(int blanks);

    std::unique_ptr<NYOMTATASIMOD> printModeRecord;
};

class TSzamlaTetelesListaQuery : public TSzamlaListaRootQuery {
public:
    struct Payment {
        long code = 0;
        std::string name;
        double net = 0, vat = 0;
    };
    using TSzamlaListaRootQuery::TSzamlaListaRootQuery;
    int FetchList() override;
    int FilterFunc() override;
    int PrintList() override;
    void MakePageHead() override;
    std::vector<Payment> payments;
};

class TSzamlaOsszesitoListaQuery : public TSzamlaListaRootQuery {
public:
    using TSzamlaListaRootQuery::TSzamlaListaRootQuery;
    int FilterFunc() override { return 1; }
    int PrintList() override;

protected:
    int HeaderKey() const override { return dbrec::szamla::K_SZAMLAFEJ_TELJESITES; }
    bool UsesPrintMode() const override { return false; }
    // The day's line; the receipt form prints two receipt lines.
    virtual void PrintDay();
    virtual void PrintHead();
    virtual void PrintFooter();
    // Walks the days: 103 for none, 102 when stopped, else 0.
    int WalkDays();

    long dayFirst = 0, dayLast = 0, dayDate = 0;
    double dayNet = 0, dayVat = 0;
};

class TSzamlaOsszesitoBlockListaQuery : public TSzamlaOsszesitoListaQuery {
public:
    TSzamlaOsszesitoBlockListaQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                    const char* jobSection, TPrnOut* stream);
    ~TSzamlaOsszesitoBlockListaQuery() override;

protected:
    void PrintDay() override;
    void PrintHead() override;
    void PrintFooter() override;

private:
    std::unique_ptr<BlockControl> block_;
};

class TSzamlaNonInvoiceQuery : public TSzamlaListaRootQuery {
public:
    TSzamlaNonInvoiceQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                           TPrnOut* stream);
    int FilterFunc() override;
    int PrintList() override;
    void MakePageHead() override;
    bool withoutCancelled = false;  // SZTORNONELKUL
};
