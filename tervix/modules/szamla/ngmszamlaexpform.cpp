/*
 * Lets the user pick an invoice pad, a date or serial range, an issuer type and a file name, then
 * runs the export and reports its result. The constructor builds the controls and one parameter
 * row that most edits are bound to; initForm then fills the pad grid, whose current row is the
 * chosen pad. Export posts the row, checks the inputs, copies them into a selection and has the
 * query feed an NGMReport, which owns the temporary file. The issuer type and registration number
 * are bound to no field and are read straight from their controls.
 */
#include "tervix/modules/szamla/ngmszamlaexpform.h"

#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "platform/vcl/choicectrls.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/forms.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/db/datasets/work/dbmaintaincds.h"
#include "tervix/modules/szamla/ngmquery.h"
#include "tervix/modules/szamla/ngmreport.h"
#include "tervix/modules/szamla/szamladmod.h"
#include "tervix/modules/szamla/szamlaforms.h"
#include "tervix/modules/szamla/szamlafront.h"
#include "tervix/services/DBWSzamla.h"
#include "vclkit/Gridhelper.h"
#include "vclkit/Labellink.h"
#include "vclkit/Qzdbedit.h"
#include "vclkit/Qzdbradiogroup.h"
#include "vclkit/Vclhelper.h"

using namespace szamlaui;

// Null until the form is first opened. Its address goes to the base constructor, and the pointer
// itself to ShowSingleForm, so both work on this one variable.
TNGMSzamlaExpForm* NGMSzamlaExpForm = nullptr;

namespace {

constexpr int kEditH = 21;
// The invoices named one by one in the warning of those left out; the rest are counted.
constexpr size_t kNamedMissing = 20;

// A path the export may write: a file name in an existing, writable folder, and no folder or
// read-only file in its place. Nothing is created or changed.
bool WritableTarget(const AnsiString& path) {
    if (path.IsEmpty()) return false;
    const AnsiString full = sys::ExpandFileName(path);
    // A path that ends in a separator, such as "/data/", has no file name part and is refused
    // here.
    if (sys::ExtractFileName(full).IsEmpty()) return false;
    const AnsiString folder = sys::ExtractFileDir(full);
    // Access returns 0 only when both rights are held: the report creates a temporary file in this
    // folder and later puts it in the target's place, which takes write and search permission on
    // the folder itself.
    if (!sys::DirectoryExists(folder) || ::access(sys::ToOsPath(folder).c_str(), W_OK | X_OK) != 0) return false;
    // A name not yet in use needs no further check. For one that exists, the file test rejects a
    // folder, and the write test rejects a read-only file, which a replacement through the
    // folder's rights alone could otherwise overwrite.
    if (!sys::PathExists(full)) return true;
    return sys::FileExists(full) && ::access(sys::ToOsPath(full).c_str(), W_OK) == 0;
}

// The detail of a failed run: the lock refusal in words, any other status by its code.
AnsiString RunFailure(int status) {
    // Status 5 is the one status with its own sentence, because the user can simply try again
    // later; any other value appears as a number for support to look up.
    if (status == 5)
        return "A számlák zárolása nem sikerült, mert más felhasználó éppen módosítja őket. Próbálja újra később!"_a;
    return "Hibakód: "_a + AnsiString(status);
}

// The warning's lines of the invoices left out: "number: value, value", in file order.
AnsiString MissingLines(const std::vector<NGMReport::Hiany>& missing) {
    // The map joins the values of one invoice but sorts by number, so the vector separately keeps
    // the order in which invoices first appear. Entries (B2, x), (A1, y), (B2, z) give the lines
    // "B2: x, z" and "A1: y".
    std::vector<std::string> order;
    std::map<std::string, std::string> values;
    for (const NGMReport::Hiany& h : missing) {
        auto [it, fresh] = values.emplace(h.szamlaszam, h.mezo);
        if (fresh) order.push_back(h.szamlaszam);
        else it->second += ", " + h.mezo;
    }
    std::string text;
    for (size_t i = 0; i < order.size() && i < kNamedMissing; ++i) text += order[i] + ": " + values[order[i]] + "\n";
    // Counts invoices, not missing values: with 23 different invoices, 20 are listed and the last
    // line tells of 3 more. The report's strings are CP1250, so the text around the number must be
    // in that code page too.
    if (order.size() > kNamedMissing)
        text += ("és további "_cp + std::to_string(order.size() - kNamedMissing) + " számla"_cp + "\n");
    return AnsiString(text.c_str());
}

// The hourglass while the export runs.
class HourGlass {
public:
    // Remembers the cursor in force instead of assuming the default, so the destructor puts back
    // whatever was shown before, on every way out of the scope. A copy would restore it a second
    // time, hence the deleted copy operations.
    HourGlass() : before_(Screen->Cursor()) { Screen->SetCursor(crHourGlass); }
    ~HourGlass() { Screen->SetCursor(before_); }
    HourGlass(const HourGlass&) = delete;
    HourGlass& operator=(const HourGlass&) = delete;

private:
    TCursor before_;
};

}  // namespace

TNGMSzamlaExpForm::TNGMSzamlaExpForm(TComponent* owner, SzamlaGuiFront* front)
    : TSzamlaDialogForm(owner, &NGMSzamlaExpForm, front) {
    SetCaption("Adóhatósági ellenőrzési adatszolgáltatás"_a);
    SetClientWidth(720);
    SetClientHeight(470);
    designPanel(720, 470, TAnchors());

    pads = new TDBWSzamlaallomanyCDS(this);
    pads->CreateDataSet();
    padSource = NewDataSource(this, pads);
    params = new TNavExpParamCDS(this);
    params->CreateDataSet();
    paramSource = NewDataSource(this, params);

    grpTomb = Group(panMain, " Számlatömbök "_a, 10, 8, 700, 212);
    gridTomb = Place(new TDBGrid(this), grpTomb, 10, 20, 680, 180);
    gridTomb->SetDataSource(padSource);
    gridTomb->SetOptions(dgColumnResize | dgColLines | dgRowLines | dgRowSelect | dgAlwaysShowSelection | dgTitleClick |
                         dgTitles);
    // The grid only selects: pickSerial and Export take the pad from the dataset's current row.
    gridTomb->ReadOnly = true;
    customizer = std::make_unique<GridCustomizer>(gridTomb, clNone, clNone);
    // The customizer is given the member's address, not its value, so sortKey has to live as long
    // as the customizer uses it.
    customizer->sortKeyVar = &sortKey;
    customizer->addColumn("allomanykod", 30, true);
    customizer->addColumn("nev", 100, false);
    customizer->addColumn("szamlajel", 55, true);
    customizer->addColumn("idoszak", 45, true);
    customizer->addColumn("devizanem", 64, true);  // room for its title
    SetupGridLook(customizer.get(), sortKey, 15333114, 16711680);

    radTipus = Place(new TQzDBRadioGroup(this), panMain, 10, 228, 220, 66);
    radTipus->SetCaption(" Válogatás módja "_a);
    // The stored values 0 and 1 match the item positions. applyEnabling goes by the position and
    // Export by the stored value, so a new or reordered item must keep the two equal.
    addRadioValue(radTipus, 0, "Számla kelte"_cp);
    addRadioValue(radTipus, 1, "Sorszám/Számlaszám"_cp);

    labDatumtol = Label(panMain, "Számla keltétől"_a, 250, 236, 110);
    edDatumtol = Place(new TQzDBEdit(this), panMain, 362, 236, 100, kEditH);
    labDatumig = Label(panMain, "Számla keltéig"_a, 482, 236, 100);
    edDatumig = Place(new TQzDBEdit(this), panMain, 590, 236, 100, kEditH);
    labSorszamtol = Place(new TLabelLink(this), panMain, 250, 267, 110, 17);
    labSorszamtol->SetCaption("Sorszámtól"_a);
    labSorszamtol->Loaded();
    edSorszamtol = Place(new TQzDBEdit(this), panMain, 362, 264, 100, kEditH);
    labSorszamig = Place(new TLabelLink(this), panMain, 482, 267, 100, 17);
    labSorszamig->SetCaption("Sorszámig"_a);
    labSorszamig->Loaded();
    edSorszamig = Place(new TQzDBEdit(this), panMain, 590, 264, 100, kEditH);

    grpCeg = Group(panMain, "", 10, 302, 700, 50);
    radEgyeb = Place(new TRadioButton(this), grpCeg, 10, 20, 130, 20);
    radEgyeb->SetCaption("Általános cég"_a);
    radEv = Place(new TRadioButton(this), grpCeg, 145, 20, 140, 20);
    radEv->SetCaption("Egyéni vállalkozó"_a);
    radKisadozo = Place(new TRadioButton(this), grpCeg, 290, 20, 100, 20);
    radKisadozo->SetCaption("Kisadózó"_a);
    // Checked before the click handlers are attached below; initForm sets the matching state of
    // the registration number edit itself.
    radEgyeb->SetChecked(true);
    labEVszam = Label(grpCeg, "EV. vállalkozói szám"_a, 400, 19, 150);
    edEVszam = Place(new TEdit(this), grpCeg, 555, 19, 135, kEditH);
    edEVszam->SetMaxLength(16);

    labFajlnev = Label(panMain, "Fájlnév"_a, 10, 366, 60);
    edRepFname = Place(new TQzDBEdit(this), panMain, 72, 366, 600, kEditH);
    btnFile = Place(new TButton(this), panMain, 678, 365, 32, 23);
    btnFile->SetCaption("...");
    btnStart = Place(new TButton(this), panMain, 590, 414, 120, 30);
    btnStart->SetCaption("Export");

    FieldBind bind[] = {{radTipus, params->tipus},         {edDatumtol, params->datumtol},
                        {edDatumig, params->datumig},      {edSorszamtol, params->sorszamtol},
                        {edSorszamig, params->sorszamig},  {edRepFname, params->fajlnev},
                        {}};
    bindFields(paramSource, bind);

    radTipus->OnClick = [this](TObject*) { applyEnabling(); };
    for (TRadioButton* r : {radEgyeb, radEv, radKisadozo}) r->OnClick = [this](TObject* s) { OnCegTipus(s); };
    btnFile->OnClick = [this](TObject* s) { btnFileClick(s); };
    btnStart->OnClick = [this](TObject*) { Export(); };
    const BrowseFieldEntry browse[] = {{labSorszamtol, 0, [this](TObject*) { pickSerial(true); }},
                                       {labSorszamig, 0, [this](TObject*) { pickSerial(false); }},
                                       {}};
    setBrowseFields(browse);

    // The bound controls need a row to work on, so one is added here with the date mode chosen.
    // The dates, serials and file name are not set, and Export refuses to run until those its mode
    // needs are filled in.
    params->Append();
    params->id->SetAsInteger(1);
    params->tipus->SetAsInteger(0);
    params->Post();
}

// The customizer was built on the grid, so it is released before the base destructor takes the
// form's components down. The destructor is defined here because the header only forward-declares
// GridCustomizer, and unique_ptr needs the complete type to delete it.
TNGMSzamlaExpForm::~TNGMSzamlaExpForm() { customizer.reset(); }

void TNGMSzamlaExpForm::initForm() {
    TSzamlaDialogForm::initForm();
    // Emptied first, so that running initForm again doesn't list the pads twice.
    pads->EmptyDataSet();
    if (TSzamlaDMod* d = dmod(); d && d->szamla) {
        SzamlaallomanyCDSStore store(pads);
        // A failed read is reported but doesn't stop the form from opening. If the grid stays
        // empty, Export refuses for want of a pad.
        const int status = d->szamla->ReadSzamlaallomanyok(store, DBWSzamla::kSzamla, true);
        if (status != 0) showError("A számlatömbök olvasása nem sikerült!"_a.c_str(), RunFailure(status).c_str());
    }
    pads->First();
    applyEnabling();
    edEVszam->SetEnabled(radEv->Checked());
}

// Only enables and disables; values typed for the other mode stay in the row. Export therefore
// passes the mode along with both ranges.
void TNGMSzamlaExpForm::applyEnabling() {
    const int tipus = radTipus->ItemIndex();
    for (TControl* c : {static_cast<TControl*>(edDatumtol), static_cast<TControl*>(edDatumig)}) c->SetEnabled(tipus == 0);
    for (TControl* c : {static_cast<TControl*>(edSorszamtol), static_cast<TControl*>(edSorszamig)})
        c->SetEnabled(tipus == 1);
}

void TNGMSzamlaExpForm::OnCegTipus(TObject*) { edEVszam->SetEnabled(radEv->Checked()); }

// Closes an edit still open on the parameter row. pickSerial and Export call it before they read
// the fields, so that they work from a posted row.
void TNGMSzamlaExpForm::postParams() {
    if (params->State() == dsEdit || params->State() == dsInsert) params->Post();
}

void TNGMSzamlaExpForm::btnFileClick(TObject*) {
    // A file dialog may change the process's current folder, and WritableTarget expands relative
    // names against it. The folder is therefore restored on both ways out.
    const AnsiString folder = sys::GetCurrentDir();
    TSaveDialog dialog(nullptr);
    dialog.DefaultExt = "xml";
    dialog.Filter = "XML fájlok (*.xml)|*.*"_a;
    dialog.FileName = params->fajlnev->AsString();
    if (dialog.Execute()) {
        AnsiString file = dialog.FileName;
        // Covers a name that comes back without an extension: "adat" becomes "adat.xml", while
        // "adat.txt" is kept. It runs before the length check, so the added four characters count
        // too.
        if (sys::ExtractFileExt(file).IsEmpty()) file += ".xml";
        // A path the row cannot hold whole is refused rather than cut into another name.
        if (file.Length() >= static_cast<int>(sizeof(navexpparam_rec::fajlnev))) {
            sys::SetCurrentDir(folder);
            showError("Hibás fájlnév!"_a.c_str(), file.c_str());
            return;
        }
        params->Edit();
        params->fajlnev->SetAsString(file);
        params->Post();
    }
    sys::SetCurrentDir(folder);
}

void TNGMSzamlaExpForm::pickSerial(bool from) {
    postParams();
    // The search is opened for a given pad, so without a current one, or without a front to call,
    // there is nothing to ask.
    if (!front_ || pads->IsEmpty()) {
        refreshModebox();
        return;
    }
    TField* serial = from ? params->sorszamtol : params->sorszamig;
    SzamlaKeresesFuncParams request;
    request.select = 1;
    request.mode = 64;
    request.kulcsmezo = dbrec::szamla::K_SZAMLAFEJ_AZON;
    request.allomanyjelleg = DBWSzamla::kSzamla;
    request.allomanykod = pads->allomanykod->AsInteger();
    // The request carries data both ways: it goes out with the serial now in the field, 0 when
    // that is empty, and the result is read from the same structure after the call.
    request.tetelszam = serial->AsInteger();
    request.tombtipus = 2;
    front_->CallFunc(sfSzamlaKereses, &request);
    refreshModebox();
    // All three values must be positive before the row is touched, so a request that comes back
    // without a serial leaves the field as it was.
    if (request.allomanyjelleg > 0 && request.allomanykod > 0 && request.tetelszam > 0) {
        params->Edit();
        serial->SetAsInteger(request.tetelszam);
        params->Post();
    }
}

int TNGMSzamlaExpForm::Export() {
    postParams();
    // Every input is checked before anything is written, so a refusal leaves a file as it was.
    const AnsiString file = params->fajlnev->AsString();
    if (!WritableTarget(file)) {
        showError("Hibás fájlnév!"_a.c_str());
        return 1;
    }
    if (pads->IsEmpty() || pads->allomanyjelleg->AsInteger() == 0 || pads->allomanykod->AsInteger() == 0) {
        showError("Hibás tömb kiálasztás!"_a.c_str());
        return 1;
    }
    const int tipus = params->tipus->AsInteger();
    if (tipus == 0 && (params->datumtol->IsNull() || params->datumig->IsNull())) {
        showError("Hibás dátum megadás!"_a.c_str());
        return 1;
    }
    // An empty field and a serial of 0 or less are both refused, since a serial range needs two
    // positive ends. The dates are not looked at in this mode.
    if (tipus == 1 && (params->sorszamtol->IsNull() || params->sorszamig->IsNull() ||
                       params->sorszamtol->AsInteger() <= 0 || params->sorszamig->AsInteger() <= 0)) {
        showError("Hibás számlaszám megadás!"_a.c_str());
        return 1;
    }
    TSzamlaDMod* d = requireDMod();
    if (!d) return 1;

    NgmSelection sel;
    sel.mode = tipus;
    sel.allomanyjelleg = pads->allomanyjelleg->AsInteger();
    sel.allomanykod = pads->allomanykod->AsInteger();
    // In serial mode the dates may be empty and go over as 0; in date mode the check above has
    // already ruled that out.
    sel.datumtol = params->datumtol->IsNull() ? 0 : DateToLong(params->datumtol->AsDateTime());
    sel.datumig = params->datumig->IsNull() ? 0 : DateToLong(params->datumig->AsDateTime());
    std::snprintf(sel.szamlaszamtol, sizeof sel.szamlaszamtol, "%s", params->szamlaszamtol->AsString().c_str());
    std::snprintf(sel.szamlaszamig, sizeof sel.szamlaszamig, "%s", params->szamlaszamig->AsString().c_str());
    sel.sorszamtol = params->sorszamtol->AsInteger();
    sel.sorszamig = params->sorszamig->AsInteger();
    // The radio buttons exclude one another, so at most one of egyeniVallalkozo and kisadozo is 1.
    // Both are 0 for "Általános cég".
    sel.egyeniVallalkozo = radEv->Checked() ? 1 : 0;
    // The typed text is passed as an argument, not as the format, so a percent sign in it stays
    // plain text; snprintf cuts it to the buffer and ends it with a zero.
    std::snprintf(sel.evSzam, sizeof sel.evSzam, "%s", edEVszam->Text().c_str());
    sel.kisadozo = radKisadozo->Checked() ? 1 : 0;

    NGMQuery query(d->session, d->companyId);
    NGMReport report;
    // From here on a temporary file exists, and each later exit has to leave it either finished or
    // discarded.
    if (!report.Open(file)) {
        showError("Hiba történt, az export nem sikerült!"_a.c_str(), file.c_str());
        return 1;
    }
    int status = 0;
    bool written = false;
    {
        // The inner block ends the hourglass before any message box opens, so the user isn't shown
        // a wait cursor while a dialog waits for an answer.
        HourGlass wait;
        status = query.Run(report, sel);
        // Finish is reached only when the query returned 0, so a partly fed report never replaces
        // the target.
        written = status == 0 && report.Finish();
    }
    if (status != 0) {
        // Finish was not called on this path, so the temporary file must be dropped explicitly.
        // The branch below needs no Discard, because a failing Finish removes it itself.
        report.Discard();
        showError("Hiba történt, az export nem sikerült!"_a.c_str(), RunFailure(status).c_str());
        return status;
    }
    if (!written) {
        showError("Hiba történt, az export nem sikerült!"_a.c_str(), file.c_str());
        return 1;
    }

    const NGMReport::ParamsRec& done = report.Params;
    const AnsiString range = AnsiString(done.elsoSzamlaszam.c_str()) + " - " + AnsiString(done.utolsoSzamlaszam.c_str());
    // Tested before the success message, so that a run with left-out invoices always ends in a
    // warning that names them. The lines from MissingLines end in a line break, which puts the
    // exported range, or the note that nothing was exported, on a line of its own.
    if (!report.Missing.empty()) {
        AnsiString detail = MissingLines(report.Missing);
        detail += done.db > 0 ? "Exportált számlák: "_a + range : "Nincs exportált számla. Törölheti ezt a fájlt!"_a;
        showWarning("Az alábbi számlák hiányos adataik miatt kimaradtak az exportból:"_a, detail.c_str());
    } else if (done.db > 0) {
        showSuccess(("Az alábbi számlák exportja sikeresen megtörtént."_a + "\n" + range).c_str());
    } else {
        // The file has been put in place even though it holds no invoice, which is why the message
        // says it can be deleted. The method still returns 0.
        showWarning("Nincs számla a megadott tartományban! Törölheti ezt a fájlt!"_a);
    }
    return 0;
}

// ---- opener ---------------------------------------------------------------------------------

void OpenNGMSzamlaExpForm(SzamlaGuiFront* front) {
    // ShowSingleForm takes this flag as an argument; nothing here depends on its value afterwards.
    bool created = false;
    ShowSingleForm(NGMSzamlaExpForm, [front] { return new TNGMSzamlaExpForm(Application->MainForm(), front); }, created);
}
