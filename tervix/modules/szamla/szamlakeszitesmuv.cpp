// The document commands of the issuing form: a new document filled from a source (a copy, a
// cancellation, the billing of a delivery note, a proforma or a stock document), the commands of
// the other-actions menu that ask for such a source, the pad change of a new document, the jumps
// to the linked documents, and printing and preview through the invoice front.
#include <cstring>

#include "platform/sys/datetime.h"
#include "platform/sys/literal.h"
#include "platform/vcl/forms.h"
#include "tervix/db/datasets/blobsegmentcds.h"
#include "tervix/db/datasets/partner/partnercds.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/db/datasets/szamla/szamlafejcds.h"
#include "tervix/db/datasets/szamla/szamlatetelcds.h"
#include "tervix/db/datasets/anyag/raktarcds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/records/partner.h"
#include "tervix/framework/services/msgsink.h"
#include "tervix/modules/keszlet/keszletmodule.h"
#include "tervix/modules/keszlet/keszletparams.h"
#include "tervix/modules/szamla/szamlanyomtatas.h"
#include "tervix/modules/szamla/szamladmod.h"
#include "tervix/modules/szamla/szamlakeszites.h"
#include "tervix/modules/szamla/szamlamodule.h"
#include "tervix/services/DBWParam.h"
#include "tervix/services/DBWPartner.h"
#include "tervix/services/DBWSzamla.h"
#include "tervix/services/QzSzamlazas.h"
#include "vclkit/Datasetguards.h"
#include "vclkit/Vclhelper.h"

// ---- fills ----

int TSzamlaKeszitesForm::FillKindOf(int sourceKind) {
    // Zero stands for a source kind without a fill; fillFromSource tests for it before it empties
    // the document.
    switch (sourceKind) {
        case kForrasMasolat: return QzSzamlazas::kMasolat;
        case kForrasStorno: return QzSzamlazas::kStorno;
        case kForrasSzallitolevel: return QzSzamlazas::kBizonylatbol5;
        case kForrasSzamla: return QzSzamlazas::kBizonylatbol6;
        case kForrasKonyveles: return QzSzamlazas::kKonyvelesbol;
        case kForrasProforma: return QzSzamlazas::kBizonylatbol8;
        default: return 0;
    }
}

// Empties the form and fills it from the source named in params, for the pad named in target.
// Returns 0 on success, 1 when the service is absent or the source kind is unknown, and otherwise
// the code of FillSzamla, some of which have a message in showFillError.
int TSzamlaKeszitesForm::fillFromSource(const SzamlaKeszitesFuncParams& params, const SzamlaKulcs& target) {
    TSzamlaDMod* d = dmod();
    const int fill = FillKindOf(params.forrasfajta);
    if (!d || !d->szamlazas || fill == 0) return 1;
    EnableControlsGuard g(tetelek, true);
    emptyDocument();
    QzSzamlazas::FillSzamlaParams p;
    // The serial of the target is set to 0 whatever the caller's key holds, because the document
    // being filled is a new one.
    p.cel = {target.allomanyjelleg, target.allomanykod, 0};
    p.forras = {params.forrasjelleg, params.forraskod, params.forrastetelszam};
    // For delivery notes the source can be a list of numbers. billDeliveryNote puts the text
    // returned by the search into szoveg, and it is handed on here.
    if (params.forrasfajta == kForrasSzallitolevel) p.forrasLista = AnsiString(params.szoveg);
    p.forrasRaktar = params.raktarkod;
    p.forrasBizonylat = params.bizonylatszam;
    p.fej = fej;
    p.tetelek = tetelek;
    p.tombok = tombok;
    p.cim = szamlacim;
    p.ceg = ceg;
    p.megj = megj.get();
    p.anyagkontir = anyagkontir;
    p.devizak = devizak;
    p.afakulcsok = afakulcsok;
    const int result = d->szamlazas->FillSzamla(fill, p);
    if (result != 0) {
        // FillSzamla works directly on the form's datasets, so a failed fill may leave some of
        // them partly filled. They are emptied again before the code is returned.
        emptyDocument();
        return result;
    }
    // The line values are worked out after the fill, once the lines and the VAT keys they depend
    // on are in place.
    UpdateTetelErtekek(tetelek, 2, afakulcsok, tetelek->FieldByName("afaprint"));
    if (params.forrasfajta == kForrasMasolat) showCodeNames();
    return 0;
}

void TSzamlaKeszitesForm::showFillError(int code) {
    struct Text {
        int code;
        const char* message;
        const char* detail;
    };
    // Pairs the refusals of the fill with a message and an optional detail. A code that is not
    // listed shows nothing, so a new refusal needs a row here to reach the user.
    static const Text kTexts[] = {
        {QzSzamlazas::kStornozoSzamla, "szamlamsg_nincs_storno_masolas", nullptr},
        {QzSzamlazas::kMarStornozott, "szamlamsg_volt_mar_sztornozva", "szamlamsg_volt_mar_sztornozva_desc"},
        {QzSzamlazas::kNemNyomtatott, "szamlamsg_nincs_nyomtatva_sztorno", "szamlamsg_nincs_nyomtatva_sztorno_desc"},
        {QzSzamlazas::kMarVegszamlazott, "szamlamsg_volt_mar_szamlazva", "szamlamsg_volt_mar_szamlazva_desc"},
        {QzSzamlazas::kMarSzamlazott, "szamlamsg_rkonyv_mar_szamlazva", "szamlamsg_rkonyv_mar_szamlazva_desc"},
    };
    for (const Text& t : kTexts) {
        if (t.code != code) continue;
        // The detail is kept in a local variable because showError receives a bare pointer into
        // it; a row without a detail passes null instead.
        const AnsiString detail = t.detail ? text(t.detail) : AnsiString();
        showError(text(t.message).c_str(), t.detail ? detail.c_str() : nullptr);
        return;
    }
}

// ---- commands ----

bool TSzamlaKeszitesForm::onlyCleanStored() {
    // The commands that use the current document as a source pass on just its key. Changes still
    // in the form would not travel with that key, so the document has to be stored and unchanged.
    if (getMode() != fmNew && getState() == esClean && currentSerial > 0) return true;
    const AnsiString detail = text("szamlamsg_csak_clean_desc");
    showError(module() ? module()->GetMessage("msg_func_not_here").c_str() : nullptr, detail.c_str());
    return false;
}

// The access check needs the company id of the data module, so creation is denied while either
// module is absent.
bool TSzamlaKeszitesForm::mayCreate() {
    TSzamlaDMod* d = dmod();
    return module() && d && module()->CheckAccess(fmNew, 6, d->companyId);
}

// Any kind other than a delivery note or kEgyebBizonylat falls through to the invoice search.
int TSzamlaKeszitesForm::SearchFunctionOf(int padKindToSearch) {
    return padKindToSearch == DBWSzamla::kSzallitolevel   ? sfSzallitoLevelKereses
           : padKindToSearch == DBWSzamla::kEgyebBizonylat ? sfEgyebbizKereses
                                                           : sfSzamlaKereses;
}

// Lets the user choose a document and returns its key. An empty key means that nothing was chosen,
// so callers test tetelszam. textOut is written just when there is a choice.
SzamlaKulcs TSzamlaKeszitesForm::searchDocument(int padKindToSearch, int padCode, AnsiString* textOut) {
    if (!front_) return {};
    SzamlaKeresesFuncParams search;
    search.select = 1;
    search.mode = 64;
    search.kulcsmezo = 16046;
    search.allomanyjelleg = padKindToSearch;
    search.allomanykod = padCode;
    // A start value below 1 reads as no choice, so a search that closes without writing a serial
    // back ends in the empty key below.
    search.tetelszam = -50;
    front_->CallFunc(SearchFunctionOf(padKindToSearch), &search);
    if (search.tetelszam <= 0) return {};
    if (textOut) *textOut = AnsiString(search.sorszamok);
    // The chosen document's own pad (a search over every pad of the kind names it).
    return {search.allomanyjelleg ? search.allomanyjelleg : padKindToSearch, search.allomanykod ? search.allomanykod : padCode,
            search.tetelszam};
}

// Builds the request for a new document on the header's pad with the given source. It must be
// called before load, since it reads the header that the fill will empty.
SzamlaKeszitesFuncParams TSzamlaKeszitesForm::fillRequest(int sourceKind, int invoiceKind, const SzamlaKulcs& source) {
    SzamlaKeszitesFuncParams r;
    r.mode = fmNew;
    // The kind and the code fall back to the current pad separately, each when its header field is
    // 0. With an empty header and current pad kind 1, code 2, the new document goes to pad 1/2.
    r.allomanyjelleg = fej->allomanyjelleg->AsInteger() ? fej->allomanyjelleg->AsInteger() : currentPadKind;
    r.allomanykod = fej->allomanykod->AsInteger() ? fej->allomanykod->AsInteger() : currentPadCode;
    r.tetelszam = 0;
    r.forrasjelleg = source.allomanyjelleg;
    r.forraskod = source.allomanykod;
    r.forrastetelszam = source.tetelszam;
    r.nyomtatasmodkod = invoiceKind;
    r.forrasfajta = sourceKind;
    return r;
}

// Gives 3 for kEgyebBizonylat and 1 for the other kinds, from the header's kind or, when that is
// 0, from the kind of the form. fillFromStockDocument uses the same pair of values.
int TSzamlaKeszitesForm::newInvoiceKind() const {
    const int k = fej->allomanyjelleg->AsInteger() ? fej->allomanyjelleg->AsInteger() : padKind;
    return k == DBWSzamla::kEgyebBizonylat ? 3 : 1;
}

bool TSzamlaKeszitesForm::loadChosen() {
    const bool ok = load(request);
    // The chooser's loop had the toolbar; the document it filled is this window's again, and the
    // toolbar follows what the load left (a filled new document can be saved and printed).
    activated();
    return ok;
}

bool TSzamlaKeszitesForm::copyEarlier() { return fillFromSearch(kForrasMasolat, newInvoiceKind()); }

// A cancellation is created with invoice kind 2, while the billing commands below pass 4 and the
// copies take theirs from newInvoiceKind.
bool TSzamlaKeszitesForm::cancelEarlier() { return fillFromSearch(kForrasStorno, 2); }

// Searches among documents of the header's own kind, so the source and the new document share it.
// The form's request is replaced after a choice was made; a cancelled search leaves it and the
// document untouched.
bool TSzamlaKeszitesForm::fillFromSearch(int sourceKind, int invoiceKind) {
    if (!mayCreate()) return false;
    const int k = fej->allomanyjelleg->AsInteger(), c = fej->allomanykod->AsInteger();
    const SzamlaKulcs source = searchDocument(k ? k : padKind, c, nullptr);
    if (source.tetelszam <= 0) return false;
    request = fillRequest(sourceKind, invoiceKind, source);
    return loadChosen();
}

bool TSzamlaKeszitesForm::copyCurrent() {
    if (!mayCreate() || !onlyCleanStored()) return false;
    request = fillRequest(kForrasMasolat, newInvoiceKind(), {currentPadKind, currentPadCode, currentSerial});
    // No chooser has run here, so load is called directly, without the toolbar step of loadChosen.
    return load(request);
}

bool TSzamlaKeszitesForm::cancelCurrent() {
    if (!mayCreate() || !onlyCleanStored()) return false;
    request = fillRequest(kForrasStorno, 2, {currentPadKind, currentPadCode, currentSerial});
    return load(request);
}

// In a delivery note window the current document is billed in a separate invoice editor, since
// this form cannot turn into an invoice. In any other window the user picks the notes and the
// invoice is filled here.
bool TSzamlaKeszitesForm::billDeliveryNote() {
    if (!mayCreate()) return false;
    if (kind == kSzallitolevel) {
        // The current delivery note is billed in the invoice editor of the first invoice pad.
        if (!onlyCleanStored()) return false;
        return openInvoiceEditor(kForrasSzallitolevel, {currentPadKind, currentPadCode, currentSerial});
    }
    AnsiString chosen;
    const SzamlaKulcs source = searchDocument(DBWSzamla::kSzallitolevel, 0, &chosen);
    if (source.tetelszam <= 0) return false;
    request = fillRequest(kForrasSzallitolevel, 4, source);
    // The choice may cover several delivery notes, while the key names one. The text of the chosen
    // numbers therefore travels beside the key, cut to the field's size less one byte.
    std::strncpy(request.szoveg, chosen.c_str(), sizeof request.szoveg - 1);
    return loadChosen();
}

bool TSzamlaKeszitesForm::deliveryNoteFromInvoice() {
    if (!mayCreate()) return false;
    const SzamlaKulcs source = searchDocument(DBWSzamla::kSzamla, 0, nullptr);
    if (source.tetelszam <= 0) return false;
    // The source found is a kSzamla document, but the request carries kForrasProforma, which
    // FillKindOf maps to kBizonylatbol8. The constant selects the fill and does not describe the
    // source's kind.
    request = fillRequest(kForrasProforma, newInvoiceKind(), source);
    return loadChosen();
}

// Follows the two ways of billDeliveryNote: a kEgyeb window hands its stored document to an
// invoice editor, other windows search for one. Both use kForrasSzamla, the fill that FillKindOf
// maps to kBizonylatbol6.
bool TSzamlaKeszitesForm::billProforma() {
    if (!mayCreate()) return false;
    if (kind == kEgyeb) {
        if (!onlyCleanStored()) return false;
        return openInvoiceEditor(kForrasSzamla, {currentPadKind, currentPadCode, currentSerial});
    }
    const SzamlaKulcs source = searchDocument(DBWSzamla::kEgyebBizonylat, 0, nullptr);
    if (source.tetelszam <= 0) return false;
    request = fillRequest(kForrasSzamla, 4, source);
    return loadChosen();
}

// Opens an invoice editor on the first invoice pad that the service returns and passes the source
// to it. This form's own request and datasets are not changed. Without any invoice pad the result
// is false.
bool TSzamlaKeszitesForm::openInvoiceEditor(int sourceKind, const SzamlaKulcs& source) {
    TSzamlaDMod* d = dmod();
    if (!d || !d->szamla || !front_) return false;
    LocalCds<TDBWSzamlaallomanyCDS> pads;
    SzamlaallomanyCDSStore store(pads.get());
    if (d->szamla->ReadSzamlaallomanyok(store, DBWSzamla::kSzamla, true) != 0 || pads->RecordCount() == 0) return false;
    pads->First();
    SzamlaKeszitesFuncParams r;
    r.mode = fmNew;
    r.allomanyjelleg = DBWSzamla::kSzamla;
    r.allomanykod = pads->allomanykod->AsInteger();
    r.tetelszam = 0;
    r.forrasjelleg = source.allomanyjelleg;
    r.forraskod = source.allomanykod;
    r.forrastetelszam = source.tetelszam;
    r.nyomtatasmodkod = 4;
    r.forrasfajta = sourceKind;
    return front_->CallFunc(sfSzamlaKeszites, &r);
}

bool TSzamlaKeszitesForm::fillFromStockDocument(int32_t warehouse, int32_t number) {
    if (!mayCreate()) return false;
    SzamlaKeszitesFuncParams& r = request;
    // r refers to the form's own request, so what an earlier command left there, such as another
    // source key, has to be reset first. A stock document is named by raktarkod and bizonylatszam,
    // and the forras key is not filled.
    r.reset();
    r.mode = fmNew;
    r.allomanyjelleg = tombok->RecordCount() > 0 ? tombok->allomanyjelleg->AsInteger() : padKind;
    r.allomanykod = tombok->RecordCount() > 0 ? tombok->allomanykod->AsInteger() : 0;
    r.tetelszam = 0;
    r.raktarkod = warehouse;
    r.bizonylatszam = number;
    r.nyomtatasmodkod = r.allomanyjelleg == DBWSzamla::kEgyebBizonylat ? 3 : 1;
    r.forrasfajta = kForrasKonyveles;
    return load(r);
}

// Available on pads that post to stock. The chosen stock document is handled by
// fillFromStockDocument, which repeats the access check because it can also be called by itself.
bool TSzamlaKeszitesForm::copyStockSale() {
    if (!mayCreate() || !onPadFlag(tombok->raktarikonyveles)) return false;
    SzamlaGuiModule* m = module();
    UIModulePublics* stock = m ? m->KeszletFront() : nullptr;
    if (!stock) {
        showNotImplemented("Raktári eladás másolása"_a);
        return false;
    }
    RaktariKonyvKeresesFuncParams search;
    search.select = 1;
    search.mode = 64;
    search.kulcs = kRkKeySorszam;
    // The search starts in the warehouse raktarak stands on, or with 0 when there is none.
    search.raktarkod = raktarak->RecordCount() > 0 ? raktarak->raktarkod->AsInteger() : 0;
    search.tetelszam = -50;
    search.mozgasnem = 3;
    stock->CallFunc(kfRaktariKonyvKereses, &search);
    if (search.tetelszam <= 0) return false;
    // The search is opened for movement kind 3, but the kind it returns is checked again, and kind
    // 1 is accepted as well. Any other kind is refused with a message before the form is touched.
    if (search.mozgasnem != 3 && search.mozgasnem != 1) {
        const AnsiString detail = text("szamlamsg_csak_eladas_szamlazhato");
        showError(text("szamlamsg_nem_masolhato").c_str(), detail.c_str());
        return false;
    }
    return fillFromStockDocument(search.raktarkod, search.tetelszam);
}

// ---- pad change and jumps ----

void TSzamlaKeszitesForm::padChanged() {
    if (getMode() != fmNew) {
        showError(text("szamlamsg_allomanyvaltas_tilos").c_str());
        return;
    }
    if (tombok->RecordCount() == 0) return;
    // The combo wrote the chosen pad's id into the header; the pad list is searched for it.
    const int id = fej->allomany_id->AsInteger();
    int k = 0, c = 0;
    bool found = false;
    // The loop's step still runs after a match, so the cursor ends one row beyond it: a match in
    // row 2 of 3 leaves tombok on row 3. That is why the kind and code are copied inside the loop
    // and the pad is located again before its currency is read.
    for (tombok->First(); !tombok->Eof() && !found; tombok->Next())
        if (tombok->id->AsInteger() == id) {
            k = tombok->allomanyjelleg->AsInteger();
            c = tombok->allomanykod->AsInteger();
            found = true;
        }
    if (!found) return;
    setupNewDocument(k, c);
    TSzamlaDMod* d = dmod();
    if (d && d->szamla) {
        // The note of the former pad is dropped, and the new pad's note takes its place.
        megj->clear();
        d->szamla->ReadAllomanyMegj(*megjStore, k, c, true);
    }
    if (LocatePadOf(k, c)) {
        LocalCdsEdit edit(fej);
        fej->mnbkod->SetAsString(tombok->devizanem->AsString());
    }
    // Comes last, because the rate depends on the currency just written into the header.
    refreshRate();
}

void TSzamlaKeszitesForm::updatePadCombo() {
    // The pad can be changed while a new document has no lines. From the first line on the combos
    // are read-only, since padChanged sets the document up anew.
    const bool free = getMode() == fmNew && tetelek && tetelek->RecordCount() == 0;
    for (TDBLookupComboBox* b : {cbAllomany, cbAllomany2})
        if (b) b->SetReadOnly(!free);
}

// Although const, it moves the cursor of tombok, and callers rely on that to read the pad's flags
// afterwards. When it returns false the cursor is at the end of the list, on no matching pad, so
// the result must be tested before any field is read.
bool TSzamlaKeszitesForm::LocatePadOf(int k, int c) const {
    for (tombok->First(); !tombok->Eof(); tombok->Next())
        if (tombok->allomanyjelleg->AsInteger() == k && tombok->allomanykod->AsInteger() == c) return true;
    return false;
}

bool TSzamlaKeszitesForm::openCounterpart() {
    const int serial = fej->stornosorszam->AsInteger();
    // A serial below 1 means that there is no counterpart. Just the serial is passed on, without a
    // pad.
    if (serial < 1) return false;
    return loadStored(serial);
}

bool TSzamlaKeszitesForm::openBilling() {
    const int k = fej->vegjelleg->AsInteger(), c = fej->vegallomany->AsInteger(), s = fej->vegtetelszam->AsInteger();
    if (s < 1 || c < 1) return false;
    // A billing document of the same kind replaces the present one in this window. Another kind
    // needs its own editor, which is opened through the front with the full key.
    if (k == padKind) return loadKey({k, c, s});
    if (currentSerial <= 0 || !front_) return false;
    SzamlaKeszitesFuncParams r;
    r.mode = fmModify;
    r.allomanyjelleg = k;
    r.allomanykod = c;
    r.tetelszam = s;
    return front_->CallFunc(sfSzamlaKeszites, &r);
}

bool TSzamlaKeszitesForm::browseRec(int argument) {
    // With argument 1 the focused control is offered the command first, and the document search
    // opens if it has no browse of its own. Unlike searchDocument, this sets no select and reads
    // nothing back from the search.
    if (argument == 1) {
        TWinControl* focused = ActiveControl();
        if (focused && runBrowseField(focused)) return true;
    }
    if (!front_) return false;
    SzamlaKeresesFuncParams search;
    search.mode = 64;
    search.kulcsmezo = 16046;
    search.allomanyjelleg = currentPadKind ? currentPadKind : padKind;
    search.allomanykod = currentPadCode;
    search.tetelszam = currentSerial;
    return front_->CallFunc(SearchFunctionOf(search.allomanyjelleg), &search);
}

// ---- printing ----

bool TSzamlaKeszitesForm::print(bool preview, bool direct) {
    if (busy_) return false;
    // The print receives just the pad and the serial, so what the user sees has to be stored and
    // unchanged before it can be printed or previewed.
    if (getMode() == fmNew || getState() != esClean || currentSerial <= 0) {
        const AnsiString detail = text("szamlamsg_print_csak_clean_desc");
        showError(text("szamlamsg_print_csak_clean").c_str(), detail.c_str());
        return false;
    }
    TSzamlaDMod* d = dmod();
    if (!d || !d->szamla || !front_) return false;
    const int k = fej->allomanyjelleg->AsInteger(), c = fej->allomanykod->AsInteger();
    const int32_t serial = fej->tetelszam->AsInteger();
    bool earlierPrinted = false;  // every invoice of the pad before this one found printed
    // Numbers and dates must follow each other in the order of printing. The check is left out for
    // a preview and for a document already printed; if the last printed invoice cannot be read, it
    // is skipped and earlierPrinted stays false.
    if (!preview && !fej->nyomtatott->AsBoolean()) {
        int32_t lastPrinted = 0, lastDate = 0;
        if (d->szamla->GetUtolsoNyomtatottSzamla(lastPrinted, lastDate, k, c, true) == 0) {
            // The invoice must be the next one after the last printed: with 41 printed, serial 42
            // passes (41 < 41 is false), while 43 is refused (41 < 42) because 42 would be left
            // out.
            if (lastPrinted < serial - 1) {
                const AnsiString unprinted = UnprintedInvoiceDetail(d, k, c, lastPrinted);
                showError(text("szamlamsg_szamla_visszasorszamozas").c_str(),
                          unprinted.IsEmpty() ? nullptr : unprinted.c_str());
                return false;
            }
            // An issue date equal to the last printed one passes; just an earlier one is refused.
            if (DateToLong(fej->kelt->AsDateTime()) < lastDate) {
                // The date is moved to the last printed one's and the print is refused: the
                // user sees the new date and saves it before printing.
                TDateTime moved;
                if (LongToDateChecked(moved, lastDate)) {
                    LocalCdsEdit edit(fej);
                    fej->kelt->SetAsDateTime(moved);
                }
                showError(text("szamlamsg_szamla_visszadatumozas").c_str());
                return false;
            }
            earlierPrinted = true;
        }
    }
    // Puts tombok on the document's pad for the flags read below. Each of them is combined with
    // onPad, so a pad that is not found counts as having none of them.
    const bool onPad = LocatePadOf(k, c);
    SzamlaNyomtatasFuncParams r;
    r.mode = 2;
    // l refers to the list record inside r, so what is written through it is part of the
    // parameters passed to the front.
    szlalstszamla_rec& l = r.lista;
    l.Cel = preview ? 1 : 0;
    l.Kozvetlen = preview;
    l.Allomanyjelleg = k;
    l.Allomanykod = c;
    l.Sorszamtol = serial;
    l.Sorszamig = serial;
    // Hands on the result of the check above, with this serial as the limit, and just when that
    // check was really made.
    if (earlierPrinted) {
        r.elozokNyomtatvaJelleg = k;
        r.elozokNyomtatvaKod = c;
        r.elozokNyomtatvaTetelszam = serial;
    }
    const bool foreign = onPad && tombok->devizas->AsBoolean();
    const bool receipts = onPad && tombok->blokknyomtatas->AsBoolean();
    // Foreign currency comes first: such a pad gives 12 even if it prints receipts. A preview on a
    // receipt pad gives 6, and everything else, including the real print of a receipt, gives 1.
    l.Formatum = foreign ? 12 : (preview && receipts) ? 6 : 1;
    l.Nyomtatasimod = k == DBWSzamla::kEgyebBizonylat ? 3 : fej->nyomtatasmodkod->AsInteger();
    l.Devizas = foreign;
    const bool posts = stockPosting && onPad && tombok->raktarikonyveles->AsBoolean();
    // A preview must not reduce stock, whatever the pad says. A real print does so when
    // stockPosting is on and the pad posts to stock.
    l.Keszletcsokkentes = preview ? 0 : posts;
    l.NegativKeszlet = stockShortageMode;
    r.raktarikonyveles = l.Keszletcsokkentes;
    r.negativkeszlet = stockShortageMode;
    l.Eszamla = eInvoice();
    if (!preview && receipts && d->param) {
        AnsiString port;
        if (d->param->GetParamStr(port, 0, 2, false) == 0)
            std::strncpy(l.Blokkport, port.c_str(), sizeof l.Blokkport - 1);
    }
    // Raises busy_ until the function returns, by any path or exception. Meanwhile a second print,
    // openSettlements and openStockDocument refuse to start. It is created after the checks, so
    // their early returns do not touch the flag.
    struct Busy {
        bool& flag;
        explicit Busy(bool& f) : flag(f) { flag = true; }
        ~Busy() { flag = false; }
    } busy(busy_);
    if (preview) {
        // The simplified invoice shares the ordinary invoice's preview, but has its own print
        // function below.
        const int code = kind == kSzallitolevel ? sfSzallitolevelPreview : kind == kEgyeb ? sfEgyebbizPreview : sfSzamlaPreview;
        return front_->Func<sfBizonylatPreview>(code, &r);
    }
    const int code = kind == kEgyszerusitett  ? sfEgyszeruSzamlaNyomtatas
                     : kind == kSzallitolevel ? sfSzallitolevelNyomtatas
                     : kind == kEgyeb         ? sfEgyebbizNyomtatas
                                              : sfSzamlaNyomtatas;
    if (direct) return front_->Func<sfSzamlaNyomtatas>(code, &r);
    return front_->Func<sfBizonylatNyomtatas>(code, &r);
}

void TSzamlaKeszitesForm::ReloadPrinted(int padKind, int padCode, int32_t from, int32_t to) {
    for (int i = 0; i < Screen->FormCount(); ++i) {
        auto* f = dynamic_cast<TSzamlaKeszitesForm*>(Screen->Forms(i));
        // A new document or one with unsaved changes is passed over, because loading it again
        // would discard what the user entered.
        if (!f || f->getMode() == fmNew || f->getState() != esClean) continue;
        if (f->currentPadKind != padKind || f->currentPadCode != padCode) continue;
        // Both ends of the range belong to it, so a print of one invoice, where from equals to,
        // still reloads that invoice.
        if (f->currentSerial < from || f->currentSerial > to) continue;
        // The print stored marks and postings, never the buyer or the pad: the entry row's
        // defaults read for them stay.
        f->keepEntryDefaults_ = true;
        f->loadStored(f->currentSerial);
        f->keepEntryDefaults_ = false;
    }
}

bool TSzamlaKeszitesForm::eInvoice() {
    // The pad's flag decides first and spares reading the partner. Otherwise the buyer's own flag
    // counts, and without a buyer code or a successful read the answer is false. The call moves
    // the cursor of tombok to the header's pad.
    if (LocatePadOf(fej->allomanyjelleg->AsInteger(), fej->allomanykod->AsInteger()) && tombok->eszamla->AsBoolean())
        return true;
    const AnsiString code = fej->vevokod->AsString();
    TSzamlaDMod* d = dmod();
    if (code.IsEmpty() || !d || !d->partner) return false;
    LocalCds<TDBWPartnerCDS> partner;
    CDSRecStore<partner_rec, dbrec::partner::PARTNER> store(partner.get());
    if (d->partner->GetPartner(store, code.c_str(), true) != 0 || partner->RecordCount() == 0) return false;
    partner->First();
    return partner->eszamla->AsBoolean();
}
