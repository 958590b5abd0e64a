// SPDX-License-Identifier: GPL-2.0-or-later
// What the fuzz harnesses share: quiet standard output, scratch files for the
// replays they feed through the loader, and checks that stop the fuzzer with a
// report when a run breaks a promise of the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace zephyra::fuzz {

// The program writes its console messages to standard output; the fuzzer's own
// report goes to standard error and stays readable.
void silence_standard_output();

// Writes `size` bytes to a file of this process's scratch directory; returns its path.
std::string write_scratch_file(const std::string& name, const std::uint8_t* data, std::size_t size);

// Aborts with `promise` on standard error when `holds` is false.
void expect(bool holds, const char* promise);

// Aborts when a run's exit status is not one of `allowed`.
void expect_status(int status, std::initializer_list<int> allowed);

}  // namespace zephyra::fuzz
