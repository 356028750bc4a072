// The WebAssembly core under Node.js beside the native core, in one run:
// µs per line of a fast fight, and analyse() for the three-monster fight and
// with a round limit of 20, and for 200 against 200 (with the time until its
// victory chances, what the live display waits for). Then the adventure sheet of a long book in the module:
// one step (what the page waits for at every action) and its hero file
// (what the page writes a second after a change). The two sides take turns, several times, as this
// machine's speed varies from minute to minute: each side's best run, and the
// median of the ratios of the turns. Needs FEHDOMAT_WEB_CORE and
// FEHDOMAT_CORE_REFERENCE.
import { loadCore, native, sheetOf } from '../tests/web/harness.mjs';

const LINES = 1_000_000;
const RUNS = 5;
const long = sheetOf({ stamina: '1000000000', skill: '9' }, [['1000000000', '9']]);
const luck = { luckTicked: true, minLuck: '0', skill: '10' };
const solves = [
  { name: 'three monsters, gleichzeitig', sheet: sheetOf({ ...luck, stamina: '24', luck: '12' },
    [['12', '8'], ['10', '9'], ['8', '10']], true) },
  { name: 'the same, Kampf endet nach 20 Runden', sheet: { ...sheetOf({ ...luck, stamina: '24', luck: '12' },
    [['12', '8'], ['10', '9'], ['8', '10']], true),
  rules: { fleeFrom: '', roundLimit: '20', winAfter: '', loseAfter: '', surrenderAt: '', knockedOutAt: '' } } },
  { name: '200 against 200', sheet: sheetOf({ ...luck, stamina: '200', luck: '24' }, [['200', '10']]) },
];

const core = await loadCore();
const best = (values) => Math.min(...values);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function wasmFight(decode) {
  let lines = 0;
  const stop = new AbortController();
  const t0 = performance.now();
  const handle = core.fight(long, {
    lines: (batch) => {
      lines += batch.count;
      if (decode) batch.texts();
      if (lines >= LINES) stop.abort();
    },
    rollAnimated: async () => 7,
    ask: async () => false,
    simultaneous: () => false,
    luckTicked: () => false,
  }, { seed: 1, signal: stop.signal });
  await handle.done;
  return ((performance.now() - t0) * 1000) / lines;
}

// The whole analysis; `heard` gets the time until its victory chances, which the live display waits for.
async function wasmSolve(state, simultaneous, heard = []) {
  const t0 = performance.now();
  const solved = await core.analyse(state, simultaneous, { victories: () => heard.push(performance.now() - t0) }).done;
  const ms = performance.now() - t0;
  core.release(solved.solve);
  return ms;
}

// Turns of native, then wasm: the best of each, and the median ratio of the turns.
async function compare(name, unit, nativeRun, wasmRun) {
  const nat = [];
  const wasm = [];
  for (let run = 0; run < RUNS; run++) {
    nat.push(nativeRun());
    wasm.push(await wasmRun());
  }
  const ratio = median(wasm.map((w, i) => w / nat[i]));
  console.log(`${name.padEnd(40)} wasm ${best(wasm).toFixed(3)} ${unit}   native ${best(nat).toFixed(3)} ${unit}   ` +
    `ratio ${ratio.toFixed(2)} (median of ${RUNS} turns)`);
}

// The native engine dropping its lines, and gathering them in batches as the module does for the page.
const nativeFight = (batch) => () => native([{ op: 'fight', sheet: long, bench: LINES, batch }])[0].usPerLine;
await wasmFight(false); // compiles the fight in its optimizing tier
await compare(`fast fight, ${LINES} lines`, 'µs/line', nativeFight(false), () => wasmFight(false));
await compare('  native also gathering lines', 'µs/line', nativeFight(true), () => wasmFight(false));
await compare('  each line decoded to a string', 'µs/line', nativeFight(false), () => wasmFight(true));

for (const s of solves) {
  const state = core.setup(s.sheet).state;
  const first = await wasmSolve(state, s.sheet.simultaneous); // also compiles the solver in its optimizing tier
  const heard = [];
  await compare(`analyse(): ${s.name}`, 'ms', () => native([{ op: 'analyse', state, simultaneous: s.sheet.simultaneous }])[0].ms,
    () => wasmSolve(state, s.sheet.simultaneous, heard));
  console.log(`${''.padEnd(40)} (its victory chances after ${best(heard).toFixed(1)} ms at best; ` +
    `the first solve in the module: ${first.toFixed(1)} ms)`);
}

// A long book: 400 sections visited with 20 items carried, a fight every seventh section.
{
  const sheet = core.adventureSheet();
  const hero = { skill: '10', stamina: '20', luck: '9' };
  const fight = sheetOf({ stamina: '20', skill: '10' }, [['7', '7']]);
  sheet.rollHero(hero, [4, 3, 5, 2]);
  for (let i = 0; i < 20; i++) sheet.addItem(`Gegenstand ${i}`, 1);
  for (let i = 0; i < 400; i++) {
    sheet.goTo(String(i + 1), hero);
    if (i % 7 === 0) sheet.recordFight(fight, 'Sieg mit Stärke 12, Glück 8', 0.8);
  }
  const steps = [];
  const files = [];
  let bytes = 0;
  for (let run = 0; run < 20; run++) {
    const t0 = performance.now();
    sheet.setGold(run);
    const t1 = performance.now();
    bytes = sheet.file(fight).length;
    steps.push(t1 - t0);
    files.push(performance.now() - t1);
  }
  console.log(`adventure sheet, 400 sections, 58 fights: a step ${median(steps).toFixed(2)} ms, ` +
    `its hero file (${Math.round(bytes / 1024)} KiB) ${median(files).toFixed(1)} ms (medians of 20)`);
}
