// A list grid on a 100 000-row client dataset (offscreen): opening it, and scrolling from the
// first row to the last, drawing what is in view (grab: every visible cell painted).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>
#include <QTableView>

#include "platform/vcl/dbclient.h"
#include "platform/vcl/forms.h"
#include "vclkit/Gridhelper.h"
#include "vclkit/Qzdbgrid.h"

namespace {

// Paints a database grid into pixmaps while moving the cursor of the dataset behind it. One
// dataset serves all the benchmarks, while a Screen ties a form, a data source and a grid to it.
// The cursor position is therefore shared state, and each benchmark moves to the first row before
// it measures.
constexpr int kRows = 100000;

// Filled once and kept until the program ends, so it outlives every Screen that shows it.
TClientDataSet& Items() {
    static TClientDataSet* ds = [] {
        auto* d = new TClientDataSet(nullptr);
        d->FieldDefs()->Add("cikkszam", ftInteger);
        d->FieldDefs()->Add("megnevezes", ftString, 40);
        d->FieldDefs()->Add("egysegar", ftCurrency);
        d->FieldDefs()->Add("aktiv", ftBoolean);
        d->CreateDataSet();
        d->DisableControls();
        for (int i = 1; i <= kRows; ++i)
            d->AppendRecord({Variant(i), Variant(AnsiString("Cikk ") + AnsiString(i)), Variant(i * 1.25), Variant(i % 2 == 0)});
        d->EnableControls();
        return d;
    }();
    return *ds;
}

// The form owns the grid and frees it. The customizer is not owned by the form, so the destructor
// deletes it, while the grid it was made for still exists.
struct Screen {
    TForm form{nullptr};
    TDataSource src{nullptr};
    TQzDBGrid* grid;
    GridCustomizer* gc;
    Screen() {
        form.SetClientWidth(640);
        form.SetClientHeight(400);
        grid = new TQzDBGrid(&form);
        grid->SetParent(&form);
        grid->SetAlign(alClient);
        src.SetDataSet(&Items());
        gc = new GridCustomizer(grid, clNone, clNone);
        gc->addColumn("cikkszam", 70, true, 1);
        gc->addColumn("megnevezes", 150, false, 2);
        gc->addColumn("egysegar", 120, true);
        gc->addColumn("aktiv", 50, true);
        gc->addColAttr(3, GridCustomizer::boolCheck);
        grid->SetDataSource(&src);
        SetupGridLook(gc, 1, 15333114, clBlue);
    }
    ~Screen() { delete gc; }
};

void BM_OpenGrid(benchmark::State& state) {
    Items().First();
    for (auto _ : state) {
        // Building the form and tearing it down both fall inside the timed pass, along with the
        // first painting.
        Screen s;
        s.form.Show();
        s.grid->Widget()->grab();
    }
}
BENCHMARK(BM_OpenGrid)->Unit(benchmark::kMillisecond);

void BM_ScrollToLastRow(benchmark::State& state) {
    Screen s;
    s.form.Show();
    for (auto _ : state) {
        Items().First();
        s.grid->Widget()->grab();
        Items().Last();
        s.grid->Widget()->grab();
    }
    if (Items().RecNo() != kRows) state.SkipWithError("not at the last row");
}
BENCHMARK(BM_ScrollToLastRow)->Unit(benchmark::kMillisecond);

// Page by page through the whole view, as holding Page Down would.
void BM_PageThroughAllRows(benchmark::State& state) {
    Screen s;
    s.form.Show();
    // At least 1, since MoveBy(0) would never reach the end and the loop would not stop. With 20
    // visible rows, 4999 moves lead to row 99981 and the next one runs past the end, which sets
    // Eof after 5000 paintings.
    const int page = std::max(1, s.grid->VisibleRowCount());
    for (auto _ : state) {
        Items().First();
        while (!Items().Eof()) {
            Items().MoveBy(page);
            s.grid->Widget()->grab();
        }
    }
}
BENCHMARK(BM_PageThroughAllRows)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform when the application object is made, so this has to come before
    // Initialize.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application->Initialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
