// SPDX-License-Identifier: GPL-2.0-or-later
// A replay of the gallery as the site shows it: read once, reckoned as the
// window reckons a replay it loads (its length and chapters), listed for its
// summary, and named: a page name made safe for any web server from the file's
// name, and a key, the hash of everything its media are made from (the bytes,
// that name, the seed, the downloads and the program's version), which names
// the folder that holds them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gallery/gallery.h"
#include "shared/chapters.h"

namespace zephyra {

// The passes the preview shows, first to last.
struct PassStretch {
    std::uint64_t first = 1;
    std::uint64_t last = 1;
};

struct GalleryEntry {
    std::string path;     // as named on the command line
    std::string name;     // the file's name, as shown (outside input: escaped where written)
    std::string slug;     // the name's letters, digits, '.', '-' and '_', unique in the site
    std::string key;      // content_hash of what the media are made from; empty when failed
    std::string problem;  // why the replay has no page; empty when it has one
    std::vector<std::uint8_t> bytes;  // the file as read (at most the loader's limit)
    std::uint64_t replay_passes = 0;  // where the replay ends
    std::vector<Chapter> chapters;
    std::uint64_t events = 0;           // the listing's events
    std::vector<std::string> warnings;  // the listing's warnings
    PassStretch preview;
};

// The entries of the request's replays, sorted by name (then by path), each
// read, reckoned and named.
std::vector<GalleryEntry> gallery_entries(const GalleryRequest& request);

// The stretch a preview loops: up to PREVIEW_PASSES from the start of the
// longest chapter that draws (a tool or auto-draw) within the replay, else
// from its first pass.
PassStretch liveliest_stretch(const std::vector<Chapter>& chapters, std::uint64_t replay_passes);

// A file name as a name for the site's files: its stem's letters, digits, '.',
// '-' and '_' kept, any other byte a '-'; "replay" when nothing is left.
std::string site_name(const std::string& file_name);

// Six seconds at the default pace: long enough to see a shape drawn; at five
// frames a second a preview of 320 x 240 is then about 250 KB (the scrolled
// picture changes everywhere in every frame, and the thumbnail's shades
// compress worse than its hard pixels).
inline constexpr std::uint64_t PREVIEW_PASSES = 72;

}  // namespace zephyra
