// Loads that will replace the sheet shown (the adventure and a link at the
// start, a file being read, an adventure being opened): whatever reads the
// sheet to act on it — KAMPF, the chances — waits until they have landed,
// so that it acts on the sheet the fields then show, never on the one about
// to be replaced.
export class SheetLoads {
  #pending = 0;
  #waiting: (() => void)[] = [];

  /** Runs `load` as one of them; its result, or its error, passes through. */
  async during<T>(load: Promise<T>): Promise<T> {
    this.#pending += 1;
    try {
      return await load;
    } finally {
      this.#pending -= 1;
      if (this.#pending === 0) for (const resolve of this.#waiting.splice(0)) resolve();
    }
  }

  /** Settles once no load is under way (at once where none is). */
  settled(): Promise<void> {
    return this.#pending === 0 ? Promise.resolve() : new Promise((resolve) => this.#waiting.push(resolve));
  }
}
