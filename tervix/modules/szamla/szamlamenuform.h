// The invoice module's menu page "Számlázás" (products with their own invoice menu): links and
// speed buttons bound in a fixed order to the invoice front's functions.
#pragma once
#include "tervix/forms/central/tervixmenuforms.h"
#include "tervix/modules/szamla/szamlafront.h"

class TSzamlaMenuForm : public TTervixPageBase {
public:
    explicit TSzamlaMenuForm(TComponent* owner);
    TPageLink* AddSzamlaLink(const char* name, const AnsiString& caption, int left, int top, SzamlaGuiFuncIndex index);
    TSpeedButton* AddSzamlaButton(const char* name, const AnsiString& caption, int left, int top, int width,
                                  SzamlaGuiFuncIndex index);
    void bindControls();
    // The delivery-note links with switch 35 off and the other-document links with switch 38
    // off are grey.
    void greyOffLinks();
    TLabel* labVersion;
    TImage* imgReports;
    TImage* imgTopInfo;
};

extern TSzamlaMenuForm* SzamlaMenuForm;
