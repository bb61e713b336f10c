// The central GUI module "tervix": the module object, its front (64 functions, most of them
// forwarded to a function of another module's front by module id and index), the main-menu and
// navigator builders and the start-up actions read from "setup.cfg".
#pragma once
#include <functional>

#include "platform/sys/ansistring.h"
#include "tervix/forms/central/programmodule.h"
#include "tervix/framework/services/publicfuncoper.h"
#include "tervix/framework/services/uimodel.h"

// The GUI module ids by which one module reaches another's front.
enum GuiModuleId {
    kModFelugyelet = 103,
    kModTorzs = 104,
    kModPartner = 105,
    kModSzamla = 106,
    kModPenzugy = 108,
    kModKeszlet = 111,
};

// The central front's function indexes (0..62 in the table; 63 runs at start-up only).
enum TervixGuiFuncIndex : int {
    tfSzamlaKereses = 0,
    tfSzamlaKeszites = 1,
    tfSzallitoKereses = 2,
    tfSzallitoKeszites = 3,
    tfEgyszeruKereses = 4,
    tfEgyszeruKeszites = 5,
    tfEgyebbizKereses = 6,
    tfEgyebbizKeszites = 7,
    tfSzamlaAllomany = 8,
    tfSzallitoAllomany = 9,
    tfEgyebbizAllomany = 10,
    tfBefizetesKereses = 11,
    tfBefizetesKeszites = 12,
    tfRaktariKonyvKereses = 13,
    tfRaktariKonyvKeszites = 14,
    tfRaktar = 15,
    tfNotImplemented16 = 16,
    tfAruKereses = 17,
    tfAruKeszites = 18,
    tfCikkcsoport = 19,
    tfArforma = 20,
    tfArgeneralas = 21,
    tfFizetesiModok = 22,
    tfPartnerKereses = 23,
    tfPartnerKeszites = 24,
    tfBesorolas = 25,
    tfGyujtokod = 26,
    tfDevizaArfolyam = 27,
    tfDevizanem = 28,
    tfBank = 29,
    tfAfaKulcs = 30,
    tfTorzsNotImplemented = 31,
    tfSzamlatipus = 32,
    tfAnyagjellemzo = 33,
    tfMennyegyseg = 34,
    tfMozgasnem = 35,
    tfSzamlaLista = 36,
    tfSzallitoLista = 37,
    tfEgyebbizLista = 38,
    tfAfaLista = 39,
    tfVevoLista = 40,
    tfNaploLista = 41,
    tfKartonLista = 42,
    tfLeltarLista = 43,
    tfEtikettNyomtatas = 44,
    tfCeg = 45,
    tfParameterek = 46,
    tfFelugyeletNotImplemented = 47,
    tfLogo = 48,
    tfFelhasznalo = 49,
    tfJelszo = 50,
    tfAdatmentes = 51,
    tfConvertDKL = 52,
    tfUpgradeV6 = 53,
    tfKarbantartasMenu = 54,
    tfPartnerKarbantartas = 55,
    tfSzamlaKarbantartas = 56,
    tfKeszletKarbantartas = 57,
    tfRendszerKarbantartas = 58,
    tfTorzsKarbantartas = 59,
    tfPartnerExpImp = 60,
    tfTermekExpImp = 61,
    tfSzamlaExport = 62,
    tfDefaultPrinter = 63,
};
constexpr int kTervixFuncCount = 64;

// Where a central front function leads: the module id and that front's function index; module 0
// is the central module's own function.
struct TervixForward {
    int moduleId;
    int function;
};
// The forwarding of function `index` (0..62); {0, 0} for the central module's own functions.
TervixForward TervixForwardOf(int index);
// The text key naming function `index` (0..62) as the user knows it; null for any other index.
const char* TervixFunctionKey(int index);

class TervixGuiModule;

class TervixGuiFrontBase : public UIModulePublics {
public:
    int getVersion() override { return 62; }
    virtual int Reserved1() { return 0; }
    virtual int Reserved2() { return 0; }
};

class TervixGuiFront : public TervixGuiFrontBase {
public:
    explicit TervixGuiFront(TervixGuiModule* module) : module_(module) {}
    // Calls front function `index` (0..62) with the parameter record and returns true; any other
    // index calls nothing and returns false.
    bool CallFunc(int index, void* argument) override;
    // Function 63: the default printer's name to the supervision module's program settings (24).
    bool DefaultPrinterToSupervision();
    // Function 54: the maintenance menu page, unless the request asks for a selection.
    bool showMaintenanceMenu(int index, void* argument);
    // Functions 16 and 44: the "not implemented" warning.
    bool showNotImplemented(int index, void* argument);
    // A forwarded function: the bound front's function, or 0 when that module is not bound.
    bool Forward(int index, void* argument);

    // The front's part of the user interface build: the main window, the context, the data module.
    void Prepare(void* mainWindow, const UIModuleShared& context);
    void Release();
    bool Prepared() const { return prepared_; }
    void* MainWindow() const { return mainWindow_; }

    template <int I>
    bool Func(int index, void* argument);

private:
    TervixGuiModule* module_;
    void* mainWindow_ = nullptr;
    ModuleManager* host_ = nullptr;
    UIModuleShared context_;
    bool prepared_ = false;
};

class TervixGuiModule : public ProgramGuiModule {
public:
    explicit TervixGuiModule(const char* argument);
    ~TervixGuiModule() override;

    bool Init(const UIModuleShared& context) override;
    void BuildUI() override;
    void TeardownUI() override;
    void OnNotify(int code, void* argument) override;

    void StartupActions(int type);
    void addNavigatorEntries(UIModuleInfo* info);
    void addMainMenuEntries(UIModuleInfo* info, void* owner, bool flag, int displayOption);

    TervixGuiFront* Front() { return &front_; }
    // The Hungarian name of central function `index` (its menu or page caption); empty when none.
    AnsiString FunctionCaption(int index) const;
    // The bound front of a module id (103, 104, 105, 106, 108, 111), or null.
    UIModulePublics* BoundFront(int moduleId) const;
    void BindFronts();
    MessageboxMachine* MessageBoxes() const { return messageBoxes_; }
    FormCenter* GetFormCenter() const { return formCenter_; }

    // The pages of the module, opened by the navigator node, the start-up and function 54. The
    // window side sets them when it registers its pages.
    static std::function<void(TervixGuiModule&)>& MenuPageOpener();
    static std::function<void(TervixGuiModule&)>& MaintenancePageOpener();
    // Shows the FormCenter warning of the database editor mode (set by the window side).
    static std::function<void(const AnsiString& title, const AnsiString& text)>& WarningShower();
    // The printer list of the class library (tests replace it).
    static std::function<std::vector<AnsiString>(int& current)>& PrinterLister();

private:
    void WriteBiltoIni();
    TervixGuiFront front_;
    UIModulePublics* bound_[6] = {};
};

// Registers the "tervix" factory with the module registry; the single instance.
void RegisterTervixModule();
TervixGuiModule* GetTervixGuiModule();
