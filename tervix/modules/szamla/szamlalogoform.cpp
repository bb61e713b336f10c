/*
 * Edits the logo settings of one company: picture file, repetition, placement, position and size,
 * with a rough sample beside them. The controls are bound to a single logo row, and the sample and
 * the up-down buttons are redrawn from that row, so an edit has to be posted before they are
 * refreshed. loadSettings fills the row from the service and brings buttons and sample into line.
 * commitRec writes the row back and then also to an ini file, in a section of the company's own.
 * The picture's own size, kept by loadPicture, is the basis for sizing the sample.
 */
#include "tervix/modules/szamla/szamlalogoform.h"

#include <exception>

#include "platform/sys/files.h"
#include "platform/sys/format.h"
#include "platform/sys/inifiles.h"
#include "platform/sys/literal.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"
#include "tervix/db/datasets/szamla/szamlakepcds.h"
#include "tervix/db/datasets/work/nevcds.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/modules/szamla/szamladmod.h"
#include "tervix/modules/szamla/szamlamodule.h"
#include "tervix/modules/szamla/szamlanyomtatasui.h"
#include "tervix/services/QzSzamlazas.h"
#include "vclkit/Vclhelper.h"

using namespace szamlaprint;

TSzamlaLogoForm* SzamlaLogoForm = nullptr;

namespace {

// One choice of a drop-down: the code stored in the logo row and the text shown for it.
struct Code {
    int kod;
    const char* nev;
};

// Appends without clearing, so it is meant for a freshly created list; a second call on the same
// list would double its choices.
void Fill(TNevCDS* list, std::initializer_list<Code> codes) {
    for (const Code& c : codes) szamlaui::AppendRow(list, "kod", c.kod, "nev", c.nev);
}

// Binds a drop-down to one field of the logo row, with a list of codes and texts behind it. The
// field is given by name, so it must match the data set's field name exactly.
TDBLookupComboBox* Combo(TComponent* owner, TWinControl* parent, TDataSource* row, const char* field, TNevCDS* list,
                         int left, int top) {
    auto* c = Place(new TDBLookupComboBox(owner), parent, left, top, 200);
    setupDBLookupComboBox(c, field, row, list, NewDataSource(owner, list), "kod", "nev", nullptr);
    return c;
}

}  // namespace

TSzamlaLogoForm::TSzamlaLogoForm(TComponent* owner, SzamlaGuiFront* front)
    : TSzamlaDialogForm(owner, &SzamlaLogoForm, front) {
    SetCaption("Számla logo"_a);
    SetClientWidth(760);
    SetClientHeight(430);
    designPanel(760, 430, TAnchors());
    logo = new TSzamlaLogoCDS(this);
    // The data set is created only if its constructor has not already opened it.
    if (!logo->Active()) logo->CreateDataSet();
    CreateCDS(ismetlesList, this);
    CreateCDS(pozicioList, this);
    CreateCDS(egysegList, this);
    CreateCDS(aranyList, this);
    Fill(ismetlesList, {{0, "Első oldalon"_cp}, {1, "Minden oldalon"_cp}});
    Fill(pozicioList, {{0, "Szöveg alatt"_cp}, {1, "Szöveg fölött"_cp}});
    // Tenths of a millimetre is the one unit offered. writeSettingsFile also maps codes 1 and 2,
    // for a row that already holds them.
    Fill(egysegList, {{0, "Tized mm"_cp}});
    Fill(aranyList, {{0, "Eredeti méret"_cp}, {1, "Arányos"_cp}});
    TDataSource* row = NewDataSource(this, logo);

    TGroupBox* g = Group(panMain, " Logó "_a, 8, 8, 380, 410);
    chkAktiv = Check(g, "Logó használata"_a, 12, 22, 200);
    Heading(g, "Kép fájl (bmp, 50 karakter max.)"_a, 12, 50, 300);
    edFile = Place(new TDBEdit(this), g, 12, 72, 320);
    // Limits what can be typed. takeFile applies the same limit to a path from the file dialog,
    // which does not pass through this edit.
    edFile->SetMaxLength(kLogoFileLength);
    btnFile = Button(g, "...", 338, 71, 30);
    Heading(g, "Megjelenítés"_a, 12, 108);
    cbMegjelenites = Combo(this, g, row, "ismetles", ismetlesList, 150, 108);
    Heading(g, "Elhelyezés"_a, 12, 138);
    cbElhelyezes = Combo(this, g, row, "pozicio", pozicioList, 150, 138);
    Heading(g, "Mértékegység"_a, 12, 168);
    cbEgyseg = Combo(this, g, row, "egyseg", egysegList, 150, 168);
    Heading(g, "Átméretezés"_a, 12, 198);
    cbArany = Combo(this, g, row, "arany", aranyList, 150, 198);
    Heading(g, "Pozíció (bal felső sarok)"_a, 12, 234, 200);
    Heading(g, "X"_a, 12, 260, 20);
    edX = Place(new TDBEdit(this), g, 34, 260, 70);
    Heading(g, "Y"_a, 150, 260, 20);
    edY = Place(new TDBEdit(this), g, 172, 260, 70);
    // The loop holds pointers to the button members because the buttons are created inside it.
    // Each one sits against the right edge of its edit: the X edit starts at 34 and is 70 wide, so
    // its button starts at 104.
    for (auto [button, edit] : {std::pair{&btnX, edX}, std::pair{&btnY, edY}}) {
        *button = new TUpDown(this);
        (*button)->SetParent(g);
        (*button)->SetBounds(edit->Left() + edit->Width(), edit->Top(), 17, edit->Height());
        (*button)->SetMax(3000);
        (*button)->OnClick = [this](TObject* sender, TUDBtnType) { buttonToPosition(static_cast<TUpDown*>(sender)); };
    }
    Heading(g, "Méret"_a, 12, 294, 200);
    Heading(g, "Szélesség"_a, 12, 320, 70);
    edW = Place(new TDBEdit(this), g, 84, 320, 70);
    Heading(g, "Magasság"_a, 170, 320, 70);
    edH = Place(new TDBEdit(this), g, 242, 320, 70);
    btnMutat = Button(g, "Minta >"_a, 268, 370, 100);

    panMinta = new TPanel(this);
    panMinta->SetParent(panMain);
    panMinta->SetBounds(400, 8, 352, 360);
    panMinta->SetCaption("M I N T A");
    panMinta->SetColor(clWhite);
    imgLogo = new TImage(this);
    imgLogo->SetParent(panMinta);
    // The picture is stretched to the bounds of the control, so setting the bounds is all it takes
    // to scale the sample. It starts at size zero and shows nothing until resizeSample has run.
    imgLogo->Stretch = true;
    imgLogo->SetBounds(0, 0, 0, 0);
    auto* note = new TLabel(panMain);
    note->SetParent(panMain);
    note->SetWordWrap(true);
    note->SetCaption(
        "A minta csak hozzávetőlegesen mutatja a logó nyomtatását! A végleges nyomtatón nyomtatva kell ellenőrizni a beállításokat."_a);
    note->SetBounds(400, 372, 352, 48);

    FieldBind binds[] = {{chkAktiv, logo->aktiv}, {edFile, logo->file}, {edX, logo->x}, {edY, logo->y},
                         {edW, logo->w},         {edH, logo->h},        {}};
    bindFields(row, binds);
    btnFile->OnClick = [this](TObject*) { chooseFile(); };
    // The sample is moved and sized only after a successful load, because the sizing needs the
    // dimensions that loadPicture stores.
    btnMutat->OnClick = [this](TObject*) {
        if (loadPicture()) {
            moveSample();
            resizeSample();
        }
    };
    // Posting comes first, since the buttons and the sample take their values from the row. The
    // size edits below need no button update, as only X and Y have buttons.
    edX->OnExit = edY->OnExit = [this](TObject*) {
        postIfEditing();
        positionToButtons();
        moveSample();
    };
    edW->OnExit = edH->OnExit = [this](TObject*) {
        postIfEditing();
        resizeSample();
    };
    cbArany->OnCloseUp = [this](TObject*) { sizingChanged(); };
    initActionSetup(actionSetup, 1);
}

TSzamlaLogoForm::~TSzamlaLogoForm() = default;

void TSzamlaLogoForm::positionToButtons() {
    btnX->SetPosition(logo->x->AsInteger());
    btnY->SetPosition(logo->y->AsInteger());
}

// The opposite direction of positionToButtons: the button clicked decides which coordinate is
// written. The row is put into edit mode only if it is not there already, so other changes still
// pending are posted along with it.
void TSzamlaLogoForm::buttonToPosition(TUpDown* button) {
    if (logo->State() != dsEdit && logo->State() != dsInsert) logo->Edit();
    (button == btnX ? logo->x : logo->y)->SetAsInteger(button->Position());
    logo->Post();
    moveSample();
}

void TSzamlaLogoForm::postIfEditing() {
    if (logo->State() == dsEdit || logo->State() == dsInsert) logo->Post();
}

void TSzamlaLogoForm::initForm() {
    TSzamlaDialogForm::initForm();
    // A modal window loads its settings here; OpenSzamlaLogoForm does it for the window it opens.
    if (isModal()) loadSettings();
}

bool TSzamlaLogoForm::refreshRec(int) { return loadSettings(); }

// Posts a pending edit before the row is read again. It returns false if there is no service or
// the read gives a status other than 0, and the buttons and sample then stay as they were. A
// picture that cannot be loaded does not make it fail.
bool TSzamlaLogoForm::loadSettings() {
    postIfEditing();
    TSzamlaDMod* d = dmod();
    if (!d || !d->szamlazas || d->szamlazas->ReadLogoParams(logo, true) != 0) return false;
    setMode(8);
    positionToButtons();
    if (loadPicture()) {
        moveSample();
        resizeSample();
    }
    return true;
}

// The result and the reason both come from the service's write: 0 is success, and -1 stands for a
// missing data module or service. The pending edit is posted first so that both writes see the
// same values.
bool TSzamlaLogoForm::commitRec(int& reason) {
    postIfEditing();
    TSzamlaDMod* d = dmod();
    const int status = d && d->szamlazas ? d->szamlazas->WriteLogoParams(logo, true) : -1;
    // The file follows the row whatever the parameters' write gave, so the printout and the
    // window never disagree about what the user saved.
    writeSettingsFile();
    setMode(8);
    reason = status;
    return status == 0;
}

// Writes the row as text for the list printout. Without a session or a logo row it returns false
// before touching the disk.
bool TSzamlaLogoForm::writeSettingsFile() {
    TSzamlaDMod* d = dmod();
    if (!d || !d->session || logo->RecordCount() == 0) return false;
    const AnsiString path = sys::JoinPath(sys::JoinPath(d->session->dataPath(), "FORM"), "listform.ini");
    sys::ForceDirectories(sys::ExtractFileDir(path));
    // Each company has its own section, so company 3 writes to LOGO3 and leaves the others alone.
    const std::string section = "LOGO" + std::to_string(d->companyId);
    const bool active = logo->aktiv->AsBoolean();
    const int ismetles = logo->ismetles->AsInteger(), pozicio = logo->pozicio->AsInteger();
    const int egyseg = logo->egyseg->AsInteger(), arany = logo->arany->AsInteger();
    const char* measure = egyseg == 1 ? "INCH" : egyseg == 2 ? "POINT" : "MM";
    return sys::UpdateIniFile(path, [&](sys::IniData& ini) {
        // The switch is shared by every company: it stays on, and a company without a logo has
        // an empty picture path, so its choice never switches another company's logo off.
        ini.Write("SZLALST", "CEGLOGO", "1");
        ini.Write(section, "PATH", active ? HandOverValue(logo->file->AsString()).view() : std::string_view());
        // Codes become words here: repetition 1 gives ALL and other values give 1; placement 1
        // gives ABOVE and other values give BELOW.
        ini.Write(section, "WHERE", ismetles == 1 ? "ALL" : "1");
        ini.Write(section, "LAYOUT", pozicio == 1 ? "ABOVE" : "BELOW");
        ini.Write(section, "MEASURE", measure);
        ini.Write(section, "X", std::to_string(logo->x->AsInteger()));
        ini.Write(section, "Y", std::to_string(logo->y->AsInteger()));
        // Without resizing both sizes are written as 0, whatever the row holds. With it, a width
        // of 400 and a height of 0 go out as 400 and 0.
        ini.Write(section, "DX", arany ? std::to_string(logo->w->AsInteger()) : "0");
        ini.Write(section, "DY", arany ? std::to_string(logo->h->AsInteger()) : "0");
    });
}

// Returns true only if the picture is now loaded. An empty file name is no error and gives no
// message. After a failed load the stored width and height are still those of the previous
// picture, so callers skip the resizing.
bool TSzamlaLogoForm::loadPicture() {
    const AnsiString file = logo->file->AsString();
    if (file.IsEmpty()) return false;
    try {
        imgLogo->Picture.LoadFromFile(file);
    } catch (const std::exception&) {
        AnsiString format = module() ? module()->GetMessage("msg_missing_file") : AnsiString();
        if (format.IsEmpty()) format = "Hiányzó fájl: %s"_a;
        std::string text = format.str();
        const size_t at = text.find("%s");
        // The name is put in by plain replacement, so a message text without the placeholder is
        // shown unchanged and a percent sign in the file name does no harm.
        if (at != std::string::npos) text.replace(at, 2, file.str());
        showError(text.c_str());
        return false;
    }
    pictureWidth = imgLogo->Picture.Width();
    pictureHeight = imgLogo->Picture.Height();
    return true;
}

// One sample pixel stands for one millimetre, so a stored X of 250 puts the picture at 25.
// Remainders are dropped, and the current size is kept.
void TSzamlaLogoForm::moveSample() {
    imgLogo->SetBounds(logo->x->AsInteger() / 10, logo->y->AsInteger() / 10, imgLogo->Width(), imgLogo->Height());
}

// Computes the sample's size from the settings (w, h) and the picture's own size (p, q). If
// resizing is on and one side is 0, that side follows in proportion: w 0, h 200 and a 400 by 100
// picture give 800 by 200 before scaling. With both sides given, or both 0, the picture's own size
// is used.
void TSzamlaLogoForm::SampleSize(int arany, int w, int h, int p, int q, int& outWidth, int& outHeight) {
    int ws = p, hs = q;
    if (arany != 0) {
        // A missing picture size cannot scale the other side: the picture's own size stays.
        if (w == 0 && h != 0 && q != 0) {
            hs = h;
            ws = h * p / q;
        } else if (w != 0 && h == 0 && p != 0) {
            ws = w;
            hs = w * q / p;
        }
    }
    outWidth = static_cast<int>(ws * kSampleScale);
    outHeight = static_cast<int>(hs * kSampleScale);
}

// Changes the size alone and leaves the position to moveSample, so the two can be called in either
// order.
void TSzamlaLogoForm::resizeSample() {
    int w = 0, h = 0;
    SampleSize(logo->arany->AsInteger(), logo->w->AsInteger(), logo->h->AsInteger(), pictureWidth, pictureHeight, w, h);
    imgLogo->SetBounds(imgLogo->Left(), imgLogo->Top(), w, h);
}

// Takes over a chosen path. A missing file is refused silently and a path over the limit with a
// message, and in both cases the row stays unchanged. True means the path was stored, even if the
// picture could not then be shown.
bool TSzamlaLogoForm::takeFile(const AnsiString& path) {
    if (!sys::FileExists(path)) return false;
    if (path.Length() > kLogoFileLength) {
        showError(text("szamlamsg_fname_too_long").c_str());
        return false;
    }
    // Edit is called only from browse state, since the row may already be in edit with other
    // changes. Post then stores those together with the path.
    if (logo->State() == dsBrowse) logo->Edit();
    logo->file->SetAsString(path);
    logo->Post();
    if (loadPicture()) {
        moveSample();
        resizeSample();
    }
    return true;
}

void TSzamlaLogoForm::chooseFile() {
    const AnsiString folder = sys::GetCurrentDir();
    TOpenDialog dialog(this);
    dialog.Filter = "Képek (*.bmp)|*.bmp"_a;
    const bool chosen = dialog.Execute();
    // The file dialog can change the process's current folder, so it is put back whether or not a
    // file was chosen, and before the path is used.
    if (!folder.IsEmpty()) sys::SetCurrentDir(folder);
    if (chosen) takeFile(dialog.FileName);
}

void TSzamlaLogoForm::sizingChanged() {
    // Original size makes width and height meaningless, so they are zeroed and posted before the
    // sample is drawn again. For proportional sizing the values stay, and only the sample is
    // refreshed.
    if (logo->arany->AsInteger() == 0) {
        if (logo->State() == dsBrowse) logo->Edit();
        logo->w->SetAsInteger(0);
        logo->h->SetAsInteger(0);
        logo->Post();
    }
    resizeSample();
}

void OpenSzamlaLogoForm(SzamlaGuiFront* front, const SzamlaLogoFuncParams* request) {
    SzamlaGuiModule* m = front ? front->Module() : nullptr;
    // The user's right is checked before any window is made or shown. With no data module, company
    // 0 is used for the check.
    if (!m || !m->CheckFunctionRight(8, 6, front->GetDMod() ? front->GetDMod()->companyId : 0)) return;
    bool created = false;
    TSzamlaLogoForm* form =
        ShowSingleForm(SzamlaLogoForm, [&] { return new TSzamlaLogoForm(Application->MainForm(), front); }, created);
    if (!form) return;
    // An existing window gets a fresh request too, so nothing is left over from the previous call.
    // The settings are then read again, replacing what was in the row.
    form->request = request ? *request : SzamlaLogoFuncParams();
    form->loadSettings();
}
