// rdmcopy: moves the databases of an installation between the embedded files and a database
// server, record by record through the engine, and checks the copy.
//
//   rdmcopy [--check] --from rdm|pgsql --to rdm|pgsql [--server NAME] [--net TCP|INTERNAL]
//           [--ctb FOLDER] DATA_FOLDER
//
// NAME is the server as "dbsrv_name" gives it (host[:port][/database], a socket folder or a
// connection text without a password); the country table's folder defaults to the data folder,
// as the program's sessions have it. Nobody may work on the installation meanwhile: every
// database is opened exclusively. After a move to the server a check compares the server with
// the put-aside files. The exit code is 0 when every database was copied (or checked) without a
// difference, and at least one was found.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/rdm/copy.h"
#include "platform/rdm/rdm.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "Használat: rdmcopy [--check] --from rdm|pgsql --to rdm|pgsql [--server NÉV] [--net TCP|INTERNAL]\n"
                 "                   [--ctb MAPPA] ADATMAPPA\n"
                 "Az adatmappa minden adatbázisát átmásolja (--check: csak összeveti) a beágyazott fájlok és az\n"
                 "adatbázis-kiszolgáló között.\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    rdm::Store from, to;
    std::string server, net = "TCP", ctb, folder;
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        bool ok = true;
        if (a == "--check") check = true;
        else if (a == "--from") ok = value(from.type);
        else if (a == "--to") ok = value(to.type);
        else if (a == "--server") ok = value(server);
        else if (a == "--net") ok = value(net);
        else if (a == "--ctb") ok = value(ctb);
        else if (!a.empty() && a[0] != '-' && folder.empty()) folder = a;
        else ok = false;
        if (!ok) return Usage();
    }
    if (folder.empty()) return Usage();
    for (rdm::Store* s : {&from, &to}) {
        if (s->type != "rdm" && s->type != "pgsql") return Usage();
        if (s->type == "pgsql") {
            s->name = server;
            s->net = net;
        }
    }
    if (from.type == to.type) {
        std::fprintf(stderr, "rdmcopy: a forrás és a cél ugyanaz a tároló.\n");
        return 2;
    }
    if (ctb.empty()) ctb = folder;
    rdm::CopyResult result;
    int st = rdm::CopyInstallation(folder, from, to, ctb, check, result, [&](const std::string& base) {
        std::printf("%s: %s\n", check ? "Összevetés" : "Másolás", base.c_str());
        std::fflush(stdout);
    });
    // Moved to the server: the files go aside, so that no workstation works on them by mistake.
    const bool moved = !check && from.type == "rdm" && to.type == "pgsql" && st == S_OKAY && result.ok();
    if (moved && rdm::PutFilesAside(result) == S_OKAY)
        std::printf("A fájlok félretéve (.db3.onserver): a telepítés adatai mostantól a szerveren vannak.\n"
                    "Vesse össze a szerverrel (ugyanez --check kapcsolóval), utána törölje őket.\n");
    for (const auto& p : result.problems) std::fprintf(stderr, "Hiba: %s\n", p.c_str());
    // No database found is no success: the folder, the stores or a copy already done are wrong.
    if (st == S_OKAY && result.ok() && result.databases == 0) {
        std::fprintf(stderr, "rdmcopy: nincs mit %s: %s alatt a forrás tárolóban nincs adatbázis.\n",
                     check ? "összevetni" : "átmásolni", folder.c_str());
        return 1;
    }
    const bool ok = result.ok() && st == S_OKAY;
    std::printf("%d adatbázis, %lld rekord %s%s.\n", result.databases, result.records,
                check ? "összevetve" : "átmásolva és összevetve", ok ? ", eltérés nélkül" : ", HIBÁVAL");
    // The put-aside files keep the books and the users' password hashes of the day of the move.
    if (ok && !result.checkedAside.empty()) {
        std::string quoted = "'";
        for (char c : folder) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        quoted += "'";
        std::printf("A félretett fájlok (%zu db .db3.onserver) egyeznek a szerverrel. A könyveket és a jelszavak\n"
                    "kivonatát őrzik: most törölje őket, például:\n"
                    "  find %s -name '*.db3.onserver' -delete\n",
                    result.checkedAside.size(), quoted.c_str());
    }
    return ok ? 0 : 1;
}
