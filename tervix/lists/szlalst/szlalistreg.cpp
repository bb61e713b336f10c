// The invoice lists of list codes 602 and 606 under the class names the print window chooses.
#include "tervix/lists/queryregistry.h"
#include "tervix/lists/szlalst/afalista.h"
#include "tervix/lists/szlalst/szamlaregiszter.h"
#include "tervix/lists/szlalst/szlaeladas.h"
#include "tervix/lists/szlalst/szlaeladasossz.h"
#include "tervix/lists/szlalst/szlaforgalom.h"
#include "tervix/lists/szlalst/szlaosszesito.h"
#include "tervix/lists/szlalst/szlaallatorvos.h"
#include "tervix/lists/szlalst/szlakontir.h"
#include "tervix/lists/szlalst/szlaszedes.h"
#include "tervix/lists/szlalst/szlatetelkod.h"
#include "tervix/lists/szlalst/szlatetelkodlista.h"
#include "tervix/lists/szlalst/szlaugynok.h"
#include "tervix/lists/szlalst/szlatermekdij.h"
#include "tervix/lists/szlalst/printwindow.h"

// Each call pairs a class, given as the template argument, with the text key it is registered
// under. The compiler checks the class but not the text, so a renamed class still builds with its
// old key in the string, and the two must be changed together. The function has external linkage
// and can be called directly, but a further call repeats every registration.
void RegisterInvoiceListQueries() {
    RegisterListQueryClass<TAFAKivonatBlockListaQuery>("TAFAKivonatBlockListaQuery");
    RegisterListQueryClass<TAFA2009KivonatQuery>("TAFA2009KivonatQuery");
    RegisterListQueryClass<TAFA2009TetelesQuery>("TAFA2009TetelesQuery");
    RegisterListQueryClass<TSzamlaOsszesitoBlockListaQuery>("TSzamlaOsszesitoBlockListaQuery");
    RegisterListQueryClass<TSzamlaOsszesitoListaQuery>("TSzamlaOsszesitoListaQuery");
    RegisterListQueryClass<TSzamlaTetelesListaQuery>("TSzamlaTetelesListaQuery");
    RegisterListQueryClass<TSzamlaNonInvoiceQuery>("TSzamlaNonInvoiceQuery");
    RegisterListQueryClass<TAruTetelesListaQuery>("TAruTetelesListaQuery");
    RegisterListQueryClass<TPartnerTetelesListaQuery>("TPartnerTetelesListaQuery");
    RegisterListQueryClass<TAruKivonatListaQuery>("TAruKivonatListaQuery");
    RegisterListQueryClass<TPartnerKivonatListaQuery>("TPartnerKivonatListaQuery");
    RegisterListQueryClass<TAruOsszesitoForgalomQuery>("TAruOsszesitoForgalomQuery");
    RegisterListQueryClass<TAruOsszesitoForgalomSpecQuery>("TAruOsszesitoForgalomSpecQuery");
    RegisterListQueryClass<TPartnerForgalomQuery>("TPartnerForgalomQuery");
    RegisterListQueryClass<TSzamlaAruEladasAruQuery>("TSzamlaAruEladasAruQuery");
    RegisterListQueryClass<TSzamlaAruEladasPartnerQuery>("TSzamlaAruEladasPartnerQuery");
    RegisterListQueryClass<TEladasQuery>("TEladasQuery");
    RegisterListQueryClass<TAllatorvosiMegrendeloQuery>("TAllatorvosiMegrendeloQuery");
    RegisterListQueryClass<TKontirTetelesListaQuery>("TKontirTetelesListaQuery");
    RegisterListQueryClass<TKontirTetelesGyujtoListaQuery>("TKontirTetelesGyujtoListaQuery");
    RegisterListQueryClass<TKontirKivonatListaQuery>("TKontirKivonatListaQuery");
    RegisterListQueryClass<TKontirKivonatGyujtoListaQuery>("TKontirKivonatGyujtoListaQuery");
    RegisterListQueryClass<TNemKontirozottListaQuery>("TNemKontirozottListaQuery");
    RegisterListQueryClass<TRaktarRootQuery>("TRaktarRootQuery");
    RegisterListQueryClass<TRaktarQuery>("TRaktarQuery");
    RegisterListQueryClass<TRaktar2Query>("TRaktar2Query");
    RegisterListQueryClass<TTetelAruTetelesListaQuery>("TTetelAruTetelesListaQuery");
    RegisterListQueryClass<TTetelPartnerTetelesListaQuery>("TTetelPartnerTetelesListaQuery");
    RegisterListQueryClass<TTetelAruKivonatListaQuery>("TTetelAruKivonatListaQuery");
    RegisterListQueryClass<TTetelPartnerKivonatListaQuery>("TTetelPartnerKivonatListaQuery");
    RegisterListQueryClass<TTetelOsszesitoForgalomQuery>("TTetelOsszesitoForgalomQuery");
    RegisterListQueryClass<TTetelkodQuery>("TTetelkodQuery");
    RegisterListQueryClass<TUgynokiEladasQuery>("TUgynokiEladasQuery");
    // This name has already gone through the template form above, so the factory comes second
    // under the same key, and moving either call changes which comes last. The lambda passes a
    // sixth argument, the list of the call. Its cast is static and not checked at run time, so
    // whoever asks for this name must hand over a TSzamlaList in a.list.
    RegisterListQuery("TAllatorvosiMegrendeloQuery", [](const ListQueryArgs& a) -> std::unique_ptr<TModulRootQuery> {
        return std::make_unique<TAllatorvosiMegrendeloQuery>(a.window, a.abort, a.handOverFolder, a.jobSection,
                                                             a.stream, static_cast<TSzamlaList*>(a.list));
    });
    // Adds a further group of lists in the same call, so the one initialiser below covers them as
    // well.
    RegisterTermekdijQueries();
}

namespace {
// Registers the lists as a side effect of initialising a constant: the comma operator discards the
// void result and yields true. This happens during static initialisation, whose order across
// source files is not fixed, so the registration can't rely on namespace-scope objects of other
// files being constructed yet.
const bool kRegistered = (RegisterInvoiceListQueries(), true);
}
