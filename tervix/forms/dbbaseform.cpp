/*
 * Connects database forms to FormCenter, which handles the toolbar, the mode box and the message
 * boxes. A toolbar or key operation enters through DbFormConnector, which checks the access right
 * and asks about unsaved data where the operation calls for it, then runs the form's slot inside
 * guarded(), where known exceptions become message boxes. TDbBaseForm supplies default slots that
 * report "not implemented", keeps the form mode, the edit state and the rights mask, and registers
 * its connector in initForm() until closing. FormCenter may be missing, so the calls to it are
 * preceded by a null test. TDbFrame is a panel that borrows its host form's FormCenter and
 * connector and looks up texts.
 */
#include "tervix/forms/dbbaseform.h"

#include <cstdio>
#include <stdexcept>
#include <string>

#include <QWidget>

#include "platform/sys/literal.h"
#include "platform/vcl/db.h"
#include "platform/vcl/dbclient.h"
#include "tervix/framework/services/configdata.h"
#include "tervix/framework/services/exexception.h"

namespace {
// Falls back on the key itself when there is no FormCenter or the message is missing or empty, so
// a missing text shows up as its key rather than as an empty box.
AnsiString ReadMessage(FormCenter* fc, const char* key, int length) {
    if (!fc) return AnsiString(key);
    char buffer[200];
    // Caps the length at the size of the local buffer: a request for 500 is read with 200.
    const int n = length < 200 ? length : 200;
    const char* v = fc->messages()->ReadSectionString("messages", key, buffer, n);
    if (!v || !*v) return AnsiString(key);
    return AnsiString(v);
}

// The texts of "msg_error_in_general" and "msg_success_in_general", looked up once per run.
const AnsiString& GeneralText(FormCenter* fc, bool error) {
    static AnsiString texts[2];
    static bool loaded[2] = {false, false};
    const int i = error ? 0 : 1;
    // Without a FormCenter nothing is marked as loaded, so the empty text returned now doesn't
    // stop a later call from reading the real one. Once loaded, the text stays for the run, even
    // if it is only the key used as a fallback.
    if (!loaded[i] && fc) {
        texts[i] = ReadMessage(fc, error ? "msg_error_in_general" : "msg_success_in_general", 200);
        loaded[i] = true;
    }
    return texts[i];
}

// Three cases: a null table empties the list, a table holding only its end entry leaves the list
// as it was, and any other table replaces it.
void CopyTable(std::vector<BrowseFieldEntry>& to, const BrowseFieldEntry* table) {
    if (!table) {
        to.clear();
        return;
    }
    if (!table[0].control) return;
    to.clear();
    // The entry without a control ends the table and is not copied; a table lacking it would be
    // read past its end.
    for (const BrowseFieldEntry* e = table; e->control; ++e) to.push_back(*e);
}

// The first entry for the control decides. If it has no handler the result is false, and later
// entries for the same control are not looked at.
bool RunEntry(const std::vector<BrowseFieldEntry>& table, TControl* control) {
    for (const BrowseFieldEntry& e : table) {
        if (e.control != control) continue;
        if (!e.handler) return false;
        e.handler(control);
        return true;
    }
    return false;
}
}  // namespace

AnsiString NotImplementedText(FormCenter* fc) {
    if (!fc) return "Ez a művelet még fejlesztés alatt áll!"_a;
    return fc->messageText("msg_not_implemented", "Ez a művelet még fejlesztés alatt áll!"_a.c_str());
}

// snprintf cuts a name too long for the 160 bytes and still ends the text with a zero.
AnsiString FunctionNameNote(const char* name) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "A funkció neve: %s"_a.c_str(), name);
    return AnsiString(buffer);
}

AnsiString FormTextOrKey(FormCenter* fc, const char* key) { return ReadMessage(fc, key, 200); }

// ---- DbFormConnector ----

void DbFormConnector::forgetFormCenter() {
    // Clears the form's pointer as well as the connector's own, so that later calls from either
    // side, the form's destructor included, find null and skip FormCenter.
    formCenter_ = nullptr;
    if (form_) form_->formCenter = nullptr;
}

// One shared bit is enough. The form is used without a null test, so callers must check form_
// first. A refusal has already been shown to the user when this returns false.
bool DbFormConnector::allowed(int bit) {
    if ((form_->allowedModes & bit) != 0) return true;
    if (formCenter_) formCenter_->showAccessDenied(this);
    return false;
}

// True means "go on". The user is asked only if the form has unsaved changes or an operation in
// progress, a FormCenter exists and the given option is switched on.
bool DbFormConnector::dirtyQuestion(FormCenter::Option option) {
    const int s = form_->getState();
    if (s == esClean || s == esNone || !formCenter_ || !formCenter_->option(option)) return true;
    return formCenter_->askLoseData(this, nullptr);
}

// Runs one form slot and returns its result. A caught exception is shown and gives false as well,
// so a caller that must tell a throw from a plain failure reads threw_ before the next guarded()
// call resets it.
template <class Fn>
bool DbFormConnector::guarded(Fn&& fn) {
    const int before = form_->getState();
    threw_ = false;
    auto report = [&](const AnsiString& text, const char* detail) {
        if (formCenter_) formCenter_->showException(this, text, detail);
    };
    // Handlers are tried from top to bottom, so the derived types must stand before their bases:
    // EDBClient before EDatabaseError, and that before Exception. With Exception first, the client
    // dataset box would not be reached.
    try {
        return fn();
    } catch (const ExException& e) {
        report(e.Caption(), e.Message().c_str());
    } catch (const std::runtime_error& e) {
        AnsiString text, detail;
        // A lost server connection gets a readable text with advice; any other runtime error shows
        // its own what() text.
        if (LostLinkTexts(e, text, detail)) report(text, detail.c_str());
        else report(AnsiString(e.what()), nullptr);
    } catch (const std::logic_error& e) {
        report(AnsiString(e.what()), nullptr);
    } catch (const EDBClient& e) {
        if (formCenter_) formCenter_->showClientDatasetError(this, e, nullptr);
    } catch (const EDatabaseError& e) {
        report(e.Message, nullptr);
    } catch (const Exception& e) {
        report(e.Message, nullptr);
    }
    // A slot that threw did not do its work: it counts as failed, without a reason, so that
    // FormCenter adds no second box but never reports success.
    threw_ = true;
    // A form that was in progress when the slot started goes back to changed, so its data counts
    // as unsaved and can be saved again instead of staying stuck in progress.
    if (before == esInProgress) form_->setState(esChanged);
    return false;
}

bool DbFormConnector::updateAction(TAction* action, int operation, bool& handled) {
    if (!form_) return true;
    return guarded([&] { return form_->updateAction(action, operation, handled); });
}

// The order matters: pending input is posted first, because that may turn a clean form into a
// changed one, and only then are the state and the rights examined and commitRec() called.
bool DbFormConnector::commit(int& reason) {
    if (!form_) return false;
    // A save from a key or the toolbar leaves the focus where it was: what is typed into the
    // focused field is posted first, as if the user had left it.
    const bool posted = guarded([&] {
        form_->selectFirstControl();
        return true;
    });
    if (!posted) return false;
    // With nothing changed the save counts as done without calling commitRec(), and reason keeps
    // the caller's value. The SaveClean option forces the save through.
    if (form_->getState() != esChanged && !(formCenter_ && formCenter_->option(FormCenter::SaveClean))) return true;
    // A refused save is handled (its box is shown) but saved nothing: it must not be reported as
    // done. Without a reason FormCenter adds no second box.
    reason = 0;
    if (form_->formMode == fmNew && !allowed(amNew)) return false;
    if (form_->formMode == fmModify && !allowed(amModify)) return false;
    const bool ok = guarded([&] { return form_->commitRec(reason); });
    if (threw_) reason = 0;  // a reason set before the throw would add a second box
    return ok;
}

bool DbFormConnector::newRecord() {
    if (!form_) return false;
    // The right is checked before the question, so a user who may not create records isn't asked
    // about losing data. Both refusals return true: the request has been dealt with and needs no
    // further message.
    if (!allowed(amNew) || !dirtyQuestion(FormCenter::AskOnNew)) return true;
    return guarded([&] { return form_->newRec(); });
}

bool DbFormConnector::deleteRecord(int& reason) {
    if (!form_) return false;
    // A refused delete deleted nothing: false without a reason, so no delete status is shown.
    reason = 0;
    if (!allowed(amDelete)) return false;
    // Deleting needs a form in modify mode; otherwise the user is told that the input is
    // insufficient.
    if ((form_->formMode & fmModify) == 0) {
        if (formCenter_) formCenter_->showInsufficientInput(this);
        return false;
    }
    // A "no" here gives false with reason 0, unlike newRecord() and navigate(), which return true
    // when the user declines.
    if (!dirtyQuestion(FormCenter::AskOnDelete)) return false;
    const bool ok = guarded([&] { return form_->deleteRec(reason); });
    if (threw_) reason = 0;
    return ok;
}

bool DbFormConnector::refresh(int mode) {
    if (!form_) return false;
    // Mode 0 is replaced by 7; another value, such as 4, reaches the form unchanged.
    return guarded([&] { return form_->refreshRec(mode == 0 ? 7 : mode); });
}

bool DbFormConnector::navigate(int operation) {
    if (!form_) return false;
    if (!allowed(amNavigate) || !dirtyQuestion(FormCenter::AskOnNavigate)) return true;
    return guarded([&] { return form_->navigateRec(operation); });
}

bool DbFormConnector::print(int from, int to, int zoom, int orientation, int kind) {
    if (!form_) return false;
    // Printing needs no right here and asks nothing about unsaved data, since it doesn't replace
    // the record in the form.
    return guarded([&] { return form_->printRec(from, to, zoom, orientation, kind, 1); });
}

bool DbFormConnector::browse(int argument) {
    if (!form_) return false;
    if (!allowed(amBrowse)) return true;
    return guarded([&] { return form_->browseRec(argument); });
}

bool DbFormConnector::search() {
    if (!form_) return false;
    if (!allowed(amBrowse)) return true;
    return guarded([&] { return form_->searchRec(); });
}

// The && keeps guarded() from running without a form, so a connector whose form is gone gives
// false.
bool DbFormConnector::view() { return form_ && guarded([&] { return form_->viewRec(); }); }
bool DbFormConnector::select() { return form_ && guarded([&] { return form_->selectRec(); }); }

bool DbFormConnector::restore() {
    if (!form_) return false;
    // Restoring throws away what was typed, so the user can decline; that counts as handled and
    // leaves the form as it is.
    if (!dirtyQuestion(FormCenter::AskOnRestore)) return true;
    return guarded([&] { return form_->restoreRec(); });
}

void DbFormConnector::close(bool force) {
    if (form_) form_->closeForm(force);
}

AnsiString DbFormConnector::title() const { return form_ ? form_->getTitle() : AnsiString(); }
AnsiString DbFormConnector::subtitle() const { return form_ ? form_->getSubtitle() : AnsiString(); }
void DbFormConnector::notify(int value) {
    if (form_) form_->languageChanged(value);
}
int DbFormConnector::mode() const { return form_ ? form_->getMode() : 0; }
int DbFormConnector::allowedModes() const { return form_ ? form_->allowedModes : 0; }
// Without a form the state is esNone, which dirtyQuestion() treats like clean.
int DbFormConnector::state() const { return form_ ? form_->getState() : esNone; }
void DbFormConnector::leaveState() {
    if (form_) form_->leaveState();
}
void DbFormConnector::setState(int state) {
    if (form_) form_->setState(state);
}

// ---- TDbBaseForm ----

void TDbBaseForm::construct() {
    // Creates the connector but doesn't register it; initForm() does that later. ownConnector
    // keeps ownership until the destructor, while registeredConnector is the pointer handed to
    // FormCenter and is cleared by doneForm().
    formCenter = FormCenter::instance();
    ownConnector = new DbFormConnector;
    ownConnector->setForm(this);
    registeredConnector = ownConnector;
    closeActionPreset = caFree;
    Position = poDesktopCenter;
    actionSetup.entries[DatasetActionSetup::PageStatus] = 0;
    actionSetup.entries[DatasetActionSetup::Spare] = 0;
    actionSetup.zoomCode = zcWholePage;
    actionSetup.zoomPercent = 100;
    actionSetup.printKind = pkPreview;
}

TDbBaseForm::~TDbBaseForm() {
    DoDestroy();
    // A form deleted without its destroy steps (never created) still leaves FormCenter.
    if (formCenter && registeredConnector) formCenter->unregisterConnector(registeredConnector);
    // Must come after the unregistering above, which still passes this pointer to FormCenter.
    delete ownConnector;
}

// For the slot "commitRec" the detail reads "A funkció neve: TDbBaseForm::commitRec".
void TDbBaseForm::notImplemented(const char* slot) {
    const AnsiString name = AnsiString("TDbBaseForm::") + slot;
    showError(NotImplementedText(formCenter).c_str(), FunctionNameNote(name.c_str()).c_str());
}

// The edit state alone isn't enough: the dataset behind the edit source can hold modified data
// while the form's state is still clean. Without an edit source or dataset only the state counts.
bool TDbBaseForm::isEditing() {
    if (editState == esChanged || editState == esInProgress) return true;
    TDataSet* ds = actionSetup.editSource ? actionSetup.editSource->DataSet() : nullptr;
    return ds && ds->Modified();
}

// Decides only about the save action, enabled exactly while the state is esChanged. For other
// operations handled becomes false, which leaves the decision to the caller.
bool TDbBaseForm::updateAction(TAction* action, int operation, bool& handled) {
    if (operation == opSave) {
        if (action) action->Enabled = getState() == esChanged;
        handled = true;
    } else {
        handled = false;
    }
    return true;
}

// Returns false with reason 0, so the save isn't reported as done and no second box follows the
// one shown here.
bool TDbBaseForm::commitRec(int& reason) {
    reason = 0;
    notImplemented("commitRec");
    return false;
}

// Returns true, unlike commitRec() and deleteRec(): the box has told the user, and there is no
// save or delete that could be wrongly reported.
bool TDbBaseForm::newRec() {
    notImplemented("newRec");
    return true;
}

bool TDbBaseForm::deleteRec(int& reason) {
    // Nothing was deleted: the operation failed (the status line must not report a delete).
    reason = 0;
    notImplemented("deleteRec");
    return false;
}

bool TDbBaseForm::refreshRec(int) {
    notImplemented("refreshRec");
    return true;
}

bool TDbBaseForm::navigateRec(int) {
    notImplemented("navigateRec");
    return true;
}

bool TDbBaseForm::printRec(int, int, int, int, int, int) {
    notImplemented("printRec");
    return true;
}

bool TDbBaseForm::browseRec(int) {
    notImplemented("browseRec");
    return true;
}

bool TDbBaseForm::searchRec() {
    notImplemented("searchRec");
    return true;
}

bool TDbBaseForm::viewRec() {
    notImplemented("viewRec");
    return true;
}

bool TDbBaseForm::selectRec() {
    notImplemented("selectRec");
    return true;
}

bool TDbBaseForm::restoreRec() {
    notImplemented("restoreRec");
    return true;
}

// The early return spares a redraw of the mode box when nothing changes. The new state is stored
// before the refresh, so a connector asked for its state during it gives the new value.
void TDbBaseForm::setState(int state) {
    if (state == editState) return;
    editState = state;
    if (formCenter && registeredConnector) formCenter->refreshModebox(registeredConnector);
}

void TDbBaseForm::initForm() {
    TBaseForm::initForm();
    applyLook();
    // In the form's own modal loop Escape must cancel whichever control has the focus; KeyPreview
    // lets the form see the key before that control does.
    if (!previewInput && inOwnModalLoop) {
        KeyPreview = true;
        OnKeyDown = [this](TObject* s, WORD& key, TShiftState shift) { escapeKeyDown(s, key, shift); };
    }
    if (registeredConnector && formCenter) {
        // The connector is registered first, then made active, and then its action setup is sent,
        // so FormCenter already knows the connector when the later calls name it.
        formCenter->registerConnector(registeredConnector);
        formCenter->activate(registeredConnector, true);
        formCenter->sendActionSetup(registeredConnector, &actionSetup);
    }
    Update();
}

void TDbBaseForm::doneForm() {
    if (registeredConnector && formCenter) {
        formCenter->sendActionSetup(registeredConnector, nullptr);
        formCenter->unregisterConnector(registeredConnector);
    }
    // Cleared after the unregistering, so the destructor doesn't unregister again and later calls
    // guarded by this pointer do nothing.
    registeredConnector = nullptr;
    TBaseForm::doneForm();
}

bool TDbBaseForm::canClose(bool force) {
    bool result = true;
    if (!force) {
        // Taking the focus away makes the active control post its pending input, so the state read
        // next includes the last typed value. A forced close skips both this and the question.
        if (ActiveControl()) SetActiveControl(nullptr);
        const int s = getState();
        if (formCenter && (s == esChanged || s == esInProgress) && formCenter->option(FormCenter::AskOnClose))
            result = formCenter->confirmClose(getTitle());
    }
    // Runs for a forced close too. If the user declines, the connector stays registered and the
    // form goes on working.
    if (result && formCenter && registeredConnector) formCenter->unregisterConnector(registeredConnector);
    return result;
}

void TDbBaseForm::setEnabled(bool enabled) {
    TBaseForm::setEnabled(enabled);
    if (formCenter && registeredConnector) formCenter->setEnabled(registeredConnector, enabled);
}

void TDbBaseForm::activated() {
    if (!formCenter || !registeredConnector) return;
    // Must be read before activate() below, which makes this connector the active one and would
    // make the comparison always false.
    returnedFromOther_ = formCenter->activeConnector() != registeredConnector;
    formCenter->sendActionSetup(registeredConnector, &actionSetup);
    formCenter->activate(registeredConnector, true);
}

bool TDbBaseForm::showModalFor(int expectedResult, TWinControl* callerControl) {
    // These are copied to locals because closing clears registeredConnector and may free the form;
    // after the modal call no member is used.
    DbFormConnector* const own = registeredConnector;
    DbFormConnector* before = formCenter ? formCenter->activeConnector() : nullptr;
    if (before == own) before = nullptr;
    FormCenter* center = formCenter;
    const bool result = TBaseForm::showModalFor(expectedResult, callerControl);
    // The chooser took the toolbar (its actions, its save and new) while it ran; its end leaves
    // it with the chooser (kept hidden) or with none, so F2 and the toolbar would do nothing
    // until the window is clicked again. (The chooser may be gone: only its address is compared.)
    DbFormConnector* now = center ? center->activeConnector() : nullptr;
    // The toolbar goes back to the caller only if nobody else has properly taken it: the active
    // connector must be none, the chooser's or an unregistered one. isRegistered(before) has to
    // come before before->form(), since the calling form may have been closed meanwhile.
    if (center && before && center->isRegistered(before) && (!now || now == own || !center->isRegistered(now)) &&
        before->form())
        before->form()->activated();
    return result;
}

void TDbBaseForm::deactivated() {
    if (formCenter && registeredConnector) formCenter->activate(registeredConnector, false);
}

void TDbBaseForm::reportException(const AnsiString& text, const char* detail) {
    if (formCenter) formCenter->showException(registeredConnector, text, detail);
}

void TDbBaseForm::reportMessage(const AnsiString& text, const char* detail) {
    if (formCenter) formCenter->showMessage(registeredConnector, text, detail);
}

void TDbBaseForm::showWarning(const AnsiString& text, const char* detail, const char* caption) {
    if (formCenter) formCenter->showWarning(registeredConnector, text, detail, caption);
}

void TDbBaseForm::showError(const char* text, const char* detail, const char* caption) {
    if (!formCenter) return;
    // A null text stands for the general error message, so a caller can pass just a detail.
    formCenter->showError(registeredConnector, text ? AnsiString(text) : GeneralText(formCenter, true), detail,
                          caption);
}

void TDbBaseForm::showSuccess(const char* text, const char* detail, const char* caption) {
    if (!formCenter) return;
    formCenter->showSuccess(registeredConnector, text ? AnsiString(text) : GeneralText(formCenter, false), detail,
                            caption);
}

int TDbBaseForm::askQuestion(const AnsiString& text, const char* detail, int buttons, int defaultButton,
                             const char* caption) {
    // Without a FormCenter the answer is -1, meaning that no question was put; askYesNo() gives
    // false in that case.
    return formCenter ? formCenter->askQuestion(registeredConnector, text, detail, buttons, defaultButton, caption)
                      : -1;
}

void TDbBaseForm::showNotImplemented(const AnsiString& note) {
    if (formCenter) formCenter->showNotImplemented(registeredConnector, note);
}

// The key names the title. The detail line joins both parts: "Bank" and "12" become "Bank : 12",
// cut to 511 characters. A detail without a text is dropped.
void TDbBaseForm::showErrorByKey(const char* key, const char* text, const char* detail) {
    if (!formCenter) return;
    const AnsiString title = FormTextOrKey(formCenter, key);
    AnsiString d;
    if (text && detail) {
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, "%s : %s", text, detail);
        d = buffer;
    } else if (text) {
        d = text;
    }
    showError(title.c_str(), d.IsEmpty() ? nullptr : d.c_str());
}

void TDbBaseForm::showIncorrectData(const char* text, const char* detail) {
    showErrorByKey("msg_incorrect_data", text, detail);
}

void TDbBaseForm::showMustSelect(const char* caption) {
    if (formCenter) formCenter->showMustSelect(registeredConnector, caption);
}

bool TDbBaseForm::askYesNo(const char* text, const char* detail) {
    return formCenter ? formCenter->askYesNo(registeredConnector, text, detail) : false;
}

void TDbBaseForm::showStatus(int operation, int result, int count) {
    if (formCenter) formCenter->showStatus(registeredConnector, operation, result, count);
}

// Sorts engine status codes into three user messages: 5 and -925 say that locking failed, -917
// that the connection was lost, and the rest show the code, so -900 starts with "Hibakód: -900".
void DbFailureTexts(int status, AnsiString& text, AnsiString& detail) {
    if (status == 5 || status == -925) {
        text = "Az adatok zárolása nem sikerült!"_a;
        detail = "Próbálja meg később!"_a;
    } else if (status == -917) {
        text = "Megszakadt a kapcsolat az adatbázis-szerverrel!"_a;
        detail = "Próbálja meg újra: amint a szerver elérhető, a program magától újra kapcsolódik."_a;
    } else {
        text = "Az adatbázis művelet nem sikerült!"_a;
        detail = "Hibakód: "_a + AnsiString(std::to_string(status).c_str()) +
                 ". A hiba oka a log/rdmerr.log fájlban olvasható."_a;
    }
}

bool LostLinkTexts(const std::exception& e, AnsiString& text, AnsiString& detail) {
    // The pointer form of dynamic_cast gives null for another exception type instead of throwing.
    // On a false result text and detail are left untouched.
    const auto* engine = dynamic_cast<const RDMEngineError*>(&e);
    if (!engine || engine->status != S_NETERR) return false;
    DbFailureTexts(engine->status, text, detail);
    return true;
}

// A failed read must not look like an empty result: it gets an error box, and the status is then
// shown with result 2 and count 0 in place of the values passed in.
void TDbBaseForm::showSearchStatus(int status, int result, int count) {
    if (!ReadFailed(status)) {
        showStatus(3, result, count);
        return;
    }
    AnsiString text, detail;
    DbFailureTexts(status, text, detail);
    showError(text.c_str(), detail.c_str());
    showStatus(3, 2, 0);
}

ConfigData* TDbBaseForm::getMessages() { return formCenter ? formCenter->messages() : nullptr; }

void TDbBaseForm::setMode(int mode) {
    // A mode the mask doesn't allow is lowered: modify falls to read if reading is allowed,
    // otherwise to fmFallback, and new goes straight to fmFallback because a new record has
    // nothing to read.
    if (mode != fmFallback && (mode & allowedModes) == 0) {
        if (mode == fmModify) mode = (allowedModes & amRead) ? fmRead : fmFallback;
        else if (mode == fmNew) mode = fmFallback;
    }
    bool changed = false;
    if (mode != formMode) {
        formMode = mode;
        changed = true;
    }
    const int s = getState();
    // Entering a mode starts with clean data. esNone is kept as it is, and fmFallback leaves the
    // edit state alone.
    if (s != esClean && s != esNone && mode != fmFallback) {
        // The state change itself must not refresh the mode box a second time.
        editState = esClean;
        changed = true;
    }
    // One refresh covers both a new mode and a reset state. afterModeChange() below runs even if
    // neither changed.
    if (changed && formCenter && registeredConnector) formCenter->refreshModebox(registeredConnector);
    if (mode == fmFallback && formCenter) formCenter->showAccessDenied(registeredConnector);
    afterModeChange();
}

void TDbBaseForm::setAccess(int kind) {
    int mask;
    // Each higher kind keeps the lower one's bits: 2 gives 0xE2, 8 adds 0x0C for 0xEE, and 16 adds
    // 0x10 for 0xFE. An unlisted kind such as 5 gets 0x01, which shares no bit with these. The
    // current form mode isn't touched; the new mask counts at the next setMode().
    switch (kind) {
        case 0: mask = 0x00; break;
        case 2: mask = 0xE2; break;
        case 8: mask = 0xEE; break;
        case 16: mask = 0xFE; break;
        default: mask = 0x01; break;
    }
    if (mask == allowedModes) return;
    allowedModes = mask;
    if (formCenter && registeredConnector) formCenter->refreshModebox(registeredConnector);
}

void TDbBaseForm::refreshModebox() {
    if (!formCenter || !registeredConnector) return;
    formCenter->sendActionSetup(registeredConnector, &actionSetup);
    formCenter->refreshModebox(registeredConnector);
}

void TDbBaseForm::initActionSetup(DatasetActionSetup& s, int preset) {
    using E = DatasetActionSetup;
    // An unknown preset leaves the setup exactly as it was, before any entry is written.
    if (preset < 0 || preset > 4) return;
    // Common values come first and the preset then overrides some of them: preset 4 ends with
    // Browse 2 instead of 1, while First to Last stay 1.
    s.entries[E::First] = s.entries[E::Next] = s.entries[E::Prior] = s.entries[E::Last] = s.entries[E::Browse] = 1;
    s.entries[E::Refresh] = 2;
    s.entries[E::RefreshUpdate] = 3;
    switch (preset) {
        case 0:
        case 1:
            s.entries[E::Browse] = 2;
            s.setEditing(2);
            s.entries[E::NavigationUpdate] = 3;
            if (preset == 1) s.entries[E::EditingUpdate] = 3;
            break;
        case 2:
            s.setEditing(2);
            s.entries[E::EditingUpdate] = 3;
            s.entries[E::NavigationUpdate] = 0;
            break;
        case 3:
            // Preset 3 allows saving but neither inserting nor deleting, so the entries are set
            // one by one instead of through setEditing().
            s.entries[E::Save] = 2;
            s.entries[E::Insert] = s.entries[E::Delete] = 0;
            s.entries[E::EditingUpdate] = 3;
            s.entries[E::NavigationUpdate] = 0;
            break;
        case 4:
            s.entries[E::Browse] = 2;
            s.setEditing(0);
            s.entries[E::NavigationUpdate] = 3;
            break;
    }
}

void TDbBaseForm::setBrowseFields(const BrowseFieldEntry* table) { CopyTable(browseFields, table); }

void TDbBaseForm::BrowseField(TObject* sender) {
    if (auto* c = dynamic_cast<TControl*>(sender)) runBrowseField(c);
}

bool TDbBaseForm::runBrowseField(TControl* control) { return RunEntry(browseFields, control); }

// Despite its name it returns to the control that was active, not to the first one. Without an
// active control there is nothing to post.
void TDbBaseForm::selectFirstControl() {
    TWinControl* c = ActiveControl();
    if (!c) return;
    // Leaving the control and entering it again runs its exit and enter handlers, so that its
    // pending input is posted: a data-aware control writes its text into its field as the focus
    // leaves it.
    QWidget* focused = WindowWidget() ? WindowWidget()->focusWidget() : nullptr;
    // The Qt focus is cleared as well as the form's active control, because the widget itself has
    // to lose the focus for its exit handling to run.
    if (focused && focused->hasFocus()) focused->clearFocus();
    SetActiveControl(nullptr);
    SetActiveControl(c);
}

void TDbBaseForm::confirmSelection(TObject*) {
    if (isModal()) SetModalResult(mrOk);
}

void TDbBaseForm::refreshOnEnter(TObject*, char& key) {
    if (key != '\r') return;
    // Setting the key to 0 swallows Enter, so the control doesn't process it after the refresh.
    key = 0;
    refreshRec(4);
}

void TDbBaseForm::escapeKeyDown(TObject*, WORD& key, TShiftState) {
    // Acts only in a modal form; elsewhere Escape has no effect here.
    if (key == VK_ESCAPE && isModal()) SetModalResult(mrCancel);
}

// ---- TDbFrame ----

TDbFrame::TDbFrame(TDbBaseForm* host, ConfigData* frameworkMessages, ConfigData* moduleTexts,
                   const AnsiString& title)
    : TPanel(host),
      formCenter(host ? host->getFormCenter() : nullptr),
      connector(host ? host->getConnector() : nullptr),
      moduleTexts(moduleTexts),
      frameworkMessages(frameworkMessages),
      title(title) {
    // A frame built without a host has neither FormCenter nor connector; its message methods then
    // do nothing and askYesNo() gives false.
    SetBevelOuter(bvNone);
    SetBounds(0, 0, 750, 400);
    SetColor(8881784);
    // Fills the parent's free area, so the 750 by 400 set above is just a starting size.
    SetAlign(alClient);
}

void TDbFrame::reportMessage(const AnsiString& text, const char* detail) {
    if (formCenter) formCenter->showMessage(connector, text, detail);
}

void TDbFrame::showError(const char* text, const char* detail, const char* caption) {
    if (!formCenter) return;
    formCenter->showError(connector, text ? AnsiString(text) : GeneralText(formCenter, true), detail, caption);
}

bool TDbFrame::askYesNo(const char* text, const char* detail) {
    return formCenter ? formCenter->askYesNo(connector, text, detail) : false;
}

// A given store is the sole source: a key missing there returns the key itself with found true.
// Without a store the module texts are tried, and a miss gives an empty string with found false,
// so only in that case can found tell the caller to look elsewhere.
AnsiString TDbFrame::getText(const char* section, const char* key, ConfigData* store, bool* found) {
    if (found) *found = true;
    if (store) {
        char buffer[200];
        const char* v = store->ReadSectionString(section, key, buffer, sizeof buffer);
        return v && *v ? AnsiString(v) : AnsiString(key);
    }
    if (moduleTexts && moduleTexts->SectionValueExists(section, key)) {
        AnsiString out;
        return moduleTexts->ReadSectionText(section, key, out);
    }
    if (found) *found = false;
    return AnsiString();
}

AnsiString TDbFrame::getMessage(const char* key, ConfigData* store, bool* found) {
    return getText("messages", key, store, found);
}

// Reads the framework's texts instead of the module's and falls back on the key for a missing or
// empty entry, so a caption doesn't silently vanish.
AnsiString TDbFrame::getOwnText(const char* section, const char* key) {
    if (frameworkMessages && frameworkMessages->SectionValueExists(section, key)) {
        AnsiString out;
        frameworkMessages->ReadSectionText(section, key, out);
        return out.IsEmpty() ? AnsiString(key) : out;
    }
    return AnsiString(key);
}

AnsiString TDbFrame::getOwnMessage(const char* key) { return getOwnText("messages", key); }

void TDbFrame::setBrowseFields(const BrowseFieldEntry* table) { CopyTable(browseFields, table); }
