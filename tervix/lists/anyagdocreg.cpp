// The document printouts of list kind 710 in the query registry.
#include "tervix/lists/anyagdoc.h"
#include "tervix/lists/queryregistry.h"

void RegisterAnyagDokumentumQueries() {
    RegisterListQueryClass<TAnyagBizonylatQuery>("TAnyagBizonylatQuery");
    RegisterListQueryClass<TAnyagBizonylatSpecQuery>("TAnyagBizonylatSpecQuery");
    RegisterListQueryClass<TAnyagSzallitoQuery>("TAnyagSzallitoQuery");
    RegisterListQueryClass<TAnyagCimkeQuery>("TAnyagCimkeQuery");
    RegisterListQueryClass<TAnyagBizonylatTxtQuery>("TAnyagBizonylatTxtQuery");
}

namespace {
// Initialising this constant registers the classes during static initialisation, with no call
// needed elsewhere; the comma expression discards the void result and yields true for the
// constant.
const bool registered = (RegisterAnyagDokumentumQueries(), true);
}
