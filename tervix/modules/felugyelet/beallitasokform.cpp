/*
 * Builds and runs the operating parameters window. Parameters sit in one dataset per page, edited
 * directly in grids, while a single-row settings record feeds the named controls; kNamedSettings
 * ties the two together. The constructor creates the lists, datasets, pages and bindings in that
 * order, initForm fills the lists and catalogues, and reload reads the groups from the services,
 * copies them to the modules and remembers each row. Saving sends only the rows that differ from
 * the remembered ones, and renews the modules' copies once every marked page has gone through.
 */
#include "tervix/modules/felugyelet/beallitasokform.h"

#include <cstring>
#include <initializer_list>
#include <vector>

#include "platform/sys/datetime.h"
#include "platform/sys/exceptions.h"
#include "platform/sys/format.h"
#include "platform/sys/literal.h"
#include "tervix/db/datasets/biltosys/gyujtotipuscds.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/param/paramcds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/datasets/work/cfgcds.h"
#include "tervix/db/datasets/work/nevcds.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/forms/placecontrol.h"
#include "tervix/modules/common/moduleshell.h"
#include "tervix/modules/felugyelet/felugyeletdmod.h"
#include "tervix/modules/felugyelet/felugyeletforms.h"
#include "tervix/modules/felugyelet/felugyeletmodule.h"
#include "tervix/modules/keszlet/keszletmodule.h"
#include "tervix/modules/partner/partnermodule.h"
#include "tervix/modules/partner/partnerparams.h"
#include "tervix/modules/szamla/szamladmod.h"
#include "tervix/modules/szamla/szamlafront.h"
#include "tervix/modules/szamla/szamlamodule.h"
#include "tervix/modules/torzs/torzsmodule.h"
#include "tervix/services/DBWBiltosys.h"
#include "tervix/services/DBWParam.h"
#include "tervix/services/QzFelugyelet.h"
#include "tervix/services/QzSzamlazas.h"
#include "tervix/services/dbwframe.h"
#include "vclkit/Datasetguards.h"
#include "vclkit/Gridhelper.h"
#include "vclkit/Labellink.h"
#include "vclkit/Qzdbedit.h"

// The one open window, or null: set by the constructor and cleared by the destructor, so
// OpenBeallitasokForm can find it and CloseBeallitasokForm can be called with no window open.
TBeallitasokForm* BeallitasokForm = nullptr;

namespace {

using Form = TBeallitasokForm;

// Feature switches the window reads.
constexpr int kParameterReszletek = 4;
constexpr int kZebraNyomtatas = 5;
constexpr int kKarakteresNyomtatas = 6;
constexpr int kDbEditor = 7;
constexpr int kEgyszerusitettSzamla = 37;
constexpr int kESzamla = 43;

// The stored text of a parameter holds at most this many characters.
constexpr int kParamTextLength = 50;
// The general page shows the keys below this.
constexpr int kGeneralKeyLimit = 500;

// The group of each page position (-1: no dataset).
constexpr int kPageGroup[Form::kPageCount] = {-1, 0, 1, 11, 6, 7, -1};

// The built-in parameter catalogue, per group: index, group, kind, default text and name; a row
// with index 0 ends a group.
struct CatalogueRow {
    // Counts within the group. A dataset key is group × 1000 + index, so index 200 of group 6
    // becomes 6200; an index of 1000 or more would run into the keys of the next group.
    int index;
    int group;
    int kind;
    // The default in text form whatever the kind; it is cut to the size of the target field when
    // the rows are turned into records.
    const char* value;
    const char* name;
};

// Group 0 is the one whose dataset keys equal the plain index, as 0 × 1000 adds nothing.
const CatalogueRow kCatalogueGeneral[] = {
    {1, 0, 1, "rendszer", "Alapértelemzett nyomtató"_cp},
    {2, 0, 1, "LPT2", "Blokknyomtató port"_cp},
    {3, 0, 1, "", "Karakteres nyomtató"_cp},
    {4, 0, 1, "", "Kar. nyomtatás kódlap"_cp},
    {5, 0, 1, "", "Kar. nyomtatás vezérlő"_cp},
    {6, 0, 1, "", "Zebra nyomtató port"_cp},
    {7, 0, 1, "", "Zebra nyomtató kódlap"_cp},
    {8, 0, 1, "", "Zebra nyomtató vezérlő"_cp},
    {9, 0, 3, "0x71", "Tétel rögzítése"_cp},
    {10, 0, 3, "0x72", "Új tétel"_cp},
    {11, 0, 3, "0x73", "Törlés"_cp},
    {12, 0, 3, "0x74", "Tétel frissítése"_cp},
    {13, 0, 3, "0x80", "Első tétel"_cp},
    {14, 0, 3, "0x76", "Előző tétel"_cp},
    {15, 0, 3, "0x77", "Következő tétel"_cp},
    {16, 0, 3, "0x81", "Utolsó tétel"_cp},
    {17, 0, 3, "0x78", "Tétel tallózása"_cp},
    {18, 0, 3, "0x7a", "Tételsor hozzáadás"_cp},
    {0, 0, 0, "", ""},
};
const CatalogueRow kCatalogueTorzs[] = {
    {1, 1, 1, "HUF", "Alap deviza"},
    {2, 1, 3, "2", "Egységár pontossága"_cp},
    {3, 1, 3, "2", "Devizás egységár pontossága"_cp},
    {4, 1, 3, "2", "Mennyiség pontossága"_cp},
    {0, 0, 0, "", ""},
};
// The partner group has no built-in parameters; the end row alone lets the loops over the
// catalogues run without a special case.
const CatalogueRow kCataloguePartner[] = {{0, 0, 0, "", ""}};
const CatalogueRow kCatalogueSzamla[] = {
    {1, 6, 3, "0", "Számla árfolyama teljesítési dátum alapján"_cp},
    {2, 6, 1, "rendszer", "Számlázás nyomtató"_cp},
    {3, 6, 5, "false", "Bizonylat azonnali nyomtatása"_cp},
    {4, 6, 5, "false", "Szállítólevél számlázás aznapi teljesítéssel"_cp},
    {5, 6, 5, "false", "Számla logó nyomtatás"_cp},
    {6, 6, 5, "false", "Számla logó cégenként"_cp},
    {7, 6, 3, "0", "Árfolyam típusa adó megállapításához"_cp},
    {8, 6, 5, "true", "Készpénzes számla mint kiegyenlített"_cp},
    {9, 6, 5, "true", "Érvénytelenítés mint kiegyenlítés"_cp},
    {10, 6, 3, "1", "Alap fizetésimód"_cp},
    {11, 6, 3, "0", "Számla pontosság"_cp},
    {12, 6, 3, "2", "Devizás számla pontosság"_cp},
    {13, 6, 1, "", "E-számla nyomtató"_cp},
    {14, 6, 5, "false", "Számla aktív"_cp},
    {15, 6, 1, "", "Számla másolat nyomtató"_cp},
    {16, 6, 5, "false", "Számla PDF másolat"_cp},
    {17, 6, 1, "", "Nyugtás vásárló kód"_cp},
    {18, 6, 1, "", "Nyugta felirata"},
    {19, 6, 1, "", "Nyugta számlaszám felirata"_cp},
    {20, 6, 3, "0", "Számlázás dátuma"_cp},
    {200, 6, 5, "false", "Logó aktív"_cp},
    {201, 6, 1, "", "Logó fájlnév"_cp},
    {202, 6, 3, "0", "Logó mértékegység"_cp},
    {203, 6, 3, "0", "Logó elhelyezés"_cp},
    {204, 6, 3, "0", "Logó ismétlés"_cp},
    {205, 6, 3, "0", "Logó torzítás"_cp},
    {206, 6, 3, "0", "Logó teteje"_cp},
    {207, 6, 3, "0", "Logó bal oldal"_cp},
    {208, 6, 3, "0", "Logó szélesség"_cp},
    {209, 6, 3, "0", "Logó magasság"_cp},
    {0, 0, 0, "", ""},
};
const CatalogueRow kCatalogueKeszlet[] = {
    {1, 7, 5, "false", "Címke automatikus nyomtatása bev.-nél"_cp},
    {2, 7, 3, "2000", "Árumozgás gyűjtőkód 1. típus"_cp},
    {3, 7, 3, "2001", "Árumozgás gyűjtőkód 2. típus"_cp},
    {4, 7, 3, "0", "Negatív készlet"_cp},
    {5, 7, 5, "false", "Könyvelés módosítás"_cp},
    {6, 7, 5, "false", "Eladás csak partnerrel"_cp},
    {7, 7, 5, "false", "Szolg. rakt. könyvelés nélkül"_cp},
    {8, 7, 5, "false", "Bevételezés beszerzési áron"_cp},
    {0, 0, 0, "", ""},
};
// Indexed by page position like kPageGroup, and the two must stay in step: position 4 gives
// kCatalogueSzamla here and group 6 there, which is the group its rows carry.
const CatalogueRow* const kCatalogue[Form::kPageCount] = {nullptr,           kCatalogueGeneral, kCatalogueTorzs,
                                                     kCataloguePartner, kCatalogueSzamla,  kCatalogueKeszlet,
                                                     nullptr};

// The kinds of the named settings' fields.
enum class Kind { Integer, Text, Boolean, Date };

// One named setting: its field in the settings record, the stored parameter, the field's size and
// the caption of its control (named in the messages).
struct NamedSetting {
    // A row of the table is enough for the field to be created, captioned, loaded and written out,
    // since those steps walk the table; its control still has to be bound in the constructor.
    // reload reads the settings of groups 0, 1, 6 and 7, so a setting of another group would need
    // a readSettings call of its own.
    const char* field;
    int group;
    int index;
    // Decides the field type in the settings record, the column of the parameter row the value is
    // read from and, through StoredKind, the kind it is written as.
    Kind kind;
    // Used for Text fields alone, the others carry 0. Several allow 64, more than the 50 a
    // parameter holds, so textTooLong has to check before a save.
    int size;
    const char* label;
};

// In the order the settings are written.
const NamedSetting kNamedSettings[] = {
    {"arprec", 1, 2, Kind::Integer, 0, "Forintos egységár pontossága"_cp},
    {"devizasarprec", 1, 3, Kind::Integer, 0, "Devizás egységár pontossága"_cp},
    {"mennyisegprec", 1, 4, Kind::Integer, 0, "Mennyiségek pontossága"_cp},
    {"adoarfolyamtipus", 6, 7, Kind::Integer, 0, "Árfolyam az adó megállapításához"_cp},
    {"keszpmintkiegyenlitett", 6, 8, Kind::Boolean, 0, "Készpénzes számla kiegyenlített"_cp},
    {"ervmintkiegyenlites", 6, 9, Kind::Boolean, 0, "Érvénytelenített és érvénytelenítő számla kiegyenlített"_cp},
    {"szamlaprec", 6, 11, Kind::Integer, 0, "Forintos számla pontosság"_cp},
    {"devszamlaprec", 6, 12, Kind::Integer, 0, "Devizás számla pontosság"_cp},
    {"szlamasolat", 6, 16, Kind::Boolean, 0, "Számla PDF másolat készítése aktív"_cp},
    {"szamlanyomtato", 6, 2, Kind::Text, 64, "Számlazás nyomtató"_cp},
    {"eszlanyomtato", 6, 13, Kind::Text, 64, "E-számla nyomtató"_cp},
    {"eszlaaktiv", 6, 14, Kind::Boolean, 0, "Aktív "_cp},
    {"szlamasolatnyomtato", 6, 15, Kind::Text, 64, "Számla másolat PDF nyomtató"_cp},
    {"nyugtavevo", 6, 17, Kind::Text, 7, "Készpénzes vásárló"_cp},
    {"nyugtafejlec", 6, 18, Kind::Text, 31, "Blokk fejléce"_cp},
    {"nyugtaszamcimke", 6, 19, Kind::Text, 31, "Blokk számozás címke"_cp},
    {"szamlakelte", 6, 20, Kind::Date, 0, "Számlázás dátuma"_cp},
    {"blokkport", 0, 2, Kind::Text, 64, "Blokknyomtató"_cp},
    {"karakterport", 0, 3, Kind::Text, 64, "Port"},
    {"karakterkodlap", 0, 4, Kind::Text, 31, "Konvertálás kódlap szerint"_cp},
    {"karaktervezerles", 0, 5, Kind::Text, 64, "Vezérlés"_cp},
    {"zebraport", 0, 6, Kind::Text, 64, "Zebra nyomtató portja"_cp},
    {"zebrakodlap", 0, 7, Kind::Text, 31, "Karakterkészlet"_cp},
    {"zebravezerles", 0, 8, Kind::Text, 64, "Vezérlési mód"_cp},
    {"autocimke", 7, 1, Kind::Boolean, 0, "Automatikus cimke nyomtatás bevételezéskor"_cp},
    {"negativkeszlet", 7, 4, Kind::Integer, 0, "Negatív készlet"_cp},
    {"arugyujtotipus1", 7, 2, Kind::Integer, 0, "Árumozgás 1. gyűjtőkód típus"_cp},
    {"arugyujtotipus2", 7, 3, Kind::Integer, 0, "Árumozgás 2. gyűjtőkód típus"_cp},
    {"rkonyvmodosit", 7, 5, Kind::Boolean, 0, "Könyvelés módosítható"_cp},
    {"eladascsakpartnerrel", 7, 6, Kind::Boolean, 0, "Eladás csak partnerrel"_cp},
    {"szolgkonyvnelkul", 7, 7, Kind::Boolean, 0, "Szolgáltatások raktári könyvelés nélkül"_cp},
    {"bevbeszerzesiar", 7, 8, Kind::Boolean, 0, "Bevételezés utolsó beszerzési áron"_cp},
};

// The parameter kind a named setting is stored as (a date as its YYYYMMDD integer).
int StoredKind(Kind k) {
    // Integer and Date share the default branch; a Date differs only in how writeSettings makes
    // its text and how SettingFromRow reads it back.
    switch (k) {
        case Kind::Text: return kParamText;
        case Kind::Boolean: return kParamLogical;
        default: return kParamInteger;
    }
}

// Adds group × 1000 to the integer field of a row.
class moduloffset : public CdsFieldOperator<TIntegerField> {
public:
    explicit moduloffset(int group) : group_(group) {}
    bool apply(TIntegerField* field) override {
        // Adds to whatever is there, so a second pass over the same rows would shift them twice;
        // initForm refills the catalogue before it applies this. Index 13 of group 6 becomes 6013.
        field->SetAsInteger(field->AsInteger() + group_ * 1000);
        return true;
    }

private:
    int group_;
};

// Every row of the source (its filter off meanwhile) into the emptied target, record by record.
void CopyParamRows(TDBWParamCDS* target, TDBWParamCDS* source) {
    if (!target || !source) return;
    const bool filtered = source->Filtered();
    // With the filter on, the loop would miss the hidden rows: the general page shows only keys
    // below 500, yet the module's copy has to receive the others too.
    if (filtered) source->SetFiltered(false);
    // The walk below leaves the source at its end, so the place is noted here and restored last,
    // after the filter is back on; by then the bookmark may no longer be valid, hence the test
    // there.
    const TBookmark at = source->GetBookmark();
    target->DisableControls();
    try {
        target->EmptyDataSet();
        str50param_rec rec{};
        for (source->First(); !source->Eof(); source->Next()) {
            // One buffer serves all rows. Zeroing it each time keeps a short text or an unwritten
            // member from carrying bytes of the previous row.
            std::memset(&rec, 0, sizeof rec);
            source->fieldsToRecord(&rec);
            target->Append();
            target->recordToFields(&rec);
            target->Post();
        }
        target->First();
    } catch (...) {
        // The target may be half filled at this point. Its controls and the source's filter are
        // put back, and the error goes on to the caller.
        target->EnableControls();
        if (filtered) source->SetFiltered(true);
        throw;
    }
    target->EnableControls();
    if (filtered) source->SetFiltered(true);
    if (!at.empty() && source->BookmarkValid(at)) source->GotoBookmark(at);
}

// What a row holds, to tell a changed row from one as it was read.
std::string RowValues(TDBWParamCDS* ds) {
    // The key kod is left out because remember uses it as the map key of this string. Lookup and
    // calculated fields are left out as well, since they follow from stored ones.
    std::string out;
    for (TField* f : std::initializer_list<TField*>{ds->modul, ds->tipus, ds->egeszertek, ds->szamertek, ds->datumertek,
                                                    ds->boolertek, ds->ertek, ds->jog}) {
        // Null becomes the byte 1 and each value is closed by the byte 2. So null differs from an
        // empty text, and the neighbours "ab", "c" do not read the same as "a", "bc".
        out += f->IsNull() ? std::string("\x01") : f->AsString().str();
        out += '\x02';
    }
    return out;
}

// The catalogue rows of a group made into rows of another kind, ended by an empty one.
template <class Row, class Make>
std::vector<Row> CatalogueAs(const CatalogueRow* table, Make make) {
    // A null table yields the closing row alone. That row is value-initialised, so its number is
    // 0, the same end sign the source tables use.
    std::vector<Row> out;
    for (const CatalogueRow* r = table; r && r->index != 0; ++r) out.push_back(make(*r));
    out.push_back(Row{});
    return out;
}

// The catalogue rows of a group as rows of a catalogue dataset.
std::vector<cfg_rec> CatalogueCfgRows(const CatalogueRow* table) {
    return CatalogueAs<cfg_rec>(table, [](const CatalogueRow& r) {
        cfg_rec c{};
        c.kod = r.index;
        c.modul = r.group;
        c.tipus = r.kind;
        // The record starts out zeroed and at most size - 1 bytes are copied, so a text that is
        // too long is cut but still terminated.
        std::strncpy(c.ertek, r.value, sizeof c.ertek - 1);
        std::strncpy(c.nev, r.name, sizeof c.nev - 1);
        return c;
    });
}

// The catalogue rows of a group as parameter defaults.
std::vector<ParamDefault> CatalogueDefaults(const CatalogueRow* table) {
    return CatalogueAs<ParamDefault>(table, [](const CatalogueRow& r) {
        ParamDefault d{};
        // The bare index goes in here, without the group × 1000 that initForm adds to the
        // catalogue datasets; the group travels in its own member.
        d.number = r.index;
        d.module = r.group;
        d.type = r.kind;
        std::strncpy(d.defaultValue, r.value, sizeof d.defaultValue - 1);
        return d;
    });
}

// Children are placed relative to their group box, not to the sheet, so buildPages starts again
// from small offsets inside each group.
TGroupBox* Group(TComponent* owner, TWinControl* parent, const AnsiString& caption, int left, int top, int width,
                 int height) {
    auto* g = PlaceControl<TGroupBox>(owner, parent, "", left, top, width, height);
    g->SetCaption(caption);
    return g;
}

TLabel* Label(TComponent* owner, TWinControl* parent, const char* text, int left, int top, int width) {
    // Four pixels lower than asked, so a caller can pass the same top as for the 22 pixel high
    // control beside it: with top 24 the label covers 28 to 44, about the middle of 24 to 46.
    auto* l = PlaceControl<TLabel>(owner, parent, "", left, top + 4, width, 16);
    l->SetCaption(text);
    return l;
}

TDBCheckBox* Check(TComponent* owner, TWinControl* parent, const char* name, const char* text, int left, int top,
                   int width) {
    auto* c = PlaceControl<TDBCheckBox>(owner, parent, name, left, top, width, 20);
    c->SetCaption(text);
    return c;
}

}  // namespace

// ---- construction ------------------------------------------------------------------------------

TBeallitasokForm::TBeallitasokForm(TComponent* owner, FelugyeletGuiModule* module)
    : TDialogForm(owner, &BeallitasokForm), module_(module) {
    BeallitasokForm = this;
    request_.mode = fmModify;
    SetCaption("Működési paraméterek"_a);
    SetFormStyle(fsMDIChild);
    SetClientWidth(880);
    SetClientHeight(620);
    designPanel(880, 620, akLeft | akTop | akRight | akBottom);

    // the page datasets with their lookup and calculated fields, and the catalogues
    auto onChange = [this](TObject* s, TField* f) { markEditing(s, f != nullptr); };
    // The lookup fields made below refer to tipusok and modulok, so the list datasets must exist
    // before the page loop. They are still empty here; initForm fills them.
    buildLists();
    for (int page = pgGeneral; page <= pgKeszlet; ++page) {
        catalogue_[page] = new TCfgCDS(this);
        if (!catalogue_[page]->Active()) catalogue_[page]->CreateDataSet();
        auto* ds = new TDBWParamCDS(this);
        NewLookupField(this, ds, "tipusnev", "tipus", tipusok, "kod", "nev");
        NewLookupField(this, ds, "modulnev", "modul", modulok, "kod", "nev");
        // The parameter's name is not stored with the row but looked up in the page's catalogue by
        // kod. This works only because initForm raises the catalogue keys by group × 1000, the
        // form the stored keys have.
        NewLookupField(this, ds, "nev", "kod", catalogue_[page], "kod", "nev");
        NewIntegerField("sorszam", 4, ds, 1);
        createCDSWithDS(ds, pageSource_[page], onChange, this);
        if (!ds->Active()) ds->CreateDataSet();
        ds->OnCalcFields = [this](TDataSet* d) { calcSorszam(d); };
        // An assigned OnSetText takes over the storing of typed text, as usual in the VCL: the
        // field keeps nothing unless setValueText writes it. The page is captured because the
        // handler needs it to reach the right dataset and mark.
        ds->ertek->OnSetText = [this, page](TField* f, const AnsiString& text) { setValueText(page, f, text); };
        pageData_[page] = ds;
    }

    // the settings record: one row of the named settings
    settings = new TClientDataSet(this);
    // All field definitions are added before createCDSWithDS is called on the dataset; the
    // captions follow in a second loop, as FieldByName needs the finished fields.
    for (const NamedSetting& s : kNamedSettings) {
        switch (s.kind) {
            case Kind::Integer: settings->FieldDefs()->Add(s.field, ftInteger); break;
            case Kind::Text: settings->FieldDefs()->Add(s.field, ftString, s.size); break;
            case Kind::Boolean: settings->FieldDefs()->Add(s.field, ftBoolean); break;
            case Kind::Date: settings->FieldDefs()->Add(s.field, ftDate); break;
        }
    }
    createCDSWithDS(settings, settingsSource, onChange, this);
    for (const NamedSetting& s : kNamedSettings) settings->FieldByName(s.field)->SetDisplayLabel(s.label);

    buildPages();

    // The grids come from buildPages and the datasets from the loop further up, so this is the
    // first point where both exist.
    for (int page = pgGeneral; page <= pgKeszlet; ++page) setupParamGrid(page, grids_[page]);

    // the named controls on the settings record
    auto list = [&](TDBLookupComboBox* box, const char* field, TClientDataSet* ds, const char* key) {
        // Each box gets a list source of its own, owned by the form. The key column decides what
        // is stored: "kod" for the integer settings, "nev" for the text ones, where the shown name
        // itself is the value. Renaming an entry of such a list therefore orphans values saved
        // under the old name.
        setupDBLookupComboBox(box, field, settingsSource, ds, new TDataSource(this), key, "nev", nullptr);
    };
    list(cbFtArPrec, "arprec", precisions_[0], "kod");
    list(cbDevArPrec, "devizasarprec", precisions_[1], "kod");
    list(cbMennyPrec, "mennyisegprec", precisions_[2], "kod");
    list(cbSzamlaPrec, "szamlaprec", precisions_[3], "kod");
    list(cbSzamlaDevPrec, "devszamlaprec", precisions_[4], "kod");
    list(cbAdoAlapja, "adoarfolyamtipus", arfolyamTipusok, "kod");
    list(cbNegativKeszlet, "negativkeszlet", negativKeszlet, "kod");
    list(cbSzamlanyomtato, "szamlanyomtato", printers, "nev");
    list(cbSzlamasolat, "szlamasolatnyomtato", printers, "nev");
    list(cbBlokkport, "blokkport", printers, "nev");
    list(cbEszlanyomtato, "eszlanyomtato", printers, "nev");
    list(cbKarakterPort, "karakterport", ports, "nev");
    list(cbKarakterKodlap, "karakterkodlap", kodlapok, "nev");
    list(cbKarakterVezerles, "karaktervezerles", nyomtatoTipusok, "nev");
    list(cbZebraPort, "zebraport", ports, "nev");
    list(cbZebraKodlap, "zebrakodlap", karakterkeszletek, "nev");
    list(cbZebraVezerles, "zebravezerles", cimkeNyelvek, "nev");
    setupDBLookupComboBox(cbArugyujtotipus1, "arugyujtotipus1", settingsSource, gyujto1, new TDataSource(this),
                          "gyujtotipuskod", "gyujtotipusnev", nullptr);
    setupDBLookupComboBox(cbArugyujtotipus2, "arugyujtotipus2", settingsSource, gyujto2, new TDataSource(this),
                          "gyujtotipuskod", "gyujtotipusnev", nullptr);
    // Five rows are enough to show these lists whole: fillLists filters them to the codes 0 to 4.
    for (TDBLookupComboBox* b : {cbFtArPrec, cbDevArPrec, cbMennyPrec}) b->SetDropDownRows(5);
    // The fields are looked up by name in the settings record, so the names must match
    // kNamedSettings. The empty entry at the end closes the table.
    FieldBind table[] = {{edSzamlaKelte, settings->FieldByName("szamlakelte")},
                         {chkStornoKiegy, settings->FieldByName("ervmintkiegyenlites")},
                         {chkKeszpenzesKiegy, settings->FieldByName("keszpmintkiegyenlitett")},
                         {chkSzlamasolat, settings->FieldByName("szlamasolat")},
                         {edNyugtaVevo, settings->FieldByName("nyugtavevo")},
                         {edNyugtaFejlec, settings->FieldByName("nyugtafejlec")},
                         {edNyugtaSorszam, settings->FieldByName("nyugtaszamcimke")},
                         {chkEszlaAktiv, settings->FieldByName("eszlaaktiv")},
                         {chkKonyvModositas, settings->FieldByName("rkonyvmodosit")},
                         {chkEladasCsakPart, settings->FieldByName("eladascsakpartnerrel")},
                         {chkSzolgkonyveles, settings->FieldByName("szolgkonyvnelkul")},
                         {chkBevbeszerzesiar, settings->FieldByName("bevbeszerzesiar")},
                         {chkAutocimke, settings->FieldByName("autocimke")},
                         {}};
    bindFields(settingsSource, table);
    // One less than the field sizes 7, 31 and 31 in kNamedSettings; when a size changes there, the
    // limit here has to follow.
    edNyugtaVevo->SetMaxLength(6);
    edNyugtaFejlec->SetMaxLength(30);
    edNyugtaSorszam->SetMaxLength(30);

    // the cash customer: the link and the browse key of its edit open the partner search
    labNyugtaVevo->OnClick = [this](TObject* s) { BrowseField(s); };
    // The label and the edit lead to the same handler, so a click on the link and the browse key
    // on the edit behave alike.
    const BrowseFieldEntry browse[] = {{labNyugtaVevo, 0, [this](TObject* s) { browseNyugtaVevo(s); }},
                                       {edNyugtaVevo, 0, [this](TObject* s) { browseNyugtaVevo(s); }},
                                       {}};
    setBrowseFields(browse);

    pageCfg->SetActivePageIndex(pgMukodes);
    applyVisibility();

    btnSync->OnClick = [this](TObject* s) { btnSyncClick(s); };
    edArchivumPath->SetReadOnly(true);
    initActionSetup(actionSetup, 1);
}

TBeallitasokForm::~TBeallitasokForm() {
    DoDestroy();
    // The customizers are made with plain new in setupParamGrid and held as raw pointers, so the
    // form has to delete them itself. Entries of pages without a grid need no test, as deleting
    // null does nothing.
    for (GridCustomizer*& c : customizers_) {
        delete c;
        c = nullptr;
    }
    // The test keeps this form from clearing a pointer that names another window.
    if (BeallitasokForm == this) BeallitasokForm = nullptr;
}

void TBeallitasokForm::buildLists() {
    // The two column names are the ones fillLists passes to FillNyomtatok, so they must change
    // together. The width of 64 equals that of the printer fields in kNamedSettings, into which
    // the chosen name goes.
    printers = new TClientDataSet(this);
    printers->FieldDefs()->Add("kod", ftInteger);
    printers->FieldDefs()->Add("nev", ftString, 64);
    printers->CreateDataSet();
    for (TNevCDS** l : {&ports, &kodlapok, &nyomtatoTipusok, &karakterkeszletek, &cimkeNyelvek, &arfolyamTipusok,
                        &negativKeszlet, &tipusok, &modulok})
        CreateCDS(*l, this);
    // Separate lists, because the filter belongs to the dataset: fillLists gives the invoice
    // precisions a narrower one than the price and quantity precisions.
    for (TNevCDS*& l : precisions_) CreateCDS(l, this);
    CreateCDS(gyujto1, this);
    CreateCDS(gyujto2, this);
}

void TBeallitasokForm::buildPages() {
    pageCfg = PlaceControl<TPageControl>(this, panMain, "pageCfg", 0, 0, 880, 620);
    pageCfg->SetAlign(alClient);
    auto sheet = [&](const char* name, const char* caption) {
        auto* s = new TTabSheet(this);
        s->Name = name;
        s->SetPageControl(pageCfg);
        s->SetCaption(caption);
        return s;
    };
    // The order of these calls is the page numbering. kPageGroup, kCatalogue and the form's
    // per-page arrays are all indexed by it, so a sheet put in between shifts each page after it
    // and needs all of them changed.
    sheetMukodes = sheet("sheetMukodes", "Működés"_cp);
    sheetGeneral = sheet("sheetGeneral", "Általános"_cp);
    sheetTorzs = sheet("sheetTorzs", "Törzsadatok"_cp);
    sheetPartner = sheet("sheetPartner", "Partnerek");
    sheetSzamla = sheet("sheetSzamla", "Számlázás"_cp);
    sheetKeszlet = sheet("sheetKeszlet", "Készletkezelés"_cp);
    sheetNyomtatas = sheet("sheetNyomtatas", "Nyomtatók"_cp);

    auto combo = [&](TWinControl* parent, const char* name, int left, int top, int width) {
        return PlaceControl<TDBLookupComboBox>(this, parent, name, left, top, width, 22);
    };
    auto edit = [&](TWinControl* parent, const char* name, int left, int top, int width) {
        return PlaceControl<TQzDBEdit>(this, parent, name, left, top, width, 22);
    };
    // a grid with its explanation memo
    auto gridWithMemo = [&](TWinControl* parent, const char* name, int page, int left, int top, int width,
                            int height) {
        // The given width is shared out: 280 for the memo, 10 for the gap, the rest for the grid.
        // With left 10 and width 860 the grid covers 10 to 580 and the memo 590 to 870.
        auto* g = PlaceControl<TDBGrid>(this, parent, name, left, top, width - 290, height);
        // Noted for setupParamGrid, which wires the grid to its dataset, and for pageOf, which
        // finds the page from the grid.
        grids_[page] = g;
        Label(this, parent, "Magyarázat"_cp, left + width - 280, top - 4, 200);
        // The memo starts 16 lower than the grid to leave room for its heading and is 16 shorter,
        // so both end on the same line: 26 + 540 and 42 + 524 are both 566.
        auto* m = PlaceControl<TMemo>(this, parent, "", left + width - 280, top + 16, 280, height - 16);
        m->SetReadOnly(true);
        return g;
    };

    // Működés
    grpPontossag = Group(this, sheetMukodes, " Alapértelmezett pontosságok "_cp, 10, 10, 440, 126);
    constexpr int kPrecLabel = 230;
    Label(this, grpPontossag, "Forintos egységár pontossága"_cp, 12, 24, kPrecLabel);
    cbFtArPrec = combo(grpPontossag, "cbFtArPrec", 250, 24, 170);
    Label(this, grpPontossag, "Devizás egységár pontossága"_cp, 12, 56, kPrecLabel);
    cbDevArPrec = combo(grpPontossag, "cbDevArPrec", 250, 56, 170);
    Label(this, grpPontossag, "Mennyiségek pontossága"_cp, 12, 88, kPrecLabel);
    cbMennyPrec = combo(grpPontossag, "cbMennyPrec", 250, 88, 170);
    btnSync = PlaceControl<TButton>(this, sheetMukodes, "btnSync", 10, 150, 220, 28);
    btnSync->SetCaption("Új beállítások betöltése"_cp);

    // Általános, Törzsadatok, Partnerek
    gridSystem = gridWithMemo(sheetGeneral, "gridSystem", pgGeneral, 10, 26, 860, 540);
    gridTorzs = gridWithMemo(sheetTorzs, "gridTorzs", pgTorzs, 10, 26, 860, 540);
    gridPartner = gridWithMemo(sheetPartner, "gridPartner", pgPartner, 10, 26, 860, 540);

    // Számlázás
    constexpr int kL = 12, kLW = 198, kC = 214, kR = 458, kRW = 410, kRL = 170, kRC = 186;
    grpSzamlaMukodes = Group(this, sheetSzamla, " Működés "_cp, 10, 10, 440, 218);
    Label(this, grpSzamlaMukodes, "Árfolyam az adó megállapításához"_cp, kL, 22, kLW);
    cbAdoAlapja = combo(grpSzamlaMukodes, "cbAdoAlapja", kC, 22, 210);
    Label(this, grpSzamlaMukodes, "Forintos számla pontosság"_cp, kL, 52, kLW);
    cbSzamlaPrec = combo(grpSzamlaMukodes, "cbSzamlaPrec", kC, 52, 140);
    Label(this, grpSzamlaMukodes, "Devizás számla pontosság"_cp, kL, 82, kLW);
    cbSzamlaDevPrec = combo(grpSzamlaMukodes, "cbSzamlaDevPrec", kC, 82, 140);
    Label(this, grpSzamlaMukodes, "Számlázás dátuma"_cp, kL, 112, kLW);
    edSzamlaKelte = edit(grpSzamlaMukodes, "edSzamlaKelte", kC, 112, 100);
    chkStornoKiegy = Check(this, grpSzamlaMukodes, "chkStornoKiegy",
                           "Érvénytelenített és érvénytelenítő számla kiegyenlített"_cp, kL, 148, 416);
    chkKeszpenzesKiegy =
        Check(this, grpSzamlaMukodes, "chkKeszpenzesKiegy", "Készpénzes számla kiegyenlített"_cp, kL, 178, 416);

    grpSzamlaNyomtatas = Group(this, sheetSzamla, " Számla nyomtatás "_cp, kR, 10, kRW, 218);
    Label(this, grpSzamlaNyomtatas, "Számlazás nyomtató"_cp, kL, 22, kRL);
    cbSzamlanyomtato = combo(grpSzamlaNyomtatas, "cbSzamlanyomtato", kRC, 22, 210);
    Label(this, grpSzamlaNyomtatas, "Számla másolat PDF nyomtató"_cp, kL, 52, kRL);
    cbSzlamasolat = combo(grpSzamlaNyomtatas, "cbSzlamasolat", kRC, 52, 210);
    chkSzlamasolat =
        Check(this, grpSzamlaNyomtatas, "chkSzlamasolat", "Számla PDF másolat készítése aktív"_cp, kL, 84, 386);
    Label(this, grpSzamlaNyomtatas, "Számla másolatok javasolt archívuma (adatbázis mellett)"_cp, kL, 114, 386);
    edArchivumPath = PlaceControl<TEdit>(this, grpSzamlaNyomtatas, "edArchivumPath", kL, 140, 384, 22);

    grpBlokk = Group(this, sheetSzamla, " Blokk nyomtatás "_cp, 10, 236, 440, 150);
    Label(this, grpBlokk, "Blokknyomtató"_cp, kL, 22, kLW);
    cbBlokkport = combo(grpBlokk, "cbBlokkport", kC, 22, 210);
    // Placed directly and not through Label, so the 4 pixels that Label adds are written out: 56
    // beside the edit at 52. It has to be a link, as a click on it opens the partner search.
    labNyugtaVevo = PlaceControl<TLabelLink>(this, grpBlokk, "labNyugtaVevo", kL, 56, kLW - 20, 16);
    labNyugtaVevo->SetCaption("Készpénzes vásárló"_cp);
    // Loaded normally runs when a form is read from its stream. This window is built in code, so
    // the call is made by hand, after the caption is set.
    labNyugtaVevo->Loaded();
    edNyugtaVevo = edit(grpBlokk, "edNyugtaVevo", kC, 52, 90);
    Label(this, grpBlokk, "Blokk fejléce"_cp, kL, 82, kLW);
    edNyugtaFejlec = edit(grpBlokk, "edNyugtaFejlec", kC, 82, 210);
    Label(this, grpBlokk, "Blokk számozás címke"_cp, kL, 112, kLW);
    edNyugtaSorszam = edit(grpBlokk, "edNyugtaSorszam", kC, 112, 210);

    grpESzamla = Group(this, sheetSzamla, " E-számla "_cp, kR, 236, kRW, 150);
    Label(this, grpESzamla, "E-számla nyomtató"_cp, kL, 22, kRL);
    cbEszlanyomtato = combo(grpESzamla, "cbEszlanyomtato", kRC, 22, 210);
    chkEszlaAktiv = Check(this, grpESzamla, "chkEszlaAktiv", "Aktív "_cp, kL, 54, 200);
    auto* info = Label(this, grpESzamla,
                       "Az elektronikus számla a kiválasztott nyomtatón, aláírt PDF fájlként készül."_cp, kL, 84, 386);
    info->SetWordWrap(true);
    info->SetHeight(40);

    panSzamlaReszletek = PlaceControl<TPanel>(this, sheetSzamla, "panSzamlaReszletek", 10, 394, 860, 200);
    panSzamlaReszletek->SetBevelOuter(bvNone);
    gridSzamla = gridWithMemo(panSzamlaReszletek, "gridSzamla", pgSzamla, 0, 20, 860, 180);

    // Készletkezelés
    grpKeszletMukodes = Group(this, sheetKeszlet, " Működés "_cp, 10, 10, 560, 250);
    Label(this, grpKeszletMukodes, "Negatív készlet"_cp, kL, 22, kLW);
    cbNegativKeszlet = combo(grpKeszletMukodes, "cbNegativKeszlet", kC, 22, 200);
    Label(this, grpKeszletMukodes, "Árumozgás 1. gyűjtőkód típus"_cp, kL, 52, kLW);
    cbArugyujtotipus1 = combo(grpKeszletMukodes, "cbArugyujtotipus1", kC, 52, 300);
    Label(this, grpKeszletMukodes, "Árumozgás 2. gyűjtőkód típus"_cp, kL, 82, kLW);
    cbArugyujtotipus2 = combo(grpKeszletMukodes, "cbArugyujtotipus2", kC, 82, 300);
    chkKonyvModositas = Check(this, grpKeszletMukodes, "chkKonyvModositas", "Könyvelés módosítható"_cp, kL, 116, 530);
    chkEladasCsakPart = Check(this, grpKeszletMukodes, "chkEladasCsakPart", "Eladás csak partnerrel"_cp, kL, 146, 530);
    chkSzolgkonyveles = Check(this, grpKeszletMukodes, "chkSzolgkonyveles",
                              "Szolgáltatások raktári könyvelés nélkül"_cp, kL, 176, 530);
    chkBevbeszerzesiar = Check(this, grpKeszletMukodes, "chkBevbeszerzesiar",
                               "Bevételezés utolsó beszerzési áron"_cp, kL, 206, 530);
    panKeszletReszletek = PlaceControl<TPanel>(this, sheetKeszlet, "panKeszletReszletek", 10, 270, 860, 320);
    panKeszletReszletek->SetBevelOuter(bvNone);
    gridKeszlet = gridWithMemo(panKeszletReszletek, "gridKeszlet", pgKeszlet, 0, 20, 860, 300);

    // Nyomtatók
    grpKarakteres = Group(this, sheetNyomtatas, " Karakteres nyomtatás "_cp, 10, 10, 460, 120);
    Label(this, grpKarakteres, "Port", kL, 22, 180);
    cbKarakterPort = combo(grpKarakteres, "cbKarakterPort", 196, 22, 160);
    Label(this, grpKarakteres, "Konvertálás kódlap szerint"_cp, kL, 52, 180);
    cbKarakterKodlap = combo(grpKarakteres, "cbKarakterKodlap", 196, 52, 160);
    Label(this, grpKarakteres, "Vezérlés"_cp, kL, 82, 180);
    cbKarakterVezerles = combo(grpKarakteres, "cbKarakterVezerles", 196, 82, 160);
    grpCimke = Group(this, sheetNyomtatas, " Cimke nyomtatás "_cp, kR, 10, kRW, 180);
    Label(this, grpCimke, "Zebra nyomtató portja"_cp, kL, 22, 180);
    cbZebraPort = combo(grpCimke, "cbZebraPort", 196, 22, 160);
    Label(this, grpCimke, "Karakterkészlet"_cp, kL, 52, 180);
    cbZebraKodlap = combo(grpCimke, "cbZebraKodlap", 196, 52, 160);
    Label(this, grpCimke, "Vezérlési mód"_cp, kL, 82, 180);
    cbZebraVezerles = combo(grpCimke, "cbZebraVezerles", 196, 82, 160);
    chkAutocimke = Check(this, grpCimke, "chkAutocimke", "Automatikus cimke nyomtatás bevételezéskor"_cp, kL, 112, 430);
    Label(this, grpCimke, "Cimkenyomtatás formátuma"_cp, kL, 142, 180);
    cbAutoformatum = PlaceControl<TComboBox>(this, grpCimke, "cbAutoformatum", 196, 142, 160, 22);
    grpNyomtatasok = Group(this, sheetNyomtatas, " Nyomtatások "_cp, 10, 140, 460, 60);
    Label(this, grpNyomtatasok, "Alapértelmezett nyomtató"_cp, kL, 22, 180);
    cbDefPrinter = PlaceControl<TComboBox>(this, grpNyomtatasok, "cbDefPrinter", 196, 22, 250, 22);
}

void TBeallitasokForm::setupParamGrid(int page, TDBGrid* grid) {
    grid->SetDataSource(pageSource_[page]);
    auto* c = new GridCustomizer(grid, clNone, clNone);
    customizers_[page] = c;
    TDBWParamCDS* ds = pageData_[page];
    c->addColumn("sorszam", 30, true)->Title()->SetCaption("#");
    c->addColumn("nev", 100, false)->Title()->SetCaption("Név"_cp);
    c->addColumn(ds->ertek, 80, true)->Title()->SetCaption("Érték"_cp);
    // A TColor holds blue, green and red from the high byte down, so this is red 250, green 246,
    // blue 233, a pale cream.
    SetupGridLook(c, 0, static_cast<TColor>(233 << 16 | 246 << 8 | 250), clBlue);
    // Row selection would keep the grid from opening a cell editor, which the value column needs.
    grid->SetOptions(grid->Options() & ~dgRowSelect);
    // Everything but the value is read-only: the number is calculated and the name looked up, so
    // neither could be stored.
    for (int i = 0; i < grid->Columns()->Count(); ++i)
        grid->Columns()->Items(i)->ReadOnly = grid->Columns()->Items(i)->Field() != ds->ertek;
    grid->SetInPlaceEditing(true);
    // A logical value is switched by a click on its cell, not by typing, and drawn as a check box
    // by the handler below. Both compare the column's field with ertek, so the other columns
    // behave as usual.
    grid->OnCellClick = [this, grid](TColumn* column) { toggleSwitchCell(grid, column); };
    c->OnDrawCell = [this, page](TObject*, const TRect& r, int, TColumn* column, TGridDrawState) {
        drawSwitchCell(page, r, column);
    };
}

void TBeallitasokForm::applyVisibility() {
    const NimbrelComplexity* sw = module_ ? &module_->Switches() : nullptr;
    // Without a module every switch counts as off and the variant test fails, so only the sheets
    // and groups that depend on neither remain.
    auto on = [&](int index) { return sw && sw->IsOn(index); };
    const bool details = on(kParameterReszletek);
    const bool variant7 = module_ && module_->Context().productVariant == 7;
    sheetGeneral->SetTabVisible(details);
    sheetTorzs->SetTabVisible(variant7);
    sheetPartner->SetTabVisible(variant7);
    // Hidden whatever the switches say. The two groups on it that depend on a switch are still set
    // below, and their controls stay bound to the settings record, so these values are loaded and
    // written like the others.
    sheetNyomtatas->SetTabVisible(false);
    setVisibleEnable(panSzamlaReszletek, details);
    setVisibleEnable(panKeszletReszletek, details);
    setVisibleEnable(grpKarakteres, on(kKarakteresNyomtatas));
    setVisibleEnable(grpCimke, on(kZebraNyomtatas));
    setVisibleEnable(grpBlokk, on(kEgyszerusitettSzamla));
    setVisibleEnable(grpESzamla, on(kESzamla));
}

// ---- first show, lists ---------------------------------------------------------------------------

void TBeallitasokForm::initForm() {
    TQzBaseForm::initForm();
    // The lists come first: the lookups of the page datasets and the boxes on the settings record
    // show their texts from them.
    fillLists();
    for (int page = pgGeneral; page <= pgKeszlet; ++page) {
        TCfgCDS* cfg = catalogue_[page];
        // Emptied before it is filled, so the keys start from the plain index and the offset below
        // is added exactly once.
        cfg->EmptyDataSet();
        AppendCfgRows(cfg, CatalogueCfgRows(kCatalogue[page]).data());
        // Group 0 would add 0 × 1000, so the pass over its rows is spared.
        if (kPageGroup[page] != 0) {
            moduloffset offset(kPageGroup[page]);
            ApplyToAllRows(cfg->kod, offset);
        }
    }
    const DataModules d = dataModules();
    // The code is padded to three digits: 7 gives 007\archivum\szamla. Without the supervision
    // data module the path begins with 000. The box is read-only and belongs to no setting.
    edArchivumPath->SetText(AnsiString::Format("%03d\\archivum\\szamla", d.felugyelet ? d.felugyelet->GetCegkod() : 0));
    fillNegativKeszlet();
    fillGyujtotipusok();
    // "Könyvelés módosítható" only with the stock module's database editor switch
    KeszletGuiModule* keszlet = GetKeszletGuiModule();
    // The Visible test ties the shift below to the moment the box disappears; once it is hidden,
    // another pass would not move the boxes a second time.
    if (!(keszlet && keszlet->Switches().IsOn(kDbEditor)) && chkKonyvModositas->Visible()) {
        setVisibleEnable(chkKonyvModositas, false);
        // the check boxes below close up
        constexpr int kRow = 30;
        // Each box moves up by the 30 pixels of one row: 146 to 116, 176 to 146, 206 to 176. The
        // group shrinks from 250 to 220 and the panel below follows from 270 to 240, so no gap
        // remains.
        for (TControl* c : std::initializer_list<TControl*>{chkEladasCsakPart, chkSzolgkonyveles, chkBevbeszerzesiar})
            c->SetTop(c->Top() - kRow);
        grpKeszletMukodes->SetHeight(grpKeszletMukodes->Height() - kRow);
        panKeszletReszletek->SetTop(panKeszletReszletek->Top() - kRow);
    }
    // A modal window is loaded from here with the request prepared in the constructor; otherwise
    // OpenBeallitasokForm passes its own request once the form is shown.
    if (isModal()) runRequest(&request_);
}

void TBeallitasokForm::fillLists() {
    // One guard is handed from list to list, so a list is covered only while it is being filled.
    // Each record store lives in an inner block and is gone before the guard moves on.
    EnableControlsGuard guard(modulok, true);
    {
        modulok->EmptyDataSet();
        CDSRecStore<nev_rec, 0> store(modulok);
        QzFelugyelet::ListModulok(store);
    }
    guard.reset(tipusok);
    {
        tipusok->EmptyDataSet();
        CDSRecStore<nev_rec, 0> store(tipusok);
        const DataModules d = dataModules();
        // Without the data module or its parameter service the list stays empty, and the grids
        // then show no text for the kind.
        if (d.felugyelet && d.felugyelet->GetParam()) d.felugyelet->GetParam()->ListParamTipusok(store);
    }
    auto fill = [&](TNevCDS* ds, int (*filler)(TDataSet*)) {
        guard.reset(ds);
        ds->EmptyDataSet();
        filler(ds);
    };
    fill(ports, &QzFelugyelet::FillPortok);
    fill(kodlapok, &QzFelugyelet::FillKodlapok);
    fill(nyomtatoTipusok, &QzFelugyelet::FillNyomtatoTipusok);
    fill(karakterkeszletek, &QzFelugyelet::FillKarakterkeszletek);
    fill(cimkeNyelvek, &QzFelugyelet::FillCimkenyomtatoNyelvek);
    guard.reset(printers);
    printers->EmptyDataSet();
    QzFelugyelet::FillNyomtatok(printers, "kod", "nev", nullptr);
    // the precisions: "alap" never, the tens, hundreds and thousands neither
    const DataModules d = dataModules();
    DBWBiltosys* biltosys = d.felugyelet ? d.felugyelet->GetBiltosys() : nullptr;
    for (size_t i = 0; i < precisions_.size(); ++i) {
        TNevCDS* ds = precisions_[i];
        guard.reset(ds);
        ds->EmptyDataSet();
        if (biltosys) biltosys->FillKerekitesek(ds, true);
        // Deleted by key before the index is changed and the filter set; code 100 would not pass
        // the filter anyway, but is removed from the rows themselves.
        if (ds->FindKey({Variant(100)})) ds->Delete();
        ds->SetIndexName("DEFAULT_ORDER");
        // The first three lists (prices and quantity) offer 0 to 4, the last two (invoice totals)
        // 1 to 4. Negative codes fall out of both.
        ds->SetFilter(i < 3 ? "kod >= 0 and kod <= 4" : "kod > 0 and kod <= 4");
        ds->SetFiltered(true);
        ds->First();
    }
    guard.reset(arfolyamTipusok);
    {
        arfolyamTipusok->EmptyDataSet();
        CDSRecStore<nev_rec, 0> store(arfolyamTipusok);
        if (d.felugyelet && d.felugyelet->GetParam()) d.felugyelet->GetParam()->ListArfolyamTipusok(store);
    }
    // The last list is let go before the boxes rebuild, so they read from finished lists. The
    // boxes for negative stock and the collecting types are rebuilt by the methods that fill their
    // lists.
    guard.reset(nullptr);
    for (TDBLookupComboBox* b : {cbFtArPrec, cbDevArPrec, cbMennyPrec, cbSzamlaPrec, cbSzamlaDevPrec, cbAdoAlapja,
                                 cbSzamlanyomtato, cbSzlamasolat, cbBlokkport, cbEszlanyomtato, cbKarakterPort,
                                 cbKarakterKodlap, cbKarakterVezerles, cbZebraPort, cbZebraKodlap, cbZebraVezerles})
        b->RebuildList();
}

void TBeallitasokForm::fillNegativKeszlet() {
    EnableControlsGuard guard(negativKeszlet, true);
    negativKeszlet->EmptyDataSet();
    // The code is what gets stored, as parameter 4 of group 7; the name is only shown. Texts may
    // be reworded, but a changed code gives a new meaning to values already saved.
    const std::pair<int, const char*> rows[] = {{1, "Tiltott"}, {2, "Figyelmeztetés"_cp}, {3, "Engedélyezve"_cp}};
    for (const auto& [code, name] : rows) {
        negativKeszlet->Append();
        negativKeszlet->kod->SetAsInteger(code);
        negativKeszlet->nev->SetAsString(name);
        negativKeszlet->Post();
    }
    guard.reset(nullptr);
    cbNegativKeszlet->RebuildList();
}

void TBeallitasokForm::fillGyujtotipusok() {
    const DataModules d = dataModules();
    DBWBiltosys* biltosys = d.felugyelet ? d.felugyelet->GetBiltosys() : nullptr;
    // Both datasets receive the same rows. They are kept apart so that each box has a list with a
    // current row of its own, and choosing in one does not move the other.
    for (TDBWGyujtotipusCDS* ds : {gyujto1, gyujto2}) {
        EnableControlsGuard guard(ds, true);
        ds->EmptyDataSet();
        if (biltosys) {
            CDSRecStore<gyujtotipus_rec, dbrec::biltosys::GYUJTOTIPUS> store(ds);
            biltosys->ReadGyujtotipusok(store);
        }
    }
    cbArugyujtotipus1->RebuildList();
    cbArugyujtotipus2->RebuildList();
}

// ---- the data modules ----------------------------------------------------------------------------

TBeallitasokForm::DataModules TBeallitasokForm::dataModules() const {
    // Collected anew on each use and not kept, since a module may be absent. Its pointer is then
    // null, and the code that uses the result tests each one before calling through it.
    DataModules d;
    d.felugyelet = module_ ? module_->Front()->GetDMod() : nullptr;
    if (TorzsGuiModule* m = GetTorzsGuiModule()) d.torzs = m->Front()->GetDMod();
    if (PartnerGuiModule* m = GetPartnerGuiModule()) d.partner = m->Front()->GetDMod();
    if (SzamlaGuiModule* m = GetSzamlaGuiModule()) d.szamla = m->Front()->GetDMod();
    if (KeszletGuiModule* m = GetKeszletGuiModule()) d.keszlet = m->Front()->GetDMod();
    return d;
}

TDBWParamCDS* TBeallitasokForm::moduleCopy(const DataModules& d, int page) const {
    switch (page) {
        case pgGeneral: return d.felugyelet ? d.felugyelet->GetParamCDS() : nullptr;
        case pgTorzs: return d.torzs ? d.torzs->GetParamCDS() : nullptr;
        case pgPartner: return d.partner ? d.partner->GetParamCDS() : nullptr;
        case pgSzamla: return d.szamla ? d.szamla->GetParamCDS() : nullptr;
        case pgKeszlet: return d.keszlet ? d.keszlet->GetParamCDS() : nullptr;
        default: return nullptr;
    }
}

void TBeallitasokForm::copyToModules() {
    // Runs after a load and after a save in which no page failed, so the modules work with the
    // parameters this window shows. Modules that are not present are passed over.
    const DataModules d = dataModules();
    for (int page = pgGeneral; page <= pgKeszlet; ++page)
        if (TDBWParamCDS* copy = moduleCopy(d, page)) CopyParamRows(copy, pageData_[page]);
}

// ---- loading -------------------------------------------------------------------------------------

bool TBeallitasokForm::runRequest(DKYOperationParam* request) {
    // The same loader is given for both cases RunWindowRequest distinguishes: the window always
    // reads everything and has no single record to go to.
    const auto load = [this] { reload(); };
    return RunWindowRequest(initialized, request_, request, load, load);
}

void TBeallitasokForm::reload() {
    TDBWParamCDS* general = pageData_[pgGeneral];
    {
        EnableControlsGuards held(pageData_[pgGeneral], pageData_[pgTorzs], pageData_[pgPartner],
                                  pageData_[pgSzamla], pageData_[pgKeszlet], static_cast<TDataSet*>(nullptr));
        // The change notices of the page sources are held back along with the controls: rows
        // written here are loaded, not typed, and should not count as edits.
        DisableDataChange q1(pageSource_[pgGeneral]), q2(pageSource_[pgTorzs]), q3(pageSource_[pgPartner]),
            q4(pageSource_[pgSzamla]), q5(pageSource_[pgKeszlet]);
        // The general page's filter is taken off while the datasets are emptied and set again
        // before rows arrive. Rows with a key of 500 or more are then still stored, only not
        // shown.
        general->SetFiltered(false);
        for (int page = pgGeneral; page <= pgKeszlet; ++page) pageData_[page]->EmptyDataSet();
        settings->EmptyDataSet();
        general->SetFilter(AnsiString::Format("kod < %d", kGeneralKeyLimit));
        general->SetFiltered(true);

        const DataModules d = dataModules();
        // Indexed by page position; the first and last page have no group. A null entry leaves the
        // page empty, and savePage would later answer kNoDb for a row added to it.
        DBWParam* services[kPageCount] = {nullptr,
                                          d.felugyelet ? d.felugyelet->GetParam() : nullptr,
                                          d.torzs ? d.torzs->GetParam() : nullptr,
                                          d.partner ? d.partner->GetParam() : nullptr,
                                          d.szamla ? d.szamla->GetParam() : nullptr,
                                          d.keszlet ? d.keszlet->GetParam() : nullptr,
                                          nullptr};
        // Has no owner and goes away at the end of the block. The rows pass through it so that one
        // service call fills a plain dataset, and the page dataset takes over the finished rows.
        TDBWParamCDS local(nullptr);
        if (!local.Active()) local.CreateDataSet();
        for (int page = pgGeneral; page <= pgKeszlet; ++page) {
            local.EmptyDataSet();
            // a group that cannot be read stays empty
            if (services[page]) {
                CDSRecStore<str50param_rec, dbrec::param::STR50PARAM> store(&local);
                services[page]->ReadParamok(store, kPageGroup[page]);
            }
            CopyParamRows(pageData_[page], &local);
            local.EmptyDataSet();
        }
        copyToModules();
        // Only after all pages are filled, as these calls look the settings up in the page
        // datasets. The partner page is missing because kNamedSettings has no entry of group 11.
        readSettings(general, 0);
        readSettings(pageData_[pgTorzs], 1);
        readSettings(pageData_[pgSzamla], 6);
        readSettings(pageData_[pgKeszlet], 7);
        // The snapshot must be of the rows as read, before any edit: savePage sends exactly what
        // differs from it.
        for (int page = pgGeneral; page <= pgKeszlet; ++page) remember(page);
    }
    for (int page = pgGeneral; page <= pgKeszlet; ++page) pageData_[page]->First();
    setMode(fmModify);
}

void TBeallitasokForm::remember(int page) {
    TDBWParamCDS* ds = pageData_[page];
    std::map<int, std::string>& rows = stored_[page];
    rows.clear();
    const bool filtered = ds->Filtered();
    // Hidden rows are remembered too. A row missing from the map would look newly added if it ever
    // became visible, and would be sent on the next save.
    if (filtered) ds->SetFiltered(false);
    for (ds->First(); !ds->Eof(); ds->Next()) rows[ds->kod->AsInteger()] = RowValues(ds);
    if (filtered) ds->SetFiltered(true);
    ds->First();
}

namespace {

// One named setting from the current row of a page dataset.
void SettingFromRow(const NamedSetting& s, TField* f, TDBWParamCDS* row) {
    switch (s.kind) {
        case Kind::Integer: f->SetAsInteger(row->egeszertek->AsInteger()); break;
        case Kind::Text: f->SetAsString(row->ertek->AsString()); break;
        case Kind::Boolean: f->SetAsBoolean(row->boolertek->AsBoolean()); break;
        case Kind::Date: {
            TDateTime date;
            // A number that is no valid date leaves the field empty. writeSettings stores an empty
            // date as 0, so "no date" has a stored form.
            if (LongToDateChecked(date, row->egeszertek->AsInteger())) f->SetAsDateTime(date);
            else f->Clear();
            break;
        }
    }
}

}  // namespace

void TBeallitasokForm::readSettings(TDBWParamCDS* dataSet, int group) {
    // The record has one row. The first call after reload has emptied it appends that row, and the
    // calls for the other groups go on editing it, so their order does not matter.
    if (settings->IsEmpty()) settings->Append();
    else settings->Edit();
    const bool filtered = dataSet->Filtered();
    // A key hidden by the filter could not be found, and the setting would seem not to be stored.
    if (filtered) dataSet->SetFiltered(false);
    for (const NamedSetting& s : kNamedSettings) {
        if (s.group != group) continue;
        TField* f = settings->FieldByName(s.field);
        // The key is built as in the catalogues: negativkeszlet, index 4 of group 7, is looked up
        // as 7004. When no such row exists the field stays as it is, except that a boolean becomes
        // false, as a null would show its check box greyed.
        if (dataSet->FindKey({Variant(group * 1000 + s.index)})) SettingFromRow(s, f, dataSet);
        else if (s.kind == Kind::Boolean) f->SetAsBoolean(false);
    }
    if (filtered) dataSet->SetFiltered(true);
    settings->Post();
}

void TBeallitasokForm::settingFromGrid(int page) {
    TDBWParamCDS* ds = pageData_[page];
    // Works on the current row of the page, so callers must not move the dataset between changing
    // the value and calling this. Key 6013 on the invoicing page meets the entry of group 6, index
    // 13, and updates eszlanyomtato; a key without an entry changes nothing.
    const int key = ds->kod->AsInteger();
    for (const NamedSetting& s : kNamedSettings) {
        if (s.group != kPageGroup[page] || s.group * 1000 + s.index != key) continue;
        // the named control shows what was typed into the grid, so the save does not put the
        // control's older value back
        settings->Edit();
        SettingFromRow(s, settings->FieldByName(s.field), ds);
        settings->Post();
    }
}

void TBeallitasokForm::writeSettings(TDBWParamCDS* dataSet) {
    dataSet->EmptyDataSet();
    str50param_rec rec{};
    // All entries go out, whatever their group; commitRec then passes a group number with each
    // merge. The order of the table is the order of the rows.
    for (const NamedSetting& s : kNamedSettings) {
        TField* f = settings->FieldByName(s.field);
        AnsiString text;
        // A date needs its own conversion: AsString would give a formatted text, while the
        // parameter is stored as an integer. An empty date becomes 0, which SettingFromRow turns
        // into an empty field again.
        if (s.kind == Kind::Date) text = f->IsNull() ? AnsiString("0") : IntToStr(DateToLong(f->AsDateTime()));
        else text = f->AsString();
        std::memset(&rec, 0, sizeof rec);
        InitParamRec(&rec, s.index, s.group, StoredKind(s.kind), text.c_str(), 0);
        dataSet->Append();
        dataSet->recordToFields(&rec);
        dataSet->Post();
    }
}

// ---- marks, grids ----------------------------------------------------------------------------------

void TBeallitasokForm::markEditing(TObject* sender, bool changed) {
    // pageCfg is tested because the data sources get this handler in the constructor before
    // buildPages makes the page control.
    const int tab = pageCfg ? pageCfg->TabIndex() : -1;
    if (tab == pgNyomtatas) marks_[pgNyomtatas] = true;
    if (tab == pgMukodes) marks_[pgMukodes] = true;
    TDialogForm::markEditing(sender, changed);
}

int TBeallitasokForm::pageOf(TObject* grid) const {
    for (int page = pgGeneral; page <= pgKeszlet; ++page)
        if (grids_[page] == grid) return page;
    // Position 0 stands for "not found", which is unambiguous because the first sheet has no grid.
    return 0;
}

void TBeallitasokForm::calcSorszam(TDataSet* dataSet) {
    auto* ds = static_cast<TDBWParamCDS*>(dataSet);
    const int base = ds->modul->AsInteger() * 1000;
    const int key = ds->kod->AsInteger();
    // Shows the number within the group: 6013 in module 6 appears as 13. In group 0 the base is 0
    // and the key appears unchanged, as does a key that does not exceed its base.
    ds->FieldByName("sorszam")->SetAsInteger(key > base ? key - base : key);
}

void TBeallitasokForm::toggleSwitchCell(TDBGrid* grid, TColumn* column) {
    const int page = pageOf(grid);
    TDBWParamCDS* ds = PageDataSet(page);
    // A click may land on an empty grid or on another column; neither may start an edit.
    if (!ds || ds->IsEmpty() || !column || column->Field() != ds->ertek) return;
    if (ds->tipus->AsInteger() != kParamLogical) return;
    ds->Edit();
    ds->boolertek->SetAsBoolean(!ds->boolertek->AsBoolean());
    // The value is held twice, typed in boolertek and as text in ertek, which the grid shows. Both
    // change in the same edit, or the cell and the stored value would part.
    ds->ertek->SetAsString(ds->boolertek->AsString());
    ds->Post();
    marks_[page] = true;
    // After Post the current row is still the switched one, so the named control on the same
    // parameter follows at once.
    settingFromGrid(page);
}

void TBeallitasokForm::drawSwitchCell(int page, const TRect& rect, TColumn* column) {
    TDBWParamCDS* ds = PageDataSet(page);
    if (!ds || !column || column->Field() != ds->ertek || ds->tipus->AsInteger() != kParamLogical) return;
    // A logical value that was never set is null and is drawn as unchecked. The first click then
    // makes it true, as AsBoolean reads null as false.
    customizers_[page]->drawCheckCell(rect, !ds->boolertek->IsNull() && ds->boolertek->AsBoolean());
}

void TBeallitasokForm::setValueText(int page, TField*, const AnsiString& typed) {
    TDBWParamCDS* ds = pageData_[page];
    // Used for numbers, logical values and dates. A text parameter keeps its spaces, and they
    // count towards the 50 characters.
    const AnsiString text = typed.Trim();
    bool ok = true;
    switch (ds->tipus->AsInteger()) {
        case kParamText:
            ok = typed.Length() <= kParamTextLength;
            if (ok) ds->ertek->SetAsString(typed);
            break;
        case kParamInteger: {
            int value = 0;
            ok = TryStrToInt(text, value);
            if (ok) ds->egeszertek->SetAsInteger(value);
            // The shown text is taken back from the typed field and not from the input, so both
            // agree: typed " 007 " is stored as 7 and shown as "7". The other typed kinds do the
            // same.
            if (ok) ds->ertek->SetAsString(ds->egeszertek->AsString());
            break;
        }
        case kParamNumber: {
            double value = 0;
            ok = TryStrToFloat(text, value);
            if (ok) ds->szamertek->SetAsFloat(value);
            if (ok) ds->ertek->SetAsString(ds->szamertek->AsString());
            break;
        }
        case kParamLogical: {
            bool value = false;
            ok = TryStrToBool(text, value);
            if (ok) ds->boolertek->SetAsBoolean(value);
            if (ok) ds->ertek->SetAsString(ds->boolertek->AsString());
            break;
        }
        case kParamDate: {
            TDateTime value;
            ok = TryStrToDate(text, value);
            if (ok) ds->datumertek->SetAsDateTime(value);
            if (ok) ds->ertek->SetAsString(ds->datumertek->AsString());
            break;
        }
        // A row of a kind not listed here accepts no input, as there is no column the value could
        // go to.
        default: ok = false; break;
    }
    if (!ok) {
        const AnsiString detail = "\"" + typed + "\"";
        showError(ds->tipus->AsInteger() == kParamText ? "A szöveg legfeljebb 50 karakter lehet!"_cp
                                                       : "A beírt érték nem megfelelő!"_cp,
                  detail.c_str());
        // Abort raises the VCL's silent exception, so the message above is the only one. Nothing
        // has been written to the row, and neither the mark nor the settings record is touched.
        Abort();
    }
    marks_[page] = true;
    // Comes last, since it reads the value from the row's fields, which have only just been set.
    // The row itself is still being edited here, unlike in toggleSwitchCell, which posts it first.
    settingFromGrid(page);
}

// ---- saving --------------------------------------------------------------------------------------

bool TBeallitasokForm::textTooLong(AnsiString& label) const {
    for (const NamedSetting& s : kNamedSettings) {
        // Text alone is checked, as the other kinds cannot reach 50 characters. A 55 character
        // printer name fits its field of 64 and is caught here; the fields of 31 and 7 cannot
        // exceed the limit.
        if (s.kind != Kind::Text || settings->FieldByName(s.field)->AsString().Length() <= kParamTextLength) continue;
        label = s.label;
        return true;
    }
    return false;
}

int TBeallitasokForm::savePage(int page) {
    TDBWParamCDS* ds = pageData_[page];
    // only the rows changed or added here: another user's change of an untouched row stays
    TDBWParamCDS changed(nullptr);
    if (!changed.Active()) changed.CreateDataSet();
    const std::map<int, std::string>& stored = stored_[page];
    str50param_rec rec{};
    // The filter stays as it is, so on the general page only rows with keys below 500 are compared
    // and sent; the named settings of group 0 have the keys 2 to 8 and are among them.
    for (ds->First(); !ds->Eof(); ds->Next()) {
        auto it = stored.find(ds->kod->AsInteger());
        // A key that is not in the snapshot is a row added since the load, for example by a merge,
        // and is sent. A known key is sent only if its values differ.
        if (it != stored.end() && it->second == RowValues(ds)) continue;
        std::memset(&rec, 0, sizeof rec);
        ds->fieldsToRecord(&rec);
        changed.Append();
        changed.recordToFields(&rec);
        changed.Post();
    }
    // A marked page without a real change succeeds without a service call: a value changed and
    // then set back leaves nothing to save.
    if (changed.IsEmpty()) return 0;
    // Called only when there are rows to send, just before the service gets them.
    if (OnBeforePageSave) OnBeforePageSave(page);
    CDSRecStore<str50param_rec, dbrec::param::STR50PARAM> store(&changed);
    const DataModules d = dataModules();
    switch (page) {
        // The general and invoicing pages save through the services of their own modules, the
        // others through the parameter service of the module's data module. If the module or
        // service is missing the answer is kNoDb, which commitRec treats like any other failed
        // status.
        case pgGeneral:
            return d.felugyelet && d.felugyelet->GetFelugyelet() ? d.felugyelet->GetFelugyelet()->UpdateParam(store, true)
                                                                 : dbw::kNoDb;
        case pgSzamla:
            return d.szamla && d.szamla->GetSzamlazas() ? d.szamla->GetSzamlazas()->UpdateParam(store, true) : dbw::kNoDb;
        default: {
            TShellDMod* m = page == pgTorzs ? d.torzs : page == pgPartner ? d.partner : d.keszlet;
            return m && m->GetParam() ? m->GetParam()->UpdateParam(store, true) : dbw::kNoDb;
        }
    }
}

bool TBeallitasokForm::commitRec(int& reason) {
    // Moving the focus makes the control being edited hand over its value. The record can then be
    // posted, and the checks below see what was typed last.
    selectFirstControl();
    if (settings->State() == dsEdit || settings->State() == dsInsert) settings->Post();
    // a text longer than a parameter holds would be stored cut: refused, naming the setting
    AnsiString label;
    if (textTooLong(label)) {
        showError(("A(z) \""_a + label + "\" beállítás szövege legfeljebb 50 karakter lehet!"_cp).c_str());
        setState(esChanged);
        // The user has already seen the message, so 0 tells the caller that there is no service
        // status to report.
        reason = 0;
        return false;
    }
    EnableControlsGuards held(pageData_[pgGeneral], pageData_[pgTorzs], pageData_[pgPartner], pageData_[pgSzamla],
                              pageData_[pgKeszlet], static_cast<TDataSet*>(nullptr));
    if (marks_[pgMukodes] || marks_[pgNyomtatas]) {
        TDBWParamCDS local(nullptr);
        if (!local.Active()) local.CreateDataSet();
        // Made once for all pages; the loop below merges each group's part into its own page. A
        // page is marked only if the merge reports a change, so untouched groups are not saved.
        writeSettings(&local);
        for (int page = pgGeneral; page <= pgKeszlet; ++page) {
            TDBWParamCDS* ds = pageData_[page];
            const bool filtered = ds->Filtered();
            // The merge has to see the hidden rows as well, or a parameter that is present but
            // filtered out would be taken for a missing one.
            if (filtered) ds->SetFiltered(false);
            if (MergeModuleParams(ds, &local, kPageGroup[page], true)) marks_[page] = true;
            if (filtered) ds->SetFiltered(true);
        }
    }
    int status = 0;
    // Stops at the first failure, leaving the later pages unsaved and their marks set.
    for (int page = pgGeneral; page <= pgKeszlet && status == 0; ++page) {
        if (!marks_[page]) continue;
        status = savePage(page);
        // A page that went through gets a new snapshot at once. If a later page fails, the next
        // attempt does not send the rows of this one again.
        if (status == 0) remember(page);
    }
    for (int page = pgGeneral; page <= pgKeszlet; ++page) pageData_[page]->First();
    if (status != 0) {
        reason = status;
        // Back to the changed state, so the user can correct and save again. The modules' copies
        // are left alone, as they are renewed only after a complete save.
        setState(esChanged);
        return false;
    }
    held.EnableControls();
    copyToModules();
    setMode(fmModify);
    return true;
}

void TBeallitasokForm::btnSyncClick(TObject*) {
    TDBWParamCDS local(nullptr);
    if (!local.Active()) local.CreateDataSet();
    for (int page : {pgKeszlet, pgSzamla, pgPartner, pgGeneral}) {
        // Held in a variable because FillParamDefaults gets only a pointer into it; the rows must
        // live through the call.
        const std::vector<ParamDefault> defaults = CatalogueDefaults(kCatalogue[page]);
        local.EmptyDataSet();
        FillParamDefaults(&local, defaults.data());
        TDBWParamCDS* ds = pageData_[page];
        const bool filtered = ds->Filtered();
        if (filtered) ds->SetFiltered(false);
        // Merges with false where commitRec passes true. Nothing is saved here: a change only
        // marks the page, and the new rows, absent from the snapshot, go to the service with the
        // next save.
        if (MergeModuleParams(ds, &local, kPageGroup[page], false)) marks_[page] = true;
        if (filtered) ds->SetFiltered(true);
        ds->First();
    }
}

// ---- record slots ----------------------------------------------------------------------------------

bool TBeallitasokForm::refreshRec(int) {
    // The reset drops whatever the last request carried, the mode included, so the mode has to be
    // set again before the window loads anew.
    request_.reset();
    request_.mode = fmModify;
    selectFirstControl();
    return runRequest(&request_);
}

bool TBeallitasokForm::browseRec(int) {
    // The control with the focus is the sender, so the browse key works on controls listed in the
    // table passed to setBrowseFields.
    BrowseField(ActiveControl());
    return true;
}

void TBeallitasokForm::browseNyugtaVevo(TObject* sender) {
    // A code still being typed is posted first, so the search below starts from it and not from
    // the older value.
    if (settings->State() == dsEdit || settings->State() == dsInsert) settings->Post();
    if (sender == labNyugtaVevo || sender == edNyugtaVevo) {
        UIModulePublics* partner = module_ ? module_->PartnerFront() : nullptr;
        if (partner) {
            TField* code = settings->FieldByName("nyugtavevo");
            PartnerKeresesFuncParams request;
            request.select = 1;
            request.mode = 64;
            // Copies at most size - 1 characters and leaves the last byte for the terminator.
            std::strncpy(request.kod, code->AsString().c_str(), sizeof request.kod - 1);
            partner->CallFunc(pfPartnerKereses, &request);
            // An empty code means that no partner came back; the setting then keeps its value. A
            // found code is written through Edit and Post like a typed one, so the bound edit
            // shows it.
            if (request.kod[0] != 0) {
                settings->Edit();
                code->SetAsString(request.kod);
                settings->Post();
            }
        }
    }
    refreshModebox();
}

// ---- opening -------------------------------------------------------------------------------------

bool OpenBeallitasokForm(FelugyeletGuiFront& front, DKYOperationParam* request) {
    bool created = false;
    // The lambda runs only if a form has to be made. An open window is used again and gets the
    // request below, which loads it anew if RunWindowRequest decides so.
    TBeallitasokForm* form =
        ShowSingleForm(BeallitasokForm, [&] { return new TBeallitasokForm(front.Owner(), front.Module()); }, created);
    // No form is not reported as an error: the caller gets true in either case.
    if (!form) return true;
    DKYOperationParam fresh;
    fresh.mode = fmModify;
    // Without a request from the caller the window opens for modification, the one mode it uses.
    form->runRequest(request ? request : &fresh);
    return true;
}

// The destructor sets the pointer back to null, so the next opening builds a new window. With none
// open this deletes null, which does nothing.
void CloseBeallitasokForm() { delete BeallitasokForm; }
