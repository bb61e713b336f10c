#include "tervix/modules/partner/partnerbrowser.h"

#include "tervix/framework/services/uimodel.h"
#include "tervix/modules/torzs/browsertext.h"
#include "vclkit/Datasetguards.h"

PartnerBrowser::PartnerBrowser(UIModulePublics* front, TField* codeField, TField* nameField, TObject* codeEdit,
                               TObject* nameEdit, TObject* codeLink, TObject* nameControl)
    : front(front),
      codeField(codeField),
      nameField(nameField),
      codeEdit(codeEdit),
      nameEdit(nameEdit),
      codeLink(codeLink),
      nameControl(nameControl) {}

bool PartnerBrowser::Browse(TObject* control, int mode) {
    request.reset();
    if (control && (control == codeEdit || control == codeLink)) {
        browser::CopyCut(request.kod, codeField);
        request.kulcs = 12006;
    } else if (control && (control == nameEdit || control == nameControl)) {
        browser::CopyCut(request.nev, nameField);
        request.kulcs = 12011;
    }
    request.mode = mode;
    request.select = mode != 2 ? 1 : 0;
    if (front) front->CallFunc(0, &request);
    if (request.kod[0] == 0) return false;
    return WriteChosenPair(codeField, AnsiString(request.kod), nameField, AnsiString(request.nev));
}
