// The adventure kept beside the fights, by the core's rules (the desktop's
// own): the sheet's actions on the hero's fields, each ended fight written
// into the journal, undo and redo. Whoever shows or stores it listens for
// 'changed'.
import type {
  Adventure, AdventureSheet, AdventureState, FehdomatCore, HeroValue, HeroValues, Sheet,
} from '@core/fehdomat-core.js';
import { LOADING_TEXT } from '../loading';

export interface AdventurePage {
  readHero(): HeroValues;
  writeHero(hero: HeroValues): void;
  /** A rolled hero has Glück: the luck tick is set. */
  tickLuck(): void;
  /** The monsters, mode and rules of `fight` into the page; its hero stays. */
  loadMonsters(fight: Sheet): void;
  status(text: string): void;
  /** Four dice for "Held auswürfeln", shown as they are thrown: Gewandheit, Stärke twice, Glück;
   * null where the player's own dice were called off. */
  throwHeroDice(): Promise<number[] | null>;
}

export class AdventureKeeper extends EventTarget {
  #sheet: AdventureSheet | null = null;
  #fight: { sheet: Sheet; chance: number | null; ownDice: boolean } | null = null;
  readonly ready: Promise<void>;

  constructor(core: Promise<FehdomatCore>, private page: AdventurePage) {
    super();
    this.ready = core.then((c) => { this.#sheet = c.adventureSheet(); });
  }

  get state(): AdventureState | null {
    return this.#sheet?.state ?? null;
  }

  /** Another adventure (opened, imported, new), with a fresh history. */
  load(adventure: Adventure | undefined) {
    this.#apply((s) => s.load(adventure), 'loaded');
  }

  async rollHero() {
    if (this.state?.fighting) { // the core refuses, in its words, before any die is thrown
      this.#apply((s) => s.rollHero(this.page.readHero(), [1, 1, 1, 1]));
      return;
    }
    const dice = await this.page.throwHeroDice();
    if (dice === null) return; // the player's own dice, called off: the hero stays as they are
    this.#apply((s) => s.rollHero(this.page.readHero(), dice));
  }
  setStart(value: HeroValue, typed: string) { return this.#apply((s) => s.setStart(value, typed)); }
  eat() { this.#apply((s) => s.eat(this.page.readHero())); }
  restore(value: HeroValue, raiseLuck: boolean) { this.#apply((s) => s.restore(value, this.page.readHero(), raiseLuck)); }
  setProvisions(count: number) { return this.#apply((s) => s.setProvisions(count)); }
  setGold(count: number) { return this.#apply((s) => s.setGold(count)); }
  addItem(name: string, count: number) { return this.#apply((s) => s.addItem(name, count)); }
  editItem(index: number, name: string, count: number) { return this.#apply((s) => s.editItem(index, name, count)); }
  removeItem(index: number) { this.#apply((s) => s.removeItem(index)); }
  goTo(section: string) { return this.#apply((s) => s.goTo(section, this.page.readHero())); }
  returnTo(index: number) { this.#apply((s) => s.returnTo(index, this.page.readHero())); }
  setNotes(notes: string) { this.#apply((s) => s.setNotes(notes)); }
  undo() { this.#apply((s) => s.undo()); }
  redo() { this.#apply((s) => s.redo()); }

  /** The hero file of this fight with the whole adventure; null while the core loads. */
  file(sheet: Sheet): string | null {
    return this.#sheet?.file(sheet) ?? null;
  }

  /** Journal entry `index`'s monsters and mode with the hero of `sheet`, to fight again; null where
   * refused (the reason said). */
  journalFight(index: number, sheet: Sheet): Sheet | null {
    if (!this.#sheet) return null;
    const { sheet: fight, message } = this.#sheet.journalFight(index, sheet);
    if (message) this.page.status(message);
    if (fight) this.#changed('step'); // a step of Rückgängig: the fight typed before comes back
    return fight;
  }

  /** What a result carried over writes, capped at the starting values; undone like any step here. */
  carryOver(before: HeroValues, result: HeroValues): HeroValues {
    if (!this.#sheet) return result;
    const state = this.#sheet.carryOver(before, result);
    if (state.message) this.page.status(state.message);
    this.#changed('step');
    return state.hero ?? result;
  }

  fightStarted(sheet: Sheet, chance: number | null, ownDice = false) {
    this.#sheet?.fightStarted();
    this.#fight = this.#sheet?.state.begun ? { sheet, chance, ownDice } : null;
  }

  fightEnded(resultText: string | null) {
    this.#sheet?.fightEnded();
    const fight = this.#fight;
    this.#fight = null;
    if (!fight || resultText === null || !this.#sheet) return;
    const state = this.#sheet.recordFight(fight.sheet, resultText, fight.chance, fight.ownDice);
    if (state.message) this.page.status(state.message);
    if (state.done) this.#changed('journal');
  }

  /** Done, refused or loaded: the fields follow, the reason is said. Before the core is
   * there, the action waits for it, as KAMPF does. */
  #apply(act: (sheet: AdventureSheet) => AdventureState, kind = 'step'): boolean {
    if (!this.#sheet) {
      this.page.status(LOADING_TEXT);
      void this.ready.then(() => this.#apply(act, kind), () => {});
      return false;
    }
    let state: AdventureState;
    try {
      state = act(this.#sheet);
    } catch (e) { // the page sent what the core cannot take: said, never silent
      this.page.status(`Das Abenteuerblatt hat das nicht angenommen: ${e instanceof Error ? e.message : String(e)}`);
      return false;
    }
    if (state.hero) this.page.writeHero(state.hero);
    if (state.fight) this.page.loadMonsters(state.fight);
    if (state.tickLuck) this.page.tickLuck();
    // A message belongs to the action that made it: one done without a word clears an older one.
    if (state.message || state.done) this.page.status(state.message);
    if (state.done || kind === 'loaded') this.#changed(kind);
    return state.done;
  }

  #changed(kind: string) {
    this.dispatchEvent(new CustomEvent('changed', { detail: kind }));
  }
}
