// SPDX-License-Identifier: GPL-2.0-or-later
// The engine's loader as emscripten writes it (MODULARIZE, EXPORT_ES6): an ES
// module whose default export makes one instance of the engine. The build
// points 'zephyra-engine' at the loader it linked; these are the members the
// player uses: the browser back end's entry points (browser_host.cpp), the
// heap and the file system.
declare module 'zephyra-engine' {
  export interface EngineModule {
    HEAPU8: Uint8Array;
    FS: {writeFile(path: string, data: Uint8Array): void};
    _zephyra_key_text(): number;
    _zephyra_key_use(down: number, modifiers: number, repeat: number): number;
    _zephyra_stop_seek(): void;
    _zephyra_motion(dx: number, dy: number, pictureW: number, pictureH: number): void;
    _zephyra_button(pageButton: number, down: number): void;
    _zephyra_capture(captured: number): void;
    _zephyra_focus_lost(): void;
    _zephyra_set_paused(paused: number): void;
    _zephyra_play_on(): void;
    _zephyra_step_pace(direction: number): void;
    _zephyra_set_pace(passesPerSecond: number): void;
    _zephyra_audio_ready(sampleRateHz: number): void;
    _zephyra_load(seed: number, passesPerSecond: number, passLimit: number, mouse: number,
                  volumePercent: number, startAt: number, autoplay: number, loop: number): void;
    _zephyra_seek(passes: number, play: number): number;
    _zephyra_set_loop(loop: number): void;
    _zephyra_set_idle_limit(seconds: number): void;
    _zephyra_set_volume(volumePercent: number): void;
    _zephyra_preview(passes: number): number;
    _zephyra_preview_pixels(): number;
    _zephyra_frame(): number;
    _zephyra_texts(): number;
    _zephyra_chapters(): number;
    _zephyra_set_pause_on_chapters(pause: number): void;
    _zephyra_timeline_pointer(what: number, share: number): void;
  }

  // What the instance is made with: `zephyraPlayer` is what browser_page.js
  // hands the engine's requests to.
  export interface EngineSettings {
    zephyraPlayer: unknown;
    locateFile(path: string): string;
    print(text: string): void;
    printErr(text: string): void;
    onAbort(): void;
  }

  export default function createZephyraModule(settings: EngineSettings): Promise<EngineModule>;
}
