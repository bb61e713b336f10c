// The light-edition wizard "Davek Bilto Light adatok átmásolása": a welcome page with its
// document, a page showing the light database and the program's company 1 side by side that
// starts the conversion, and a closing page with the second document.
#pragma once
#include <vector>

#include "tervix/forms/qzbaseform.h"
#include "tervix/modules/felugyelet/dklconverter.h"

class FelugyeletGuiFront;
class FelugyeletGuiModule;
class GridCustomizer;
class TButton;
class TCheckBox;
class TControl;
class TDBGrid;
class TDataSource;
class TEdit;
class TGroupBox;
class TLabel;
class TListView;
class TRichEdit;
class TNevCDS;
class TPageControl;
class TTabSheet;

class TLightConvForm : public TDialogForm {
public:
    TLightConvForm(TComponent* owner, FelugyeletGuiModule* module);
    ~TLightConvForm() override;
    void forgetModule() { module_ = nullptr; }

    void initForm() override;
    void ReadSetupPaths();
    // The light database folder named by "bilto.ini" of the light program's folder; empty when
    // the value is empty.
    static AnsiString LightDbPathFromIni(const AnsiString& programPath);
    bool CheckLightDb();
    bool CheckTargetDb();
    bool RunConversion();
    void ShowLog(const DKLConverter::Lines& log);
    void FillCompanyLabels(int side, const DKLDbSummary& summary);
    bool SaveReport(const AnsiString& fileName);
    // Enlarges the report over the page, or restores it.
    void SpeedButton3Click();
    bool reportEnlarged() const { return reportEnlarged_; }
    void btnConvertClick(TObject* sender);
    void gridCellClick(bool fromLight);

    TPageControl* PageControl1;
    TTabSheet* sheetWelcome;
    TTabSheet* sheetConvert;
    TTabSheet* sheetHappyEnd;
    TRichEdit* edWelcome;
    TRichEdit* edHappyEnd;
    TButton* btnNext;
    TButton* bntElvet2;
    TButton* btnConvert;
    TButton* btnNext2;
    TButton* btnCheck;
    TButton* btnCancel;
    TButton* btnOk;
    TButton* btnLightPath;
    TButton* btnLightDbPath;
    TEdit* edLightPath;
    TEdit* edLightDbPath;
    TLabel* labTervixPath;
    TLabel* labTervixDbPath;
    TCheckBox* chkCreateTervixDb;
    TCheckBox* chkCopySettings;
    // The company labels per side (0 light, 1 the program), by summary index.
    TLabel* labCeg[2][DKLDbSummary::Count] = {};
    TDBGrid* gridLight;
    TDBGrid* gridTervix;
    TGroupBox* grpJelentes;
    TListView* lvJelentes;
    TButton* SpeedButton3;
    TNevCDS* lightList = nullptr;
    TDataSource* lightSource = nullptr;
    TNevCDS* tervixList = nullptr;
    TDataSource* tervixSource = nullptr;

    // Where the documents and "setup.cfg" lie; set by the constructor from the module.
    AnsiString docFolder;
    AnsiString cfgFolder;

private:
    bool reportEnlarged_ = false;
    std::vector<TControl*> dataControls_;  // the two sides, hidden while the report is enlarged
    void loadDocument(TRichEdit* target, const char* name);
    void choosePath(bool programPath);
    DKYSession* session() const;
    FelugyeletGuiModule* module_;
    GridCustomizer* lightCustomizer_ = nullptr;
    GridCustomizer* tervixCustomizer_ = nullptr;
};

extern TLightConvForm* LightConvForm;

// Front function 15: shows the open wizard, or makes it maximised and shown; the navigator is
// hidden while it is open.
bool OpenLightConvForm(FelugyeletGuiFront& front);
// The module goes away: the open wizard is closed without messages to the main window.
void CloseLightConvForm();
