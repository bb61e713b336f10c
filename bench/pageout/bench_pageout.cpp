// Composes a 1 000-page stock list through the print stream into a queue file and reads it back
// page by page, sequentially and at random pages; loads one form of a form file of 60 forms;
// renders the 1 000 pages onto the PDF printer and onto page images.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <fstream>
#include <random>
#include <string>

#include "pageout/formfile.h"
#include "pageout/printinfo.h"
#include "pageout/prnout.h"
#include "pageout/prnqueue.h"
#include "pageout/xyprinter.h"
#include "pageout/xyprintout.h"
#include "platform/sys/literal.h"
#include "platform/sys/files.h"
#include "platform/sys/literal.h"

using namespace pageout;

namespace {

constexpr int kPages = 1000;
constexpr int kLinesPerPage = 50;

struct Folder {
    Folder() {
        char tmpl[] = "/tmp/bench_pageout_XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~Folder() { sys::RemoveDirTree(AnsiString(path)); }
    std::string path;
};

void setJob(TPrintInfo& info, const Folder& f) {
    info.SetQueueFile((f.path + "/list.que").c_str());
    info.SetQueueIndex((f.path + "/list.idx").c_str());
    info.SetFormFile("FORM\\ANYAGLST.INI");
    info.SetFormFileSection("KESZLET");
}

// The list: a header with the page number, column titles, a footer, and 50 data lines a page.
void compose(TPrintInfo& info) {
    TPrnOut out(&info);
    out << header << "Készletlista"_cp << paging() << linefeed << date(20241216) << linefeed;
    out << headline << "Cikkszám"_cp << "Megnevezés"_cp << "Mennyiség"_cp << "Egységár"_cp << "Érték"_cp << linefeed
        << lineseparator;
    out << footer << totalpaging() << linefeed;
    out << data << size(kLinesPerPage) << autopage(true);
    char code[16];
    for (long i = 0; i < static_cast<long>(kPages) * kLinesPerPage; ++i) {
        std::snprintf(code, sizeof code, "A-%06ld", i);
        double qty = static_cast<double>(i % 97) + 0.5, price = 1234.5 + static_cast<double>(i % 13);
        out << form(0) << code << "Csavar, horganyzott M8x40"_cp << real(qty, 2, "") << price << qty * price
            << date(20240101 + i % 28) << linefeed;
    }
    out << formfeed;
    out.End();
}

void BM_ComposeQueue(benchmark::State& state) {
    Folder f;
    for (auto _ : state) {
        TPrintInfo info;
        setJob(info, f);
        compose(info);
    }
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(kPages), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes"] = static_cast<double>(sys::FileSize(AnsiString(f.path + "/list.que")));
}
BENCHMARK(BM_ComposeQueue)->Unit(benchmark::kMillisecond);

void BM_ReadQueueSequential(benchmark::State& state) {
    Folder f;
    TPrintInfo info;
    setJob(info, f);
    compose(info);
    long cells = 0;
    for (auto _ : state) {
        TInputQueue in(&info);
        int pages = 1;
        cells = 0;
        do {
            for (const TLine& l : in.GetPage()) cells += static_cast<long>(l.size());
        } while (in.NextPage() && ++pages);
        if (pages != kPages || cells != static_cast<long>(kPages) * kLinesPerPage * 6) state.SkipWithError("lost pages");
    }
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(kPages), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReadQueueSequential)->Unit(benchmark::kMillisecond);

void BM_ReadQueueRandomPages(benchmark::State& state) {
    Folder f;
    TPrintInfo info;
    setJob(info, f);
    compose(info);
    TInputQueue in(&info);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> page(1, kPages);
    for (auto _ : state) {
        if (!in.GotoPage(page(rng))) state.SkipWithError("page not loaded");
        benchmark::DoNotOptimize(in.GetPage().size());
    }
}
BENCHMARK(BM_ReadQueueRandomPages)->Unit(benchmark::kMicrosecond);

// The same reading without the index: the offsets are rebuilt from the page markers.
void BM_ReadQueueWithoutIndex(benchmark::State& state) {
    Folder f;
    TPrintInfo info;
    setJob(info, f);
    compose(info);
    sys::DeleteFile(AnsiString(f.path + "/list.idx"));
    for (auto _ : state) {
        TInputQueue in(&info);
        if (!in.GotoPage(kPages)) state.SkipWithError("last page not loaded");
    }
}
BENCHMARK(BM_ReadQueueWithoutIndex)->Unit(benchmark::kMillisecond);

// One form of a form file of 60 forms, each with its header, headline, footer and 20 data lines,
// and a font table of 8 fonts: the file is read once per load.
void BM_LoadFormOfLargeFormFile(benchmark::State& state) {
    Folder f;
    const std::string path = f.path + "/lista.ini";
    {
        std::ofstream out(path, std::ios::binary);
        out << "[SETUP]\r\nVersion=1.00\r\n";
        for (int n = 1; n <= 8; ++n) out << "Font#" << n << "=8,12.00,12,Courier New\r\nFont%" << n << "=betu" << n << "\r\n";
        for (int form = 1; form <= 60; ++form) {
            out << "\r\n[FORM" << form << "]\r\nNAME=Lista " << form << "\r\n";
            for (const char* part : {"HEADER", "HEADLINE", "FOOTER"})
                for (int n = 1; n <= 3; ++n) out << part << "#" << n << "=0,1,0,0,0,30,0;1,2,2,40,0,20,0;\r\n";
            for (int n = 1; n <= 20; ++n) out << "DATA#" << n << "=0,0,0,0,0,10,0;0,0,2,12,0,14,0;0,1,2,28,0,14,0;\r\n";
        }
    }
    size_t lines = 0;
    for (auto _ : state) {
        TFormatFile form(path.c_str(), "FORM37", 1);
        lines = form.GetDataFormat().size();
        benchmark::DoNotOptimize(lines);
    }
    if (lines != 20) state.SkipWithError("form not loaded");
}
BENCHMARK(BM_LoadFormOfLargeFormFile)->Unit(benchmark::kMillisecond);
// The form of the list: a header line, two headline lines and data lines of six cells.
void writeForm(const Folder& f) {
    std::string form = std::string("[SETUP]\r\nVersion=1.00\r\nFont#1=0,17.00,12,Courier New CE\r\nFont#2=264,12.00,12,Arial CE\r\n") +
                       "[KESZLET]\r\nHEADER#1=0,1,0,0,0,60;0,0,2,60,0,16;\r\nHEADER#2=0,0,0,0,0,20;\r\n"
                       "HEADLINE#1=0,0,0,0,0,8;0,0,0,9,0,26;0,0,2,36,0,10;0,0,2,47,0,10;0,0,2,58,0,12;0,0,2,71,0,5;\r\n"
                       "HEADLINE#2=0,0,0,0,0,76;\r\nFOOTER#1=0,0,1,0,0,76;\r\n"
                       "DATA#1=0,0,0,0,0,8;0,0,0,9,0,26;0,0,2,36,0,10;0,0,2,47,0,10;0,0,2,58,0,12;0,0,2,71,0,5;\r\n";
    FILE* out = std::fopen((f.path + "/lista.ini").c_str(), "wb");
    std::fwrite(form.data(), 1, form.size(), out);
    std::fclose(out);
}

// The list composed with its form file in the folder, which is also the configuration folder.
void composeWithForm(const Folder& f, TPrintInfo& info) {
    setenv("TERVIX_CONFIG", f.path.c_str(), 1);
    writeForm(f);
    setJob(info, f);
    info.SetFormFile((f.path + "/lista.ini").c_str());
    compose(info);
}

// All 1 000 pages printed as one document on the PDF printer.
void BM_RenderQueueToPdf(benchmark::State& state) {
    Folder f;
    TPrintInfo info;
    composeWithForm(f, info);
    TXyPrinter printer;
    printer.SetPrinter("PDF", "PDF", (f.path + "/pdf").c_str());
    for (auto _ : state) {
        TXyPrevPrnPrintout p("Lista", &info);
        if (p.GetMaxPage() != kPages) state.SkipWithError("pages lost");
        if (printer.Print(nullptr, nullptr, 1, p, 0) != 1) state.SkipWithError("not printed");
        state.PauseTiming();
        sys::RemoveDirTree(AnsiString(f.path + "/pdf"));
        state.ResumeTiming();
    }
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(kPages), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RenderQueueToPdf)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same pages drawn onto an A4 image at 150 dpi, as the preview draws them.
void BM_RenderQueueToImage(benchmark::State& state) {
    Folder f;
    TPrintInfo info;
    composeWithForm(f, info);
    for (auto _ : state) {
        TXyPrevPrnPrintout p("Lista", &info);
        TImageDC dc(1240, 1754, 150, 150);
        p.SetPrintParams(&dc, {1240, 1754});
        TRect r;
        for (int page = 1; page <= kPages; ++page) {
            dc.FillRect({0, 0, 1240, 1754}, RGB(255, 255, 255));
            p.PrintPage(page, r, 1);
        }
        p.SetPrintParams(nullptr, {});
    }
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(kPages), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RenderQueueToImage)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
