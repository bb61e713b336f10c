// The supervision module's menu page "Felügyeleti eszközök" (product variant 7): one link per
// administration function, each bound to the supervision front's function of its index.
#pragma once
#include "tervix/forms/central/tervixmenuforms.h"

class FelugyeletGuiModule;

class TFelugyeletMenuForm : public TTervixPageBase {
public:
    TFelugyeletMenuForm(TComponent* owner, FelugyeletGuiModule* module);

    TSpeedButton* btnSelectceg;
    TLabel* labVersion;
};

extern TFelugyeletMenuForm* FelugyeletMenuForm;

// Shows the page (one at a time; maximised when asked) or brings it to the front.
TFelugyeletMenuForm* ShowFelugyeletMenuForm(TComponent* owner, FelugyeletGuiModule* module, bool maximized);
