/*
 * Looks up a collector code through the front in select mode, taking type 5 when the caller gives
 * type 0.
 */
#include "tervix/modules/torzs/gyujtokodbrowser.h"

#include "tervix/framework/services/uimodel.h"
#include "tervix/modules/torzs/torzsmodule.h"

bool GyujtokodBrowser::Browse(TObject* sender, int tipus) {
    request.reset();
    ask(request, sender, 2009, 2010);
    request.mode = 64;
    request.select = 1;
    request.tipus = tipus != 0 ? tipus : 5;
    if (front) front->CallFunc(tzGyujtokodok, &request);
    return take(request);
}
