// SPDX-License-Identifier: GPL-2.0-or-later
#include "outputs/export/webp_file.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "outputs/export/animation_frames.h"
#include "shared/markup_text.h"

namespace zephyra {

namespace {

// libwebp's effort for pictures without loss, 0 to 9. The demo at 640 x 480
// (the GIF: 548.6 KiB), 2026-12-13, processor time of the whole export on the
// busy 2-core machine: level 0 870.5 KiB in 2.63 s, 1 475.9 KiB in 2.7 s, 4
// 435.7 KiB in 2.86 s, 6 433.8 KiB in 3.59 s.
constexpr int LOSSLESS_EFFORT = 4;

// The comment as the description of an XMP packet, which WebP carries in a
// chunk of its own.
std::string xmp_packet(const std::string& comment) {
    // The comment is escaped before it goes between the tags, so that markup characters in it
    // cannot break the XMP packet's XML.
    return "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
           "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
           "rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:description>"
           "<rdf:Alt><rdf:li xml:lang=\"x-default\">" +
           markup_escaped(comment) +
           "</rdf:li></rdf:Alt></dc:description></rdf:Description></rdf:RDF></x:xmpmeta>";
}

}  // namespace

// One animation's state from webp_open to webp_finish: the libwebp encoder, with one config and
// one picture reused for every frame, the queue of frames not yet encoded, the running start time
// and a scratch RGBA buffer.
struct WebpWriter {
    std::FILE* file = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    WebPAnimEncoder* encoder = nullptr;
    WebPConfig config{};
    WebPPicture picture{};
    FrameQueue frames;
    // Each frame is added at the time its predecessors' delays add up to, so a frame's length is
    // only known from the next frame's time.
    std::int64_t timestamp_ms = 0;  // where the next frame written begins
    std::vector<std::uint8_t> rgba;
};

// The encoder and the picture's pixels are freed before the writer itself; the file stays open,
// since it belongs to the caller.
void WebpWriterDeleter::operator()(WebpWriter* writer) const {
    WebPAnimEncoderDelete(writer->encoder);
    WebPPictureFree(&writer->picture);
    delete writer;
}

namespace {

// libwebp's own message where it gives one, otherwise a general one, so the reason is never empty.
std::string encoder_error(WebpWriter& writer) {
    const char* text = WebPAnimEncoderGetError(writer.encoder);
    return text != nullptr && *text != '\0' ? text : "WebP encoding failed";
}

// Expands palette indices to RGBA, each pixel's opacity taken from its palette entry or 255 when
// `opacity` is empty: index 3 with palette[3] = (10, 20, 30) and opacity[3] = 0 gives the bytes
// 10, 20, 30, 0.
bool encode_frame(WebpWriter& writer, const AnimationFrame& frame) {
    // Resizing keeps the buffer's storage from frame to frame; the pixels are expected to be width
    // x height.
    writer.rgba.resize(frame.pixels.size() * 4);
    for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
        const std::uint8_t index = frame.pixels[i];
        const Rgb colour = frame.palette[index];
        writer.rgba[i * 4] = colour.r;
        writer.rgba[i * 4 + 1] = colour.g;
        writer.rgba[i * 4 + 2] = colour.b;
        writer.rgba[i * 4 + 3] = frame.opacity.empty() ? 255 : frame.opacity[index];
    }
    // The row stride is width * 4 bytes; the picture imports the buffer, and the encoder adds it
    // at the current start time.
    if (WebPPictureImportRGBA(&writer.picture, writer.rgba.data(), writer.width * 4) == 0 ||
        WebPAnimEncoderAdd(writer.encoder, &writer.picture, static_cast<int>(writer.timestamp_ms),
                           &writer.config) == 0) {
        return false;
    }
    // The start time moves on only after a frame is accepted: frames of 100 ms and 40 ms start at
    // 0 and 100, and the next one at 140.
    writer.timestamp_ms += frame.delay;
    return true;
}

// `all` is false while frames are still coming and true from webp_finish, so that every frame
// still queued is encoded.
bool encode_settled(WebpWriter& writer, bool all) {
    return write_settled(writer.frames, all, [&writer](const AnimationFrame& frame) {
        return encode_frame(writer, frame);
    });
}

// The animation with its comment, written to the file.
bool write_file(WebpWriter& writer, const WebPData& animation, const std::string& comment,
                std::string& reason) {
    // A copy_data of 1 makes the mux keep its own copy, so the caller still clears `animation`.
    WebPMux* mux = WebPMuxCreate(&animation, 1);
    const std::string xmp = xmp_packet(comment);
    const WebPData xmp_data{reinterpret_cast<const std::uint8_t*>(xmp.data()), xmp.size()};
    WebPData assembled{};
    // The chunk's four-character id is "XMP " with its trailing space; a null mux skips the chunk
    // and the assembly.
    const bool made = mux != nullptr && WebPMuxSetChunk(mux, "XMP ", &xmp_data, 1) == WEBP_MUX_OK &&
                      WebPMuxAssemble(mux, &assembled) == WEBP_MUX_OK;
    // The mux goes whether or not assembly succeeded; `assembled` holds bytes of its own.
    WebPMuxDelete(mux);
    if (!made) {
        reason = "cannot add the comment to the WebP file";
        WebPDataClear(&assembled);
        return false;
    }
    const bool written =
        std::fwrite(assembled.bytes, 1, assembled.size, writer.file) == assembled.size;
    if (!written) {
        // errno can be 0 after a short write, so EIO stands in and the reason is never empty.
        reason = std::strerror(errno != 0 ? errno : EIO);
    }
    WebPDataClear(&assembled);
    return written;
}

}  // namespace

// Every initialisation must succeed before the encoder is made; any failure leaves the encoder
// null and returns null, the deleter freeing what was made.
WebpWriterPtr webp_open(std::FILE* file, const WebpSettings& settings, std::string& reason) {
    WebpWriterPtr writer(new WebpWriter);
    writer->file = file;
    writer->width = settings.width;
    writer->height = settings.height;
    writer->frames.shortest = MIN_WEBP_DELAY_MS;
    WebPAnimEncoderOptions options{};
    const bool ready = WebPAnimEncoderOptionsInit(&options) != 0 &&
                       WebPConfigInit(&writer->config) != 0 &&
                       WebPConfigLosslessPreset(&writer->config, LOSSLESS_EFFORT) != 0 &&
                       WebPPictureInit(&writer->picture) != 0;
    if (ready) {
        // Zero plays is libwebp's loop count for ever.
        options.anim_params.loop_count = static_cast<int>(settings.plays);
        options.anim_params.bgcolor = 0;  // clear, where nothing is drawn
        // Without exact, the lossless encoder may change the colour of fully clear pixels.
        writer->config.exact = 1;         // keep the colours of clear pixels
        writer->picture.use_argb = 1;
        writer->picture.width = settings.width;
        writer->picture.height = settings.height;
        writer->encoder = WebPAnimEncoderNew(settings.width, settings.height, &options);
    }
    // Covers both a failed initialisation, where no encoder was made, and WebPAnimEncoderNew
    // returning null.
    if (writer->encoder == nullptr) {
        reason = "libwebp cannot start an animation of " + std::to_string(settings.width) + " x " +
                 std::to_string(settings.height);
        return nullptr;
    }
    return writer;
}

bool webp_add_frame(WebpWriter& writer, std::span<const std::uint8_t> pixels,
                    std::span<const Rgb> palette, std::span<const std::uint8_t> opacity,
                    std::uint32_t delay_ms, std::string& reason) {
    // The frame goes through the queue first; only the frames it releases are encoded now, so a
    // failure reported here may come from an earlier frame.
    queue_frame(writer.frames, pixels, palette, opacity, delay_ms);
    if (!encode_settled(writer, false)) {
        reason = encoder_error(writer);
        return false;
    }
    return true;
}

bool webp_finish(WebpWriter& writer, std::uint32_t hold_ms, const std::string& comment,
                 std::string& reason) {
    settle_last(writer.frames, hold_ms);
    WebPData animation{};
    // After the last frame, a null picture at the final time tells libwebp where that frame ends;
    // only then is the animation assembled.
    if (!encode_settled(writer, true) ||
        WebPAnimEncoderAdd(writer.encoder, nullptr, static_cast<int>(writer.timestamp_ms),
                           nullptr) == 0 ||
        WebPAnimEncoderAssemble(writer.encoder, &animation) == 0) {
        reason = encoder_error(writer);
        WebPDataClear(&animation);
        return false;
    }
    // The assembled animation is rebuilt with the XMP chunk and written; its own bytes are freed
    // either way.
    const bool written = write_file(writer, animation, comment, reason);
    WebPDataClear(&animation);
    return written;
}

}  // namespace zephyra
