// SPDX-License-Identifier: GPL-2.0-or-later
// The gallery's pages as text: the index, a page per replay and their style
// sheet. Every text that comes from outside (the title, a file's name, the
// listing's warnings, a child's message) stands only as an element's text,
// escaped (shared/markup_text.h); every address and attribute is the site's
// own, made of site names, hashes and numbers.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "gallery/gallery.h"
#include "gallery/gallery_entry.h"

namespace zephyra {

// Where an entry's files lie in the site.
std::string media_folder(const GalleryEntry& entry);  // "media/KEY"
std::string page_path(const GalleryEntry& entry);     // "play/SLUG.html"
std::string preview_name(const GalleryEntry& entry);  // "SLUG-preview.webp"
std::string download_name(const GalleryEntry& entry, std::string_view extension);

std::string index_page(const GalleryRequest& request, std::span<const GalleryEntry> entries);
std::string replay_page(const GalleryRequest& request, const GalleryEntry& entry);

// The style sheet both kinds of page use (gallery.css).
std::string_view gallery_style();

}  // namespace zephyra
