// qzdbchk: the consistency check of one database of the embedded files.
//
//   qzdbchk -a DATABASE
//
// DATABASE is the database's path without extension (its schema "<DATABASE>.dbd" lies beside its
// store file "<DATABASE>.db3"); "-a" runs every check: the file's integrity, every record's
// length against its layout, every key entry against its record and back, every set row against
// its member and owner. CTBPATH names the folder of the country table "vista.ctb" whose text
// order the keys must follow. Nothing is written. Each fault is one line beginning "  * ".
// Exit code: 0 when no fault was found, 1 with faults, 2 when the database cannot be opened.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rdm/check.h"
#include "platform/rdm/rdm.h"
#include "platform/sys/ansistring.h"
#include "platform/sys/files.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: qzdbchk -a DATABASE   (CTBPATH: the country table's folder)\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], "-a") != 0) return Usage();
    std::string base = sys::FromOsPath(argv[2]).str();
    for (const char* ext : {".db3", ".dbd"}) {
        size_t n = std::strlen(ext);
        if (base.size() > n && sys::SameTextIC(std::string_view(base).substr(base.size() - n), ext))
            base.resize(base.size() - n);
    }
    const char* ctb = std::getenv("CTBPATH");
    std::printf("qzdbchk: %s\n", argv[2]);
    if (base.empty()) {
        std::printf("cannot open the database: the path cannot be represented\n");
        return 2;
    }
    std::vector<std::string> findings;
    int st = rdm::CheckDatabase(base, ctb ? sys::FromOsPath(ctb).str() : std::string(), findings);
    if (st != S_OKAY) {
        std::printf("cannot open the database (status %d)\n", st);
        return 2;
    }
    for (const std::string& f : findings) std::printf("  * %s\n", f.c_str());
    if (findings.empty()) std::printf("no faults found\n");
    else std::printf("%zu fault(s) found\n", findings.size());
    return findings.empty() ? 0 : 1;
}
