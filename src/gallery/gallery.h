// SPDX-License-Identifier: GPL-2.0-or-later
// zephyra --gallery DIR REPLAY...: a static web site of replays. DIR gets an
// index (a grid of the replays, each with a looping preview of its liveliest
// stretch, its length and chapters), a page per replay with the embedded player,
// its chapters as links that seek, its downloads and its listing's summary, and
// the player's files once. Each replay's media are rendered by the program
// itself run as child processes, several at once, into a folder named by a hash
// of what made them, so that a second run renders only what changed; the pages
// are written here, only where their text changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zephyra {

// What --gallery is asked to make.
struct GalleryRequest {
    std::string dir;  // the site's folder; empty: no gallery asked for
    std::string title = "Replays";
    std::vector<std::string> replays;  // as named on the command line
    std::uint16_t seed = 1;            // auto-draw's seed: fixed, so the site is the same each time
    // The downloads of each replay page, by extension, in the order shown:
    // "rep" (the replay itself), "gif", "webp", "mp4", "webm".
    std::vector<std::string> downloads = {"rep", "gif", "mp4"};
    unsigned jobs = 0;   // renders at once; 0: as many as the machine has cores
    bool force = false;  // write into a DIR that holds something else
};

// Makes the site; returns the exit status: 0, 1 when a replay failed (its entry
// says why; the rest is built) or the site cannot be written, or a signal's.
int make_gallery(const GalleryRequest& request);

}  // namespace zephyra
