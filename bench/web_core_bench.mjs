// The WebAssembly core under Node.js beside the native core, in one run:
// µs per line of a fast fight, and analyse() for the three-monster fight and
// for 200 against 200. Needs FEHDOMAT_WEB_CORE and FEHDOMAT_CORE_REFERENCE.
import { loadCore, native, sheetOf } from '../tests/web/harness.mjs';

const LINES = 1_000_000;
const long = sheetOf({ stamina: '1000000000', skill: '9' }, [['1000000000', '9']]);
const luck = { luckTicked: true, minLuck: '0', skill: '10' };
const solves = [
  { name: 'three monsters, gleichzeitig', sheet: sheetOf({ ...luck, stamina: '24', luck: '12' },
    [['12', '8'], ['10', '9'], ['8', '10']], true) },
  { name: '200 against 200', sheet: sheetOf({ ...luck, stamina: '200', luck: '24' }, [['200', '10']]) },
];

const core = await loadCore();

async function wasmFight(decode) {
  let lines = 0;
  const t0 = performance.now();
  const handle = core.fight(long, {
    lines: (batch) => {
      lines += batch.count;
      if (decode) batch.texts();
      if (lines >= LINES) handle.stop();
    },
    rollAnimated: async () => 7,
    ask: async () => false,
    simultaneous: () => false,
    luckTicked: () => false,
  }, { seed: 1 });
  await handle.done;
  return ((performance.now() - t0) * 1000) / lines;
}

const report = (name, wasm, nat, unit) =>
  console.log(`${name.padEnd(44)} wasm ${wasm.toFixed(3)} ${unit}   native ${nat.toFixed(3)} ${unit}   ratio ${(wasm / nat).toFixed(2)}`);

for (let run = 1; run <= 3; run++) {
  const [nat] = native([{ op: 'fight', sheet: long, bench: LINES }]);
  report(`fast fight, ${LINES} lines (run ${run})`, await wasmFight(false), nat.usPerLine, 'µs/line');
  report(`  the same, each line decoded to a string`, await wasmFight(true), nat.usPerLine, 'µs/line');
}
for (const s of solves) {
  const state = core.setup(s.sheet).state;
  const [nat] = native([{ op: 'analyse', state, simultaneous: s.sheet.simultaneous }]);
  // The first solve also compiles the solver's code in its optimizing tier.
  for (const pass of ['first', 'again']) {
    const t0 = performance.now();
    const solved = await core.analyse(state, s.sheet.simultaneous).done;
    const ms = performance.now() - t0;
    core.release(solved.solve);
    report(`analyse(): ${s.name} (${pass})`, ms, nat.ms, 'ms');
  }
}
