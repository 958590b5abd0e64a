// SPDX-License-Identifier: GPL-2.0-or-later
#include "outputs/png_file.h"

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

#include <png.h>

namespace zephyra {

namespace {

// The picture's kind and its rows: RGB bytes, or palette indices with their
// palette.
struct PngPicture {
    int width = 0;
    int height = 0;
    int colour_type = PNG_COLOR_TYPE_RGB;
    std::size_t stride = 0;
    std::span<const std::uint8_t> bytes;
    std::span<const Rgb> palette;
    std::span<const std::uint8_t> opacity;  // of the palette's entries; empty: opaque
};

// What libpng is given besides the rows, made before it runs: it reports
// errors by longjmp, which must not pass over anything with a destructor.
struct PngExtras {
    std::vector<png_color> palette;
    std::vector<std::string> strings;
    std::vector<png_text> texts;
};

PngExtras make_extras(std::span<const Rgb> palette, std::span<const PngText> texts) {
    PngExtras extras;
    for (const Rgb& colour : palette) {
        extras.palette.push_back(png_color{colour.r, colour.g, colour.b});
    }
    extras.strings.reserve(texts.size() * 2);
    for (const PngText& text : texts) {
        extras.strings.emplace_back(text.key);
        char* key = extras.strings.back().data();
        extras.strings.emplace_back(text.text);
        png_text chunk{};
        chunk.compression = PNG_TEXT_COMPRESSION_NONE;
        chunk.key = key;
        chunk.text = extras.strings.back().data();
        chunk.text_length = extras.strings.back().size();
        extras.texts.push_back(chunk);
    }
    return extras;
}

bool write_rows(png_structp png, png_infop info, std::FILE* file, const PngPicture& picture,
                PngExtras& extras) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
                 static_cast<png_uint_32>(picture.height), 8, picture.colour_type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!extras.palette.empty()) {
        png_set_PLTE(png, info, extras.palette.data(), static_cast<int>(extras.palette.size()));
    }
    if (!picture.opacity.empty()) {
        png_set_tRNS(png, info, picture.opacity.data(), static_cast<int>(picture.opacity.size()),
                     nullptr);
    }
    if (!extras.texts.empty()) {
        png_set_text(png, info, extras.texts.data(), static_cast<int>(extras.texts.size()));
    }
    png_write_info(png, info);
    for (int y = 0; y < picture.height; ++y) {
        png_write_row(png, picture.bytes.data() + static_cast<std::size_t>(y) * picture.stride);
    }
    png_write_end(png, nullptr);
    return true;
}

// libpng's own handler would print its words on standard error; the caller
// reports the failure, with the file's reason when writing it failed.
[[noreturn]] void stop_writing(png_structp png, png_const_charp /*message*/) {
    png_longjmp(png, 1);
}

bool write_picture(std::FILE* file, const PngPicture& picture, std::string& reason,
                   std::span<const PngText> texts) {
    PngExtras extras = make_extras(picture.palette, texts);
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, stop_writing, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, &info);
        reason = "out of memory";
        return false;
    }
    errno = 0;
    const bool written = write_rows(png, info, file, picture, extras);
    png_destroy_write_struct(&png, &info);
    if (!written) {
        reason =
            std::ferror(file) != 0 && errno != 0 ? std::strerror(errno) : "PNG encoding failed";
    }
    return written;
}

}  // namespace

bool write_png(std::FILE* file, int width, int height, std::span<const std::uint8_t> rgb,
               std::string& reason, std::span<const PngText> texts) {
    const PngPicture picture{
        width, height, PNG_COLOR_TYPE_RGB, static_cast<std::size_t>(width) * 3, rgb, {}, {}};
    return write_picture(file, picture, reason, texts);
}

bool write_palette_png(std::FILE* file, int width, int height,
                       std::span<const std::uint8_t> indices, std::span<const Rgb> palette,
                       std::string& reason, std::span<const PngText> texts,
                       std::span<const std::uint8_t> opacity) {
    const PngPicture picture{
        width,   height, PNG_COLOR_TYPE_PALETTE, static_cast<std::size_t>(width), indices,
        palette, opacity};
    return write_picture(file, picture, reason, texts);
}

}  // namespace zephyra
