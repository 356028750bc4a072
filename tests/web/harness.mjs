// Loads the WebAssembly core and runs jobs through the native reference
// program (both paths come from CTest's environment).
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const moduleDir = process.env.FEHDOMAT_WEB_CORE;
const reference = process.env.FEHDOMAT_CORE_REFERENCE;
if (!moduleDir || !reference) throw new Error('FEHDOMAT_WEB_CORE and FEHDOMAT_CORE_REFERENCE must be set');

const { loadCore: load } = await import(pathToFileURL(path.join(moduleDir, 'fehdomat-core.js')).href);
const wasmBinary = readFileSync(path.join(moduleDir, 'fehdomat-core.wasm'));

export const loadCore = () => load({ wasmBinary });
export const moduleFiles = { dir: moduleDir, wasm: path.join(moduleDir, 'fehdomat-core.wasm') };

export function native(jobs) {
  const run = spawnSync(reference, [], { input: JSON.stringify(jobs), maxBuffer: 1 << 30, encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`core_reference failed: ${run.stderr}`);
  return JSON.parse(run.stdout);
}

export function sheetOf(hero, rows, simultaneous = false) {
  return {
    hero: { stamina: '10', skill: '8', luckTicked: false, luck: '0', minLuck: '6', extraDamage: '0', roundDamage: '0',
      fast: true, ...hero },
    rows: rows.map(([stamina, skill, damage = '0', oneHit = false]) => ({ stamina, skill, damage, oneHit })),
    simultaneous,
  };
}

// Dice totals 2 … 12 with two-dice odds, the same for a given seed.
export function diceFor(seed, count) {
  let x = seed >>> 0 || 1;
  const face = () => {
    x ^= x << 13; x >>>= 0; x ^= x >>> 17; x ^= x << 5; x >>>= 0;
    return (x % 6) + 1;
  };
  return Array.from({ length: count }, () => face() + face());
}

// Plays a job's fight in the module with the job's dice and answers, as the
// reference program does; the luck question's chances come from a second
// core's solve of the fight's start.
export async function playInModule(core, oddsCore, job) {
  const setup = core.setup(job.sheet);
  if (setup.error) return setup;
  let solve = 0;
  if (job.chances) {
    const solved = await oddsCore.analyse(setup.state, job.sheet.simultaneous).done;
    solve = solved.solve;
  }
  const dice = [...job.dice];
  const answers = [...(job.answers ?? [])];
  const lines = [];
  const questions = [];
  let handle = null;
  let rolls = 0;
  const next = () => {
    if (!dice.length) return -1; // the script ends, and so does the fight
    if (++rolls === job.fleeAtRoll) handle.flee(); // "Fliehen" pressed while the dice tumble
    return dice.shift();
  };
  handle = core.fight(job.sheet, {
    lines: (batch) => {
      const texts = batch.texts();
      texts.forEach((text, i) => lines.push([batch.kinds[i], text]));
    },
    rollFast: job.seed ? undefined : next,
    rollAnimated: async () => next(),
    ask: async (text, snapshot) => {
      const q = { text, pending: snapshot.pending };
      if (solve) {
        const fleeing = snapshot.fleeing === true;
        const chances = oddsCore.luckChances(solve, snapshot.state, job.sheet.simultaneous, snapshot.pending, fleeing);
        if (chances) q.chances = chances;
        q.roundStart = snapshot.roundStart;
        const now = oddsCore.victoryAt(solve, snapshot.state, job.sheet.simultaneous, snapshot.roundStart, fleeing);
        q.victoryAt = now.chance;
        q.display = now.text;
      }
      q.canFlee = snapshot.canFlee ?? false;
      questions.push(q);
      const answer = answers.length ? answers.shift() : 'nein';
      if (answer === 'stop') {
        handle.stop();
        return new Promise(() => {}); // the stop answers the question
      }
      return answer === 'ja';
    },
    simultaneous: () => job.sheet.simultaneous,
    luckTicked: () => job.sheet.hero.luckTicked,
  }, { passMs: 0, seed: job.seed });
  const end = await handle.done;
  if (solve) oddsCore.release(solve);
  return { lines, questions, result: end.result, state: end.state };
}
