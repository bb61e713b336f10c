// What every GUI module's forms share: the module singletons (set by each module's factory, null
// while that module is not loaded), the binding of data-aware controls to a field of a data
// source, the guard that switches a data source's change handler off for a scope, and the
// factories of the in-memory lookup datasets with their data sources.
#pragma once
#include "platform/vcl/db.h"
#include "platform/vcl/dbclient.h"
#include "platform/vcl/forms.h"
#include "vclkit/Vclhelper.h"

class TQzDBEdit;
class TDBLookupControl;
class TDBCheckBox;
class QzGuiModule;
class FelugyeletGuiModule;
class TorzsGuiModule;
class PartnerGuiModule;
class SzamlaGuiModule;
class KeszletGuiModule;
class PenzugyGuiModule;

// The modules whose single instance the forms of other modules reach.
enum class GuiModuleSlot { Felugyelet, Torzs, Partner, Szamla, Keszlet, Penzugy };

// A module's factory stores its instance here when it creates it and null when it deletes it. The
// pointer must be of the module's own class (the getters cast it back without knowing the class).
void SetGuiModuleInstance(GuiModuleSlot slot, void* module);

FelugyeletGuiModule* GetFelugyeletGuiModule();
TorzsGuiModule* GetTorzsGuiModule();
PartnerGuiModule* GetPartnerGuiModule();
SzamlaGuiModule* GetSzamlaGuiModule();
KeszletGuiModule* GetKeszletGuiModule();
PenzugyGuiModule* GetPenzugyGuiModule();

// Each sets the control's data source, then its data field to the field's name (none for a null
// field).
void BindToField(TQzDBEdit* control, TDataSource* source, TField* field);
void BindToField(TDBLookupControl* control, TDataSource* source, TField* field);
void BindToField(TDBCheckBox* control, TDataSource* source, TField* field);

// Clears a data source's change handler for the guard's scope. At the end (or at Restore) the saved
// handler comes back only when the source has none then: a handler set meanwhile stays.
class DisableDataChange {
public:
    explicit DisableDataChange(TDataSource* source);
    ~DisableDataChange();
    DisableDataChange(const DisableDataChange&) = delete;
    DisableDataChange& operator=(const DisableDataChange&) = delete;
    // Puts the handler back now (by the same rule); the end of the scope then does nothing.
    void Restore();

private:
    TDataSource* source_;
    std::function<void(TObject*, TField*)> saved_;
};

// A data source owned by `owner` over `dataSet`, without a change handler.
inline TDataSource* NewDataSource(TComponent* owner, TDataSet* dataSet) {
    auto* source = new TDataSource(owner);
    source->SetDataSet(dataSet);
    return source;
}

// A lookup dataset of class T owned by `owner`, stored in `dataSet`, with its data source (stored
// in `source`) carrying the change handler.
template <class T>
void CreateLookupCDS(T*& dataSet, TDataSource*& source, TDataChangeEvent onDataChange, TComponent* owner) {
    dataSet = new T(owner);
    createCDSWithDS(dataSet, source, onDataChange, owner);
}

// A dataset of class T owned by `owner`, opened empty, without a data source.
template <class T>
void CreateCDS(T*& dataSet, TComponent* owner) {
    dataSet = new T(owner);
    if (!dataSet->Active()) dataSet->CreateDataSet();
}

// Shows the living window and brings it to the front (unless `toFront` is false), or makes one
// (through `make`): an MDI child of the main window (inside its free area, never over its
// toolbar), maximised and shown. A window that throws while it is made or shown is
// deleted: null. `created` tells whether the window is new.
template <class Form, class Make>
Form* ShowSingleForm(Form*& global, Make make, bool& created, bool toFront = true) {
    created = false;
    if (global) {
        global->Show();
        if (toFront) global->BringToFront();
        Application->ProcessMessages();
        return global;
    }
    Form* form = nullptr;
    try {
        form = make();
        global = form;
        if (form->FormStyle() != fsMDIChild) form->SetFormStyle(fsMDIChild);
        form->SetWindowState(wsMaximized);
        form->Show();
        Application->ProcessMessages();
    } catch (...) {
        delete form;
        global = nullptr;
        return nullptr;
    }
    created = global != nullptr;
    return global;
}
