// The Fehdomat core (rules, odds, hero sheet) for the page: loads the
// WebAssembly module and offers its entry points with plain JavaScript values.
// One call that waits (a fight, a solve) at a time per core; a page that
// wants chances during a fight loads a second core.
import createFehdomatCore from './fehdomat-core.mjs';

const STOP = -1;
const decoder = new TextDecoder();
const encoder = new TextEncoder();

// A macrotask later: lets timers, messages and clicks in.
export const nextTask =
  typeof setImmediate === 'function'
    ? () => new Promise((resolve) => setImmediate(resolve))
    : (() => {
        const channel = new MessageChannel();
        const waiting = [];
        channel.port1.onmessage = () => waiting.shift()();
        return () => new Promise((resolve) => { waiting.push(resolve); channel.port2.postMessage(0); });
      })();

// Lone surrogates cannot be UTF-8; the desktop writes them as U+FFFD too.
const loneSurrogate = /[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/g;
const wellFormed = (key, value) => (typeof value === 'string' ? value.replace(loneSurrogate, '\ufffd') : value);
// Every text the page sends the module goes through here.
const sheetText = (value) => JSON.stringify(value, wellFormed);

// A result, or the module's fault as an Error.
function answer(text) {
  const result = JSON.parse(text);
  if (result && typeof result === 'object' && 'fault' in result) throw new Error(`Fehdomat-Kern: ${result.fault}`);
  return result;
}

// Lines as the fight wrote them: their kinds, and their texts as UTF-8 bytes
// joined by line breaks, decoded only when asked for (a log may keep the
// bytes and decode the lines in view).
export class LineBatch {
  constructor(bytes, kinds) {
    this.bytes = bytes;
    this.kinds = kinds;
  }

  get count() {
    return this.kinds.length;
  }

  texts() {
    return decoder.decode(this.bytes).split('\n');
  }
}

// Which won fight may be carried into the hero's fields and which carry-over
// taken back: the core's rules, the desktop's own. The page reports fights
// and every other change of Stärke or Glück; it writes what take() and undo()
// return without reporting that as a change.
class CarryOver {
  #send;
  #state;

  constructor(send, state) {
    this.#send = send;
    this.#state = state;
  }

  #event(event, arg) {
    const answer = this.#send(event, arg);
    this.#state = answer;
    return answer;
  }

  get canTake() { return this.#state.canTake; }
  get canUndo() { return this.#state.canUndo; }
  fightStarted() { this.#event('started'); }
  fightEnded(result) { this.#event('ended', result); }
  fieldsChanged() { this.#event('changed'); }
  take(now) {
    const { texts, refusal } = this.#event('take', now);
    return { texts: texts ?? undefined, refusal: refusal || undefined };
  }
  undo() { return this.#event('undo').texts; }
}

// The adventure sheet: its rules and its undo history live in the module.
class AdventureSheet {
  #send;
  #state;

  constructor(send, state) {
    this.#send = send;
    this.#state = state;
  }

  get state() { return this.#state; }
  #act(action, arg) {
    this.#state = this.#send(action, arg);
    return this.#state;
  }

  load(adventure) { return this.#act('load', adventure ?? null); }
  rollHero(hero, dice) { return this.#act('rollHero', { hero, dice }); }
  setStart(value, typed) { return this.#act('setStart', { value, typed }); }
  eat(hero) { return this.#act('eat', { hero }); }
  restore(value, hero, raiseLuck) { return this.#act('restore', { value, hero, raiseLuck }); }
  setProvisions(count) { return this.#act('setProvisions', { count }); }
  setGold(count) { return this.#act('setGold', { count }); }
  addItem(name, count) { return this.#act('addItem', { name, count }); }
  editItem(index, name, count) { return this.#act('editItem', { index, name, count }); }
  removeItem(index) { return this.#act('removeItem', { index }); }
  goTo(section, hero) { return this.#act('goTo', { section, hero }); }
  returnTo(index, hero) { return this.#act('returnTo', { index, hero }); }
  setNotes(notes) { return this.#act('setNotes', { notes }); }
  carryOver(before, result) { return this.#act('carryOver', { before, result }); }
  recordFight(sheet, result, chance, ownDice = false) { return this.#act('recordFight', { sheet, result, chance, ownDice }); }
  /** From a fight's start to its end the hero and the section wait (the core's rule). */
  fightStarted() { return this.#act('fightStarted'); }
  fightEnded() { return this.#act('fightEnded'); }
  undo() { return this.#act('undo'); }
  redo() { return this.#act('redo'); }
  file(sheet) { return this.#send('file', sheet).bytes; }
  journalFight(index, sheet) { return this.#send('journalFight', { index, sheet }); }
}

export async function loadCore(moduleOptions = {}) {
  const module = await createFehdomatCore(moduleOptions);
  module.fdYield = nextTask;
  return new FehdomatCore(module);
}

class FehdomatCore {
  #m;
  #busy = null; // what is under way: no other call may enter the module meanwhile

  constructor(module) {
    this.#m = module;
  }

  #refuseWhileBusy() {
    if (this.#busy) throw new Error(`Fehdomat-Kern ist beschäftigt (${this.#busy})`);
  }

  #call(name, returnType, argTypes, args) {
    this.#refuseWhileBusy();
    return this.#m.ccall(name, returnType, argTypes, args);
  }

  #json(name, argTypes, args) {
    return answer(this.#call(name, 'string', argTypes, args));
  }

  #withBytes(bytes, use) {
    const ptr = this.#m._malloc(Math.max(bytes.length, 1));
    try {
      this.#m.HEAPU8.set(bytes, ptr);
      return use(ptr, bytes.length);
    } finally {
      this.#m._free(ptr);
    }
  }

  sheetFromFile(bytes) {
    const data = typeof bytes === 'string' ? encoder.encode(bytes) : bytes;
    return this.#withBytes(data, (ptr, size) => this.#json('fd_sheet_from_file', ['number', 'number'], [ptr, size]));
  }

  sheetToFile(sheet) {
    return this.#json('fd_sheet_to_file', ['string'], [sheetText(sheet)]).bytes;
  }

  diceEntry(roll, faces, step) {
    return this.#json('fd_dice_entry', ['string'], [JSON.stringify({ roll, faces, ...step }).replace(loneSurrogate, '\ufffd')]);
  }

  ownRolls(what, luckText = '') {
    return this.#json('fd_own_rolls', ['string', 'string'], [what, String(luckText).replace(loneSurrogate, '\ufffd')]);
  }

  testLuck(luckText, roll) {
    return this.#json('fd_test_luck', ['string', 'number'], [String(luckText).replace(loneSurrogate, '\ufffd'), roll]);
  }

  /** The carry-over rules between fights, kept in the module (see CarryOver). */
  adventureSheet() {
    const made = this.#json('fd_adventure', ['number', 'string', 'string'], [0, 'new', 'null']);
    return new AdventureSheet((action, arg) =>
      this.#json('fd_adventure', ['number', 'string', 'string'], [made.id, action, sheetText(arg ?? null)]), made);
  }

  carryOver() {
    const made = this.#json('fd_carry_over', ['number', 'string', 'string'], [0, 'new', 'null']);
    return new CarryOver((event, arg) =>
      this.#json('fd_carry_over', ['number', 'string', 'string'], [made.id, event, sheetText(arg ?? null)]), made);
  }

  setup(sheet) {
    return this.#json('fd_setup', ['string'], [sheetText(sheet)]);
  }

  fight(sheet, host, options = {}) {
    this.#refuseWhileBusy();
    let stopped = false;
    let fleeing = false; // "Fliehen" pressed, taken at the fight's next wait for the page
    let wake = null; // ends a wait for the page when the fight is stopped
    const stopSignal = new Promise((resolve) => { wake = resolve; });
    const stop = () => {
      stopped = true;
      wake();
    };
    // An AbortSignal stops it too, also before fight() has returned.
    if (options.signal?.aborted) stop();
    options.signal?.addEventListener('abort', stop, { once: true });
    const orStop = (promise) => Promise.race([promise, stopSignal.then(() => STOP)]);
    // A callback of the page that throws stops the fight, and the fight's
    // promise rejects with it: an exception must not cross the module, which
    // would stay in the middle of its fight.
    let failure = null;
    const guard = (call) => (...args) => {
      try {
        return call(...args);
      } catch (error) {
        failure ??= error;
        stop();
        return STOP;
      }
    };
    const guardAsync = (call) => async (...args) => {
      try {
        return await call(...args);
      } catch (error) {
        failure ??= error;
        stop();
        return STOP;
      }
    };
    const pass = host.pass ?? nextTask;
    this.#m.fdHost = {
      // A stop asked for inside the callback counts, whatever number it returns.
      rollFast: guard(() => {
        if (stopped) return STOP;
        const total = host.rollFast();
        return stopped ? STOP : total;
      }),
      rollOwn: guardAsync(async (asked) => {
        if (stopped || !host.rollOwn) return STOP;
        const total = await orStop(Promise.resolve(host.rollOwn(JSON.parse(asked))));
        return stopped ? STOP : total;
      }),
      rollAnimated: guardAsync(async (snapshot) => {
        if (stopped) return STOP;
        const total = await orStop(Promise.resolve(host.rollAnimated(JSON.parse(snapshot))));
        return stopped ? STOP : total;
      }),
      lines: guard((text, kinds) => {
        // Into the host's own buffer where it offers one (reused, no garbage), else a fresh copy.
        const into = host.lineBuffer?.(text.length);
        let bytes;
        if (into) {
          into.set(text);
          bytes = into.subarray(0, text.length);
        } else {
          bytes = text.slice();
        }
        host.lines(new LineBatch(bytes, kinds));
        return stopped ? STOP : 0;
      }),
      ask: guardAsync(async (text, snapshot) => {
        if (stopped) return STOP;
        const reply = await orStop(Promise.resolve(host.ask(text, JSON.parse(snapshot))));
        return reply === STOP || stopped ? STOP : reply ? 1 : 0;
      }),
      pass: guardAsync(async (snapshot) => {
        if (!stopped) await orStop(Promise.resolve(pass(JSON.parse(snapshot))));
        return stopped ? STOP : 0;
      }),
      fleeRequested: () => {
        const asked = fleeing;
        fleeing = false;
        return asked ? 1 : 0;
      },
      simultaneous: guard(() => (host.simultaneous() ? 1 : 0)),
      luckTicked: guard(() => (host.luckTicked() ? 1 : 0)),
    };
    this.#busy = 'Kampf';
    const done = Promise.resolve(
      this.#m.ccall('fd_fight', 'string', ['string', 'number', 'number', 'number', 'number', 'number'],
        [sheetText(sheet), host.rollFast ? 1 : 0, options.seed ?? 0, options.passMs ?? 8, options.batchLines ?? 4096,
          { all: 1, hero: 2 }[options.ownDice] ?? 0],
        { async: true }),
    ).then((text) => {
      if (failure) throw failure;
      return answer(text);
    }).finally(() => {
      this.#busy = null;
      this.#m.fdHost = null;
    });
    return { done, stop, flee: () => { fleeing = true; } };
  }

  analyse(state, simultaneous, options = {}) {
    this.#refuseWhileBusy();
    const flag = this.#m.ccall('fd_cancel_flag', 'number', [], []);
    this.#busy = 'Chancen';
    // A handler that throws rejects the analysis with it: an exception must
    // not cross the module, which would stay in the middle of its solve.
    const { victories } = options;
    let failure = null;
    this.#m.fdVictories = victories ? (text) => {
      try {
        victories(JSON.parse(text));
      } catch (error) {
        failure ??= error;
      }
    } : null;
    const done = Promise.resolve(
      this.#m.ccall('fd_analyse', 'string', ['string', 'number', 'number', 'number'],
        [JSON.stringify(state), simultaneous ? 1 : 0, options.maxStates ?? 20e6, options.pollMs ?? 5], { async: true }),
    ).then(answer).finally(() => {
      this.#busy = null;
      this.#m.fdVictories = null;
    }).then((solved) => {
      if (!failure) return solved;
      if (solved.solve) this.release(solved.solve);
      throw failure;
    });
    return {
      done,
      cancel: () => { this.#m.HEAPU8[flag] = 1; },
    };
  }

  luckChances(solve, state, simultaneous, pending, fleeing = false) {
    return this.#json('fd_luck_chances', ['number', 'string', 'number', 'string', 'number'],
      [solve, JSON.stringify(state), simultaneous ? 1 : 0, JSON.stringify(pending), fleeing ? 1 : 0]);
  }

  rulesSummary(rules) {
    return this.#json('fd_rules_summary', ['string'], [JSON.stringify(rules)]);
  }

  victoryAt(solve, state, simultaneous, roundStart, fleeing = false) {
    return this.#json('fd_victory_at', ['number', 'string', 'number', 'string', 'number'],
      [solve, JSON.stringify(state), simultaneous ? 1 : 0, JSON.stringify(roundStart), fleeing ? 1 : 0]);
  }

  release(solve) {
    this.#call('fd_release', null, ['number'], [solve]);
  }
}
