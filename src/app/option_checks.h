// SPDX-License-Identifier: GPL-2.0-or-later
// What the options mean together: an option that needs another (--json needs
// --decode), options of the window given to an export, an export's options that
// do not fit its format, a clip that ends before it begins.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "gallery/gallery.h"
#include "shell/run_options.h"

namespace zephyra {

// Why the options given (by their long names, in order) do not go together;
// empty when they do.
std::string command_line_error(const RunOptions& options, std::span<const std::string_view> given);

// The same for --gallery, which goes only with its own options, --seed and
// --force, and needs a replay.
std::string gallery_command_error(const GalleryRequest& gallery,
                                  std::span<const std::string_view> given);

// Why the export's clip cannot be made (it would end before it begins); empty
// when it can. A clip that names a chapter is checked once its chapters are
// known and placed as passes (export_timeline.h), but for one chapter after
// another.
std::string clip_error(const RunOptions& options);

// Whether --from or --to names a chapter.
bool clip_names_a_chapter(const RunOptions& options);

}  // namespace zephyra
