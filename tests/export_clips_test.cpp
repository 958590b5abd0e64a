// SPDX-License-Identifier: GPL-2.0-or-later
// Clips as people post them, each against straight runs of the same replay:
// their first and last frames, what their files say of themselves, several
// files from one run, a part of the picture, other colours, idle stretches left
// out, a frame rate, WebP, and a video's sound as long as its pictures.
#include <gtest/gtest.h>

#include "export_support.h"
#include "test_support.h"

namespace zephyra {
namespace {

using namespace test;

}  // namespace
}  // namespace zephyra
