/*
 * Copies a partner's texts into an invoice that is being edited. CopyPartnerToSzamla pairs target
 * fields with source column names and hands each list to CopyFields, which writes them under one
 * edit of the target dataset. The billing address and the buyer are filled independently, so
 * either source may be missing without stopping the other.
 */
#include "tervix/services/QzPartner.h"

#include <utility>

#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/services/DBWBiltosys.h"
#include "tervix/services/DBWParam.h"
#include "tervix/services/DBWPartner.h"

namespace {

using Copy = std::pair<TStringField*, const char*>;

// Assigns each source field's text to its target, inside one edit of the target dataset that
// is posted only when this step began it.
template <size_t N>
void CopyFields(TDataSet* source, const Copy (&copies)[N]) {
    // The dataset comes from the first pair, so its field must not be null and the other targets
    // have to belong to the same dataset. Later null targets are simply passed over.
    TDataSet* target = copies[0].first->DataSet();
    LocalCdsEdit edit(target);
    for (const Copy& c : copies)
        if (c.first) c.first->SetAsString(source->FieldByName(c.second)->AsString());
}

}  // namespace

QzPartner::QzPartner(DKYSession* session, int adat)
    : session_(session), adat_(adat), partner_(new DBWPartner(session)), param_(new DBWParam(session)),
      biltosys_(new DBWBiltosys(session)) {}

QzPartner::~QzPartner() {
    delete partner_;
    delete biltosys_;
    delete param_;
}

bool QzPartner::CopyPartnerToSzamla(TDataSet* partner, TDataSet* szlacim, const SzamlaPartnerMezok& cel) {
    // Testing nev1 here, and vevonev below, guards the first pair that CopyFields dereferences.
    if (szlacim && !szlacim->IsEmpty() && cel.nev1) {
        const Copy copies[] = {
            {cel.nev1, "nev1"},       {cel.nev2, "nev2"},         {cel.szlaIranyitoszam, "iranyitoszam"},
            {cel.szlaVaros, "varos"}, {cel.szlaKerulet, "kerulet"}, {cel.szlaUtca, "utca"},
            {cel.szlaKozttipus, "kozttipus"}, {cel.szlaHazszam, "hazszam"}, {cel.szlaEpulet, "epulet"},
            {cel.szlaLepcsohaz, "lepcsohaz"}, {cel.szlaEmelet, "emelet"}, {cel.szlaAjto, "ajto"},
            {cel.szlaOrszag, "orszag"},
        };
        CopyFields(szlacim, copies);
    }
    if (partner && !partner->IsEmpty() && cel.vevonev) {
        const Copy copies[] = {
            {cel.vevonev, "partnernev"}, {cel.varos, "varos"},       {cel.iranyitoszam, "iranyitoszam"},
            {cel.utca, "utca"},          {cel.kerulet, "kerulet"},   {cel.kozttipus, "kozttipus"},
            {cel.hazszam, "hazszam"},    {cel.epulet, "epulet"},     {cel.lepcsohaz, "lepcsohaz"},
            {cel.emelet, "emelet"},      {cel.ajto, "ajto"},
        };
        CopyFields(partner, copies);
    }
    return true;
}
