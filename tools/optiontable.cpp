// Writes what the build and the tests take from the options table:
//   optiontable completion   the bash completion script
//   optiontable list         one line per option: --name and its value's name
#include <cstdio>
#include <cstring>
#include <string>

#include "report/options.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "completion") == 0) {
        std::fputs(kb::BashCompletion().c_str(), stdout);
    } else if (argc == 2 && std::strcmp(argv[1], "list") == 0) {
        for (const kb::OptionEntry& e : kb::OptionTable())
            std::printf("--%s%s%s\n", e.name, e.value ? " " : "", e.value ? e.value : "");
    } else {
        std::fputs("usage: optiontable completion|list\n", stderr);
        return 2;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
