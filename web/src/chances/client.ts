// The chance of victory, always in view: solved in a worker a moment after
// the player stops typing, a newer change cancelling an older solve, and
// shown as soon as it is solved, before the whole outcome is.
import type { Analysis, Sheet, Victories } from '@core/fehdomat-core.js';
import { sentence } from '../message';
import type { FromOdds, ToOdds } from './messages';

// The pause in typing before a solve starts, as on the desktop.
export const PAUSE_MS = 150;

/** The newest analysis, or its victory chances while the rest is under way, or the input's error message. */
export interface Latest {
  analysis?: Analysis;
  victories?: Victories;
  error?: string;
}

export interface OddsDisplay {
  /** The newest values; pending while a newer solve is due. */
  show(state: Latest & { pending: boolean }): void;
}

export class LiveChances {
  #worker = new Worker(new URL('./worker.ts', import.meta.url), { type: 'module', name: 'Chancen' });
  #job = 0;
  #timer: ReturnType<typeof setTimeout> | undefined;
  #latest: Latest = {};
  #ready!: () => void;
  /** Settles once the worker's core is loaded. */
  readonly ready = new Promise<void>((resolve) => { this.#ready = resolve; });

  constructor(
    private display: OddsDisplay,
    private read: () => { sheet: Sheet; simultaneous: boolean },
    core: Promise<WebAssembly.Module>,
    /** Settles once no sheet is on its way into the fields: only then is the sheet read. */
    private settled: () => Promise<void> = () => Promise.resolve(),
  ) {
    this.#worker.onmessage = (event: MessageEvent<FromOdds>) => this.#received(event.data);
    core.then((module) => this.#worker.postMessage({ type: 'core', module } satisfies ToOdds), () => {});
  }

  /** The worker goes, with any solve (the page is left). */
  terminate() {
    this.#worker.terminate();
  }

  get latest() {
    return this.#latest;
  }

  /** The sheet changed: the old value stays, greyed, until the new one comes. */
  inputChanged() {
    this.#job += 1; // an answer on its way is for values no longer in the page
    clearTimeout(this.#timer);
    this.#timer = setTimeout(() => void this.#solve(), PAUSE_MS);
    this.display.show({ ...this.#latest, pending: true });
  }

  async #solve() {
    const job = this.#job;
    await this.settled();
    if (job !== this.#job) return; // the sheet that landed brought its own solve
    const { sheet, simultaneous } = this.read();
    const message: ToOdds = { type: 'solve', job: this.#job, sheet, simultaneous };
    this.#worker.postMessage(message);
  }

  #received(message: FromOdds) {
    if (message.type === 'ready') {
      this.#ready();
      return;
    }
    if (message.job !== this.#job) return;
    if (message.type === 'victories') this.#latest = { victories: message.victories };
    else if (message.type === 'solved') this.#latest = { analysis: message.analysis };
    else if (message.type === 'invalid') this.#latest = { error: sentence(message.error.message) };
    else this.#latest = { error: message.message };
    this.display.show({ ...this.#latest, pending: false });
  }
}
