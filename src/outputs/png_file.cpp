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

// Where libpng's bytes go, and why they stopped going there: a failed write
// keeps the system's reason (a full disk), which libpng would only call a
// "Write Error".
struct PngSink {
    std::FILE* file = nullptr;
    int write_errno = 0;    // the errno of the write that failed, or 0
    std::string png_error;  // libpng's own message, when it gave up for another reason
};

PngSink& sink_of(png_structp png) { return *static_cast<PngSink*>(png_get_io_ptr(png)); }

void write_to_file(png_structp png, png_bytep data, png_size_t length) {
    PngSink& sink = sink_of(png);
    if (std::fwrite(data, 1, length, sink.file) != length) {
        sink.write_errno = errno != 0 ? errno : EIO;
        png_error(png, "write failed");
    }
}

void flush_file(png_structp png) { std::fflush(sink_of(png).file); }

// libpng's errors end the picture through its longjmp, without a word on
// standard error: the caller reports the reason with the file's name.
void keep_error(png_structp png, png_const_charp message) {
    PngSink& sink = *static_cast<PngSink*>(png_get_error_ptr(png));
    if (sink.write_errno == 0) {
        sink.png_error = message;
    }
    png_longjmp(png, 1);
}

void ignore_warning(png_structp /*png*/, png_const_charp /*message*/) {}

bool write_rows(png_structp png, png_infop info, PngSink& sink, const PngPicture& picture,
                PngExtras& extras) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_set_write_fn(png, &sink, write_to_file, flush_file);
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

bool write_picture(std::FILE* file, const PngPicture& picture, std::string& reason,
                   std::span<const PngText> texts) {
    PngExtras extras = make_extras(picture.palette, texts);
    PngSink sink{.file = file, .write_errno = 0, .png_error = {}};
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, keep_error, ignore_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, &info);
        reason = "out of memory";
        return false;
    }
    const bool written = write_rows(png, info, sink, picture, extras);
    png_destroy_write_struct(&png, &info);
    if (!written) {
        reason = sink.write_errno != 0 ? std::strerror(sink.write_errno)
                                       : "PNG encoding failed: " + sink.png_error;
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
