// The start page module "startlap": one navigator node "Információ" that opens the information
// page (product logo, news line, program-update line).
#pragma once
#include <functional>

#include "tervix/forms/central/tervixguiform.h"
#include "tervix/forms/central/programmodule.h"
#include "platform/vcl/forms.h"
#include "tervix/forms/qzbaseform.h"
#include "tervix/framework/services/uimodel.h"

// The text of the key (exact), or null when it is missing or empty. CP1250.
const char* LookupStartlapText(const char* key);

class StartlapGuiFrontBase : public UIModulePublics {
public:
    int getVersion() override { return 62; }
    virtual int Reserved1() { return 0; }
    virtual int Reserved2() { return 0; }
};

class StartlapGuiFront : public StartlapGuiFrontBase {};

// The module's picture holder.
class TStartlapGuiForm : public TModuleImageHolder {
public:
    explicit TStartlapGuiForm(TComponent* owner) : TModuleImageHolder(owner) {}
};
extern TStartlapGuiForm* StartlapGuiForm;

class StartlapGuiModule;

// The navigator node of the module: id 2000, flag 1, opens the information page.
class StartlapVisitor : public NavigatorVisitor {
public:
    StartlapVisitor(const char* caption, GenericOperation* operation) : NavigatorVisitor(0, 2000, caption, operation, 0, true) {}
    ~StartlapVisitor() override = default;
    void activate() override;
};

class StartlapGuiModule : public ProgramGuiModule {
public:
    explicit StartlapGuiModule(const char* argument);
    ~StartlapGuiModule() override;
    bool Init(const UIModuleShared& context) override;
    void BuildUI() override;
    void TeardownUI() override;
    void OnNotify(int code, void* argument) override;
    StartlapGuiFront* Front() { return &front_; }
    UIModulePublics* SupervisionFront() const { return supervision_; }
    // The information page's opener (set by the window side).
    static std::function<void(StartlapGuiModule&)>& PageOpener();

private:
    StartlapGuiFront front_;
    UIModulePublics* supervision_ = nullptr;
};

void RegisterStartlapModule();
StartlapGuiModule* GetStartlapGuiModule();

class TImage;
class TLabel;
class TListView;
class TPanel;
class TShape;

// The information page: the product logo, a news line and a program-update line.
class TStartlapMenuForm : public TQzBaseForm {
public:
    explicit TStartlapMenuForm(TComponent* owner);
    ~TStartlapMenuForm() override;
    // The first show: the two list views get their columns and their one row each.
    void initForm() override;
    TPanel* panMain;
    TLabel* labMenuForm;
    TShape* shpCaptionLine;
    TImage* imgModule;
    TPanel* panBrowser;
    TImage* imgLogo;
    TImage* imgNews;
    TLabel* labNews;
    TListView* lvNews;
    TImage* imgHistory;
    TLabel* labHistory;
    TListView* lvHistory;
    TLabel* labVersion;
};
extern TStartlapMenuForm* StartlapMenuForm;

// The product's web address that the update row names.
extern const char* const kProductWebAddress;
// Shows the information page (one at a time).
TStartlapMenuForm* ShowStartlapMenuForm(TComponent* owner, bool maximized);
