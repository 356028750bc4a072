// The page's side of the fight worker: starts and stops fights, and hands
// what the fight asks for (a roll, an answer) to whoever serves it.
import type { OwnDice } from '../dice/owndicesetting';
import type { FromFight, LiveStates, Sheet, ToFight } from './messages';

export interface FightPage {
  refused(message: Extract<FromFight, { type: 'refused' }>): void;
  /** `flight`: where the rules allow one, the flight's button label; else null. */
  started(flight: string | null): void;
  lines(bytes: Uint8Array, kinds: Uint8Array): void;
  roll(signal: AbortSignal): Promise<number>;
  /** The player's own dice for `roll`: their pips (2 … 12), or null where the roll ended without them. */
  ownRoll(roll: Extract<FromFight, { type: 'ownRoll' }>['roll'], signal: AbortSignal): Promise<number | null>;
  ask(message: Extract<FromFight, { type: 'ask' }>, signal: AbortSignal): Promise<'yes' | 'no' | 'abort'>;
  /** The chances of the question open (asked with `coming`), once the fight's solve is there, and the
   *  display as the fight then stands. */
  chancesCame(came: Pick<Extract<FromFight, { type: 'chances' }>, 'chances' | 'now'>): void;
  /** `canFlee`: the hero may flee before the next round. */
  odds(text: string, known: boolean, canFlee: boolean, fleeLabel: string | null): void;
  finished(message: Extract<FromFight, { type: 'done' | 'failed' }>): void;
  /** KAMPF was pressed a while ago and the fight has not begun: its core is still busy loading. */
  waitingForCore?(): void;
}

const SLOW_START_MS = 500;

export class FightClient {
  #worker = new Worker(new URL('./worker.ts', import.meta.url), { type: 'module', name: 'Kampf' });
  #current = 0;
  #running = false;
  #waits = new AbortController(); // ends the page's open roll or question when the fight goes
  #slowStart: ReturnType<typeof setTimeout> | undefined;
  #ready!: () => void;
  /** Settles once the worker's cores are loaded. */
  readonly ready = new Promise<void>((resolve) => { this.#ready = resolve; });

  constructor(private page: FightPage, core: Promise<WebAssembly.Module>) {
    this.#worker.onmessage = (event: MessageEvent<FromFight>) => this.#received(event.data);
    core.then((module) => this.#send({ type: 'core', module }), () => {}); // a failed load is the page's to tell
  }

  get running() {
    return this.#running;
  }

  /** Stops a fight under way, then plays this one. */
  start(sheet: Sheet, live: LiveStates, ownDice: OwnDice = 'off') {
    this.#endWaits();
    this.#current += 1;
    this.#running = true;
    this.#send({ type: 'start', fight: this.#current, sheet, live, ownDice });
    // A fight that has not begun after a moment waits for its core: said, not hidden.
    clearTimeout(this.#slowStart);
    this.#slowStart = setTimeout(() => this.page.waitingForCore?.(), SLOW_START_MS);
  }

  /** The worker goes, with any fight (the page is left). */
  terminate() {
    this.#worker.terminate();
  }

  /** Stops the fight under way where it stands. */
  stop() {
    if (this.#running) this.#send({ type: 'stop', fight: this.#current });
  }

  /** "Fliehen": the fight under way ends before its next round, where its rules allow. */
  flee() {
    if (this.#running) this.#send({ type: 'flee', fight: this.#current });
  }

  liveStatesChanged(live: LiveStates) {
    this.#send({ type: 'live', live });
  }

  #send(message: ToFight, transfer: Transferable[] = []) {
    this.#worker.postMessage(message, transfer);
  }

  // The batch's text is copied into the log by now: its buffer goes back to be
  // filled again, so that a fast fight leaves no garbage behind on either side.
  #took(message: Extract<FromFight, { type: 'lines' }>) {
    const buffer = message.bytes.buffer as ArrayBuffer;
    this.#send({ type: 'took', fight: message.fight, buffer }, [buffer]);
  }

  #endWaits() {
    this.#waits.abort();
    this.#waits = new AbortController();
  }

  #received(message: FromFight) {
    if (message.type === 'ready') {
      this.#ready();
      return;
    }
    if (message.fight !== this.#current) {
      // An older fight's last words; its lines are taken all the same, so that it can end.
      if (message.type === 'lines') this.#took(message);
      return;
    }
    const signal = this.#waits.signal;
    if (message.type !== 'lines' && message.type !== 'odds') clearTimeout(this.#slowStart);
    switch (message.type) {
      case 'refused':
        this.#running = false;
        this.page.refused(message);
        break;
      case 'started':
        this.page.started(message.flight);
        break;
      case 'lines':
        this.page.lines(message.bytes, message.kinds);
        this.#took(message); // the fight may write on
        break;
      case 'roll':
        this.page.roll(signal).then(
          (total) => this.#send({ type: 'rolled', fight: message.fight, total }),
          () => {},
        );
        break;
      case 'ownRoll':
        this.page.ownRoll(message.roll, signal).then(
          (total) => { if (total !== null) this.#send({ type: 'rolled', fight: message.fight, total }); },
          () => {},
        );
        break;
      case 'ask':
        this.page.ask(message, signal).then(
          (answer) => this.#send({ type: 'answer', fight: message.fight, answer }),
          () => {},
        );
        break;
      case 'chances':
        this.page.chancesCame(message);
        break;
      case 'odds':
        this.page.odds(message.text, message.known, message.canFlee, message.fleeLabel);
        break;
      case 'done':
      case 'failed':
        this.#running = false;
        this.#endWaits();
        this.page.finished(message);
        break;
    }
  }
}
