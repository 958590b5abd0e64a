// SPDX-License-Identifier: GPL-2.0-or-later
// The player's styles, in its shadow root: one constructed style sheet shared by
// every player of the page, which no Content-Security-Policy blocks, its colours
// taken from CSS custom properties that a page sets on the element. Where a
// browser has no constructed sheets they go into a <style> of the shadow root
// (which a strict policy may block).
//
// The room of every part under the picture depends on the player's width alone,
// never on what its texts say: the status keeps one line (two in a narrow
// player), cutting what does not fit, and Play takes Pause's room, so that a
// player fitted to its container keeps the picture's size as the run goes.

const STYLE = `
:host { display: block; color: var(--zephyra-foreground, #ececf1); font: 14px/1.4 system-ui, sans-serif; }
:host([hidden]), [hidden] { display: none !important; }
.player { background: var(--zephyra-background, #17171c); border-radius: 4px; overflow: hidden; }
.player:fullscreen { display: flex; flex-direction: column; width: 100vw; height: 100vh; border-radius: 0; }
.stage { position: relative; aspect-ratio: 4 / 3; background: #000; touch-action: none;
  overscroll-behavior: contain; user-select: none; -webkit-user-select: none; -webkit-touch-callout: none; }
.stage.sized { aspect-ratio: auto; margin: 0 auto; }
.player:fullscreen .stage { flex: 1; min-height: 0; aspect-ratio: auto; }
.stage:focus { outline: none; }
.stage::after { content: ""; position: absolute; inset: 0; pointer-events: none; }
.stage:focus-visible::after { box-shadow: inset 0 0 0 3px var(--zephyra-accent, #86a8ff); }
.stage.holds-keys::after { box-shadow: inset 0 0 0 3px var(--zephyra-mark, #e6c84a); }
canvas.picture { position: absolute; inset: 0; width: 100%; height: 100%; display: block; cursor: crosshair; }
.empty { position: absolute; inset: 0; display: flex; align-items: center; justify-content: center;
  padding: 1em; text-align: center; color: #c4c4cc; }
.poster-text { position: absolute; inset: 0; display: flex; align-items: center; justify-content: center;
  padding: 1em; text-align: center; font-size: 1.2em; background: rgba(0, 0, 0, 0.6); white-space: pre-wrap; }
.controls-auto { display: grid; grid-template-columns: minmax(0, 1fr); }
.controls-auto > .stage, .controls-auto > .chrome { grid-area: 1 / 1; }
.controls-auto > .chrome { align-self: end; z-index: 1; background: rgba(0, 0, 0, 0.7); opacity: 0;
  visibility: hidden; transition: opacity 0.2s, visibility 0.2s; }
.controls-auto.controls-shown > .chrome { opacity: 1; visibility: visible; }
.player.controls-auto:fullscreen { display: grid; grid-template-rows: minmax(0, 1fr) auto auto; }
.timeline { position: relative; height: 24px; margin: 4px 12px 0; cursor: pointer; touch-action: none; }
.timeline:focus { outline: none; }
.timeline:focus-visible .track { box-shadow: 0 0 0 2px var(--zephyra-accent, #86a8ff); }
.track { position: absolute; left: 0; right: 0; top: 9px; height: 6px; border-radius: 3px;
  background: var(--zephyra-track, #45454f); }
.done { height: 100%; width: 0; border-radius: 3px; background: var(--zephyra-accent, #86a8ff); }
.mark { position: absolute; top: -4px; width: 2px; height: 14px; background: var(--zephyra-mark, #e6c84a); }
.tick { position: absolute; top: -2px; width: 4px; height: 10px; margin-left: -2px; border-radius: 1px;
  background: var(--zephyra-foreground, #ececf1); }
.preview { position: absolute; bottom: 26px; width: 160px; margin-left: -81px; pointer-events: none;
  border: 1px solid var(--zephyra-accent, #86a8ff); background: #000; font-size: 12px; text-align: center; }
.preview canvas { display: block; width: 160px; height: 120px; }
.bar { display: flex; flex-wrap: wrap; align-items: center; gap: 6px; padding: 4px 12px 6px;
  container-type: inline-size; }
.bar > button:first-child { min-width: 5em; }
.info { display: flex; flex: 1 1 24em; min-width: 0; justify-content: flex-end; gap: 2px 12px;
  white-space: nowrap; color: var(--zephyra-muted, #c0c0cb); }
.info > span { min-width: 0; overflow: hidden; text-overflow: ellipsis; }
.note:empty { display: none; }
.time, .speed { font-variant-numeric: tabular-nums; }
.name { flex-shrink: 4; font-weight: 600; color: var(--zephyra-foreground, #ececf1); }
@container (max-width: 30em) {
  .info { display: grid; grid-template-columns: minmax(0, 1fr) repeat(3, minmax(0, max-content)); }
  .info > span { grid-row: 2; }
  .info > .time { grid-row: 1; grid-column: 1 / -1; }
}
button { font: inherit; color: var(--zephyra-foreground, #ececf1); background: var(--zephyra-button, #2d2d37);
  border: 1px solid var(--zephyra-button-border, #55556a); border-radius: 4px; padding: 2px 10px;
  min-height: 30px; cursor: pointer; }
button:hover:enabled { background: var(--zephyra-button-hover, #3c3c4a); }
button:focus-visible { outline: 2px solid var(--zephyra-accent, #86a8ff); outline-offset: 1px; }
button:disabled { opacity: 0.55; cursor: default; }
button[aria-pressed="true"] { border-color: var(--zephyra-accent, #86a8ff); box-shadow: inset 0 0 0 1px var(--zephyra-accent, #86a8ff); }
.keys { display: none; flex-wrap: wrap; gap: 6px; padding: 0 12px 6px; }
.touch .keys { display: flex; }
.keys button { min-width: 44px; min-height: 44px; }
.message { min-height: 1.4em; padding: 0 12px 6px; white-space: pre-wrap; }
.message.error { color: var(--zephyra-error, #ff8f8f); }
.no-controls .chrome { display: none; }
`;

// Older browsers' shadow roots may lack the list of adopted sheets.
type SheetHolder = ShadowRoot & {adoptedStyleSheets?: CSSStyleSheet[]};

let sharedSheet: CSSStyleSheet | null = null;

function constructedSheets(): boolean {
  return typeof CSSStyleSheet === 'function' && 'replaceSync' in CSSStyleSheet.prototype;
}

export function adoptStyles(shadow: ShadowRoot): void {
  const holder: SheetHolder = shadow;
  if (holder.adoptedStyleSheets !== undefined && constructedSheets()) {
    if (!sharedSheet) {
      sharedSheet = new CSSStyleSheet();
      sharedSheet.replaceSync(STYLE);
    }
    holder.adoptedStyleSheets = [sharedSheet];
    return;
  }
  const style = document.createElement('style');
  style.textContent = STYLE;
  shadow.appendChild(style);
}

export function dropStyles(shadow: ShadowRoot): void {
  const holder: SheetHolder = shadow;
  if (holder.adoptedStyleSheets !== undefined) {
    holder.adoptedStyleSheets = [];
  }
}
