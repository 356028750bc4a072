// Which won fight may be carried into the hero's fields, and which carry-over
// taken back: the desktop's rules. The page reports fights and every other
// change of the two fields; it writes what take() and undo() return without
// reporting that as a change.
import type { FightResult } from '@core/fehdomat-core.js';

export interface HeroTexts {
  stamina: string;
  luck: string;
}

export const REFUSED = 'Ergebnis nicht übernommen: Stärke oder Glück wurden nach dem Kampf geändert.';

export class CarryOverRules {
  #won: FightResult | null = null;
  #changedSinceFight = false;
  #taken = false;
  #before: HeroTexts | null = null;

  fightStarted() {
    this.#won = null;
    this.#taken = false;
  }

  fightEnded(result: FightResult) {
    if (result.outcome === 'victory') {
      this.#won = result;
      this.#taken = false;
    }
    this.#changedSinceFight = false;
  }

  /** Typed, loaded, a luck test: the old texts are stale, a result would overwrite them. */
  fieldsChanged() {
    this.#changedSinceFight = true;
    this.#before = null;
  }

  get canTake() {
    return this.#won !== null && !this.#taken;
  }

  get canUndo() {
    return this.#before !== null;
  }

  /** The remaining Stärke, and the remaining luck when it was shown at the end. */
  take(now: HeroTexts): { texts?: HeroTexts; refusal?: string } {
    if (!this.canTake) return {};
    if (this.#changedSinceFight) return { refusal: REFUSED };
    this.#before = now;
    this.#taken = true;
    const won = this.#won!;
    return { texts: { stamina: String(won.heroStamina), luck: won.luckShown ? String(won.luck) : now.luck } };
  }

  /** The texts from before the carry-over, as long as neither field changed since. */
  undo(): HeroTexts | null {
    const before = this.#before;
    this.#before = null;
    if (before) this.#taken = false;
    return before;
  }
}
