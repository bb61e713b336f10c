// The selection of the tax authority's 2013 invoice data file: NGMQuery walks the invoices of
// one pad by invoice date or by serial range inside one read-locked transaction and hands each,
// with the records it needs, to an NGMReport. Nothing is written to the databases.
#pragma once
#include <cstdint>

class DKYSession;
class NGMReport;
class RDMDb;

struct NgmSelection {
    int mode = 0;  // 0 by invoice date, 1 by serial; any other value selects nothing
    int32_t allomanyjelleg = 0;
    int32_t allomanykod = 0;
    int32_t datumtol = 0, datumig = 0;  // YYYYMMDD, inclusive (mode 0)
    char szamlaszamtol[17] = {};        // carried along; the selection does not use them
    char szamlaszamig[17] = {};
    int32_t sorszamtol = 0, sorszamig = 0;  // inclusive (mode 1)
    unsigned char egyeniVallalkozo = 0;
    char evSzam[17] = {};
    unsigned char kisadozo = 0;
};

class NGMQuery {
public:
    // The system, partner and invoice databases open in the session. The company record that
    // gives the seller's community tax number is the one of the code (0: the first one).
    explicit NGMQuery(DKYSession* session, int32_t cegkod = 0);

    // 0 on success; 2 for a missing pad or a mode other than 0 and 1; 5 when a read lock is
    // refused (nothing is read); -4 without the invoice database; otherwise the status of the
    // read that stopped the run. The transaction ends before the call returns.
    int Run(NGMReport& report, const NgmSelection& selection);

private:
    int select(NGMReport& report, int keyField);
    int readInvoice(NGMReport& report, const int32_t* key);

    DKYSession* session_;
    RDMDb* system_ = nullptr;
    RDMDb* partner_ = nullptr;
    RDMDb* szamla_ = nullptr;
    int32_t cegkod_;
    NgmSelection sel_;
};
