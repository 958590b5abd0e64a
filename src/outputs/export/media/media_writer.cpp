// SPDX-License-Identifier: GPL-2.0-or-later
// The media module's procedures (media_module.h): a writer opened on a file,
// pictures and sound added, the file completed. Encoding follows FFmpeg's own
// examples (encode_video.c, mux.c): each frame is sent to its encoder and every
// packet the encoder has ready is received, its times taken from the encoder's
// time base to the stream's and interleaved into the file; at the end each
// encoder is flushed and the trailer written.
#include <algorithm>
#include <memory>

#include "outputs/export/media/media_parts.h"
#include "outputs/export/media_module.h"

namespace zephyra {

std::string media_error_text(int code) {
    std::array<char, AV_ERROR_MAX_STRING_SIZE> text{};
    av_strerror(code, text.data(), text.size());
    return text.data();
}

bool media_fail(std::string& reason, std::string_view what, int code) {
    reason = std::string(what) + ": " + media_error_text(code);
    return false;
}

namespace {

int write_packet(MediaWriter& writer, AVPacket* packet, const AVCodecContext* encoder,
                 const AVStream* stream) {
    av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
    packet->stream_index = stream->index;
    return av_interleaved_write_frame(writer.format, packet);
}

// A video packet waits for the next: only the last one's length is not the
// frame's nominal one, and it is known only at the end.
int hold_video_packet(MediaWriter& writer) {
    if (writer.packet->duration == 0) {
        writer.packet->duration = writer.settings.ticks_per_frame;
    }
    writer.last_shown = std::max(writer.last_shown, writer.packet->pts);
    int result = 0;
    if (writer.held->data != nullptr) {
        result = write_packet(writer, writer.held, writer.video, writer.video_stream);
    }
    av_packet_move_ref(writer.held, writer.packet);
    return result;
}

// Packets the encoder has ready go into the file; EAGAIN (it wants more input)
// and EOF (flushed) end the loop.
int write_packets(MediaWriter& writer, AVCodecContext* encoder, AVStream* stream) {
    for (;;) {
        int result = avcodec_receive_packet(encoder, writer.packet);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
            return 0;
        }
        if (result < 0) {
            return result;
        }
        result = encoder == writer.video ? hold_video_packet(writer)
                                         : write_packet(writer, writer.packet, encoder, stream);
        if (result < 0) {
            return result;
        }
    }
}

const AVCodec* find_encoder(std::string_view name, std::string_view known_as, std::string& reason) {
    const AVCodec* codec = avcodec_find_encoder_by_name(std::string(name).c_str());
    if (codec == nullptr) {
        reason = "the installed FFmpeg libraries have no " + std::string(known_as) + " encoder (" +
                 std::string(name) + ")";
    }
    return codec;
}

void close_writer(MediaWriter* writer) {
    media_close_file(*writer);
    avformat_free_context(writer->format);
    avcodec_free_context(&writer->video);
    avcodec_free_context(&writer->audio);
    av_frame_free(&writer->picture);
    av_frame_free(&writer->sound);
    av_packet_free(&writer->packet);
    av_packet_free(&writer->held);
    sws_freeContext(writer->shade_converter);
    sws_freeContext(writer->halver);
    swr_free(&writer->resampler);
    if (writer->fifo != nullptr) {
        av_audio_fifo_free(writer->fifo);
    }
    delete writer;
}

bool find_encoders(const MediaSettings& settings, const AVCodec*& video, const AVCodec*& audio,
                   std::string& reason) {
    const MediaCodecs& codecs = settings.codecs;
    video = settings.with_video ? find_encoder(codecs.video_encoder, codecs.video_name, reason)
                                : nullptr;
    if (settings.with_video && video == nullptr) {
        return false;
    }
    audio = settings.with_audio ? find_encoder(codecs.audio_encoder, codecs.audio_name, reason)
                                : nullptr;
    return !settings.with_audio || audio != nullptr;
}

MediaWriter* open_writer(std::FILE* file, const MediaSettings& settings, std::string& reason) {
    // The libraries' own remarks (the encoder's settings, ...) are no concern of
    // the person exporting; their errors come back to us as results.
    av_log_set_level(AV_LOG_QUIET);
    const AVCodec* video_codec = nullptr;
    const AVCodec* audio_codec = nullptr;
    if (!find_encoders(settings, video_codec, audio_codec, reason)) {
        return nullptr;
    }
    std::unique_ptr<MediaWriter, void (*)(MediaWriter*)> writer(new MediaWriter, close_writer);
    writer->settings = settings;
    writer->packet = av_packet_alloc();
    const std::string muxer(settings.codecs.muxer);
    const int result =
        avformat_alloc_output_context2(&writer->format, nullptr, muxer.c_str(), nullptr);
    if (result < 0 || writer->packet == nullptr) {
        media_fail(reason, "cannot set up the " + muxer + " file",
                   result < 0 ? result : AVERROR(ENOMEM));
        return nullptr;
    }
    if ((video_codec != nullptr && !media_open_video(*writer, video_codec, reason)) ||
        (audio_codec != nullptr && !media_open_audio(*writer, audio_codec, reason)) ||
        !media_open_file(*writer, file, reason)) {
        return nullptr;
    }
    return writer.release();
}

bool add_frame(MediaWriter& writer, std::span<const std::uint8_t> coverage,
               const ShadeTable& shades, std::int64_t tick, std::string& reason) {
    return media_put_picture(writer, coverage, shades, tick, reason);
}

bool add_sound(MediaWriter& writer, std::span<const float> samples, std::string& reason) {
    return media_queue_sound(writer, samples, reason);
}

bool flush_encoders(MediaWriter& writer, std::int64_t end_tick, std::string& reason) {
    if (writer.audio != nullptr) {
        if (!media_send_sound(writer, true, reason)) {
            return false;
        }
        const int result = media_encode(writer, writer.audio, writer.audio_stream, nullptr);
        if (result < 0) {
            return media_fail(reason, "cannot finish the sound", result);
        }
    }
    if (writer.video != nullptr) {
        int result = media_encode(writer, writer.video, writer.video_stream, nullptr);
        if (result >= 0) {
            result = media_write_held(writer, end_tick);
        }
        if (result < 0) {
            return media_fail(reason, "cannot finish the picture", result);
        }
    }
    return true;
}

bool finish_writer(MediaWriter& writer, const MediaEnd& end, std::string& reason) {
    if (!flush_encoders(writer, end.tick, reason) ||
        !media_write_comment(writer, end.comment, false, reason)) {
        return false;
    }
    const int result = av_write_trailer(writer.format);
    if (result < 0) {
        return media_fail(reason, "cannot write the end of the file", result);
    }
    return media_write_comment(writer, end.comment, true, reason);
}

constexpr MediaProcedures PROCEDURES{
    .open = open_writer,
    .close = close_writer,
    .add_frame = add_frame,
    .add_sound = add_sound,
    .finish = finish_writer,
};

}  // namespace

int media_encode(MediaWriter& writer, AVCodecContext* encoder, AVStream* stream,
                 const AVFrame* frame) {
    const int result = avcodec_send_frame(encoder, frame);
    return result < 0 ? result : write_packets(writer, encoder, stream);
}

int media_write_held(MediaWriter& writer, std::int64_t end_tick) {
    if (writer.held->data == nullptr) {
        return 0;
    }
    // With pictures reordered (B-frames) the last packet is not the last
    // picture shown; the file's video ends where the last picture's time does.
    writer.held->duration = std::max<std::int64_t>(1, end_tick - writer.last_shown);
    return write_packet(writer, writer.held, writer.video, writer.video_stream);
}

}  // namespace zephyra

extern "C" const zephyra::MediaProcedures* zephyra_media_procedures() {
    return &zephyra::PROCEDURES;
}
