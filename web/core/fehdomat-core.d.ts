// The Fehdomat core (rules, odds, hero sheet) compiled to WebAssembly, as the
// page sees it. Texts are exactly those of the desktop program.

/** The sheet: every field's text as typed, the ticks, the mode, the rows top to bottom. */
export interface Sheet {
  hero: {
    stamina: string; // Stärke
    skill: string; // Gewandheit
    luckTicked: boolean; // "Glück:"
    luck: string;
    minLuck: string; // Mindestglück
    extraDamage: string; // Extraschaden
    roundDamage: string; // Extraverletzung
    fast: boolean; // "schnell"
  };
  rows: { stamina: string; skill: string; damage: string; oneHit: boolean }[];
  simultaneous: boolean; // "gleichzeitig, nur 1er verletztbar"
  // The book's own rules as typed ("sonderregeln"); none while no rule is set.
  rules?: SpecialRulesTexts;
  // The adventure kept beside the fight, as the hero file holds it ("abenteuer");
  // none while nothing is kept.
  adventure?: Adventure;
}

export interface Monster { stamina: number; skill: number; damage: number; woundSize: number }

/** The values a fight works on (monsters bottom row first). */
export interface FightState {
  fast: boolean;
  monsters: Monster[];
  current: number;
  heroStamina: number;
  heroSkill: number;
  luck: number;
  minLuck: number;
  extraDamage: number;
  roundDamage: number;
  monsterAttack: number;
  heroAttack: number;
  // Only where the fight has rules of its own, or rounds counted.
  rules?: SpecialRules;
  round?: number;
  roundsWon?: number;
  roundsLost?: number;
}

/** The book's rules as typed; an empty text is off. */
export interface SpecialRulesTexts {
  fleeAfter: string; // Flucht nach Runde: after so many attack rounds, as the book counts
  /** Kept by an older page: the round before which the hero may flee (fleeAfter + 1); read, never written. */
  fleeFrom?: string;
  roundLimit: string; // Kampf endet nach Runden
  winAfter: string; // Sieg nach gewonnenen Runden
  loseAfter: string; // Niederlage nach verlorenen Runden
  surrenderAt: string; // Monster gibt auf bei Stärke
  knockedOutAt: string; // Held geht zu Boden bei Stärke
}

/** The book's rules beside a fight; 0 is off. */
export interface SpecialRules {
  fleeFrom: number;
  roundLimit: number;
  winAfter: number;
  loseAfter: number;
  surrenderAt: number;
  knockedOutAt: number;
}

export type FieldKind =
  | 'rowStamina' | 'rowSkill' | 'rowDamage' | 'heroStamina' | 'heroSkill'
  | 'luck' | 'minLuck' | 'extraDamage' | 'roundDamage'
  | 'fleeAfter' | 'roundLimit' | 'winAfter' | 'loseAfter' | 'surrenderAt' | 'knockedOutAt';

/** The first text that is not a whole number (row counts from the top, from 0; -1 for the hero). */
export interface SetupError { field: { kind: FieldKind; row: number }; message: string }

/** `fleeLabel`: where the rules allow a flight, its button as the fight begins. */
/** What the live display and a luck question say while the fight's chance is being solved. */
export interface Computing { display: string; question: string }
/** `computing`: see Computing. */
export type Setup =
  | { state: FightState; fleeLabel?: string; computing: Computing; error?: never }
  | { error: SetupError; state?: never };

export type Phase = 'main' | 'defence' | 'defenceAfterDeath' | 'flight';
export interface PendingLuckTest { kind: 'wounded' | 'wounding'; phase: Phase; attacker: number }
/** Where the round under way began, with the rounds counted then. */
export interface RoundStart { phase: Phase; attacker: number; round: number; roundsWon: number; roundsLost: number }

/** Where the fight stands, at a question or an event pass. */
export interface Snapshot {
  state: FightState; roundStart: RoundStart; pending?: PendingLuckTest;
  /** The rules let the hero flee before the next round ("Fliehen"). */
  canFlee?: true;
  /** "Fliehen" is pressed: the hero flees before the next round. */
  fleeing?: true;
  /** While the hero flees: the question's texts (what each answer leaves), or the display's. */
  fleeingQuestion?: Chances;
  fleeingText?: string;
  /** While the hero may flee: the display as long as the fight's chance is being solved. */
  computingText?: string;
  /** The flight's button where the rules allow one: "Fliehen", or before that from when. */
  fleeLabel?: string;
}

export interface FightResult {
  outcome: 'running' | 'victory' | 'heroDead' | 'draw' | 'stopped' | 'survived' | 'defeated' | 'knockedOut' | 'fled';
  heroStamina: number;
  luck: number;
  luckShown: boolean;
  monsterRow: number;
  rounds: number;
  roundsLost: number;
  text: string; // "Sieg mit Stärke 19, Glück 6", …
}

/** Line kinds 0 … 9, coloured as on the desktop. */
export class LineBatch {
  readonly bytes: Uint8Array; // UTF-8 texts joined by "\n"
  readonly kinds: Uint8Array;
  readonly count: number;
  texts(): string[];
}

export interface FightHost {
  lines(batch: LineBatch): void;
  /** A buffer of at least `bytes` bytes for the next batch's text (the batch's bytes then view it); without it, a new one each time. */
  lineBuffer?(bytes: number): Uint8Array;
  /** Two dice tumbling, then their total (2 … 12); `now` is where the fight stands. */
  rollAnimated(now: Snapshot): Promise<number>;
  /** Fast rolls from the page (scripted dice); -1 stops the fight. Without it the core rolls. */
  rollFast?(): number;
  /** The luck question (lines separated by "\r\n"); true is Ja. */
  ask(text: string, now: Snapshot): Promise<boolean> | boolean;
  /** With the player's own dice (options.ownDice): their roll for `asked.roll` as it stands at
   *  `asked` (2 … 12); -1 stops the fight. */
  rollOwn?(asked: Snapshot & { roll: OwnRoll }): Promise<number> | number;
  /** An event pass, at most every passMs: the page's own work may run now. */
  pass?(now: Snapshot): Promise<void> | void;
  /** Live states of the window, read when the fight needs them. */
  simultaneous(): boolean;
  luckTicked(): boolean;
}

export interface FightOptions {
  seed?: number; // for the core's dice; 0 or none: from the system
  passMs?: number; // an event pass at most this often (8)
  batchLines?: number; // lines per batch at most (4096)
  signal?: AbortSignal; // stops the fight like stop(), also while fight() has not yet returned
  /** The player's own dice: every roll, or the hero's only (the monsters' from the core); none: off. */
  ownDice?: 'all' | 'hero';
}

/** A roll the player makes with their own dice: what it is for and what its pips give. */
export interface OwnRoll {
  prompt: string; // "Dein Wurf", "Glück testen (Glück 9)", "Stärke: zwei Würfel + 12"
  dice: 1 | 2;
  gives: string; // "Kampfkraft", "Gewandheit", …; empty: the pips alone
  add: number;
  against: number | null; // a luck test's Glück
}

/** One step of entering a roll's dice, and where it then stands. */
export interface DiceEntryStep {
  faces: number[]; // 1 … 6, as entered so far
  refusal: string; // why the step changed nothing; empty where it was taken
  summary: string; // "3 + 5 = 8 · Kampfkraft 17", "3 + …"
  complete: boolean;
  labels: string[]; // for screen readers: "Würfel 1: drei", "Würfel 2: leer"
}
export type FightEnd = { result: FightResult; state: FightState; error?: never } | { error: SetupError };

export interface Outcome {
  victory: number; death: number; draw: number;
  defeat: number; // down at the rule's Stärke, or after the rounds lost
  survived: number; // the round limit came
  reached: number[]; diesAt: number[]; // per monster, top row first
  staminaAtVictory: number[];
  expectedStamina: number; expectedLuck: number;
}

/** The victory chances of an analysis under way, as its live text will read. */
export interface Victories {
  best: number | null; // the best-luck chance; null where refused
  liveText: string;
  refusalReasons: string;
}

export interface Analysis {
  luckTests: boolean;
  best: Outcome | null; noLuck: Outcome | null;
  bestRefused: string | null; noLuckRefused: string | null;
  liveText: string; // "Siegchance: 40,4 % · ohne Glück: 5,6 %"
  policyNote: string; // where the rules allow a flight: the chances are those of never fleeing; else empty
  refusalReasons: string;
}

export interface Chances {
  /** Null while the hero flees: no chance of victory decides, `text` says what each answer leaves. */
  yes: number | null;
  no: number | null;
  adviseYes: boolean;
  undecided: boolean;
  text: string; // the figures of both answers
  nowText: string; // the live display while the question waits
}

export type Solved = { analysis: Analysis; solve: number; cancelled?: never } | { cancelled: true };

export interface HeroTexts { stamina: string; luck: string }

/** The carry-over rules between fights (the desktop's): report fights and
 *  every other change of Stärke or Glück; write what take() and undo() return. */
export interface CarryOver {
  readonly canTake: boolean;
  readonly canUndo: boolean;
  fightStarted(): void;
  fightEnded(result: FightResult): void;
  fieldsChanged(): void;
  /** What to write, or why not (for the status line). */
  take(now: HeroTexts): { texts?: HeroTexts; refusal?: string };
  /** The texts from before the carry-over, while neither field changed since. */
  undo(): HeroTexts | null;
}

/** The hero's three values the adventure keeps, as the fields hold them. */
export interface HeroValues { skill: string; stamina: string; luck: string }
export type HeroValue = 'skill' | 'stamina' | 'luck';
export interface StartValues { gewandheit: number | null; staerke: number | null; glueck: number | null }
export interface Item { name: string; anzahl: number }
/** Proviant, Gold and Gegenstände. */
export interface Stores { proviant: number; gold: number; gegenstaende: Item[] }
export interface Visit {
  abschnitt: string;
  /** The sheet on arrival. */
  ankunft: Stores & { gewandheit: string; staerke: string; glueck: string; anfangswerte: StartValues };
}
export interface JournalEntry {
  abschnitt: string;
  held: Record<string, string | boolean>;
  kampfweise: 'nacheinander' | 'gleichzeitig';
  monster: { staerke: string; gewandheit: string; extraschaden: string; einTreffer: boolean }[];
  ergebnis: string;
  siegchance: number | null;
  /** Shown only: the book's rules it was fought by, as a line says them ("Flucht ab Runde 2 · …"). */
  regeln?: string;
  /** Fought with the player's own dice; absent otherwise. */
  eigeneWuerfel?: true;
}
/** The adventure as the hero file holds it ("abenteuer"); the way and the journal oldest first. */
export interface Adventure extends Stores {
  anfangswerte: StartValues;
  abschnitt: string;
  weg: Visit[];
  kampfbuch: JournalEntry[];
  notizen: string;
}
/** The adventure as the page shows it: each visit with the hero's values on arrival only. */
export interface AdventureShown extends Omit<Adventure, 'weg'> {
  weg: { abschnitt: string; ankunft: { gewandheit: string; staerke: string; glueck: string } }[];
}
export interface AdventureState {
  done: boolean;
  /** For the status line; why not, where refused. */
  message: string;
  /** What the hero's fields are to hold now. */
  hero: HeroValues | null;
  /** A hero rolled with Glück: the luck tick is to be set. */
  tickLuck: boolean;
  /** The monsters, their mode and rules the page is to hold now (a fight loaded from the journal,
   *  undone or done again); the hero stays. */
  fight: Sheet | null;
  adventure: AdventureShown;
  /** Something is kept: fights go into the journal. */
  begun: boolean;
  /** A fight runs: the hero and the section wait for its end. */
  fighting: boolean;
  canUndo: boolean;
  canRedo: boolean;
  undoName: string;
  redoName: string;
}
/** The adventure sheet's actions, by the core's rules, with undo and redo. */
export interface AdventureSheet {
  readonly state: AdventureState;
  load(adventure: Adventure | null | undefined): AdventureState;
  /** Four dice, 1 … 6: Gewandheit, Stärke twice, Glück. */
  rollHero(hero: HeroValues, dice: number[]): AdventureState;
  /** As typed: a whole number as the hero's fields take it, or blank for none; else refused. */
  setStart(value: HeroValue, typed: string): AdventureState;
  eat(hero: HeroValues): AdventureState;
  restore(value: HeroValue, hero: HeroValues, raiseLuck: boolean): AdventureState;
  setProvisions(count: number): AdventureState;
  setGold(count: number): AdventureState;
  addItem(name: string, count: number): AdventureState;
  editItem(index: number, name: string, count: number): AdventureState;
  removeItem(index: number): AdventureState;
  goTo(section: string, hero: HeroValues): AdventureState;
  /** `index` into the way, oldest first. */
  returnTo(index: number, hero: HeroValues): AdventureState;
  setNotes(notes: string): AdventureState;
  carryOver(before: HeroValues, result: HeroValues): AdventureState;
  /** `ownDice`: fought with the player's own dice (the Kampfbuch says so). */
  recordFight(sheet: Sheet, result: string, chance: number | null, ownDice?: boolean): AdventureState;
  /** From a fight's start to its end, rolling, eating, restoring, the way and undo wait. */
  fightStarted(): AdventureState;
  fightEnded(): AdventureState;
  undo(): AdventureState;
  redo(): AdventureState;
  /** The hero file of this fight with the whole adventure (version 1 while none is kept). */
  file(sheet: Sheet): string;
  /** Journal entry `index` (oldest first) to fight again: its monsters and mode with the hero of `sheet`;
   * null during a fight. The message says which. */
  journalFight(index: number, sheet: Sheet): { sheet: Sheet | null; message: string };
}

export interface FehdomatCore {
  adventureSheet(): AdventureSheet;
  carryOver(): CarryOver;
  sheetFromFile(bytes: Uint8Array | string): { sheet: Sheet; error?: never } | { error: string; sheet?: never };
  /** The hero file's bytes, exactly as the desktop writes them. */
  sheetToFile(sheet: Sheet): string;
  setup(sheet: Sheet): Setup;
  /** Two dice (2 … 12) against the luck field's text: at most the value is lucky; the value goes down by one. */
  testLuck(luckText: string, roll: number):
    { lucky: boolean; luckAfter: number; text: string; error?: never } | { error: string };
  /** One fight; stop() ends it at once, also during a question or a roll; flee() asks for the
   *  flight before the next round, taken at the fight's next roll, question or pass (while it can flee). */
  fight(sheet: Sheet, host: FightHost, options?: FightOptions): { done: Promise<FightEnd>; stop(): void; flee(): void };
  /** The player's own dice: a key typed ("1" … "6", or anything else, refused with a word), the
   *  last die taken back, or the roll asked to count. */
  diceEntry(roll: OwnRoll, faces: number[], step: { key: string } | { back: true } | { take: true }): DiceEntryStep;
  /** The rolls between fights with the player's own dice: the luck test against the field's text, one
   *  or two dice, a rolled hero (Gewandheit, Stärke, Glück). */
  ownRolls(what: 'luck' | 'one' | 'two' | 'hero', luckText?: string):
    { rolls: OwnRoll[]; error?: never } | { error: string; rolls?: never };
  /** What the rules' button says, or why a text is no rule. */
  /** `fleeAfter`: the flight's field as it reads (also for an older page's `fleeFrom`). */
  rulesSummary(rules: SpecialRulesTexts):
    | { summary: string; count: number; fleeAfter: string; hint: string; error?: never }
    | { error: SetupError; count: number; fleeAfter: string; summary?: never };
  /** Both policies; the best-luck solve is kept under `solve` until released. `victories`
   *  hears the victory chances as soon as they are solved, ahead of the whole outcome. */
  analyse(state: FightState, simultaneous: boolean,
    options?: { maxStates?: number; pollMs?: number; victories?: (v: Victories) => void }):
    { done: Promise<Solved>; cancel(): void };
  /** Chances after Ja and Nein, or while the hero flees (`fleeing`, or the flight's own wound) what
   *  each answer leaves; null where nothing is known (the solve does not cover the question). */
  luckChances(solve: number, now: FightState, simultaneous: boolean, pending: PendingLuckTest, fleeing?: boolean): Chances | null;
  /** "Siegchance jetzt" at a round's start; where the hero may flee, the text weighs both sides;
   *  `fleeing`: "Fliehen" is pressed, and the text says what the flight leaves. */
  victoryAt(solve: number, now: FightState, simultaneous: boolean, at: RoundStart, fleeing?: boolean): { chance: number | null; text: string };
  release(solve: number): void;
}

/** A macrotask later: timers, messages and clicks get in (for a host's own event pass). */
export function nextTask(): Promise<void>;

/** One call that waits (a fight, a solve) at a time per core; others throw meanwhile. */
export function loadCore(moduleOptions?: {
  wasmBinary?: ArrayBuffer | Uint8Array;
  locateFile?(path: string): string;
  /** Instantiates the module from a WebAssembly.Module compiled once (and shared with workers). */
  instantiateWasm?(imports: WebAssembly.Imports, receive: (instance: WebAssembly.Instance, module: WebAssembly.Module) => void): object;
}): Promise<FehdomatCore>;
