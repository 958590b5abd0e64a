// SPDX-License-Identifier: GPL-2.0-or-later
// The page's procedures of the browser back end (browser_page.h), linked into the
// engine as an emscripten library. Each hands its request to the player that made
// this instance of the engine (web/player/engine.ts), which the instance carries
// as Module.zephyraPlayer; page_wait suspends the engine (ASYNCIFY) until the
// player wakes it or the time is up.
mergeInto(LibraryManager.library, {
  page_present: function (rgba) {
    Module['zephyraPlayer'].present(rgba);
  },
  page_status: function (pass, passesPerSecond, flags, length, replayPasses) {
    Module['zephyraPlayer'].status(pass, passesPerSecond, flags, length, replayPasses);
  },
  page_tone: function (frequencyHz, gain) {
    Module['zephyraPlayer'].tone(frequencyHz, gain);
  },
  page_bell: function (frequencyHz, gain, durationMs) {
    Module['zephyraPlayer'].bell(frequencyHz, gain, durationMs);
  },
  page_hold_sound: function (held) {
    Module['zephyraPlayer'].holdSound(held !== 0);
  },
  page_wait: function (timeoutMs) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module['zephyraPlayer'].sleep(timeoutMs, wakeUp);
    });
  },
  page_toggle_fullscreen: function () {
    Module['zephyraPlayer'].toggleFullscreen();
  },
  page_release_pointer: function () {
    Module['zephyraPlayer'].releasePointer();
  },
  page_note: function (text, length) {
    Module['zephyraPlayer'].note(UTF8ToString(text, length));
  },
  page_seek_done: function (pass) {
    Module['zephyraPlayer'].seekDone(pass);
  },
  page_run_ended: function (status, pass) {
    Module['zephyraPlayer'].runEnded(status, pass);
  },
});
