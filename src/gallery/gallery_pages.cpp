// SPDX-License-Identifier: GPL-2.0-or-later
// The pages are plain HTML with one style sheet: the index a list of cards that
// a CSS grid lays out in as many columns as the screen holds (one on a phone),
// the replay page the player element with its chapters, downloads and listing
// below. A replay page loads two scripts of the site's own: gallery.js, which
// opens the player at the address's #t= and seeks on a later one (the chapters'
// links), and the player's module.
#include "gallery/gallery_pages.h"

#include "host/host_settings.h"
#include "shared/markup_text.h"
#include "shared/play_time.h"

namespace zephyra {

namespace {

constexpr std::uint32_t PACE = DEFAULT_PASSES_PER_SECOND;

std::string head(std::string_view title, std::string_view root) {
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<meta name=\"generator\" content=\"Zephyra " ZEPHYRA_VERSION "\">\n<title>" +
           std::string(title) +
           // No icon of its own: an empty one spares the browser asking for
           // /favicon.ico, which a gallery does not have.
           "</title>\n<link rel=\"icon\" href=\"data:,\">\n<link rel=\"stylesheet\" href=\"" +
           std::string(root) + "gallery.css\">\n</head>\n<body>\n";
}

std::string plural(std::size_t count, std::string_view one) {
    const bool sibilant = one.ends_with('s');
    return std::to_string(count) + " " + std::string(one) +
           (count == 1 ? ""
            : sibilant ? "es"
                       : "s");
}

std::string facts(const GalleryEntry& entry) {
    return play_time_text(entry.replay_passes, PACE) + " &middot; " +
           plural(entry.chapters.size(), "chapter");
}

std::string index_card(const GalleryEntry& entry) {
    const std::string name = "<span class=\"name\">" + markup_escaped(entry.name) + "</span>";
    if (!entry.problem.empty()) {
        return "<li class=\"failed\">" + name + "<p class=\"facts\">" +
               markup_escaped(entry.problem) + "</p></li>\n";
    }
    return "<li><a href=\"" + page_path(entry) + "\"><img src=\"" + media_folder(entry) + "/" +
           preview_name(entry) + "\" alt=\"\" width=\"320\" height=\"240\" loading=\"lazy\">" +
           name + "</a><p class=\"facts\">" + facts(entry) + "</p></li>\n";
}

std::string chapter_links(const GalleryEntry& entry) {
    std::string text =
        "<section aria-labelledby=\"chapters\">\n<h2 id=\"chapters\">Chapters</h2>\n"
        "<ol class=\"chapters\">\n";
    for (const Chapter& chapter : entry.chapters) {
        text += "<li><a href=\"#t=" + std::to_string(chapter.first_pass) + "\">" +
                play_time_text(chapter.first_pass - 1, PACE) + " " +
                std::string(chapter_title(chapter.kind)) + "</a></li>\n";
    }
    return text + "</ol>\n</section>\n";
}

std::string_view download_kind(std::string_view extension) {
    return extension == "rep"    ? "the replay"
           : extension == "gif"  ? "animated GIF"
           : extension == "webp" ? "animated WebP"
           : extension == "mp4"  ? "video, MP4"
                                 : "video, WebM";
}

std::string download_links(const GalleryRequest& request, const GalleryEntry& entry) {
    if (request.downloads.empty()) {
        return "";
    }
    std::string text =
        "<section aria-labelledby=\"downloads\">\n<h2 id=\"downloads\">Downloads</h2>\n"
        "<ul class=\"downloads\">\n";
    for (const std::string& extension : request.downloads) {
        const std::string name = download_name(entry, extension);
        text += "<li><a href=\"../" + media_folder(entry) + "/" + name + "\" download>" + name +
                "</a> (" + std::string(download_kind(extension)) + ")</li>\n";
    }
    return text + "</ul>\n</section>\n";
}

std::string listing_summary(const GalleryEntry& entry) {
    std::string text =
        "<section aria-labelledby=\"listing\">\n<h2 id=\"listing\">Listing</h2>\n<p>" +
        plural(entry.bytes.size(), "byte") + ", " + plural(entry.events, "event") +
        "; the replay plays " + plural(entry.replay_passes, "pass") + " (" +
        play_time_text(entry.replay_passes, PACE) + " at " + std::to_string(PACE) +
        " passes a second) in " + plural(entry.chapters.size(), "chapter") + ".</p>\n";
    if (!entry.warnings.empty()) {
        text += "<ul class=\"warnings\">\n";
        for (const std::string& warning : entry.warnings) {
            text += "<li>" + markup_escaped(warning) + "</li>\n";
        }
        text += "</ul>\n";
    }
    return text + "</section>\n";
}

}  // namespace

std::string media_folder(const GalleryEntry& entry) { return "media/" + entry.key; }

std::string page_path(const GalleryEntry& entry) { return "play/" + entry.slug + ".html"; }

std::string preview_name(const GalleryEntry& entry) { return entry.slug + "-preview.webp"; }

std::string download_name(const GalleryEntry& entry, std::string_view extension) {
    return entry.slug + "." + std::string(extension);
}

std::string index_page(const GalleryRequest& request, std::span<const GalleryEntry> entries) {
    const std::string title = markup_escaped(request.title);
    std::string text = head(title, "") + "<header>\n<h1>" + title + "</h1>\n</header>\n<main>\n" +
                       "<ul class=\"grid\">\n";
    for (const GalleryEntry& entry : entries) {
        text += index_card(entry);
    }
    return text + "</ul>\n</main>\n</body>\n</html>\n";
}

std::string replay_page(const GalleryRequest& request, const GalleryEntry& entry) {
    const std::string name = markup_escaped(entry.name);
    const std::string player = "<zephyra-player src=\"../" + media_folder(entry) + "/" +
                               download_name(entry, "rep") + "\" seed=\"" +
                               std::to_string(request.seed) + "\"></zephyra-player>\n";
    return head(name + " - " + markup_escaped(request.title), "../") +
           "<header>\n<p><a href=\"../index.html\">" + markup_escaped(request.title) +
           "</a></p>\n</header>\n<main>\n<h1>" + name + "</h1>\n" + player + chapter_links(entry) +
           download_links(request, entry) + listing_summary(entry) +
           "</main>\n<script type=\"module\" src=\"../player/gallery.js\"></script>\n"
           "<script type=\"module\" src=\"../player/zephyra.mjs\"></script>\n</body>\n</html>\n";
}

std::string_view gallery_style() {
    return R"(/* The gallery's pages: light text on the picture's black. */
:root { color-scheme: dark; }
body { margin: 0; padding: 1rem; background: #111; color: #eee; font: 1rem/1.5 system-ui, sans-serif; }
a { color: #8cf; }
a:focus-visible { outline: 3px solid #fd4; outline-offset: 2px; }
header h1, main h1 { margin: 0 0 1rem; font-size: 1.6rem; }
.grid { list-style: none; margin: 0; padding: 0; display: grid; gap: 1rem;
        grid-template-columns: repeat(auto-fill, minmax(min(100%, 16rem), 1fr)); }
.grid li { background: #1c1c1c; border-radius: 6px; padding: 0.5rem; }
.grid a { display: block; text-decoration: none; }
.grid img { display: block; width: 100%; height: auto; aspect-ratio: 4 / 3; background: #000; }
.name { display: block; margin-top: 0.4rem; font-weight: bold; overflow-wrap: anywhere; }
.facts { margin: 0; color: #bbb; font-size: 0.9rem; }
.failed .facts { color: #f99; }
zephyra-player { display: block; max-width: 960px; }
.chapters { columns: 14rem; }
.warnings { color: #fc8; }
)";
}

}  // namespace zephyra
