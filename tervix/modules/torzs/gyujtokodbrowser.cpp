#include "tervix/modules/torzs/gyujtokodbrowser.h"

#include "tervix/framework/services/uimodel.h"
#include "tervix/modules/torzs/browsertext.h"
#include "tervix/modules/torzs/torzsmodule.h"
#include "vclkit/Datasetguards.h"

GyujtokodBrowser::GyujtokodBrowser(UIModulePublics* front, TField* codeField, TField* nameField, TObject* codeEdit,
                                   TObject* nameEdit, TObject* codeLink, TObject* nameLink)
    : front(front),
      codeField(codeField),
      nameField(nameField),
      codeEdit(codeEdit),
      nameEdit(nameEdit),
      codeLink(codeLink),
      nameLink(nameLink) {}

bool GyujtokodBrowser::Browse(TObject* sender, int tipus) {
    request.reset();
    if (sender && (sender == codeEdit || sender == codeLink)) {
        browser::CopyCut(request.kod, codeField);
        request.kulcs = 2009;
    } else if (sender && (sender == nameEdit || sender == nameLink)) {
        browser::CopyCut(request.nev, nameField);
        request.kulcs = 2010;
    }
    request.mode = 64;
    request.select = 1;
    request.tipus = tipus != 0 ? tipus : 5;
    if (front) front->CallFunc(tzGyujtokodok, &request);
    if (request.kod[0] == 0) return false;
    return WriteChosenPair(codeField, AnsiString(request.kod), nameField, AnsiString(request.nev));
}
