// The product-group list of the bulk product maintenance frames: the empty group (code 0) first,
// then every group of the product database.
#pragma once

class TDBWCikkcsoportCDS;
class TShellDMod;

// Refills `groups` with the empty group and the groups of `dmod`'s product database (only the
// empty group without a data module or product database); the cursor stands on the first row.
void FillCikkcsoportList(TDBWCikkcsoportCDS* groups, TShellDMod* dmod);
