// SPDX-License-Identifier: GPL-2.0-or-later
// A replay's bytes from what a page gives the player: an address (fetched), a
// File or Blob, or bytes. No more is read than the desktop program reads, so a
// file of gigabytes plays its start; a failure is an error in the player's
// words, naming the replay. A web page is no replay: a server's error page sent
// as 200, or the page itself (load('')), would otherwise play as one, silently.
import {REPLAY_READ_LIMIT_BYTES as READ_LIMIT_BYTES} from 'zephyra-interface';

import type {ReplaySource} from './api.js';
import * as texts from './texts.js';

function isBlob(source: unknown): source is Blob {
  return typeof Blob !== 'undefined' && source instanceof Blob;
}

function reason(error: unknown): string {
  return error instanceof Error && error.message ? error.message : String(error);
}

// The name the bar shows: a file's name, or the last part of an address.
export function replayName(source: ReplaySource): string {
  if (isBlob(source)) {
    return (source as Blob & {name?: string}).name || 'replay';
  }
  if (typeof source === 'string' || source instanceof URL) {
    const path = new URL(String(source), document.baseURI).pathname;
    return decodeURIComponent(path.slice(path.lastIndexOf('/') + 1)) || 'replay';
  }
  return 'replay';
}

// The body of a response, to READ_LIMIT_BYTES; the rest is not fetched.
async function readBody(response: Response): Promise<Uint8Array> {
  if (!response.body) {
    return new Uint8Array(0);
  }
  const reader = response.body.getReader();
  const chunks: Uint8Array[] = [];
  let size = 0;
  while (size < READ_LIMIT_BYTES) {
    const {done, value} = await reader.read();
    if (done) {
      break;
    }
    chunks.push(value);
    size += value.length;
  }
  reader.cancel().catch(() => {});
  const bytes = new Uint8Array(Math.min(size, READ_LIMIT_BYTES));
  let at = 0;
  for (const chunk of chunks) {
    const part = chunk.subarray(0, Math.min(chunk.length, bytes.length - at));
    bytes.set(part, at);
    at += part.length;
  }
  return bytes;
}

// The schemes a replay is fetched with.
const FETCHED = ['http:', 'https:', 'blob:', 'data:', 'file:'];

// What a web page begins with (after white space; the decoder drops a byte
// order mark).
const PAGE_START = /^\s*<(!doctype\s+html|html[\s>]|head[\s>]|body[\s>])/i;

function isWebPage(response: Response, bytes: Uint8Array): boolean {
  const type = response.headers.get('Content-Type') ?? '';
  if (/^\s*(text\/html|application\/xhtml\+xml)\s*(;|$)/i.test(type)) {
    return true;
  }
  return PAGE_START.test(new TextDecoder().decode(bytes.subarray(0, 256)));
}

async function fetchReplay(address: string, name: string): Promise<Uint8Array> {
  let url: URL | null = null;
  try {
    url = new URL(address, document.baseURI);
  } catch {
    // told below
  }
  if (!url || !FETCHED.includes(url.protocol)) {
    throw new Error(texts.cannotLoad(address, texts.NOT_AN_ADDRESS));
  }
  let response: Response;
  try {
    response = await fetch(url);
  } catch {
    throw new Error(texts.cannotLoad(name, texts.NO_ANSWER));
  }
  if (!response.ok) {
    throw new Error(texts.cannotLoad(name, texts.httpFailure(response.status, response.statusText)));
  }
  let bytes: Uint8Array;
  try {
    bytes = await readBody(response);
  } catch (error) {
    throw new Error(texts.cannotLoad(name, reason(error)));
  }
  if (isWebPage(response, bytes)) {
    throw new Error(texts.cannotLoad(name, texts.WEB_PAGE));
  }
  return bytes;
}

// The replay's bytes, or an error that says what went wrong.
export async function readReplay(source: ReplaySource, name: string): Promise<Uint8Array> {
  if (isBlob(source)) {
    try {
      return new Uint8Array(await source.slice(0, READ_LIMIT_BYTES).arrayBuffer());
    } catch (error) {
      throw new Error(texts.cannotRead(name, reason(error)));
    }
  }
  if (source instanceof ArrayBuffer) {
    return new Uint8Array(source.slice(0, READ_LIMIT_BYTES));
  }
  if (ArrayBuffer.isView(source)) {
    return new Uint8Array(source.buffer, source.byteOffset, source.byteLength)
        .slice(0, READ_LIMIT_BYTES);
  }
  if (typeof source !== 'string' && !(source instanceof URL)) {
    throw new TypeError(texts.SOURCE_NEEDED);
  }
  return fetchReplay(String(source), name);
}
