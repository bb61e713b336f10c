// TListDialogForm: the base of every list window. Its parameter page (the subclass's controls on
// panMain) and its preview page (panList) take turns; the list is shown through a list connector
// inside the preview page, or through the data form's report preview. The main window's print
// action prints or switches pages, its navigation actions turn the preview's pages, its zoom
// actions fit the page.
#pragma once
#include <memory>

#include "platform/vcl/actions.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/stdctrls.h"
#include "tervix/forms/dbformreport.h"
#include "tervix/forms/listconnector.h"
#include "tervix/forms/qzbaseform.h"

class TListDialogForm : public TQzBaseForm {
public:
    template <class T>
    TListDialogForm(TComponent* owner, DBWListConnectorBase* connector, T** global) : TQzBaseForm(owner, global) {
        construct(connector);
    }
    TListDialogForm(TComponent* owner, DBWListConnectorBase* connector) : TQzBaseForm(owner) { construct(connector); }
    ~TListDialogForm() override;

    void initForm() override;
    void DefaultHandler(TMessage& m) override;
    bool refreshRec(int mode) override;
    bool navigateRec(int operation) override;
    bool printRec(int from, int to, int zoom, int orientation, int kind, int ownPrint) override;
    void setZoom(int zoomCode) override;
    bool isPreviewActive() override { return viewMode == 1; }
    // A dialog with a report (hasReport set by the subclass, which adds the project's reports and
    // sets reportName) renders, prints, exports, turns and zooms it through its report.
    void showProgress(int phase) override;
    void selectPrinter(int printer, int orientation) override;
    bool canClose(bool force) override;
    // The form's look; once a subclass has given the zoom actions pictures of the form's image
    // list, the list bar takes them from it (until then the skin's zoom pictures stay).
    void applyLook() override;
    void Resizing(TWindowState state) override;

    // 0 parameter page, 1 preview page, 2 the other page; any other value is only stored.
    void setPreviewMode(int mode);
    // The form owns the connector from now on.
    void setListConnector(DBWListConnectorBase* connector) { listConnector = connector; }
    DBWListConnectorBase* getListConnector() const { return listConnector; }
    // The zoom actions' handler: the action's zoom code; another sender shows the parameter page.
    void zoomExecute(TObject* sender);
    // A preview through the data form's report routine, with the zoom of the code.
    void DataSetPrintExecute(int code);

    TPanel* panMain;
    TPanel* panList;
    TScrollBox* ScrollBox;
    TPanel* panPreviewParent;
    TPanel* panListCmd;
    TShape* shpCmd1;
    TShape* shpCmd2;
    TShape* shpCmd3;
    TShape* shpCmd4;
    TActionToolBar* ListToolbar;
    TImageList* zoomImages;
    TActionManager* actionManager;
    TAction* PageWidthAct;
    TAction* PageHeightAct;
    TAction* PageOptAct;
    int pageWidthImage = 0, pageHeightImage = 0, pageOptImage = 0;
    int mainWidth = 0, mainHeight = 0;
    int viewMode = 0;
    DBWListConnectorBase* listConnector = nullptr;
    report::TRvProject project;
    // The report of a dialog with hasReport (made at the first show); its preview fills
    // previewPanel on the preview page.
    std::unique_ptr<DbFormReport> report;
    TPanel* previewPanel = nullptr;

private:
    void construct(DBWListConnectorBase* connector);
    // The parameter page as large as its controls need (captions grow with the font), and the
    // window at least as large as the page.
    void fitParameterPage();
    void fitWindow();
    // The parameter page starts below the title band a maximised window shows at its top.
    void placeParameterPage();
    bool fitted_ = false;
    void sendSetup();
    void pageSetup(bool preview);
};
