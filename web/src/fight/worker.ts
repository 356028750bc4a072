// The fight, off the page's thread: one core plays it with the page as its
// host, a second one solves the fight's odds for the luck questions and for
// "Siegchance jetzt". A new start stops the fight under way first.
import { nextTask } from '@core/fehdomat-core.js';
import type { FehdomatCore, FightState, Snapshot } from '@core/fehdomat-core.js';
import { coresFromPage } from '../core';
import type { FromFight, LiveStates, ToFight } from './messages';

const scope = self as unknown as DedicatedWorkerGlobalScope;
const post = (message: FromFight, transfer: Transferable[] = []) => scope.postMessage(message, transfer);

// How long a luck question waits for the fight's solve before it comes without its chances.
const QUESTION_GRACE_MS = 500;
// How often "Siegchance jetzt" follows the fight.
const ODDS_EVERY_MS = 100;
// Batches of lines on their way to the page at most: the fight waits at its
// next pause until the page has taken the rest, so a fast fight of any
// length keeps the page's memory bounded and its thread free for the player.
const BATCHES_IN_FLIGHT = 4;

// Text buffers the page gave back, filled again with the next batches.
const spareBuffers: ArrayBuffer[] = [];
const SPARE_BUFFERS = 8;
const BUFFER_BYTES = 256 * 1024;
function lineBuffer(bytes: number) {
  const spare = spareBuffers.pop();
  if (spare && spare.byteLength >= bytes) return new Uint8Array(spare);
  return new Uint8Array(Math.max(bytes, BUFFER_BYTES));
}

interface Running {
  fight: number;
  stop(): void;
  flee(): void;
  took(): void;
  rolled?: (total: number) => void;
  answered?: (answer: 'yes' | 'no' | 'abort') => void;
}

let live: LiveStates = { simultaneous: false, luckTicked: false };
let running: Running | null = null;
let queue: Promise<void> = Promise.resolve();
// One core plays, the other solves the odds.
const cores = coresFromPage(2);

// The fight's best-luck solve, once there is one.
class FightOdds {
  solve = 0;
  #settled = false; // solved, refused or given up: the core is free again
  #ready: Promise<void>;
  #cancel: () => void = () => {};
  #released = false;

  /** `computing`: what the display says while the solve is under way. */
  constructor(private core: FehdomatCore, state: FightState, private simultaneous: boolean, private computing: string) {
    const job = core.analyse({ ...state, fast: false }, simultaneous);
    this.#cancel = job.cancel;
    this.#ready = job.done.then(
      (solved) => {
        if ('analysis' in solved && solved.analysis && solved.solve) {
          if (this.#released) core.release(solved.solve);
          else this.solve = solved.solve;
        }
      },
      () => {},
    ).finally(() => { this.#settled = true; });
  }

  ready() {
    return this.#ready;
  }

  get settled() {
    return this.#settled;
  }

  chances(now: Snapshot) {
    if (!now.pending) return null;
    if (FightOdds.fleeing(now)) return now.fleeingQuestion ?? null; // said by the fight's core: this one may be solving
    return this.core.luckChances(this.solve, { ...now.state, fast: false }, this.simultaneous, now.pending);
  }

  /** A hero who flees plays for no victory: the question needs no solve. */
  static fleeing(now: Snapshot) {
    return now.fleeing === true || now.pending?.phase === 'flight';
  }

  /** The chance now, or the flight's advice (its flight side also where no solve could be had). */
  victoryText(now: Snapshot): { text: string; known: boolean } {
    if (now.fleeingText) return { text: now.fleeingText, known: true }; // said by the fight's core
    if (this.#released) return { text: 'Siegchance jetzt: –', known: false };
    if (!this.#settled) return { text: now.computingText ?? this.computing, known: false };
    const at = this.core.victoryAt(this.solve, { ...now.state, fast: false }, this.simultaneous, now.roundStart);
    return { text: at.text, known: at.chance !== null };
  }

  async release() {
    this.#released = true;
    this.#cancel();
    await this.#ready;
    if (this.solve) this.core.release(this.solve);
    this.solve = 0;
  }
}

async function play(fight: number, message: Extract<ToFight, { type: 'start' }>) {
  const [core, oddsCore] = await cores.load();
  const setup = core.setup(message.sheet);
  if (setup.error) {
    post({ type: 'refused', fight, error: setup.error });
    return;
  }
  const computing = setup.computing;
  post({ type: 'started', fight, flight: setup.fleeLabel ?? null });
  const odds = new FightOdds(oddsCore, setup.state, live.simultaneous, setup.computing.display);
  // "Siegchance jetzt": the messages are throttled, not the state; the newest
  // state always follows, at the latest ODDS_EVERY_MS later.
  let lastOdds = -Infinity;
  let newest: Snapshot | null = null;
  let oddsTimer: ReturnType<typeof setTimeout> | undefined;
  let finished = false;
  const sendOdds = () => {
    oddsTimer = undefined;
    if (!newest || finished) return;
    lastOdds = performance.now();
    post({ type: 'odds', fight, ...odds.victoryText(newest), canFlee: newest.canFlee === true, fleeLabel: newest.fleeLabel ?? null });
  };
  // The display as the fight stands now, not a tick later: the player is about to decide by it.
  const showOddsNow = (now: Snapshot) => {
    newest = now;
    clearTimeout(oddsTimer);
    sendOdds();
  };
  const showOdds = (now: Snapshot) => {
    newest = now;
    const wait = lastOdds + ODDS_EVERY_MS - performance.now();
    if (wait <= 0) sendOdds();
    else oddsTimer ??= setTimeout(sendOdds, wait);
  };
  void odds.ready().then(() => { if (newest) showOdds(newest); });

  let questions = 0;
  let inFlight = 0;
  let roomForLines: (() => void) | null = null;
  const linesTaken = () => {
    inFlight = Math.max(0, inFlight - 1);
    if (inFlight <= BATCHES_IN_FLIGHT) roomForLines?.();
  };
  const pageCaughtUp = () =>
    inFlight <= BATCHES_IN_FLIGHT ? Promise.resolve() : new Promise<void>((resolve) => {
      roomForLines = () => {
        roomForLines = null;
        resolve();
      };
    });
  const me: Running = { fight, stop: () => {}, flee: () => {}, took: linesTaken };
  const game = core.fight(message.sheet, {
    lineBuffer,
    lines(batch) {
      inFlight += 1;
      post({ type: 'lines', fight, bytes: batch.bytes, kinds: batch.kinds }, [batch.bytes.buffer, batch.kinds.buffer]);
    },
    rollOwn(asked) {
      // The chance as the fight now stands, in view as the roll is asked for: the fight waits for them anyway.
      showOddsNow(asked);
      post({ type: 'ownRoll', fight, roll: asked.roll });
      return new Promise<number>((resolve) => { me.rolled = resolve; });
    },
    rollAnimated(now) {
      showOdds(now);
      post({ type: 'roll', fight });
      return new Promise<number>((resolve) => { me.rolled = resolve; });
    },
    async ask(text, now) {
      // A large fight's solve still under way holds nobody up: after a moment (a small fight's solve
      // is there by then) the question goes without its chances, which follow.
      const asked = ++questions;
      if (!FightOdds.fleeing(now) && !odds.settled)
        await Promise.race([odds.ready(), new Promise((resolve) => { setTimeout(resolve, QUESTION_GRACE_MS); })]);
      // The display as the fight now stands, before the question opens (its own figure, where it has one,
      // follows): a question may come before any display of this round, and the flight's side counts there too.
      // A hero who flees is offered no chance of victory: the question's own text says what each answer leaves.
      if (!FightOdds.fleeing(now)) showOddsNow(now);
      if (FightOdds.fleeing(now) || odds.settled) {
        post({ type: 'ask', fight, text, chances: odds.chances(now) });
      } else {
        post({ type: 'ask', fight, text, chances: null, coming: { ...computing, display: now.computingText ?? computing.display } });
        void odds.ready().then(() => {
          if (asked === questions && me.answered)
            post({ type: 'chances', fight, chances: odds.chances(now), now: odds.victoryText(now) });
        });
      }
      const answer = await new Promise<'yes' | 'no' | 'abort'>((resolve) => { me.answered = resolve; });
      me.answered = undefined;
      if (answer === 'abort') game.stop();
      return answer === 'yes';
    },
    async pass(now) {
      showOdds(now);
      await pageCaughtUp();
      return nextTask(); // a stop or a changed tick gets in here
    },
    simultaneous: () => live.simultaneous,
    luckTicked: () => live.luckTicked,
  }, message.ownDice === 'off' ? {} : { ownDice: message.ownDice });
  me.stop = () => {
    game.stop();
    roomForLines?.(); // a fight waiting for the page stops at once
  };
  me.flee = () => game.flee();
  running = me;
  try {
    const end = await game.done;
    post({ type: 'done', fight, end });
  } catch (error) {
    post({ type: 'failed', fight, message: error instanceof Error ? error.message : String(error) });
  } finally {
    // Nothing of this fight's chance follows its end (a late solve included).
    finished = true;
    clearTimeout(oddsTimer);
    running = null;
    await odds.release();
  }
}

scope.onmessage = (event: MessageEvent<ToFight>) => {
  const message = event.data;
  switch (message.type) {
    case 'core':
      cores.receive(message.module);
      // Loaded at once, so that the page knows when a fight can start.
      cores.load().then(() => post({ type: 'ready', fight: 0 }), () => {});
      break;
    case 'start':
      live = message.live;
      running?.stop();
      queue = queue.then(() => play(message.fight, message)).catch((error) => {
        // The core did not load, or failed outside a fight: said, and the next start tries again.
        post({ type: 'failed', fight: message.fight, message: error instanceof Error ? error.message : String(error) });
      });
      break;
    case 'live':
      live = message.live;
      break;
    case 'stop':
      if (running?.fight === message.fight) running.stop();
      break;
    case 'flee':
      if (running?.fight === message.fight) running.flee();
      break;
    case 'took':
      if (message.buffer && spareBuffers.length < SPARE_BUFFERS) spareBuffers.push(message.buffer);
      if (running?.fight === message.fight) running.took();
      break;
    case 'rolled':
      if (running?.fight === message.fight) running.rolled?.(message.total);
      break;
    case 'answer':
      if (running?.fight === message.fight) running.answered?.(message.answer);
      break;
  }
};
