/*
 * Turns each finance header it receives into one settlement row and passes that row on at once,
 * while customers are gathered for later. receive finds the header again in the finance database,
 * reads its first line and follows that line to an invoice, and each step that succeeds adds to
 * the row. handCustomers then gives out the gathered customers. clear starts the numbering, the
 * status and the customers afresh, so it belongs before a new walk.
 */
#include "tervix/db/datasets/penzugy/kiegyenlitesstore.h"

#include <cstring>

#include "platform/rdm/rdm.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/records/szamla.h"

namespace {

#pragma pack(push, 1)
// Its address goes to findRead as the key value, so the three numbers must lie without gaps and in
// the order of the key they search by.
struct DocumentKey {
    int32_t bizjellegkod;
    int32_t bizadatbaziskod;
    int32_t tetelszam;
};
#pragma pack(pop)

// The invoices that payments settle are of kind 1.
constexpr int32_t kSzamlaJelleg = 1;

// Zeroes the whole target and copies at most M - 1 characters, so a NUL follows even when the
// source has none: from a char[7] no more than 6 are taken. A target smaller than its source does
// not compile.
template <size_t N, size_t M>
void CopyText(char (&to)[N], const char (&from)[M]) {
    static_assert(N >= M);
    std::memset(to, 0, N);
    std::memcpy(to, from, strnlen(from, M - 1));
}

}  // namespace

KiegyenlitesFromBizonylatfejStore::KiegyenlitesFromBizonylatfejStore(RecStore* rows, RDMDb* finance, RDMDb* invoices)
    : RecStore(dbrec::penzugy::BIZONYLATFEJ, static_cast<int>(sizeof(bizonylatfej_rec))),
      rows_(rows),
      finance_(finance),
      invoices_(invoices),
      customers_(nullptr) {
    customers_.CreateDataSet();
}

KiegyenlitesFromBizonylatfejStore::~KiegyenlitesFromBizonylatfejStore() = default;

void KiegyenlitesFromBizonylatfejStore::clear() {
    nextId_ = 1;
    status_ = 0;
    customers_.EmptyDataSet();
}

bool KiegyenlitesFromBizonylatfejStore::receive(const void* record, int) {
    if (!rows_ || !finance_ || !record) return false;
    const auto& head = *static_cast<const bizonylatfej_rec*>(record);
    kiegyenlites_rec row{};
    row.id = nextId_++;
    row.bizjellegkod = head.bizjellegkod;
    row.bizadatbaziskod = head.bizadatbaziskod;
    row.tetelszam = head.tetelszam;
    row.mozgasiranykod = head.mozgasiranykod;
    row.kiallitva = head.kiallitva;
    row.teljesitve = head.teljesitve;
    CopyText(row.bizonylatszam, head.bizonylatszam);
    row.ertek = head.ertek;
    CopyText(row.mnbkod, head.mnbkod);
    row.arfolyam = head.arfolyam;
    CopyText(row.szoveg, head.szoveg);
    CopyText(row.gyujtokod, head.gyujtokod);
    CopyText(row.vevokod, head.partnerkod);

    // the document's first line: the amounts and the document it settles
    DocumentKey key{head.bizjellegkod, head.bizadatbaziskod, head.tetelszam};
    bizonylatfej_rec current;
    // The header passed in is only a copy. Finding it again makes it the current record, from
    // which setOwner takes the owner of the line set.
    int s = finance_->findRead(dbrec::penzugy::K_BIZONYLATFEJ_AZON, &key, &current);
    bool hasLine = false;
    bizonylattetel_rec line;
    if (s == S_OKAY && finance_->setOwner(dbrec::penzugy::S_BIZONYLATFEJTETEL) == S_OKAY) {
        s = finance_->findFirstMember(dbrec::penzugy::S_BIZONYLATFEJTETEL);
        if (s == S_OKAY) s = finance_->recRead(line);
        hasLine = s == S_OKAY;
    }
    // A header that is not found or has no lines is an ordinary outcome and leaves the line part
    // of the row zero.
    if (s != S_OKAY && s != S_NOTFOUND && s != S_EOS) {
        status_ = s;
        return false;
    }
    if (hasLine) {
        row.ellenbizjellegkod = line.ellenbizjellegkod;
        row.ellenbizadatbaziskod = line.ellenbizadatbaziskod;
        row.ellentetelszam = line.ellentetelszam;
        row.ellensorkiegy = line.ellensorkiegy;
        row.ft_alap = line.ft_alap;
        row.ft_afa = line.ft_afa;
        row.dev_alap = line.dev_alap;
        row.dev_afa = line.dev_afa;
        DocumentKey invoiceKey{kSzamlaJelleg, line.ellenbizadatbaziskod, line.ellentetelszam};
        szamlafej_rec invoice;
        // Without an invoice database the lookup counts as not found, and the row goes out without
        // invoice data.
        s = invoices_ ? invoices_->findRead(dbrec::szamla::K_SZAMLAFEJ_AZON, &invoiceKey, &invoice) : S_NOTFOUND;
        if (s != S_OKAY && s != S_NOTFOUND) {
            status_ = s;
            return false;
        }
        if (s == S_OKAY) {
            row.szamlajelleg = invoice.allomanyjelleg;
            row.szamlaallomany = invoice.allomanykod;
            row.szamlasorszam = invoice.tetelszam;
            CopyText(row.szamlaszam, invoice.szamlaszam);
            row.szamlaertek = invoice.ertek;
            // The invoice's customer replaces the header's partnerkod set above, so the row and
            // customers_ use the same code.
            CopyText(row.vevokod, invoice.vevokod);
            AnsiString customer(row.vevokod);
            // The first invoice met for a code gives the name; later ones with the same code add
            // nothing.
            if (!customers_.FindKey({Variant(customer)})) {
                customers_.Append();
                customers_.gyujtokod->SetAsString(customer);
                customers_.gyujtonev->SetAsString(AnsiString(invoice.vevonev, static_cast<int>(strnlen(invoice.vevonev, 30))));
                customers_.Post();
            }
        }
    }
    return rows_->receive(&row, 0);
}

bool KiegyenlitesFromBizonylatfejStore::handCustomers(RecStore& receiver) {
    gyujtokod_rec code;
    for (customers_.First(); !customers_.Eof(); customers_.Next()) {
        // Cleared for each row, because readRecord writes only the bytes that fields describe, and
        // the others would keep undefined content.
        std::memset(&code, 0, sizeof code);
        if (!customers_.readRecord(&code, 0) || !receiver.receive(&code, 0)) return false;
    }
    return true;
}
