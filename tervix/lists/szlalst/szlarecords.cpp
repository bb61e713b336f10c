#include "tervix/lists/szlalst/szlarecords.h"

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

int FIZETESIMOD::Find(long code) {
    const int32_t key = static_cast<int32_t>(code);
    return StoreObj::Find(KeyObj(dbrec::param::K_FIZETESIMOD_FIZETESIMODKOD, &key, sizeof key));
}

int BIZADATBAZIS::Find(long kind, long code) {
    const int32_t key[2] = {static_cast<int32_t>(kind), static_cast<int32_t>(code)};
    const int st = StoreObj::Find(KeyObj(dbrec::penzugy::K_BIZADATBAZIS_AZON, key, sizeof key));
    return st == 0 && rec.bizjellegkod == key[0] && rec.bizadatbaziskod == key[1] ? 0 : (st ? st : 2);
}
