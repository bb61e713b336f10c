// The set-up of the wine accompanying document: asks for the values the delivery note does not
// hold and remembers the place of issue in "KISERO.INI" of the list's data folder.
#pragma once
#include <string>

#include "platform/owl/window.h"
#include "tervix/lists/szlalst/szlaborkisero.h"

class TKiseroSetupDialog : public TDialog {
public:
    // An empty folder: the ini file is neither read nor written.
    TKiseroSetupDialog(TWindow* parent, KiseroAdat* data, const char* folder);

    void SetupWindow() override;
    void EvCommand(int id) override;
    bool EvClose() override;
    void CmOk();
    void CmCancel();
    // The date check when the focus leaves a date field.
    void EvChildNotify(int id, int code) override;

    // "yyyy.mm.dd" or "yy.mm.dd" as YYYYMMDD, 0 when it is no calendar date. Years 50 to 99 of two
    // digits are 19xx, 0 to 49 20xx.
    static long ParseDate(const char* text);
    const std::string& IniPath() const { return iniPath_; }

private:
    KiseroAdat* data_;
    std::string iniPath_;
};

// Registers the dialog template "KISERO" and installs the dialog as the wine document's set-up.
void RegisterKiseroSetupDialog();
