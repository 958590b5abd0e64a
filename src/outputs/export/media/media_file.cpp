// SPDX-License-Identifier: GPL-2.0-or-later
// The container, written through the descriptor of an already open output file
// (output_file.h), never reopened by name. An MP4's index is moved to the front
// at the end (fast start), so that it plays while it downloads; the muxer reads
// back what it wrote through a reader of its own over the same descriptor. A WAV
// reserves room for the larger header (RF64) that a file of more than 4 GiB
// needs, and takes it at the end if it grows that large.
//
// The comment says what the file holds, which is known only at its end. An MP4
// writes its metadata there anyway; a WebM and a WAV write theirs in the header,
// before the first picture or sample, so the header holds COMMENT_ROOM bytes of
// placeholder text, which the end overwrites with the comment, the rest of the
// room filled with zero bytes: both formats let a text end in zeros, and readers
// stop at the first.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "outputs/export/media/media_parts.h"

namespace zephyra {

namespace {

constexpr int IO_BUFFER_BYTES = 1 << 16;
constexpr std::size_t COMMENT_ROOM = 1024;
constexpr std::string_view ROOM_FILLER = "room for the comment ";

int write_to_sink(void* opaque, std::uint8_t* bytes, int length) {
    auto* sink = static_cast<FileSink*>(opaque);
    std::size_t done = 0;
    while (done < static_cast<std::size_t>(length)) {
        const ssize_t written =
            pwrite(sink->fd, bytes + done, static_cast<std::size_t>(length) - done,
                   static_cast<off_t>(sink->position + static_cast<std::int64_t>(done)));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return AVERROR(written < 0 ? errno : EIO);
        }
        done += static_cast<std::size_t>(written);
    }
    sink->position += length;
    sink->size = std::max(sink->size, sink->position);
    return length;
}

ssize_t read_at(int fd, std::uint8_t* bytes, std::size_t length, std::int64_t position) {
    ssize_t got = -1;
    do {
        got = pread(fd, bytes, length, static_cast<off_t>(position));
    } while (got < 0 && errno == EINTR);
    return got;
}

int read_from_sink(void* opaque, std::uint8_t* bytes, int length) {
    auto* sink = static_cast<FileSink*>(opaque);
    const ssize_t got = read_at(sink->fd, bytes, static_cast<std::size_t>(length), sink->position);
    if (got < 0) {
        return AVERROR(errno);
    }
    if (got == 0) {
        return AVERROR_EOF;
    }
    sink->position += got;
    return static_cast<int>(got);
}

std::int64_t seek_sink(void* opaque, std::int64_t offset, int whence) {
    auto* sink = static_cast<FileSink*>(opaque);
    switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE: return sink->size;
        case SEEK_SET: sink->position = offset; break;
        case SEEK_CUR: sink->position += offset; break;
        case SEEK_END: sink->position = sink->size + offset; break;
        default: return AVERROR(EINVAL);
    }
    return sink->position;
}

AVIOContext* sink_context(FileSink* sink, bool writing) {
    auto* buffer = static_cast<unsigned char*>(av_malloc(IO_BUFFER_BYTES));
    if (buffer == nullptr) {
        return nullptr;
    }
    AVIOContext* context = avio_alloc_context(buffer, IO_BUFFER_BYTES, writing ? 1 : 0, sink,
                                              writing ? nullptr : read_from_sink,
                                              writing ? write_to_sink : nullptr, seek_sink);
    if (context == nullptr) {
        av_free(buffer);
    }
    return context;
}

void free_sink_context(AVIOContext*& context) {
    if (context != nullptr) {
        av_freep(&context->buffer);
        avio_context_free(&context);
    }
}

// The MP4 muxer's fast start reads the file it has written; it gets a reader of
// its own over the same descriptor instead of opening the file by name.
int open_reader(AVFormatContext* format, AVIOContext** reader, const char* /*url*/, int flags,
                AVDictionary** /*options*/) {
    if ((flags & AVIO_FLAG_WRITE) != 0) {
        return AVERROR(EPERM);
    }
    auto* writer = static_cast<MediaWriter*>(format->opaque);
    auto* sink = new FileSink{writer->sink.fd, 0, writer->sink.size};
    *reader = sink_context(sink, false);
    if (*reader == nullptr) {
        delete sink;
        return AVERROR(ENOMEM);
    }
    return 0;
}

int close_reader(AVFormatContext* /*format*/, AVIOContext* reader) {
    delete static_cast<FileSink*>(reader->opaque);
    free_sink_context(reader);
    return 0;
}

bool header_first(const MediaWriter& writer) {
    return writer.settings.codecs.muxer == "webm" || writer.settings.codecs.muxer == "wav";
}

std::string comment_room() {
    std::string room;
    while (room.size() < COMMENT_ROOM) {
        room += ROOM_FILLER;
    }
    room.resize(COMMENT_ROOM);
    return room;
}

// Where the header put the room: it is short, and the room's text is found
// nowhere else.
std::int64_t find_room(const MediaWriter& writer) {
    std::vector<std::uint8_t> header(static_cast<std::size_t>(writer.sink.size));
    const ssize_t got = read_at(writer.sink.fd, header.data(), header.size(), 0);
    const std::string room = comment_room();
    if (got < static_cast<ssize_t>(room.size())) {
        return -1;
    }
    const auto end = header.begin() + got;
    const auto at = std::search(header.begin(), end, room.begin(), room.end());
    return at == end ? -1 : at - header.begin();
}

}  // namespace

bool media_open_file(MediaWriter& writer, std::FILE* file, std::string& reason) {
    writer.sink.fd = fileno(file);
    writer.format->pb = sink_context(&writer.sink, true);
    if (writer.format->pb == nullptr) {
        return media_fail(reason, "cannot set up the file", AVERROR(ENOMEM));
    }
    writer.format->flags |= AVFMT_FLAG_CUSTOM_IO | AVFMT_FLAG_BITEXACT;
    writer.format->opaque = &writer;
    writer.format->io_open = open_reader;
    writer.format->io_close2 = close_reader;
    AVDictionary* options = nullptr;
    if (writer.settings.codecs.muxer == "mp4") {
        av_dict_set(&options, "movflags", "+faststart", 0);
    } else if (writer.settings.codecs.muxer == "wav") {
        av_dict_set(&options, "rf64", "auto", 0);
    }
    if (header_first(writer)) {
        av_dict_set(&writer.format->metadata, "comment", comment_room().c_str(), 0);
    }
    int result = avformat_write_header(writer.format, &options);
    av_dict_free(&options);
    if (result >= 0) {
        avio_flush(writer.format->pb);
        result = writer.format->pb->error;
    }
    if (result < 0) {
        return media_fail(reason, "cannot write the header", result);
    }
    if (header_first(writer)) {
        writer.comment_at = find_room(writer);
    }
    return true;
}

bool media_write_comment(MediaWriter& writer, const std::string& comment, bool trailer_written,
                         std::string& reason) {
    if (!header_first(writer)) {
        if (!trailer_written) {
            av_dict_set(&writer.format->metadata, "comment", comment.c_str(), 0);
        }
        return true;
    }
    if (!trailer_written || writer.comment_at < 0) {
        return true;
    }
    std::vector<std::uint8_t> room(COMMENT_ROOM, 0);
    std::copy_n(comment.begin(), std::min(comment.size(), COMMENT_ROOM - 1), room.begin());
    FileSink at{writer.sink.fd, writer.comment_at, writer.sink.size};
    const int written = write_to_sink(&at, room.data(), static_cast<int>(room.size()));
    return written >= 0 || media_fail(reason, "cannot write the comment", written);
}

void media_close_file(MediaWriter& writer) {
    if (writer.format != nullptr) {
        free_sink_context(writer.format->pb);
    }
}

}  // namespace zephyra
