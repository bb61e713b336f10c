/*
 * Maps a partner record to dataset fields and back, adding computed fields for values that the
 * record packs together or keeps in its extension area. recordToFields takes the account, licence
 * number, flags and extension texts apart after the base class has read the record; fieldsToRecord
 * puts them together again after the base class has written it. The two are mirror images, so a
 * change to an offset, width or split in one has to be made in the other.
 */
#include "tervix/db/datasets/partner/partnercds.h"

#include <cstring>
#include <string>

#include "platform/sys/literal.h"

namespace {

// Stops at the first zero or after `most` bytes, so an area filled to its end without a zero is
// not read past its limit.
std::string TextAt(const char* p, size_t most) { return std::string(p, strnlen(p, most)); }

bool IsLatinLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Lengthens only: a text already longer than n comes back uncut.
std::string Padded(std::string s, size_t n) {
    if (s.size() < n) s.resize(n, ' ');
    return s;
}

// A text into an area of `width` bytes: at most width - 1 characters, the rest zeros.
void PutArea(char* area, size_t width, const std::string& text) {
    // Zeroing the whole area first keeps the tail of a longer earlier text from surviving behind a
    // shorter new one.
    std::memset(area, 0, width);
    std::memcpy(area, text.data(), std::min(text.size(), width - 1));
}

}  // namespace

AnsiString PartnerEmail(const partner_rec& r) { return AnsiString(TextAt(r.toltelek + partnerext::kEmail, 49)); }

TDBWPartnerCDS::TDBWPartnerCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = partner_rec;
    auto* d = &descriptors_;
// Name, width and offset all come from one member, so a text field follows its record member when
// that is resized.
#define PTEXT(m, label) DefineStringField(this, d, #m, sizeof(R::m), offsetof(R, m), label)
    audit = DefineAuditFields(this, d);
    partnerkod = PTEXT(partnerkod, "Partner kód"_a);
    bankkod = DefineIntegerField(this, d, "bankkod", offsetof(R, bankkod), "Bank kód"_a);
    osztalyzat = DefineIntegerField(this, d, "osztalyzat", offsetof(R, osztalyzat), "Osztályzat"_a);
    arforma = DefineIntegerField(this, d, "arforma", offsetof(R, arforma), "Árforma"_a);
    fizetesimodkod = DefineIntegerField(this, d, "fizetesimodkod", offsetof(R, fizetesimodkod), "Fizetési mód"_a);
    partnernev = PTEXT(partnernev, "Partner név"_a);
    hitelkepesseg = DefineFloatField(this, d, "hitelkepesseg", offsetof(R, hitelkepesseg), "Hitelképesség"_a);
    kesedelmikamat = DefineFloatField(this, d, "kesedelmikamat", offsetof(R, kesedelmikamat), "Késedelmi kamat"_a);
    engedmeny = DefineFloatField(this, d, "engedmeny", offsetof(R, engedmeny), "Engedmény"_a);
    ugyintezo = PTEXT(ugyintezo, "Ügyintéző"_a);
    beosztas = PTEXT(beosztas, "Beosztás"_a);
    bankszamlaszam = PTEXT(bankszamlaszam, "Bankszámlaszám"_a);
    csekkszamlaszam = PTEXT(csekkszamlaszam, "Csekkszámlaszám"_a);
    aktiv = DefineSmallintField(this, d, "aktiv", offsetof(R, aktiv), "Aktív"_a);
    tiltott = DefineSmallintField(this, d, "tiltott", offsetof(R, tiltott), "Tiltott"_a);
    iranyitoszam = PTEXT(iranyitoszam, "Irányítószám"_a);
    varos = PTEXT(varos, "Város"_a);
    kerulet = PTEXT(kerulet, "Kerület"_a);
    utca = PTEXT(utca, "Utca"_a);
    kozttipus = PTEXT(kozttipus, "Közt.típ."_a);
    hazszam = PTEXT(hazszam, "Házszám"_a);
    epulet = PTEXT(epulet, "Épület"_a);
    lepcsohaz = PTEXT(lepcsohaz, "Lépcsőház"_a);
    emelet = PTEXT(emelet, "Emelet"_a);
    ajto = PTEXT(ajto, "Ajtó"_a);
    orszag = PTEXT(orszag, "Ország"_a);
    telefonszam = PTEXT(telefonszam, "Telefonszám"_a);
    faxszam = PTEXT(faxszam, "Faxszám"_a);
    kapcsolodo_partnerkod = PTEXT(kapcsolodo_partnerkod, "Kapcsolódó partner"_a);
    adoszam = PTEXT(adoszam, "Adószám"_a);
    jovedekiengedely = PTEXT(jovedekiengedely, "Jövedéki engedély"_a);
#undef PTEXT
    toltelek = DefineBytesField(this, d, "toltelek", sizeof(R::toltelek), offsetof(R, toltelek), "Töltelék"_a);
    // From here on the fields have no record offset: recordToFields fills them and fieldsToRecord
    // stores them through other members.
    passziv = DefineBooleanField(this, d, "passziv", kComputed, "Passzív"_a);
    tiltva = DefineBooleanField(this, d, "tiltva", kComputed, "Tiltva"_a);
    specialis = DefineBooleanField(this, d, "specialis", kComputed, "Speciális"_a);
    eszamla = DefineBooleanField(this, d, "eszamla", kComputed, "e-számla"_a);
    email = DefineStringField(this, d, "email", 50, kComputed, "E-mail"_a);
    iban = DefineStringField(this, d, "iban", 31, kComputed, "IBAN"_a);
    bankszla1 = DefineStringField(this, d, "bankszla1", 9, kComputed, "Bankszámla 1/3"_a);
    bankszla2 = DefineStringField(this, d, "bankszla2", 9, kComputed, "Bankszámla 2/3"_a);
    bankszla3 = DefineStringField(this, d, "bankszla3", 9, kComputed, "Bankszámla 3/3"_a);
    orszagkod = DefineStringField(this, d, "orszagkod", 3, kComputed, "Országkód"_a);
    jovedekiszam = DefineStringField(this, d, "jovedekiszam", 21, kComputed, "Jövedéki engedély"_a);
    NewIndexDef("partnerkod", "partnerkod", true, true, true, this);
    SetIndexName("partnerkod");
}

// Runs the base class first, then derives the computed fields straight from the record rather than
// from the stored fields. A null record ends after the base call, leaving the computed fields as
// the base left them.
void TDBWPartnerCDS::recordToFields(const partner_rec* r) {
    TStructCDS::recordToFields(r);
    if (!r) return;
    passziv->SetAsBoolean(r->aktiv == 0);
    tiltva->SetAsBoolean(PartnerTiltva(r->tiltott));

    std::string account = TextAt(r->bankszamlaszam, sizeof r->bankszamlaszam - 1);
    // Two leading Latin letters mark an IBAN, anything else is cut into groups. Just one of the
    // two forms is filled and the other cleared, because fieldsToRecord decides by whether iban is
    // empty.
    if (account.size() > 1 && IsLatinLetter(account[0]) && IsLatinLetter(account[1])) {
        std::string compact;
        // Spaces are dropped, so "HU42 1177" is shown, and later stored, as "HU421177".
        for (char c : account)
            if (c != ' ') compact += c;
        iban->SetAsString(AnsiString(compact));
        bankszla1->Clear();
        bankszla2->Clear();
        bankszla3->Clear();
    } else {
        TStringField* groups[] = {bankszla1, bankszla2, bankszla3};
        // An account of 16 characters fills groups 0 and 1; for the third, 16 > 16 fails and it
        // gets an empty text. The test also keeps substr from starting past the end, which would
        // throw.
        for (size_t g = 0; g < 3; ++g)
            groups[g]->SetAsString(AnsiString(account.size() > g * 8 ? account.substr(g * 8, 8) : std::string()));
        iban->Clear();
    }
    bankszamlaszam->Clear();

    const char* ext = r->toltelek;
    // Any nonzero flag byte reads as true and is written back as 1.
    specialis->SetAsBoolean(ext[partnerext::kSpecialis] != 0);
    eszamla->SetAsBoolean(ext[partnerext::kEszamla] != 0);
    email->SetAsString(PartnerEmail(*r));
    orszagkod->SetAsString(AnsiString(TextAt(ext + partnerext::kOrszagkod, 2)));
    // Up to 15 characters from the member and up to 5 from the extension area make one number of
    // at most 20.
    jovedekiszam->SetAsString(AnsiString(TextAt(r->jovedekiengedely, sizeof r->jovedekiengedely - 1) +
                                         TextAt(ext + partnerext::kJovedekiRest, 5)));
}

// The base call comes first so that the values assembled here are the last ones written to the
// record. If it fails, nothing below is stored and the caller gets false.
bool TDBWPartnerCDS::fieldsToRecord(partner_rec* r) {
    if (!TStructCDS::fieldsToRecord(r)) return false;
    // Any nonzero aktiv is therefore normalised to 1 when the partner is stored.
    r->aktiv = passziv->AsBoolean() ? 0 : 1;
    // A blocked partner stays blocked with the value it was stored with.
    int blocked = tiltott->AsInteger();
    // With tiltva set, a tiltott of 3 stays 3 and 0 becomes 1; with tiltva cleared the result is
    // 0.
    r->tiltott = static_cast<int16_t>(tiltva->AsBoolean() ? (PartnerTiltva(blocked) ? blocked : 1) : 0);

    // A filled iban wins over the three groups. Otherwise each group is padded to 8 characters so
    // the next starts at its fixed place: "11773016", "1234" and an empty third give 12 characters
    // followed by 12 spaces.
    std::string account = iban->AsString().str();
    if (account.empty())
        account = Padded(Padded(Padded(bankszla1->AsString().str(), 8) + bankszla2->AsString().str(), 16) +
                             bankszla3->AsString().str(),
                         24);
    PutArea(r->bankszamlaszam, sizeof r->bankszamlaszam, account);

    std::string excise = jovedekiszam->AsString().str();
    // A licence number of 18 characters puts 15 in the member and 3 in the extension area. The
    // size test is needed because substr throws when it starts past the end.
    std::string rest = excise.size() > 15 ? excise.substr(15, 5) : std::string();
    PutArea(r->jovedekiengedely, sizeof r->jovedekiengedely, excise.substr(0, 15));

    char* ext = r->toltelek;
    ext[partnerext::kSpecialis] = specialis->AsBoolean() ? 1 : 0;
    ext[partnerext::kEszamla] = eszamla->AsBoolean() ? 1 : 0;
    PutArea(ext + partnerext::kEmail, 50, email->AsString().str());
    PutArea(ext + partnerext::kJovedekiRest, 6, rest);
    // These 3 bytes end at offset 81, right before the special flag at 82, so a wider area here
    // would wipe that flag.
    PutArea(ext + partnerext::kOrszagkod, 3, orszagkod->AsString().str());
    // A zero in the first byte makes each text empty; the bytes behind it are not cleared here.
    ext[partnerext::kText52] = 0;
    ext[partnerext::kText70] = 0;
    return true;
}
