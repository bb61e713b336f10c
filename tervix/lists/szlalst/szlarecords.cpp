#include "tervix/lists/szlalst/szlarecords.h"

#include <cstring>

#include "tervix/lists/szlalst/szlaosszesito.h"

int BIZONYLATFEJ::Find(long kind, long pad, long serial) {
    const int32_t key[3] = {static_cast<int32_t>(kind), static_cast<int32_t>(pad), static_cast<int32_t>(serial)};
    return StoreObj::Find(KeyObj(dbrec::penzugy::K_BIZONYLATFEJ_AZON, key, sizeof key));
}

int KIVEZETES::FromOwner(BIZONYLATFEJ& header) {
    return StoreObj::FromOwner(header, dbrec::penzugy::S_BIZONYLATFEJKIVEZETES);
}

int NYOMTATASIMOD::Find(long code) {
    const int32_t key = static_cast<int32_t>(code);
    return StoreObj::Find(KeyObj(dbrec::szamla::K_NYOMTATASIMOD_NYOMTATASIMODKOD, &key, sizeof key));
}

int NYOMTATASIMOD::Alaptipus(long code) {
    const bool listed = Find(code) == 0 && rec.nyomtatasimodkod == code;
    return szamlatipus::Alaptipus(static_cast<int32_t>(code), listed ? &rec : nullptr);
}

bool ErvenytelenitoSzamla(const szamlafej_rec& h) {
    NYOMTATASIMOD kind;
    return kind.Ervenytelenito(h);
}

int FIZETESIMOD::Find(long code) {
    const int32_t key = static_cast<int32_t>(code);
    return StoreObj::Find(KeyObj(dbrec::param::K_FIZETESIMOD_FIZETESIMODKOD, &key, sizeof key));
}

int BIZADATBAZIS::Find(long kind, long code) {
    const int32_t key[2] = {static_cast<int32_t>(kind), static_cast<int32_t>(code)};
    const int st = StoreObj::Find(KeyObj(dbrec::penzugy::K_BIZADATBAZIS_AZON, key, sizeof key));
    return st == 0 && rec.bizjellegkod == key[0] && rec.bizadatbaziskod == key[1] ? 0 : (st ? st : 2);
}

int FindAfaTorzs(AFATORZS& vatTable, long date) {
    const int32_t key = static_cast<int32_t>(date);
    int st = vatTable.Find(KeyObj(dbrec::biltosys::K_AFATORZS_ERVENYES, &key, sizeof key));
    if (st == 0 && vatTable.rec.ervenyes == key) return 0;
    // Not on the date: the object stands on the next validity date, or on none after the last.
    st = vatTable.Goto(NavPrev);
    if (st != 0 || vatTable.rec.ervenyes > key) st = vatTable.Goto(NavLast);
    if (st == 0 && vatTable.rec.ervenyes <= key) return 0;
    vatTable.clear();
    return 2;
}

int FindSzamlaAllomany(SZAMLAALLOMANY& pad, long kind, long number) {
    const int32_t key[2] = {static_cast<int32_t>(kind), static_cast<int32_t>(number)};
    if (pad.Find(KeyObj(dbrec::szamla::K_SZAMLAALLOMANY_AZON, key, sizeof key)) == 0 &&
        pad.rec.allomanyjelleg == key[0] && pad.rec.allomanykod == key[1])
        return 0;
    pad.clear();
    return 2;
}

int FindSzamlaTetel(SZAMLATETEL& item, long kind, long pad, long serial, long line) {
    const int32_t key[4] = {static_cast<int32_t>(kind), static_cast<int32_t>(pad), static_cast<int32_t>(serial),
                            static_cast<int32_t>(line)};
    if (item.Find(KeyObj(dbrec::szamla::K_SZAMLATETEL_AZON, key, sizeof key)) == 0 &&
        std::memcmp(&item.rec, key, sizeof key) == 0)
        return 0;
    return 2;
}

// The owner stands on a record when it has an address: a walk's first step may leave a record
// read while the find itself reported the key as absent.
int FirstSZAMLATETEL(SZAMLAFEJ& header, SZAMLATETEL& item) {
    return header.Addr() != 0 && item.FromOwner(header, dbrec::szamla::S_SZAMLAFEJSZAMLATETEL) == 0 ? 0 : 2;
}

int FirstSZAMLADEVADAT(SZAMLAFEJ& header, SZAMLADEVADAT& data) {
    return header.Addr() != 0 && data.FromOwner(header, dbrec::szamla::S_SZAMLAFEJSZAMLADEVADAT) == 0 ? 0 : 2;
}

int FirstSZLACEG(SZAMLAFEJ& header, SZLACEG& company) {
    return header.Addr() != 0 && company.FromOwner(header, dbrec::szamla::S_SZAMLAFEJSZLACEG) == 0 ? 0 : 2;
}

int FirstSZLAPENZKONTIR(SZAMLAFEJ& header, SZLAPENZKONTIR& posting) {
    return header.Addr() != 0 && posting.FromOwner(header, dbrec::szamla::S_SZAMLAFEJSZLAPENZKONTIR) == 0 ? 0 : 2;
}

int FirstSZLAANYAGKONTIR(SZAMLAFEJ& header, SZLAANYAGKONTIR& posting) {
    return header.Addr() != 0 && posting.FromOwner(header, dbrec::szamla::S_SZAMLAFEJSZLAANYAGKONTIR) == 0 ? 0 : 2;
}

int ToSZAMLAFEJ(SZAMLATETEL& item, SZAMLAFEJ& header) {
    return item.Addr() != 0 && header.FromMember(item, dbrec::szamla::S_SZAMLAFEJSZAMLATETEL) == 0 ? 0 : 2;
}

int FindSzamlaCim(SZAMLACIM& address, long kind, long pad, long serial) {
    const int32_t key[3] = {static_cast<int32_t>(kind), static_cast<int32_t>(pad), static_cast<int32_t>(serial)};
    if (address.Find(KeyObj(dbrec::szamla::K_SZAMLACIM_AZON, key, sizeof key)) == 0 &&
        address.rec.allomanyjelleg == key[0] && address.rec.allomanykod == key[1] && address.rec.tetelszam == key[2])
        return 0;
    address.clear();
    return 2;
}

char SzamlaAllomanyBetu(const szamlaallomany_rec& pad) {
    return DevizasAllomany(pad) ? 'D' : PadKindLetter(pad.allomanyjelleg);
}
