// The tax authority's 2013 invoice data file of one pad of 5 000 invoices of three lines each,
// selected by serial: the read-locked walk, every invoice checked and composed, the UTF-8 file
// written and put in place. Target: under 5 s.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/benchcompany.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/partner.h"
#include "tervix/db/records/szamla.h"
#include "tervix/modules/szamla/ngmquery.h"
#include "tervix/modules/szamla/ngmreport.h"
#include "tervix/modules/szamla/szamladmod.h"
#include "tervix/modules/szamla/szamlafront.h"
#include "tervix/modules/szamla/szamlamodule.h"
#include "tervix/services/DBWBiltosys.h"
#include "tervix/services/DBWPartner.h"
#include "tervix/services/DBWSzamla.h"
#include "tervix/services/rowstore.h"

namespace {

using bench::Text;

// Builds a company with one pad of invoices through the invoice module's own services, then times
// the export of that pad to an XML file. The constructor opens the database session, starts the
// module and fills the data, and the benchmark then uses the same session and company id for its
// query. Any step that fails aborts the process, so no figure is reported for a partly filled
// company or an incomplete export.
constexpr int kInvoices = 5000;
constexpr int32_t kPad = 21;

struct Company : bench::Company {
    std::unique_ptr<SzamlaGuiModule> module;
    // Taken from the module's front and not deleted here; it is not used once the module has been
    // reset.
    TSzamlaDMod* dmod = nullptr;

    Company() {
        open("/tmp/benchngmexportXXXXXX");
        // The module is initialised with the context of the base class, so open() has to come
        // first.
        module = std::make_unique<SzamlaGuiModule>("szamla");
        if (!module->Init(context)) std::abort();
        dmod = module->Front()->GetDMod();
        if (!dmod || !dmod->szamla || !dmod->partner || !dmod->biltosys) std::abort();
        fill();
    }
    // The module goes before the session is closed. Left to the implicit member destruction it
    // would be destroyed only after close() had run.
    ~Company() {
        module.reset();
        close();
    }

    // The order matters: company record, pad, partners, then the invoices that refer to them.
    void fill() {
        // The seller's tax number and address on the company record.
        RDMDb* sys = dmod->biltosys->GetBiltosysDb();
        int32_t kod = dmod->companyId;
        ceg_rec c{};
        // The whole record is read first, so the fields not set below are written back with their
        // stored values.
        if (sys->findRead(dbrec::biltosys::K_CEG_CEGKOD, &kod, &c) != 0) std::abort();
        Text(c.adoszam, "12345678-2-42");
        Text(c.iranyitoszam, "6720");
        Text(c.varos, "Szeged");
        Text(c.utca, "Karasz");
        Text(c.hazszam, "5");
        if (!session->beginTrans("ceg") || sys->recWrite(&c) != 0 || !session->commitTrans()) std::abort();

        szamlaallomany_rec pad{};
        pad.allomanyjelleg = DBWSzamla::kSzamla;
        pad.allomanykod = kPad;
        pad.rogzitette = 1;
        Text(pad.nev, "Bench");
        Text(pad.szamlajel, "N");
        pad.azonnalnyomtat = 2;
        dbw::RowStore<szamlaallomany_rec> pads(dbrec::szamla::SZAMLAALLOMANY);
        pads.rows.push_back(pad);
        if (dmod->szamla->InsertSzamlaallomany(pads, "", true) != 0) std::abort();

        RDMDb* partners = dmod->partner->GetPartnerDb();
        if (!session->beginTrans("partners")) std::abort();
        // Partners V0 to V99. Their tax numbers repeat every ten: partners 7 and 37 both get
        // 12345677-2-42.
        for (int i = 0; i < 100; ++i) {
            partner_rec p{};
            Text(p.partnerkod, "V" + std::to_string(i));
            Text(p.partnernev, bench::SpreadName(i, "vevo"));
            Text(p.adoszam, "1234567" + std::to_string(i % 10) + "-2-42");
            p.aktiv = 1;
            if (partners->fillNew(dbrec::partner::PARTNER, &p) != 0) std::abort();
        }
        if (!session->commitTrans()) std::abort();

        // The seller's data is read once for this pad, and its first row is copied for every
        // invoice below.
        dbw::RowStore<szlaceg_rec> seller(dbrec::szamla::SZLACEG);
        if (dmod->szamla->ReadSzallitoAdatok(seller, dmod->companyId, false, DBWSzamla::kSzamla, kPad, true) != 0)
            std::abort();
        dbw::RowStore<szamlafej_rec> fej(dbrec::szamla::SZAMLAFEJ);
        dbw::RowStore<szamlatetel_rec> tetelek(dbrec::szamla::SZAMLATETEL);
        dbw::RowStore<szlaceg_rec> ceg(dbrec::szamla::SZLACEG);
        dbw::RowStore<szlapenzkontir_rec> penz(dbrec::szamla::SZLAPENZKONTIR);
        dbw::RowStore<szlaanyagkontir_rec> anyag(dbrec::szamla::SZLAANYAGKONTIR);
        const double rates[] = {27, 5, -1};
        // The loop only collects rows in memory: 5000 heads, 15000 items and 5000 seller rows,
        // tied together by the serial in tetelszam.
        for (int32_t serial = 1; serial <= kInvoices; ++serial) {
            szamlafej_rec h{};
            h.allomanyjelleg = DBWSzamla::kSzamla;
            h.allomanykod = kPad;
            h.tetelszam = serial;
            // The remainder picks an existing partner, and the name is built from the same number,
            // so head and partner record agree. Invoice 100 goes to V0.
            Text(h.vevokod, "V" + std::to_string(serial % 100));
            Text(h.vevonev, bench::SpreadName(serial % 100, "vevo"));
            Text(h.iranyitoszam, "1111");
            Text(h.varos, "Budapest");
            Text(h.utca, "Fehervari");
            Text(h.hazszam, "12");
            Text(h.mnbkod, "HUF");
            h.arfolyam = 1;
            // The remainder is 0 to 27, so the dates stay within 20260101 to 20260128 and are all
            // valid; serial 28 falls on the 1st again.
            h.kelt = h.teljesites = 20260101 + serial % 28;
            h.nyomtatasmodkod = 1;
            fej.rows.push_back(h);
            for (int line = 0; line < 3; ++line) {
                szamlatetel_rec t{};
                t.allomanyjelleg = DBWSzamla::kSzamla;
                t.allomanykod = kPad;
                t.tetelszam = serial;
                Text(t.megnevezes, "Termek " + std::to_string(line));
                Text(t.egysegnev, "db");
                t.mennyiseg = 1 + line;
                // Prices vary by invoice and line: serial 1000 gives 100 + 3, so its three lines
                // cost 103, 103.25 and 103.5.
                t.kialar = 100.0 + serial % 997 + line * 0.25;
                t.afakulcs = rates[line];
                tetelek.rows.push_back(t);
            }
            ceg.rows.push_back(seller.rows.front());
        }
        int32_t last = 0;
        // All invoices are stored by one call; penz and anyag are passed without rows.
        if (dmod->szamla->InsertSzamla(fej, tetelek, nullptr, ceg, nullptr, penz, anyag, last, true) != 0) std::abort();
    }
};

void BM_Export5000(benchmark::State& state) {
    // Static, so a repeated call of the benchmark reuses the filled company; the filling is done
    // before the timed loop starts.
    static Company company;
    const std::string file = company.dir + "/export.xml";
    NgmSelection sel;
    sel.mode = 1;
    sel.allomanyjelleg = DBWSzamla::kSzamla;
    sel.allomanykod = kPad;
    // Both bounds together span every serial stored in the pad.
    sel.sorszamtol = 1;
    sel.sorszamig = kInvoices;
    for (auto _ : state) {
        NGMReport report;
        if (!report.Open(file.c_str())) std::abort();
        NGMQuery query(company.session.get(), company.dmod->companyId);
        // Finish() is reached only after a successful run and is part of the measured time. The
        // count is compared last, so an export that skipped invoices cannot pass as a fast one.
        if (query.Run(report, sel) != 0 || !report.Finish() || report.Params.db != kInvoices) std::abort();
    }
    state.SetItemsProcessed(state.iterations() * kInvoices);
}
BENCHMARK(BM_Export5000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
