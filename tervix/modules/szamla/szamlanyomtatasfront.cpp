// The invoice front's printing functions: the printing screens, the print procedure, print and
// preview by function index, the logo set-up and the list dialogs.
#include "tervix/modules/szamla/szamladmod.h"
#include "tervix/modules/szamla/szamlafront.h"
#include "tervix/modules/szamla/szamlakeszites.h"
#include "tervix/modules/szamla/szamlamodule.h"
#include "tervix/modules/szamla/szamlanyomtatas.h"
#include "tervix/modules/szamla/szamlalistaform.h"
#include "tervix/modules/szamla/szamlalogoform.h"
#include "tervix/modules/szamla/szamlanyomtatasform.h"

namespace {

// The open issuing windows show what a successful print stored.
void ShowPrinted(const SzamlaNyomtatasFuncParams& request) {
    // Reads the outcome from eredmeny, so a caller has to store the print result there first. Any
    // outcome but Printed leaves the open windows as they are.
    if (request.eredmeny != static_cast<int>(SzamlaPrintResult::Printed)) return;
    const szlalstszamla_rec& l = request.lista;
    // The documents to reload are named by the request's lista record: the pad by kind and code,
    // then the serial range from first to last.
    TSzamlaKeszitesForm::ReloadPrinted(l.Allomanyjelleg, l.Allomanykod, l.Sorszamtol, l.Sorszamig);
}

}  // namespace

// Printing and preview share this path, and the index carried along tells the screen opener which
// was asked for. The opener's result is dropped, so true here does not prove that a window is
// showing.
bool SzamlaGuiFront::SzamlaNyomtatasok(int index, void* argument) {
    if (!module_) return true;
    // The simplified invoice's preview is the invoice preview.
    if (index == sfEgyszeruSzamlaPreview) index = sfSzamlaPreview;
    // A null argument stays null through the cast, and the opener takes it as no request: a new
    // screen gets the function's default, an open one keeps its row.
    OpenSzamlaNyomtatasForm(this, index, static_cast<SzamlaNyomtatasFuncParams*>(argument));
    return true;
}

// Prints straight from the request without opening a screen. The outcome goes back in eredmeny
// alone, since the return value is true even after a failed print.
bool SzamlaGuiFront::EgyszeruSzamlaNyomtatas(int, void* argument) {
    auto* request = static_cast<SzamlaNyomtatasFuncParams*>(argument);
    if (!module_ || !request) return true;
    SzamlaPrinter printer(module_, dmod_);
    request->eredmeny = static_cast<int>(printer.PrintSimplified(*request));
    ShowPrinted(*request);
    return true;
}

bool SzamlaGuiFront::BizonylatKinyomtatas(int, void* argument) {
    auto* request = static_cast<SzamlaNyomtatasFuncParams*>(argument);
    if (!module_ || !request) return true;
    SzamlaPrinter printer(module_, dmod_);
    request->eredmeny = static_cast<int>(printer.Print(*request));
    ShowPrinted(*request);
    // Only Failed gives false. Every other outcome gives true, so a caller that must know whether
    // paper came out has to read eredmeny.
    return request->eredmeny != static_cast<int>(SzamlaPrintResult::Failed);
}

// Routes by the concrete function index: 15, 19 and 21 open a printing screen, while 17 prints at
// once. An index not listed does nothing and still returns true.
bool SzamlaGuiFront::BizonylatNyomtatas(int function, void* argument) {
    switch (function) {
        case sfSzamlaNyomtatas:
        case sfSzallitolevelNyomtatas:
        case sfEgyebbizNyomtatas: return SzamlaNyomtatasok(function, argument);
        case sfEgyszeruSzamlaNyomtatas: return EgyszeruSzamlaNyomtatas(function, argument);
        default: return true;
    }
}

bool SzamlaGuiFront::BizonylatPreview(int function, void* argument) {
    switch (function) {
        case sfSzamlaPreview:
        case sfSzallitolevelPreview:
        case sfEgyebbizPreview: return SzamlaNyomtatasok(function, argument);
        default: return true;
    }
}

bool SzamlaGuiFront::SzamlaLogo(int, void* argument) {
    OpenSzamlaLogoForm(this, static_cast<SzamlaLogoFuncParams*>(argument));
    return true;
}

bool SzamlaGuiFront::SzamlaListak(int index, void* argument) {
    if (!module_) return true;
    // Turns the front index into a number counted from zero: 42 gives 0, 43 gives 1 and 44 gives
    // 2. This relies on those enum values staying consecutive.
    OpenSzamlaListaForm(this, index - sfSzamlaTetelesLista, static_cast<SzamlaListaFuncParams*>(argument));
    return true;
}

bool SzamlaGuiFront::AfaLista(int, void* argument) {
    if (!module_) return true;
    OpenAFAListaForm(this, static_cast<AFAListaFuncParams*>(argument));
    return true;
}
