// "Termék export/import": the master-data window that writes the products of a warehouse into a
// text sheet and loads products from one, on two tabs ("Termék export", "Termék import").
#pragma once
#include <cstdint>
#include <vector>

#include "platform/vcl/stdctrls.h"
#include "tervix/forms/karbantartform.h"
#include "tervix/modules/torzs/sheet/sheetframe.h"

class TorzsGuiModule;
class TermekExpImp;

// The export and import frames: the job's settings, the warehouse, and for the export the
// blocked products.
class TTermekSheetFrame : public TSheetJobFrame {
public:
    TTermekSheetFrame(TDbBaseForm* host, TorzsGuiModule* module, int kind);
    TermekExpImp* Job() const;
    // Fills the warehouse list (codes 1 to 40959) and selects the first.
    void run() override;
    // The warehouse chosen, 0 without one.
    int32_t Warehouse() const;

    TComboBox* cbRaktar;
    TCheckBox* chkTiltottak = nullptr;  // the export frame's
    std::vector<int32_t> warehouses;

protected:
    void beforeRun() override;
    void reportSuccess() override;

private:
    TorzsGuiModule* torzs_;
};

class TTermekExpImpForm : public TDbFramesForm {
public:
    TTermekExpImpForm(TComponent* owner, TorzsGuiModule* module);
    TTermekSheetFrame* expFrame;
    TTermekSheetFrame* impFrame;
};

extern TTermekExpImpForm* TermekExpImpForm;

// Front function 31: opens the window (function right of mode 8), once.
bool OpenTermekExpImp(TorzsGuiModule* module, void* request);
