// The openers of the supervision windows, called by the front after its right checks. Each window
// exists at most once (its global pointer); opening an open window brings it to the front.
#pragma once

class DKYOperationParam;
class FelugyeletGuiFront;
class FelugyeletGuiModule;
class NavigatorVisitor;
class AnsiString;

// The own company window with the request (null: modify).
bool OpenCegForm(FelugyeletGuiFront& front, DKYOperationParam* request);
// The users window with the request (null: modify).
bool OpenFelhasznaloForm(FelugyeletGuiFront& front, DKYOperationParam* request);
// The modal password window; its modal result.
int RunJelszoForm(FelugyeletGuiFront& front, bool initial);
// The system maintenance window; its frames run when it is newly made.
bool OpenRendszerKarbantartForm(FelugyeletGuiFront& front);
// The data backup window.
bool OpenAdatmentesForm(FelugyeletGuiFront& front);
// Closes the open supervision windows (before the data module they use goes). The backup window
// and the upgrade wizard stay: they are open while the other modules are detached and taken
// back (notifications 4 and 5), which release this data module too.
void CloseFelugyeletWindows();
// When the module itself goes: closes every window, the backup window and the wizard without
// the notices their closing sends to the main window.
void CloseAllFelugyeletWindows();
// The navigator node of the module (product variant 7): it opens the menu page.
NavigatorVisitor* NewFelugyeletVisitor(FelugyeletGuiModule* module, const AnsiString& caption);
