// The finance service fixture: company 1's finance (2) and invoice (6) databases, a document
// header builder and a payment document with one line settling an invoice.
#pragma once
#include <cstdio>

#include "moduletest.h"
#include "tervix/db/records/penzugy.h"

namespace svctest {

using namespace dbrec::penzugy;

inline bizonylatfej_rec Head(int32_t kind, int32_t reg, int32_t serial, double ertek = 0) {
    bizonylatfej_rec h{};
    h.bizjellegkod = kind;
    h.bizadatbaziskod = reg;
    h.tetelszam = serial;
    h.mozgasiranykod = 1;
    h.bizonylatkod = serial;
    char number[21];
    std::snprintf(number, sizeof number, "SZ-%04d", serial);
    SVC_TEXT(h, bizonylatszam, number);
    SVC_TEXT(h, partnerkod, serial % 2 ? "AB001" : "CD001");
    SVC_TEXT(h, mnbkod, "HUF");
    h.kiallitva = 20260100 + (serial - 1) % 28 + 1 + ((serial - 1) / 28) * 100;
    h.ertek = ertek;
    return h;
}

class FinanceService : public ModuleServiceTest {
protected:
    void SetUp() override {
        ModuleServiceTest::SetUp();
        if (HasFatalFailure()) return;
        openModules({{2, "penzugy"}, {6, "szamla"}});
        finance = module(2);
        invoices = module(6);
    }
    // A payment document of the kind-8 register of a pad with one line settling an invoice.
    void payment(int32_t pad, int32_t serial, double value, int32_t invoiceSerial) {
        ASSERT_TRUE(session.beginTrans("fill"));
        bizonylatfej_rec h = Head(8, pad, serial, value);
        ASSERT_EQ(finance->fillNew(BIZONYLATFEJ, &h), 0);
        ASSERT_EQ(finance->setOwner(S_BIZONYLATFEJTETEL), 0);
        bizonylattetel_rec l{};
        l.bizjellegkod = 8;
        l.bizadatbaziskod = pad;
        l.tetelszam = serial;
        l.tetelsorszam = 1;
        l.ft_alap = value;
        l.ellenbizjellegkod = 1;
        l.ellenbizadatbaziskod = pad;
        l.ellentetelszam = invoiceSerial;
        l.sordatum = 20260315;
        ASSERT_EQ(finance->fillNew(BIZONYLATTETEL, &l), 0);
        ASSERT_EQ(finance->connect(S_BIZONYLATFEJTETEL), 0);
        ASSERT_TRUE(session.commitTrans());
    }
    RDMDb* finance = nullptr;
    RDMDb* invoices = nullptr;
};

}  // namespace svctest
