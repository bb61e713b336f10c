/*
 * Builds search rows that join three records: the partner, its billing address and its bank. The
 * constructor registers one record part after another and ties each field to the part it is read
 * from, then adds computed fields that belong to none. ReadPartnerKeresesRow looks the records up
 * and hands them to the store one at a time under their part keys. writeRecord takes a part, lets
 * the base class fill its fields and then derives the display texts and states from that part.
 */
#include "tervix/db/datasets/partner/partnerkeresescds.h"

#include "platform/rdm/rdm.h"
#include "platform/sys/literal.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/datasets/partner/partnercds.h"

namespace {

// A text cut to what the field holds.
void SetFitting(TStringField* field, const AnsiString& text) {
    // Keeps the first Size characters, so a joined text that is too long is shortened instead of
    // being handed over whole.
    field->SetAsString(text.Length() > field->Size ? AnsiString(text.c_str(), field->Size) : text);
}

}  // namespace

TDBWPartnerKeresesCDS::TDBWPartnerKeresesCDS(TComponent* owner) : TRecCDS(owner) {
    // The helpers below capture this variable by reference, so each field goes to the part that is
    // current when the helper is called. Assigning it is what switches from one record to the
    // next, and fields must be defined under the right assignment.
    FieldDescriptors* part = nullptr;
    auto text = [&](const char* name, int width, int offset, const AnsiString& label) {
        TStringField* f = NewStringField(name, width, this);
        addField(f, offset, width, f->Index(), label, part);
        return f;
    };
    // Takes any field type and returns the same pointer type, so the result can go straight into a
    // typed member. Non-text fields pass a width of 0.
    auto stored = [&](auto* f, int offset, const AnsiString& label) {
        addField(f, offset, 0, f->Index(), label, part);
        return f;
    };
    auto integer = [&](const char* n, int o, const AnsiString& l) { return stored(NewIntegerField(n, 0, this), o, l); };
    auto date = [&](const char* n, int o, const AnsiString& l) { return stored(NewDateTimeField(n, 0, this), o, l); };
    auto real = [&](const char* n, int o, const AnsiString& l) { return stored(NewFloatField(n, 0, this), o, l); };
    auto small = [&](const char* n, int o, const AnsiString& l) { return stored(NewSmallintField(n, 0, this), o, l); };

    part = addRecordPart(dbrec::partner::PARTNER, 11);
    {
        using R = partner_rec;
        // The six audit values are placed by literal offsets, 4 bytes apart from 0 to 20, so they
        // depend on the layout at the start of partner_rec.
        integer("rogzitette", 0, "Rögzitette"_a);
        date("rogzitesdatum", 4, "Rögzítés dátum"_a);
        integer("rogzitesido", 8, "Rögzítés idő"_a);
        integer("modositotta", 12, "Módosította"_a);
        date("modositasdatum", 16, "Módosítás dátum"_a);
        integer("modositasido", 20, "Módosítás idő"_a);
        // Widths are literals in this view, unlike the sizeof used by the partner dataset; a
        // resized record member needs its number changed here as well.
        partnerkod = text("partnerkod", 7, offsetof(R, partnerkod), "Partner kód"_a);
        bankkod = integer("bankkod", offsetof(R, bankkod), "Bank kód"_a);
        integer("osztalyzat", offsetof(R, osztalyzat), "Osztályzat"_a);
        integer("arforma", offsetof(R, arforma), "Árforma"_a);
        integer("fizetesimodkod", offsetof(R, fizetesimodkod), "Fizetési mód"_a);
        partnernev = text("partnernev", 31, offsetof(R, partnernev), "Partner név"_a);
        real("hitelkepesseg", offsetof(R, hitelkepesseg), "Hitelképesség"_a);
        real("kesedelmikamat", offsetof(R, kesedelmikamat), "Késedelmi kamat"_a);
        real("engedmeny", offsetof(R, engedmeny), "Engedmény"_a);
        text("ugyintezo", 31, offsetof(R, ugyintezo), "Ügyintéző"_a);
        text("beosztas", 31, offsetof(R, beosztas), "Beosztás"_a);
        text("bankszamlaszam", 31, offsetof(R, bankszamlaszam), "Bankszámlaszám"_a);
        text("csekkszamlaszam", 31, offsetof(R, csekkszamlaszam), "Csekkszámlaszám"_a);
        aktiv = small("aktiv", offsetof(R, aktiv), "Aktív"_a);
        tiltott = small("tiltott", offsetof(R, tiltott), "Tiltott"_a);
        text("iranyitoszam", 11, offsetof(R, iranyitoszam), "Irányítószám"_a);
        text("varos", 21, offsetof(R, varos), "Város"_a);
        text("kerulet", 6, offsetof(R, kerulet), "Kerület"_a);
        utca = text("utca", 31, offsetof(R, utca), "Utca");
        kozttipus = text("kozttipus", 8, offsetof(R, kozttipus), "Közt.típ."_a);
        hazszam = text("hazszam", 8, offsetof(R, hazszam), "Házszám"_a);
        text("epulet", 4, offsetof(R, epulet), "Épület"_a);
        text("emelet", 4, offsetof(R, emelet), "Emelet");
        text("ajto", 4, offsetof(R, ajto), "Ajtó"_a);
        text("orszag", 26, offsetof(R, orszag), "Ország"_a);
        text("telefonszam", 19, offsetof(R, telefonszam), "Telefonszám"_a);
        text("faxszam", 19, offsetof(R, faxszam), "Faxszám"_a);
        text("kapcsolodo_partnerkod", 7, offsetof(R, kapcsolodo_partnerkod), "Kapcsolódó partner"_a);
        text("adoszam", 16, offsetof(R, adoszam), "Adószám"_a);
        text("jovedekiengedely", 16, offsetof(R, jovedekiengedely), "Jövedéki engedély"_a);
        TBytesField* area = NewBytesField("toltelek", 90, this);
        addField(area, offsetof(R, toltelek), 90, area->Index(), "Töltelék"_a, part);
    }
    part = addRecordPart(dbrec::partner::SZLACIM, 11);
    {
        using R = szlacim_rec;
        // Prefixed because partnerkod is already a field of the partner part and names must be
        // unique within a dataset. The same holds for the other szlacim_ and bank_ fields.
        text("szlacim_partnerkod", 7, offsetof(R, partnerkod), "Partnerkód"_a);
        nev1 = text("nev1", 41, offsetof(R, nev1), "Név1"_a);
        nev2 = text("nev2", 41, offsetof(R, nev2), "Név2"_a);
        cim1 = text("cim1", 41, offsetof(R, cim1), "Cím1"_a);
        cim2 = text("cim2", 41, offsetof(R, cim2), "Cím2"_a);
        text("szlacim_iranyitoszam", 11, offsetof(R, iranyitoszam), "Ir.szám"_a);
        text("szlacim_orszag", 26, offsetof(R, orszag), "Ország"_a);
    }
    part = addRecordPart(10016, 0);
    {
        using R = bank_rec;
        integer("bank_bankkod", offsetof(R, bankkod), "Bank kód"_a);
        banknev = text("banknev", 51, offsetof(R, banknev), "Bank név"_a);
        text("rovidnev", 21, offsetof(R, rovidnev), "Bank rövidnév"_a);
        text("bank_varos", 31, offsetof(R, varos), "Bank város"_a);
        text("bank_iranyitoszam", 11, offsetof(R, iranyitoszam), "Bank irányítószám"_a);
        text("bank_utcahazszam", 31, offsetof(R, utcahazszam), "Bank utca"_a);
        text("bank_orszag", 31, offsetof(R, orszag), "Bank ország"_a);
    }
    // No record part from here on: these fields are computed, and writeRecord sets them.
    part = nullptr;
    // Two name or address lines of 40 characters, plus ", " for the address, come to at most 82.
    szlacimnev = text("szlacimnev", 82, kComputed, "Számlázási név"_a);
    szlacimcim = text("szlacimcim", 82, kComputed, "Számlázási cím"_a);
    email = text("email", 50, kComputed, "E-mail"_a);
    // The two state fields are created without addField, so unlike the computed texts they get no
    // descriptor.
    tiltva = NewBooleanField("tiltva", 0, this);
    tiltva->SetDisplayLabel("Tiltva");
    passziv = NewBooleanField("passziv", 0, this);
    passziv->SetDisplayLabel("Passzív"_a);
    cim = text("cim", 31, kComputed, "Cím"_a);
    NewIndexDef("partnerkod", "partnerkod", true, true, true, this);
    SetIndexName("partnerkod");
}

// The base class goes first because cim and the billing texts are put together from fields it has
// just filled. A null record succeeds without computing anything, and so does the bank part, which
// has no derived fields.
bool TDBWPartnerKeresesCDS::writeRecord(const void* record, int key) {
    if (!TRecCDS::writeRecord(record, key)) return false;
    if (!record) return true;
    // A key of 0 is treated as the partner part too, so the record passed with it must be a
    // partner_rec.
    if (key == partnerkereses::kPartner || key == 0) {
        const auto* p = static_cast<const partner_rec*>(record);
        SetFitting(email, PartnerEmail(*p));
        tiltva->SetAsBoolean(PartnerTiltva(p->tiltott));
        passziv->SetAsBoolean(p->aktiv == 0);
        // "Kossuth", "utca" and "5" give "Kossuth utca 5.".
        SetFitting(cim, utca->AsString() + " " + kozttipus->AsString() + " " + hazszam->AsString() + ".");
    } else if (key == partnerkereses::kSzlacim) {
        SetFitting(szlacimnev, nev1->AsString() + nev2->AsString());
        SetFitting(szlacimcim, cim1->AsString() + ", " + cim2->AsString());
    }
    return true;
}

// Once startRow has run, every path leads through finishRow, so a failed lookup cannot leave the
// row open; an early return added in between would break that. A null partnerDb returns -4 before
// any row is started.
int ReadPartnerKeresesRow(RDMDb* partnerDb, RDMDb* systemDb, CDSRecStoreBase& store, const partner_rec& partner) {
    if (!partnerDb) return -4;
    store.startRow();
    bool ok = store.receive(&partner, partnerkereses::kPartner);
    int status = S_OKAY;
    szlacim_rec address;
    if (ok) {
        int s = partnerDb->findRead(dbrec::partner::K_SZLACIM_PARTNERKOD, partner.partnerkod, &address);
        if (s == S_OKAY) ok = store.receive(&address, partnerkereses::kSzlacim);
        else if (s != S_NOTFOUND) status = s;
    }
    // Skipped after an earlier failure, so the first error is the one returned. For example, a
    // partner with bankkod 7, a bank on file and no billing address still gives a posted row with
    // partner and bank fields.
    if (ok && status == S_OKAY && partner.bankkod != 0 && systemDb) {
        bank_rec bank;
        int s = systemDb->findRead(dbrec::biltosys::K_BANK_BANKKOD, &partner.bankkod, &bank);
        if (s == S_OKAY) ok = store.receive(&bank, partnerkereses::kBank);
        else if (s != S_NOTFOUND) status = s;
    }
    // Passing 0 cancels the row, so a partly read partner does not show up in the search.
    bool posted = store.finishRow(ok && status == S_OKAY ? 1 : 0);
    // An engine error takes precedence over 5, which is left for rows that failed without one.
    if (status != S_OKAY) return status;
    return posted ? S_OKAY : 5;
}
