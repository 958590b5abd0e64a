// SPDX-License-Identifier: GPL-2.0-or-later
// A build tool, not part of the program: writes the manual page zephyra(1) from
// the option, hotkey and exit-status tables that the program itself carries.
// Usage: write_manual_page OUTPUT DATE EXAMPLES_DIR DOC_DIR
// The page replaces OUTPUT only when it is written whole.
#include <cstdio>
#include <string>

#include "app/manual_page.h"
#include "outputs/output_file.h"

int main(int argc, char** argv) {
    using namespace zephyra;
    if (argc != 5) {
        std::fputs("usage: write_manual_page OUTPUT DATE EXAMPLES_DIR DOC_DIR\n", stderr);
        return 2;
    }
    const std::string page = manual_page(ManualSettings{argv[2], argv[3], argv[4]});
    OutputFile output;
    std::string reason;
    const bool written = create_output(output, argv[1], reason) &&
                         std::fputs(page.c_str(), output.file.get()) >= 0 &&
                         commit_output(output, reason);
    if (!written) {
        discard_output(output);
        std::fprintf(stderr, "write_manual_page: cannot write '%s': %s\n", argv[1], reason.c_str());
        return 1;
    }
    return 0;
}
