// SPDX-License-Identifier: GPL-2.0-or-later
// A gallery's replay page: the address's #t= (a pass, or a time at the pace such
// as 1:05) is where the player opens, and a later one, as a chapter's link
// sets, seeks there. The page loads this before the player's module, so the
// place is in the element's start-at before it starts.
export {};

function placeInAddress(): string | null {
  return new URLSearchParams(window.location.hash.slice(1)).get('t');
}

const element = document.querySelector('zephyra-player');
if (element) {
  const opening = placeInAddress();
  if (opening) {
    element.setAttribute('start-at', opening);
  }
  window.addEventListener('hashchange', () => {
    const place = placeInAddress();
    if (place) {
      // A refused place is told in the player's message line.
      element.ready.then((player) => player.seek(place)).catch(() => {});
    }
  });
}
