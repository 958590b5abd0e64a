// SPDX-License-Identifier: GPL-2.0-or-later
// Whether a person is watching standard error: a progress bar that redraws
// itself in place is only for a terminal; a log or a pipe gets plain lines.
#pragma once

namespace zephyra {

bool standard_error_is_terminal();

}  // namespace zephyra
