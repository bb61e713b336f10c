/*
 * Keeps one untyped pointer per module slot and hands it back through typed getters, points
 * data-aware controls at a field, and takes a data source's change handler away for a while. The
 * setter and the getters index the same table by the enum's value. The lookup control and the
 * check box share one binding helper, while the typed edit goes through bindFields.
 */
#include "tervix/forms/modulebinding.h"

#include "platform/vcl/dbctrls.h"
#include "vclkit/Qzdbedit.h"
#include "vclkit/Vclhelper.h"

namespace {
// Six entries for the six GuiModuleSlot values, Penzugy being the last with index 5; another slot
// needs a larger array.
void* g_modules[6] = {};

template <class T>
T* Instance(GuiModuleSlot slot) {
    return static_cast<T*>(g_modules[static_cast<int>(slot)]);
}

void Bind(TDBFieldControl* control, TDataSource* source, TField* field) {
    if (!control) return;
    control->SetDataSource(source);
    control->SetDataField(field ? field->FieldName : AnsiString());
}
}  // namespace

void SetGuiModuleInstance(GuiModuleSlot slot, void* module) { g_modules[static_cast<int>(slot)] = module; }

FelugyeletGuiModule* GetFelugyeletGuiModule() { return Instance<FelugyeletGuiModule>(GuiModuleSlot::Felugyelet); }
TorzsGuiModule* GetTorzsGuiModule() { return Instance<TorzsGuiModule>(GuiModuleSlot::Torzs); }
PartnerGuiModule* GetPartnerGuiModule() { return Instance<PartnerGuiModule>(GuiModuleSlot::Partner); }
SzamlaGuiModule* GetSzamlaGuiModule() { return Instance<SzamlaGuiModule>(GuiModuleSlot::Szamla); }
KeszletGuiModule* GetKeszletGuiModule() { return Instance<KeszletGuiModule>(GuiModuleSlot::Keszlet); }
PenzugyGuiModule* GetPenzugyGuiModule() { return Instance<PenzugyGuiModule>(GuiModuleSlot::Penzugy); }

// The typed edit takes its value type from the field, as the forms' binding tables give it: a
// number field filters and reads numbers, never stores a text the field cannot convert.
void BindToField(TQzDBEdit* control, TDataSource* source, TField* field) {
    if (!control) return;
    FieldBind table[] = {{control, field, field ? field->FieldName : AnsiString()}, {}};
    bindFields(source, table);
}
void BindToField(TDBLookupControl* control, TDataSource* source, TField* field) { Bind(control, source, field); }
void BindToField(TDBCheckBox* control, TDataSource* source, TField* field) { Bind(control, source, field); }

DisableDataChange::DisableDataChange(TDataSource* source) : source_(source) {
    if (!source_) return;
    saved_ = std::move(source_->OnDataChange);
    // A moved-from std::function has no guaranteed state, so this assignment is what reliably
    // switches the handler off.
    source_->OnDataChange = nullptr;
}

DisableDataChange::~DisableDataChange() { Restore(); }

void DisableDataChange::Restore() {
    // An empty saved_ means there was no handler or Restore already ran. The source is
    // dereferenced here, so it must outlive the guard.
    if (source_ && saved_ && !source_->OnDataChange) source_->OnDataChange = std::move(saved_);
    saved_ = nullptr;
}
