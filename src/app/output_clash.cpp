// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/output_clash.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>

#include "outputs/export/export_format.h"
#include "outputs/output_target.h"
#include "shared/printable.h"

namespace zephyra {

namespace {

struct NamedFile {
    std::string_view role;  // how the command line gives it
    const std::string& name;
    bool output = false;
};

std::string described(const NamedFile& file) {
    return std::string(file.role) + " " + quoted_name(file.name);
}

}  // namespace

std::string output_clash(const RunOptions& options) {
    const std::string no_replay;
    std::vector<std::string> exports;
    std::transform(options.export_paths.begin(), options.export_paths.end(),
                   std::back_inserter(exports), export_file_name);
    std::vector<NamedFile> files = {
        NamedFile{"the replay", options.has_replay ? options.replay_path : no_replay},
        NamedFile{"--input", options.input_path},
        NamedFile{"--dump-frame", options.dump_path, true},
        NamedFile{"--png", options.png_path, true},
        NamedFile{"--trace", options.trace_path, true},
        NamedFile{"--record", options.record_path, true},
    };
    for (const std::string& name : exports) {
        files.push_back(NamedFile{"--export", name, true});
    }
    for (std::size_t later = 0; later < files.size(); ++later) {
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            const NamedFile& a = files[earlier];
            const NamedFile& b = files[later];
            if ((a.output || b.output) && !a.name.empty() && !b.name.empty() &&
                names_one_file(a.name, b.name)) {
                return described(b) + " and " + described(a) + " are the same file";
            }
        }
    }
    return "";
}

}  // namespace zephyra
