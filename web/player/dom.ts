// SPDX-License-Identifier: GPL-2.0-or-later
// Small helpers for building the player's elements, the record of the
// listeners a player adds (to its own elements and to the document), which
// dispose removes all at once.

export function make<Tag extends keyof HTMLElementTagNameMap>(
    tag: Tag, className = '', text?: string): HTMLElementTagNameMap[Tag] {
  const made = document.createElement(tag);
  if (className) {
    made.className = className;
  }
  if (text !== undefined) {
    made.textContent = text;
  }
  return made;
}

type EventsOf<Target> = Target extends Document ? DocumentEventMap : HTMLElementEventMap;

export class Listeners {
  private added: Array<() => void> = [];

  on<Target extends HTMLElement | Document, Type extends keyof EventsOf<Target> & string>(
      target: Target, type: Type, handler: (event: EventsOf<Target>[Type]) => void,
      options?: AddEventListenerOptions): void {
    const listener = handler as EventListener;
    target.addEventListener(type, listener, options);
    this.added.push(() => target.removeEventListener(type, listener, options));
  }

  removeAll(): void {
    for (const remove of this.added) {
      remove();
    }
    this.added = [];
  }
}

// A button that does `action` when clicked.
export function button(listeners: Listeners, parent: HTMLElement, label: string,
                       action: () => void): HTMLButtonElement {
  const made = make('button', '', label);
  made.type = 'button';
  listeners.on(made, 'click', action);
  parent.appendChild(made);
  return made;
}

export function isTouchScreen(): boolean {
  return (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) ||
         navigator.maxTouchPoints > 0;
}
