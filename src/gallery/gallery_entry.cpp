// SPDX-License-Identifier: GPL-2.0-or-later
#include "gallery/gallery_entry.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>

#include "gallery/content_hash.h"
#include "input/replay.h"
#include "input/replay_file.h"
#include "input/replay_listing.h"
#include "shell/reckoning.h"

namespace zephyra {

namespace {

std::uint64_t passes_in_replay(const Chapter& chapter, std::uint64_t replay_passes) {
    const std::uint64_t last = std::min(chapter.last_pass, replay_passes);
    return last >= chapter.first_pass ? last - chapter.first_pass + 1 : 0;
}

bool draws(ChapterKind kind) { return kind != ChapterKind::start && kind != ChapterKind::live; }

void reckon(GalleryEntry& entry, std::uint16_t seed) {
    auto replay = std::make_shared<ReplayBytes>();
    replay->readable = true;
    keep_replay_text(entry.bytes, replay->kept);
    RunOptions run;
    run.replay_path = entry.path;
    run.has_replay = true;
    run.replay_bytes = std::move(replay);
    run.seed = seed;
    ReplayReckoning reckoning = reckon_replay(run, {});
    entry.replay_passes = reckoning.replay_passes;
    entry.chapters = std::move(reckoning.chapters);
}

void list(GalleryEntry& entry) {
    const bool goes_on = entry.bytes.size() > REPLAY_READ_LIMIT_BYTES;
    if (goes_on) {
        entry.bytes.resize(REPLAY_READ_LIMIT_BYTES);
    }
    for (const ListingLine& line : list_replay(entry.bytes, goes_on)) {
        if (line.kind == ListingKind::warning) {
            entry.warnings.push_back(line.text);
        } else if (line.kind != ListingKind::end) {
            ++entry.events;
        }
    }
}

GalleryEntry read_entry(const std::string& path, const GalleryRequest& request) {
    GalleryEntry entry;
    entry.path = path;
    entry.name = std::filesystem::path(path).filename().string();
    if (entry.name.empty()) {
        entry.name = path;
    }
    std::string reason;
    if (!read_replay_file(path, entry.bytes, reason)) {
        entry.problem = "cannot read it: " + reason;
        return entry;
    }
    list(entry);
    if (entry.bytes.empty()) {
        entry.problem = "it is empty: there is nothing to play";
        return entry;
    }
    reckon(entry, request.seed);
    if (entry.replay_passes == 0) {
        entry.problem = entry.warnings.empty() ? "it plays nothing" : entry.warnings.front();
        return entry;
    }
    entry.preview = liveliest_stretch(entry.chapters, entry.replay_passes);
    return entry;
}

// Two files of one site name (from two folders, or "a b.rep" and "a-b.rep")
// get pages "a-b", "a-b-2", ..., none taken twice.
void make_slugs_unique(std::vector<GalleryEntry>& entries) {
    std::set<std::string> taken;
    for (GalleryEntry& entry : entries) {
        const std::string base = site_name(entry.name);
        std::string slug = base;
        for (int n = 2; taken.contains(slug); ++n) {
            slug = base + "-" + std::to_string(n);
        }
        taken.insert(slug);
        entry.slug = slug;
    }
}

std::string media_key(const GalleryEntry& entry, const GalleryRequest& request) {
    std::string downloads;
    for (const std::string& download : request.downloads) {
        downloads += download + ",";
    }
    const std::string seed = std::to_string(request.seed);
    const std::string_view bytes(reinterpret_cast<const char*>(entry.bytes.data()),  // NOLINT
                                 entry.bytes.size());
    const std::array<std::string_view, 5> parts = {ZEPHYRA_VERSION, entry.slug, seed, downloads,
                                                   bytes};
    return content_hash(parts);
}

}  // namespace

PassStretch liveliest_stretch(const std::vector<Chapter>& chapters, std::uint64_t replay_passes) {
    PassStretch stretch{1, std::min(replay_passes, PREVIEW_PASSES)};
    std::uint64_t longest = 0;
    for (const Chapter& chapter : chapters) {
        const std::uint64_t passes = passes_in_replay(chapter, replay_passes);
        if (draws(chapter.kind) && passes > longest) {
            longest = passes;
            stretch.first = chapter.first_pass;
            stretch.last = chapter.first_pass + std::min(passes, PREVIEW_PASSES) - 1;
        }
    }
    return stretch;
}

std::string site_name(const std::string& file_name) {
    const std::string stem = std::filesystem::path(file_name).stem().string();
    std::string name;
    for (const char c : stem) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        name += kept ? c : '-';
    }
    // A leading dot would hide the file from some servers.
    if (!name.empty() && name.front() == '.') {
        name.front() = '-';
    }
    return name.empty() ? "replay" : name;
}

std::vector<GalleryEntry> gallery_entries(const GalleryRequest& request) {
    std::vector<GalleryEntry> entries;
    entries.reserve(request.replays.size());
    for (const std::string& path : request.replays) {
        entries.push_back(read_entry(path, request));
    }
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.name != b.name ? a.name < b.name : a.path < b.path;
    });
    make_slugs_unique(entries);
    for (GalleryEntry& entry : entries) {
        if (entry.problem.empty()) {
            entry.key = media_key(entry, request);
        }
    }
    return entries;
}

}  // namespace zephyra
