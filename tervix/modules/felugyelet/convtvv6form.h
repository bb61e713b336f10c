// The upgrade wizard "Adatbázis frissítés": a welcome page with its document, a page with the
// company, bank and counts the current record types hold that starts the conversion of the
// previous version's records, and a closing page with the second document.
#pragma once
#include "tervix/forms/qzbaseform.h"
#include "tervix/modules/felugyelet/tvv6converter.h"

class FelugyeletGuiFront;
class FelugyeletGuiModule;
class GridCustomizer;
class TButton;
class TCheckBox;
class TDBGrid;
class TDataSource;
class DKYSession;
class TGroupBox;
class TLabel;
class TListView;
class TRichEdit;
class TNevCDS;
class TPageControl;
class TTabSheet;

class TConvTVv6Form : public TDialogForm {
public:
    TConvTVv6Form(TComponent* owner, FelugyeletGuiModule* module);
    ~TConvTVv6Form() override;
    // The module goes away: closing the wizard then sends the main window nothing.
    void forgetModule() { module_ = nullptr; }

    void initForm() override;
    void ReadSummary();
    bool RunConversion();
    void btnConvertClick(TObject* sender);

    TPageControl* PageControl1;
    TTabSheet* sheetWelcome;
    TTabSheet* sheetConvert;
    TTabSheet* sheetHappyEnd;
    TRichEdit* edWelcome;
    TRichEdit* edHappyEnd;
    TButton* btnNext;
    TButton* bntElvet2;
    TGroupBox* grpStart;
    TButton* btnConvert;
    TButton* btnNext2;
    TButton* btnCancel;
    TButton* btnOk;
    TLabel* labTervixPath;
    TLabel* labTervixDbPath;
    TCheckBox* chkCreateTervixDb;
    TCheckBox* chkCopySettings;
    // The summary's value labels, by summary index (4 has none).
    TLabel* labSummary[17] = {};
    TDBGrid* gridTervix;
    TListView* lvJelentes;
    TNevCDS* summaryList = nullptr;
    TDataSource* summarySource = nullptr;

    // Where the documents, the report and "setup.cfg" lie ("doc" below the current folder, the
    // data root; the data root's log folder; the configuration folder); set by the opener, read
    // at the first show.
    AnsiString docFolder;
    AnsiString logFolder;
    AnsiString cfgFolder;

private:
    void writeReport();
    void loadDocument(TRichEdit* target, const char* name);
    DKYSession* session() const;
    FelugyeletGuiModule* module_;
    TVv6Converter converter_;
    bool attached_ = false;
    GridCustomizer* customizer_ = nullptr;
};

extern TConvTVv6Form* ConvTVv6Form;

// Front function 16: shows the open wizard, or makes it maximised and shown; the navigator is
// hidden while it is open. A wizard that throws while it is made is deleted.
bool OpenConvTVv6Form(FelugyeletGuiFront& front);
