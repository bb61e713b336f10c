#include "tervix/modules/felugyelet/dbupgrade.h"

#include <cstring>

#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/partner.h"
#include "tervix/db/records/szamla.h"
#include "tervix/modules/felugyelet/cim.h"

static_assert(sizeof(ceg1_rec) == 573 && sizeof(ceg_rec) == 598);
static_assert(sizeof(partner1_rec) == 476 && sizeof(partner_rec) == 526);
static_assert(sizeof(szlacim1_rec) == 240 && sizeof(szlacim_rec) == 327);
static_assert(sizeof(szamlafej1_rec) == 294 && sizeof(szamlafej_rec) == 360);
static_assert(sizeof(telephely_rec) == 140);
static_assert(sizeof(szlaceg_rec) == 254 && sizeof(szamlacim_rec) == 223);

void CopyFieldText(char* dst, int dstSize, const char* src, int srcSize) {
    const size_t n = strnlen(src, static_cast<size_t>(srcSize < dstSize ? srcSize : dstSize));
    std::memcpy(dst, src, n);
}

namespace {

// A text field of the old record into a field of the new one.
template <size_t D, size_t S>
void text(char (&dst)[D], const char (&src)[S]) {
    CopyFieldText(dst, static_cast<int>(D), src, static_cast<int>(S));
}
template <size_t D>
void textAt(char (&dst)[D], const unsigned char* old, int offset, int size) {
    CopyFieldText(dst, static_cast<int>(D), reinterpret_cast<const char*>(old + offset), size);
}

void putText(char* dst, int size, const AnsiString& s) { CopyFieldText(dst, size, s.c_str(), s.Length()); }

}  // namespace

void SplitUtca(const char* old, int oldSize, const UtcaFields& f) {
    std::memset(f.kerulet, 0, static_cast<size_t>(f.keruletSize));
    std::memset(f.utca, 0, static_cast<size_t>(f.utcaSize));
    std::memset(f.kozttipus, 0, static_cast<size_t>(f.kozttipusSize));
    std::memset(f.hazszam, 0, static_cast<size_t>(f.hazszamSize));
    std::memset(f.epulet, 0, static_cast<size_t>(f.epuletSize));
    std::memset(f.lepcsohaz, 0, static_cast<size_t>(f.lepcsohazSize));
    std::memset(f.emelet, 0, static_cast<size_t>(f.emeletSize));
    std::memset(f.ajto, 0, static_cast<size_t>(f.ajtoSize));
    const AnsiString text(old, static_cast<int>(strnlen(old, static_cast<size_t>(oldSize))));
    Cim cim;
    if (cim.Parse(text)) {
        putText(f.utca, f.utcaSize, cim.part(Cim::Utca));
        putText(f.kozttipus, f.kozttipusSize, cim.part(Cim::Kozttipus));
        putText(f.hazszam, f.hazszamSize, cim.part(Cim::Hazszam));
        putText(f.epulet, f.epuletSize, cim.part(Cim::Epulet));
        putText(f.lepcsohaz, f.lepcsohazSize, cim.part(Cim::Lepcsohaz));
        putText(f.emelet, f.emeletSize, cim.part(Cim::Emelet));
        putText(f.ajto, f.ajtoSize, cim.part(Cim::Ajto));
    } else {
        putText(f.utca, f.utcaSize - 1, text);  // the whole old text, terminated
    }
}

void ConvertCeg(const void* oldRec, void* newRec, UpgradeLogger& log) {
    const auto& o = *static_cast<const ceg1_rec*>(oldRec);
    auto& n = *static_cast<ceg_rec*>(newRec);
    log.write("[INFO ] ");
    log.write("COPY: CEG: ");
    log.write(o.cegkod);
    log.write(", ");
    log.write(AnsiString(o.cegnev, static_cast<int>(strnlen(o.cegnev, sizeof o.cegnev))));
    std::memset(&n, 0, sizeof n);
    std::memcpy(&n, &o, offsetof(ceg_rec, tbszam));  // audit fields, cegkod, bankkod
    text(n.tbszam, o.tbszam);
    text(n.adoszam, o.adoszam);
    text(n.bankszamla, o.bankszamla);
    text(n.csekkszamla, o.csekkszamla);
    text(n.cegnev, o.cegnev);
    text(n.iranyitoszam, o.iranyitoszam);
    text(n.varos, o.varos);
    SplitUtca(o.utcacim, sizeof o.utcacim, UtcaFieldsOf(n));
    text(n.orszag, o.orszag);
    text(n.orszagkod, o.orszagkod);
    text(n.euadoszam, o.euadoszam);
    text(n.csopadoszam, o.csopadoszam);
    text(n.hosszunev, o.hosszunev);
    text(n.jovedekiszam, o.jovedekiszam);
    text(n.mukodesieng, o.mukodesieng);
    text(n.mukodesinyilv, o.mukodesinyilv);
    // These carry other values (the GLN, the period and state): copied as they are.
    std::memcpy(n.tiltakozom1, o.tiltakozom1, sizeof n.tiltakozom1);
    std::memcpy(n.tiltakozom2, o.tiltakozom2, sizeof n.tiltakozom2);
    std::memcpy(n.tiltakozom3, o.tiltakozom3, sizeof n.tiltakozom3);
}

void ConvertPartner(const void* oldRec, void* newRec, UpgradeLogger&) {
    const auto& o = *static_cast<const partner1_rec*>(oldRec);
    auto& n = *static_cast<partner_rec*>(newRec);
    std::memset(&n, 0, sizeof n);
    static_assert(offsetof(partner_rec, iranyitoszam) == offsetof(partner1_rec, varos));
    std::memcpy(&n, &o, offsetof(partner_rec, iranyitoszam));  // every field up to tiltott
    text(n.iranyitoszam, o.iranyitoszam);
    text(n.varos, o.varos);
    SplitUtca(o.utcacim, sizeof o.utcacim, UtcaFieldsOf(n));
    text(n.orszag, o.orszag);
    text(n.telefonszam, o.telefonszam);
    text(n.faxszam, o.faxszam);
    text(n.kapcsolodo_partnerkod, o.kapcsolodo_partnerkod);
    text(n.adoszam, o.adoszam);
    text(n.jovedekiengedely, o.jovedekiengedely);
    std::memcpy(n.toltelek, o.toltelek, sizeof n.toltelek);
}

void ConvertTelephely(const void* oldRec, void* newRec, UpgradeLogger&) {
    const auto& o = *static_cast<const telephely_rec*>(oldRec);
    auto& n = *static_cast<telephely_rec*>(newRec);
    std::memset(&n, 0, sizeof n);
    std::memcpy(&n, &o, offsetof(telephely_rec, partnerkod));  // audit fields, telephelykod
    text(n.partnerkod, o.partnerkod);
    text(n.telephelynev, o.telephelynev);
    text(n.varos, o.varos);
    text(n.iranyitoszam, o.iranyitoszam);
    text(n.utcahazszam, o.utcahazszam);
    text(n.orszag, o.orszag);
}

void ConvertSzlacim(const void* oldRec, void* newRec, UpgradeLogger&) {
    const auto& o = *static_cast<const szlacim1_rec*>(oldRec);
    auto& n = *static_cast<szlacim_rec*>(newRec);
    std::memset(&n, 0, sizeof n);
    text(n.partnerkod, o.partnerkod);
    text(n.nev1, o.nev1);
    text(n.nev2, o.nev2);
    text(n.cim1, o.cim1);
    text(n.cim2, o.cim2);
    text(n.iranyitoszam, o.iranyitoszam);
    text(n.varos, o.cim1);  // the old third line is the town
    SplitUtca(o.cim2, sizeof o.cim2, UtcaFieldsOf(n));
    text(n.orszag, o.orszag);
    std::memcpy(n.toltelek300, o.toltelek, sizeof n.toltelek300);
}

void ConvertSzamlafej(const void* oldRec, void* newRec, UpgradeLogger&) {
    const auto& o = *static_cast<const szamlafej1_rec*>(oldRec);
    auto& n = *static_cast<szamlafej_rec*>(newRec);
    std::memset(&n, 0, sizeof n);
    std::memcpy(&n, &o, offsetof(szamlafej_rec, szamlaszam));  // audit fields, pad and serial
    text(n.szamlaszam, o.szamlaszam);
    text(n.vevokod, o.vevokod);
    text(n.vevonev, o.vevonev);
    text(n.iranyitoszam, o.iranyitoszam);
    text(n.varos, o.varos);
    SplitUtca(o.utcacim, sizeof o.utcacim, UtcaFieldsOf(n));
    n.fizmodkod = o.fizmodkod;
    n.teljesites = o.teljesites;
    n.kelt = o.kelt;
    n.hatarido = o.hatarido;
    text(n.mnbkod, o.mnbkod);
    static_assert(offsetof(szamlafej_rec, partnerkod) - offsetof(szamlafej_rec, arfolyam) == 24);
    std::memcpy(&n.arfolyam, &o.arfolyam, 24);  // arfolyam, ertek, arszorzo, arformakod
    text(n.partnerkod, o.partnerkod);
    text(n.partnernev, o.partnernev);
    n.nyomtatva = o.nyomtatva;
    n.nyomtatasmodkod = o.nyomtatasmodkod;
    n.sztornirozva = o.sztornirozva;
    n.stornosorszam = o.stornosorszam;
    n.gyujtoperiodus = o.gyujtoperiodus;
    n.gyujtvesorszam = o.gyujtvesorszam;
    text(n.ismallomanynev, o.ismallomanynev);
    n.ismetles = o.ismetles;
    n.ismtetelszam = o.ismtetelszam;
    n.afakulcs1 = o.afakulcs1;
    n.afakulcs2 = o.afakulcs2;
    n.afakulcs3 = o.afakulcs3;
}

void ConvertSzlaceg(const void* oldRec, void* newRec, UpgradeLogger&) {
    const auto* o = static_cast<const unsigned char*>(oldRec);
    auto& n = *static_cast<szlaceg_rec*>(newRec);
    std::memset(&n, 0, sizeof n);
    textAt(n.cegnev, o, 0, 31);
    textAt(n.iranyitoszam, o, 31, 11);
    textAt(n.varos, o, 42, 16);
    SplitUtca(reinterpret_cast<const char*>(o + 58), 31, UtcaFieldsOf(n));
    textAt(n.banknev, o, 89, 31);
    textAt(n.tbszam, o, 120, 16);
    textAt(n.adoszam, o, 136, 16);
    textAt(n.bankszamla, o, 152, 31);
}

void ConvertSzamlacim(const void* oldRec, void* newRec, UpgradeLogger&) {
    const auto* o = static_cast<const unsigned char*>(oldRec);
    auto& n = *static_cast<szamlacim_rec*>(newRec);
    std::memset(&n, 0, sizeof n);
    std::memcpy(&n, o, offsetof(szamlacim_rec, nev1));  // allomanyjelleg, allomanykod, tetelszam
    textAt(n.nev1, o, 12, 41);
    textAt(n.nev2, o, 53, 41);
    textAt(n.iranyitoszam, o, 176, 11);
    textAt(n.varos, o, 94, 41);
    SplitUtca(reinterpret_cast<const char*>(o + 135), 41, UtcaFieldsOf(n));
    textAt(n.orszag, o, 192, 26);
}
