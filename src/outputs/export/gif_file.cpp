// SPDX-License-Identifier: GPL-2.0-or-later
#include "outputs/export/gif_file.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <vector>

#include "outputs/export/animation_frames.h"

namespace zephyra {

// One GIF being written: the giflib handle writing through write_to_file, the queue of frames
// waiting for their delays, and the canvas, the picture as a viewer has it after the last frame
// written, which each new frame is compared with.
struct GifWriter {
    GifFileType* gif = nullptr;
    std::FILE* file = nullptr;
    // Only the first failure is kept, and failure() gives it before giflib's own error.
    int write_errno = 0;  // of the first write that failed
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t plays = 0;
    bool transparent = false;
    FrameQueue frames;
    // Its emptiness is how frame_box tells the first frame, so only put_screen fills it.
    std::vector<Rgb> global_palette;  // empty until the first frame
    std::vector<Rgb> canvas_palette;  // the colours of `canvas`
    std::vector<std::uint8_t> canvas;
    std::vector<GifPixelType> line;  // giflib masks the line it is given in place
};

namespace {

struct Box {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = -1;  // inclusive; right < left: nothing
    std::int32_t bottom = -1;
};

// The Netscape extension that makes viewers loop the animation: sub-block 1,
// the repeats after the first play (16 bits, low byte first; 0: for ever).
// Without it a GIF plays once.
constexpr std::array<GifByteType, 11> LOOP_APPLICATION = {'N', 'E', 'T', 'S', 'C', 'A',
                                                          'P', 'E', '2', '.', '0'};
// The largest value a GIF delay's 16 bits hold; write_frame splits longer delays.
constexpr std::uint32_t LONGEST_DELAY_CS = 0xFFFF;

// giflib's output procedure: it returns the bytes written so giflib sees a short write, and an
// errno of 0 becomes EIO so the failure is still recorded.
int write_to_file(GifFileType* gif, const GifByteType* bytes, int length) {
    auto* writer = static_cast<GifWriter*>(gif->UserData);
    const std::size_t written =
        std::fwrite(bytes, 1, static_cast<std::size_t>(length), writer->file);
    if (written != static_cast<std::size_t>(length) && writer->write_errno == 0) {
        writer->write_errno = errno != 0 ? errno : EIO;
    }
    return static_cast<int>(written);
}

std::string failure(const GifWriter& writer) {
    if (writer.write_errno != 0) {
        return std::strerror(writer.write_errno);
    }
    const char* text = GifErrorString(writer.gif->Error);
    return text != nullptr ? text : "GIF encoding failed";
}

// giflib wants 2, 4, 8, ... 256 entries; the unused ones are black. No palette:
// no map.
ColorMapObject* make_colour_map(std::span<const Rgb> palette) {
    if (palette.empty()) {
        return nullptr;
    }
    // The smallest power of two holding the palette, at least 2: 1 colour gives 2, 3 give 4, 256
    // stay 256; the extra entries stay black, as the vector starts zeroed.
    int count = 2;
    while (count < static_cast<int>(palette.size())) {
        count *= 2;
    }
    std::vector<GifColorType> colours(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < palette.size(); ++i) {
        colours[i] = GifColorType{palette[i].r, palette[i].g, palette[i].b};
    }
    return GifMakeMapObject(count, colours.data());
}

// Frees the map when it leaves scope, so each early return of put_screen and put_image releases
// it.
struct ColourMap {
    ColorMapObject* map = nullptr;
    explicit ColourMap(std::span<const Rgb> palette) : map(make_colour_map(palette)) {}
    ~ColourMap() { GifFreeMapObject(map); }
    ColourMap(const ColourMap&) = delete;
    ColourMap& operator=(const ColourMap&) = delete;
};

// Rows come top to bottom, so the top is set by the first row and each later one moves only the
// bottom.
void include_row(Box& box, std::int32_t y, std::int32_t first, std::int32_t last) {
    if (box.right < box.left) {
        box = Box{first, y, last, y};
        return;
    }
    box.left = std::min(box.left, first);
    box.right = std::max(box.right, last);
    box.bottom = y;
}

// Where the new frame's colours differ from the canvas; with the same palette
// the indices can be compared row by row.
Box changed_box(const GifWriter& writer, std::span<const std::uint8_t> pixels,
                std::span<const Rgb> palette) {
    const auto width = static_cast<std::size_t>(writer.width);
    const bool same_colours = std::ranges::equal(writer.canvas_palette, palette);
    // A table of old index against new index, filled once per frame when the palettes differ, so
    // each pixel costs a lookup instead of a colour comparison.
    std::vector<std::array<bool, 256>> differs(writer.canvas_palette.size());
    if (!same_colours) {
        for (std::size_t old_index = 0; old_index < differs.size(); ++old_index) {
            for (std::size_t index = 0; index < palette.size(); ++index) {
                differs[old_index][index] = writer.canvas_palette[old_index] != palette[index];
            }
        }
    }
    const auto pixel_differs = [&](std::size_t at) {
        return same_colours ? writer.canvas[at] != pixels[at]
                            : differs[writer.canvas[at]][pixels[at]];
    };
    Box box;
    for (std::int32_t y = 0; y < writer.height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * width;
        if (same_colours &&
            std::memcmp(writer.canvas.data() + row, pixels.data() + row, width) == 0) {
            continue;
        }
        std::size_t first = 0;
        while (first < width && !pixel_differs(row + first)) {
            ++first;
        }
        if (first == width) {
            continue;
        }
        std::size_t last = width - 1;
        while (!pixel_differs(row + last)) {
            --last;
        }
        include_row(box, y, static_cast<std::int32_t>(first), static_cast<std::int32_t>(last));
    }
    return box;
}

bool put_loop(GifWriter& writer) {
    if (writer.plays == 1) {
        return true;
    }
    // A single play needs no extension. Viewers count repeats after the first play: 3 plays give 2
    // repeats, the sub-block {1, 2, 0}; 0 plays give 0, for ever.
    const std::uint32_t repeats = writer.plays == 0 ? 0 : writer.plays - 1;
    const std::array<GifByteType, 3> loop = {1, static_cast<GifByteType>(repeats & 0xFF),
                                             static_cast<GifByteType>(repeats >> 8)};
    // The extension is its leader, the 11-byte application name, the sub-block and the trailer, in
    // that order.
    return EGifPutExtensionLeader(writer.gif, APPLICATION_EXT_FUNC_CODE) != GIF_ERROR &&
           EGifPutExtensionBlock(writer.gif, LOOP_APPLICATION.size(), LOOP_APPLICATION.data()) !=
               GIF_ERROR &&
           EGifPutExtensionBlock(writer.gif, loop.size(), loop.data()) != GIF_ERROR &&
           EGifPutExtensionTrailer(writer.gif) != GIF_ERROR;
}

bool put_screen(GifWriter& writer, std::span<const Rgb> palette) {
    const ColourMap map(palette);
    if (map.map == nullptr || EGifPutScreenDesc(writer.gif, writer.width, writer.height,
                                                map.map->BitsPerPixel, 0, map.map) == GIF_ERROR) {
        return false;
    }
    // The palette becomes global only once the screen is written; the loop extension then follows
    // the screen, ahead of every image.
    writer.global_palette.assign(palette.begin(), palette.end());
    return put_loop(writer);
}

// The rectangle of every pixel that is not clear; one clear pixel when there is
// none.
Box content_box(const GifWriter& writer, std::span<const std::uint8_t> pixels) {
    const auto width = static_cast<std::size_t>(writer.width);
    Box box;
    for (std::int32_t y = 0; y < writer.height; ++y) {
        const auto row =
            pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * width);
        const auto first = std::find_if(row, row + static_cast<std::ptrdiff_t>(width),
                                        [](std::uint8_t index) { return index != 0; });
        if (first == row + static_cast<std::ptrdiff_t>(width)) {
            continue;
        }
        // Searches back from the row's end to `first`; last.base() - 1 is the last pixel that is
        // not clear.
        const auto last = std::find_if(
            std::make_reverse_iterator(row + static_cast<std::ptrdiff_t>(width)),
            std::make_reverse_iterator(first), [](std::uint8_t index) { return index != 0; });
        include_row(box, y, static_cast<std::int32_t>(first - row),
                    static_cast<std::int32_t>(last.base() - row - 1));
    }
    // A wholly clear frame still draws one clear pixel, so there is an image to carry the delay.
    return box.right < box.left ? Box{0, 0, 0, 0} : box;
}

bool put_delay(GifWriter& writer, std::uint16_t delay_cs, bool cleared_after) {
    GraphicsControlBlock control{};
    // With a clear background the frame's area is cleared after its delay; otherwise each frame
    // stays under the next, which draws only what changed.
    control.DisposalMode = cleared_after ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = delay_cs;
    // Index 0 is the clear colour that content_box looks past.
    control.TransparentColor = writer.transparent ? 0 : NO_TRANSPARENT_COLOR;
    std::array<GifByteType, 4> extension{};
    EGifGCBToExtension(&control, extension.data());
    return EGifPutExtension(writer.gif, GRAPHICS_EXT_FUNC_CODE, extension.size(),
                            extension.data()) != GIF_ERROR;
}

bool put_image(GifWriter& writer, const Box& box, std::span<const std::uint8_t> pixels,
               std::span<const Rgb> palette) {
    // A frame brings a local map only when its palette differs from the global one; otherwise it
    // is given no map and uses the global one.
    const bool own_colours = !std::ranges::equal(writer.global_palette, palette);
    const ColourMap map(own_colours ? palette : std::span<const Rgb>{});
    const std::int32_t width = box.right - box.left + 1;
    if (EGifPutImageDesc(writer.gif, box.left, box.top, width, box.bottom - box.top + 1, false,
                         own_colours ? map.map : nullptr) == GIF_ERROR) {
        return false;
    }
    writer.line.resize(static_cast<std::size_t>(width));
    for (std::int32_t y = box.top; y <= box.bottom; ++y) {
        const auto start = static_cast<std::size_t>(y) * static_cast<std::size_t>(writer.width) +
                           static_cast<std::size_t>(box.left);
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(start), width,
                    writer.line.begin());
        if (EGifPutLine(writer.gif, writer.line.data(), width) == GIF_ERROR) {
            return false;
        }
    }
    return true;
}

// Where the frame is drawn: the rectangle that changed (the whole picture
// first), or with a clear background every pixel that is not clear.
Box frame_box(GifWriter& writer, const AnimationFrame& frame, bool& first) {
    first = writer.global_palette.empty();
    // With a clear background every frame is cleared away after it, so it must carry all its
    // content, not only the change.
    if (writer.transparent) {
        return content_box(writer, frame.pixels);
    }
    if (first) {
        return Box{0, 0, writer.width - 1, writer.height - 1};
    }
    const Box box = changed_box(writer, frame.pixels, frame.palette);
    // When nothing changed, one pixel is still drawn, equal to the canvas, so the frame's delay is
    // kept.
    return box.right < box.left ? Box{0, 0, 0, 0} : box;
}

// Writes one frame: its rectangle, and frames that change nothing for what a
// delay's 16 bits cannot hold (with a clear background, the rectangle again, as
// only the last part is cleared away).
bool write_frame(GifWriter& writer, const AnimationFrame& frame) {
    bool first = false;
    const Box box = frame_box(writer, frame, first);
    if (first && !put_screen(writer, frame.palette)) {
        return false;
    }
    // Without a clear background, a delay of 140000 hundredths goes out as 65535, 65535 and 8930:
    // the first part draws the frame, the others redraw pixel (0, 0) from the canvas. A delay of 0
    // still writes one part.
    std::uint32_t delay_cs = frame.delay;
    bool drawn = false;
    do {
        const auto part = static_cast<std::uint16_t>(std::min(delay_cs, LONGEST_DELAY_CS));
        delay_cs -= part;
        const bool whole = !drawn || writer.transparent;
        // Only the last part is disposed to background, so a clear frame stays shown for its whole
        // delay.
        if (!put_delay(writer, part, writer.transparent && delay_cs == 0) ||
            !put_image(writer, whole ? box : Box{0, 0, 0, 0}, whole ? frame.pixels : writer.canvas,
                       whole ? frame.palette : writer.canvas_palette)) {
            return false;
        }
        // The canvas becomes this frame after its first part, so the repeats and the next frame
        // compare with it.
        if (!drawn) {
            writer.canvas.assign(frame.pixels.begin(), frame.pixels.end());
            writer.canvas_palette.assign(frame.palette.begin(), frame.palette.end());
            drawn = true;
        }
    } while (delay_cs > 0);
    return true;
}

// Hands write_frame to the queue as the way a frame is written; `all` is false while frames still
// come and true at the finish.
bool put_settled(GifWriter& writer, bool all) {
    return write_settled(writer.frames, all, [&writer](const AnimationFrame& frame) {
        return write_frame(writer, frame);
    });
}

}  // namespace

// Closes the giflib handle only if gif_finish has not already done so, ignoring its error; the
// FILE is not closed here.
void GifWriterDeleter::operator()(GifWriter* writer) const {
    if (writer->gif != nullptr) {
        int error = 0;
        EGifCloseFile(writer->gif, &error);
    }
    delete writer;
}

GifWriterPtr gif_open(std::FILE* file, const GifSettings& settings, std::string& reason) {
    GifWriterPtr writer(new GifWriter);
    writer->file = file;
    writer->width = settings.width;
    writer->height = settings.height;
    writer->plays = settings.plays;
    writer->transparent = settings.transparent;
    // Nothing is written here: the screen descriptor waits for the first frame's palette.
    writer->frames.shortest = MIN_GIF_DELAY_CS;
    int error = 0;
    // The writer is the handle's user data, which is how write_to_file finds the file.
    writer->gif = EGifOpen(writer.get(), write_to_file, &error);
    if (writer->gif == nullptr) {
        const char* text = GifErrorString(error);
        reason = text != nullptr ? text : "GIF encoding failed";
        return nullptr;
    }
    EGifSetGifVersion(writer->gif, true);
    return writer;
}

bool gif_add_frame(GifWriter& writer, std::span<const std::uint8_t> pixels,
                   std::span<const Rgb> palette, std::uint32_t delay_cs, std::string& reason) {
    // A frame is queued first and written with its delay only once the queue lets it go.
    queue_frame(writer.frames, pixels, palette, {}, delay_cs);
    if (!put_settled(writer, false)) {
        reason = failure(writer);
        return false;
    }
    return true;
}

bool gif_finish(GifWriter& writer, std::uint32_t hold_cs, const std::string& comment,
                std::string& reason) {
    // The hold is added to the last frame before every queued frame is written; the comment, when
    // there is one, follows the frames.
    settle_last(writer.frames, hold_cs);
    if (!put_settled(writer, true) ||
        (!comment.empty() && EGifPutComment(writer.gif, comment.c_str()) == GIF_ERROR)) {
        reason = failure(writer);
        return false;
    }
    int error = 0;
    const int closed = EGifCloseFile(writer.gif, &error);
    // Nulled at once so the deleter does not close it again, whether or not the close succeeded.
    writer.gif = nullptr;
    // A write that failed while closing, or earlier, fails the finish even when giflib reports
    // success, and its errno message comes first.
    if (closed == GIF_ERROR || writer.write_errno != 0) {
        const char* text = GifErrorString(error);
        reason = writer.write_errno != 0 ? std::strerror(writer.write_errno)
                                         : (text != nullptr ? text : "GIF encoding failed");
        return false;
    }
    return true;
}

}  // namespace zephyra
