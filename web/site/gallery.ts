// SPDX-License-Identifier: GPL-2.0-or-later
// A gallery's replay page: the address's #t= (a pass, or a time at the pace such
// as 1:05) is where the player opens, and a later one, as a chapter's link
// sets, seeks there. A link to the place the address names already (a chapter's
// link clicked again) changes nothing in the address, so the browser tells no
// change: its click seeks all the same. The page loads this before the player's
// module, so the place is in the element's start-at before it starts.
export {};

function placeIn(hash: string): string | null {
  return new URLSearchParams(hash.slice(1)).get('t');
}

const element = document.querySelector('zephyra-player');
if (element) {
  const seek = (place: string | null) => {
    if (place) {
      // A refused place is told in the player's message line.
      element.ready.then((player) => player.seek(place)).catch(() => {});
    }
  };
  const opening = placeIn(window.location.hash);
  if (opening) {
    element.setAttribute('start-at', opening);
  }
  window.addEventListener('hashchange', () => seek(placeIn(window.location.hash)));
  document.addEventListener('click', (event) => {
    const link = event.target instanceof Element ? event.target.closest('a') : null;
    if (link && link.href === window.location.href && link.hash !== '') {
      seek(placeIn(link.hash));
    }
  });
}
