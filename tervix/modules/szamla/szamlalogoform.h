// The logo set-up of the current company: whether a logo is printed on its invoices, the picture
// file, the pages, under or over the text, the position and the size. The settings are the
// company's invoice parameters and the company's logo section of the list engine's form
// settings ("FORM\listform.ini" of the data folder), which every save rewrites; a sample shows
// roughly where the logo lands.
#pragma once
#include "platform/vcl/comctrls.h"
#include "platform/vcl/dbctrls.h"
#include "platform/vcl/extctrls.h"
#include "tervix/modules/szamla/szamlafront.h"
#include "tervix/modules/szamla/szamlaformkit.h"

class TSzamlaLogoCDS;
class TNevCDS;

// The longest picture path the logo parameters hold.
constexpr int kLogoFileLength = 50;

class TSzamlaLogoForm : public TSzamlaDialogForm {
public:
    static constexpr double kSampleScale = 25.4 / 300;  // millimetres per dot at 300 dots per inch

    TSzamlaLogoForm(TComponent* owner, SzamlaGuiFront* front);
    ~TSzamlaLogoForm() override;

    void initForm() override;
    bool commitRec(int& reason) override;
    bool refreshRec(int mode) override;
    bool newRec() override { return true; }
    bool deleteRec(int&) override { return true; }
    bool browseRec(int) override { return true; }

    // The parameters into the row, the picture and the sample; false when they cannot be read.
    bool loadSettings();
    // The company's section and the shared switch of the form settings file; false when the
    // file cannot be written.
    bool writeSettingsFile();
    bool loadPicture();
    void moveSample();
    void resizeSample();
    // A file chosen in the open dialog: refused (with the box) when its name is too long.
    bool takeFile(const AnsiString& path);
    void sizingChanged();
    // The sample's size for a picture of width x height dots and the row's sizing.
    static void SampleSize(int arany, int w, int h, int pictureWidth, int pictureHeight, int& outWidth, int& outHeight);

    TSzamlaLogoCDS* logo;
    TNevCDS* ismetlesList;
    TNevCDS* pozicioList;
    TNevCDS* egysegList;
    TNevCDS* aranyList;
    TDBCheckBox* chkAktiv;
    TDBEdit* edFile;
    TButton* btnFile;
    TDBLookupComboBox* cbMegjelenites;
    TDBLookupComboBox* cbElhelyezes;
    TDBLookupComboBox* cbEgyseg;
    TDBLookupComboBox* cbArany;
    TDBEdit* edX;
    TDBEdit* edY;
    TUpDown* btnX;  // the position's up-down buttons, up to 3000
    TUpDown* btnY;
    TDBEdit* edW;
    TDBEdit* edH;
    TButton* btnMutat;
    TPanel* panMinta;
    TImage* imgLogo;
    int pictureWidth = 0, pictureHeight = 0;
    SzamlaLogoFuncParams request;

    // The up-down buttons take the row's position.
    void positionToButtons();
    // An up-down click: its position into the row's x or y, the sample moved.
    void buttonToPosition(TUpDown* button);

private:
    void chooseFile();
    void postIfEditing();
};

extern TSzamlaLogoForm* SzamlaLogoForm;

// Front function 35: the rights check, the window shown or made, the settings loaded.
void OpenSzamlaLogoForm(SzamlaGuiFront* front, const SzamlaLogoFuncParams* request);
