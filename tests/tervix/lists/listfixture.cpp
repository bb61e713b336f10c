#include "listfixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "optbase/optset.h"
#include "pageout/printinfo.h"
#include "pageout/prnwin.h"
#include "pageout/xyprinter.h"
#include "printwindow_test.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/db/engine/recstore.h"
#include "tervix/lists/anyagrec.h"
#include "tervix/lists/anyprintwin.h"
#include "tervix/services/DBWAnyag.h"
#include "tests/tervix/db/engine/dbtest.h"

namespace listfix {

namespace {

}  // namespace

anyagfej_rec Head(int32_t warehouse, int32_t number, int32_t mozgasnem, bool receipt, int32_t datum) {
    anyagfej_rec h{};
    h.raktarkod = warehouse;
    h.tetelszam = number;
    h.mozgastipus = 1;
    h.mozgasnem = mozgasnem;
    h.beki = static_cast<unsigned char>(receipt ? 1 : 255);
    h.datum = datum;
    h.konyvmod = 1;
    return h;
}

anyaglab_rec Line(const char* code, double quantity, double price, double sellingPrice, const char* id) {
    anyaglab_rec l{};
    Text(l.cikkszam, code);
    l.mozgas = quantity;
    l.mozgasiar = price;
    l.eladasiar = sellingPrice;
    Text(l.azonosito, id);
    return l;
}

arutorzs_rec Item(const char* code, const char* name, int32_t group, const char* unit, float vat) {
    arutorzs_rec r{};
    Text(r.cikkszam, code);
    Text(r.nev, name);
    Text(r.mennyegyseg, unit);
    r.cikkcsoport = group;
    r.afakulcs = vat;
    return r;
}

raktar_rec Warehouse(int32_t code, const char* name, int32_t artipus, int decimals) {
    raktar_rec w{};
    w.raktarkod = code;
    Text(w.nev, name);
    w.artipus = artipus;
    w.tizedes = static_cast<unsigned char>(decimals);
    return w;
}

StockCompany::StockCompany() {
    Add({{1, 7, 0, 0, "001\\07\\000\\anyag", "anyag", nullptr},
         {1, 1, 0, 0, "001\\01\\000\\", "param", "param"},
         {1, 11, 0, 0, "001\\11\\000\\", "partner", "partner"}});
    listtest::MakeDb(root, "001/07/000", "anyag");
    listtest::WithDb<ListDb::System>(root + "biltosys/biltosys", [&](StoreDb&) {
        CEG c;
        c.rec.cegkod = 1;
        Text(c.rec.cegnev, "Pr\xF3" "ba Kft.");
        Text(c.rec.iranyitoszam, "1051");
        Text(c.rec.varos, "Budapest");
        Text(c.rec.utca, "F\xF5 utca 1.");
        ASSERT_EQ(c.NewObj(), 0);
    });
    // The system data folder holds the country table and the shipped dictionaries.
    SetOPTSETString(7, root.c_str());
    EXPECT_TRUE(sys::CopyFile(AnsiString(listtest::ShippedData()) + "/vista.ctb", root + "vista.ctb", true));
    sys::ForceDirectories(root + "cat/dbd");
    EXPECT_TRUE(sys::CopyFile(AnsiString(listtest::ShippedData()) + "/cat/dbd/dbwtemp.dbd",
                              root + "cat/dbd/dbwtemp.dbd", true));
    sys::ForceDirectories(root + "FORM");
    for (const char* f : {"anyaglst.ini", "listform.ini", "devszla.ini"})
        EXPECT_TRUE(sys::CopyFile(AnsiString(listtest::ShippedData()) + "/form/" + f, root + "FORM/" + f, true)) << f;
    LongParam(1, 20090315);
}

StockCompany::~StockCompany() { RDMErrorLogPath() = AnsiString(); }

AnsiString StockCompany::StockDb() const { return root + "001/07/000/anyag"; }
AnsiString StockCompany::ParamDb() const { return root + "001/01/000/param"; }
AnsiString StockCompany::PartnerDb() const { return root + "001/11/000/partner"; }

void StockCompany::put(const AnsiString& db, int kind, int type, const void* records, size_t size, size_t count) {
    // A record object of the type over the raw bytes.
    struct Raw : BiltoObj {
        Raw(int type, size_t size, ListDb kind) : type_(type), kind_(kind), bytes_(size) {}
        StoreDb* DefaultDb() override { return CurrentListDb(kind_); }
        void* RecData() override { return bytes_.data(); }
        int RecDataSize() override { return static_cast<int>(bytes_.size()); }
        int RecType() override { return type_; }
        int type_;
        ListDb kind_;
        std::vector<char> bytes_;
    };
    auto store = [&](StoreDb&) {
        for (size_t i = 0; i < count; ++i) {
            Raw r(type, size, static_cast<ListDb>(kind));
            std::memcpy(r.bytes_.data(), static_cast<const char*>(records) + i * size, size);
            ASSERT_EQ(r.NewObj(), 0) << type;
        }
    };
    if (kind == static_cast<int>(ListDb::Stock)) listtest::WithDb<ListDb::Stock>(db, store);
    if (kind == static_cast<int>(ListDb::Param)) listtest::WithDb<ListDb::Param>(db, store);
    if (kind == static_cast<int>(ListDb::Partner)) listtest::WithDb<ListDb::Partner>(db, store);
}

void StockCompany::PutStock(int type, const void* records, size_t size, size_t count) {
    put(StockDb(), static_cast<int>(ListDb::Stock), type, records, size, count);
}
void StockCompany::PutParam(int type, const void* records, size_t size, size_t count) {
    put(ParamDb(), static_cast<int>(ListDb::Param), type, records, size, count);
}
void StockCompany::PutPartner(int type, const void* records, size_t size, size_t count) {
    put(PartnerDb(), static_cast<int>(ListDb::Partner), type, records, size, count);
}

void StockCompany::LongParam(int32_t id, int32_t value) {
    longparam_rec p{};
    p.kod = id;
    p.ertek = value;
    Param(dbrec::param::LONGPARAM, std::vector<longparam_rec>{p});
}

int StockCompany::Post(const Document& d) {
    auto heads = VecStore::of(dbrec::anyag::ANYAGFEJ, std::vector<anyagfej_rec>{d.head});
    std::vector<anyaglab_rec> numbered;
    for (anyaglab_rec l : d.lines) {
        l.raktarkod = d.head.raktarkod;
        l.tetelszam = d.head.tetelszam;
        l.tetelsorszam = static_cast<int32_t>(numbered.size()) + 1;
        l.datum = d.head.datum;
        numbered.push_back(l);
    }
    auto lines = VecStore::of(dbrec::anyag::ANYAGLAB, numbered);
    AnyagfejKulcs numbering{d.head.raktarkod, d.head.tetelszam};
    // The program's own session on the data root, open only while it posts.
    DKYSession session;
    session.setup(root, "", "INTERNAL");
    session.busyRetryPauseMs = 1;
    if (!session.open()) return -1;
    int st = -1;
    if (session.openModuleDb(0, 0) && session.loadCatalogue() && session.openModuleDb(7, 0)) {
        DBWAnyag service(&session);
        st = service.InsertRaktariKonyveles(*heads, *lines, numbering, nullptr, false, DBWAnyag::kKeszletNelkul, true);
    }
    session.closeAll();
    session.close();
    return st;
}

void StockCompany::Settings(const std::string& lines) const {
    listtest::WriteFile(FormSettings(), "[ANYAGLST]\n" + lines);
}

std::string ReadFileText(const AnsiString& path) {
    std::ifstream in(sys::ToOsPath(path), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

QueueJob::QueueJob(const AnsiString& root, const std::string& job) : info(std::make_unique<TPrintInfo>()) {
    listtest::WriteFile(root + "DBWPRINT.INI", "[JOB]\nMODUL=7\nCEG=1\nADATBAZIS=0\n" + job);
    info->SetTarget(ptQueueOnly);
    queue = root + "direct.que";
    info->SetQueueFile(sys::ToOsPath(queue).c_str());
    info->SetQueueIndex(sys::ToOsPath(root + "direct.idx").c_str());
}

QueueJob::~QueueJob() = default;

ListRun RunStockList(StockCompany& company, const std::string& job, int target,
                     const std::function<void(TPrintInfo&)>& prepare) {
    listtest::EnsureApplication();
    listtest::DialogLog dialogs;
    listtest::WriteFile(company.root + "DBWPRINT.INI", "[JOB]\nMODUL=7\nCEG=1\nADATBAZIS=0\n" + job);
    ListRun run;
    TPrintInfo info;
    info.SetTarget(target);
    const AnsiString queue = company.root + "list.que";
    sys::DeleteFile(queue);
    info.SetQueueFile(sys::ToOsPath(queue).c_str());
    info.SetQueueIndex(sys::ToOsPath(company.root + "list.idx").c_str());
    if (prepare) prepare(info);
    TAnyPrintWindow w(nullptr, company.root.c_str(), "JOB", &info, GetPrinterDLLModul());
    if (!w.SetupPrint()) return run;
    TList list(nullptr, &info, &w);
    list.Run();
    run.status = list.GetQueryCode();
    run.queue = ReadFileText(queue);
    const std::string os = sys::ToOsPath(company.root);
    for (size_t at; (at = run.queue.find(os)) != std::string::npos;) run.queue.replace(at, os.size(), "<root>/");
    return run;
}

namespace {
std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
        pclose(p);
    }
    return out;
}
}  // namespace

PdfRun RunStockListToPdf(StockCompany& company, const std::string& job, const std::string& picture) {
    return RunStockListToPdfWith(company, job, picture, {});
}

PdfRun RunStockListToPdfWith(StockCompany& company, const std::string& job, const std::string& picture,
                             const std::function<void(TPrintInfo&)>& prepare) {
    PdfRun result;
    const AnsiString pdfFolder = company.root + "pdf";
    if (!sys::ForceDirectories(pdfFolder)) return result;
    ListRun run = RunStockList(company, job, ptPrinter, [&](TPrintInfo& info) {
        info.GetPrinterA()->SetPrinter("PDF", "PDF", sys::ToOsPath(pdfFolder).c_str());
        if (prepare) prepare(info);
    });
    result.status = run.status;
    const std::vector<AnsiString> files = sys::ListFiles(pdfFolder, "*.pdf");
    result.files = static_cast<int>(files.size());
    if (files.size() != 1) return result;
    const std::string pdf = sys::ToOsPath(sys::JoinPath(pdfFolder, files[0]));
    result.text = Shell("pdftotext -layout '" + pdf + "' -");
    const std::string shots = TERVIX_SCREENSHOT_DIR;
    std::system(("mkdir -p '" + shots + "'").c_str());
    std::system(("pdftoppm -png -r 80 -f 1 -singlefile '" + pdf + "' '" + shots + "/" + picture + "'").c_str());
    return result;
}

std::string QueueBody(const std::string& queue) {
    // The pages start at the first page marker; what comes before is the job's header.
    size_t at = queue.find("*k*");
    return at == std::string::npos ? queue : queue.substr(at);
}

void ExpectGolden(const std::string& text, const std::string& name) {
    const std::string path = std::string(TERVIX_TEST_DATA) + "/golden/" + name;
    if (std::getenv("TERVIX_UPDATE_GOLDEN")) {
        sys::ForceDirectories(sys::ExtractFileDir(AnsiString(path.c_str())));
        std::ofstream(path, std::ios::binary) << text;
        return;
    }
    std::string expected = ReadFileText(AnsiString(path.c_str()));
    ASSERT_FALSE(expected.empty()) << "missing golden file " << name;
    EXPECT_EQ(text, expected) << "differs from golden " << name;
}

}  // namespace listfix
