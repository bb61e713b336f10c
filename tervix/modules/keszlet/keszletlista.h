// The stock list dialogs and the stock module's list connector. Each dialog keeps the limits of
// its list in a one-row list-parameter dataset, writes them into its section of the print
// hand-over file and runs the list through an AnyagListConnector into its preview page or to the
// printer: the posting journal "Napló lista - raktári könyvelések" (list code 701), the stock card
// list "Karton lista" (702) and the inventory lists "Leltár listák" (707).
#pragma once
#include <memory>

#include "platform/vcl/dbctrls.h"
#include "platform/vcl/stdctrls.h"
#include "tervix/db/datasets/anyag/anyaglstcds.h"
#include "tervix/db/datasets/anyag/kodtablacds.h"
#include "tervix/db/datasets/anyag/raktarcds.h"
#include "tervix/forms/listconnector.h"
#include "tervix/forms/listdialog.h"
#include "tervix/modules/keszlet/keszletparams.h"

class AruBrowser;
class KeszletGuiModule;
class TNevCDS;
class TQzDBEdit;

#include "tervix/modules/keszlet/anyaglistconn.h"

class TKeszletListaForm;
// A connector attached to the dialog's preview panel, to the hand-over folder and to the login
// user's section; the dialog owns it.
AnyagListConnector* CreateAnyagListConnector(KeszletGuiModule* module, TKeszletListaForm* dialog);

// The voucher of a stored stock document {warehouse, number} printed on the printer through the
// stock document list (710), its hand-over written in the login user's section.
enum class DocumentPrint {
    Printed,
    HandOverNotSaved,  // nothing was printed; `handOverPath` names the file
    Told,              // the print side told its own outcome (turned back, nothing to print ...)
    Failed,
};
DocumentPrint PrintStockDocument(KeszletGuiModule* module, int32_t warehouse, int32_t number,
                                 AnsiString* handOverPath = nullptr);

// What the three dialogs share: the list-parameter row, the warehouses, the hand-over and the
// posting-number and product lookups.
class TKeszletListaForm : public TListDialogForm {
public:
    template <class T>
    TKeszletListaForm(TComponent* owner, T** global, KeszletGuiModule* module, int listCode)
        : TListDialogForm(owner, nullptr, global), module_(module), listCode_(listCode) {
        construct();
    }
    ~TKeszletListaForm() override;

    void initForm() override;
    bool printRec(int from, int to, int zoom, int orientation, int kind, int ownPrint) override;
    // The request's list record into the row; printed at once when its "Kozvetlen" flag is set.
    bool applyListRecord(const void* record);
    // Writes the hand-over section; false (and the error shown) when it could not be saved.
    bool writeHandOver();

    int listCode() const { return listCode_; }
    // The folder of "dbwprint.ini": the user's configuration folder unless a caller set one.
    AnsiString handOverFolder;

    TRecCDS* row = nullptr;
    TDataSource* rowSource = nullptr;
    TDBWRaktarCDS* raktarak;
    TDataSource* raktarSource;
    TGroupBox* grpHatarok;

protected:
    KeszletGuiModule* module_;
    TLabel* addLabel(const char* name, const AnsiString& caption, int left, int top, int width, bool link = false);
    TQzDBEdit* addEdit(const char* name, const char* field, int left, int top, int width);
    TDBLookupComboBox* addWarehouseBox(int left, int top, int width);
    // Posting-number lookup into "Sorszamtol" or "Sorszamig".
    void browseNumber(const char* field);
    // Product lookup into "Cikktol" or "Cikkig".
    void browseProduct(TQzDBEdit* edit, TLabel* link, const char* field);
    void bindNumberLookup(TLabel* link, TQzDBEdit* edit, const char* field);
    void bindProductLookup(TLabel* link, TQzDBEdit* edit, const char* field);
    // The dialog's row: opened with its one row.
    void setRow(TRecCDS* dataSet);
    virtual void fillHandOver(class DBWPrintParams* params) = 0;
    // An empty (or 0) "Sorszamtol" or "Sorszamig" leaves that end of the document range open: it
    // hands over the first or last document number of the warehouse (0 and the highest number when
    // the warehouse has none or they cannot be read), so that the list runs from the first or to
    // the last document and its heading names the numbers.
    void handOverOpenNumberRange(DBWPrintParams* params) const;
    virtual void beforeHandOver() {}
    virtual void afterInit() {}
    std::vector<BrowseFieldEntry> browse_;
    std::unique_ptr<AruBrowser> aruBrowser_;

private:
    void construct();
    int listCode_;
};

class TKartonListaTervixForm : public TKeszletListaForm {
public:
    TKartonListaTervixForm(TComponent* owner, KeszletGuiModule* module);
    bool applyRequest(RaktarikartonListaFuncParams* request);
    TDBWKartonlistaParamCDS* params;
    TQzDBEdit *edTeteltol, *edTetelig, *edKodtol, *edKodig, *edDatumtol, *edDatumig;
    TLabel *labTeteltol, *labTetelig, *labKodtol, *labKodig;
    TDBLookupComboBox* cbRaktar;
    TDBRadioGroup* grpMod;

protected:
    void fillHandOver(DBWPrintParams* p) override;
};

class TLeltarListaTervixForm : public TKeszletListaForm {
public:
    TLeltarListaTervixForm(TComponent* owner, KeszletGuiModule* module);
    bool applyRequest(LeltarListaFuncParams* request);
    TDBWLeltarlistaParamCDS* params;
    TQzDBEdit *edKodtol, *edKodig;
    TLabel *labKodtol, *labKodig;
    TDBLookupComboBox* cbRaktar;
    TDBLookupComboBox* cbArforma;
    TRadioGroup* radAr;
    TNevCDS* arformak;

protected:
    void fillHandOver(DBWPrintParams* p) override;
};

class TRaktariKonyvelesListaTervixForm : public TKeszletListaForm {
public:
    TRaktariKonyvelesListaTervixForm(TComponent* owner, KeszletGuiModule* module);
    bool applyRequest(RaktarikonyvListaFuncParams* request);
    TDBWAnyagNaplolistaParamCDS* params;
    TDBLookupComboBox* cbRaktar;
    TDBLookupComboBox* cbMozgasnem;
    TQzDBEdit *edTeteltol, *edTetelig, *edCikk;
    TLabel *labTeteltol, *labTetelig, *labCikk;
    TDBWMozgasnemCDS* mozgasnemek;
    TDataSource* mozgasnemSource;

protected:
    void fillHandOver(DBWPrintParams* p) override;
    void beforeHandOver() override;
    void afterInit() override;
};

extern TKartonListaTervixForm* KartonListaTervixForm;
extern TLeltarListaTervixForm* LeltarListaTervixForm;
extern TRaktariKonyvelesListaTervixForm* RaktariKonyvelesListaTervixForm;

// Front functions 13, 14 and 15.
bool OpenKeszletLista(KeszletGuiModule* module, int function, void* request);
