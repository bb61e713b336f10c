#include "tervix/forms/defaultdata.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/sys/codepage.h"
#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/irszam.h"
#include "tervix/framework/services/utilities.h"
#include "tervix/db/datasets/biltosys/cegcds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/datasets/anyag/raktarcds.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/param/fizetesimodcds.h"
#include "tervix/db/datasets/penzugy/bizadatbaziscds.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/db/engine/dbwriters.h"
#include "tervix/db/records/anyag.h"
#include "tervix/db/records/inmemory.h"
#include "tervix/db/records/param.h"
#include "tervix/db/records/penzugy.h"
#include "tervix/db/records/szamla.h"
#include "platform/sys/datetime.h"
#include "tervix/services/DBWAnyag.h"
#include "tervix/services/DBWBiltosys.h"
#include "tervix/services/DBWParam.h"
#include "tervix/services/DBWPenzugy.h"
#include "tervix/services/DBWSzamla.h"
#include "tervix/services/QzFelugyelet.h"
#include "tervix/services/rowstore.h"

namespace fs = std::filesystem;

namespace {

constexpr char kAdminName[] = "tervix";
constexpr char kFirstCompany[] = "Minta Kft.";
constexpr int kAdminRight = 63;

struct Failure {
    AnsiString text;
};

void Require(bool ok, const AnsiString& text) {
    if (!ok) throw Failure{text};
}

// The system's text of an error, in brackets after a message ("" without an error).
AnsiString SystemText(const std::error_code& ec) {
    return ec ? AnsiString(" (") + AnsiString(sys::FromUtf8(ec.message())) + ")" : AnsiString();
}

void CopyShipped(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    Require(fs::exists(from, ec), "Hiányzik a telepítési fájl: "_a + sys::FromOsPath(from.string()));
    fs::copy(from, to, fs::copy_options::recursive, ec);
    Require(!ec, "Nem másolható: "_a + sys::FromOsPath(from.string()));
}

// A session of its own for one piece of work, closed at the end. The engine's error log follows
// the first session's folder: such a session must not leave it pointing into its folder (one
// that is renamed away, or a folder that is only looked at).
struct ScopedSession {
    DKYSession session;
    AnsiString errorLog = RDMErrorLogPath();
    ScopedSession() = default;
    ScopedSession(const ScopedSession&) = delete;
    ScopedSession& operator=(const ScopedSession&) = delete;
    ~ScopedSession() {
        try {
            session.closeAll();
            while (session.isOpen()) session.close();
        } catch (const std::exception&) {
        }
        RDMErrorLogPath() = errorLog;
    }
};

// The shipped form files ("FORM": the list layouts and the list settings) that the root lacks;
// a file already there is never replaced, since the user's settings are written into it.
bool InstallFormFiles(const fs::path& root, const fs::path& shipped) {
    std::error_code ec;
    const fs::path folder = sys::ToOsPath(sys::ResolvePath(sys::FromOsPath((root / "FORM").string())));
    fs::create_directories(folder, ec);
    bool ok = !ec;
    for (const char* name : {"szlalst.ini", "devszla.ini", "listform.ini", "anyaglst.ini"}) {
        const fs::path to = sys::ToOsPath(sys::ResolvePath(sys::FromOsPath((folder / name).string())));
        if (!fs::exists(to, ec)) ok = fs::copy_file(shipped / "form" / name, to, ec) && ok;
    }
    return ok;
}

// The administrator of the system database, with the password stored as its hash.
void FillSystemDb(DKYSession& session, const AnsiString& password) {
    RDMDb* db = session.openModuleDb(0, 0);
    Require(db != nullptr, "A rendszer-adatbázis (biltosys) nem hozható létre."_a);
    Require(session.beginTrans("prepare"), "A rendszer-adatbázis (biltosys) nem írható."_a);
    felhasznalo_rec u{};
    u.felhasznalokod = 1;
    StrCopyBounded(u.rovidnev, kAdminName, sizeof u.rovidnev);
    StrCopyBounded(u.felhasznalonev, "Rendszergazda", sizeof u.felhasznalonev);
    u.defaultjogkod = kAdminRight;
    u.aktiv = 1;
    const bool stored = db->fillNew(dbrec::biltosys::FELHASZNALO, &u) == 0;
    Require(session.endTrans(!stored) && stored, "A rendszergazda nem vehető fel."_a);
    Require(session.loadCatalogue(), "A rendszer-adatbázis (biltosys) nem olvasható."_a);
    DBWBiltosys service(&session);
    service.AttachSession(&session);
    const PasswordChangeAuth admin{kAdminName, nullptr, kAdminRight};
    Require(service.writeDBWPwd(kAdminName, password.c_str(), admin) == 0,
            "A rendszergazda kezdő jelszava nem állítható be (3-8 karakter kell)."_a);
}

// The lines of a shipped list in UTF-8, each split at ";" into `count` fields (the last takes
// the rest of the line); empty lines and lines starting with "#" (notes) are left out.
std::vector<std::vector<std::string>> ShippedRows(const fs::path& file, size_t count) {
    std::ifstream in(file);
    Require(in.good(), "Hiányzik a telepítési fájl: "_a + sys::FromOsPath(file.string()));
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::stringstream fields(line);
        std::vector<std::string> row(count);
        for (size_t i = 0; i < count; ++i) std::getline(fields, row[i], i + 1 < count ? ';' : '\n');
        rows.push_back(std::move(row));
    }
    return rows;
}

// The sample postal codes: lines "code;settlement;county".
void FillPostalDb(DKYSession& session, const fs::path& sample) {
    const auto lines = ShippedRows(sample, 3);
    RDMDb* db = session.openModuleDb(17, 0);
    Require(db != nullptr, "Az irányítószám-adatbázis (irszam) nem hozható létre."_a);
    Require(session.beginTrans("prepare"), "Az irányítószám-adatbázis (irszam) nem írható."_a);
    bool stored = true;
    for (size_t i = 0; stored && i < lines.size(); ++i) {
        irszam_rec r{};
        StrCopyBounded(r.irszam, lines[i][0].c_str(), sizeof r.irszam);
        StrCopyBounded(r.helyseg, sys::FromUtf8(lines[i][1]).c_str(), sizeof r.helyseg);
        StrCopyBounded(r.megye, sys::FromUtf8(lines[i][2]).c_str(), sizeof r.megye);
        stored = db->fillNew(dbrec::irszam::IRSZAM, &r) == 0;
    }
    Require(session.endTrans(!stored) && stored, "Az irányítószámok nem tölthetők be."_a);
}

// The first company, made as the administration window makes one: its code (1), its catalogue
// entries and its empty module databases, so that the first login opens a working company.
void CreateFirstCompany(DKYSession& session) {
    LocalCds<TDBWCegCDS> ceg;
    ceg->Append();
    ceg->FieldByName("cegnev")->SetAsString(kFirstCompany);
    ceg->Post();
    QzFelugyelet admin(&session, 0);
    int32_t code = 0;
    const int status = admin.AttachSession(0) ? admin.CreateCeg(ceg.get(), &code, true) : -4;
    Require(status == 0 && code == 1, "Az első cég ("_a + kFirstCompany + ") nem hozható létre: "_a + IntToStr(status));
    Require(session.loadCatalogue(), "A rendszer-adatbázis (biltosys) nem olvasható."_a);
}

// Writes the records of `rows` into `db` in one transaction; a failure names `what`.
template <class Rec>
void WriteRows(RDMDb* db, int type, const std::vector<Rec>& rows, const AnsiString& what) {
    dbw::RowStore<Rec> store(type);
    store.rows = rows;
    DbRef ref;
    const int status = ref.createRecords(store, true, nullptr, db);
    Require(status == 0, "Az első cég kezdő adatai nem írhatók: "_a + what + " (" + IntToStr(status) + ")");
}

// The currencies: lines "code;name;exchange unit;importance".
std::vector<deviza_rec> ShippedCurrencies(const fs::path& file) {
    std::vector<deviza_rec> rows;
    for (const auto& line : ShippedRows(file, 4)) {
        const std::string& code = line[0];
        deviza_rec d{};
        StrCopyBounded(d.mnbkod, code.c_str(), sizeof d.mnbkod);
        StrCopyBounded(d.devizanev, sys::FromUtf8(line[1]).c_str(), sizeof d.devizanev);
        d.valtasiegyseg = std::atoi(line[2].c_str());
        d.rogzitesido = std::atoi(line[3].c_str());
        Require(code.size() >= 3 && code.size() < sizeof d.mnbkod && d.valtasiegyseg > 0,
                "Hibás sor a telepítési fájlban: "_a + sys::FromOsPath(file.string()));
        rows.push_back(d);
    }
    return rows;
}

// What every company shares in the system database: the currencies and the partners'
// collection type.
void FillSystemLists(DKYSession& session, const fs::path& shipped) {
    RDMDb* sys = session.getModuleDb(0, 0);
    WriteRows(sys, dbrec::biltosys::DEVIZA, ShippedCurrencies(shipped / "deviza/devizak.txt"), "devizanemek"_a);
    gyujtotipus_rec partners{};
    partners.gyujtotipuskod = 5;
    StrCopyBounded(partners.gyujtotipusnev, "Partnerek", sizeof partners.gyujtotipusnev);
    WriteRows(sys, dbrec::biltosys::GYUJTOTIPUS, std::vector<gyujtotipus_rec>{partners}, "gyűjtőtípus"_a);
}

// The code lists of the stock database: the factory movement types (as "Gyári értékek"
// restores them), the usual units and the rule of the consumer price form.
void FillStockLists(DKYSession& session, RDMDb* stock) {
    DBWAnyag anyag(&session);
    const int status = anyag.InsertGyariMozgasnemek(true, stock);
    Require(status == 0, "Az első cég kezdő adatai nem írhatók: mozgásnemek ("_a + IntToStr(status) + ")");
    std::vector<anyagmegyseg_rec> units;
    for (const char* name : {"db", "kg", "g", "l", "m", "m2", "m3", "óra"_cp, "pár"_cp, "csomag", "karton"}) {
        anyagmegyseg_rec u{};
        StrCopyBounded(u.egysegnev, name, sizeof u.egysegnev);
        units.push_back(u);
    }
    WriteRows(stock, dbrec::anyag::ANYAGMEGYSEG, units, "mennyiségi egységek"_a);
    cikkarforma_rec rule{};
    rule.arforma = 1;
    rule.netto = 0;  // a consumer price is a gross price
    WriteRows(stock, dbrec::anyag::CIKKARFORMA, std::vector<cikkarforma_rec>{rule}, "árforma"_a);
}

// The invoice types with their printed titles; the types whose documents move goods decrease
// the stock when printed (a cancellation books its goods back), a proforma moves nothing.
void FillInvoiceTypes(RDMDb* invoices) {
    struct Type {
        int code;
        const char* name;
        const char* title;
        bool movesGoods;
    };
    const Type types[] = {{1, "Normál"_cp, "Számla"_cp, true},
                          {2, "Érvénytelenítő"_cp, "Érvénytelenítő számla"_cp, true},
                          {3, "Proforma", "Proforma számla"_cp, false},
                          {5, "Helyesbítő"_cp, "Helyesbítő számla"_cp, true}};
    std::vector<nyomtatasimod_rec> rows;
    for (const Type& t : types) {
        nyomtatasimod_rec r{};
        r.rogzitesido = t.code;  // the base type
        r.nyomtatasimodkod = t.code;
        StrCopyBounded(r.nev, t.name, sizeof r.nev);
        StrCopyBounded(r.fejlec, t.title, sizeof r.fejlec);
        r.hatas = t.movesGoods ? 1 : 0;
        rows.push_back(r);
    }
    WriteRows(invoices, dbrec::szamla::NYOMTATASIMOD, rows, "számlatípusok"_a);
}

// What a bookkeeper needs before the first invoice of the first company: the VAT rates in
// force, three payment methods, a price form, a warehouse with its code lists, the invoice
// types and one pad of each kind (the invoice pad with its finance register, as the pads window
// writes it).
void FillFirstCompany(DKYSession& session, const fs::path& shipped) {
    int companies[kModuleCount] = {};
    session.moduleCompanies(companies, 1);
    for (int module : {1, 2, 6, 7})
        Require(session.openModuleDb(module, companies[module]) != nullptr,
                "Az első cég adatbázisai nem nyithatók meg."_a);
    const AnsiString failed = "Az első cég kezdő adatai nem írhatók: "_a;
    RDMDb* stock = session.getModuleDb(7, companies[7]);

    DBWParam param(&session);
    param.AttachSession(&session);
    // The three rates smallest first (the 0 % and exempt keys are built in); the lists offer
    // them highest first, so the general rate is a new product's default.
    ervenyesafakulcs_rec rates{};
    rates.ervenyes = 20120101;
    rates.afa1 = 5;
    rates.afa2 = 18;
    rates.afa3 = 27;
    TypedSingleRecStore<ervenyesafakulcs_rec, 0> rateStore(&rates);
    int status = param.CreateAfatorzs(rateStore);
    Require(status == 0, failed + "ÁFA-kulcsok ("_cp + IntToStr(status) + ")");

    struct Method {
        int code;
        const char* name;
        int kind;
        int days;
    };
    const Method methods[] = {{1, "Készpénz"_cp, 1, 0}, {2, "Átutalás"_cp, 0, 8}, {3, "Bankkártya"_cp, 2, 0}};
    LocalCds<TDBWFizetesimodCDS> payments;
    for (const Method& m : methods) {
        payments->Append();
        payments->fizetesimodkod->SetAsInteger(m.code);
        payments->fizetesimodnev->SetAsString(m.name);
        payments->tipus->SetAsInteger(m.kind);
        payments->fizetesihatarido->SetAsInteger(m.days);
        payments->gyakori->SetAsBoolean(true);
        payments->Post();
    }
    CDSRecStore<fizetesimod_rec, dbrec::param::FIZETESIMOD> paymentStore(payments.get());
    DbRef paramRef;
    status = paramRef.createRecords(paymentStore, true, nullptr, param.GetParamDb());
    Require(status == 0, failed + "fizetési módok ("_cp + IntToStr(status) + ")");

    arforma_rec consumer{};
    consumer.arformakod = 1;
    StrCopyBounded(consumer.arformanev, "Fogyasztói ár"_cp, sizeof consumer.arformanev);
    consumer.rogzitesido = 2;  // the decimals of its prices
    WriteRows(param.GetParamDb(), dbrec::param::ARFORMA, std::vector<arforma_rec>{consumer}, "árforma"_a);

    // The pads and the warehouse keep quantities to the company's quantity decimals
    // ("Mennyiségek pontossága").
    int quantityDecimals = 2;
    param.GetParamIntDef(quantityDecimals, 1, 4, 2, true);

    // The warehouse as the warehouse screen makes a new one: price kind 5, whole item values.
    LocalCds<TDBWRaktarCDS> warehouse;
    warehouse->Append();
    warehouse->raktarkod->SetAsInteger(1);
    warehouse->nev->SetAsString("Központi raktár"_a);
    warehouse->tizedes->SetAsInteger(quantityDecimals);
    warehouse->artipus->SetAsInteger(5);
    warehouse->kerekvegosszeg->SetAsBoolean(true);
    warehouse->Post();
    CDSRecStore<raktar_rec, dbrec::anyag::RAKTAR> warehouseStore(warehouse.get());
    DbRef stockRef;
    status = stockRef.createRecords(warehouseStore, true, nullptr, stock);
    Require(status == 0, failed + "raktár ("_cp + IntToStr(status) + ")");
    FillStockLists(session, stock);
    FillInvoiceTypes(session.getModuleDb(6, companies[6]));

    DBWSzamla szamla(&session);
    szamla.AttachSession();
    DBWPenzugy penzugy(&session);
    penzugy.AttachSession();
    uint16_t year = 0, month = 0, day = 0;
    DecodeDate(Date(), year, month, day);
    struct Pad {
        int kind;
        int type;
        const char* sign;
        const char* name;
        bool books;  // printing books its goods out of warehouse 1
    };
    const Pad pads[] = {{DBWSzamla::kSzamla, 2, "N1", "Számlák"_cp, true},
                        {DBWSzamla::kSzallitolevel, 2, "S1", "Szállítólevelek"_cp, true},
                        {DBWSzamla::kEgyebBizonylat, 6, "P1", "Proforma számlák"_cp, false}};
    for (const Pad& p : pads) {
        LocalCds<TDBWSzamlaallomanyCDS> pad;
        pad->Append();
        SetNewPadValues(pad.get(), p.kind, 1, p.type, year);
        pad->nev->SetAsString(p.name);
        pad->szamlajel->SetAsString(p.sign);
        pad->mennytizedes->SetAsInteger(quantityDecimals);
        pad->raktarikonyveles->SetAsBoolean(p.books);
        pad->raktarkod->SetAsInteger(p.books ? 1 : 0);
        pad->Post();
        SzamlaallomanyCDSStore padStore(pad.get());
        status = szamla.InsertSzamlaallomany(padStore, "", true);
        Require(status == 0, failed + p.sign + " tömb ("_cp + IntToStr(status) + ")");
        if (p.kind != DBWSzamla::kSzamla) continue;
        LocalCds<TDBWBizadatbazisCDS> reg;
        reg->Append();
        reg->bizjellegkod->SetAsInteger(8);
        reg->bizadatbaziskod->SetAsInteger(1);
        reg->nev->SetAsString(pad->nev->AsString().SubString(1, 31));
        reg->Post();
        CDSRecStore<bizadatbazis_rec, dbrec::penzugy::BIZADATBAZIS> regStore(reg.get());
        int32_t id = 1;
        status = penzugy.InsertAllomany(regStore, &id, true);
        Require(status == 0, failed + p.sign + " tömb pénzügyi állománya ("_cp + IntToStr(status) + ")");
    }
}

// The program's GUI modules: the central module, the start page and the modules the central
// menus reach, with the ids by which the central module finds their fronts ("id:name:code").
constexpr const char* kGuiModules = "tervix,startlap,felugyelet,torzs,partner,szamla,penzugy,keszlet";
constexpr const char* kValidModules =
    "103:felugyelet:FEL,104:torzs:TOR,105:partner:PAR,106:szamla:SZA,108:penzugy:PEN,111:keszlet:KES";

void WriteConfig(const fs::path& file, const AnsiString& root) {
    std::ofstream out(file, std::ios::binary);
    out << "; Settings of this data folder, written when it was prepared.\n"
        << "[options]\n"
        << "sys_modules=dkmsys\n"
        << "modules=" << kGuiModules << "\n"
        << "valid_modules=" << kValidModules << "\n"
        << "dbdev_path=" << root.str() << "\n"
        << "logdir=" << sys::JoinPath(root, "log").str() << "\n"
        // The maker's upload server of the data backup: no host until the installation names one
        // (the upload then says so); the account the maker gives every installation.
        << "ftphost=\n"
        << "ftphostusr=rovenb\n"
        << "ftphostpwd=rovenb\n"
        << "window=max\n";
    out.close();
    Require(out.good(), "Nem írható: "_a + sys::FromOsPath(file.string()));
}

void Build(const fs::path& work, const AnsiString& workPath, const AnsiString& root, const fs::path& shipped,
           const AnsiString& password) {
    std::error_code ec;
    fs::create_directories(work, ec);
    Require(!ec, "Nem hozható létre: "_a + workPath + SystemText(ec));
    // Nobody else reaches into the tree while it is made; its rights are given at the end.
    ::chmod(work.c_str(), 0700);
    CopyShipped(shipped / "cat", work / "cat");
    CopyShipped(shipped / "msg", work / "msg");
    CopyShipped(shipped / "doc", work / "doc");
    CopyShipped(shipped / "vista.ctb", work / "vista.ctb");
    Require(InstallFormFiles(work, shipped), "Nem másolhatók a formátum fájlok: "_a + workPath);
    for (const char* folder : {"log", "user", "biltosys", "irszam"}) fs::create_directories(work / folder, ec);
    Require(!ec, "Nem hozható létre: "_a + workPath + SystemText(ec));
    CopyShipped(shipped / "cat/dbd/biltosys.dbd", work / "biltosys/biltosys.dbd");
    CopyShipped(shipped / "cat/dbd/irszam.dbd", work / "irszam/irszam.dbd");

    ScopedSession db;
    db.session.setup(workPath, "", "INTERNAL");
    Require(db.session.open(), "Az adatbázis-motor nem indul: "_a + workPath);
    FillSystemDb(db.session, password);
    CreateFirstCompany(db.session);
    FillFirstCompany(db.session, shipped);
    FillSystemLists(db.session, shipped);
    FillPostalDb(db.session, shipped / "irszam/minta.txt");
    WriteConfig(work / "tervix.cfg", root);
}

// Gives the prepared tree the rights of the data root it becomes: the root's own when the folder
// is there already (made by the program with 0700, or shared with a group on purpose), else
// those of a data folder made in its parent; inside, folders 0700 and files 0600, or, in a root
// shared with a group, folders 2770 and files 0660 of the root's group. Links are left alone.
void GiveDataRights(const fs::path& work, const fs::path& target) {
    struct stat root {};
    const bool there = ::stat(target.c_str(), &root) == 0 && S_ISDIR(root.st_mode);
    const mode_t top = there ? root.st_mode & 07777
                             : static_cast<mode_t>(sys::DataFolderMode(sys::FromOsPath(target.parent_path().string())));
    const bool shared = there ? sys::SharedWithGroup(sys::FromOsPath(target.string())) : (top & S_IWGRP) != 0;
    auto give = [&](const fs::path& p, mode_t mode) {
        if (shared && there) ::lchown(p.c_str(), static_cast<uid_t>(-1), root.st_gid);
        ::chmod(p.c_str(), mode);
    };
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(work, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::file_status st = it->symlink_status(ec);
        if (fs::is_directory(st)) give(it->path(), shared ? 02770 : 0700);
        else if (fs::is_regular_file(st)) give(it->path(), shared ? 0660 : 0600);
    }
    give(work, top);
}

}  // namespace

namespace {

// The work folder of a root that exists already (made for the installation, e.g. shared with a
// group, in a folder its users may not write): the root is prepared inside itself.
constexpr const char* kInnerWork = ".prepare";

// Whether the root still needs preparing: true for a missing or empty folder and for one that
// holds only what an interrupted preparation inside it left (its work folder, no tervix.cfg);
// false with result.ok for a folder that holds anything else, false with an error otherwise.
bool NeedsPreparing(const fs::path& target, const AnsiString& root, DataRootPreparation& result) {
    std::error_code ec;
    if (!fs::exists(target, ec)) return true;
    if (!fs::is_directory(target, ec)) {
        result.error = "Az adatmappa helyén egy fájl áll: "_a + root;
        return false;
    }
    bool empty = true, work = false;
    for (fs::directory_iterator it(target, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (it->path().filename() == kInnerWork) work = true;
        else empty = false;
    }
    if (ec) {
        result.error = "Az adatmappa nem olvasható: "_a + root;
        return false;
    }
    const bool interrupted = work && !fs::exists(target / "tervix.cfg", ec);
    result.ok = !empty && !interrupted;
    return empty || interrupted;
}

// An exclusive lock for the time of one preparation, so that two first starts at once never
// build in the same work folder; released when the process ends anyway. On "<root>.prepare.lock"
// beside a root still to be made, on the folder itself for a root that exists.
class PreparationLock {
public:
    explicit PreparationLock(const fs::path& file, bool folder = false) {
        fd_ = folder ? ::open(file.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                     : ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
            const int error = errno;
            ::close(fd_);
            fd_ = -1;
            errno = error;
        }
        if (fd_ < 0) error_ = std::error_code(errno, std::generic_category());
    }
    ~PreparationLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    PreparationLock(const PreparationLock&) = delete;
    PreparationLock& operator=(const PreparationLock&) = delete;
    bool held() const { return fd_ >= 0; }
    const std::error_code& error() const { return error_; }

private:
    int fd_ = -1;
    std::error_code error_;
};

}  // namespace

DataRootPreparation PrepareDataRoot(const AnsiString& root, const AnsiString& shippedDir,
                                    const AnsiString& adminPassword) {
    DataRootPreparation result;
    const fs::path target = sys::ToOsPath(root);
    if (!NeedsPreparing(target, root, result)) {
        // A root this program prepared earlier gets the form files it lacks; a folder of other
        // data is left as it is.
        std::error_code ec;
        if (result.ok && fs::exists(target / "tervix.cfg", ec)) InstallFormFiles(target, sys::ToOsPath(shippedDir));
        return result;
    }
    std::error_code ec;
    // A root that is there (made before the first start, perhaps where its users may not write
    // the folder above) is prepared inside itself; a missing one beside, renamed into place.
    const bool inside = fs::is_directory(target, ec);
    if (!inside) fs::create_directories(target.parent_path(), ec);
    const std::error_code parentError = ec;
    const PreparationLock lock(inside ? target : fs::path(sys::ToOsPath(root + ".prepare.lock")), inside);
    if (!lock.held()) {
        // The folder above that could not be made says more than the lock file beside it.
        result.error = "Az adatmappa nem készíthető el: "_a + root + SystemText(parentError ? parentError : lock.error());
        return result;
    }
    // Another start may have prepared it while this one waited for the lock.
    if (!NeedsPreparing(target, root, result)) return result;
    const AnsiString workPath = inside ? sys::JoinPath(root, kInnerWork) : root + ".prepare";
    const fs::path work = sys::ToOsPath(workPath);
    // What is left in the root (an interrupted preparation) or beside it goes first.
    auto clear = [&] {
        if (!inside) {
            fs::remove_all(work, ec);
            return;
        }
        std::vector<fs::path> left;
        for (fs::directory_iterator it(target, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
            left.push_back(it->path());
        for (const fs::path& p : left) fs::remove_all(p, ec);
    };
    clear();
    try {
        Build(work, workPath, root, sys::ToOsPath(shippedDir), adminPassword);
        GiveDataRights(work, target);
        if (inside) {
            // The settings file last: a root is prepared once it holds tervix.cfg.
            std::vector<fs::path> names;
            for (const auto& e : fs::directory_iterator(work))
                if (e.path().filename() != "tervix.cfg") names.push_back(e.path().filename());
            names.emplace_back("tervix.cfg");
            for (const fs::path& name : names) {
                fs::rename(work / name, target / name, ec);
                Require(!ec, "Az adatmappa nem hozható létre: "_a + root + SystemText(ec));
            }
            fs::remove(work, ec);
            Require(!ec, "Az adatmappa nem hozható létre: "_a + root + SystemText(ec));
        } else {
            // Renaming onto the missing folder puts it in place in one step.
            fs::rename(work, target, ec);
            Require(!ec, "Az adatmappa nem hozható létre: "_a + root + SystemText(ec));
        }
    } catch (const Failure& f) {
        clear();
        result.error = f.text;
        return result;
    } catch (const std::exception& e) {
        clear();
        result.error = "Az adatmappa nem készíthető el: "_a + root + " (" + AnsiString(sys::FromUtf8(e.what())) + ")";
        return result;
    }
    result.ok = result.created = true;
    return result;
}

AnsiString CompanyFolderProblem(const AnsiString& folder, const AnsiString& serverType, const AnsiString& lockManager,
                                const AnsiString& comm) {
    if (folder.IsEmpty() || !sys::DirectoryExists(folder)) return "A választott mappa nem érhető el:\n"_a + folder;
    const AnsiString none = "A választott mappában nincs cégadatbázis:\n"_a + folder;
    if (!sys::FileExists(sys::JoinPath(folder, "biltosys/biltosys.dbd")))
        return none + "\n(hiányzik a rendszer-adatbázis leírása: biltosys/biltosys.dbd)"_a;
    const bool embedded = serverType.IsEmpty() || sys::SameTextIC(serverType.c_str(), "rdm");
    if (embedded && !sys::FileExists(sys::JoinPath(folder, "biltosys/biltosys.db3")))
        return none + "\n(hiányzik a rendszer-adatbázis: biltosys/biltosys.db3)"_a;
    DKYDbGroupInfoCont companies;
    bool read = false;
    try {
        ScopedSession look;
        look.session.setup(folder, lockManager, comm);
        read = look.session.open() && look.session.openModuleDb(0, 0) && look.session.loadCompanies(companies);
    } catch (const std::exception&) {
        read = false;
    }
    if (!read) return "A választott mappa rendszer-adatbázisa nem olvasható:\n"_a + folder;
    if (companies.empty()) return none + "\n(a rendszer-adatbázisban nincs egy cég sem)"_a;
    return AnsiString();
}
