// Fight after fight: a won fight's result carried into the hero's fields and
// taken back, by the core's rules (the desktop's own); the luck test and one
// or two dice.
import type { CarryOver, FehdomatCore, FightResult, HeroTexts } from '@core/fehdomat-core.js';
import type { DiceStrip } from './dice/dicestrip';
import type { OwnDicePad } from './dice/owndice';
import type { MessageBox } from './message';
import type { SheetForm } from './sheet/sheetform';

export interface BetweenFightsControls {
  carryOver: HTMLButtonElement;
  undoCarryOver: HTMLButtonElement;
  testLuck: HTMLButtonElement;
  oneDie: HTMLButtonElement;
  twoDice: HTMLButtonElement;
}

export class BetweenFights {
  #rules: CarryOver | null = null;
  /** What a result carried over writes instead, given the fields before it (the adventure's caps). */
  adjust: ((before: HeroTexts, result: HeroTexts) => HeroTexts) | null = null;
  // The rules live in the page's core: events wait for it in the order they came.
  #events: Promise<void>;

  constructor(
    private controls: BetweenFightsControls,
    private form: SheetForm,
    private dice: DiceStrip,
    private core: Promise<FehdomatCore>,
    private messages: MessageBox,
    private status: (text: string) => void,
    private ownDice: OwnDicePad,
    private playerRolls: () => boolean,
  ) {
    controls.carryOver.addEventListener('click', () => this.#take());
    controls.undoCarryOver.addEventListener('click', () => this.#undo());
    controls.testLuck.addEventListener('click', () => void this.#testLuck());
    const roll = async (count: 1 | 2) => {
      const pips = await this.#throw(count);
      if (pips !== null) this.status(`Wurf: ${pips}`);
    };
    controls.oneDie.addEventListener('click', () => void roll(1));
    controls.twoDice.addEventListener('click', () => void roll(2));
    this.#events = core.then((c) => { this.#rules = c.carryOver(); }, () => {});
    this.#showActions();
  }

  fightStarted() {
    this.#with((rules) => rules.fightStarted());
    this.#diceEnabled(false);
  }

  fightEnded(result: FightResult | null) {
    if (result) this.#with((rules) => rules.fightEnded(result));
    this.#diceEnabled(true);
  }

  /** Another adventure: no earlier fight's result is there to carry over. */
  forgetResult() {
    this.#with((rules) => rules.fightStarted());
  }

  /** Stärke or Glück typed, or the sheet loaded: the old texts are stale. */
  fieldsChanged() {
    this.#with((rules) => rules.fieldsChanged());
  }

  #with(use: (rules: CarryOver) => void) {
    this.#events = this.#events.then(() => {
      if (this.#rules) use(this.#rules);
      this.#showActions();
    });
  }

  #take() {
    this.#with((rules) => {
      const now = { stamina: this.form.Edit4.value, luck: this.form.Edit8.value };
      const taken = rules.take(now);
      if (taken.refusal) this.status(taken.refusal);
      if (!taken.texts) return;
      const written = this.adjust ? this.adjust(now, taken.texts) : taken.texts;
      this.form.setHeroTexts(written.stamina, written.luck);
    });
  }

  #undo() {
    this.#with((rules) => {
      const before = rules.undo();
      if (before) this.form.setHeroTexts(before.stamina, before.luck);
    });
  }

  async #testLuck() {
    const core = await this.core;
    const field = this.form.Edit8;
    // The field is read before the dice roll, as on the desktop.
    const check = core.testLuck(field.value, 2);
    if (check.error !== undefined) {
      await this.messages.show(`${check.error}.`);
      field.focus();
      field.select();
      return;
    }
    const text = field.value;
    // The roll is asked for this Glück: where the field changes meanwhile (typed, a hero file, a link),
    // the test is called off rather than counted against a value no longer there, or written over the new one.
    const changed = new AbortController();
    const watch = () => { if (field.value !== text) changed.abort(); };
    this.form.addEventListener('changed', watch);
    const pips = await this.#throw(2, text, changed.signal).finally(() => this.form.removeEventListener('changed', watch));
    if (field.value !== text) {
      this.status('Glück testen abgebrochen: Glück wurde geändert.');
      return;
    }
    if (pips === null) return; // the player's own dice, called off: no test, the Glück stays
    const test = core.testLuck(text, pips);
    if (test.error !== undefined) return;
    this.status(test.text);
    this.form.setHeroTexts(this.form.Edit4.value, String(test.luckAfter));
    this.fieldsChanged();
  }

  /** The pips of `count` dice; with the player's own dice, theirs (null where called off). `luck`: a luck test's. */
  async #throw(count: 1 | 2, luck?: string, calledOff?: AbortSignal): Promise<number | null> {
    if (this.playerRolls()) {
      const { rolls } = (await this.core).ownRolls(luck === undefined ? (count === 1 ? 'one' : 'two') : 'luck', luck);
      if (!rolls) return null;
      const own = await this.ownDice.ask(rolls[0], false, calledOff);
      return own ? own.reduce((sum, f) => sum + f, 0) : null;
    }
    const faces = this.form.CheckBox1.checked ? this.dice.throwAtOnce(count) : await this.dice.roll(count);
    return faces.reduce((sum, f) => sum + f + 1, 0);
  }

  #diceEnabled(enabled: boolean) {
    for (const b of [this.controls.testLuck, this.controls.oneDie, this.controls.twoDice]) b.disabled = !enabled;
  }

  #showActions() {
    this.controls.carryOver.disabled = !this.#rules?.canTake;
    this.controls.undoCarryOver.disabled = !this.#rules?.canUndo;
    this.controls.carryOver.dispatchEvent(new Event('availability')); // for a copy of the button elsewhere
  }
}
