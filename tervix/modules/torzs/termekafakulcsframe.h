// "Áfakulcsok módosítása": the maintenance frame that gives every product of a chosen range (all
// products, a product group, or the codes from a prefix) whose VAT key is the old key the new
// key, in one transaction of the bulk product maintenance.
#pragma once
#include "platform/vcl/dbctrls.h"
#include "platform/vcl/stdctrls.h"
#include "tervix/db/datasets/anyag/kodtablacds.h"
#include "tervix/db/datasets/anyag/termekkarbantartascds.h"
#include "tervix/db/datasets/szamla/afakulcscds.h"
#include "tervix/forms/karbantartform.h"

class TorzsGuiModule;
class TQzDBEdit;

class TTermekAfakulcsFrame : public TQzKarbantartasFrame {
public:
    TTermekAfakulcsFrame(TDbBaseForm* window, TorzsGuiModule* module);
    // Fills the key and group lists and resets the choice.
    void refreshFrame() override;
    // Runs the change and reports it; an empty new key is refused (-1) without a call. The
    // service's result (0 done).
    int btnAfaModositasClick();

    TDBLookupComboBox* cbRegiAfakulcs;
    TDBLookupComboBox* cbUjAfakulcs;
    TDBLookupComboBox* cbCikkcsoport;
    TDBRadioGroup* grpMod;
    TQzDBEdit* edKodtol;
    TQzDBEdit* edKodig;
    TButton* btnAfaModositas;
    TTermekKarbantartasCDS* params = nullptr;
    TAfakulcsCDS* regiKulcsok = nullptr;
    TAfakulcsCDS* ujKulcsok = nullptr;
    TDBWCikkcsoportCDS* cikkcsoportok = nullptr;

private:
    TorzsGuiModule* module_;
};
