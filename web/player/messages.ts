// SPDX-License-Identifier: GPL-2.0-or-later
// What the player's message line says as a run goes: the hint of how the
// picture takes keys (or a message of the run's own, such as an empty replay),
// what the program writes, and, before all, the settings that were refused,
// which stay until the option is set again, so that no later message hides them.
import type {MessageLine} from './components/message-line.js';

export class Messages {
  private programLines: string[] = [];  // what the program wrote during this run
  private readonly problems = new Map<string, string>();  // settings refused, by option
  private said = false;  // something has been said since the player was made

  constructor(private readonly line: MessageLine, private readonly hint: () => string) {}

  say(text: string, isError: boolean): void {
    this.said = true;
    this.line.say(text, isError);
  }

  // The hint, unless something was said already (a replay that could not be
  // read while the engine started).
  hintIfSilent(): void {
    if (!this.said) {
      this.show('');
    }
  }

  // A run begins: what it says first (empty: the hint).
  newRun(text: string): void {
    this.programLines = [];
    this.show(text);
  }

  // `text` (empty: the hint), after the settings that were refused.
  show(text: string): void {
    const problems = [...this.problems.values()];
    if (problems.length > 0) {
      this.say([...problems, text].filter(Boolean).join('\n'), true);
    } else {
      this.say(text || this.hint(), false);
    }
  }

  refuse(option: string, message: string | null): void {
    if (message === null && !this.problems.has(option)) {
      return;
    }
    if (message === null) {
      this.problems.delete(option);
    } else {
      this.problems.set(option, message);
    }
    this.show('');
  }

  print(text: string): void {
    const line = text.trim();
    if (line) {
      this.programLines.push(line);
      this.show(this.programLines.join('\n'));
    }
  }

  programText(): string {
    return this.programLines.join(' ');
  }
}
