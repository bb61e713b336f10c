// The documents of the issuing form: the loader that puts a stored or a new document into the
// form, the new document's provisional number in its pad, the record slots (new, refresh,
// navigation, save) and the save's validation. A new document gets its final serial from the
// invoice service, which numbers it under the pad's write lock inside its own transaction.
#include <cstring>
#include <memory>
#include <optional>

#include "platform/sys/datetime.h"
#include "platform/sys/inifiles.h"
#include "platform/sys/literal.h"
#include "platform/sys/files.h"
#include "tervix/framework/core/modulemanager.h"
#include "tervix/db/datasets/blobsegmentcds.h"
#include "tervix/db/datasets/param/fizetesimodcds.h"
#include "tervix/db/datasets/partner/partnercds.h"
#include "tervix/db/datasets/partner/szlacimcds.h"
#include "tervix/db/records/partner.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/db/datasets/szamla/szamlafejcds.h"
#include "tervix/db/datasets/szamla/szamlatetelcds.h"
#include "tervix/db/datasets/szamla/szamlatombvalasztas.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/framework/services/msgsink.h"
#include "tervix/modules/szamla/szamladmod.h"
#include "tervix/modules/szamla/szamlakeszites.h"
#include "tervix/modules/szamla/szamlanyomtatas.h"
#include "tervix/modules/szamla/szamlamodule.h"
#include "tervix/services/DBWPartner.h"
#include "tervix/services/DBWSzamla.h"
#include "tervix/services/QzKeszletezes.h"
#include "tervix/services/QzSzamlazas.h"
#include "tervix/services/DBWAnyag.h"
#include "tervix/services/dbwframe.h"
#include "tervix/db/records/anyag.h"
#include "vclkit/Datasetguards.h"
#include "vclkit/Qzdbedit.h"
#include "vclkit/Vclhelper.h"

namespace {

bool Empty(TField* f) {
    if (f->IsNull()) return true;
    switch (f->DataType()) {
        case ftString:
        case ftMemo: return f->AsString().Trim().IsEmpty();
        case ftDateTime:
        case ftDate:
        case ftFloat: return f->AsFloat() == 0;
        default: return f->AsInteger() == 0;
    }
}

// Moves the pad list to the pad {k, c}; false when it is not there.
bool LocatePadKey(TDBWSzamlaallomanyCDS* pads, int k, int c) {
    for (pads->First(); !pads->Eof(); pads->Next())
        if (pads->allomanyjelleg->AsInteger() == k && pads->allomanykod->AsInteger() == c) return true;
    return false;
}

}  // namespace

AnsiString TSzamlaKeszitesForm::RememberedPad(QzGuiModule* module, int documentKind) {
    SzamlaModuleIni ini(module);
    return ini ? ini->ReadString("options"_a, AnsiString(PadKey(documentKind)), AnsiString()) : AnsiString();
}

const char* TSzamlaKeszitesForm::PadKey(int documentKind) {
    return documentKind == kSzallitolevel ? "UjSzallitoAllomanya"
           : documentKind == kEgyeb       ? "UjEgyebbizAllomanya"
                                          : "UjSzamlaAllomanya";
}

void TSzamlaKeszitesForm::emptyDocument() {
    for (TClientDataSet* ds : std::initializer_list<TClientDataSet*>{fej, tetelek, szamlacim, ceg, penzkontir, anyagkontir})
        if (ds->Active()) ds->EmptyDataSet();
    megj->clear();
}

bool TSzamlaKeszitesForm::readDocument(const SzamlaKulcs& key, int direction) {
    TSzamlaDMod* d = dmod();
    if (!d || !d->szamla) return false;
    EnableControlsGuard g(tetelek, true);
    emptyDocument();
    int status = d->szamla->ReadSzamla(fejStore.get(), tetelStore.get(), cimStore.get(), cegStore.get(),
                                       megjStore.get(), penzkontirStore.get(), anyagkontirStore.get(), key, direction);
    if (status == 2) {
        emptyDocument();
        SzamlaKulcs last = key;
        last.tetelszam = DBWSzamla::kUtolso;
        status = d->szamla->ReadSzamla(fejStore.get(), tetelStore.get(), cimStore.get(), cegStore.get(),
                                       megjStore.get(), penzkontirStore.get(), anyagkontirStore.get(), last, 0);
    }
    if (status != 0 || fej->RecordCount() == 0) {
        emptyDocument();
        return false;
    }
    fej->First();
    SyncSzamlafejAllomanyAzon(fej, 2);
    locatePad();
    applyDisplayFormats();
    UpdateTetelErtekek(tetelek, 2, afakulcsok, tetelek->FieldByName("afaprint"));
    recalcLine(tetelek, true);
    recalcTotals();
    rebuildVatSummary();
    calcOutstanding();
    showCodeNames();
    formatSellerAccount();
    showFinanceNumber();
    tetelek->First();
    return true;
}

void TSzamlaKeszitesForm::setupNewDocument(int k, int c) {
    TSzamlaDMod* d = dmod();
    if (!d || !d->szamla) return;
    {
        EnableControlsGuard g(tetelek, true);
        int32_t last = 0;
        d->szamla->GetElsoUtolsoSzamla(nullptr, &last, k, c, true);
        const bool onPad = LocatePadKey(tombok, k, c);
        int32_t next = last + 1;
        if (last == 0) next = onPad && tombok->kezdotetelszam->AsInteger() > 0 ? tombok->kezdotetelszam->AsInteger() : 1;
        char number[17] = {};
        if (onPad)
            DBWSzamla::FormatSzamlaszam(number, tombok->szamlaszamforma->AsInteger(),
                                        tombok->szamlajel->AsString().c_str(), next,
                                        tombok->idoszak->AsString().c_str(), k, c, tombok->tombtipus->AsInteger());
        for (tetelek->First(); !tetelek->Eof(); tetelek->Next()) {
            tetelek->Edit();
            tetelek->allomanyjelleg->SetAsInteger(k);
            tetelek->allomanykod->SetAsInteger(c);
            tetelek->tetelszam->SetAsInteger(next);
            tetelek->Post();
        }
        if (fej->RecordCount() == 0) fej->Append();
        else fej->Edit();
        fej->allomanyjelleg->SetAsInteger(k);
        fej->allomanykod->SetAsInteger(c);
        fej->tetelszam->SetAsInteger(next);
        fej->szamlaszam->SetAsString(number);
        fej->allomany_id->SetAsInteger(PackAllomanyAzon(k, c));
        fej->Post();
        currentPadKind = k;
        currentPadCode = c;
        if (fej->nyomtatasmodkod->AsInteger() != 2) {
            ceg->EmptyDataSet();
            d->szamla->ReadSzallitoAdatok(*cegStore, d->companyId, false, k, c, true);
        }
        formatSellerAccount();
    }
    applyDisplayFormats();
    setDisplayFromPad();
    setEntryDefaults();
    recalcRounding();
    tabRaktar->SetTabVisible(onPadFlag(tombok->raktarikonyveles));
}

bool TSzamlaKeszitesForm::onPadFlag(TField* flag) const {
    return locatePad() && flag->AsBoolean();
}

bool TSzamlaKeszitesForm::load(SzamlaKeszitesFuncParams& params) {
    if (!initDone_) {
        if (&params != &request) request = params;
        pendingRequest_ = true;
        return true;
    }
    if (params.mode == 1) return true;
    TSzamlaDMod* d = dmod();
    if (!d || !d->szamla) return false;
    SzamlaKulcs target{params.allomanyjelleg, params.allomanykod, params.tetelszam};
    // What the entry row's defaults were read for: the shown document's buyer and pad.
    const AnsiString shownBuyer = fej->RecordCount() > 0 ? fej->vevokod->AsString() : AnsiString();
    const int shownPadKind = currentPadKind, shownPadCode = currentPadCode;
    currentPadKind = currentPadCode = currentSerial = 0;
    bool result = true;
    int fillCode = 0;
    // For the load the editing datasets and the code-name rows are emptied and their controls
    // held: what the load writes neither repaints on the way nor marks the document changed,
    // and no name of the document shown before stays beside an empty code.
    EmptyDisableCds hold(fej, tetelek, szamlacim, ceg, megj->DataSet(), penzkontir, anyagkontir, gyujtokodok[1],
                         gyujtokodok[3], gyujtokodok[5], fkvszamlak[1], fkvszamlak[3], nullptr);
    DisableOnScroll scroll(tetelek);
    if (params.mode != fmNew) {
        result = readDocument(target, 0);
        if (result) {
            currentPadKind = fej->allomanyjelleg->AsInteger();
            currentPadCode = fej->allomanykod->AsInteger();
            currentSerial = fej->tetelszam->AsInteger();
        }
        clearEntryRow();
        const bool sameDefaults = keepEntryDefaults_ && result && fej->vevokod->AsString() == shownBuyer &&
                                  currentPadKind == shownPadKind && currentPadCode == shownPadCode;
        if (!sameDefaults) setEntryDefaults();
    } else {
        if (target.allomanykod == 0 && tombok->RecordCount() > 0) {
            SzamlatombTartomany remembered;
            try {
                remembered.parse(RememberedPad(module(), kind));
            } catch (const std::exception&) {
                remembered = SzamlatombTartomany();
            }
            if (remembered.first != target.allomanyjelleg ||
                !LocatePadKey(tombok, remembered.first, remembered.second))
                tombok->First();
            target.allomanyjelleg = tombok->allomanyjelleg->AsInteger();
            target.allomanykod = tombok->allomanykod->AsInteger();
        }
        emptyDocument();
        if (params.forrasfajta != 0) {
            fillCode = fillFromSource(params, target);
            if (fillCode != 0) result = false;
        } else {
            fej->Append();
            fej->nyomtatasmodkod->SetAsInteger(params.nyomtatasmodkod);
            if (fizmodok->RecordCount() > 0) {
                fizmodok->First();
                fej->fizmodkod->SetAsInteger(fizmodok->fizetesimodkod->AsInteger());
            }
            fej->Post();
            d->szamla->ReadAllomanyMegj(*megjStore, target.allomanyjelleg, target.allomanykod, true);
        }
    }
    if (params.mode == fmNew && result) {
        setupNewDocument(target.allomanyjelleg, target.allomanykod);
        currentPadKind = target.allomanyjelleg;
        currentPadCode = target.allomanykod;
        currentSerial = 0;
        fej->Edit();
        fej->kelt->SetAsDateTime(defaultDate);
        if (params.nyomtatasmodkod != 2) {
            fej->teljesites->SetAsDateTime(defaultDate);
            fej->ervenytelenitve->SetAsBoolean(false);
            fej->stornosorszam->SetAsInteger(0);
        }
        fej->vegszamlazva->SetAsBoolean(false);
        fej->nyomtatott->SetAsBoolean(false);
        if (params.nyomtatasmodkod != 4) {
            fej->vegjelleg->SetAsInteger(0);
            fej->vegallomany->SetAsInteger(0);
            fej->vegtetelszam->SetAsInteger(0);
        }
        if (params.forrastetelszam == 0 && locatePad()) fej->mnbkod->SetAsString(tombok->devizanem->AsString());
        if (params.vevokod[0]) {
            fej->vevokod->SetAsString(params.vevokod);
            fej->vevonev->SetAsString(params.vevonev);
        }
        fej->afakulcs1->SetAsFloat(0);
        fej->afakulcs2->SetAsFloat(0);
        fej->afakulcs3->SetAsFloat(0);
        fej->Post();
        clearEntryRow();
        if (params.vevokod[0]) reloadBuyer();
        setEntryDefaults();
        // A new cancellation's lines are computed by this form's rules, as its invoice's were:
        // the same amounts with the sign flipped (its rounding line among them).
        if (params.nyomtatasmodkod == 2) recalcLine(tetelek, true);
        applyPayment();
        // A cancellation keeps the rate of the invoice it cancels; any other document takes the
        // rate stored for the day, and one filled from another keeps that one's rate when no
        // rate is stored for the day.
        if (!fej->mnbkod->AsString().IsEmpty() && params.nyomtatasmodkod != 2) {
            const double source = fej->arfolyam->AsFloat();
            refreshRate();
            if (params.forrasfajta != 0 && !(fej->arfolyam->AsFloat() > 0) && source > 0) {
                LocalCdsEdit edit(fej);
                fej->arfolyam->SetAsFloat(source);
                edit.post();
                recalcAll();
            }
        }
        setMode(fmNew);
        pageCim->SetActivePageIndex(0);
        if (edVevoNev->CanFocus()) edVevoNev->SetFocus();
    }
    hold.enable();
    // A new cancellation's lines stay as the cancelled document has them.
    if (params.mode == fmNew && result && params.nyomtatasmodkod == 2) panTetelsorInput->SetEnabled(false);
    else if (params.nyomtatasmodkod != 2) panTetelsorInput->SetEnabled(true);
    if (result) {
        setDisplayFromPad();
        recalcTotals();
        rebuildVatSummary();
        applyDisplayFormats();
        priceDecimals = listPriceDecimals();
        tetelek->kialar->DisplayFormat = decimalFormat(priceDecimals);
        tetelek->First();
        tabRaktar->SetTabVisible(onPadFlag(tombok->raktarikonyveles));
        if (params.mode == fmModify) setMode(fmModify);
        else if (params.forrastetelszam >= 1 || params.bizonylatszam >= 1) setState(esChanged);
        else if (params.tetelszam == 0) resetState();
    }
    if (!result && params.mode == fmNew && fillCode != 0) {
        // A refused fill shows why and starts a fresh document; a fill that failed for another
        // reason leaves no half-filled document either.
        showFillError(fillCode);
        newRec();
    }
    return result;
}

// ---- record slots ----

bool TSzamlaKeszitesForm::newRec() {
    TSzamlaDMod* d = dmod();
    if (!module() || !d || !module()->CheckAccess(fmNew, 6, d->companyId)) return false;
    SzamlaKeszitesFuncParams params;
    params.mode = fmNew;
    params.allomanyjelleg = tombok->RecordCount() > 0 ? tombok->allomanyjelleg->AsInteger() : padKind;
    params.allomanykod = tombok->RecordCount() > 0 ? tombok->allomanykod->AsInteger() : 0;
    params.tetelszam = 0;
    params.nyomtatasmodkod = params.allomanyjelleg == DBWSzamla::kEgyebBizonylat ? 3 : 1;
    request = params;
    const bool ok = load(request);
    resetState();
    return ok;
}

bool TSzamlaKeszitesForm::loadStored(int serial) { return loadKey({currentPadKind, currentPadCode, serial}); }

bool TSzamlaKeszitesForm::loadKey(const SzamlaKulcs& key) {
    SzamlaKeszitesFuncParams params;
    params.mode = fmModify;
    params.allomanyjelleg = key.allomanyjelleg;
    params.allomanykod = key.allomanykod;
    params.tetelszam = key.tetelszam;
    request = params;
    return load(request);
}

bool TSzamlaKeszitesForm::navigateRec(int operation) {
    if (currentPadKind == 0) return false;
    int serial = currentSerial;
    switch (operation) {
        case 8: serial = 0; break;
        case 9: serial = std::max(1, serial - 1); break;
        case 10: serial = serial + 1; break;
        case 11: serial = DBWSzamla::kUtolso; break;
        default: return false;
    }
    const bool ok = loadStored(serial);
    clearEntryRow();
    if (!ok) return newRec();
    return true;
}

bool TSzamlaKeszitesForm::refreshRec(int) {
    if (currentSerial > 0) {
        if (loadStored(currentSerial)) return true;
        return navigateRec(11);
    }
    return newRec();
}

bool TSzamlaKeszitesForm::deleteRec(int& reason) {
    // Documents are never deleted here (they are cancelled): nothing is deleted, nothing reported.
    showNotImplemented(AnsiString());
    reason = 0;
    return false;
}

// ---- saving ----

int TSzamlaKeszitesForm::validate(AnsiString& message, AnsiString& detail) {
    int result = 0;
    message = AnsiString();
    detail = AnsiString();
    // 1. Mandatory header fields in order.
    {
        std::vector<TField*> fields{fej->allomanyjelleg, fej->allomanykod, fej->kelt};
        if (kind == kSzamla) fields.insert(fields.end(), {fej->teljesites, fej->fizmodkod, fej->hatarido});
        if (locatePad()) {
            if (tombok->devizas->AsBoolean()) fields.insert(fields.end(), {fej->mnbkod, fej->arfolyam});
            else if (!tombok->devizanem->AsString().IsEmpty()) fields.push_back(fej->arfolyam);
        }
        fields.insert(fields.end(), {fej->vevonev, fej->varos, fej->utca});
        for (TField* f : fields) {
            if (Empty(f)) {
                result = 1;
                message = module() ? module()->GetMessage("msg_mandatory_fields") : AnsiString();
                detail = f->DisplayLabel();
                break;
            }
        }
    }
    // 2. A line with an amount.
    if (result == 0 && QzSzamlazas::CountTetelek(tetelek) == 0) {
        result = 1;
        message = text("szamlamsg_szamlarogzites_soroknelkul");
    }
    // 3. The buyer: missing from the partner master (saved on request), forbidden, or an
    // e-invoice buyer without an e-mail address.
    if (result == 0 && !fej->vevokod->AsString().IsEmpty()) {
        TSzamlaDMod* d = dmod();
        LocalCds<TDBWPartnerCDS> partner;
        CDSRecStore<partner_rec, dbrec::partner::PARTNER> store(partner.get());
        const int status = d && d->partner ? d->partner->GetPartner(store, fej->vevokod->AsString().c_str(), true)
                                           : dbw::kNotFound;
        const bool found = status == 0 && partner->RecordCount() > 0;
        if (status != 0 && status != dbw::kNotFound) {
            // A read refused by a lock or failed in the engine says nothing of the buyer: the
            // save is refused rather than offering to store a buyer who may exist, with the
            // reason every form gives for the status (a refused lock, a lost server connection).
            result = 1;
            DbFailureTexts(status, message, detail);
        } else if (!found) {
            result = 2;
            message = text("szamlamsg_vevo_save_ask");
            if (askQuestion(message, nullptr, kAnswerYes | kAnswerNo, kAnswerYes) == kAnswerYes &&
                saveBuyer(message, detail) == 0)
                result = 0;
        } else {
            partner->First();
            if (partner->tiltva->AsBoolean()) {
                result = 3;
                message = text("szamlamsg_tiltott_partner");
            } else if ((partner->eszamla->AsBoolean() || (tombok->RecordCount() > 0 && tombok->eszamla->AsBoolean())) &&
                       partner->email->AsString().IsEmpty()) {
                result = 1;
                message = "E-számla rögzítéséhez és nyomtatásához\n kötelező a vevőhöz e-mail címet megadni!"_a;
                detail = AnsiString();
            }
        }
    }
    // 4. The lines against the goods master and the stock (their boxes shown by the check).
    if (result == 0) {
        const bool stock = stockPosting && locatePad() && tombok->raktarikonyveles->AsBoolean();
        result = checkStock(tetelek, stock, AnsiString());
        if (result != 0) message = AnsiString();
    }
    // 5. A printed or cancelled stored document is not changed.
    if (result == 0 && getMode() == fmModify) {
        LocalCds<TDBWSzamlafejCDS> stored;
        CDSRecStore<szamlafej_rec, dbrec::szamla::SZAMLAFEJ> store(stored.get());
        SzamlaKulcs key{fej->allomanyjelleg->AsInteger(), fej->allomanykod->AsInteger(), fej->tetelszam->AsInteger()};
        TSzamlaDMod* d = dmod();
        if (d && d->szamla &&
            d->szamla->ReadSzamla(&store, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, key, 0) == 0 &&
            stored->RecordCount() > 0) {
            stored->First();
            if (stored->nyomtatott->AsBoolean()) {
                result = 1;
                message = text("szamlamsg_szamlarogzites_marnyomtatva");
            } else if (stored->ervenytelenitve->AsBoolean()) {
                result = 1;
                message = text("szamlamsg_szamlarogzites_marstornozva");
            }
        }
    }
    // 6. The issue date in another year than the pad's asks first.
    if (result == 0 && tombok->RecordCount() > 0) {
        const int year = tombok->idoszak->AsString().Trim().ToIntDef(0);
        if (DateToLong(fej->kelt->AsDateTime()) / 10000 != year) {
            if (askQuestion(text("szamlamsg_szamla_hibasevjarat"), text("szamlamsg_szamla_hibasevjarat_desc").c_str(),
                            kAnswerYes | kAnswerNo, kAnswerYes) != kAnswerYes) {
                result = 4;
                message = AnsiString();
            }
        }
    }
    // 7. No back-dating behind the invoice before this one in the pad.
    if (result == 0) {
        TSzamlaDMod* d = dmod();
        int32_t previous = 0;
        const int32_t serial = getMode() == fmNew ? 0 : fej->tetelszam->AsInteger();
        if (d && d->szamla &&
            d->szamla->GetSzamlaDatum(previous, fej->allomanyjelleg->AsInteger(), fej->allomanykod->AsInteger(),
                                      serial, true) == 0 &&
            DateToLong(fej->kelt->AsDateTime()) < previous) {
            result = 1;
            message = text("szamlamsg_szamla_visszadatumozas");
            detail = AnsiString();
        }
    }
    // 8. The invoice address is stored whole or not at all.
    if (szamlacim->RecordCount() == 1) {
        szamlacim->First();
        const bool name = !szamlacim->FieldByName("nev1")->AsString().IsEmpty() ||
                          !szamlacim->FieldByName("nev2")->AsString().IsEmpty();
        const bool address = !szamlacim->FieldByName("varos")->AsString().IsEmpty() ||
                             !szamlacim->FieldByName("utca")->AsString().IsEmpty();
        const bool postal = !szamlacim->FieldByName("iranyitoszam")->AsString().IsEmpty();
        if ((name && !address) || (address && !name) || (name && address && !postal) || (postal && !name && !address)) {
            result = 9;
            message = text("szamlamsg_szlacim_hianyos");
            detail = AnsiString();
        }
    }
    if (result != 0 && !message.IsEmpty()) showError(message.c_str(), detail.IsEmpty() ? nullptr : detail.c_str());
    return result;
}

int TSzamlaKeszitesForm::saveBuyer(AnsiString& message, AnsiString& detail) {
    TSzamlaDMod* d = dmod();
    if (!d || !d->partner) return -4;
    LocalCds<TDBWPartnerCDS> partner;
    partner->Append();
    partner->FieldByName("partnerkod")->SetAsString(fej->vevokod->AsString());
    partner->FieldByName("partnernev")->SetAsString(fej->vevonev->AsString());
    for (const char* f : {"iranyitoszam", "varos", "kerulet", "utca", "kozttipus", "hazszam", "epulet", "lepcsohaz",
                          "emelet", "ajto", "orszag"})
        partner->FieldByName(f)->SetAsString(fej->FieldByName(f)->AsString());
    partner->FieldByName("aktiv")->SetAsInteger(1);
    partner->Post();
    LocalCds<TDBWSzlacimCDS> address;
    bool withAddress = false;
    if (szamlacim->RecordCount() > 0) {
        szamlacim->First();
        withAddress = !szamlacim->FieldByName("nev1")->AsString().IsEmpty() ||
                      !szamlacim->FieldByName("nev2")->AsString().IsEmpty() ||
                      !szamlacim->FieldByName("varos")->AsString().IsEmpty();
    }
    if (withAddress) {
        address->Append();
        address->FieldByName("partnerkod")->SetAsString(fej->vevokod->AsString());
        // The staircase is not part of a partner's invoice address.
        for (const char* f : {"nev1", "nev2", "iranyitoszam", "varos", "kerulet", "utca", "kozttipus", "hazszam",
                              "epulet", "emelet", "ajto", "orszag"})
            address->FieldByName(f)->SetAsString(szamlacim->FieldByName(f)->AsString());
        address->Post();
    }
    AnsiString checkMessage, checkDetail;
    if (!d->partner->CheckPartner(partner.get(), checkMessage, checkDetail, fmNew)) {
        message = AnsiString();
        detail = AnsiString();
        return -100;
    }
    const int status = d->partner->InsertPartnerKapcs(partner.get(), withAddress ? address.get() : nullptr, nullptr,
                                                      nullptr, nullptr, true);
    if (status != 0) {
        message = text("szamlamsg_vevo_save_fail");
        detail = AnsiString();
    }
    return status;
}

bool TSzamlaKeszitesForm::addressComplete() {
    if (szamlacim->RecordCount() == 0) return false;
    szamlacim->First();
    auto has = [this](const char* f) { return !szamlacim->FieldByName(f)->AsString().IsEmpty(); };
    return (has("nev1") || has("nev2")) && (has("varos") || has("utca")) && has("iranyitoszam");
}

bool TSzamlaKeszitesForm::commitRec(int& reason) {
    TSzamlaDMod* d = dmod();
    const bool isNew = getMode() == fmNew;
    const int stateBefore = getState();
    if (!module() || !d || !d->szamla || !module()->CheckAccess(isNew ? fmNew : fmModify, 6, d->companyId))
        return false;
    postCDSs(fej, tetelek, szamlacim, ceg, penzkontir, anyagkontir, megj->DataSet(), nullptr);
    EnableControlsGuard g(tetelek, true);
    AnsiString message, detail;
    if (validate(message, detail) != 0) {
        reason = 0;
        return false;
    }
    const int k = fej->allomanyjelleg->AsInteger();
    const int c = fej->allomanykod->AsInteger();
    if (isNew && ceg->RecordCount() == 0) {
        // The seller block of a new document is read when the document is set up; when another
        // workstation held the pad then, it is read now, and an invoice is never stored without it.
        int status = d->szamla->ReadSzallitoAdatok(*cegStore, d->companyId, false, k, c, true);
        if (status == 0 && ceg->RecordCount() == 0) status = dbw::kNoRow;
        if (status != 0) {
            setState(stateBefore == esClean ? esChanged : stateBefore);
            reason = status;
            return false;
        }
    }
    int serial = fej->tetelszam->AsInteger();
    const int provisional = serial;
    if (isNew) {
        LocalCdsEdit edit(fej);
        fej->tetelszam->SetAsInteger(0);
        // a new document (a copy too) names the user who saves it: the refusal to print past
        // an unprinted invoice names them
        ModuleManager* host = module() ? module()->ModuleHost() : nullptr;
        fej->audit.rogzitette->SetAsInteger(UserCode(d, host ? host->GetLoginInfo().user : AnsiString()));
        serial = 0;
    }
    for (tetelek->First(); !tetelek->Eof(); tetelek->Next()) {
        tetelek->Edit();
        tetelek->allomanyjelleg->SetAsInteger(k);
        tetelek->allomanykod->SetAsInteger(c);
        tetelek->tetelszam->SetAsInteger(serial);
        tetelek->Post();
    }
    RecStore* cim = addressComplete() ? cimStore.get() : nullptr;
    int status = 0;
    int32_t assigned = 0;
    if (isNew) {
        status = insertWithLink(cim, assigned);
    } else {
        status = d->szamla->UpdateSzamla(*fejStore, *tetelStore, cim, *cegStore, megjStore.get(), *penzkontirStore,
                                         *anyagkontirStore, true);
        assigned = serial;
    }
    if (status != 0) {
        // Nothing was stored: the form keeps its mode and its edit state, so the next save
        // stores the document once.
        if (isNew) {
            LocalCdsEdit edit(fej);
            fej->tetelszam->SetAsInteger(provisional);
        }
        setState(stateBefore == esClean ? esChanged : stateBefore);
        reason = status;
        return false;
    }
    clearEntryRow();
    setEntryDefaults();
    if (isNew) {
        if (readDocument({k, c, assigned}, 0)) {
            currentPadKind = k;
            currentPadCode = c;
            currentSerial = fej->tetelszam->AsInteger();
        }
        if (SzamlaModuleIni ini(module()); ini) {
            ini->WriteString("options"_a, AnsiString(PadKey(kind)), SzamlatombTartomany(k, c).toText());
            // The remembered pad is a convenience: a settings file that cannot be written
            // leaves the stored document as it is.
            ini.save();
        }
        setMode(fmModify);
    }
    resetState();
    // A saved document ends a select run with OK: the caller gets its key.
    if (modal) SetModalResult(mrOk);
    else if (isNew && locatePad() && tombok->azonnalinyomtatas->AsBoolean()) print(false);
    return true;
}

int TSzamlaKeszitesForm::insertWithLink(RecStore* cim, int32_t& assigned) {
    TSzamlaDMod* d = dmod();
    RDMDb* invoices = d->szamla->GetSzamlaDb();
    if (!invoices) return dbw::kNoDb;
    // A new invoice made from a stock document links that document to it.
    int32_t series = 0, number = 0;
    bool link = false;
    if (anyagkontir->RecordCount() == 1) {
        anyagkontir->First();
        const AnsiString ref = anyagkontir->anyagtetelszam->AsString();
        link = !ref.IsEmpty() && ref.c_str()[0] == '(' && QzSzamlazas::ParseKonyvelesRef(ref.c_str(), series, number);
    }
    RDMDb* stock = link && d->anyag ? d->anyag->GetAnyagDb() : nullptr;
    if (link && !stock) return dbw::kNoDb;
    // The invoice and its link are written in one transaction under the pad's write lock: the
    // serial is read and stored by one holder at a time (two users saving in one pad get
    // consecutive serials), and a link that cannot be written takes the invoice back with it.
    try {
        OperationGuard g(invoices);
        if (!g.beginTrans("InsertSzamla")) return dbw::kNoTrans;
        using namespace dbrec::szamla;
        for (int t : {SZAMLAALLOMANY, SZAMLAFEJ, SZAMLATETEL, SZAMLACIM, SZLACEG, SZLAPENZKONTIR, SZLAANYAGKONTIR,
                      SZMEGJ})
            g.request().add('w', t);
        std::optional<OperationGuard> stockLock;
        bool locked = g.lock();
        if (locked && stock) {
            stockLock.emplace(stock);
            stockLock->request().add('w', dbrec::anyag::ANYAGFEJ);
            locked = stockLock->lock();
        }
        if (!locked) {
            stockLock.reset();
            g.unlock();
            g.endTrans(true);
            return dbw::kLockRefused;
        }
        int status = d->szamla->InsertSzamla(*fejStore, *tetelStore, cim, *cegStore, megjStore.get(),
                                             *penzkontirStore, *anyagkontirStore, assigned, false);
        const SzamlaKulcs stored{fej->allomanyjelleg->AsInteger(), fej->allomanykod->AsInteger(), assigned};
        if (status == 0 && link) {
            QzKeszletezes operations(d->session, d->companyId);
            status = operations.WriteSzamlaKapcsolat(stored, {series, number}, false, false);
        }
        // An invoice of several delivery notes marks every one of them billed, not only the one
        // its header names, so that none of them can be billed again.
        if (status == 0 && request.forrasfajta == kForrasSzallitolevel && request.szoveg[0] &&
            d->szamlazas) {
            QzSzamlazas::FillSzamlaParams sources;
            sources.forras = {request.forrasjelleg, request.forraskod, request.forrastetelszam};
            sources.forrasLista = AnsiString(request.szoveg);
            status = d->szamlazas->VegszamlazForrasok(sources, stored, false);
        }
        stockLock.reset();
        return g.finish(status);
    } catch (const RDMEngineError& e) {
        return e.status;
    }
}
