// The invoice printouts of list code 601 besides the main one, each under the class name the
// print window chooses for its row.
#include "tervix/lists/queryregistry.h"
#include "tervix/lists/szlalst/szamlablockquery.h"
#include "tervix/lists/szlalst/szamladevizasquery.h"
#include "tervix/lists/szlalst/printwindow.h"
#include "tervix/lists/szlalst/szamlaegyedi2query.h"
#include "tervix/lists/szlalst/szamlaoptikaquery.h"
#include "tervix/lists/szlalst/szamlaegyediquery.h"
#include "tervix/lists/szlalst/szlaborkisero.h"
#include "tervix/lists/szlalst/szlaborkiserodlg.h"

namespace {

// Binds a name to a factory that builds Query from the run's arguments plus the output target. A
// class registered this way needs a constructor taking these seven arguments in this order, else
// the instantiation does not compile.
template <class Query>
void registerWithTarget(const char* name) {
    RegisterListQuery(name, [](const ListQueryArgs& a) -> std::unique_ptr<TModulRootQuery> {
        // The cast of the list pointer is not checked at run time, so whoever fills ListQueryArgs
        // has to pass a TSzamlaList.
        return std::make_unique<Query>(a.window, a.abort, a.handOverFolder, a.jobSection, a.stream,
                                       static_cast<TSzamlaList*>(a.list), a.target);
    });
}

// The same binding for the receipt classes, whose constructors take no target.
template <class Query>
void registerReceipt(const char* name) {
    RegisterListQuery(name, [](const ListQueryArgs& a) -> std::unique_ptr<TModulRootQuery> {
        return std::make_unique<Query>(a.window, a.abort, a.handOverFolder, a.jobSection, a.stream,
                                       static_cast<TSzamlaList*>(a.list));
    });
}

}  // namespace

// The name is plain text, separate from the template argument: renaming a class leaves its
// registered name as it was, and that text has to keep matching what the print window asks for.
void RegisterInvoiceVariantQueries() {
    registerReceipt<TSzamlaBlockQuery>("TSzamlaBlockQuery");
    registerReceipt<TSzamlaVelkoBlockQuery>("TSzamlaVelkoBlockQuery");
    registerWithTarget<TSzamlaDevizasQuery>("TSzamlaDevizasQuery");
    registerWithTarget<TSzamlaSzallitoQuery>("TSzamlaSzallitoQuery");
    registerWithTarget<TSzamlaSpecQuery>("TSzamlaSpecQuery");
    registerWithTarget<TSzamlaSpec3Query>("TSzamlaSpec3Query");
    registerWithTarget<TSzamlaSpec4Query>("TSzamlaSpec4Query");
    registerWithTarget<TSzamlaSpec2Query>("TSzamlaSpec2Query");
    registerWithTarget<TSzamlaKiseroQuery>("TSzamlaKiseroQuery");
    RegisterKiseroSetupDialog();
}
