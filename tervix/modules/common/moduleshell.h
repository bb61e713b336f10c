// The shell of the master-data, partner, finance and stock modules. Each module gives its tables
// as data (front functions, built-in texts, main menu, navigator entry, menu page, databases and
// parameter defaults); the shell builds from them the module object, the front with its
// {index, function} table and CallFunc, the data module that opens the databases and services,
// the picture holder with the joker fallbacks and the menu page.
#pragma once
#include <memory>
#include <vector>

#include "platform/sys/ansistring.h"
#include "platform/vcl/datamodule.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/forms/central/programmodule.h"
#include "tervix/forms/central/tervixguiform.h"
#include "tervix/forms/central/tervixmenuforms.h"
#include "tervix/framework/services/publicfuncoper.h"
#include "tervix/framework/services/uimodel.h"

class DBWAnyag;
class DBWBiltosys;
class DBWParam;
class DBWPartner;
class DBWPenzugy;
class DBWSzamla;
class ModuleManager;
class QzKeszletezes;
class QzTorzsadatok;
class TDBWParamCDS;
class TImageList;
class ShellGuiModule;
class TDbBaseForm;

// True when a living editor may take the document a request brings: it holds nothing unsaved,
// or its user lets the unsaved document go (the form center's close question).
bool MayReplaceDocument(TDbBaseForm* form);
struct ParamDefault;

// ---- data module --------------------------------------------------------------------------------

// What a module's data module opens: its databases in opening (and release) order, the
// operation objects, and the parameter group with the rows written when the group is empty.
struct ShellDModSpec {
    std::vector<int> databases;         // module indexes: 0, 1, 2, 6, 7, 11
    bool torzsadatok = false;           // makes QzTorzsadatok
    bool keszletezes = false;           // makes QzKeszletezes
    int paramGroup = -1;                // -1: no parameters read
    const ParamDefault* defaults = nullptr;  // null: nothing written for an empty group
};

class TShellDMod : public TDataModule {
public:
    TShellDMod(TComponent* owner, const ShellDModSpec& spec);
    ~TShellDMod() override;

    // Takes the login's session, opens the databases in the order its description lists them,
    // with each one's company, and makes the service of every database that opened, binds them
    // to the session, reads the parameter group and writes its defaults when it is empty. True
    // when the parameter and the system services exist.
    // `messages` are the framework's texts, handed to the partner service for the headlines of
    // its checks.
    bool Connect(ModuleManager* connection, ConfigData* messages = nullptr);
    // Releases the databases in the same order, each service deleted before its database.
    void Disconnect();

    DKYSession* GetSession() const { return session_; }
    DBWBiltosys* GetBiltosys() const { return biltosys_.get(); }
    DBWParam* GetParam() const { return param_.get(); }
    DBWPartner* GetPartner() const { return partner_.get(); }
    DBWSzamla* GetSzamla() const { return szamla_.get(); }
    DBWAnyag* GetAnyag() const { return anyag_.get(); }
    DBWPenzugy* GetPenzugy() const { return penzugy_.get(); }
    QzTorzsadatok* GetTorzsadatok() const { return torzsadatok_.get(); }
    QzKeszletezes* GetKeszletezes() const { return keszletezes_.get(); }
    TDBWParamCDS* GetParamCDS() const { return paramCds_.get(); }
    const int* GetModCeg() const { return modCeg_; }
    int GetCegkod() const { return cegkod_; }
    // True while the database of the module index is open through this data module.
    bool IsOpen(int moduleIndex) const;

private:
    void readParams();
    void releaseService(int moduleIndex);

    ShellDModSpec spec_;
    ModuleManager* connection_ = nullptr;
    DKYSession* session_ = nullptr;
    int cegkod_ = 0;
    int modCeg_[kModuleCount] = {};
    std::vector<int> opened_;
    std::unique_ptr<DBWBiltosys> biltosys_;
    std::unique_ptr<DBWParam> param_;
    std::unique_ptr<DBWPartner> partner_;
    std::unique_ptr<DBWSzamla> szamla_;
    std::unique_ptr<DBWAnyag> anyag_;
    std::unique_ptr<DBWPenzugy> penzugy_;
    std::unique_ptr<QzTorzsadatok> torzsadatok_;
    std::unique_ptr<QzKeszletezes> keszletezes_;
    std::unique_ptr<TDBWParamCDS> paramCds_;
};

// ---- front --------------------------------------------------------------------------------------

// The front of a shell module. Derived fronts keep their {index, function} table and dispatch it
// in CallFunc; the functions without a form of their own are Nothing or NotImplemented.
class ShellGuiFront : public UIModulePublics {
public:
    explicit ShellGuiFront(ShellGuiModule* module) : module_(module) {}
    ~ShellGuiFront() override;
    int getVersion() override { return 62; }

    // Returns at once without a message.
    bool Nothing(int index, void* request);
    // Shows the framework's "not implemented" warning.
    bool NotImplemented(int index, void* request);

    // Makes and connects the data module unless one exists (then true).
    bool Connect(TComponent* owner, const UIModuleShared& context);
    // Disconnects and deletes the data module.
    void Disconnect();
    TShellDMod* GetDMod() const { return dmod_; }
    TComponent* Owner() const { return owner_; }
    ShellGuiModule* Module() const { return module_; }

private:
    ShellGuiModule* module_;
    TComponent* owner_ = nullptr;
    UIModuleShared context_;
    TShellDMod* dmod_ = nullptr;
};

// ---- picture holder -----------------------------------------------------------------------------

class TShellGuiForm : public TModuleImageHolder {
public:
    explicit TShellGuiForm(TComponent* owner) : TModuleImageHolder(owner) {}
    // imgShared16 / imgShared24 from the context's picture lists, imgShared32 the module picture;
    // a missing picture is replaced by its joker.
    void LoadImages(const UIModuleShared& context, const char* modulePicture);
};

// ---- module -------------------------------------------------------------------------------------

// One main-menu entry: an item with its function, a separator, a group (a title without command
// whose children follow), a child item or a separator among the children. `onlyWith` names the
// feature switch the entry needs (-1: none).
struct ShellMenuEntry {
    enum Kind { Item, Separator, Group, Child, ChildSeparator };
    Kind kind;
    const char* key;
    int index;
    int onlyWith = -1;
};

// The `onlyWith` of a page link that the page keeps hidden.
constexpr int kShellHidden = -2;

// One link of the menu page: a link label (or a speed button when `button`) bound to a function.
struct ShellPageLink {
    const char* name;
    const char* caption;      // CP1250
    const char* description;  // CP1250; a button has none
    int index;                // -1: no command
    int column, row;
    bool button = false;
    int onlyWith = -1;        // the feature switch that shows the link (-1: always; kShellHidden: never)
};

struct ShellModuleSpec {
    const char* name;        // "torzs"
    const char* menuName;    // "TorzsModul"
    const char* paramFile;   // "torzs.cfg"
    const char* captionKey;  // "torzsmsg_main_menu"
    QzGuiModule::BuiltInTexts texts;
    int navigatorId;         // 0: the node without id
    std::vector<ShellMenuEntry> menu;
    std::vector<int> boundIds;   // module ids whose fronts are looked up at notifications
    bool bindOnRelease = true;   // false: no lookup at notification 4
    // The menu page.
    const char* pageCaption;     // CP1250
    const char* pageHeading;     // CP1250; null: the caption
    const char* pageVersion;     // CP1250; null: "v" and the program's shown version
    std::vector<ShellPageLink> links;
    ShellDModSpec dmod;
    const char* picture;         // "TorzsModul.bmp"
};

class ShellGuiModule : public ProgramGuiModule {
public:
    ShellGuiModule(const char* argument, const ShellModuleSpec& spec, ShellGuiFront* front);
    ~ShellGuiModule() override;

    bool Init(const UIModuleShared& context) override;
    void BuildUI() override;
    void TeardownUI() override;
    void OnNotify(int code, void* argument) override;

    ShellGuiFront* ShellFront() const { return front_; }
    TShellDMod* GetDMod() const { return front_ ? front_->GetDMod() : nullptr; }
    TShellGuiForm* GuiForm() const { return guiForm_; }
    MessageboxMachine* MessageBoxes() const { return messageBoxes_; }
    const ShellModuleSpec& Spec() const { return spec_; }
    // The published front of a bound module id, or null.
    UIModulePublics* BoundFront(int moduleId) const;
    // The menu page, made or brought to the front.
    TTervixPageBase* ShowMenuPage();
    TTervixPageBase* MenuPage() const { return menuPage_; }
    // Closes the module's open windows; a derived module adds its own.
    virtual void CloseWindows();

private:
    void bindFronts();
    const ShellModuleSpec& spec_;
    ShellGuiFront* front_;
    TShellGuiForm* guiForm_ = nullptr;
    TTervixPageBase* menuPage_ = nullptr;
    std::vector<std::pair<int, UIModulePublics*>> bound_;
};

// The menu page of a shell module: its links from the module's description, each bound to the
// module's front.
class TShellMenuForm : public TTervixPageBase {
public:
    TShellMenuForm(TComponent* owner, TTervixPageBase** global, ShellGuiModule* module);
    TLabel* labVersion;
};

// The information frame of the maintenance windows: the maintenance notice in a read-only memo.
class TQzKarbantartasFrame;
class TDbBaseForm;
TQzKarbantartasFrame* NewKarbIsmFrame(TDbBaseForm* window);
// The maintenance notice shown by the information frames.
AnsiString MaintenanceDescriptionText();

// (`ShowSingleForm`, the single window of a function, comes from tervix/forms/modulebinding.h.)

// The factory of a single module instance of class M stored in its slot of the binding helpers.
template <class M, int Slot>
DynaModule* ShellModuleCreator(DynaModule** slot, const char* argument);

#include "tervix/modules/common/moduleshell_impl.h"
