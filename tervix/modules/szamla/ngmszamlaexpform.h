// "Adóhatósági ellenőrzési adatszolgáltatás": the screen that writes the tax authority's 2013
// invoice data file of one invoice pad, chosen by invoice date or by serial range, for an
// issuer taxed normally, as a sole trader or as a small taxpayer. It writes nothing to the
// databases; the file is put in place only when the whole run succeeded.
#pragma once
#include <memory>

#include "platform/vcl/dbctrls.h"
#include "platform/vcl/dbgrids.h"
#include "tervix/modules/szamla/szamlaformkit.h"

class GridCustomizer;
class TDBWSzamlaallomanyCDS;
class TLabelLink;
class TNavExpParamCDS;
class TQzDBEdit;
class TQzDBRadioGroup;
class TRadioButton;

class TNGMSzamlaExpForm : public TSzamlaDialogForm {
public:
    TNGMSzamlaExpForm(TComponent* owner, SzamlaGuiFront* front);
    ~TNGMSzamlaExpForm() override;
    void initForm() override;

    // The date edits while "Számla kelte" is chosen, the serial edits while "Sorszám/Számlaszám".
    void applyEnabling();
    // The registration number only for a sole trader.
    void OnCegTipus(TObject* sender);
    void btnFileClick(TObject* sender);
    // A serial chosen in the invoice search into "Sorszámtól" (from) or "Sorszámig".
    void pickSerial(bool from);
    // Checks the inputs (nothing touched before they pass), writes the file and tells the
    // result. 0 when the file was written.
    int Export();

    TDBWSzamlaallomanyCDS* pads;
    TDataSource* padSource;
    TNavExpParamCDS* params;
    TDataSource* paramSource;

    TGroupBox* grpTomb;
    TDBGrid* gridTomb;
    TQzDBRadioGroup* radTipus;
    TLabel *labDatumtol, *labDatumig;
    TQzDBEdit *edDatumtol, *edDatumig, *edSorszamtol, *edSorszamig, *edRepFname;
    TLabelLink *labSorszamtol, *labSorszamig;
    TGroupBox* grpCeg;
    TRadioButton *radEgyeb, *radEv, *radKisadozo;
    TLabel* labEVszam;
    TEdit* edEVszam;
    TLabel* labFajlnev;
    TButton *btnFile, *btnStart;
    std::unique_ptr<GridCustomizer> customizer;
    int sortKey = 15023;

private:
    void postParams();
};

extern TNGMSzamlaExpForm* NGMSzamlaExpForm;
