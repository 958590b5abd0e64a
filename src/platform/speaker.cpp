#include "platform/speaker.h"

#include "platform/host.h"

namespace zephyra {

namespace {

bool sounding = false;
std::uint16_t count = 0;

}  // namespace

void speaker_on(std::uint16_t divisor) {
    if (sounding && count == divisor) {
        return;
    }
    sounding = true;
    count = divisor;
    host_speaker(true, count);
}

void speaker_off() {
    if (!sounding) {
        return;
    }
    sounding = false;
    host_speaker(false, count);
}

bool speaker_sounding() { return sounding; }
std::uint16_t speaker_divisor() { return count; }

}  // namespace zephyra
