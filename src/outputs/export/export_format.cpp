// SPDX-License-Identifier: GPL-2.0-or-later
#include "outputs/export/export_format.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace zephyra {

namespace {

struct Extension {
    std::string_view suffix;
    ExportFormat format;
};

constexpr std::array EXTENSIONS = {
    Extension{".gif", ExportFormat::gif},   Extension{".mp4", ExportFormat::mp4},
    Extension{".webm", ExportFormat::webm}, Extension{".wav", ExportFormat::wav},
    Extension{".png", ExportFormat::png},
};

}  // namespace

ExportFormat export_format_for(std::string_view path) {
    std::string lower(path);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const Extension& extension : EXTENSIONS) {
        // "x/.gif" is a hidden file without an extension, as is ".gif".
        const std::size_t name_start = lower.find_last_of('/') + 1;
        if (lower.ends_with(extension.suffix) &&
            lower.size() - name_start > extension.suffix.size()) {
            return extension.format;
        }
    }
    return ExportFormat::none;
}

bool export_has_picture(ExportFormat format) {
    return format != ExportFormat::none && format != ExportFormat::wav;
}

bool export_has_sound(ExportFormat format) {
    return format == ExportFormat::mp4 || format == ExportFormat::webm ||
           format == ExportFormat::wav;
}

ExportSize default_export_size(ExportFormat format) {
    switch (format) {
        case ExportFormat::gif: return ExportSize{640, 480};
        case ExportFormat::mp4:
        case ExportFormat::webm: return ExportSize{1280, 960};
        case ExportFormat::png: return ExportSize{3200, 2400};
        case ExportFormat::wav:
        case ExportFormat::none: break;
    }
    return ExportSize{};
}

}  // namespace zephyra
