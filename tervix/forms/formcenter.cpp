/*
 * Keeps the list of registered form connectors and the active one among them, and runs toolbar
 * operations on that active form. A result travels from the connector as a flag and a reason code,
 * becomes text here, and goes out through the slots. A connector is attached on creation,
 * registered before it can become active, and unregistered or detached before it disappears; the
 * lists hold plain pointers that are not owned. Since an operation may close its own form,
 * pointers are looked up in the list again before they are used afterwards.
 */
#include "tervix/forms/formcenter.h"

#include <algorithm>

#include "platform/sys/literal.h"
#include "platform/vcl/dbclient.h"
#include "tervix/db/engine/dbwriters.h"
#include "tervix/forms/dbbaseform.h"
#include "tervix/framework/services/configdata.h"

namespace {
// Set by the first FormCenter constructed and cleared only by that one's destructor; a second one
// living beside it never takes its place.
FormCenter* g_instance = nullptr;
}

// Single modes pass, combinations do not: 4 stays 4, while 6 (fmRead with fmNew) and 256 (fmPage)
// both become 1.
int NormalizeFormMode(int mode) {
    switch (mode) {
        case fmRead:
        case fmNew:
        case fmModify:
        case fmDelete:
        case fmSpecial: return mode;
        default: return fmFallback;
    }
}

// ---- DatasetActionSetup ----

void DatasetActionSetup::reset() {
    gridSource = editSource = nullptr;
    // The entries array has no initializer of its own, so this fill is what gives it defined
    // values. It also covers PageStatus, so showPageStatus is true after a reset.
    setAll(1);
    currentPage = pageCount = 0;
    zoomCode = zoomPercent = 100;
    printKind = 0;
    portrait = true;
    previewShown = false;
}

void DatasetActionSetup::setAll(int value) { std::fill(std::begin(entries), std::end(entries), value); }

void DatasetActionSetup::setEditing(int value) { entries[Save] = entries[Insert] = entries[Delete] = value; }

void DatasetActionSetup::setNavigation(int value) {
    entries[First] = entries[Next] = entries[Prior] = entries[Last] = entries[Browse] = value;
}

// ---- Modebox ----

void Modebox::setMode(int allowed, int mode) {
    // A repeated pair is dropped, so the listener hears of real changes only. Both fields are
    // stored before the call, letting the listener read the new mode together with its mask.
    if (allowed == allowed_ && mode == mode_) return;
    allowed_ = allowed;
    mode_ = mode;
    modeChanged();
}

void Modebox::setState(int state) {
    if (state == state_) return;
    state_ = state;
    stateChanged();
}

// ---- FormCenter ----

FormCenter::FormCenter(FormCenterSlots* listener, Modebox* modebox)
    : slots_(listener), modebox_(modebox), messages_(std::make_unique<ConfigData>()) {
    if (!g_instance) g_instance = this;
}

FormCenter::~FormCenter() {
    if (g_instance == this) g_instance = nullptr;
    // Walks known_ rather than connectors_, so forms that were never registered are told too.
    // forgetFormCenter must not call detach, which would change the vector during this loop.
    for (DbFormConnector* c : known_) c->forgetFormCenter();
}

// Removes the pointer from all three places without calling the connector, the slots or the mode
// box, so it also works while the connector is being destroyed. A pointer in neither list is
// ignored.
void FormCenter::detach(DbFormConnector* c) {
    known_.erase(std::remove(known_.begin(), known_.end(), c), known_.end());
    connectors_.erase(std::remove(connectors_.begin(), connectors_.end(), c), connectors_.end());
    if (active_ == c) active_ = nullptr;
}

FormCenter* FormCenter::instance() { return g_instance; }

ConfigData* FormCenter::messages() {
    if (!messages_) messages_ = std::make_unique<ConfigData>();
    return messages_.get();
}

bool FormCenter::loadMessages(const AnsiString& path) { return messages()->Open(path); }

// The text is copied into the returned string before the local buffer ends, so no caller holds a
// pointer into it.
AnsiString FormCenter::messageText(const char* key, const char* defaultText) {
    char buffer[100];
    const char* v = messages()->ReadSectionString("messages", key, buffer, sizeof buffer);
    if (!v || !*v) return AnsiString(defaultText);
    return AnsiString(v);
}

// Variant 2 gives the second sentence, the advice shown as detail; any other number gives the main
// sentence. The three text methods below choose in the same way.
AnsiString FormCenter::DuplicatedDataText(int variant) {
    return variant == 2 ? messageText("msg_duplicated_data2", "Másik azonosítót kell választani!"_a.c_str())
                        : messageText("msg_duplicated_data", "Létezik már adat ilyen azonosítóval!"_a.c_str());
}

AnsiString FormCenter::MissingDataText(int variant) {
    return variant == 2 ? messageText("msg_missing_data2", "Módosításhoz egy létező adatot kell keresni!"_a.c_str())
                        : messageText("msg_missing_data", "A kért adat nem létezik!"_a.c_str());
}

AnsiString FormCenter::NoCurrentDataText(int variant) {
    return variant == 2
               ? messageText("msg_nocurrent_data2",
                             "Talán nincsenek még adatok, amiket módosíthat? Vegyen fel egy újat!"_a.c_str())
               : messageText("msg_nocurrent_data", "A művelethez választani kell egy adatot!"_a.c_str());
}

AnsiString FormCenter::ChangedByAnotherText(int variant) {
    return variant == 2 ? messageText("msg_changed_data2",
                                      "A módosítás nem került rögzítésre, az ablak megtartotta. Töltse be újra az "
                                      "adatot (Frissítés), hogy lássa a másik felhasználó módosítását, majd vigye "
                                      "fel újra a sajátját!"_a.c_str())
                        : messageText("msg_changed_data", "Az adatot közben egy másik felhasználó módosította!"_a.c_str());
}

AnsiString FormCenter::titleOf(DbFormConnector* c) const { return c ? c->title() : AnsiString(); }

// Compares addresses only and never follows the pointer, so it can be asked about a connector that
// may already be gone. Null is never registered.
bool FormCenter::isRegistered(const DbFormConnector* c) const {
    return c && std::find(connectors_.begin(), connectors_.end(), c) != connectors_.end();
}

void FormCenter::setClientRect(int left, int top, int right, int bottom) {
    rect_[0] = left;
    rect_[1] = top;
    rect_[2] = right;
    rect_[3] = bottom;
}

void FormCenter::clientRect(int& left, int& top, int& right, int& bottom) const {
    left = rect_[0];
    top = rect_[1];
    right = rect_[2];
    bottom = rect_[3];
}

bool FormCenter::execute(int operation, int argument) {
    DbFormConnector* c = active_;
    // With no active form the call counts as done: true is returned and no slot is called, even
    // for opTitle.
    if (!c) return true;
    // Only deleteRecord and commit fill this in; after every other operation it stays 0.
    int reason = 0;
    bool ok;
    bool threw = false;  // a delete whose slot threw: its box is shown and the status line is red
    switch (operation) {
        case opView: ok = c->view(); break;
        case opRefresh: ok = c->refresh(0); break;
        case opNew: ok = c->newRecord(); break;
        case opRestore: ok = c->restore(); break;
        case opDelete:
            ok = c->deleteRecord(reason);
            // Read here because c may be set to null after the switch.
            threw = c->slotThrew();
            break;
        case opSave: ok = c->commit(reason); break;
        case opFirst:
        case opPrior:
        case opNext:
        case opLast: ok = c->navigate(operation); break;
        case opSelect: ok = c->select(); break;
        case opBrowse: ok = c->browse(argument); break;
        case opSearch: ok = c->search(); break;
        case opClose:
        case opCloseForce:
            c->close(operation == opCloseForce);
            ok = true;
            break;
        case opTitle: ok = showTitle(nullptr); break;
        // Numbers without a case, such as opPrint (20) and opPreview (21), fail here; print has
        // its own method.
        default: ok = false; break;
    }
    // The connector may be gone now (a closed form); its title is taken only while registered.
    if (!isRegistered(c)) c = nullptr;
    // Covers 3 to 7, but as reason stays 0 except for delete and save, only those two can reach
    // operationFailed below.
    const bool recordOp = operation >= opRefresh && operation <= opSave;
    if (slots_) {
        const AnsiString title = titleOf(c);
        if (operation == opSave) {
            // Each reason with its own message is set back to 0 once shown, so that
            // operationFailed does not report the same failure a second time. The failed status
            // entry still follows.
            if (!ok && reason == 3) {
                slots_->showError(title, DuplicatedDataText(1), DuplicatedDataText(2).c_str(), nullptr);
                reason = 0;
            } else if (!ok && reason == 2) {
                slots_->showError(title, NoCurrentDataText(1), NoCurrentDataText(2).c_str(), nullptr);
                reason = 0;
            } else if (!ok && reason == kChangedByAnother) {
                slots_->showError(title, ChangedByAnotherText(1), ChangedByAnotherText(2).c_str(), nullptr);
                reason = 0;
            }
            slots_->showStatus(opSave, ok ? 1 : 2, 0, c);
        } else if (operation == opDelete) {
            // The detail is the second sentence of the missing-data text, not of the
            // no-current-data text that a save uses.
            if (!ok && reason == 2) {
                slots_->showError(title, NoCurrentDataText(1), MissingDataText(2).c_str(), nullptr);
                reason = 0;
            }
            // A delete that fails with reason 0 and without an exception leaves the status line
            // alone. That includes reason 2, just reset: it gets its error box and no status
            // entry. Reason 5 gets result 2 here and its texts below.
            if (ok || reason != 0 || threw) slots_->showStatus(opDelete, ok ? 1 : 2, 0, c);
        } else if (operation != opRefresh) {
            // The other operations reset the status line to opNone; a refresh leaves the last
            // entry standing.
            slots_->showStatus(opNone, 0, 0, nullptr);
        }
        if (!ok && reason != 0 && recordOp) {
            // A refused lock or a failing database (a lost server connection) says why; the
            // form keeps what was typed.
            AnsiString text, detail;
            // Negative reasons and 5 are turned into text and detail, joined by a space. Any other
            // reason still left passes null, and the listener gets just the operation and the
            // title.
            if (reason < 0 || reason == 5) {
                DbFailureTexts(reason, text, detail);
                text = text + AnsiString(" ") + detail;
            }
            slots_->operationFailed(operation, title, text.IsEmpty() ? nullptr : text.c_str());
        }
    }
    return ok;
}

bool FormCenter::print(int operation, int from, int to, int zoom, int orientation, int kind) {
    const bool ok = active_ && active_->print(from, to, zoom, orientation, kind);
    // The active form is looked up again because printing may have unregistered it; the failure is
    // then reported with an empty title.
    if (!ok && slots_) slots_->operationFailed(operation, titleOf(isRegistered(active_) ? active_ : nullptr), nullptr);
    return ok;
}

bool FormCenter::updateAction(TAction* action, int operation, bool& handled) {
    if (!active_) {
        // Without an active form there is nobody to ask, so the action is marked handled and the
        // answer is false.
        handled = true;
        return false;
    }
    return active_->updateAction(action, operation, handled);
}

void FormCenter::registerConnector(DbFormConnector* c) {
    // A second registration is ignored, so the window list gets one wlAdd for each stay in the
    // list.
    if (!c || isRegistered(c)) return;
    connectors_.push_back(c);
    if (slots_) slots_->updateWindowList(c, c->title(), wlAdd);
}

void FormCenter::unregisterConnector(DbFormConnector* c) {
    if (!isRegistered(c)) return;
    // Taken first, while the form is still listed, because the removal notice at the end needs it.
    const AnsiString title = c->title();
    if (c == active_) {
        // Must be cleared before the refresh: refreshModebox(nullptr) falls back to active_ and
        // would show the leaving form again.
        active_ = nullptr;
        refreshModebox(nullptr);
    }
    connectors_.erase(std::find(connectors_.begin(), connectors_.end(), c));
    if (slots_) slots_->updateWindowList(c, title, wlRemove);
}

void FormCenter::activate(DbFormConnector* c, bool on) {
    // Switching off does nothing, so the last activated form stays the target of the toolbar until
    // another is activated or it leaves the list.
    if (!on || !isRegistered(c)) return;
    active_ = c;
    refreshModebox(c);
}

void FormCenter::setEnabled(DbFormConnector* c, bool enabled) {
    if (!isRegistered(c)) return;
    // The form becomes the active one whether it is enabled or disabled; the mode box is not
    // refreshed here.
    active_ = c;
    if (slots_) slots_->updateWindowList(c, c->title(), enabled ? wlEnable : wlDisable);
}

void FormCenter::refreshModebox(DbFormConnector* given) {
    if (!modebox_) return;
    // A given connector wins over the active one and is not checked for registration; null means
    // the active form.
    DbFormConnector* c = given ? given : active_;
    if (!c) {
        // With no form left the mask is 0, so no mode is allowed, and the window list is refreshed
        // with a null form and an empty title.
        modebox_->setMode(0, fmRead);
        modebox_->setState(esNone);
        if (slots_) slots_->updateWindowList(nullptr, AnsiString(), wlRefresh);
        return;
    }
    const int mode = c->mode();
    const int allowed = c->allowedModes();
    // fmPage passes here, unlike in NormalizeFormMode, while fmDelete (16) and fmSpecial (64) are
    // shown as fmFallback (1).
    const bool passed = mode == fmRead || mode == fmNew || mode == fmModify || mode == fmPage;
    const int shown = passed ? mode : fmFallback;
    if (shown != modebox_->getMode() || allowed != modebox_->getAllowed()) modebox_->setMode(allowed, shown);
    // In page mode the state indicator keeps its previous value.
    if (mode != fmPage) {
        const int state = c->state();
        if (state != modebox_->getState()) modebox_->setState(state);
    }
    if (slots_) {
        slots_->updateWindowList(c, c->title(), wlRefresh);
        if (mode == fmPage) slots_->updateWindowList(c, c->title(), wlPageMode);
    }
}

bool FormCenter::showTitle(const char* text) {
    // Declared outside the block because text may point into it until the slot call below.
    AnsiString header;
    if (!text && active_) {
        header = active_->subtitle();
        if (!header.IsEmpty()) text = header.c_str();
    }
    if (slots_) slots_->showTitle(text);
    return true;
}

bool FormCenter::confirmClose(const AnsiString& title) { return slots_ ? slots_->confirmClose(title) : true; }

bool FormCenter::askLoseData(DbFormConnector* c, const char* caption) {
    return slots_ ? slots_->askLoseData(titleOf(c), caption) : true;
}

void FormCenter::closeAll() {
    // Takes the front element anew on each round, since closing a form changes the list and would
    // invalidate an iterator.
    while (!connectors_.empty()) {
        DbFormConnector* c = connectors_.front();
        c->close(true);
        // A form that did not unregister on its forced close leaves the list all the same.
        if (!connectors_.empty() && connectors_.front() == c) unregisterConnector(c);
    }
}

bool FormCenter::hasUnsavedWork() const {
    return std::any_of(connectors_.begin(), connectors_.end(), [](const DbFormConnector* c) {
        // esClean and esNone do not count as unsaved.
        const int s = c->state();
        return s == esChanged || s == esInProgress;
    });
}

void FormCenter::notifyAll(int value) {
    // Works on a copy because a notified form may close itself or others. The check before each
    // call skips those that left meanwhile; forms registered during the round are not notified.
    const std::vector<DbFormConnector*> all = connectors_;
    for (DbFormConnector* c : all)
        if (isRegistered(c)) c->notify(value);
}

void FormCenter::showException(DbFormConnector* c, const AnsiString& text, const char* detail) {
    if (slots_) slots_->showException(titleOf(c), text, detail);
}

void FormCenter::showClientDatasetError(DbFormConnector* c, const std::exception& e, const char* detail) {
    if (!slots_) return;
    AnsiString text = AnsiString(e.what());
    // Only client dataset errors get the prefix, on a line of its own above the message; other
    // exceptions show their plain text.
    if (dynamic_cast<const EDBClient*>(&e)) text = "EDBClient: \n" + text;
    slots_->showException(titleOf(c), text, detail);
}

void FormCenter::showMessage(DbFormConnector* c, const AnsiString& text, const char* detail) {
    if (slots_) slots_->showMessage(titleOf(c), text, detail);
}

void FormCenter::showWarning(DbFormConnector* c, const AnsiString& text, const char* detail, const char* caption) {
    if (slots_) slots_->showWarning(titleOf(c), text, detail, caption);
}

void FormCenter::showError(DbFormConnector* c, const AnsiString& text, const char* detail, const char* caption) {
    if (slots_) slots_->showError(titleOf(c), text, detail, caption);
}

void FormCenter::showSuccess(DbFormConnector* c, const AnsiString& text, const char* detail, const char* caption) {
    if (slots_) slots_->showSuccess(titleOf(c), text, detail, caption);
}

int FormCenter::askQuestion(DbFormConnector* c, const AnsiString& text, const char* detail, int buttons,
                            int defaultButton, const char* caption) {
    return slots_ ? slots_->askQuestion(titleOf(c), text, detail, buttons, defaultButton, caption) : -1;
}

bool FormCenter::askYesNo(DbFormConnector* c, const char* text, const char* detail) {
    return slots_ ? slots_->askYesNo(titleOf(c), text, detail) : false;
}

void FormCenter::showNotImplemented(DbFormConnector* c, const AnsiString& note) {
    if (slots_) slots_->showNotImplemented(titleOf(c), note);
}

void FormCenter::showAccessDenied(DbFormConnector* c, const char* caption) {
    if (slots_) slots_->showAccessDenied(titleOf(c), caption);
}

void FormCenter::showMustSelect(DbFormConnector* c, const char* caption) {
    if (slots_) slots_->showMustSelect(titleOf(c), caption);
}

void FormCenter::showInsufficientInput(DbFormConnector* c) {
    if (slots_) slots_->showInsufficientInput(titleOf(c), nullptr);
}

void FormCenter::showStatus(DbFormConnector* c, int operation, int result, int count) {
    if (slots_) slots_->showStatus(operation, result, count, c);
}

void FormCenter::sendActionSetup(DbFormConnector*, const DatasetActionSetup* setup) {
    if (slots_) slots_->applyActionSetup(setup);
}
