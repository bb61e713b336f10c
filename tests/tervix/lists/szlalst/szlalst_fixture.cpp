/*
 * Fills a test company's databases, runs invoice lists over them and reads the print queue back as
 * text. The constructor prepares the user folder, country table and working date; pads, invoices
 * and code tables are then stored record by record. RunQuery drives a query object directly, while
 * RunWindow goes through saved parameters and the print window; both write job.que and job.idx
 * under the data root. ReadQueue turns that queue into pages, titles, head and foot, which hold
 * the latest run read. Session runs work in the program's own database session, with catalogue
 * paths switched meanwhile.
 */
#include "szlalst_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "optbase/optset.h"
#include "pageout/printinfo.h"
#include "pageout/prnout.h"
#include "pageout/prnqueue.h"
#include "platform/sys/files.h"
#include "pageout/prnwin.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/lists/szlalst/printwindow.h"
#include "tervix/lists/szlalst/szlarecords.h"
#include "tervix/services/dbwprintparams.h"
// Last: the application header defines words the list headers use.
#include "printwindow_test.h"

namespace szlalst {

using listtest::Aim;
using listtest::WithDb;

namespace {

// Zeroes the whole field first, so no old bytes remain behind a shorter text, and copies at most N
// - 1 bytes to keep the terminator: "ABCDE" into a char[4] is stored as "ABC".
template <size_t N>
void PutText(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

}  // namespace

// The user folder has to exist before ReceiptSettings writes USER.INI into it. ASSERT macros need
// a function returning void, so the constructor body uses EXPECT and the ASSERT sits in the
// lambda.
ListCompany::ListCompany() {
    setenv("TERVIX_CONFIG", data.root.c_str(), 1);
    SetListUser("tester");
    sys::ForceDirectories(data.root + "users/tester");
    // The system data folder of the print window's runs, with the country table.
    SetOPTSETString(7, data.root.c_str());
    EXPECT_TRUE(sys::CopyFile(AnsiString(listtest::ShippedData()) + "/vista.ctb", data.root + "vista.ctb", true));
    // The working date of the lists.
    WithDb<ListDb::Param>(data.Db("001/01/000", "param"), [](StoreDb&) {
        // The date is a number of the form YYYYMMDD, here 15 March 2009, stored under code 1.
        // Being fixed, it does not vary with the day the tests run.
        LONGPARAM p;
        p.rec.kod = 1;
        p.rec.ertek = 20090315;
        ASSERT_EQ(p.NewObj(), 0);
    });
}

// The lines land under the [BLOKK] section and bring their own line ends, as in "CODEPAGE=0\n".
// The file is written whole, so a second call replaces the settings instead of adding to them.
void ListCompany::ReceiptSettings(const std::string& lines) {
    ASSERT_TRUE(sys::AtomicWriteFile(data.root + "users/tester/USER.INI", "[BLOKK]\n" + lines));
}

// Adds the pad or rewrites the one already stored under the same kind and number, so a test can
// change a pad by calling this again.
void ListCompany::AddPad(const PadSpec& p) {
    WithDb<ListDb::Invoice>(InvoiceDb(), [&](StoreDb&) {
        SZAMLAALLOMANY a;
        const bool exists = FindSzamlaAllomany(a, p.kind, p.number) == 0;
        a.rec.allomanyjelleg = static_cast<int32_t>(p.kind);
        a.rec.allomanykod = static_cast<int32_t>(p.number);
        PutText(a.rec.nev, Cp(p.name));
        a.rec.mennytizedes = static_cast<int16_t>(p.decimals);
        a.rec.kerekertek = static_cast<int16_t>(p.rounding);
        // The foreign-currency flag is kept in azonnalnyomtat and the register number in vevokod,
        // whatever those field names suggest.
        a.rec.azonnalnyomtat = static_cast<int16_t>(p.foreign ? 1 : 0);
        a.rec.vevokod = static_cast<int32_t>(p.register_);
        // The mark is stored byte for byte, without the Cp conversion the name gets, so it should
        // be plain ASCII.
        PutText(a.rec.szamlajel, p.mark);
        a.rec.raktarkod = static_cast<int32_t>(p.warehouse);
        ASSERT_EQ(exists ? a.Write() : a.NewObj(), 0);
    });
}

// Stores the invoices in one transaction. A failed ASSERT returns from the lambda at once, so the
// remaining invoices and the closing End are skipped.
void ListCompany::Put(const std::vector<Invoice>& invoices) {
    WithDb<ListDb::Invoice>(InvoiceDb(), [&](StoreDb& db) {
        TransAction trans(db.Task());
        ASSERT_EQ(trans.Begin("invoices"), 0);
        for (const Invoice& inv : invoices) {
            SZAMLAFEJ h;
            h.rec.allomanyjelleg = static_cast<int32_t>(inv.kind);
            h.rec.allomanykod = static_cast<int32_t>(inv.pad);
            h.rec.tetelszam = static_cast<int32_t>(inv.serial);
            // An empty number falls back to the serial, so serial 12 gets the number "12". The
            // pointer is dereferenced and must not be null.
            PutText(h.rec.szamlaszam, *inv.number ? std::string(inv.number) : std::to_string(inv.serial));
            PutText(h.rec.vevonev, Cp(inv.buyer));
            h.rec.fizmodkod = static_cast<int32_t>(inv.payment);
            // The single date of the test invoice fills both teljesites and kelt, so lists
            // selecting by either field see the same day.
            h.rec.teljesites = static_cast<int32_t>(inv.date);
            h.rec.kelt = static_cast<int32_t>(inv.date);
            PutText(h.rec.mnbkod, inv.currency);
            h.rec.arfolyam = inv.rate;
            h.rec.nyomtatva = static_cast<int16_t>(inv.printed);
            h.rec.nyomtatasmodkod = static_cast<int32_t>(inv.printMode);
            h.rec.stornosorszam = static_cast<int32_t>(inv.storno);
            h.rec.ismtetelszam = static_cast<int32_t>(inv.invoiced);
            PutText(h.rec.vevokod, Cp(inv.buyerCode));
            PutText(h.rec.partnerkod, Cp(inv.partner));
            PutText(h.rec.partnernev, Cp(inv.partnerName));
            h.rec.ertek = inv.value;
            h.rec.sztornirozva = static_cast<int16_t>(inv.cancelled);
            PutText(h.rec.varos, Cp(inv.city));
            PutText(h.rec.utca, Cp(inv.street));
            PutText(h.rec.kozttipus, Cp(inv.streetKind));
            PutText(h.rec.hazszam, inv.houseNumber);
            PutText(h.rec.iranyitoszam, inv.postcode);
            ASSERT_EQ(h.NewObj(), 0);
            // Item numbers restart at 1 for each invoice and follow the order of the items vector.
            int n = 0;
            for (const Item& i : inv.items) {
                SZAMLATETEL t;
                // An item kind of 0 inherits the invoice's kind; a nonzero one gives the item a
                // different kind from its header while it stays connected to that header.
                t.rec.allomanyjelleg = static_cast<int32_t>(i.kind ? i.kind : inv.kind);
                t.rec.allomanykod = h.rec.allomanykod;
                t.rec.tetelszam = h.rec.tetelszam;
                t.rec.tetelsorszam = ++n;
                PutText(t.rec.megnevezes, Cp(i.name));
                PutText(t.rec.arukod, Cp(i.goods));
                PutText(t.rec.tetelkod, Cp(i.itemCode));
                t.rec.nyilvar = i.registered;
                t.rec.mennyiseg = i.quantity;
                t.rec.kialar = i.price;
                t.rec.afakulcs = i.vat;
                PutText(t.rec.arbevfkvszla, Cp(i.account));
                ASSERT_EQ(t.NewObj(), 0);
                // The header and the item are both stored before they are connected. Readers such
                // as FirstSZAMLATETEL walk from the header through this set, so matching key
                // fields are not enough.
                ASSERT_EQ(t.Connect(h, dbrec::szamla::S_SZAMLAFEJSZAMLATETEL), 0);
            }
            // A null collector stores no record, whereas an empty string still stores and connects
            // one with an empty text. The stock reference below follows the same rule.
            if (inv.collector) {
                SZLAPENZKONTIR k;
                PutText(k.rec.arbevgyujto, Cp(inv.collector));
                ASSERT_EQ(k.NewObj(), 0);
                ASSERT_EQ(k.Connect(h, dbrec::szamla::S_SZAMLAFEJSZLAPENZKONTIR), 0);
            }
            if (inv.stockRef) {
                SZLAANYAGKONTIR k;
                PutText(k.rec.anyagtetelszam, inv.stockRef);
                ASSERT_EQ(k.NewObj(), 0);
                ASSERT_EQ(k.Connect(h, dbrec::szamla::S_SZAMLAFEJSZLAANYAGKONTIR), 0);
            }
        }
        ASSERT_EQ(trans.End(), 0);
    });
}

// The records are stored exactly as given, with no Cp conversion, so their texts must already be
// in the program's code page.
void ListCompany::VatTable(const std::vector<afatorzs_rec>& records) {
    NoVatTable();
    WithDb<ListDb::System>(data.root + "biltosys/biltosys", [&](StoreDb&) {
        for (const afatorzs_rec& r : records) {
            AFATORZS v;
            v.rec = r;
            ASSERT_EQ(v.NewObj(), 0);
        }
    });
}

// Adds a record without looking for an existing one, unlike AddPad. The code doubles as the
// currency's name.
void ListCompany::Currency(const char* code, long unit) {
    WithDb<ListDb::System>(data.root + "biltosys/biltosys", [&](StoreDb&) {
        DEVIZA d;
        PutText(d.rec.mnbkod, code);
        PutText(d.rec.devizanev, code);
        d.rec.valtasiegyseg = static_cast<int32_t>(unit);
        ASSERT_EQ(d.NewObj(), 0);
    });
}

void ListCompany::PaymentMethod(long code, const char* name) {
    WithDb<ListDb::Param>(data.Db("001/01/000", "param"), [&](StoreDb&) {
        FIZETESIMOD f;
        f.rec.fizetesimodkod = static_cast<int32_t>(code);
        PutText(f.rec.fizetesimodnev, Cp(name));
        ASSERT_EQ(f.NewObj(), 0);
    });
}

// The title goes into both the mode's name and its heading, and base is kept in the rogzitesido
// field.
void ListCompany::PrintMode(long code, const char* title, int base) {
    WithDb<ListDb::Invoice>(InvoiceDb(), [&](StoreDb&) {
        NYOMTATASIMOD m;
        m.rec.nyomtatasimodkod = static_cast<int32_t>(code);
        m.rec.rogzitesido = base;
        PutText(m.rec.nev, Cp(title));
        PutText(m.rec.fejlec, Cp(title));
        ASSERT_EQ(m.NewObj(), 0);
    });
}

// Code, account number and postcode are stored unconverted, so they should be ASCII; the other
// texts go through Cp. The bank is given by the code that Bank stores with its name.
void ListCompany::Partner(const PartnerSpec& p) {
    WithDb<ListDb::Partner>(data.Db("001/11/000", "partner"), [&](StoreDb&) {
        PARTNER r;
        PutText(r.rec.partnerkod, p.code);
        PutText(r.rec.partnernev, Cp(p.name));
        PutText(r.rec.bankszamlaszam, p.account);
        r.rec.bankkod = static_cast<int32_t>(p.bank);
        PutText(r.rec.varos, Cp(p.city));
        PutText(r.rec.iranyitoszam, p.postcode);
        PutText(r.rec.utca, Cp(p.street));
        PutText(r.rec.ugyintezo, Cp(p.contact));
        PutText(r.rec.beosztas, Cp(p.position));
        r.rec.hitelkepesseg = p.credit;
        ASSERT_EQ(r.NewObj(), 0);
    });
}

void ListCompany::Bank(long code, const char* name) {
    WithDb<ListDb::System>(data.root + "biltosys/biltosys", [&](StoreDb&) {
        BANK b;
        b.rec.bankkod = static_cast<int32_t>(code);
        PutText(b.rec.banknev, Cp(name));
        ASSERT_EQ(b.NewObj(), 0);
    });
}

// Runs the query that make builds, without a print window, and returns the code from MakeQuery.
// The text of the run is then available in pages, head, titles and foot.
int ListCompany::RunQuery(const Maker& make, int target, const std::function<void(TModulRootQuery&)>& before) {
    const AnsiString queue = data.root + "job.que", index = data.root + "job.idx";
    int status = 0;
    {
        // The inner scope destroys the output and its print info before ReadQueue opens the same
        // two files.
        TPrintInfo info;
        info.SetQueueFile(queue.c_str());
        info.SetQueueIndex(index.c_str());
        info.SetTarget(target);
        TPrnOut out(&info);
        std::unique_ptr<TModulRootQuery> q = make(data.root.c_str(), &out);
        Aim(*q, data.root, 1, 6, 0);
        // The hook comes after Aim, so a test can override what Aim set before the query runs.
        if (before) before(*q);
        status = static_cast<int>(q->MakeQuery());
        // The query was given a pointer to out, so it is destroyed before the output is ended.
        q.reset();
        out.End();
    }
    ReadQueue(queue, index);
    return status;
}

// The results are cleared first, so a queue that cannot be opened leaves them empty instead of
// showing the previous run.
void ListCompany::ReadQueue(const AnsiString& queue, const AnsiString& index) {
    pages.clear();
    head.clear();
    titles.clear();
    foot.clear();
    const auto dump = [](const std::vector<TLine>& lines) {
        std::string s;
        for (const TLine& line : lines) {
            for (const TFormatString& c : line) s += std::to_string(c.GetFormLine()) + ":" + c.GetText() + "|";
            s += "\n";
        }
        return s;
    };
    TPrintInfo job;
    job.SetQueueFile(queue.c_str());
    job.SetQueueIndex(index.c_str());
    TInputQueue in(&job);
    if (in.isOK()) {
        // Queue pages are numbered from 1, and the count itself is a valid page number.
        for (int n = 1; n <= in.GetPageCount(); ++n) {
            in.GotoPage(n);
            pages.push_back(Utf8(dump(in.GetPage()).c_str()));
            titles.push_back(Utf8(in.GetPage().GetTitle()));
        }
        head = Utf8((dump(in.GetHeader()) + dump(in.GetHeadLine())).c_str());
        foot = Utf8(dump(in.GetFooter()).c_str());
    }
}

// Hands the parameters over as the dialogs do, through a saved JOB section that the print window
// is then opened on. The result is the list's query code, or -1 if the window's set-up fails.
int ListCompany::RunWindow(const std::function<void(DBWPrintParams&)>& fill, int target,
                           const std::function<void(TPrintInfo&)>& prepare) {
    listtest::EnsureApplication();
    listtest::DialogLog dialogs;
    {
        DBWPrintParams params(data.root, 6);
        params.SetSection("JOB", 1, 0);
        fill(params);
        EXPECT_TRUE(params.Save());
    }
    const AnsiString queue = data.root + "job.que", index = data.root + "job.idx";
    // Removes the queue of an earlier run, so that a list which writes nothing is not credited
    // with the old pages.
    sys::DeleteFile(queue);
    TPrintInfo info;
    info.SetTarget(target);
    info.SetQueueFile(queue.c_str());
    info.SetQueueIndex(index.c_str());
    // Runs last, so it can override the target and printer settings. The queue file names should
    // stay, because the read-back below uses the names chosen here.
    if (prepare) prepare(info);
    int status = -1;
    {
        TPrintWindow w(nullptr, data.root.c_str(), "JOB", &info, GetPrinterDLLModul());
        // This exit skips the read-back, so pages and statusLines still belong to the run before;
        // check the status before using them.
        if (!w.SetupPrint()) return -1;
        TSzamlaList list(nullptr, &info, &w);
        list.Run();
        status = list.GetQueryCode();
        char lines[5][TPrnList::LineSize];
        list.ErrorLines(lines);
        statusLines.clear();
        for (const char* l : lines) statusLines.push_back(Utf8(l));
    }
    ReadQueue(queue, index);
    return status;
}

void ListCompany::Session(const std::function<void(DKYSession&)>& work) {
    // The program's session takes a catalogue path with the database's name: the invoice and
    // parameter entries have it while the session runs.
    const auto catalogue = [&](bool session) {
        WithDb<ListDb::System>(data.root + "biltosys/biltosys", [&](StoreDb&) {
            ADATBAZIS a;
            for (int st = a.Goto(NavFirst); st == 0; st = a.Goto(NavNext)) {
                // Entries of other modules are left as they are.
                const char* name = a.rec.modulkod == 6   ? "szamla"
                                   : a.rec.modulkod == 1 ? "param"
                                   : a.rec.modulkod == 7 ? "anyag"
                                                         : nullptr;
                if (!name) continue;
                std::snprintf(a.rec.eleresiut, sizeof a.rec.eleresiut, "001\\%02d\\000\\%s", a.rec.modulkod,
                              session ? name : "");
                ASSERT_EQ(a.Write(), 0);
            }
        });
    };
    catalogue(true);
    {
        // The block ends the session before the catalogue is opened again and its paths are put
        // back.
        DKYSession session;
        session.setup(data.root, "", "INTERNAL");
        session.busyRetryPauseMs = 1;
        // EXPECT rather than ASSERT lets a failed opening carry on to the end, where the catalogue
        // paths are restored; work is therefore called even then.
        EXPECT_TRUE(session.open());
        // The chain stops at the first failure, and the catalogue is loaded before the invoice (6)
        // and parameter (1) databases are opened.
        EXPECT_TRUE(session.openModuleDb(0, 0) && session.loadCatalogue() && session.openModuleDb(6, 0) &&
                    session.openModuleDb(1, 0));
        work(session);
        session.closeAll();
        session.close();
    }
    catalogue(false);
}

std::string ListCompany::Body() const { return szamlaprint::JoinedPages(pages); }

// Returns the matching lines in order, without their line ends. A last line with no line end still
// counts, and an empty body gives no lines.
std::vector<std::string> LinesWith(const std::string& body, const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < body.size()) {
        size_t end = body.find('\n', start);
        if (end == std::string::npos) end = body.size();
        std::string line = body.substr(start, end - start);
        if (line.find(text) != std::string::npos) out.push_back(line);
        start = end + 1;
    }
    return out;
}

}  // namespace szlalst
