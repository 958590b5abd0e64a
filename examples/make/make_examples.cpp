// SPDX-License-Identifier: GPL-2.0-or-later
// A tool of the repository's, not part of the program: writes the example
// replays that are made by program into a folder (the repository's examples/).
// Usage: make_examples FOLDER
// Each file replaces the one there only when it is written whole.
#include <cstdio>
#include <string>

#include "example_replays.h"
#include "outputs/output_file.h"

int main(int argc, char** argv) {
    using namespace zephyra;
    if (argc != 2) {
        std::fputs("usage: make_examples FOLDER\n", stderr);
        return 2;
    }
    for (const examples::ExampleReplay& example : examples::example_replays()) {
        const std::string path = std::string(argv[1]) + "/" + std::string(example.file);
        const std::string bytes = example.make();
        OutputFile output;
        std::string reason;
        const bool written =
            create_output(output, path, reason) &&
            std::fwrite(bytes.data(), 1, bytes.size(), output.file.get()) == bytes.size() &&
            commit_output(output, reason);
        if (!written) {
            discard_output(output);
            std::fprintf(stderr, "make_examples: cannot write '%s': %s\n", path.c_str(),
                         reason.c_str());
            return 1;
        }
        std::printf("%s: %zu bytes\n", path.c_str(), bytes.size());
    }
    return 0;
}
