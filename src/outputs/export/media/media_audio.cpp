// SPDX-License-Identifier: GPL-2.0-or-later
// The sound encoder. The tone arrives as mono float samples, is queued until the
// encoder has a whole frame of them, and is converted to the encoder's sample
// format by libswresample. FFmpeg's AAC encoder searches hard for the best
// quantisation by default; its fast search costs a quarter of the time and makes
// no audible difference to a square wave. Opus's free variable rate takes a
// square wave for hard music and spends twice its rate on it (95 kb/s for 48 on
// the demo); held to about its rate, the tone sounds the same.

#include <algorithm>

#include "outputs/export/media/media_parts.h"

namespace zephyra {

namespace {

// Uncompressed sound goes to the encoder in pieces of this many samples.
constexpr int PCM_FRAME_SAMPLES = 4096;

void tune_audio(AVCodecContext* encoder, std::string_view name) {
    if (name == "aac") {
        av_opt_set(encoder->priv_data, "aac_coder", "fast", 0);
    } else if (name == "libopus") {
        av_opt_set(encoder->priv_data, "vbr", "constrained", 0);
    }
}

AVSampleFormat sample_format_for(const AVCodec* codec) {
    if (codec->sample_fmts == nullptr) {
        return AV_SAMPLE_FMT_FLT;
    }
    for (const AVSampleFormat* format = codec->sample_fmts; *format != AV_SAMPLE_FMT_NONE;
         ++format) {
        if (*format == AV_SAMPLE_FMT_FLT || *format == AV_SAMPLE_FMT_FLTP) {
            return *format;
        }
    }
    return codec->sample_fmts[0];
}

void describe_sound(MediaWriter& writer, const AVCodec* codec, const AVChannelLayout& mono) {
    const MediaSettings& settings = writer.settings;
    AVCodecContext* encoder = writer.audio;
    av_channel_layout_copy(&encoder->ch_layout, &mono);
    encoder->sample_rate = settings.sample_rate_hz;
    encoder->sample_fmt = sample_format_for(codec);
    encoder->time_base = AVRational{1, settings.sample_rate_hz};
    encoder->bit_rate = settings.codecs.audio_bit_rate;
    encoder->flags |= AV_CODEC_FLAG_BITEXACT;
    if ((writer.format->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    tune_audio(encoder, settings.codecs.audio_encoder);
}

// The frame the samples are converted into, the converter and the queue.
int make_frame_and_queue(MediaWriter& writer, AVChannelLayout& mono) {
    const AVCodecContext* encoder = writer.audio;
    writer.audio_frame_samples = encoder->frame_size > 0 ? encoder->frame_size : PCM_FRAME_SAMPLES;
    writer.sound->format = encoder->sample_fmt;
    writer.sound->sample_rate = encoder->sample_rate;
    writer.sound->nb_samples = writer.audio_frame_samples;
    int result = av_channel_layout_copy(&writer.sound->ch_layout, &encoder->ch_layout);
    if (result >= 0) {
        result = av_frame_get_buffer(writer.sound, 0);
    }
    if (result >= 0) {
        result = swr_alloc_set_opts2(&writer.resampler, &mono, encoder->sample_fmt,
                                     encoder->sample_rate, &mono, AV_SAMPLE_FMT_FLT,
                                     writer.settings.sample_rate_hz, 0, nullptr);
    }
    if (result >= 0) {
        result = swr_init(writer.resampler);
    }
    writer.fifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLT, 1, writer.audio_frame_samples);
    writer.chunk.resize(static_cast<std::size_t>(writer.audio_frame_samples));
    return result < 0 ? result : writer.fifo == nullptr ? AVERROR(ENOMEM) : 0;
}

}  // namespace

bool media_open_audio(MediaWriter& writer, const AVCodec* codec, std::string& reason) {
    writer.audio = avcodec_alloc_context3(codec);
    writer.audio_stream = avformat_new_stream(writer.format, nullptr);
    writer.sound = av_frame_alloc();
    if (writer.audio == nullptr || writer.audio_stream == nullptr || writer.sound == nullptr) {
        return media_fail(reason, "cannot set up the sound encoder", AVERROR(ENOMEM));
    }
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;  // not const: libswresample 4 wants it so
    describe_sound(writer, codec, mono);
    int result = avcodec_open2(writer.audio, codec, nullptr);
    if (result < 0) {
        return media_fail(
            reason, "the " + std::string(writer.settings.codecs.audio_name) + " encoder fails",
            result);
    }
    result = avcodec_parameters_from_context(writer.audio_stream->codecpar, writer.audio);
    writer.audio_stream->time_base = writer.audio->time_base;
    if (result >= 0) {
        result = make_frame_and_queue(writer, mono);
    }
    return result >= 0 || media_fail(reason, "cannot set up the sound encoder", result);
}

bool media_queue_sound(MediaWriter& writer, std::span<const float> samples, std::string& reason) {
    void* data = const_cast<float*>(samples.data());
    const int result = av_audio_fifo_write(writer.fifo, &data, static_cast<int>(samples.size()));
    if (result < 0) {
        return media_fail(reason, "cannot queue the sound", result);
    }
    return media_send_sound(writer, false, reason);
}

bool media_send_sound(MediaWriter& writer, bool last, std::string& reason) {
    while (av_audio_fifo_size(writer.fifo) >= writer.audio_frame_samples ||
           (last && av_audio_fifo_size(writer.fifo) > 0)) {
        const int count = std::min(av_audio_fifo_size(writer.fifo), writer.audio_frame_samples);
        void* chunk = writer.chunk.data();
        av_audio_fifo_read(writer.fifo, &chunk, count);
        int result = av_frame_make_writable(writer.sound);
        const auto* input = reinterpret_cast<const std::uint8_t*>(writer.chunk.data());
        writer.sound->nb_samples = count;
        if (result >= 0) {
            result = swr_convert(writer.resampler, writer.sound->data, count, &input, count);
        }
        writer.sound->pts = writer.samples_sent;
        writer.samples_sent += count;
        if (result >= 0) {
            result = media_encode(writer, writer.audio, writer.audio_stream, writer.sound);
        }
        if (result < 0) {
            return media_fail(reason, "cannot encode the sound", result);
        }
    }
    return true;
}

}  // namespace zephyra
