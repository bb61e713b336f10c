/*
 * One lookup on a reused request: mode 2 goes out with select 0, every other with 1.
 */
#include "tervix/modules/partner/partnerbrowser.h"

#include "tervix/framework/services/uimodel.h"

bool PartnerBrowser::Browse(TObject* control, int mode) {
    request.reset();
    ask(request, control, 12006, 12011);
    request.mode = mode;
    request.select = mode != 2 ? 1 : 0;
    if (front) front->CallFunc(0, &request);
    return take(request);
}
