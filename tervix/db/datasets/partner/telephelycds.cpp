/*
 * Shows one record layout through two datasets, one for sites and one for contact persons. Both
 * constructors tie fields to members of telephely_rec, the second under different field names, and
 * share a helper for the telephone fields. MarkUgyintezoRows then writes the mark into
 * iranyitoszam that tells a contact person's record from a site's.
 */
#include "tervix/db/datasets/partner/telephelycds.h"

#include <memory>

#include "platform/sys/literal.h"
#include "tervix/db/datasets/anyag/rowmodes.h"

namespace {

// Shared by both views so that the three fields stay alike. They are computed, having no member to
// be kept in, and ReadOnly is set here for that reason.
TelephelyPhoneFields DefinePhoneFields(TRecCDS* ds, FieldDescriptors* d) {
    TelephelyPhoneFields p;
    p.telefon = DefineStringField(ds, d, "telefon", 21, kComputed, "Telefon");
    p.mobil = DefineStringField(ds, d, "mobil", 21, kComputed, "Mobil");
    p.fax = DefineStringField(ds, d, "fax", 21, kComputed, "Fax");
    p.telefon->ReadOnly = p.mobil->ReadOnly = p.fax->ReadOnly = true;
    return p;
}

}  // namespace

// The type argument is ignored here, while the contact-person constructor passes its own on to the
// base class.
TDBWTelephelyCDS::TDBWTelephelyCDS(TComponent* owner, int) : TStructCDS(owner, kRecordType) {
    using R = telephely_rec;
    auto* d = &descriptors_;
    audit = DefineAuditFields(this, d);
    telephelykod = DefineIntegerField(this, d, "telephelykod", offsetof(R, telephelykod), "Telephelykód"_a);
    partnerkod = DefineStringField(this, d, "partnerkod", sizeof(R::partnerkod), offsetof(R, partnerkod), "Partnerkód"_a);
    telephelynev = DefineStringField(this, d, "telephelynev", sizeof(R::telephelynev), offsetof(R, telephelynev), "Név"_a);
    varos = DefineStringField(this, d, "varos", sizeof(R::varos), offsetof(R, varos), "Város"_a);
    iranyitoszam =
        DefineStringField(this, d, "iranyitoszam", sizeof(R::iranyitoszam), offsetof(R, iranyitoszam), "Ir.szám"_a);
    utcahazszam = DefineStringField(this, d, "utcahazszam", sizeof(R::utcahazszam), offsetof(R, utcahazszam), "Utca");
    orszag = DefineStringField(this, d, "orszag", sizeof(R::orszag), offsetof(R, orszag), "Ország"_a);
    phones = DefinePhoneFields(this, d);
    NewIndexDef("telephely_azon", "partnerkod;telephelykod", true, true, true, this);
    SetIndexName("telephely_azon");
}

// Each field of the contact-person view has the width of the member it is kept in, so the
// member-by-member mapping is a descriptor copy over those members.
TDBWUgyintezoCDS::TDBWUgyintezoCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = telephely_rec;
    auto* d = &descriptors_;
    audit = DefineAuditFields(this, d);
    // The person's code is kept in telephelykod, so sites and persons draw on the same code member
    // of the record.
    ugyintezokod = DefineIntegerField(this, d, "ugyintezokod", offsetof(R, telephelykod), "Ügyintézőkód"_a);
    partnerkod = DefineStringField(this, d, "partnerkod", sizeof(R::partnerkod), offsetof(R, partnerkod), "Partnerkód"_a);
    iranyitoszam = DefineStringField(this, d, "iranyitoszam", sizeof(R::iranyitoszam), offsetof(R, iranyitoszam),
                                     "Iranyitószám"_a);
    ugyintezonev = DefineStringField(this, d, "ugyintezonev", sizeof(R::telephelynev), offsetof(R, telephelynev),
                                     "Ügyintézőnév"_a);
    beosztas = DefineStringField(this, d, "beosztas", sizeof(R::varos), offsetof(R, varos), "Beosztás"_a);
    megjegyzes = DefineStringField(this, d, "megjegyzes", sizeof(R::orszag), offsetof(R, orszag), "Megjegyzés"_a);
    // An e-mail can be only as long as utcahazszam allows, since that is the member it is stored
    // in.
    email = DefineStringField(this, d, "email", sizeof(R::utcahazszam), offsetof(R, utcahazszam), "Email");
    phones = DefinePhoneFields(this, d);
    // Same index name as in the site view, but its second key field is ugyintezokod, the name this
    // dataset gives to telephelykod.
    NewIndexDef("telephely_azon", "partnerkod;ugyintezokod", true, true, true, this);
    SetIndexName("telephely_azon");
}

void MarkUgyintezoRows(TDBWUgyintezoCDS* persons, int mode) {
    if (!persons) return;
    // Declared outside the condition so that the bookmark lives until the function ends and
    // restores the row after the walk, not before it.
    std::unique_ptr<AutoBookmark> back;
    if (ModeWalksAllRows(mode)) back = std::make_unique<AutoBookmark>(persons);
    ForRowsOfMode(persons, mode, [&] {
        // Modes 2 and 3 still visit their rows but leave the text alone. In mode 1 a current row
        // holding "1051" ends up with "K", so the earlier text is lost.
        if (mode == 0 || mode == 1) persons->iranyitoszam->SetAsString(kUgyintezoJel);
    });
}
