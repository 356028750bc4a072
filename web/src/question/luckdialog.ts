// The luck question in the page: "Ja", "Nein", "Kampf abbrechen", the chances
// after each answer and the offer to give the better answer for the rest of
// the fight. Modal, as on the desktop: the sheet waits behind it. J and N
// answer; Escape is Nein, as the desktop's question has it.
import { showFigures } from '../chances/percent';

export type Answer = 'yes' | 'no' | 'abort';

export class LuckDialog {
  #dialog: HTMLDialogElement;
  #text: HTMLElement;
  #chances: HTMLElement;
  #auto: HTMLInputElement;
  #autoRow: HTMLElement;
  #answer: ((answer: Answer) => void) | null = null;
  #asked = 0;

  constructor(dialog: HTMLDialogElement) {
    this.#dialog = dialog;
    this.#text = dialog.querySelector('#luckText')!;
    this.#chances = dialog.querySelector('#luckChances')!;
    this.#auto = dialog.querySelector('#luckAuto')!;
    this.#autoRow = dialog.querySelector('#luckAutoRow')!;
    const answers: [string, Answer][] = [['#luckYes', 'yes'], ['#luckNo', 'no'], ['#luckAbort', 'abort']];
    for (const [selector, answer] of answers)
      dialog.querySelector(selector)!.addEventListener('click', () => this.#finish(answer));
    dialog.addEventListener('cancel', (event) => {
      event.preventDefault();
      this.#finish('no');
    });
    dialog.addEventListener('keydown', (event) => {
      if (event.ctrlKey || event.altKey || event.metaKey || event.target === this.#auto && event.key === ' ') return;
      const key = event.key.toLowerCase();
      if (key === 'j') this.#finish('yes');
      else if (key === 'n') this.#finish('no');
      else return;
      event.preventDefault();
    });
  }

  get open() {
    return this.#dialog.open;
  }

  /** Each fight starts with the offer unticked, whatever the last one did. */
  fightStarted() {
    this.#auto.checked = false;
  }

  get autoAnswerTicked() {
    return !this.#autoRow.hidden && this.#auto.checked;
  }

  /** Waits for the answer; a stop (a new fight) closes the question as Nein. `offerAuto`: chances
   *  advise the answer, and "always answer so" is offered. */
  ask(text: string, chancesText: string | null, signal: AbortSignal, offerAuto = chancesText !== null): Promise<Answer> {
    this.#text.textContent = text.replaceAll('\r\n', '\n');
    showFigures(this.#chances, chancesText ?? '');
    this.#chances.hidden = chancesText === null;
    this.#autoRow.hidden = !offerAuto;
    this.#auto.checked = false;
    this.#dialog.dataset.asked = String(++this.#asked); // which question this is, for a script that answers
    this.#dialog.showModal();
    (this.#dialog.querySelector('#luckYes') as HTMLElement).focus();
    return new Promise<Answer>((resolve, reject) => {
      this.#answer = resolve;
      signal.addEventListener('abort', () => {
        this.#close();
        reject(new DOMException('Kampf beendet', 'AbortError'));
      }, { once: true });
    });
  }

  /** The chances of the question open, come later (its fight's solve was still under way). */
  update(chancesText: string | null, offerAuto: boolean) {
    if (!this.open) return;
    showFigures(this.#chances, chancesText ?? '');
    this.#chances.hidden = chancesText === null;
    this.#autoRow.hidden = !offerAuto;
  }

  #finish(answer: Answer) {
    const answered = this.#answer;
    this.#close();
    answered?.(answer);
  }

  #close() {
    this.#answer = null;
    if (this.#dialog.open) this.#dialog.close();
  }
}
