// The hero's fields and the monster rows, read as a sheet and set from one.
// Reports every change (typed or set) and every change the player made.
import type { FieldKind, Sheet } from '@core/fehdomat-core.js';
import type { FightRules } from '../rules/fightrules';

// Characters in one field, as a hero file keeps them; rows as a file holds them.
export const MAX_TEXT = 64;
export const MAX_ROWS = 1000;

type Row = Sheet['rows'][number];

export interface SheetChange {
  edited: boolean;
  control?: HTMLInputElement;
}
const EMPTY_ROW: Row = { stamina: '', skill: '', damage: '0', oneHit: false };

interface RowControls {
  element: HTMLElement;
  stamina: HTMLInputElement;
  skill: HTMLInputElement;
  damage: HTMLInputElement;
  oneHit: HTMLInputElement;
  remove: HTMLButtonElement;
}

const byId = <T extends HTMLElement>(id: string) => document.getElementById(id) as T;

export class SheetForm extends EventTarget {
  readonly Edit4 = byId<HTMLInputElement>('Edit4');
  readonly Edit5 = byId<HTMLInputElement>('Edit5');
  readonly CheckBox2 = byId<HTMLInputElement>('CheckBox2');
  readonly Edit8 = byId<HTMLInputElement>('Edit8');
  readonly Edit1 = byId<HTMLInputElement>('Edit1');
  readonly Edit6 = byId<HTMLInputElement>('Edit6');
  readonly Edit7 = byId<HTMLInputElement>('Edit7');
  readonly CheckBox1 = byId<HTMLInputElement>('CheckBox1');
  readonly attackNacheinander = byId<HTMLInputElement>('attackNacheinander');
  readonly attackOneDefendAll = byId<HTMLInputElement>('attackOneDefendAll');
  readonly Button2 = byId<HTMLButtonElement>('Button2');
  #list = byId<HTMLElement>('monsterRows');
  #rows: RowControls[] = [];

  /** `rules`: the book's own rules, part of the sheet. */
  constructor(readonly rules: FightRules) {
    super();
    for (const field of [this.Edit4, this.Edit5, this.Edit8, this.Edit1, this.Edit6, this.Edit7]) this.#watch(field);
    for (const field of Object.values(rules.fields)) this.#watch(field);
    rules.off.addEventListener('click', () => {
      rules.clear();
      this.#changed(true);
    });
    for (const box of [this.CheckBox1, this.CheckBox2, this.attackNacheinander, this.attackOneDefendAll]) this.#watch(box);
    this.Button2.addEventListener('click', () => {
      this.addRow(EMPTY_ROW);
      this.#rows[this.#rows.length - 1].stamina.focus();
      this.#changed(true);
    });
    this.addRow(EMPTY_ROW);
  }

  get simultaneous() {
    return this.attackOneDefendAll.checked;
  }

  get luckTicked() {
    return this.CheckBox2.checked;
  }

  read(): Sheet {
    const sheet: Sheet = {
      hero: {
        stamina: this.Edit4.value,
        skill: this.Edit5.value,
        luckTicked: this.CheckBox2.checked,
        luck: this.Edit8.value,
        minLuck: this.Edit1.value,
        extraDamage: this.Edit6.value,
        roundDamage: this.Edit7.value,
        fast: this.CheckBox1.checked,
      },
      rows: this.#rows.map((r) => ({ stamina: r.stamina.value, skill: r.skill.value, damage: r.damage.value, oneHit: r.oneHit.checked })),
      simultaneous: this.attackOneDefendAll.checked,
    };
    const rules = this.rules.read();
    return rules ? { ...sheet, rules } : sheet;
  }

  apply(sheet: Sheet) {
    this.rules.apply(sheet.rules);
    const h = sheet.hero;
    this.Edit4.value = h.stamina;
    this.Edit5.value = h.skill;
    this.CheckBox2.checked = h.luckTicked;
    this.Edit8.value = h.luck;
    this.Edit1.value = h.minLuck;
    this.Edit6.value = h.extraDamage;
    this.Edit7.value = h.roundDamage;
    this.CheckBox1.checked = h.fast;
    this.attackOneDefendAll.checked = sheet.simultaneous;
    this.attackNacheinander.checked = !sheet.simultaneous;
    for (const r of this.#rows) r.element.remove();
    this.#rows = [];
    for (const row of sheet.rows.length ? sheet.rows : [EMPTY_ROW]) this.addRow(row);
    this.#changed(false);
  }

  /** The hero's two fields a result touches. */
  setHeroTexts(stamina: string, luck: string) {
    this.Edit4.value = stamina;
    this.Edit8.value = luck;
    this.#changed(false);
  }

  /** The hero's three values the adventure sheet keeps; only what differs is written. */
  setHeroValues(hero: { skill: string; stamina: string; luck: string }) {
    let changed = false;
    for (const [field, text] of [[this.Edit5, hero.skill], [this.Edit4, hero.stamina], [this.Edit8, hero.luck]] as const) {
      if (field.value === text) continue;
      field.value = text;
      changed = true;
    }
    if (changed) this.#changed(false);
    return changed;
  }

  /** A rolled hero has Glück: the luck tests go on. */
  tickLuck() {
    if (this.CheckBox2.checked) return;
    this.CheckBox2.checked = true;
    this.#changed(false);
  }

  /** Only the monsters go; the hero stays. */
  newFight() {
    // The book's rules belong to the fight they were printed beside.
    this.apply({ ...this.read(), rows: [EMPTY_ROW], rules: undefined });
    this.#rows[0].stamina.focus();
    this.#changed(true);
  }

  field(kind: FieldKind, row: number): HTMLInputElement | null {
    const r = this.#rows[row];
    switch (kind) {
      case 'rowStamina': return r?.stamina ?? null;
      case 'rowSkill': return r?.skill ?? null;
      case 'rowDamage': return r?.damage ?? null;
      case 'heroStamina': return this.Edit4;
      case 'heroSkill': return this.Edit5;
      case 'luck': return this.Edit8;
      case 'minLuck': return this.Edit1;
      case 'extraDamage': return this.Edit6;
      case 'roundDamage': return this.Edit7;
      default: return this.rules.field(kind);
    }
  }

  addRow(row: Row) {
    if (this.#rows.length >= MAX_ROWS) return;
    const k = this.#rows.length + 1;
    const element = document.createElement('div');
    element.className = 'monster-row';
    element.setAttribute('role', 'group');
    element.setAttribute('aria-label', `Monster ${k}`);
    const edit = (label: string, value: string, cls: string) => {
      const wrap = document.createElement('label');
      wrap.className = `field ${cls}`;
      const caption = document.createElement('span');
      caption.textContent = label;
      const input = document.createElement('input');
      input.type = 'text';
      input.inputMode = 'numeric';
      input.autocomplete = 'off';
      input.maxLength = MAX_TEXT;
      input.value = value;
      wrap.append(caption, input);
      element.append(wrap);
      this.#watch(input);
      return input;
    };
    const stamina = edit('Stärke:', row.stamina, 'short');
    const skill = edit('Gewandheit:', row.skill, 'short');
    const damage = edit('Extraschaden:', row.damage, 'short');
    const boxLabel = document.createElement('label');
    boxLabel.className = 'tick';
    const oneHit = document.createElement('input');
    oneHit.type = 'checkbox';
    oneHit.checked = row.oneHit;
    boxLabel.append(oneHit, ' 1 Treffer statt 2');
    this.#watch(oneHit);
    const remove = document.createElement('button');
    remove.type = 'button';
    remove.className = 'remove';
    remove.textContent = 'weg';
    remove.setAttribute('aria-label', `Monster ${k} weg`);
    remove.disabled = this.#rows.length === 0; // the first row stays
    const controls: RowControls = { element, stamina, skill, damage, oneHit, remove };
    remove.addEventListener('click', () => this.#removeRow(controls));
    element.append(boxLabel, remove);
    this.#list.append(element);
    this.#rows.push(controls);
    this.#showRowLimit();
  }

  // At the limit "Neues Monster" rests, and a line beneath says why, as the desktop's tool tip does.
  #showRowLimit() {
    const full = this.#rows.length >= MAX_ROWS;
    this.Button2.disabled = full;
    byId<HTMLElement>('rowLimitHint').hidden = !full;
  }

  #removeRow(row: RowControls) {
    const at = this.#rows.indexOf(row);
    if (at <= 0) return;
    row.element.remove();
    this.#rows.splice(at, 1);
    this.#rows.forEach((r, k) => {
      r.element.setAttribute('aria-label', `Monster ${k + 1}`);
      r.remove.setAttribute('aria-label', `Monster ${k + 1} weg`);
    });
    (this.#rows[at] ?? this.#rows[at - 1]).stamina.focus();
    this.#showRowLimit();
    this.#changed(true);
  }

  #watch(control: HTMLInputElement) {
    control.addEventListener(control.type === 'text' ? 'input' : 'change', () => this.#changed(true, control));
  }

  // `edited`: by the player's hand, rather than set by the program; `control`: which one, where one.
  #changed(edited: boolean, control?: HTMLInputElement) {
    this.dispatchEvent(new CustomEvent<SheetChange>('changed', { detail: { edited, control } }));
  }
}
