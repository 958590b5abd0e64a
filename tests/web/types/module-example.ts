// SPDX-License-Identifier: GPL-2.0-or-later
// An embedding page's script as a web developer writes it against the package's
// types; `tsc --noEmit` checks it in the browser tests.
import Zephyra, {create, useEngine, version, type ChapterInfo, type Player,
                type PlayerOptions} from 'zephyra-player';

async function main(): Promise<void> {
  const here = document.querySelector('#here');
  if (!here) {
    return;
  }
  useEngine(new URL('/engine/zephyra.wasm', document.baseURI));
  const options: PlayerOptions = {seed: 7, speed: 'max', autoplay: true, loop: true, startAt: 10,
                                  poster: 5, controls: false, passes: 100, mouse: false,
                                  volume: 20, wasm: '/zephyra.wasm'};
  const known: PlayerOptions = {autoPlay: true, speed: '2x', startAt: '1:05', poster: 'npt:0:30',
                                controls: 'auto', fit: 'both', idleTimeLimit: 2,
                                markers: [100, ['1:05', 'Boxes'], {time: 90, label: 'End'}]};
  console.log(known);
  const player: Player = await create(here, options);
  player.addEventListener('end', (event) => {
    const status: number = event.detail.status;
    console.log(status, player.length());
  });
  player.addEventListener('ended', (event) => console.log(event.detail.pass));
  player.addEventListener('marker', (event) => {
    const label: string = event.detail.label;
    const source: 'marker' | 'chapter' = event.detail.source;
    console.log(label, source, event.detail.index);
  });
  player.addEventListener('seeking', (event) => {
    const goal: number | null = event.detail.pass;
    console.log(goal);
  });
  player.addEventListener('input', (event) => console.log('code' in event.detail ? event.detail.key : event.detail.button));
  player.addEventListener('pass', (event) => console.log(event.detail.pass));
  await player.load('demo.rep');
  const reached: number = await player.seek(40);
  await player.seek('1:05');
  await player.seek({pass: 7});
  await player.seek({marker: 'next'});
  await player.play();
  const seconds: number = player.getCurrentTime();
  const duration: number | null = player.getDuration();
  console.log(seconds, duration);
  player.setSpeed('max');
  player.setVolume(10);
  player.setLoop(false);
  const frame: Uint8Array = player.frame();
  const chapters: ChapterInfo[] = player.chapters();
  console.log(chapters.map((chapter) => `${chapter.title} at ${chapter.time} s`));
  player.dispose();

  const element = document.createElement('zephyra-player');
  element.setAttribute('start-at', '700');
  element.addEventListener('load', (event) => console.log(event.detail.length));
  document.body.append(element);
  const other: Player = await element.ready;
  console.log(version, Zephyra.version, reached, frame.length, other.pass());
}

// @ts-expect-error: no such option
void create(document.body, {colour: 'red'});
// @ts-expect-error: the speed is a number or 'max'
void create(document.body, {speed: ['fast']});
// @ts-expect-error: no such fit
void create(document.body, {fit: 'cover'});

void main();
