// SPDX-License-Identifier: GPL-2.0-or-later
// The page's procedures of the browser back end (browser_page.h), linked into the
// engine as an emscripten library. Each hands its request to the player object
// that created this instance of the engine (web/player.js), which the instance
// carries as Module.zephyraPage; page_wait suspends the engine (ASYNCIFY) until
// the player wakes it or the time is up.
mergeInto(LibraryManager.library, {
  page_present: function (rgba) {
    Module['zephyraPage'].present(rgba);
  },
  page_status: function (pass, passesPerSecond, flags, length, replayPasses) {
    Module['zephyraPage'].status(pass, passesPerSecond, flags, length, replayPasses);
  },
  page_tone: function (frequencyHz, gain) {
    Module['zephyraPage'].tone(frequencyHz, gain);
  },
  page_bell: function (frequencyHz, gain, durationMs) {
    Module['zephyraPage'].bell(frequencyHz, gain, durationMs);
  },
  page_hold_sound: function (held) {
    Module['zephyraPage'].holdSound(held !== 0);
  },
  page_wait: function (timeoutMs) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module['zephyraPage'].sleep(timeoutMs, wakeUp);
    });
  },
  page_toggle_fullscreen: function () {
    Module['zephyraPage'].toggleFullscreen();
  },
  page_release_pointer: function () {
    Module['zephyraPage'].releasePointer();
  },
  page_note: function (text, length) {
    Module['zephyraPage'].note(UTF8ToString(text, length));
  },
  page_seek_done: function (pass) {
    Module['zephyraPage'].seekDone(pass);
  },
  page_run_ended: function (status, pass) {
    Module['zephyraPage'].runEnded(status, pass);
  },
});
