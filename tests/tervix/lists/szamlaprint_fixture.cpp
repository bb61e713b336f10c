#include "szamlaprint_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/sys/codepage.h"
#include "platform/sys/files.h"
#include "tervix/lists/listcore/listcore.h"

namespace szamlaprint {

std::string Cp(const std::string& utf8) { return sys::FromUtf8(utf8); }

std::string JoinedPages(const std::vector<std::string>& pages) {
    std::string s;
    for (size_t i = 0; i < pages.size(); ++i) s += "=== page " + std::to_string(i + 1) + "\n" + pages[i];
    return s;
}

void ExpectGolden(const std::string& text, const std::string& name) {
    const std::string path = std::string(TERVIX_SOURCE_DIR "/tests/tervix/lists/golden/") + name;
    if (std::getenv("TERVIX_UPDATE_GOLDEN")) {
        ASSERT_TRUE(sys::AtomicWriteFile(path.c_str(), text)) << path;
        return;
    }
    std::string stored;
    ASSERT_TRUE(sys::ReadFileBytes(path.c_str(), stored)) << path << " is missing (TERVIX_UPDATE_GOLDEN=1 makes it)";
    EXPECT_EQ(text, stored) << name;
}
std::string Utf8(const char* cp1250) { return sys::ToUtf8(cp1250 ? cp1250 : ""); }

PrintSetup::PrintSetup() {
    sys::ForceDirectories(data.root + "FORM");
    for (const char* f : {"szlalst.ini", "devszla.ini"})
        EXPECT_TRUE(sys::CopyFile(AnsiString(ShippedData()) + "/form/" + f, data.root + "FORM/" + f, true));
    Job("");
    Settings("");
}

void PrintSetup::Job(const std::string& lines) {
    ASSERT_TRUE(sys::AtomicWriteFile(data.root + "DBWPRINT.INI", "[JOB]\n" + Cp(lines)));
}

void PrintSetup::Settings(const std::string& lines) {
    ASSERT_TRUE(sys::AtomicWriteFile(data.root + "FORM/listform.ini", "[SZLALST]\n" + Cp(lines)));
}

void PrintSetup::InvoiceIni(const std::string& lines) {
    ASSERT_TRUE(sys::AtomicWriteFile(data.root + "SZAMLA.INI", "[PARAMETEREK]\n" + Cp(lines)));
}

void PrintSetup::Captions(const std::string& text) {
    ASSERT_TRUE(sys::AtomicWriteFile(data.root + "FORM/devszla.ini", Cp(text)));
}

std::unique_ptr<TSzamlaRootQuery> PrintSetup::Query(int target) const {
    return std::make_unique<TSzamlaRootQuery>(nullptr, nullptr, data.root.c_str(), "JOB", nullptr, nullptr, target);
}

std::string PrintSetup::JobValue(const char* key) const {
    TListProfile p("JOB", (data.root + "DBWPRINT.INI").c_str());
    char buf[128];
    return p.GetString(key, buf, sizeof buf, "<none>");
}

}  // namespace szamlaprint

#include "pageout/printinfo.h"
#include "pageout/prnout.h"
#include "pageout/prnqueue.h"
#include "pageout/prnspec.h"
#include "tervix/lists/szlalst/szamlaquery.h"

namespace szamlaprint {

using listtest::Aim;
using listtest::WithDb;

namespace {

// The text cut to the field, always terminated.
template <size_t N>
void Put(char (&field)[N], const std::string& text) {
    const size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    field[n] = 0;
}

std::string Dump(const TPage& page) {
    std::string s;
    for (const TLine& line : page) {
        for (const TFormatString& c : line) s += std::to_string(c.GetFormLine()) + ":" + c.GetText() + "|";
        s += "\n";
    }
    return s;
}

}  // namespace

InvoiceCompany::InvoiceCompany() {
    data.Standard();
    WithDb<ListDb::System>(data.root + "biltosys/biltosys", [](StoreDb&) {
        AFATORZS v;
        v.rec.ervenyes = 20120101;
        v.rec.afa1 = 27, v.rec.afa2 = 18, v.rec.afa3 = 5;
        ASSERT_EQ(v.NewObj(), 0);
        CEG c;
        int32_t key = 1;
        ASSERT_EQ(c.Find(KeyObj(dbrec::biltosys::K_CEG_CEGKOD, &key, sizeof key)), 0);
        Put(c.rec.hosszunev, Cp("Próba Kereskedelmi Kft."));
        ASSERT_EQ(c.Write(), 0);
    });
    WithDb<ListDb::Partner>(data.Db("001/11/000", "partner"), [](StoreDb&) {
        PARTNER p;
        Put(p.rec.partnerkod, "V0001");
        Put(p.rec.partnernev, Cp("Vevő Bt."));
        Put(p.rec.adoszam, "12345678-2-42");
        Put(p.rec.bankszamlaszam, "117730161111101800000000");
        ASSERT_EQ(p.NewObj(), 0);
    });
    WithDb<ListDb::Param>(data.Db("001/01/000", "param"), [](StoreDb&) {
        FIZETESIMOD f;
        f.rec.fizetesimodkod = 1;
        Put(f.rec.fizetesimodnev, Cp("Átutalás"));
        ASSERT_EQ(f.NewObj(), 0);
    });
    WithDb<ListDb::Invoice>(data.Db("001/06/000", "szamla"), [](StoreDb&) {
        for (int kind : {1, 8}) {
            SZAMLAALLOMANY a;
            a.rec.allomanyjelleg = kind;
            a.rec.allomanykod = 1;
            Put(a.rec.nev, Cp(kind == 1 ? "Számlák" : "Szállítólevelek"));
            Put(a.rec.szamlajel, "SZ");
            a.rec.mennytizedes = 2;
            ASSERT_EQ(a.NewObj(), 0);
        }
    });
}

void InvoiceCompany::Pad(int quantityDecimals, int rounding) {
    WithDb<ListDb::Invoice>(data.Db("001/06/000", "szamla"), [&](StoreDb&) {
        SZAMLAALLOMANY a;
        const int32_t key[2] = {1, 1};
        ASSERT_EQ(a.Find(KeyObj(dbrec::szamla::K_SZAMLAALLOMANY_AZON, key, sizeof key)), 0);
        a.rec.mennytizedes = static_cast<int16_t>(quantityDecimals);
        a.rec.kerekertek = static_cast<int16_t>(rounding);
        ASSERT_EQ(a.Write(), 0);
    });
}

void InvoiceCompany::NoVatTable() {
    WithDb<ListDb::System>(data.root + "biltosys/biltosys", [](StoreDb&) {
        AFATORZS v;
        while (v.Goto(NavFirst) == 0) ASSERT_EQ(v.Delete(), 0);
    });
}

void InvoiceCompany::Add(const InvoiceSpec& inv) { Add(std::vector<InvoiceSpec>{inv}); }

void InvoiceCompany::Add(const std::vector<InvoiceSpec>& invoices) {
    WithDb<ListDb::Invoice>(data.Db("001/06/000", "szamla"), [&](StoreDb& db) {
        TransAction trans(db.Task());
        ASSERT_EQ(trans.Begin("invoices"), 0);
        for (const InvoiceSpec& inv : invoices) {
            SZAMLAFEJ h;
            h.rec.allomanyjelleg = static_cast<int32_t>(inv.kind);
            h.rec.allomanykod = 1;
            h.rec.tetelszam = static_cast<int32_t>(inv.serial);
            Put(h.rec.szamlaszam, inv.number);
            Put(h.rec.vevokod, "V0001");
            Put(h.rec.vevonev, Cp("Vevő Bt."));
            Put(h.rec.iranyitoszam, "6720");
            Put(h.rec.varos, "Szeged");
            Put(h.rec.utca, Cp("Kárász"));
            Put(h.rec.kozttipus, "utca");
            Put(h.rec.hazszam, "5");
            Put(h.rec.emelet, "2");
            Put(h.rec.ajto, "4");
            h.rec.fizmodkod = 1;
            h.rec.teljesites = static_cast<int32_t>(inv.performed);
            h.rec.kelt = static_cast<int32_t>(inv.issued);
            h.rec.hatarido = static_cast<int32_t>(inv.due);
            Put(h.rec.mnbkod, inv.currency);
            h.rec.arfolyam = inv.rate;
            h.rec.nyomtatva = static_cast<int16_t>(inv.printed);
            h.rec.nyomtatasmodkod = 1;
            h.rec.afakulcs1 = inv.rates[0], h.rec.afakulcs2 = inv.rates[1], h.rec.afakulcs3 = inv.rates[2];
            ASSERT_EQ(h.NewObj(), 0);
            SZLACEG s;
            Put(s.rec.cegnev, Cp("Próba Kft."));
            Put(s.rec.iranyitoszam, "1051");
            Put(s.rec.varos, "Budapest");
            Put(s.rec.kerulet, "V.");
            Put(s.rec.utca, Cp("Fő"));
            Put(s.rec.kozttipus, "utca");
            Put(s.rec.hazszam, "1");
            Put(s.rec.epulet, "B");
            Put(s.rec.banknev, Cp("Első Bank Zrt."));
            Put(s.rec.adoszam, "11111111-2-41");
            Put(s.rec.bankszamla, "11773016-11111018");
            ASSERT_EQ(s.NewObj(), 0);
            ASSERT_EQ(s.Connect(h, dbrec::szamla::S_SZAMLAFEJSZLACEG), 0);
            int n = 0;
            for (const ItemSpec& i : inv.items) {
                SZAMLATETEL t;
                t.rec.allomanyjelleg = h.rec.allomanyjelleg;
                t.rec.allomanykod = 1;
                t.rec.tetelszam = h.rec.tetelszam;
                t.rec.tetelsorszam = ++n;
                Put(t.rec.arukod, i.code);
                Put(t.rec.megnevezes, Cp(i.name));
                t.rec.mennyiseg = i.quantity;
                Put(t.rec.egysegnev, i.unit);
                t.rec.kialar = i.price;
                t.rec.afakulcs = i.vatKey;
                ASSERT_EQ(t.NewObj(), 0);
            }
            if (*inv.note) {
                const std::string text = Cp(inv.note);
                VariLenText note(dbrec::szamla::S_SZAMLAFEJMEGJ, &db);
                note.SetOwner(&h, 0);
                note.SetText(text.data(), static_cast<long>(text.size()));
                ASSERT_EQ(note.Store(), 0);
            }
        }
        ASSERT_EQ(trans.End(), 0);
    });
}

int InvoiceCompany::RunWith(const QueryMaker& make, int target,
                            const std::function<void(TSzamlaRootQuery&)>& inspect) {
    const AnsiString queue = data.root + "job.que", index = data.root + "job.idx";
    TPrintInfo info;
    info.SetQueueFile(queue.c_str());
    info.SetQueueIndex(index.c_str());
    info.SetTarget(target);
    int status = 0;
    {
        TPrnOut out(&info);
        std::unique_ptr<TSzamlaRootQuery> q = make(data.root.c_str(), &out, target);
        Aim(*q, data.root, 1, 6, 0);
        status = static_cast<int>(q->MakeQuery());
        if (inspect) inspect(*q);
        q.reset();
        out.End();
    }
    ReadPages();
    return status;
}

std::string InvoiceCompany::RawBytes() const {
    TPrintInfo job;
    job.SetQueueFile((data.root + "job.que").c_str());
    job.SetQueueIndex((data.root + "job.idx").c_str());
    const AnsiString port = data.root + "receipt.prn";
    sys::DeleteFile(port);
    TSpecPrint raw(nullptr, nullptr, &job);
    if (raw.Print(port.c_str()) != 0) return "<not printed>";
    std::string bytes;
    sys::ReadFileBytes(port, bytes);
    return bytes;
}

void InvoiceCompany::ReadPages() {
    const AnsiString queue = data.root + "job.que", index = data.root + "job.idx";
    pages.clear();
    TPrintInfo job;
    job.SetQueueFile(queue.c_str());
    job.SetQueueIndex(index.c_str());
    TInputQueue in(&job);
    if (in.isOK())
        for (int n = 1; n <= in.GetPageCount(); ++n) {
            in.GotoPage(n);
            pages.push_back(Utf8(Dump(in.GetPage()).c_str()));
        }
}

int InvoiceCompany::Run(int target) {
    const AnsiString queue = data.root + "job.que", index = data.root + "job.idx";
    TPrintInfo info;
    info.SetQueueFile(queue.c_str());
    info.SetQueueIndex(index.c_str());
    info.SetTarget(target);
    int status = 0;
    {
        TPrnOut out(&info);
        last = std::make_unique<TSzamlaQuery>(nullptr, nullptr, data.root.c_str(), "JOB", &out, nullptr, target);
        Aim(*last, data.root, 1, 6, 0);
        status = static_cast<int>(last->MakeQuery());
        out.End();
    }
    ReadPages();
    return status;
}

}  // namespace szamlaprint
