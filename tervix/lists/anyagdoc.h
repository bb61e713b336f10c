// The printouts of one stock document (list kind 710): the voucher and the posting voucher, the
// voucher with product data, the delivery note, the item labels and the text export
// "BIZEXP.TXT". Each prints while it reads the document head found by warehouse and number and
// its lines through the document's line set; none collects rows.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "tervix/lists/anyaglist.h"
#include "tervix/lists/arformaprec.h"

// What the document printouts share: the document key and copies from the list parameters, the
// record objects of the run, the document search, the warehouse and company look-up and the
// header line of the printouts.
class TAnyagDokumentumQuery : public TAnyagListQuery {
public:
    TAnyagDokumentumQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                          TPrnOut* stream);

    // The line object stands on the first line of the document the search found.
    int FilterFunc() override;
    int QueryFilterData() override { return 0; }
    int QueryNonFilterData() override;

    long warehouse = 1;
    long number = 1;
    long copies = 1;
    long priceForm = 0;
    int ledger = 0;
    bool warehouseFound = false;

protected:
    int FetchFailed(int) override { return kListLockRefused; }
    // PARAM1, SORSZAM1, PARAM3 (clamped to 1..16) and PARAM4.
    void ReadDocumentParams();
    // The head {warehouse, number}: 0 with the line object on its first line, 103 when there is
    // none, else the search status.
    int FindDocument();
    // Under a read lock of its own (five tries): the warehouse (its decimals, with titleSuffix
    // its name in the title), with company the company, with ledgerSwitch long parameter 9 of
    // the list's database (the ledger switch); 601 when refused.
    int FetchWarehouse(bool titleSuffix, bool company, bool ledgerSwitch);
    // The copies and the header part's line: program, "Anyagkönyvelés", "Készült: <date>".
    void WriteProgramHeader();
    // "No.: R<warehouse>-<number>/<yy>/<kind>" with the list date's year.
    std::string VoucherNumber(const char* kind);
    // The article of a code; false, with an empty record, when there is none.
    bool FindArticle(const char* code);
    bool FindItemGroup(long code);
    // The item code and article name cells of a document line; its unit price.
    double LineHead(const anyaglab_rec& line);
    // The booked unit (second: the other one) of the article found last; empty without one.
    std::string Unit(bool other = false) const;
    bool SecondUnitBooked() const;
    bool Receipt() const;
    // Every line of the document in set order, tested before each (none for a line-less one).
    template <class F>
    void ForEachLine(F&& f) {
        if (!fej || !lab) return;
        for (fej->FirstANYAGLAB(*lab); lab->IsOk(); (*lab)[NavNext]) f(lab->rec);
    }
    // The company, partner and collector-code lines shared by the voucher layouts.
    void WriteCompanyBlock();
    // A text cell, or an empty cell for an empty text.
    void Cell(const std::string& text);

    // The record objects every document printout reads, made for one run in Execute's scope:
    // the query points at them while they live.
    struct Records {
        explicit Records(TAnyagDokumentumQuery& query);
        ~Records();
        Records(const Records&) = delete;
        Records& operator=(const Records&) = delete;
        RAKTAR raktar;
        ARUTORZS aru;
        ANYAGFEJ fej;
        ANYAGLAB lab;
        CEG ceg;
        GYUJTOKOD gyujto;
        FKVSZAMLA fkv;
        CIKKCSOPORT csoport;
        TAnyagDokumentumQuery& query;
    };

    RAKTAR* raktar = nullptr;
    ARUTORZS* aru = nullptr;
    ANYAGFEJ* fej = nullptr;
    ANYAGLAB* lab = nullptr;
    CEG* ceg = nullptr;
    GYUJTOKOD* gyujto = nullptr;
    FKVSZAMLA* fkv = nullptr;
    CIKKCSOPORT* csoport = nullptr;
    bool articleFound_ = false;
};

// The voucher ("BIZONYLAT", PARAM2 1) and the posting voucher ("BIZONYLAT2").
class TAnyagBizonylatQuery : public TAnyagDokumentumQuery {
public:
    using TAnyagDokumentumQuery::TAnyagDokumentumQuery;
    int Execute() override;
    int FetchList() override;
    int PrintList() override;

    int layout = 1;
    int halfPage = 0;
    int fifoRows = 1;
    int supplierCode = 0;

protected:
    void ReadParams() override;
    void AddDirectLocks(GroupLock& lock) override;

private:
    void headline();
    void bodyIdentifier(double& total);
    void bodySupplier(double& total);
    void closing(double total);
    RAKTARTORZS* raktartorzs_ = nullptr;
    FIFOKI* fifoki_ = nullptr;
    FIFOBE* fifobe_ = nullptr;
    MOZGASNEM* mozgasnem_ = nullptr;
};

// The voucher with product data ("BIZONYLAT_SPEC").
class TAnyagBizonylatSpecQuery : public TAnyagDokumentumQuery {
public:
    using TAnyagDokumentumQuery::TAnyagDokumentumQuery;
    int Execute() override;
    int FetchList() override;
    int PrintList() override;

protected:
    void ReadParams() override;
    void AddDirectLocks(GroupLock& lock) override;

private:
    void headline();
    MASODCIKK* masodcikk_ = nullptr;
    FIFOKI* fifoki_ = nullptr;
    FIFOBE* fifobe_ = nullptr;
};

// The delivery note ("SZALLITO", "SZALLITO2", "SZALLITO_ARRAL_2", "SZALLITO_AR_NELKUL_2").
class TAnyagSzallitoQuery : public TAnyagDokumentumQuery {
public:
    TAnyagSzallitoQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                        TPrnOut* stream);
    ~TAnyagSzallitoQuery() override;
    int QueryNonFilterData() override;
    int Execute() override;
    int FetchList() override;
    int PrintList() override;

    int newForm = 1;
    std::string idLabel;
    int grossUnitPrice = 0;
    int showMovement = 0;
    int summary = 0;

protected:
    int FetchFailed(int status) override { return status; }
    void ReadParams() override;
    void AddDirectLocks(GroupLock& lock) override;

private:
    struct ware_rec {
        std::string cikkszam;
        double quantity = 0;
    };
    void headline();
    void body();
    bool pricesShown() const { return priceForm != kArformaNincs; }
    PARTNER* partner_ = nullptr;
    MOZGASNEM* mozgasnem_ = nullptr;
    bool partnerFound_ = false;
    bool movementFound_ = false;
    std::vector<ware_rec>* wares_ = nullptr;
    double total_ = 0;
};

// The item labels ("CIMKE"): three labels a row, nine rows a sheet.
class TAnyagCimkeQuery : public TAnyagDokumentumQuery {
public:
    using TAnyagDokumentumQuery::TAnyagDokumentumQuery;
    int FilterFunc() override { return QueryFilterData() == 0; }
    int QueryFilterData() override;
    int QueryNonFilterData() override { return 0; }
    int Execute() override;
    int FetchList() override { return 0; }
    int PrintList() override;

protected:
    void ReadParams() override;
    void AddDirectLocks(GroupLock& lock) override;

private:
    int labels();
};

// The text export of a document's lines into "<list folder>TEXT\BIZEXP.TXT".
class TAnyagBizonylatTxtQuery : public TAnyagDokumentumQuery {
public:
    using TAnyagDokumentumQuery::TAnyagDokumentumQuery;
    int Execute() override;
    int FetchList() override;
    int PrintList() override;

    std::string customer = "BIO002";
    std::string warehouseCode = "CVC001";
    AnsiString fileName;

protected:
    int FetchFailed(int) override { return kListLockRefused; }
    void ReadParams() override;
    void AddDirectLocks(GroupLock& lock) override;

private:
    void rows();
    MASODCIKK* masodcikk_ = nullptr;
    TTextOut* out_ = nullptr;
};

// The identifier text of the export: characters 1, 2, 4, 5 and 10 to 17 of the identifier, up to
// its first zero byte.
std::string ExportIdentifier(const char* azonosito, size_t size);
// The secondary code text of the export: at most 13 characters from the fourth on.
std::string ExportSecondaryCode(const char* vonalkod, size_t size);
// The VAT cell of the delivery note: "27%" or the text of a special key ("akk" ...).
std::string VatText(double rate);

// Registers the document printouts under their class names.
void RegisterAnyagDokumentumQueries();
