// What the bulk product maintenance frames share: their labels, data sources and the
// product-group list (the empty group, code 0, first, then every group of the product database).
#pragma once
#include "platform/sys/ansistring.h"

class TComponent;
class TDataSet;
class TDataSource;
class TDBWCikkcsoportCDS;
class TLabel;
class TShellDMod;
class TWinControl;

// A label of the frames, 17 high unless given.
TLabel* FrameText(TComponent* owner, TWinControl* parent, const AnsiString& caption, int left, int top, int width,
                  int height = 17);

// Refills `groups` with the empty group and the groups of `dmod`'s product database (only the
// empty group without a data module or product database); the cursor stands on the first row.
void FillCikkcsoportList(TDBWCikkcsoportCDS* groups, TShellDMod* dmod);
