/*
 * Runs the partner search window, either as a modal chooser or as one standing window, and holds
 * partner commands that work from plain arguments. Filter edits, buttons and the popup menu put
 * their wish into request_ and pass it to applyRequest, which empties the list, loads it through
 * KeresPartner, writes the request back into the filter row and sets the sort. A request that
 * comes before the form is initialized is just stored, and initForm takes it up. Commands on a row
 * read the list's current record, and selectMode() decides which of them act.
 */
#include "tervix/modules/partner/partnerkeresesform.h"

#include <cstring>

#include "platform/sys/codepage.h"
#include "platform/sys/literal.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/shell.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/datasets/work/workhelpers.h"
#include "tervix/db/records/partner.h"
#include "tervix/forms/gridexport.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/forms/placecontrol.h"
#include "tervix/modules/partner/partnermodule.h"
#include "tervix/modules/partner/partnerselect.h"
#include "tervix/modules/szamla/szamlaparams.h"
#include "tervix/services/DBWPartner.h"
#include "vclkit/Datasetguards.h"
#include "vclkit/Dropdownbutton.h"
#include "vclkit/Gridhelper.h"
#include "vclkit/Qzdbedit.h"

TPartnerKeresesForm* PartnerKeresesForm = nullptr;

namespace {

constexpr int kXLSRiport = 49;
constexpr int kPartnerModule = 11;
// Search keys. One number travels in kulcs, picks the text to search by in applyRequest, and names
// the sort order in the grid's customizer, so a column and its search must use the same key.
constexpr int kKeyCode = 12006, kKeyName = 12011, kKeyTown = 12022, kKeySzlaNev = 16001, kKeySzlaCim = 16003,
              kKeyGyujtokod = 2008;
constexpr TColor kAltRow = TColor(233 << 16 | 246 << 8 | 250);

// Fills a fixed char array of a request. The zeroing and the size - 1 limit together leave a
// closing zero even when the text is cut: an array of 10 takes 9 characters. The size must be at
// least 1, or size - 1 wraps round.
void CopyText(char* target, size_t size, const AnsiString& text) {
    std::memset(target, 0, size);
    std::strncpy(target, text.c_str(), size - 1);
}

TLabel* Label(TComponent* owner, TWinControl* parent, const AnsiString& caption, int left, int top, int width) {
    auto* l = PlaceControl<TLabel>(owner, parent, "", left, top, width, 17);
    l->SetCaption(caption);
    return l;
}

// The unreserved characters of a URI, with '@' added so that an address stays readable in the
// link. The parameter is unsigned, so bytes above 127 fall outside the ranges and get encoded.
bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '@';
}

}  // namespace

// ---- shared partner commands -------------------------------------------------------------------

bool PartnerMailtoLink(const AnsiString& stored, AnsiString& link) {
    // Cleared first, so a false return leaves an empty link and not a partly built one.
    link = "";
    const std::string text = stored.c_str();
    std::string out;
    size_t start = 0;
    int addresses = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of(",;", start);
        if (end == std::string::npos) end = text.size();
        const std::string piece = text.substr(start, end - start);
        start = end + 1;
        if (piece.empty()) continue;
        if (piece.find_first_of(" \t?&%\r\n") != std::string::npos) return false;
        // A piece needs exactly one '@' with text on both sides: "@x", "a@" and "a@b@c" are
        // refused.
        const size_t at = piece.find('@');
        if (at == 0 || at == std::string::npos || at + 1 == piece.size() || piece.find('@', at + 1) != std::string::npos)
            return false;
        // the address as UTF-8, every byte outside the plain set percent-encoded
        const std::string utf8 = sys::ToUtf8(piece);
        // The count is still zero at the first address, so commas stand just between addresses.
        if (addresses++) out += ',';
        for (unsigned char c : utf8) {
            if (Unreserved(c)) {
                out += static_cast<char>(c);
            } else {
                // The high half of the byte comes first: 0xC3 becomes "%C3". The loop's unsigned
                // char keeps the shifted value within 0 to 15.
                static const char kHex[] = "0123456789ABCDEF";
                out += '%';
                out += kHex[c >> 4];
                out += kHex[c & 15];
            }
        }
    }
    // An empty text, or one of separators alone, reaches this point without an address.
    if (addresses == 0) return false;
    link = AnsiString(("mailto:" + out).c_str());
    return true;
}

void SendPartnerEmail(TDbBaseForm* form, const AnsiString& address, const AnsiString& partnerName) {
    AnsiString link;
    // A missing address and a malformed one both end here, with the same message and the partner's
    // name, and no link is opened.
    if (!PartnerMailtoLink(address, link)) {
        form->reportMessage("E-mail küldés nem lehetséges cím nélkül!"_a, partnerName.c_str());
        return;
    }
    vcl::OpenUrl(link);
}

// Turns the kind of document into a function number and request fields for the front bound as 106.
// False means that this front is missing; what the called function did is not told. Code and name
// are cut to the size of the request's arrays.
bool StartPartnerInvoice(PartnerGuiModule* module, PartnerSzamlaKind kind, const AnsiString& code,
                         const AnsiString& name, int32_t pad) {
    UIModulePublics* front = module ? module->BoundFront(106) : nullptr;
    if (!front) return false;
    SzamlaKeszitesFuncParams r;
    r.mode = 4;
    // The plain invoice keeps this value; the other kinds replace it in the switch.
    int function = sfSzamlaKeszites;
    switch (kind) {
        case PartnerSzamlaKind::Szamla: r.allomanyjelleg = 1; break;
        case PartnerSzamlaKind::EgyszeruSzamla:
            function = sfEgyszeruSzamlaKeszites;
            r.allomanyjelleg = 1;
            r.tombtipus = 4;
            break;
        case PartnerSzamlaKind::Szallitolevel:
            function = sfSzallitoLevelKeszites;
            r.allomanyjelleg = 8;
            break;
        case PartnerSzamlaKind::Proforma:
            function = sfEgyebbizKeszites;
            r.allomanyjelleg = 64;
            break;
    }
    r.allomanykod = pad;
    r.tetelszam = 0;
    CopyText(r.vevokod, sizeof r.vevokod, code);
    CopyText(r.vevonev, sizeof r.vevonev, name);
    front->CallFunc(function, &r);
    return true;
}

// ---- form --------------------------------------------------------------------------------------

TPartnerKeresesForm::TPartnerKeresesForm(TComponent* owner, TPartnerKeresesForm** global, PartnerGuiModule* module)
    : TDialogForm(owner, global), module_(module) {
    // The modal chooser passes null here, so it leaves the pointer of the standing window alone.
    if (global) *global = this;
    SetCaption("Partner keresése"_a);
    SetClientWidth(860);
    SetClientHeight(520);
    designPanel(860, 520, akLeft | akTop | akRight | akBottom);

    list = new TDBWPartnerKeresesCDS(this);
    filterRow = new TDBWPartnerCDS(this);
    list->CreateDataSet();
    filterRow->CreateDataSet();
    listSource = NewDataSource(this, list);
    filterSource = NewDataSource(this, filterRow);
    // The filter row gets its one record here and is just edited from then on. The edits are bound
    // to its fields, and putFilter and filterEnter call Edit() without looking whether a record
    // exists.
    filterRow->Append();
    filterRow->Post();

    auto* top = PlaceControl<TPanel>(this, panMain, "panSearch", 0, 0, 860, 70);
    top->SetAlign(alTop);
    top->SetBevelOuter(bvNone);
    grpSzures = PlaceControl<TGroupBox>(this, top, "grpSzures", 4, 2, 620, 64);
    grpSzures->SetCaption(" &Szűrés "_a);
    Label(this, grpSzures, "Kód"_a, 8, 16, 80);
    edPartnerkod = PlaceControl<TQzDBEdit>(this, grpSzures, "edPartnerkod", 8, 34, 70, 22);
    BindToField(edPartnerkod, filterSource, filterRow->partnerkod);
    Label(this, grpSzures, "Név"_a, 82, 16, 200);
    edPartnernev = PlaceControl<TQzDBEdit>(this, grpSzures, "edPartnernev", 82, 34, 230, 22);
    BindToField(edPartnernev, filterSource, filterRow->partnernev);
    Label(this, grpSzures, "Város"_a, 316, 16, 120);
    edVaros = PlaceControl<TQzDBEdit>(this, grpSzures, "edVaros", 316, 34, 130, 22);
    BindToField(edVaros, filterSource, filterRow->varos);
    chkSzlacim = PlaceControl<TCheckBox>(this, grpSzures, "chkSzlacim", 452, 36, 164, 20);
    chkSzlacim->SetCaption("Számlázási név/cím alapján"_a);
    // kept as in the design: hidden, disabled and without effect
    chkPasszivak = PlaceControl<TCheckBox>(this, top, "chkPasszivak", 630, 4, 160, 20);
    chkPasszivak->SetCaption("Passzívak és tiltottak is"_a);
    chkPasszivak->SetVisible(false);
    chkPasszivak->SetEnabled(false);
    // Enter searches from the edit it is pressed in, and zeroing key swallows the character. The
    // edit is captured by value, because the loop variable is gone by the time a key comes.
    for (TQzDBEdit* e : {edPartnerkod, edPartnernev, edVaros})
        e->OnKeyPress = [this, e](TObject*, char& key) {
            if (key != '\r') return;
            key = 0;
            filterEnter(e);
        };

    btnValaszt = PlaceControl<TBitBtn>(this, top, "btnValaszt", 630, 38, 72, 26);
    PartnerButtonImage(module_, btnValaszt, 0);
    btnValaszt->SetCaption("&Választ"_a);
    btnValaszt->OnClick = [this](TObject*) { select(); };
    btnElvet = PlaceControl<TBitBtn>(this, top, "btnElvet", 706, 38, 64, 26);
    PartnerButtonImage(module_, btnElvet, 1);
    btnElvet->SetCaption("Elvet");
    // A modal result closes just a modal window; initForm disables the button when the form is not
    // a chooser.
    btnElvet->ModalResult = mrCancel;
    popupList = new TPopupMenu(this);
    auto* drop = PlaceControl<TDropdownButton>(this, top, "btnFunc", 774, 38, 82, 26);
    drop->PopupMenu = popupList;
    btnFunc = drop->btnDropdownButton;
    btnFunc->SetCaption("&Mind");
    btnFunc->OnClick = [this](TObject*) { listAll(false); };

    auto* bottom = PlaceControl<TPanel>(this, panMain, "panSzinek", 0, 496, 860, 24);
    bottom->SetAlign(alBottom);
    bottom->SetBevelOuter(bvNone);
    labSzinek = Label(this, bottom, "Színek:"_a, 8, 4, 50);
    labTiltott = Label(this, bottom, " Tiltott", 62, 4, 50);
    labPassziv = Label(this, bottom, " Passzív"_a, 116, 4, 56);
    // on the window's background the grey would not show: both legends sit on the grid's white
    for (auto [label, color] : {std::pair{labTiltott, kTiltottColor}, std::pair{labPassziv, kPasszivColor}}) {
        label->Font().SetColor(color);
        label->SetTransparent(false);
        label->SetColor(clWindow);
    }

    grid = PlaceControl<TDBGrid>(this, panMain, "grid", 0, 70, 860, 426);
    grid->SetAlign(alClient);
    grid->SetDataSource(listSource);
    grid->PopupMenu = popupList;
    customizer_ = std::make_unique<GridCustomizer>(grid, kAltRow, clBlue);
    // The customizer gets the address of sortKey and not its value, so the form's later
    // assignments are seen there too.
    customizer_->sortKeyVar = &sortKey;
    GridCustomizer& c = *customizer_;
    // the searched columns are as wide as their filter edits above them
    const int codeWidth = edPartnernev->Left() - edPartnerkod->Left();
    const int nameWidth = edVaros->Left() - edPartnernev->Left();
    // The last argument ties the column's key to a filter edit; filterEnter looks the key up from
    // the edit through findCtrlKey.
    c.addColumn("partnerkod", codeWidth, true, kKeyCode, "partnerkod", edPartnerkod)->Title()->SetCaption("Kód"_a);
    c.addColumn("partnernev", nameWidth, true, kKeyName, "partnernev", edPartnernev);
    c.addColumn("varos", edVaros->Width(), true, kKeyTown, "varos", edVaros);
    c.addColumn("iranyitoszam", 40, true)->Title()->SetCaption("Irsz");
    c.addColumn("cim", 150, true);
    c.addColumn("email", 120, true);
    c.addColumn("tiltva", 30, true)->Title()->SetCaption("Tilt");
    // The attribute is set by column index, so this call must directly follow the addColumn it
    // belongs to: Count() - 1 is the column added last.
    c.addColAttr(grid->Columns()->Count() - 1, GridCustomizer::boolCheck);
    c.addColumn("passziv", 40, true)->Title()->SetCaption("Passz");
    c.addColAttr(grid->Columns()->Count() - 1, GridCustomizer::boolCheck);
    // The billing columns have no edits of their own: they share the name and town edits, so each
    // of those two edits is tied to two keys.
    c.addColumn("szlacimnev", edPartnernev->Width(), true, kKeySzlaNev, "szlacimnev", edPartnernev);
    c.addColumn("szlacimcim", edPartnernev->Width(), true, kKeySzlaCim, "szlacimcim", edVaros);
    c.addColumn("osztalyzat", 26, true)->Title()->SetCaption("Oszt");
    // The format "#" shows a zero as an empty cell. The cast gives null for a missing or
    // non-numeric field, which is then left alone.
    if (auto* f = dynamic_cast<TNumericField*>(list->FindField("osztalyzat"))) f->DisplayFormat = "#";
    c.addColumn("banknev", 150, true)->SetVisible(false);
    SetupGridLook(customizer_.get(), kKeyCode, kAltRow, clBlue);
    // blocked rows in red, passive ones in grey (a selected cell keeps the highlight's text)
    HookRowColorAndTitleClick(customizer_.get(), [this] { return rowColor(); }, &skipTitleClick);
    grid->OnDblClick = [this](TObject*) { select(); };

    initActionSetup(actionSetup, 0);
    actionSetup.gridSource = listSource;
    request_.mode = 2;
}

// The customizer is released while its grid still exists: the grid belongs to the form and goes
// later, in the base class's destructor.
TPartnerKeresesForm::~TPartnerKeresesForm() {
    DoDestroy();
    customizer_.reset();
}

TShellDMod* TPartnerKeresesForm::dmod() const { return module_ ? module_->GetDMod() : nullptr; }

// The entry of the partner module in the data module's table, 0 without a data module; newRec and
// deleteRec pass it to the access check.
int TPartnerKeresesForm::rightsCompany() const {
    TShellDMod* d = dmod();
    return d ? d->GetModCeg()[kPartnerModule] : 0;
}

// Judges the record the list stands on, so an empty list is answered before a field is read. The
// blocked test comes first: a partner both blocked and passive gets the blocked colour.
TColor TPartnerKeresesForm::rowColor() const {
    if (list->RecordCount() == 0) return clWindowText;
    if (list->tiltva->AsBoolean()) return kTiltottColor;
    if (list->passziv->AsBoolean()) return kPasszivColor;
    return clWindowText;
}

// Builds the menu shared by the grid and the drop-down button from one table. A chooser gets just
// the entries marked modal. "Törlés" opens the same editor as "Módosítás", since this form removes
// no partner itself.
void TPartnerKeresesForm::buildPopup() {
    struct Entry {
        const char* caption;
        int tag;
        bool modal;
        std::function<void()> run;
    };
    const std::vector<Entry> entries = {
        {"Minden partner", 0, true, [this] { listAll(false); }},
        {"Passzív partnerek"_cp, 0, true, [this] { listAll(true); }},
        {"-", 0, true, nullptr},
        {"Kiválasztás"_cp, 0, true, [this] { select(); }},
        {"-", 0, true, nullptr},
        {"Módosítás"_cp, 0, true, [this] { modify(); }},
        {"Törlés"_cp, 0, false, [this] { modify(); }},
        {"-", 0, false, nullptr},
        {"Vevő számlái"_cp, 0, false, [this] { invoicesOfPartner(); }},
        {"-", 0, false, nullptr},
        {"Új számla"_cp, 2, false, [this] { newInvoice(PartnerSzamlaKind::Szamla); }},
        {"Új egysz. számla"_cp, 4, false, [this] { newInvoice(PartnerSzamlaKind::EgyszeruSzamla); }},
        {"Új szállítólevél"_cp, 2, false, [this] { newInvoice(PartnerSzamlaKind::Szallitolevel); }},
        {"Új proforma"_cp, 2, false, [this] { newInvoice(PartnerSzamlaKind::Proforma); }},
        {"-", 0, false, nullptr},
        {"E-mail küldése"_cp, 0, false, [this] { sendEmail(); }},
    };
    std::vector<Entry> all = entries;
    // These entries depend on a module switch, and as they are not marked modal a chooser does not
    // show them.
    if (module_ && module_->Switches().IsOn(kXLSRiport)) {
        all.push_back({"-", 0, false, nullptr});
        all.push_back({"Vágólapra másol"_cp, 0, false, [this] { copyToClipboard(); }});
        all.push_back({"XLS export", 0, false, [this] { exportXls(); }});
    }
    // Emptied first, so that another call does not double the entries.
    popupList->Items()->Clear();
    const bool modal = selectMode();
    for (const Entry& e : all) {
        if (modal && !e.modal) continue;
        auto* m = new TMenuItem(this);
        m->Caption = e.caption;
        m->Tag = e.tag;
        // The function is copied into the handler, because the table it comes from is local and
        // gone when the item is clicked. Separators carry no function and get no handler.
        if (e.run) m->OnClick = [run = e.run](TObject*) { run(); };
        popupList->Items()->Add(m);
    }
}

// Shows a request's texts in the filter edits by writing them into the bound row. The guard lasts
// to the end of the method and so covers Edit, the three fields and Post.
void TPartnerKeresesForm::putFilter(const PartnerKeresesFuncParams& r) {
    DisableDataChange quiet(filterSource);
    filterRow->Edit();
    filterRow->partnerkod->SetAsString(r.kod);
    filterRow->partnernev->SetAsString(r.nev);
    filterRow->varos->SetAsString(r.varos);
    filterRow->Post();
}

// Takes up the request stored before the form was ready. Its texts go into the edits in both
// modes, but just a chooser searches here; for the standing window OpenPartnerKereses calls
// applyRequest itself.
void TPartnerKeresesForm::initForm() {
    TQzBaseForm::initForm();
    putFilter(request_);
    buildPopup();
    btnElvet->SetEnabled(selectMode());
    if (selectMode()) applyRequest(&request_);
    // The focus goes to the grid when a chooser's filtered search found rows, so that one can be
    // picked at once; otherwise it goes to the name edit for typing.
    const bool filled = !filterRow->partnerkod->AsString().IsEmpty() || !filterRow->partnernev->AsString().IsEmpty() ||
                        !filterRow->varos->AsString().IsEmpty();
    if (selectMode() && list->RecordCount() > 0 && filled) {
        if (grid->CanFocus()) grid->SetFocus();
    } else if (edPartnernev->CanFocus()) {
        edPartnernev->SetFocus();
    }
}

// Runs one search from request to status line. The request may be request_ itself, hence the
// address tests before copying. The result is true on each path; how the read went is kept in
// lastStatus_.
bool TPartnerKeresesForm::applyRequest(PartnerKeresesFuncParams* request) {
    if (!request) return true;
    if (!initialized) {
        if (request != &request_) request_ = *request;
        return true;
    }
    // Mode 1 leaves the list alone and mode 4 just empties it; the other modes go on to a search.
    if (request->mode == 1) return true;
    lastStatus_ = 0;
    if (request->mode == 4) {
        list->EmptyDataSet();
        setMode(8);
        return true;
    }
    AnsiString text;
    // The key decides which text field counts: a billing name is looked for in nev and a billing
    // address in varos. An unknown key leaves the text empty.
    switch (request->kulcs) {
        case kKeyCode: text = request->kod; break;
        case kKeyName: case kKeySzlaNev: case kKeyGyujtokod: text = request->nev; break;
        case kKeyTown: case kKeySzlaCim: text = request->varos; break;
        default: break;
    }
    if (request->csakPasszivak) text = "";
    // An empty text asks for the whole list, so it goes without a limit, written as 0; a given
    // text stops at kRowLimit.
    const int limit = text.IsEmpty() ? 0 : kRowLimit;
    {
        // Display updates are held back while the rows are replaced. The block ends the guard
        // before the sort and status calls below. Without a partner service the list stays empty.
        EnableControlsGuard off(list, true);
        list->EmptyDataSet();
        TShellDMod* d = dmod();
        if (d && d->GetPartner()) {
            CDSRecStoreBase store(list, limit, dbrec::partner::PARTNER, sizeof(partner_rec));
            lastStatus_ = d->GetPartner()->KeresPartner(store, request->kulcs, text.c_str(),
                                                        request->csakPasszivak ? DBWPartner::kCsakPassziv : 0, true);
        }
        list->First();
    }
    // Kept as the last request and written back into the edits, so they show what the list was
    // searched by.
    if (request != &request_) request_ = *request;
    putFilter(request_);
    sortKey = request_.kulcs;
    customizer_->changeSortOrder(sortKey);
    customizer_->showSortOrder(sortKey);
    setMode(8);
    const int count = list->RecordCount();
    // Code 3 goes with a list that reached its limit and so may lack rows. With limit 0 even a
    // long list gives 1.
    showSearchStatus(lastStatus_, limit > 0 && count >= limit ? 3 : 1, count);
    return true;
}

// Hands the current row to the caller of a chooser. An empty list blanks both fields as well as
// giving false, so an earlier code cannot pass for a choice.
bool TPartnerKeresesForm::returnSelection(PartnerKeresesFuncParams* request) {
    if (list->RecordCount() == 0) {
        CopyText(request->kod, sizeof request->kod, "");
        CopyText(request->nev, sizeof request->nev, "");
        return false;
    }
    CopyText(request->kod, sizeof request->kod, list->partnerkod->AsString());
    CopyText(request->nev, sizeof request->nev, list->partnernev->AsString());
    return true;
}

// Leaves and posts the edit in hand before the request is reset. With no text in it, the search by
// code runs without a row limit, and applyRequest also clears the edits through putFilter.
void TPartnerKeresesForm::listAll(bool passiveOnly) {
    selectFirstControl();
    PostIfEditing(filterRow, true);
    request_.reset();
    request_.mode = 8;
    request_.kulcs = kKeyCode;
    request_.csakPasszivak = passiveOnly;
    applyRequest(&request_);
    if (list->RecordCount() > 0 && grid->CanFocus()) grid->SetFocus();
    // After a failed read the status that applyRequest showed stays.
    if (!ReadFailed(lastStatus_)) showStatus(3, 1, list->RecordCount());
}

// In a chooser this just ends the modal window with mrOk; the row is read by returnSelection,
// which OpenPartnerKereses hands to RunPartnerSelect. In the standing window it opens the editor.
void TPartnerKeresesForm::select() {
    if (selectMode()) {
        SetModalResult(mrOk);
        return;
    }
    openEditor(8);
}

void TPartnerKeresesForm::modify() {
    if (selectMode()) return;
    openEditor(8);
}

// Passes just the partner's code to the editor, with select 0, so no choice is asked back.
void TPartnerKeresesForm::openEditor(int mode) {
    if (list->RecordCount() == 0 || !module_) return;
    PartnerKeszitesFuncParams r;
    CopyText(r.kod, sizeof r.kod, list->partnerkod->AsString());
    r.mode = mode;
    r.select = 0;
    module_->Front()->CallFunc(pfPartnerKeszites, &r);
    // The title-click hook set in the constructor holds this flag's address; newRec sets it too
    // after its own editor call.
    skipTitleClick = true;
}

// Opens the invoice search for the current partner through the front bound as 106, and does
// nothing in a chooser or on an empty list.
void TPartnerKeresesForm::invoicesOfPartner() {
    if (selectMode() || list->RecordCount() == 0) return;
    UIModulePublics* front = module_ ? module_->BoundFront(106) : nullptr;
    if (!front) return;
    SzamlaKeresesFuncParams r;
    r.mode = 64;
    r.kulcsmezo = 16049;
    r.allomanyjelleg = 1;
    CopyText(r.vevokod, sizeof r.vevokod, list->partnerkod->AsString());
    front->CallFunc(sfSzamlaKereses, &r);
}

void TPartnerKeresesForm::newInvoice(PartnerSzamlaKind kind) {
    if (selectMode() || list->RecordCount() == 0) return;
    StartPartnerInvoice(module_, kind, list->partnerkod->AsString(), list->partnernev->AsString(), 0);
}

void TPartnerKeresesForm::sendEmail() {
    if (selectMode() || list->RecordCount() == 0) return;
    TShellDMod* d = dmod();
    if (!d || !d->GetPartner()) return;
    TDBWPartnerCDS row(nullptr);
    row.CreateDataSet();
    CDSRecStore<partner_rec, dbrec::partner::PARTNER> store(&row);
    // The record is read again by its code, and a failed read or a partner no longer found ends
    // the command quietly. The name then comes from this record, the address from the list.
    if (d->GetPartner()->GetPartner(store, list->partnerkod->AsString().c_str(), true) != 0 || row.RecordCount() == 0)
        return;
    SendPartnerEmail(this, list->email->AsString(), row.partnernev->AsString());
}

void TPartnerKeresesForm::copyToClipboard() {
    if (selectMode()) return;
    CopyGridToClipboard(CdsWithWidth{list, 0}, grid->Columns(), 0);
}

void TPartnerKeresesForm::exportXls() {
    if (selectMode() || list->RecordCount() == 0) return;
    GridXLS xls(list, grid->Columns(), "partnerek.xls");
    GridXLSExport exporter(&xls, "partnerek.xls", module_, module_ ? module_->MessageBoxes() : nullptr, Caption());
    exporter.SaveGridAsXls(true);
}

// Makes a request from the edits. A name wins over the others, then a code, then a town: code "12"
// with a town filled searches by code. With all three empty it becomes a name search without text,
// and so without a limit. The check box swaps the name and town keys for the billing ones.
bool TPartnerKeresesForm::refreshRec(int) {
    PostIfEditing(filterRow, true);
    request_.reset();
    request_.mode = 8;
    const AnsiString code = filterRow->partnerkod->AsString(), name = filterRow->partnernev->AsString(),
                     town = filterRow->varos->AsString();
    if (name.IsEmpty() && !code.IsEmpty()) {
        request_.kulcs = kKeyCode;
        CopyText(request_.kod, sizeof request_.kod, code);
    } else if (name.IsEmpty() && !town.IsEmpty()) {
        request_.kulcs = chkSzlacim->Checked() ? kKeySzlaCim : kKeyTown;
        CopyText(request_.varos, sizeof request_.varos, town);
    } else {
        request_.kulcs = chkSzlacim->Checked() ? kKeySzlaNev : kKeyName;
        CopyText(request_.nev, sizeof request_.nev, name);
    }
    applyRequest(&request_);
    const int count = list->RecordCount();
    if (!ReadFailed(lastStatus_)) showStatus(3, count > kRowLimit - 1 ? 3 : 1, count);
    if (count > 0 && grid->CanFocus()) grid->SetFocus();
    return true;
}

// Keeps one filter in force at a time. Clearing the other edits makes refreshRec, which prefers
// the name, search by the edit where Enter was pressed.
void TPartnerKeresesForm::filterEnter(TObject* sender) {
    DisableDataChange quiet(filterSource);
    filterRow->Edit();
    for (TQzDBEdit* e : {edPartnerkod, edPartnernev, edVaros})
        if (e != sender) filterRow->FieldByName(e->DataField().c_str())->SetAsString("");
    filterRow->Post();
    // The guard ends before the search, because applyRequest writes the filter row again under a
    // guard of its own.
    quiet.Restore();
    if (const int key = customizer_->findCtrlKey(sender)) {
        sortKey = key;
        customizer_->changeSortOrder(key);
    }
    refreshRec(0);
}

// A chooser answers true without opening anything. Otherwise right 4 is needed, and the editor
// gets a request with mode 4 and no code from the list.
bool TPartnerKeresesForm::newRec() {
    if (selectMode()) return true;
    if (!module_ || !module_->CheckAccess(4, kPartnerModule, rightsCompany())) return false;
    PartnerKeszitesFuncParams r;
    r.mode = 4;
    module_->Front()->CallFunc(pfPartnerKeszites, &r);
    skipTitleClick = true;
    return true;
}

// False on each path, because no row is removed here: with right 16 the user is taken to the
// partner's editor instead.
bool TPartnerKeresesForm::deleteRec(int&) {
    if (selectMode()) return false;
    if (module_ && module_->CheckAccess(16, kPartnerModule, rightsCompany())) openEditor(8);
    return false;
}

// A field with a browse of its own takes the command; otherwise the focus moves to the grid.
bool TPartnerKeresesForm::browseRec(int) {
    if (ActiveControl() && runBrowseField(ActiveControl())) return true;
    if (grid->CanFocus()) grid->SetFocus();
    return true;
}

// ---- front -------------------------------------------------------------------------------------

bool OpenPartnerKereses(PartnerGuiModule* module, void* request) {
    auto* r = static_cast<PartnerKeresesFuncParams*>(request);
    // A selecting request gets a window of its own with a null global, so a standing search window
    // keeps its list and filters.
    if (r && r->select) {
        return RunPartnerSelect(new TPartnerKeresesForm(module->Front()->Owner(), nullptr, module), r,
                                &TPartnerKeresesForm::returnSelection);
    }
    // Read before ShowSingleForm, which may build the window and so change the answer.
    const bool existed = PartnerKeresesForm != nullptr;
    bool created = false;
    TPartnerKeresesForm* form = ShowSingleForm(
        PartnerKeresesForm, [&] { return new TPartnerKeresesForm(module->Front()->Owner(), &PartnerKeresesForm, module); },
        created);
    // Pending messages are handled first, since applyRequest just stores a request while the form
    // is not yet initialized.
    Application->ProcessMessages();
    if (!form) return true;
    PartnerKeresesFuncParams use;
    if (r) {
        use = *r;
    } else if (!existed) {
        // Opened without a request, a new window starts with a name search without text; one
        // already open keeps its list.
        use.mode = 8;
        use.kulcs = kKeyName;
    } else {
        return true;
    }
    // Mode 2 leaves an open window's list as it is. A window just built has no list to keep, so 2
    // becomes 64 and the search runs.
    if (use.mode == 2 && !existed) use.mode = 64;
    if (use.mode != 2) form->applyRequest(&use);
    return true;
}
