// SPDX-License-Identifier: GPL-2.0-or-later
#include "outputs/export/animation_frames.h"

#include <algorithm>

namespace zephyra {

namespace {

// Taking a written frame's vectors lets the assign calls in queue_frame reuse their memory.
AnimationFrame take_spare(FrameQueue& queue) {
    if (queue.spare.empty()) {
        return AnimationFrame{};
    }
    AnimationFrame frame = std::move(queue.spare.back());
    queue.spare.pop_back();
    return frame;
}

// The frame's buffers move to `spare`, and the frames after it shift down by one.
void drop(FrameQueue& queue, std::size_t index) {
    queue.spare.push_back(std::move(queue.held[index]));
    queue.held.erase(queue.held.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace

void queue_frame(FrameQueue& queue, std::span<const std::uint8_t> pixels,
                 std::span<const Rgb> palette, std::span<const std::uint8_t> opacity,
                 std::uint32_t delay) {
    AnimationFrame frame = take_spare(queue);
    frame.pixels.assign(pixels.begin(), pixels.end());
    frame.palette.assign(palette.begin(), palette.end());
    frame.opacity.assign(opacity.begin(), opacity.end());
    frame.delay = delay;
    // A held frame shorter than `shortest` is merged into the new one: with shortest 2, a held
    // frame of 1 and a new frame of 3 become one frame of 4 showing the new picture. Since this
    // runs on each push, only the newest held frame can be short.
    if (!queue.held.empty() && queue.held.back().delay < queue.shortest) {
        frame.delay += queue.held.back().delay;
        drop(queue, queue.held.size() - 1);
    }
    queue.held.push_back(std::move(frame));
}

// The oldest is settled once a frame after it could give the last its time.
bool oldest_settled(const FrameQueue& queue) {
    return queue.held.size() > 2 ||
           (queue.held.size() == 2 && queue.held.back().delay >= queue.shortest);
}

// With shortest 2, a frame before of 5 and a last frame of 1 become 4 and 2. A frame before of 2
// and a last of 1 become one last frame of 3, since 2 < 2 + 1. A lone frame is raised to at least
// `shortest`.
void settle_last(FrameQueue& queue, std::uint32_t hold) {
    if (queue.held.empty()) {
        return;
    }
    AnimationFrame& last = queue.held.back();
    last.delay += hold;
    if (last.delay >= queue.shortest || queue.held.size() < 2) {
        last.delay = std::max(last.delay, queue.shortest);
        return;
    }
    AnimationFrame& before = queue.held[queue.held.size() - 2];
    const std::uint32_t wanted = queue.shortest - last.delay;
    if (before.delay >= queue.shortest + wanted) {
        before.delay -= wanted;
        last.delay += wanted;
    } else {
        last.delay += before.delay;
        drop(queue, queue.held.size() - 2);
    }
}

bool write_settled(FrameQueue& queue, bool all,
                   const std::function<bool(const AnimationFrame& frame)>& write) {
    // A frame is taken from the queue even when writing it fails.
    while (all ? !queue.held.empty() : oldest_settled(queue)) {
        const bool written = write(queue.held.front());
        drop(queue, 0);
        if (!written) {
            return false;
        }
    }
    return true;
}

}  // namespace zephyra
