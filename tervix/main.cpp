// Program entry of tervix.
#include <cstdio>

#include "platform/sys/ansistring.h"

int main(int argc, char** argv) {
    std::printf("tervix %s\n", TERVIX_VERSION);
    for (int i = 1; i < argc; ++i) std::printf("  argument %d: %s\n", i, argv[i]);
    return 0;
}
