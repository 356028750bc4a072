// The book's own rules beside a fight: a section of the sheet, folded away
// while none is set, its title saying what is (the core's summary, or why a
// text is no rule); and "Fliehen" during a fight whose rules allow a flight.
import type { FehdomatCore, FieldKind, SpecialRulesTexts } from '@core/fehdomat-core.js';

// In the order the core lists them; each field's id is the rule's name.
const RULES = ['fleeAfter', 'roundLimit', 'winAfter', 'loseAfter', 'surrenderAt', 'knockedOutAt'] as const;
type Rule = (typeof RULES)[number];

const byId = <T extends HTMLElement>(id: string) => document.getElementById(id) as T;

export class FightRules {
  readonly section = byId<HTMLDetailsElement>('specialRules');
  readonly fields: Record<Rule, HTMLInputElement> = Object.fromEntries(
    RULES.map((rule) => [rule, byId<HTMLInputElement>(rule)]),
  ) as Record<Rule, HTMLInputElement>;
  readonly off = byId<HTMLButtonElement>('rulesOff');
  #summary = byId<HTMLElement>('rulesSummary');
  #hint = byId<HTMLElement>('rulesHint'); // a rule the round limit never lets come
  #fleeButtons: HTMLButtonElement[];
  #core: FehdomatCore | null = null;
  #flightAllowed = false;
  #fleeing = false;
  // A flight kept by an older page (the round before which the hero may
  // flee), until the core reads it as the field counts.
  #olderFlight: string | null = null;

  /** `flee`: the bar's button first, then the menu's item. */
  constructor(core: Promise<FehdomatCore>, flee: HTMLButtonElement[], private requestFlight: () => void) {
    this.#fleeButtons = flee;
    core.then((c) => {
      this.#core = c;
      if (this.#olderFlight !== null) this.#readOlderFlight(this.#olderFlight);
      this.showRules();
    }, () => {});
    for (const rule of RULES) this.fields[rule].addEventListener('input', () => this.showRules());
    // Typed over, an older page's flight is the field's.
    this.fields.fleeAfter.addEventListener('input', () => { this.#olderFlight = null; });
    const take = () => {
      if (!this.#flightAllowed || this.#fleeing || flee[0].disabled) return;
      this.#fleeing = true; // taken before the next round: asked once
      this.requestFlight();
      this.#showFlight(false);
    };
    for (const b of flee) {
      // Taken as the finger lands: a question that opens before it lifts does not swallow the press.
      b.addEventListener('pointerdown', (e) => { if (e.isPrimary && e.button === 0) take(); });
      b.addEventListener('click', take);
    }
    this.showRules();
  }

  /** The rules as typed; none while every field is empty (an untouched fight stays the plain one). */
  read(): SpecialRulesTexts | undefined {
    const texts = this.#typed();
    if (this.#olderFlight !== null) return { ...texts, fleeAfter: undefined, fleeFrom: this.#olderFlight } as unknown as SpecialRulesTexts;
    return RULES.some((rule) => texts[rule] !== '') ? texts : undefined;
  }

  apply(rules: SpecialRulesTexts | undefined) {
    this.#olderFlight = null;
    for (const rule of RULES) this.fields[rule].value = rules?.[rule] ?? '';
    if (rules && rules.fleeAfter === undefined && rules.fleeFrom) this.#readOlderFlight(rules.fleeFrom);
    // A fight opened with rules shows them; one without folds them away.
    this.section.open = rules !== undefined;
    this.showRules();
  }

  /** "Alle aus": every field emptied, the section left open. */
  clear() {
    this.#olderFlight = null;
    for (const rule of RULES) this.fields[rule].value = '';
    this.showRules();
  }

  #readOlderFlight(fleeFrom: string) {
    if (!this.#core) {
      this.#olderFlight = fleeFrom;
      return;
    }
    this.#olderFlight = null;
    this.fields.fleeAfter.value = this.#core.rulesSummary({ ...this.#typed(), fleeAfter: undefined, fleeFrom } as unknown as SpecialRulesTexts).fleeAfter;
  }

  /** Every field as it reads. */
  #typed(): SpecialRulesTexts {
    return Object.fromEntries(RULES.map((rule) => [rule, this.fields[rule].value])) as unknown as SpecialRulesTexts;
  }

  /** The field of a rule the fight refused, unfolded; null for the sheet's other fields. */
  field(kind: FieldKind): HTMLInputElement | null {
    if (!(RULES as readonly string[]).includes(kind)) return null;
    this.section.open = true;
    return this.fields[kind as Rule];
  }

  /** The title: "(2) Flucht nach Runde 2 · Monster gibt auf bei Stärke ≤ 3", or what is wrong. */
  showRules() {
    const texts = this.read();
    this.#hint.textContent = '';
    if (!texts) {
      this.#summary.textContent = '';
      this.#summary.classList.remove('error');
      return;
    }
    const said = this.#core?.rulesSummary(texts);
    if (said && !said.error) this.#hint.textContent = said.hint;
    const count = said?.count ?? RULES.filter((rule) => texts[rule] !== '').length;
    // 0 and blanks are off: nothing to count or name.
    this.#summary.textContent = count === 0 ? '' : `(${count})${said ? ` ${said.error ? said.error.message : said.summary}` : ''}`;
    this.#summary.classList.toggle('error', said?.error !== undefined);
  }

  /** A fight began; `flight`: where its rules let the hero flee at some round, the button's label
   *  (before the flight is allowed, from when). */
  fightStarted(flight: string | null) {
    this.#flightAllowed = flight !== null;
    this.#fleeing = false;
    this.#fleeButtons[0].hidden = flight === null;
    this.#label(flight);
    this.#showFlight(false);
  }

  /** Where the fight stands now: the hero may flee before the next round; the button's label. */
  canFlee(now: boolean, label: string | null = null) {
    if (label !== null) this.#label(label);
    this.#showFlight(now && this.#flightAllowed && !this.#fleeing);
  }

  #label(text: string | null) {
    this.#fleeButtons[0].textContent = text ?? 'Fliehen';
  }

  fightFinished() {
    this.#flightAllowed = false;
    this.#fleeButtons[0].hidden = true;
    this.#label(null);
    this.#showFlight(false);
  }

  #showFlight(enabled: boolean) {
    for (const b of this.#fleeButtons) b.disabled = !enabled;
  }
}
