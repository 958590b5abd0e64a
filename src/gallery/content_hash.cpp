// SPDX-License-Identifier: GPL-2.0-or-later
#include "gallery/content_hash.h"

#include <nettle/sha2.h>

#include <array>
#include <cstdint>

namespace zephyra {

namespace {

constexpr std::size_t HASH_DIGITS = 32;

void hash_bytes(sha256_ctx& context, std::string_view bytes) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): nettle reads bytes
    sha256_update(&context, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
}

}  // namespace

std::string content_hash(std::span<const std::string_view> parts) {
    sha256_ctx context{};
    sha256_init(&context);
    for (const std::string_view part : parts) {
        hash_bytes(context, std::to_string(part.size()) + ":");
        hash_bytes(context, part);
    }
    std::array<std::uint8_t, SHA256_DIGEST_SIZE> digest{};
    sha256_digest(&context, digest.size(), digest.data());
    constexpr std::string_view DIGITS = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < HASH_DIGITS / 2; ++i) {
        text += DIGITS[digest[i] >> 4];
        text += DIGITS[digest[i] & 0xF];
    }
    return text;
}

}  // namespace zephyra
