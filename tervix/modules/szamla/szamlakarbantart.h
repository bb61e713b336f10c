// "Számlák karbantartása": the invoice module's maintenance window. Its tasks delete every
// document of a pad (invoices, delivery notes, other documents) with the payments of invoices,
// recompute the totals of foreign-currency invoices and correct the printed and cancelled marks
// of one document.
#pragma once
#include <functional>
#include <memory>

#include "platform/vcl/dbctrls.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/stdctrls.h"
#include "tervix/forms/karbantartform.h"

class GridCustomizer;
class SzamlaGuiFront;
class TDBWSzamlaallomanyCDS;
class TDBWSzamlafejCDS;
class TLabelLink;
class TQzDBEdit;
class TSzamlaDMod;

// "Tételek törlése" of one pad kind.
class TSzlatombTorlesFrame : public TQzKarbantartasFrame {
public:
    TSzlatombTorlesFrame(TDbBaseForm* window, SzamlaGuiFront* front, int padKind, const char* caption,
                         const char* hint, const char* listCaption);
    ~TSzlatombTorlesFrame() override;
    void refreshFrame() override;
    // Deletes the documents of the current pad after the two questions; the status of the
    // deletion (0 also when nothing was to be done or the user declined), -1 refused right.
    int btnSzamlatetelTorlesClick();

    int padKind;
    TDBWSzamlaallomanyCDS* pads;
    TDBGrid* gridSzamlatombTorles;
    TButton* btnSzamlatetelTorles;
    // Runs between the documents' and the payments' deletion inside their transaction; a
    // non-zero answer undoes both (a seam for checking that they go together).
    std::function<int()> afterErase;

protected:
    SzamlaGuiFront* front_;
    std::unique_ptr<GridCustomizer> customizer_;
};

class TSzamlatombTorlesFrame : public TSzlatombTorlesFrame {
public:
    TSzamlatombTorlesFrame(TDbBaseForm* window, SzamlaGuiFront* front);
};
class TSzallitotombTorlesFrame : public TSzlatombTorlesFrame {
public:
    TSzallitotombTorlesFrame(TDbBaseForm* window, SzamlaGuiFront* front);
};
class TEgyebtombTorlesFrame : public TSzlatombTorlesFrame {
public:
    TEgyebtombTorlesFrame(TDbBaseForm* window, SzamlaGuiFront* front);
};

// "Devizás számla összeg újraszámítás".
class TDevszlaOsszegFrame : public TQzKarbantartasFrame {
public:
    TDevszlaOsszegFrame(TDbBaseForm* window, SzamlaGuiFront* front);
    ~TDevszlaOsszegFrame() override;
    void refreshFrame() override;
    // Flips the mark of the current row.
    void toggleCurrent();
    void setAll(bool on);
    // Recomputes the marked pads; the first failing status (0 all went well).
    int btnDevszlaosszegStartClick();

    TDBWSzamlaallomanyCDS* pads;
    TField* checked;
    TDBGrid* gridDevszlaosszeg;
    TButton* btnDevszlaosszegStart;
    TCheckBox* chkDevszlaosszegAll;

private:
    SzamlaGuiFront* front_;
    std::unique_ptr<GridCustomizer> customizer_;
};

// "Számla javítása": the printed and cancelled marks of one document.
class TSzamlaJavitasFrame : public TQzKarbantartasFrame {
public:
    TSzamlaJavitasFrame(TDbBaseForm* window, SzamlaGuiFront* front);
    void refreshFrame() override;
    // The kind chosen in the radio group: pad and serial emptied, the kind's pads listed.
    void kindChanged(int padKind);
    // The document of the key into the header (false when it could not be read).
    bool load(int jelleg, int kod, int32_t tetelszam);
    bool btnLoadClick();
    // The serial chosen in the module's search, then loaded.
    void pickSerial();
    // Stores the three marks; the status (-1 incomplete key or refused right).
    int btnStartClick();

    TDBWSzamlaallomanyCDS* pads;
    TDataSource* padSource;
    TDBWSzamlafejCDS* header;
    TDataSource* headerSource;
    TDBRadioGroup* radJelleg;
    TDBLookupComboBox* cbAllomany;
    TQzDBEdit* edTetelszam;
    TLabelLink* labTetelszam;
    TQzDBEdit* edSzamlaszam;
    TLabelLink* labSzamlaszam;
    TButton* btnLoadSzlajavitas;
    TDBCheckBox* chkNyomtatva;
    TDBCheckBox* chkErvenytelenitve;
    TQzDBEdit* edStornoszam;
    TButton* btnStartSzlajavitas;

private:
    void readPads(int padKind);
    SzamlaGuiFront* front_;
};

class TSzamlaKarbantartForm : public TKarbantartForm {
public:
    TSzamlaKarbantartForm(TComponent* owner, SzamlaGuiFront* front);
    TSzamlatombTorlesFrame* szamlaTorles;
    TSzallitotombTorlesFrame* szallitoTorles;
    TEgyebtombTorlesFrame* egyebTorles;
    TDevszlaOsszegFrame* devszlaOsszeg = nullptr;
    TSzamlaJavitasFrame* javitas = nullptr;
};

extern TSzamlaKarbantartForm* SzamlaKarbantartForm;

// Front function 36.
bool OpenSzamlaKarbantartas(SzamlaGuiFront* front, void* argument);
