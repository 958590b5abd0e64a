// SPDX-License-Identifier: GPL-2.0-or-later
// media_writer.h's procedures, each handed on to the media module (media_module.h),
// which the first media_open loads.
#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

#include "outputs/export/media_module.h"

namespace zephyra {

namespace {

constexpr MediaCodecs MP4_CODECS{"mp4", "libx264", "H.264", "aac", "AAC", 64000};
constexpr MediaCodecs WEBM_CODECS{"webm", "libvpx-vp9", "VP9", "libopus", "Opus", 48000};
constexpr MediaCodecs WAV_CODECS{"wav", "", "", "pcm_s16le", "16-bit PCM", 0};

// The module's procedures once it is loaded: it stays loaded for the rest of the
// program, so a second run finds it as the first left it.
const MediaProcedures* procedures = nullptr;

std::filesystem::path executable_folder() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
}

// Only the two known places are tried, never a search path: the module runs
// with the program's rights. A program that has the module's code linked in (the
// tests of the export) uses that.
const MediaProcedures* load_module(std::string& reason) {
    if (zephyra_media_procedures != nullptr) {
        return zephyra_media_procedures();
    }
    const std::filesystem::path folder = executable_folder();
    const std::array<std::filesystem::path, 2> places = {
        folder / MEDIA_MODULE_FILE,
        folder / ZEPHYRA_MEDIA_MODULE_FROM_BINARY / MEDIA_MODULE_FILE,
    };
    for (const std::filesystem::path& place : places) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(place, error)) {
            continue;
        }
        void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            reason = "cannot load " + place.string() + ": " + dlerror();
            return nullptr;
        }
        // The module stays loaded for the rest of the program.
        using Entry = const MediaProcedures* (*)();
        const auto entry = reinterpret_cast<Entry>(dlsym(module, MEDIA_MODULE_ENTRY));
        if (entry == nullptr) {
            reason = place.string() + " is not Zephyra's media module";
            return nullptr;
        }
        return entry();
    }
    reason = std::string("Zephyra's media module (") + MEDIA_MODULE_FILE +
             ") is not installed beside the program";
    return nullptr;
}

}  // namespace

const MediaCodecs& media_codecs(MediaContainer container) {
    switch (container) {
        case MediaContainer::mp4: return MP4_CODECS;
        case MediaContainer::webm: return WEBM_CODECS;
        case MediaContainer::wav: break;
    }
    return WAV_CODECS;
}

void MediaWriterDeleter::operator()(MediaWriter* writer) const { procedures->close(writer); }

MediaWriterPtr media_open(std::FILE* file, const MediaSettings& settings, std::string& reason) {
    if (procedures == nullptr && (procedures = load_module(reason)) == nullptr) {
        return nullptr;
    }
    return MediaWriterPtr(procedures->open(file, settings, reason));
}

bool media_add_frame(MediaWriter& writer, std::span<const std::uint8_t> coverage,
                     const ShadeTable& shades, std::int64_t tick, std::string& reason) {
    return procedures->add_frame(writer, coverage, shades, tick, reason);
}

bool media_add_sound(MediaWriter& writer, std::span<const float> samples, std::string& reason) {
    return procedures->add_sound(writer, samples, reason);
}

bool media_finish(MediaWriter& writer, const MediaEnd& end, std::string& reason) {
    return procedures->finish(writer, end, reason);
}

}  // namespace zephyra
