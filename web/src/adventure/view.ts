// The adventure sheet on the page: the starting values against the hero's
// fields, Vorrat, the way through the book, the journal and the notes. Shows
// what the keeper holds and hands every action to it.
import type { AdventureShown, HeroValue, HeroValues, JournalEntry } from '@core/fehdomat-core.js';
import { percentText } from '../chances/percent';
import type { AdventureKeeper } from './keeper';

const $ = <T extends HTMLElement>(id: string) => document.getElementById(id) as T;
const VALUES: { value: HeroValue; name: string; key: 'Skill' | 'Stamina' | 'Luck'; file: 'gewandheit' | 'staerke' | 'glueck' }[] = [
  { value: 'skill', name: 'Gewandheit', key: 'Skill', file: 'gewandheit' },
  { value: 'stamina', name: 'Stärke', key: 'Stamina', file: 'staerke' },
  { value: 'luck', name: 'Glück', key: 'Luck', file: 'glueck' },
];

export function journalLines(e: JournalEntry): string[] {
  const monsters = e.monster.map((m) => `${m.staerke}/${m.gewandheit}`).join(', ');
  return [
    `${e.abschnitt ? `Abschnitt ${e.abschnitt} · ` : ''}Monster ${monsters} · ${e.kampfweise}${e.regeln ? ` · ${e.regeln}` : ''}${e.eigeneWuerfel ? ' · eigene Würfel' : ''}`,
    e.ergebnis,
    ...(e.siegchance === null ? [] : [`Siegchance vorher: ${percentText(e.siegchance)}`]),
  ];
}

export function visitText(v: AdventureShown['weg'][number]): string {
  const a = v.ankunft;
  return `${v.abschnitt} · Stärke ${a.staerke}, Gewandheit ${a.gewandheit}, Glück ${a.glueck}`;
}

export class AdventureView {
  #notesTimer: ReturnType<typeof setTimeout> | undefined;

  constructor(
    private keeper: AdventureKeeper,
    private readHero: () => HeroValues,
    private loadFight: (index: number) => void,
  ) {
    for (const { value, key } of VALUES) {
      const start = $<HTMLInputElement>(`start${key}`);
      start.addEventListener('change', () => this.#startTyped(value, start));
      $(`restore${key}`).addEventListener('click', () => keeper.restore(value, $<HTMLInputElement>('raiseLuck').checked));
    }
    // Busy until the dice have fallen: a second press does not roll again.
    const roll = $<HTMLButtonElement>('rollHero');
    roll.addEventListener('click', async () => {
      roll.disabled = true;
      try {
        await keeper.rollHero();
      } finally {
        roll.disabled = false;
      }
    });
    $('eat').addEventListener('click', () => keeper.eat());
    const count = (input: HTMLInputElement) => (/^\d+$/.test(input.value) ? Number(input.value) : -1);
    // A refused value (the reason in the status line) gives way to the kept one: what shows is what is kept.
    $<HTMLInputElement>('provisions').addEventListener('change', (e) => {
      if (!keeper.setProvisions(count(e.target as HTMLInputElement))) this.render();
    });
    $<HTMLInputElement>('gold').addEventListener('change', (e) => {
      if (!keeper.setGold(count(e.target as HTMLInputElement))) this.render();
    });
    $<HTMLFormElement>('addItemForm').addEventListener('submit', (event) => {
      event.preventDefault();
      const name = $<HTMLInputElement>('newItemName');
      const number = $<HTMLInputElement>('newItemCount');
      if (keeper.addItem(name.value, count(number))) {
        name.value = '';
        number.value = '1';
      }
    });
    $('goTo').addEventListener('click', () => this.#askForSection());
    const notes = $<HTMLTextAreaElement>('notes');
    // A pause in typing is one step; leaving the field ends it at once.
    notes.addEventListener('input', () => {
      clearTimeout(this.#notesTimer);
      this.#notesTimer = setTimeout(() => keeper.setNotes(notes.value), 400);
    });
    notes.addEventListener('change', () => {
      clearTimeout(this.#notesTimer);
      keeper.setNotes(notes.value);
    });
    keeper.addEventListener('changed', () => this.render());
  }

  /** What is typed but not yet handed over, before anything reads the sheet: a count, a starting
   * value or an item's name still in its field (handed over as leaving it would), and the notes. */
  commitTyping() {
    const active = document.activeElement;
    if (active instanceof HTMLInputElement && $('adventurePanel').contains(active)) {
      active.dispatchEvent(new Event('change', { bubbles: true }));
    }
    if (this.#notesTimer === undefined) return;
    clearTimeout(this.#notesTimer);
    this.#notesTimer = undefined;
    this.keeper.setNotes($<HTMLTextAreaElement>('notes').value);
  }

  #startTyped(value: HeroValue, input: HTMLInputElement) {
    const state = this.keeper.state;
    if (this.keeper.setStart(value, input.value) || !state) return;
    // Refused (the core says why) or unchanged: the kept value as the sheet writes it.
    const kept = this.keeper.state!.adventure.anfangswerte[VALUES.find((v) => v.value === value)!.file];
    input.value = kept === null ? '' : String(kept);
  }

  // A refused section stays in the dialog, with the reason, to be mended.
  #askForSection() {
    const dialog = $<HTMLDialogElement>('goToDialog');
    const input = $<HTMLInputElement>('goToSection');
    const reason = $('goToReason');
    input.value = '';
    reason.textContent = '';
    $('goToCancel').onclick = () => dialog.close();
    $<HTMLFormElement>('goToDialogForm').onsubmit = (event) => {
      event.preventDefault();
      // Before the core is there the step waits for it, as any other does.
      if (this.keeper.goTo(input.value) || !this.keeper.state) {
        dialog.close();
        return;
      }
      reason.textContent = this.keeper.state?.message ?? '';
      input.focus();
    };
    dialog.showModal();
    input.focus();
  }

  /** The hero's fields changed: the values against their start follow. */
  heroChanged() {
    const state = this.keeper.state;
    if (!state) return;
    const hero = this.readHero();
    for (const { value, name, key, file } of VALUES) {
      const start = state.adventure.anfangswerte[file];
      const now = hero[value] === '' ? '–' : hero[value];
      $(`current${key}`).textContent = `${name} ${now}${start === null ? '' : ` von ${start}`}`;
    }
  }

  render() {
    const state = this.keeper.state;
    if (!state) return;
    const a = state.adventure;
    for (const { key, file } of VALUES) {
      const input = $<HTMLInputElement>(`start${key}`);
      const start = a.anfangswerte[file];
      if (document.activeElement !== input) input.value = start === null ? '' : String(start);
      $<HTMLButtonElement>(`restore${key}`).disabled = start === null;
    }
    this.heroChanged();
    this.#number('provisions', a.proviant);
    this.#number('gold', a.gold);
    this.#renderItems(a);
    $('section').textContent = a.abschnitt ? `Abschnitt ${a.abschnitt}` : 'Noch in keinem Abschnitt';
    this.#renderList($('visited'), a.weg, (visit, index) => {
      const li = document.createElement('li');
      li.append(Object.assign(document.createElement('span'), { textContent: visitText(visit) }));
      const back = Object.assign(document.createElement('button'), { type: 'button', textContent: 'Hierher zurückkehren' });
      back.setAttribute('aria-label', `Zu Abschnitt ${visit.abschnitt} zurückkehren, wie beim Ankommen`);
      back.title = 'Stellt das Blatt wie beim Ankommen wieder her: Gewandheit, Stärke und Glück, die Anfangswerte, '
        + 'Proviant, Gold und Gegenstände. Ein Schritt, der rückgängig gemacht werden kann.';
      back.addEventListener('click', () => this.keeper.returnTo(index));
      li.append(back);
      return li;
    });
    $('journalEmpty').hidden = a.kampfbuch.length > 0;
    this.#renderList($('journal'), a.kampfbuch, (entry, index) => {
      const li = document.createElement('li');
      const text = document.createElement('span');
      text.className = 'journal-text';
      text.textContent = journalLines(entry).join('\n');
      const load = Object.assign(document.createElement('button'), { type: 'button', textContent: 'Kampf laden' });
      load.setAttribute('aria-label', `Kampf ${index + 1} laden: ${journalLines(entry).slice(0, 2).join(', ')}`);
      load.title = 'Ersetzt Monster, Kampfweise und Sonderregeln; der Held bleibt. Rückgängig holt den vorigen Kampf zurück.';
      load.addEventListener('click', () => this.loadFight(index));
      li.append(text, load);
      return li;
    });
    const notes = $<HTMLTextAreaElement>('notes');
    if (notes.value !== a.notizen && this.#notesTimer === undefined) notes.value = a.notizen;
  }

  #number(id: string, value: number) {
    const input = $<HTMLInputElement>(id);
    if (input.value !== String(value)) input.value = String(value);
  }

  #renderItems(a: AdventureShown) {
    const list = $('items');
    list.replaceChildren(...a.gegenstaende.map((item, index) => {
      const li = document.createElement('li');
      // No silent cut at 64 characters: a longer name is refused with a word, the kept one stays.
      const name = Object.assign(document.createElement('input'), { type: 'text', value: item.name });
      name.setAttribute('aria-label', `Gegenstand ${index + 1}: Name`);
      const count = Object.assign(document.createElement('input'), { type: 'number', value: String(item.anzahl), min: '0', max: '999999' });
      count.setAttribute('aria-label', `Gegenstand ${index + 1}: Anzahl ${item.name}`);
      count.inputMode = 'numeric';
      const edit = () => {
        if (!this.keeper.editItem(index, name.value, /^\d+$/.test(count.value) ? Number(count.value) : -1)) {
          const state = this.keeper.state;
          if (state) this.#renderItems(state.adventure); // the kept name and count again
        }
      };
      name.addEventListener('change', edit);
      count.addEventListener('change', edit);
      const remove = Object.assign(document.createElement('button'), { type: 'button', textContent: 'weg', className: 'remove' });
      remove.setAttribute('aria-label', `${item.name} entfernen`);
      remove.addEventListener('click', () => this.keeper.removeItem(index));
      li.append(name, count, remove);
      return li;
    }));
  }

  // Newest first; a list rebuilt only where it changed.
  #renderList<T>(list: HTMLElement, entries: T[], make: (entry: T, index: number) => HTMLElement) {
    const key = JSON.stringify(entries);
    if (list.dataset.shown === key) return;
    list.dataset.shown = key;
    list.replaceChildren(...entries.map((e, i) => make(e, i)).reverse());
  }
}
