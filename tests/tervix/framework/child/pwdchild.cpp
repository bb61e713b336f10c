// Started by the password-argument tests: takes its arguments as the program entry does, then
// writes what it parsed and what its own argument list shows, one line each:
//   pwd=<the password parsed>
//   core=<the password in the core's command-line text>
//   cmdline=<its /proc/self/cmdline, each argument closed by "|">
// then "ready", and waits until its standard input closes, so that the test can read its
// argument list from outside as another user would.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/sys/codepage.h"
#include "tervix/framework/services/easyparam.h"
#include "tervix/framework/services/paramlookup.h"
#include "tervix/framework/startparams.h"

int main(int argc, char** argv) {
    EasyParam params;
    const AnsiString text = TakeCommandLine(params, ProgramPath(argv[0]), argc, argv);
    EasyParam core;
    core.ParseText(text.c_str());
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string cmdline(std::istreambuf_iterator<char>(in), {});
    for (char& c : cmdline)
        if (c == '\0') c = '|';
    const char* parsed = GetValueIC(params, "pwd");
    const char* forCore = GetValueIC(core, "pwd");
    std::printf("pwd=%s\ncore=%s\ncmdline=%s\nready\n", sys::ToUtf8(parsed ? parsed : "").c_str(),
                sys::ToUtf8(forCore ? forCore : "").c_str(), cmdline.c_str());
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) {
    }
    return 0;
}
