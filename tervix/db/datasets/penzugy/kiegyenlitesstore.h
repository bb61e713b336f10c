// The settlement store of the finance service: it receives finance document headers (as a
// selection of them walks) and hands one settlement row per document to its receiver, with the
// amounts and counter-reference of the document's first line and the invoice that line
// settles; it gathers the customers of those invoices as collection codes.
#pragma once
#include <cstdint>

#include "tervix/db/datasets/penzugy/kiegyenlitescds.h"
#include "tervix/db/engine/recstore.h"
#include "tervix/db/records/penzugy.h"

class RDMDb;

class KiegyenlitesFromBizonylatfejStore : public RecStore {
public:
    // rows: the receiver of the settlement rows (kiegyenlites_rec, part key 0); finance and
    // invoices: the finance and invoice databases (not owned).
    KiegyenlitesFromBizonylatfejStore(RecStore* rows, RDMDb* finance, RDMDb* invoices);
    ~KiegyenlitesFromBizonylatfejStore() override;

    // A document header: its settlement row, handed to the receiver; the receiver's answer.
    // A document without lines or without its invoice still gives a row. An engine error other
    // than "not found" ends the walk (false) and is kept in status().
    bool receive(const void* record, int partKey) override;
    void clear() override;

    // Each customer of the settled invoices once: gyujtokod the customer code, gyujtonev the
    // customer's name on the invoice.
    TDBWGyujtokodCDS& customers() { return customers_; }
    // Every customer row to the receiver as a gyujtokod_rec; false when it refused one.
    bool handCustomers(RecStore& receiver);
    int status() const { return status_; }

private:
    RecStore* rows_;
    RDMDb* finance_;
    RDMDb* invoices_;
    int nextId_ = 1;
    int status_ = 0;
    TDBWGyujtokodCDS customers_;
};
