// Two workstations (two engine sessions on one data root) edit the same record in each editor:
// both read it, the second saves a change, then the first saves another. The first save must be
// refused with nothing written and its edit kept; after a reload it succeeds beside the other
// change, a further save of the same window succeeds too, and the other workstation, which read
// before those saves, is refused in its turn. Each editor reads and saves as its window does.
// The changes are in the owner record's own fields or in the members its save replaces beside
// it (invoice lines, prices, sites, classifications, characteristics, a pad's bank account).
#include <functional>
#include <memory>

#include "tests/tervix/modules/felugyelet/fixture.h"
#include "tervix/db/datasets/anyag/arutorzscds.h"
#include "tervix/db/datasets/anyag/eladasiarcds.h"
#include "tervix/db/datasets/anyag/jellemzocds.h"
#include "tervix/db/datasets/anyag/raktartorzscds.h"
#include "tervix/db/datasets/anyag/raktariarucds.h"
#include "tervix/db/datasets/biltosys/bankcds.h"
#include "tervix/db/datasets/biltosys/cegcds.h"
#include "tervix/db/datasets/biltosys/felhasznalocds.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/param/arformacds.h"
#include "tervix/db/datasets/partner/besorolascds.h"
#include "tervix/db/datasets/partner/partnercds.h"
#include "tervix/db/datasets/partner/szlacimcds.h"
#include "tervix/db/datasets/partner/telephelycds.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/db/datasets/szamla/szamlafejcds.h"
#include "tervix/db/datasets/szamla/szamlatetelcds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/engine/dbwriters.h"
#include "tervix/db/engine/opguard.h"
#include "tervix/db/records/anyag.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/param.h"
#include "tervix/db/records/partner.h"
#include "tervix/db/records/szamla.h"
#include "tervix/modules/common/codescreen.h"
#include "tervix/modules/torzs/arformaform.h"
#include "tervix/services/DBWAnyag.h"
#include "tervix/services/DBWParam.h"
#include "tervix/services/DBWPartner.h"
#include "tervix/services/DBWSzamla.h"
#include "tervix/services/QzTorzsadatok.h"
#include "tervix/services/dbwframe.h"

namespace {

using namespace dbrec;

// One workstation: a session of its own on the data root with the company's databases open.
class Workstation {
public:
    explicit Workstation(const std::string& root) {
        session.setup(root.c_str(), "", "INTERNAL");
        session.busyRetryPauseMs = 1;
        ok = session.open() && session.openModuleDb(0, 0) && session.loadCatalogue();
        session.moduleCompanies(companies, 1);
        for (int m : {1, 6, 7, 11}) ok = ok && session.openModuleDb(m, companies[m]);
    }
    ~Workstation() {
        session.closeAll();
        session.close();
    }
    RDMDb* db(int module) { return session.getModuleDb(module, 0); }
    DKYSession session;
    int companies[kModuleCount] = {};
    bool ok = false;
};

// An editor's datasets on one workstation: read fills them as the window does (the row the
// window's edits go to current), save writes them as the window's save does.
class Editor {
public:
    virtual ~Editor() = default;
    virtual int read(Workstation& w) = 0;
    virtual int save(Workstation& w) = 0;
    // The dataset the window's edit controls are bound to.
    virtual TDataSet* edit() = 0;
    // The datasets of the window: 0 the edit dataset, then the members its save replaces.
    virtual TDataSet* data(int part) { return part == 0 ? edit() : nullptr; }
};

template <class DS>
void Ready(DS& ds) {
    if (!ds.Active()) ds.CreateDataSet();
}

// The partner editor: the partner and its address read and saved by the partner service.
class PartnerEditor : public Editor {
public:
    int read(Workstation& w) override {
        Ready(p);
        Ready(a);
        p.EmptyDataSet();
        a.EmptyDataSet();
        DBWPartner svc(&w.session);
        CDSRecStore<partner_rec, partner::PARTNER> ps(&p);
        CDSRecStore<szlacim_rec, partner::SZLACIM> as(&a);
        int s = svc.ReadPartner(&ps, &as, nullptr, nullptr, nullptr, "DUNA", true);
        p.First();
        return s;
    }
    int save(Workstation& w) override {
        DBWPartner svc(&w.session);
        return svc.UpdatePartnerKapcs(&p, &a, nullptr, nullptr, nullptr, "DUNA", true);
    }
    TDataSet* edit() override { return &p; }
    TDBWPartnerCDS p{nullptr};
    TDBWSzlacimCDS a{nullptr};
};

// The partner editor with the classifications and sites its save replaces, as the window reads
// and saves them (every member row under the partner's code).
class PartnerMembersEditor : public PartnerEditor {
public:
    int read(Workstation& w) override {
        for (TClientDataSet* ds : std::initializer_list<TClientDataSet*>{&p, &a, &b, &t, &u}) {
            Ready(*ds);
            ds->EmptyDataSet();
        }
        DBWPartner svc(&w.session);
        CDSRecStore<partner_rec, partner::PARTNER> ps(&p);
        CDSRecStore<szlacim_rec, partner::SZLACIM> as(&a);
        CDSRecStore<partnerbesorolas_rec, partner::PARTNERBESOROLAS> bs(&b);
        CDSRecStore<telephely_rec, partner::TELEPHELY> ts(&t);
        int s = svc.ReadPartner(&ps, &as, &bs, &ts, nullptr, "DUNA", true);
        DBWPartner::MoveRows(&u, &t);
        p.First();
        return s;
    }
    int save(Workstation& w) override {
        for (TDataSet* ds : std::initializer_list<TDataSet*>{&b, &t, &u})
            for (ds->First(); !ds->Eof(); ds->Next()) {
                ds->Edit();
                ds->FieldByName("partnerkod")->SetAsString("DUNA");
                ds->Post();
            }
        DBWPartner svc(&w.session);
        return svc.UpdatePartnerKapcs(&p, &a, &b, &t, &u, "DUNA", true);
    }
    TDataSet* data(int part) override {
        // the read's sites are all shown among the contacts (MoveRows)
        TDataSet* parts[] = {&p, &b, &u};
        return parts[part];
    }
    TDBWPartnerbesorolasCDS b{nullptr};
    TDBWTelephelyCDS t{nullptr};
    TDBWUgyintezoCDS u{nullptr};
};

struct Cikkszam {
    char text[17];
};
using ArutorzsByCode = TypedSingleRecSelector<Cikkszam, anyag::ARUTORZS, anyag::K_ARUTORZS_CIKKSZAM, ByteStructManipS<17>>;

// The product editor: the item found by the product search, its row copied to the product dataset,
// saved in the window's own transaction under the write locks.
class ProductEditor : public Editor {
public:
    int read(Workstation& w) override {
        Ready(list);
        Ready(product);
        list.EmptyDataSet();
        product.EmptyDataSet();
        RaktariaruErtekekCDSStore store(&list);
        DBWAnyag svc(&w.session);
        int s = svc.ReadRaktariaruk(store, anyag::K_ARUTORZS_CIKKSZAM, 1, "T001", "", 0, 100, 0);
        if (!list.Locate("cikkszam", Variant(AnsiString("T001")), {})) return 2;
        product.Append();
        CopyFieldValues(&product, &list, true);
        product.Post();
        return s;
    }
    int save(Workstation& w) override {
        RDMDb* db = w.db(7);
        OperationGuard guard(db);
        if (!guard.beginTrans("TermekMentes")) return kNoTransaction;
        for (int type : {anyag::ARUTORZS, anyag::RAKTARTORZS, anyag::ELADASIAR}) guard.request().add('w', type);
        if (!guard.lock()) {
            guard.endTrans(true);
            return 5;
        }
        CDSRecStore<arutorzs_rec, anyag::ARUTORZS> store(&product);
        product.First();
        ArutorzsByCode byCode{Cikkszam{"T001"}};
        DbRef ref;
        int s = ref.updateRecord(store, byCode, false, nullptr, db);
        if (s == 0) s = saveMembers(w, db);
        return guard.finish(s);
    }
    // What the window saves beside the product in the same transaction.
    virtual int saveMembers(Workstation&, RDMDb*) { return 0; }
    TDataSet* edit() override { return &product; }
    TDBWRaktariaruCDS list{nullptr};
    TDBWArutorzsCDS product{nullptr};
};

// The product window's save of a product with its prices in warehouse 1: the product record and
// the prices read as the window reads them, saved in the window's one transaction.
class ProductPriceEditor : public ProductEditor {
public:
    int read(Workstation& w) override {
        int s = ProductEditor::read(w);
        Ready(stock);
        Ready(prices);
        stock.EmptyDataSet();
        prices.EmptyDataSet();
        CDSRecStore<raktartorzs_rec, anyag::RAKTARTORZS> stockStore(&stock);
        CDSRecStore<eladasiar_rec, anyag::ELADASIAR> priceStore(&prices);
        if (s == 0) s = DBWAnyag(&w.session).ReadRaktartorzs("T001", 1, &stockStore, &priceStore, true);
        product.First();
        return s;
    }
    int saveMembers(Workstation& w, RDMDb* db) override {
        CDSRecStore<raktartorzs_rec, anyag::RAKTARTORZS> stockStore(&stock);
        CDSRecStore<eladasiar_rec, anyag::ELADASIAR> priceStore(&prices);
        return DBWAnyag(&w.session).WriteRaktariErtek("T001", 1, &stockStore, &priceStore, false, db);
    }
    TDataSet* data(int part) override { return part == 0 ? static_cast<TDataSet*>(&product) : &prices; }
    TDBWRaktartorzsCDS stock{nullptr};
    TDBWEladasiarCDS prices{nullptr};
};

// The product window's characteristics, read and saved by the item service.
class CharacteristicEditor : public Editor {
public:
    int read(Workstation& w) override {
        Ready(chars);
        chars.EmptyDataSet();
        CDSRecStore<arujellemzo_rec, anyag::ARUJELLEMZO> store(&chars);
        int s = DBWAnyag(&w.session)
                    .ReadArutorzs("T001", nullptr, nullptr, &store, nullptr, nullptr, nullptr, true);
        chars.First();
        return s;
    }
    int save(Workstation& w) override {
        CDSRecStore<arujellemzo_rec, anyag::ARUJELLEMZO> store(&chars);
        return DBWAnyag(&w.session).WriteAruAdat("T001", nullptr, &store, nullptr, nullptr, nullptr, true);
    }
    TDataSet* edit() override { return &chars; }
    TDBWArujellemzoCDS chars{nullptr};
};

using CegekById = TypedRecSelector<int32_t, biltosys::CEG, biltosys::K_CEG_CEGKOD, ByteStructManipL>;
using CegById = TypedSingleRecSelector<int32_t, biltosys::CEG, biltosys::K_CEG_CEGKOD, ByteStructManipL>;

// A window with a list and an edit row of one record: read into the list, the row copied to the
// edit dataset, saved by the update writer.
template <class CDS, class Rec, int Type, class Range, class One>
class ListEditEditor : public Editor {
public:
    explicit ListEditEditor(int32_t id, int module) : id_(id), module_(module) {}
    int read(Workstation& w) override {
        Ready(list);
        Ready(row);
        list.EmptyDataSet();
        row.EmptyDataSet();
        CDSRecStore<Rec, Type> store(&list);
        Range one{id_, id_};
        DbRef ref;
        int s = ref.select(store, one, true, w.db(module_));
        list.First();
        row.Append();
        CopyFieldValues(&row, &list, true);
        row.Post();
        return s;
    }
    int save(Workstation& w) override {
        CDSRecStore<Rec, Type> store(&row);
        One byId{id_};
        DbRef ref;
        return ref.updateRecord(store, byId, true, "update_rec", w.db(module_));
    }
    TDataSet* edit() override { return &row; }
    CDS list{nullptr};
    CDS row{nullptr};

private:
    int32_t id_;
    int module_;
};

using UsersById = TypedRecSelector<int32_t, biltosys::FELHASZNALO, biltosys::K_FELHASZNALO_FELHASZNALOKOD, ByteStructManipL>;
using UserById =
    TypedSingleRecSelector<int32_t, biltosys::FELHASZNALO, biltosys::K_FELHASZNALO_FELHASZNALOKOD, ByteStructManipL>;
using CompanyEditor = ListEditEditor<TDBWCegCDS, ceg_rec, biltosys::CEG, CegekById, CegById>;
using UserEditor = ListEditEditor<TDBWFelhasznaloCDS, felhasznalo_rec, biltosys::FELHASZNALO, UsersById, UserById>;

// A code screen: the table's list read whole, the current row copied to the edit row, saved by
// the table's update.
using BankTable = NumberedCodeTable<bank_rec, biltosys::BANK, biltosys::K_BANK_BANKKOD, TDBWBankCDS>;
class BankScreen : public Editor {
public:
    int read(Workstation& w) override {
        Ready(list);
        Ready(row);
        list.EmptyDataSet();
        row.EmptyDataSet();
        int s = table.selectAll(&list, w.db(0), nullptr);
        if (!list.Locate("bankkod", Variant(901), {})) return 2;
        row.Append();
        CopyFieldValues(&row, &list, true);
        row.Post();
        return s;
    }
    int save(Workstation& w) override {
        CodeKey key;
        key.number = 901;
        return table.update(key, &row, w.db(0), nullptr);
    }
    TDataSet* edit() override { return &row; }
    BankTable table;
    TDBWBankCDS list{nullptr};
    TDBWBankCDS row{nullptr};
};

// The price-form screen: the rules listed with the price forms, the row of price form 3 copied to
// the edit row with the form's name, saved by the screen's save.
class PriceFormScreen : public Editor {
public:
    int read(Workstation& w) override {
        for (TClientDataSet* ds : std::initializer_list<TClientDataSet*>{&forms, &list, &row}) {
            Ready(*ds);
            ds->EmptyDataSet();
        }
        int s = DBWParam(&w.session).ReadArformak(&forms, true);
        QzTorzsadatok qz(&w.session, 0);
        if (s == 0) s = qz.ReadCikkarformak(&list, 0, &forms);
        if (!list.Locate("arforma", Variant(3), {}) || !forms.Locate("arformakod", Variant(3), {})) return 2;
        row.Append();
        CopyFieldValues(&row, &list, true);
        row.arformanev->SetAsString(forms.arformanev->AsString());
        row.Post();
        return s;
    }
    int save(Workstation& w) override {
        QzTorzsadatok qz(&w.session, 0);
        return WriteArformaSzabaly(qz, &row, false);
    }
    TDataSet* edit() override { return &row; }
    TDBWArformaCDS forms{nullptr};
    TArformaSzabalyCDS list{nullptr};
    TArformaSzabalyCDS row{nullptr};
};

// The pad editor: the pad read and saved by the invoice service.
class PadEditor : public Editor {
public:
    int read(Workstation& w) override {
        Ready(pad);
        pad.EmptyDataSet();
        DBWSzamla svc(&w.session);
        SzamlaallomanyCDSStore store(&pad);
        int s = svc.ReadSzamlaallomany(store, 1, 77, true);
        pad.First();
        return s;
    }
    int save(Workstation& w) override {
        DBWSzamla svc(&w.session);
        SzamlaallomanyCDSStore store(&pad);
        SzamlaallomanySelector sel(dbw::Long2{1, 77});
        return svc.UpdateSzamlaallomany(store, "", sel, true);
    }
    TDataSet* edit() override { return &pad; }
    TDBWSzamlaallomanyCDS pad{nullptr};
};

// The pad window: the pads of the kind listed with their bank accounts, the row copied to the edit
// row, saved with the account of the edit row.
class PadWindowEditor : public Editor {
public:
    int read(Workstation& w) override {
        Ready(list);
        Ready(detail);
        list.EmptyDataSet();
        detail.EmptyDataSet();
        SzamlaallomanyCDSStore store(&list);
        int s = DBWSzamla(&w.session).ReadSzamlaallomanyok(store, 1, true);
        if (!list.Locate("allomanykod", Variant(77), {})) return 2;
        detail.Append();
        CopyFieldValues(&detail, &list, true);
        detail.Post();
        return s;
    }
    int save(Workstation& w) override {
        SzamlaallomanyCDSStore store(&detail);
        SzamlaallomanySelector sel(dbw::Long2{1, 77});
        const AnsiString account = detail.bankszamla->AsString();
        return DBWSzamla(&w.session).UpdateSzamlaallomany(store, account.c_str(), sel, true);
    }
    TDataSet* edit() override { return &detail; }
    TDBWSzamlaallomanyCDS list{nullptr};
    TDBWSzamlaallomanyCDS detail{nullptr};
};

// The invoice editor on an unprinted invoice: the whole document read and saved by the invoice
// service (the update stores the document anew).
class InvoiceEditor : public Editor {
public:
    InvoiceEditor() {
        for (TClientDataSet* ds : std::initializer_list<TClientDataSet*>{&fej, &tetelek, &ceg, &penz, &anyag})
            ds->CreateDataSet();
    }
    int read(Workstation& w) override {
        for (TClientDataSet* ds : std::initializer_list<TClientDataSet*>{&fej, &tetelek, &ceg, &penz, &anyag})
            ds->EmptyDataSet();
        DBWSzamla svc(&w.session);
        int s = svc.ReadSzamla(&fejStore, &tetelStore, nullptr, &cegStore, nullptr, &penzStore, &anyagStore,
                               SzamlaKulcs{1, 77, 1}, 0);
        fej.First();
        return s;
    }
    int save(Workstation& w) override {
        DBWSzamla svc(&w.session);
        return svc.UpdateSzamla(fejStore, tetelStore, nullptr, cegStore, nullptr, penzStore, anyagStore, true);
    }
    TDataSet* edit() override { return &fej; }
    TDataSet* data(int part) override { return part == 0 ? static_cast<TDataSet*>(&fej) : &tetelek; }
    TDBWSzamlafejCDS fej{nullptr};
    TDBWSzamlatetelCDS tetelek{nullptr};
    TDBWSzlacegCDS ceg{nullptr};
    TDBWSzlapenzkontirCDS penz{nullptr};
    TDBWSzlaanyagkontirCDS anyag{nullptr};
    // as the issuing window makes them
    CDSRecStore<szamlafej_rec, szamla::SZAMLAFEJ> fejStore{&fej, -1};
    CDSRecStore<szamlatetel_rec, szamla::SZAMLATETEL> tetelStore{&tetelek};
    CDSRecStore<szlaceg_rec, szamla::SZLACEG> cegStore{&ceg, -1};
    CDSRecStore<szlapenzkontir_rec, szamla::SZLAPENZKONTIR> penzStore{&penz};
    CDSRecStore<szlaanyagkontir_rec, szamla::SZLAANYAGKONTIR> anyagStore{&anyag};
};

// A field of a row of one of the editor's datasets; a row past the last is appended.
struct Place {
    int part;
    int row;
    const char* field;
};

struct EditCase {
    const char* name;
    std::function<std::unique_ptr<Editor>()> make;
    Place mine;    // the field this workstation changes
    Place theirs;  // the field the other one changes
    const char* theirValue;
    const char* theirNext;  // its next change, after this workstation's saves
};

const EditCase kEditors[] = {
    {"partner", [] { return std::make_unique<PartnerEditor>(); }, {0, 0, "email"}, {0, 0, "telefonszam"}, "06-1-111",
     "06-1-222"},
    {"product", [] { return std::make_unique<ProductEditor>(); }, {0, 0, "nev"}, {0, 0, "idegennev"}, "Lamp", "Lampe"},
    {"company", [] { return std::make_unique<CompanyEditor>(1, 0); }, {0, 0, "cegnev"}, {0, 0, "adoszam"},
     "12345678-2-41", "87654321-2-41"},
    {"bank", [] { return std::make_unique<BankScreen>(); }, {0, 0, "banknev"}, {0, 0, "varos"}, "Szeged", "Pecs"},
    {"pad", [] { return std::make_unique<PadEditor>(); }, {0, 0, "nev"}, {0, 0, "szamlajel"}, "KX", "KY"},
    {"user", [] { return std::make_unique<UserEditor>(77, 0); }, {0, 0, "felhasznalonev"}, {0, 0, "defaultjogkod"},
     "5", "3"},
    {"invoice", [] { return std::make_unique<InvoiceEditor>(); }, {0, 0, "vevonev"}, {0, 0, "varos"}, "Eger", "Pecs"},
    // the members a save replaces beside its owner record
    {"invoice_line", [] { return std::make_unique<InvoiceEditor>(); }, {1, 1, "megnevezes"}, {1, 0, "megnevezes"},
     "Lampa feher", "Lampa zold"},
    {"product_price", [] { return std::make_unique<ProductPriceEditor>(); }, {0, 0, "nev"}, {1, 0, "ar"}, "150",
     "175"},
    {"partner_site", [] { return std::make_unique<PartnerMembersEditor>(); }, {0, 0, "telefonszam"},
     {2, 0, "ugyintezonev"}, "Kovacs Anna", "Nagy Bela"},
    {"classification", [] { return std::make_unique<PartnerMembersEditor>(); }, {0, 0, "telefonszam"},
     {1, 0, "besorolaskod"}, "5", "6"},
    {"characteristic", [] { return std::make_unique<CharacteristicEditor>(); }, {0, 1, "jellemzoertek"},
     {0, 0, "jellemzoertek"}, "kek", "zold"},
    {"pad_account", [] { return std::make_unique<PadWindowEditor>(); }, {0, 0, "nev"}, {0, 0, "bankszamla"},
     "11773016-00000001", "11773016-00000002"},
    {"price_form", [] { return std::make_unique<PriceFormScreen>(); }, {0, 0, "arformanev"}, {0, 0, "konstans"}, "5",
     "7"},
};

class ConcurrentEdit : public FelugyeletFixture, public ::testing::WithParamInterface<EditCase> {
protected:
    void SetUp() override {
        FelugyeletFixture::SetUp();
        if (HasFatalFailure()) return;
        Workstation w(root);
        ASSERT_TRUE(w.ok);
        RDMSession& s = w.session;
        ASSERT_TRUE(s.beginTrans("fill"));
        partner_rec p;
        DBWPartner::NewPartnerRecord(p);
        std::strcpy(p.partnerkod, "DUNA");
        std::strcpy(p.partnernev, "Duna Kft");
        ASSERT_EQ(w.db(11)->fillNew(partner::PARTNER, &p), 0);
        arutorzs_rec item{};
        std::strcpy(item.cikkszam, "T001");
        std::strcpy(item.nev, "Lampa");
        ASSERT_EQ(w.db(7)->fillNew(anyag::ARUTORZS, &item), 0);
        // two characteristics of the product and its price in warehouse 1
        ASSERT_EQ(w.db(7)->setOwner(anyag::S_ARUTORZSARUJELLEMZO), 0);
        for (auto [code, value] : {std::pair{1, "piros"}, std::pair{2, "nagy"}}) {
            arujellemzo_rec c{};
            std::strcpy(c.cikkszam, "T001");
            c.jellemzokod = code;
            std::strcpy(c.jellemzoertek, value);
            ASSERT_EQ(w.db(7)->fillNew(anyag::ARUJELLEMZO, &c), 0);
            ASSERT_EQ(w.db(7)->connect(anyag::S_ARUTORZSARUJELLEMZO), 0);
        }
        // price form 3 with its rule for every item group
        arforma_rec form{};
        form.arformakod = 3;
        std::strcpy(form.arformanev, "Nagyker");
        ASSERT_EQ(w.db(1)->fillNew(param::ARFORMA, &form), 0);
        cikkarforma_rec rule{};
        rule.arforma = 3;
        rule.szorzoszam = 1;
        ASSERT_EQ(w.db(7)->fillNew(anyag::CIKKARFORMA, &rule), 0);
        eladasiar_rec price{};
        price.raktarkod = 1;
        std::strcpy(price.cikkszam, "T001");
        price.arforma = 1;
        price.ar = 100;
        ASSERT_EQ(w.db(7)->fillNew(anyag::ELADASIAR, &price), 0);
        bank_rec bank{};
        bank.bankkod = 901;
        std::strcpy(bank.banknev, "Alfa Bank");
        std::strcpy(bank.rovidnev, "ALFA");
        ASSERT_EQ(w.db(0)->fillNew(biltosys::BANK, &bank), 0);
        szamlaallomany_rec pad{};
        pad.allomanyjelleg = 1;
        pad.allomanykod = 77;
        std::strcpy(pad.nev, "Bolti tomb");
        ASSERT_EQ(w.db(6)->fillNew(szamla::SZAMLAALLOMANY, &pad), 0);
        felhasznalo_rec user{};
        user.felhasznalokod = 77;
        std::strcpy(user.rovidnev, "KATI");
        std::strcpy(user.felhasznalonev, "Kiss Kati");
        user.aktiv = 1;
        user.defaultjogkod = 7;
        ASSERT_EQ(w.db(0)->fillNew(biltosys::FELHASZNALO, &user), 0);
        ASSERT_TRUE(s.commitTrans());
        // an unprinted invoice of the pad
        InvoiceEditor invoice;
        invoice.fej.Append();
        invoice.fej.allomanyjelleg->SetAsInteger(1);
        invoice.fej.allomanykod->SetAsInteger(77);
        invoice.fej.vevonev->SetAsString("Duna Kft");
        invoice.fej.Post();
        int line = 0;
        for (const char* name : {"Lampa", "Kabel"}) {
            invoice.tetelek.Append();
            invoice.tetelek.FieldByName("tetelsorszam")->SetAsInteger(++line);
            invoice.tetelek.FieldByName("arukod")->SetAsString("T001");
            invoice.tetelek.FieldByName("megnevezes")->SetAsString(name);
            invoice.tetelek.FieldByName("mennyiseg")->SetAsFloat(2);
            invoice.tetelek.Post();
        }
        invoice.ceg.Append();
        invoice.ceg.FieldByName("cegnev")->SetAsString("Kalmor");
        invoice.ceg.Post();
        int32_t serial = 0;
        ASSERT_EQ(DBWSzamla(&w.session).InsertSzamla(invoice.fejStore, invoice.tetelStore, nullptr, invoice.cegStore,
                                                     nullptr, invoice.penzStore, invoice.anyagStore, serial, true),
                  0);
        ASSERT_EQ(serial, 1);
    }
    // The dataset of the place with its row current; false when the row is past the last.
    static bool At(TDataSet* ds, int row) {
        ds->First();
        for (int i = 0; i < row && !ds->Eof(); ++i) ds->Next();
        return !ds->Eof();
    }
    static void Type(Editor& e, const Place& at, const char* value) {
        TDataSet* ds = e.data(at.part);
        if (At(ds, at.row)) ds->Edit();
        else ds->Append();
        ds->FieldByName(at.field)->SetAsString(value);
        ds->Post();
    }
    static std::string Value(Editor& e, const Place& at) {
        TDataSet* ds = e.data(at.part);
        return At(ds, at.row) ? ds->FieldByName(at.field)->AsString().str() : std::string();
    }
    // The field's value as stored now (read by a fresh editor).
    std::string Stored(Workstation& w, const Place& at) {
        auto e = GetParam().make();
        EXPECT_EQ(e->read(w), 0);
        return Value(*e, at);
    }
};

TEST_P(ConcurrentEdit, ASaveOverAnotherUsersSaveIsRefusedUntilReloaded) {
    const EditCase& c = GetParam();
    Workstation mineWs(root), theirWs(root);
    ASSERT_TRUE(mineWs.ok && theirWs.ok);
    {
        // stored once as the editor stores it, so that a save that rewrites the owner record
        // with the bytes it read leaves it as it was
        auto once = c.make();
        ASSERT_EQ(once->read(mineWs), 0);
        ASSERT_EQ(once->save(mineWs), 0);
    }
    auto mine = c.make(), theirs = c.make();
    ASSERT_EQ(mine->read(mineWs), 0);
    ASSERT_EQ(theirs->read(theirWs), 0);
    const std::string before = Stored(mineWs, c.mine);

    Type(*theirs, c.theirs, c.theirValue);
    ASSERT_EQ(theirs->save(theirWs), 0);

    Type(*mine, c.mine, "Elso modositas");
    EXPECT_EQ(mine->save(mineWs), kChangedByAnother);
    EXPECT_EQ(Value(*mine, c.mine), "Elso modositas") << "the edit stays";
    EXPECT_EQ(Stored(mineWs, c.mine), before) << "nothing written";
    EXPECT_EQ(Stored(mineWs, c.theirs), c.theirValue);

    ASSERT_EQ(mine->read(mineWs), 0);
    EXPECT_EQ(Value(*mine, c.theirs), c.theirValue);
    Type(*mine, c.mine, "Elso modositas");
    ASSERT_EQ(mine->save(mineWs), 0);
    Type(*mine, c.mine, "Masodik modositas");
    ASSERT_EQ(mine->save(mineWs), 0) << "the window's own save is no other user's";
    EXPECT_EQ(Stored(mineWs, c.mine), "Masodik modositas");
    EXPECT_EQ(Stored(mineWs, c.theirs), c.theirValue);

    Type(*theirs, c.theirs, c.theirNext);
    EXPECT_EQ(theirs->save(theirWs), kChangedByAnother);
    EXPECT_EQ(Stored(mineWs, c.mine), "Masodik modositas");
}

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Editors, ConcurrentEdit, ::testing::ValuesIn(kEditors),
                         [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

}  // namespace
