/** As a sentence: a rule's message has its full stop, a conversion's gets one. */
export const sentence = (message: string) => (message.endsWith('.') ? message : `${message}.`);

// A message the player confirms, as the desktop's message boxes: the text,
// an optional reason beneath it, and OK.
export class MessageBox {
  #dialog: HTMLDialogElement;
  #text: HTMLElement;
  #done: (() => void) | null = null;

  constructor(dialog: HTMLDialogElement) {
    this.#dialog = dialog;
    this.#text = dialog.querySelector('#messageText')!;
    dialog.querySelector('#messageOk')!.addEventListener('click', () => dialog.close());
    dialog.addEventListener('close', () => {
      const done = this.#done;
      this.#done = null;
      done?.();
    });
  }

  show(text: string, reason = ''): Promise<void> {
    this.#text.textContent = reason ? `${text}\n\n${reason}` : text;
    if (!this.#dialog.open) this.#dialog.showModal();
    (this.#dialog.querySelector('#messageOk') as HTMLElement).focus();
    return new Promise((resolve) => { this.#done = resolve; });
  }
}
