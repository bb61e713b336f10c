// The header handlers of the issuing form: the dates and the deadline from the payment method, the
// buyer taken over from the partner master, the buyer's data sheet, the pad note, the footer, and
// the links to the settlements and to the stock document of the invoice.
#include <cstring>

#include "platform/sys/datetime.h"
#include "platform/sys/literal.h"
#include "tervix/db/datasets/blobsegmentcds.h"
#include "tervix/db/datasets/param/fizetesimodcds.h"
#include "tervix/db/datasets/partner/partnercds.h"
#include "tervix/db/datasets/partner/szlacimcds.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/db/datasets/szamla/szamlafejcds.h"
#include "tervix/db/datasets/szamla/szamlatetelcds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/services/FldSearch.h"
#include "tervix/db/datasets/param/gyujtokodcds.h"
#include "tervix/db/datasets/param/fkvszamlacds.h"
#include "tervix/db/records/partner.h"
#include "tervix/modules/partner/partnerparams.h"
#include "tervix/framework/services/msgsink.h"
#include "tervix/modules/keszlet/keszletmodule.h"
#include "tervix/modules/keszlet/keszletparams.h"
#include "tervix/modules/penzugy/kiegyenlitesparams.h"
#include "tervix/modules/szamla/szamladmod.h"
#include "tervix/modules/szamla/szamlakeszites.h"
#include "tervix/modules/szamla/szamlamodule.h"
#include "tervix/services/DBWParam.h"
#include "tervix/services/DBWPartner.h"
#include "tervix/services/DBWSzamla.h"
#include "tervix/services/QzSzamlazas.h"
#include "tervix/services/qzstores.h"
#include "vclkit/Datasetguards.h"
#include "vclkit/Vclhelper.h"

namespace {

constexpr int kPenzugyModuleId = 108;
constexpr int kKiegyenlitesFunction = 28;

// A stored zero counts as empty just like null, so a date field that was never filled and one
// holding 0 take the same branch in the handlers below.
bool EmptyDate(TField* f) { return f->IsNull() || f->AsFloat() == 0; }

}  // namespace

// The pad is located first because the flag is read from the row tombok stands on. When the pad is
// not found, the flag is not read and the answer is false.
bool TSzamlaKeszitesForm::continuousPad() const {
    return locatePad() && tombok->folyamatostelj->AsBoolean();
}

// Derives the deadline from the issue date and the term of the header's payment method; on a
// continuous pad the fulfilment date (teljesites) follows the deadline. An invoice issued on 10
// March with a term of 8 days gets 18 March as hatarido, and on such a pad as teljesites too.
void TSzamlaKeszitesForm::calcDeadline() {
    LocalCdsEdit edit(fej);
    const int method = fej->fizmodkod->AsInteger();
    // -1 means that no term is known. Zero must stay distinct from it, because a term of 0 days is
    // valid and makes the deadline equal to the issue date.
    int days = -1;
    if (method >= 1 && !EmptyDate(fej->kelt)) {
        for (fizmodok->First(); !fizmodok->Eof(); fizmodok->Next()) {
            if (fizmodok->fizetesimodkod->AsInteger() != method) continue;
            // The first row with the method's code decides. If its term is null, days stays -1 and
            // the search still ends, so a later row with the same code is not consulted.
            if (!fizmodok->fizetesihatarido->IsNull()) days = fizmodok->fizetesihatarido->AsInteger();
            break;
        }
    }
    const bool continuous = continuousPad();
    if (days >= 0) {
        const TDateTime deadline = DatePlusDays(fej->kelt->AsDateTime(), days);
        fej->hatarido->SetAsDateTime(deadline);
        if (continuous) fej->teljesites->SetAsDateTime(deadline);
    } else {
        // Reached without a method, without an issue date or without a term. The old deadline is
        // removed, since it was calculated from values that no longer hold.
        fej->hatarido->Clear();
        if (continuous) fej->teljesites->Clear();
    }
}

void TSzamlaKeszitesForm::issueDateEntered() {
    // Must run before the test below, because on a continuous pad it sets or clears teljesites. If
    // it finds no term there, it leaves the field empty and the issue date is then filled in; a
    // date the user entered on an ordinary pad is kept.
    calcDeadline();
    if (kind == kSzallitolevel) return;
    if (EmptyDate(fej->teljesites) && !EmptyDate(fej->kelt)) {
        LocalCdsEdit edit(fej);
        fej->teljesites->SetAsDateTime(fej->kelt->AsDateTime());
    }
}

// A deadline typed by hand overrides the calculated one, and on a continuous pad teljesites has to
// move with it, also when the deadline is emptied. Other pads keep their own teljesites.
void TSzamlaKeszitesForm::deadlineEntered() {
    if (!continuousPad()) return;
    LocalCdsEdit edit(fej);
    if (EmptyDate(fej->hatarido)) fej->teljesites->Clear();
    else fej->teljesites->SetAsDateTime(fej->hatarido->AsDateTime());
}

// A code of zero or less leaves the header's method as it is and just recalculates. The edit is
// closed in its own block before calcDeadline opens another one on the same header.
void TSzamlaKeszitesForm::applyPayment(int code) {
    if (code > 0) {
        LocalCdsEdit edit(fej);
        fej->fizmodkod->SetAsInteger(code);
    }
    calcDeadline();
    DisableOnScroll scroll(tetelek);
    recalcRounding();
    rebuildVatSummary();
    recalcTotals();
}

// Everything is read into local datasets first, so a missing partner or a failed read leaves the
// invoice as it was. The header, the address, the price form and the payment method are changed
// after that, in this order.
void TSzamlaKeszitesForm::reloadBuyer() {
    const AnsiString code = fej->vevokod->AsString();
    TSzamlaDMod* d = dmod();
    if (code.IsEmpty() || !d || !d->partner) return;
    LocalCds<TDBWPartnerCDS> partner;
    LocalCds<TDBWSzlacimCDS> address;
    CDSRecStore<partner_rec, dbrec::partner::PARTNER> ps(partner.get());
    CDSRecStore<szlacim_rec, dbrec::partner::SZLACIM> as(address.get());
    if (d->partner->ReadPartner(&ps, &as, nullptr, nullptr, nullptr, code.c_str(), true) != 0 ||
        partner->RecordCount() == 0)
        return;
    partner->First();
    address->First();
    {
        // The block ends this edit before selectPriceForm and applyPayment run, as applyPayment
        // opens its own edit on fej.
        LocalCdsEdit edit(fej);
        QzSzamlazas::CopyPartnerToVevo(partner.get(), fej);
    }
    // An existing address row is overwritten and a new one is added just when there is none, so
    // repeated reloads do not pile up addresses.
    if (szamlacim->RecordCount() == 0) szamlacim->Append();
    else szamlacim->Edit();
    // A partner without an address is passed on as a null source, and the row is posted in that
    // case too.
    QzSzamlazas::CopySzlacimToSzamlacim(address->RecordCount() > 0 ? address.get() : nullptr, szamlacim);
    szamlacim->Post();
    const int priceForm = partner->arforma->AsInteger();
    // Zero means that the partner prescribes nothing, so the invoice keeps its present price form;
    // the payment method below is treated the same way. applyPayment comes last because it
    // recalculates the deadline, the rounding and the totals.
    if (priceForm > 0) selectPriceForm(priceForm, false);
    const int method = partner->fizetesimodkod->AsInteger();
    if (method > 0) applyPayment(method);
}

void TSzamlaKeszitesForm::openBuyerSheet() {
    const AnsiString code = fej->vevokod->AsString();
    SzamlaGuiModule* m = module();
    UIModulePublics* partners = m ? m->PartnerFront() : nullptr;
    if (code.IsEmpty() || !partners) return;
    PartnerKeszitesFuncParams r;
    r.select = 1;
    r.mode = fmModify;
    // Copies at most one byte less than the field's size, so a longer code is cut and the last
    // byte stays as the parameter record set it.
    std::strncpy(r.kod, code.c_str(), sizeof r.kod - 1);
    partners->CallFunc(1, &r);
    refreshModebox();
    // The sheet reports through mentve whether it saved. Without a save the partner has not
    // changed through it, so the question about taking over the data is skipped.
    if (!r.mentve) return;
    const AnsiString detail = text("szamlamsg_partner_frissitese_desc");
    if (askQuestion(text("szamlamsg_partner_frissitese"), detail.c_str(), kAnswerYes | kAnswerNo, kAnswerYes) ==
        kAnswerYes)
        reloadBuyer();
}

void TSzamlaKeszitesForm::openSettlements() {
    if (busy_) return;
    // The pad and the payment method are checked before the serial. An unsaved document on an
    // unsuitable pad therefore gets the warning, while on a suitable pad it ends silently at the
    // next test. Payment method 1 is refused on every pad.
    if (!(locatePad() && tombok->kiegyenlites->AsBoolean()) || fej->fizmodkod->AsInteger() == 1) {
        showWarning(text("szamlamsg_tomb_nem_kiegyenlites"));
        return;
    }
    if (currentSerial <= 0) return;
    UIModulePublics* finance = front_ ? front_->ModuleFront(kPenzugyModuleId) : nullptr;
    if (!finance) {
        showNotImplemented("Kiegyenlítések"_a);
        return;
    }
    KiegyenlitesKeszitesFuncParams r;
    r.mode = fmModify;
    r.szamlajelleg = currentPadKind;
    r.szamlaallomany = currentPadCode;
    r.szamlasorszam = currentSerial;
    finance->CallFunc(kKiegyenlitesFunction, &r);
}

// The stock document is found through the text reference in the first row of anyagkontir.
// ParseKonyvelesRef splits it into a series and a number, which become raktarkod and tetelszam of
// the call; an empty or unreadable reference ends the command without a message.
void TSzamlaKeszitesForm::openStockDocument() {
    if (busy_ || anyagkontir->RecordCount() == 0 || currentSerial <= 0) return;
    anyagkontir->First();
    const AnsiString ref = anyagkontir->anyagtetelszam->AsString();
    int32_t series = 0, number = 0;
    if (ref.IsEmpty() || !QzSzamlazas::ParseKonyvelesRef(ref.c_str(), series, number)) return;
    SzamlaGuiModule* m = module();
    UIModulePublics* stock = m ? m->KeszletFront() : nullptr;
    if (!stock) {
        showNotImplemented("Raktári könyvelés"_a);
        return;
    }
    RaktariKonyvKeszitesFuncParams r;
    r.mode = fmModify;
    r.raktarkod = series;
    r.tetelszam = number;
    stock->CallFunc(kfRaktariKonyvKeszites, &r);
}

void TSzamlaKeszitesForm::padNote() {
    TSzamlaDMod* d = dmod();
    if (!d || !d->szamla || tombok->RecordCount() == 0) return;
    // The present note is dropped before the pad's own note is read, so this replaces the text and
    // does not add to it.
    megj->clear();
    d->szamla->ReadAllomanyMegj(*megjStore, tombok->allomanyjelleg->AsInteger(), tombok->allomanykod->AsInteger(),
                                true);
    SyncSzamlafejAllomanyAzon(fej, 2);
    setState(esChanged);
}

void TSzamlaKeszitesForm::clearNote() {
    megj->clear();
    setState(esChanged);
}

void TSzamlaKeszitesForm::toggleFooter() {
    const bool show = !panFooter->Visible();
    panFooter->SetVisible(show);
    // Without the footer the header shrinks to the pad-and-number row, leaving the lines more
    // room; with it the header takes its full height again (the simplified invoice keeps its own).
    if (kind != kEgyszerusitett) panHead->SetHeight(show ? panelHeightHead : panelHeightCim);
}

// Builds the displayed number from the register and the serial: register 3 and serial 125 give
// V3/125. The kind does not appear in the text, but if any of the three is zero there is no
// finance document to name and the field is cleared.
void TSzamlaKeszitesForm::showFinanceNumber() {
    if (penzkontir->RecordCount() == 0) return;
    penzkontir->First();
    TField* number = penzkontir->FieldByName("penzugyibizszam");
    if (!number) return;
    LocalCdsEdit edit(penzkontir);
    const int kindOf = penzkontir->FieldByName("bizjelleg")->AsInteger();
    const int reg = penzkontir->FieldByName("bizadatbaziskod")->AsInteger();
    const int serial = penzkontir->FieldByName("biztetelszam")->AsInteger();
    if (kindOf != 0 && reg != 0 && serial != 0) number->SetAsString(AnsiString::Format("V%d/%d", reg, serial));
    else number->Clear();
}

void TSzamlaKeszitesForm::formatSellerAccount() {
    if (ceg->RecordCount() == 0) return;
    ceg->First();
    AnsiString shown;
    DBWParam::FormatBankszamlaszam(ceg->FieldByName("bankszamla")->AsString(), shown);
    // The formatted text goes into its own field, so bankszamla keeps the account number as it was
    // stored.
    LocalCdsEdit edit(ceg);
    ceg->FieldByName("formasbankszamla")->SetAsString(shown);
}

void TSzamlaKeszitesForm::showCodeNames() {
    // The names beside the collector codes and ledger accounts of a read or copied document.
    if (anyagkontir->RecordCount() > 0) {
        anyagkontir->First();
        if (munkaszamSearch) munkaszamSearch->findFieldData(anyagkontir->arugyujto1, gyujtokodok[1]->gyujtonev, false);
        if (koltseghelySearch)
            koltseghelySearch->findFieldData(anyagkontir->arugyujto2, gyujtokodok[3]->gyujtonev, false);
    }
    // These names belong to the contra fields, so they are looked up just when contra is set. Each
    // search object may be absent and is tested on its own.
    if (contra && penzkontir->RecordCount() > 0) {
        penzkontir->First();
        if (arbevGyujtoSearch)
            arbevGyujtoSearch->findFieldData(penzkontir->arbevgyujto, gyujtokodok[5]->gyujtonev, false);
        if (vevoFkvSearch) vevoFkvSearch->findFieldData(penzkontir->vevofkvszla, fkvszamlak[1]->fkvszamlanev, false);
        if (masodFkvSearch)
            masodFkvSearch->findFieldData(penzkontir->masodlagosfkvszla, fkvszamlak[3]->fkvszamlanev, false);
    }
}
