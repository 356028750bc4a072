// The player's own dice: a pad above the dice strip asks for each roll, says
// what it is for, and takes its dice as taps on six faces or the keys 1–6
// (Backspace takes the last back, Enter lets the roll count). Every step is
// checked by the core, as on the desktop; the strip shows the dice entered.
import type { FehdomatCore, OwnRoll } from '@core/fehdomat-core.js';
import { dieFace, type DiceStrip } from './dicestrip';

const $ = <T extends HTMLElement>(id: string) => document.getElementById(id) as T;
const HINT = 'Tasten 1–6 · Rücktaste: zurück · Enter: Wurf zählt';

interface Asking {
  roll: OwnRoll;
  faces: number[];
  inFight: boolean;
  done: (faces: number[] | null) => void;
}

export class OwnDicePad {
  #pad = $('ownDicePad');
  #prompt = $('ownDicePrompt');
  #summary = $('ownDiceSummary');
  #word = $('ownDiceWord');
  #cancel = $<HTMLButtonElement>('ownDiceCancel');
  #asking: Asking | null = null;
  #core: FehdomatCore | null = null;
  /** "Kampf abbrechen" at a fight's roll: the fight stops, and with it the roll. */
  stopFight: () => void = () => {};

  constructor(core: Promise<FehdomatCore>, private strip: DiceStrip) {
    void core.then((c) => { this.#core = c; }, () => {});
    const faces = $('ownDiceFaces');
    for (let face = 1; face <= 6; ++face) {
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'own-die'; // named by its digit
      button.append(dieFace(face - 1), Object.assign(document.createElement('span'), { textContent: String(face), className: 'own-die-number' }));
      button.addEventListener('click', () => this.#step({ key: String(face) }));
      faces.append(button);
    }
    $('ownDiceBack').addEventListener('click', () => this.#step({ back: true }));
    $('ownDiceTake').addEventListener('click', () => this.#step({ take: true }));
    this.#cancel.addEventListener('click', () => {
      if (this.#asking?.inFight) this.stopFight();
      else this.cancel();
    });
    // A tap or a click leaves the keys with the pad (Enter then lets the roll count); a button
    // pressed by its key keeps the focus, as the keyboard expects.
    this.#pad.addEventListener('click', (event) => {
      if (event.detail > 0 && this.#asking) this.#pad.focus({ preventScroll: true });
    });
    // The keys, wherever the focus is but in a field or a dialog.
    document.addEventListener('keydown', (event) => {
      if (!this.#asking || event.defaultPrevented || event.ctrlKey || event.altKey || event.metaKey) return;
      const target = event.target as HTMLElement | null;
      if (target?.closest('input, textarea, select, dialog[open], .menu[open]')) return;
      if (event.key === 'Enter' && target?.closest('button')) return; // the focused button's own click
      if (event.key === 'Escape') {
        if (this.#asking.inFight) return; // "Kampf abbrechen", the page's
        this.cancel();
      } else if (event.key === 'Backspace') {
        this.#step({ back: true });
      } else if (event.key === 'Enter') {
        this.#step({ take: true });
      } else if (event.key.length === 1 && event.key !== ' ') {
        this.#step({ key: event.key });
      } else {
        return;
      }
      event.preventDefault();
    });
  }

  get waiting() {
    return this.#asking !== null;
  }

  /** The dice of `roll`, faces 1 … 6 (one for a single die); null where called off (or `signal` ended it). */
  ask(roll: OwnRoll, inFight: boolean, signal?: AbortSignal): Promise<number[] | null> {
    this.cancel();
    return new Promise((resolve) => {
      const end = () => this.#finish(null);
      signal?.addEventListener('abort', end, { once: true });
      this.#asking = {
        roll, faces: [], inFight,
        done: (faces) => {
          signal?.removeEventListener('abort', end);
          resolve(faces);
        },
      };
      this.#cancel.textContent = inFight ? 'Kampf abbrechen' : 'Abbrechen';
      this.#pad.hidden = false;
      document.body.classList.add('own-dice');
      this.#step({ back: true }); // nothing to take back: the empty roll, as the core words it
      // The pad takes the keys; on a phone it comes into view above the bars.
      this.#pad.focus({ preventScroll: true });
      this.#pad.scrollIntoView({ block: 'nearest' });
      if (signal?.aborted) end();
    });
  }

  /** Ends a waiting roll without dice. */
  cancel() {
    this.#finish(null);
  }

  #finish(faces: number[] | null) {
    const asking = this.#asking;
    if (!asking) return;
    this.#asking = null;
    this.#pad.hidden = true;
    document.body.classList.remove('own-dice');
    asking.done(faces);
  }

  #step(step: { key: string } | { back: true } | { take: true }) {
    const asking = this.#asking;
    if (!asking || !this.#core) return; // (the core is loaded before any fight or roll can ask)
    const next = this.#core.diceEntry(asking.roll, asking.faces, step);
    asking.faces = next.faces;
    if ('take' in step && next.refusal === '' && next.complete) {
      this.#finish(next.faces);
      return;
    }
    this.#render(next.refusal, next.summary, next.labels);
  }

  #render(word: string, summary: string, labels: string[]) {
    const asking = this.#asking!;
    this.#prompt.textContent = asking.roll.prompt;
    this.#summary.textContent = summary;
    this.#word.textContent = word || HINT;
    this.#word.classList.toggle('error', word !== '');
    const faces = Array.from({ length: asking.roll.dice }, (_, k) => (k < asking.faces.length ? asking.faces[k] - 1 : -1));
    const spoken = labels.join(', ');
    this.strip.show(faces, spoken);
    this.#pad.setAttribute('aria-description', spoken);
    $<HTMLButtonElement>('ownDiceBack').disabled = asking.faces.length === 0;
  }
}
