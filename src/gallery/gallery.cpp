// SPDX-License-Identifier: GPL-2.0-or-later
// The site is built in three steps. First every replay is read, reckoned and
// given its key (gallery_entry.h), and the folder of its media, media/KEY/,
// gets a copy of the replay, which the player plays and the renders read.
// Then the media that are not there yet are rendered by child processes
// (child_jobs.h), `jobs` at a time: a preview (a looping WebP of the liveliest
// stretch, cropped to what it draws) and the downloads, each a run of the
// program's own export in that folder, whole or absent. A folder whose files
// are all there was made from the same bytes and settings by the same version,
// so it is kept as it is. Last the pages are written from what was found, in
// the order of the names, so the site is the same bytes however many jobs ran,
// and what an earlier build left that the site no longer names is removed.
#include "gallery/gallery.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <thread>

#include "gallery/gallery_entry.h"
#include "gallery/gallery_folder.h"
#include "gallery/gallery_pages.h"
#include "host/signals.h"
#include "outputs/child_jobs.h"
#include "shared/printable.h"

namespace zephyra {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view PREVIEW_SIZE = "320x240";
constexpr std::string_view PREVIEW_FRAMES_PER_SECOND = "5";

struct Site {
    fs::path dir;
    std::vector<GalleryEntry> entries;
    std::vector<ChildJob> jobs;
    std::vector<std::size_t> job_entries;  // the entry of each job
    std::size_t failed = 0;
    std::size_t rendered = 0;   // entries with a render run now (failed or not)
    std::size_t unchanged = 0;  // entries with a page and nothing rendered
};

bool fail(const std::string& message) {
    std::fprintf(stderr, "zephyra: %s\n", message.c_str());
    return false;
}

bool lay_out(const Site& site, const GalleryRequest& request) {
    std::string reason;
    if (!gallery_folder_usable(site.dir, request.force, reason)) {
        return fail("will not make a gallery in " + site.dir.string() + ": " + reason);
    }
    const fs::path player = player_files_folder();
    if (player.empty()) {
        return fail(
            "the player's files (zephyra.mjs, zephyra.wasm, gallery.js) are not "
            "installed beside the program: build the page (scripts/build-web.sh)");
    }
    std::error_code error;
    for (const char* folder : {"player", "play", "media"}) {
        if (!fs::create_directories(site.dir / folder, error) && error) {
            return fail("cannot make " + (site.dir / folder).string() + ": " + error.message());
        }
    }
    bool written =
        write_if_changed(site.dir / GALLERY_MANIFEST,
                         "A gallery of replays made by Zephyra " ZEPHYRA_VERSION ".\n", reason);
    for (const std::string_view name : PLAYER_FILES) {
        written = written &&
                  write_if_changed(site.dir / "player" / name, file_content(player / name), reason);
    }
    return written || fail(reason);
}

bool file_missing(const fs::path& path) {
    std::error_code error;
    return !fs::is_regular_file(path, error);
}

// The renders an entry still needs, after its replay's copy; a copy that
// cannot be written is the entry's problem.
void plan_renders(Site& site, std::size_t index, const GalleryRequest& request) {
    GalleryEntry& entry = site.entries[index];
    const fs::path folder = site.dir / media_folder(entry);
    std::error_code error;
    fs::create_directories(folder, error);
    const std::string replay = download_name(entry, "rep");
    std::string reason;
    const std::string_view bytes(reinterpret_cast<const char*>(entry.bytes.data()),  // NOLINT
                                 entry.bytes.size());
    if (!write_if_changed(folder / replay, bytes, reason)) {
        entry.problem = "cannot copy it: " + reason;
        return;
    }
    const std::string seed = std::to_string(request.seed);
    auto add = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--seed", seed});
        // A name may begin with '-': after "--" it is the replay all the same.
        arguments.insert(arguments.end(), {"--", replay});
        site.jobs.push_back(ChildJob{std::move(arguments), folder.string(), -1, ""});
        site.job_entries.push_back(index);
    };
    if (file_missing(folder / preview_name(entry))) {
        add({"--from", std::to_string(entry.preview.first), "--to",
             std::to_string(entry.preview.last), "--crop", "auto", "--export-size",
             std::string(PREVIEW_SIZE), "--fps", std::string(PREVIEW_FRAMES_PER_SECOND), "--export",
             preview_name(entry)});
    }
    std::vector<std::string> downloads;
    for (const std::string& extension : request.downloads) {
        if (extension != "rep" && file_missing(folder / download_name(entry, extension))) {
            downloads.insert(downloads.end(), {"--export", download_name(entry, extension)});
        }
    }
    if (!downloads.empty()) {
        add(std::move(downloads));
    }
}

bool render(Site& site, const GalleryRequest& request) {
    for (std::size_t i = 0; i < site.entries.size(); ++i) {
        if (site.entries[i].problem.empty()) {
            plan_renders(site, i, request);
        }
    }
    const unsigned jobs =
        request.jobs != 0 ? request.jobs : std::max(1U, std::thread::hardware_concurrency());
    if (!run_child_jobs(site.jobs, jobs)) {
        return false;
    }
    std::set<std::size_t> rendered;
    for (std::size_t j = 0; j < site.jobs.size(); ++j) {
        GalleryEntry& entry = site.entries[site.job_entries[j]];
        rendered.insert(site.job_entries[j]);
        if (site.jobs[j].status != 0 && entry.problem.empty()) {
            entry.problem = "cannot render it: " + site.jobs[j].message;
        }
    }
    site.rendered = rendered.size();
    for (std::size_t i = 0; i < site.entries.size(); ++i) {
        if (site.entries[i].problem.empty() && !rendered.contains(i)) {
            ++site.unchanged;
        }
    }
    return true;
}

bool is_media_key(const std::string& name) {
    return name.size() == 32 && name.find_first_not_of("0123456789abcdef") == std::string::npos;
}

bool is_page(const std::string& name) { return fs::path(name).extension() == ".html"; }

bool write_pages(Site& site, const GalleryRequest& request) {
    std::string reason;
    std::set<std::string> pages;
    std::set<std::string> media;
    bool written = true;
    for (GalleryEntry& entry : site.entries) {
        if (!entry.problem.empty()) {
            ++site.failed;
            std::fprintf(stderr, "zephyra: %s: %s\n", quoted_name(entry.path).c_str(),
                         entry.problem.c_str());
            continue;
        }
        pages.insert(entry.slug + ".html");
        media.insert(entry.key);
        written = written && write_if_changed(site.dir / page_path(entry),
                                              replay_page(request, entry), reason);
    }
    written =
        written &&
        write_if_changed(site.dir / "index.html", index_page(request, site.entries), reason) &&
        write_if_changed(site.dir / "gallery.css", gallery_style(), reason);
    remove_others(site.dir / "play", pages, is_page);
    remove_others(site.dir / "media", media, is_media_key);
    return written || fail(reason);
}

}  // namespace

int make_gallery(const GalleryRequest& request) {
    Site site;
    site.dir = request.dir;
    if (!lay_out(site, request)) {
        return 1;
    }
    site.entries = gallery_entries(request);
    if (!render(site, request)) {
        return stop_signal_status();
    }
    if (!write_pages(site, request)) {
        return 1;
    }
    std::fprintf(
        stderr, "zephyra: gallery %s: %zu replays, %zu rendered, %zu unchanged, %zu failed\n",
        site.dir.string().c_str(), site.entries.size(), site.rendered, site.unchanged, site.failed);
    return site.failed == 0 ? 0 : 1;
}

}  // namespace zephyra
