/*
 * Feeds an invoice report from three databases in one locked pass. Run() copies the selection,
 * locks the record types it will read, hands the invoice kinds to the report and lets select()
 * step along a date or serial index. For each index entry readInvoice() gathers the header, items,
 * seller, buyer and company, and ends with WriteInvoice(). Status 0 means go on; another status
 * stops the run and becomes its result, except not-found and end-of-set where they are the
 * expected end.
 */
#include "tervix/modules/szamla/ngmquery.h"

#include <cstring>
#include <optional>
#include <string>

#include "platform/sys/rounding.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/db/engine/opguard.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/engine/rdmsession.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/partner.h"
#include "tervix/db/records/szamla.h"
#include "tervix/modules/szamla/ngmreport.h"
#include "tervix/services/DBWSzamla.h"
#include "tervix/services/dbwframe.h"
#include "tervix/services/dbwwalk.h"

using namespace dbrec::szamla;

NGMQuery::NGMQuery(DKYSession* session, int32_t cegkod) : session_(session), cegkod_(cegkod) {
    // Without a session the three databases stay null, and Run() then answers kNoDb.
    if (!session_) return;
    system_ = session_->getModuleDb(0, 0);
    partner_ = session_->getModuleDb(11, 0);
    szamla_ = session_->getModuleDb(6, 0);
}

int NGMQuery::Run(NGMReport& report, const NgmSelection& selection) {
    // Kept as a member because select() and readInvoice() take their limits and seller flags from
    // it.
    sel_ = selection;
    if (!szamla_) return dbw::kNoDb;
    try {
        // One transaction with read locks on every record type read, so that no writer changes
        // an invoice half-way through the export; a refused lock ends the run with nothing read.
        OperationGuard invoices(szamla_);
        if (!invoices.beginTrans("NGMQuery")) return dbw::kNoTrans;
        std::optional<OperationGuard> system, partners;
        // The requests are collected first and taken together by lock(). A further record type
        // read from the invoice database would have to be added to this list.
        for (int t : {SZAMLAALLOMANY, SZAMLAFEJ, SZAMLATETEL, SZLACEG, NYOMTATASIMOD}) invoices.request().add('r', t);
        if (!dbw::LockRead(system, system_, {dbrec::biltosys::CEG}) ||
            !dbw::LockRead(partners, partner_, {dbrec::partner::PARTNER}) || !invoices.lock()) {
            // Released in reverse order of opening, the invoice transaction last; the normal end
            // below does the same.
            partners.reset();
            system.reset();
            invoices.unlock();
            invoices.endTrans(true);
            return dbw::kLockRefused;
        }

        RDMDb& d = *szamla_;
        int status = 0;
        int32_t kod = 0;
        for (status = d.keyFirst(K_NYOMTATASIMOD_NYOMTATASIMODKOD); status == 0;
             status = d.keyNext(K_NYOMTATASIMOD_NYOMTATASIMODKOD)) {
            nyomtatasimod_rec t{};
            status = d.keyRead(&kod);
            if (status == 0) status = d.recRead(t);
            if (status != 0) break;
            // The kinds have to reach the report before the first invoice, since SzlaTipus() looks
            // up their base types.
            report.SetTypeBase(t);
        }
        // Running off the end of the index is how the loop finishes normally, with an empty table
        // too.
        if (status == dbw::kNotFound) status = 0;

        if (status == 0) {
            if (sel_.mode == 0) status = select(report, K_SZAMLAFEJ_KELT);
            else if (sel_.mode == 1) status = select(report, K_SZAMLAFEJ_AZON);
            else status = dbw::kNotFound;
        }
        partners.reset();
        system.reset();
        invoices.unlock();
        invoices.endTrans(true);  // the run only read: nothing to keep
        return status;
    } catch (const RDMEngineError& e) {
        // An engine exception comes out as a plain status, so the caller has one result to check.
        return e.status;
    }
}

int NGMQuery::select(NGMReport& report, int keyField) {
    RDMDb& d = *szamla_;
    // The pad is read once for all its invoices: its rounding flags are needed as soon as the
    // first item is added.
    const dbw::Long2 padKey{sel_.allomanyjelleg, sel_.allomanykod};
    szamlaallomany_rec pad{};
    int status = d.findRead(K_SZAMLAALLOMANY_AZON, &padKey, &pad);
    if (status != 0) return status;
    report.SetPad(pad);

    const bool byDate = keyField == K_SZAMLAFEJ_KELT;
    const int32_t from = byDate ? sel_.datumtol : sel_.sorszamtol;
    const int32_t to = byDate ? sel_.datumig : sel_.sorszamig;
    // {kind, pad, serial} or {kind, pad, date, serial}.
    int32_t key[4] = {sel_.allomanyjelleg, sel_.allomanykod, from, 0}, got[4] = {};
    // The lower limit need not exist as a key. By date from 20240101 the search starts at serial 0
    // of that day and lands on the first invoice from then on.
    status = dbw::FindOrNext(d, keyField, key, got);
    // The index is ordered by kind, pad and then date or serial, so the first entry outside the
    // pad or above the limit ends the walk.
    while (status == 0 && got[0] == sel_.allomanyjelleg && got[1] == sel_.allomanykod && got[2] <= to) {
        // The serial is the fourth part of a date key and the third of a serial key: {1, 2,
        // 20240115, 37} and {1, 2, 37} both lead to invoice 37.
        status = readInvoice(report, got + (byDate ? 3 : 2));
        if (status != 0) break;
        // The invoice's reads moved the position: step on from its key.
        status = dbw::NextAfter(d, keyField, got, got);
    }
    return status == dbw::kNotFound ? 0 : status;
}

int NGMQuery::readInvoice(NGMReport& report, const int32_t* serial) {
    RDMDb& d = *szamla_;
    const dbw::Long3 key{sel_.allomanyjelleg, sel_.allomanykod, *serial};
    szamlafej_rec h{};
    int status = d.findRead(K_SZAMLAFEJ_AZON, &key, &h);
    if (status != 0) return status;
    report.ClearInvoice();
    report.SetHeader(h);
    // The invoice becomes owner of both sets right after its header was read, before the walks
    // below move on to other records.
    for (int set : {S_SZAMLAFEJSZAMLATETEL, S_SZAMLAFEJSZLACEG})
        if (status == 0) status = d.setOwner(set);
    if (status != 0) return status;

    // Items, except those without a rate and a price (text lines).
    for (status = d.findFirstMember(S_SZAMLAFEJSZAMLATETEL); status == 0;
         status = d.findNextMember(S_SZAMLAFEJSZAMLATETEL)) {
        szamlatetel_rec t{};
        status = d.setRecFromMember(S_SZAMLAFEJSZAMLATETEL);
        if (status == 0) status = d.recRead(t);
        if (status != 0) return status;
        // Special rates are negative and so not 0: a line with rate -4 and price 0 is kept, while
        // one with rate 0 and price 0 is dropped.
        if (sys::RoundMoney(t.afakulcs, 2) == 0 && sys::RoundMoney(t.kialar, 2) == 0) continue;
        report.AddItem(t);
    }
    // kEndOfSet is the regular end of a walk; anything else is a failed step and stops the run.
    if (status != dbw::kEndOfSet) return status;

    // The seller block: the flags of the selection go with it, also when the invoice has none.
    report.SetSeller(szlaceg_rec{}, sel_.egyeniVallalkozo != 0, sel_.evSzam, sel_.kisadozo != 0);
    for (status = d.findFirstMember(S_SZAMLAFEJSZLACEG); status == 0; status = d.findNextMember(S_SZAMLAFEJSZLACEG)) {
        szlaceg_rec c{};
        status = d.setRecFromMember(S_SZAMLAFEJSZLACEG);
        if (status == 0) status = d.recRead(c);
        if (status != 0) return status;
        // SetSeller() replaces all seller data at once, so the flags are passed again; with
        // several members the last one stays.
        report.SetSeller(c, sel_.egyeniVallalkozo != 0, sel_.evSzam, sel_.kisadozo != 0);
    }
    if (status != dbw::kEndOfSet) return status;

    // The buyer's partner record; a missing one gives no buyer tax number.
    partner_rec p{};
    if (partner_) {
        status = partner_->findRead(dbrec::partner::K_PARTNER_PARTNERKOD, h.vevokod, &p);
        if (status == dbw::kNotFound) {
            p = partner_rec{};
            std::memcpy(p.partnerkod, "???", 3);
            status = 0;
        }
        if (status != 0) return status;
    }
    report.SetPartner(p);

    // The issuing company's record.
    ceg_rec c{};
    if (system_) {
        // A code of 0 or below takes the first company in key order.
        if (cegkod_ > 0) {
            status = system_->findRead(dbrec::biltosys::K_CEG_CEGKOD, &cegkod_, &c);
        } else {
            status = system_->keyFirst(dbrec::biltosys::K_CEG_CEGKOD);
            if (status == 0) status = system_->recRead(c);
        }
        if (status == dbw::kNotFound) {
            c = ceg_rec{};
            status = 0;
        }
        if (status != 0) return status;
    }
    report.SetCompany(c);

    // The number of the invoice a cancelling invoice cancels, as that invoice shows it.
    if ((h.sztornirozva & 1) == 0 && h.stornosorszam != 0) {
        const dbw::Long3 okey{h.allomanyjelleg, h.allomanykod, h.stornosorszam};
        szamlafej_rec original{};
        status = d.findRead(K_SZAMLAFEJ_AZON, &okey, &original);
        if (status == 0) {
            report.SetOriginalNumber(std::string(original.szamlaszam, strnlen(original.szamlaszam, 17)).c_str());
        } else if (status == dbw::kNotFound) {
            szamlaallomany_rec pad{};
            const dbw::Long2 padKey{h.allomanyjelleg, h.allomanykod};
            status = d.findRead(K_SZAMLAALLOMANY_AZON, &padKey, &pad);
            if (status != 0) return status;
            char number[17];
            DBWSzamla::PadSzamlaszam(number, pad, h.stornosorszam);
            report.SetOriginalNumber(std::string(number, strnlen(number, sizeof number)).c_str());
        }
        if (status != 0) return status;
    }

    // Comes last, because the check for missing values and the output use everything set above.
    report.WriteInvoice();
    return 0;
}
