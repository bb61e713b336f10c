// The record engine: a bulk insert of 100 000 records with two keys in one transaction, a walk
// along a key, and finds by a unique key.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/rdm/rdm.h"

namespace {

constexpr int kCount = 100000;
constexpr int kRec = 10000, kCode = 0, kQty = 1;

#pragma pack(push, 1)
struct Rec {
    char code[12];
    int32_t qty;
    char name[32];
};
#pragma pack(pop)

const char* kSchema =
    "database bench\n"
    "record rec 0 48\n"
    "  field 0 code char 0 12 unique\n"
    "  field 1 qty long 12 4 key\n"
    "  field 2 name char 16 32\n"
    "end\n";

std::string MakeFolder() {
    char tmpl[] = "/tmp/rdmbenchXXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    std::ofstream(std::string(tmpl) + "/bench.dbd") << kSchema;
    return tmpl;
}

void Code(char* out, int i) { std::snprintf(out, 12, "C%09d", (i * 7919) % kCount); }

RDM_TASK OpenTask(const std::string& dir) {
    RDM_TASK t = nullptr;
    d_opentask(&t);
    if (d_open((dir + "/bench").c_str(), "s", t) != S_OKAY) std::abort();
    return t;
}

int Fill(RDM_TASK t) {
    d_trbegin("bulk", t);
    Rec r;
    std::memset(&r, 0, sizeof r);
    std::strcpy(r.name, "termek");
    for (int i = 0; i < kCount; ++i) {
        Code(r.code, i);
        r.qty = (i * 31) % 1000 - 500;
        if (d_fillnew(kRec, &r, t, 0) != S_OKAY) return -1;
    }
    return d_trend(t);
}

// One filled database shared by the reading benchmarks.
struct Filled {
    std::string dir = MakeFolder();
    RDM_TASK task = nullptr;
    Filled() {
        task = OpenTask(dir);
        if (Fill(task) != S_OKAY) std::abort();
    }
    ~Filled() {
        d_closetask(task);
        std::filesystem::remove_all(dir);
    }
};
Filled& Shared() {
    static Filled f;
    return f;
}

void BM_Insert100k(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::string dir = MakeFolder();
        RDM_TASK t = OpenTask(dir);
        state.ResumeTiming();
        if (Fill(t) != S_OKAY) state.SkipWithError("insert failed");
        state.PauseTiming();
        d_closetask(t);
        std::filesystem::remove_all(dir);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_Insert100k)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_KeyScan(benchmark::State& state) {
    RDM_TASK t = Shared().task;
    for (auto _ : state) {
        int n = 0;
        int32_t q;
        for (int st = d_keyfrst(kQty, t, 0); st == S_OKAY; st = d_keynext(kQty, t, 0)) {
            d_keyread(&q, t);
            ++n;
        }
        if (n != kCount) state.SkipWithError("scan incomplete");
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_KeyScan)->Unit(benchmark::kMillisecond);

// The same walk inside a transaction: the files are locked once for the whole walk.
void BM_KeyScanInTransaction(benchmark::State& state) {
    RDM_TASK t = Shared().task;
    for (auto _ : state) {
        int n = 0;
        int32_t q;
        d_trbegin("scan", t);
        for (int st = d_keyfrst(kQty, t, 0); st == S_OKAY; st = d_keynext(kQty, t, 0)) {
            d_keyread(&q, t);
            ++n;
        }
        d_trend(t);
        if (n != kCount) state.SkipWithError("scan incomplete");
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_KeyScanInTransaction)->Unit(benchmark::kMillisecond);

void BM_FindRead(benchmark::State& state) {
    RDM_TASK t = Shared().task;
    std::mt19937 rng(1);
    char code[12];
    Rec r;
    for (auto _ : state) {
        Code(code, static_cast<int>(rng() % kCount));
        if (d_keyfind(kCode, code, t, 0) != S_OKAY || d_recread(&r, t, 0) != S_OKAY) state.SkipWithError("not found");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindRead);

}  // namespace
