// SPDX-License-Identifier: GPL-2.0-or-later
// Drawing the picture as the window draws it: the engine's 640 x 200 RGBA
// picture goes into a canvas of that size; that is enlarged by whole numbers
// with hard pixels, and the enlargement drawn with smoothing into the largest
// 4:3 rectangle of the shown canvas, letter-boxed in black, so every row is
// equally tall and the pixels keep the adapter's 5:12 shape. The timeline's
// preview takes the engine's pixels the same way, through the one ImageData a
// player keeps for them.
import {PICTURE_HEIGHT, PICTURE_WIDTH} from 'zephyra-interface';

import * as texts from './texts.js';

export {PICTURE_HEIGHT, PICTURE_WIDTH};
export const PICTURE_BYTES = PICTURE_WIDTH * PICTURE_HEIGHT * 4;

export interface Box {
  x: number;
  y: number;
  w: number;
  h: number;
}

// The largest 4:3 rectangle centred in width x height (the window's letterbox).
export function letterbox(width: number, height: number): Box {
  let w = width;
  let h = height;
  if (width * 3 > height * 4) {
    w = Math.min(width, Math.floor((height * 4 + 1) / 3));
  } else {
    h = Math.min(height, Math.floor((width * 3 + 2) / 4));
  }
  return {x: Math.floor((width - w) / 2), y: Math.floor((height - h) / 2), w: w, h: h};
}

// The stage's size, in CSS pixels, for a player that fits a container `width` x
// `height` large of which the controls under the picture take `others` in
// height; null where the stage takes the container's width and is 4:3 ('width',
// which the styles do alone). 'none' is the picture at its own size, 640 pixels
// wide at the adapter's 4:3.
export function stageSize(fit: 'width' | 'height' | 'both' | 'none', width: number,
                          height: number, others: number): {w: number; h: number} | null {
  const left = Math.max(0, height - others);
  switch (fit) {
    case 'width': return null;
    case 'none': return {w: PICTURE_WIDTH, h: (PICTURE_WIDTH * 3) / 4};
    case 'height': return {w: Math.floor((left * 4) / 3), h: left};
    case 'both': {
      const w = Math.min(Math.max(0, width), Math.floor((left * 4) / 3));
      return {w: w, h: Math.floor((w * 3) / 4)};
    }
  }
}

// The whole-number enlargement of the picture that fits in `box` (at least 1 x 1).
export function enlargement(box: Box): {across: number; down: number} {
  return {across: Math.max(1, Math.floor(box.w / PICTURE_WIDTH)),
          down: Math.max(1, Math.floor(box.h / PICTURE_HEIGHT))};
}

export function context2d(canvas: HTMLCanvasElement,
                          settings?: CanvasRenderingContext2DSettings): CanvasRenderingContext2D {
  const context = canvas.getContext('2d', settings);
  if (!context) {
    throw new Error(texts.NO_CANVAS);
  }
  return context;
}

export interface Picture {
  shown: HTMLCanvasElement;             // the canvas on the page, at its device pixels
  shownContext: CanvasRenderingContext2D;
  source: HTMLCanvasElement;            // the engine's picture, 640 x 200
  sourceContext: CanvasRenderingContext2D;
  enlarged: HTMLCanvasElement;          // the source enlarged by whole numbers
  enlargedContext: CanvasRenderingContext2D;
  image: ImageData;                     // the engine's pixels on their way to a canvas
}

export function makePicture(shown: HTMLCanvasElement): Picture {
  const source = document.createElement('canvas');
  source.width = PICTURE_WIDTH;
  source.height = PICTURE_HEIGHT;
  const sourceContext = context2d(source, {willReadFrequently: true});
  const enlarged = document.createElement('canvas');
  return {shown: shown, shownContext: context2d(shown), source: source,
          sourceContext: sourceContext, enlarged: enlarged,
          enlargedContext: context2d(enlarged),
          image: sourceContext.createImageData(PICTURE_WIDTH, PICTURE_HEIGHT)};
}

// The engine's RGBA rows (PICTURE_BYTES) into `context` at its top left.
export function putPixels(picture: Picture, context: CanvasRenderingContext2D,
                          pixels: Uint8Array): void {
  picture.image.data.set(pixels);
  context.putImageData(picture.image, 0, 0);
}

function fitCanvas(canvas: HTMLCanvasElement, width: number, height: number): void {
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
}

// Draws the source picture into the shown canvas at the screen's pixel ratio.
export function drawPicture(picture: Picture, pixelRatio: number): void {
  const shown = picture.shown;
  const width = Math.max(1, Math.round(shown.clientWidth * pixelRatio));
  const height = Math.max(1, Math.round(shown.clientHeight * pixelRatio));
  fitCanvas(shown, width, height);
  const box = letterbox(width, height);
  const {across, down} = enlargement(box);
  const enlarged = picture.enlarged;
  fitCanvas(enlarged, PICTURE_WIDTH * across, PICTURE_HEIGHT * down);
  picture.enlargedContext.imageSmoothingEnabled = false;
  picture.enlargedContext.drawImage(picture.source, 0, 0, enlarged.width, enlarged.height);
  const context = picture.shownContext;
  context.fillStyle = '#000';
  context.fillRect(0, 0, width, height);
  context.imageSmoothingEnabled = true;
  context.drawImage(enlarged, box.x, box.y, box.w, box.h);
}
