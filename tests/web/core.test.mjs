// The WebAssembly core against the native one: the same fights, chances and
// hero files give the same lines, figures and bytes.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { diceFor, loadCore, native, playInModule, sheetOf } from './harness.mjs';

const fixtures = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'fixtures', 'herofiles');
const core = await loadCore();
const oddsCore = await loadCore(); // one waiting call per core: the chances during a fight come from a second

const readme = (extra = {}) => sheetOf({ luckTicked: true, luck: '9', ...extra }, [['4', '5']]);
const three = (simultaneous) =>
  sheetOf({ stamina: '19', skill: '10', luckTicked: true, luck: '7', minLuck: '5' },
    [['6', '7'], ['5', '6', '1', true], ['8', '9']], simultaneous);

const fights = [
  { name: 'README fight, luck taken', sheet: readme(), answers: Array(20).fill('ja'), seed: 1 },
  { name: 'README fight, luck refused', sheet: readme(), answers: Array(20).fill('nein'), seed: 2 },
  { name: 'README fight, tumbling dice', sheet: readme({ fast: false }), answers: ['ja', 'nein', 'ja'], seed: 3 },
  { name: 'three monsters one after another', sheet: three(false), answers: ['ja', 'nein', 'ja', 'ja', 'nein'], seed: 4 },
  { name: 'three monsters at once', sheet: three(true), answers: ['nein', 'ja', 'ja', 'nein', 'ja'], seed: 5 },
  { name: 'stopped at a question', sheet: three(true), answers: ['ja', 'stop'], seed: 6 },
  { name: 'the dice run out', sheet: three(false), answers: [], seed: 7, dice: 9 },
  { name: 'the hero dies', sheet: sheetOf({ stamina: '2', skill: '0' }, [['20', '12']]), seed: 8 },
  { name: 'a draw', sheet: sheetOf({ extraDamage: '-2' }, [['5', '8', '-2']]), seed: 9 },
  { name: 'the 32-bit edges', seed: 10, answers: ['ja', 'ja', 'nein'],
    sheet: sheetOf({ stamina: '2147483647', skill: '-2147483648', luckTicked: true, luck: '$7FFFFFFF',
      minLuck: '-2147483648', extraDamage: '$80000000', roundDamage: '2147483647' },
    [['-2147483648', '2147483647', '$7FFFFFFF'], ['2147483647', '0', '-2147483648', true]], true) },
  { name: 'a text that is not a number', sheet: sheetOf({ luck: 'zehn', luckTicked: true }, [['4', '0x1G']]), seed: 11 },
  { name: 'an empty hero field', sheet: sheetOf({ stamina: '' }, [['4', '5']]), seed: 12 },
  { name: "the core's own dice from a seed", sheet: three(true), answers: ['ja', 'nein', 'ja'], seed: 13, coreDice: 2026 },
  // "Fliehen" during round 2's first roll: the flight comes before round 3, its wound with a luck question.
  { name: 'a flight', seed: 14, answers: Array(6).fill('ja'), fleeAtRoll: 3,
    sheet: { ...sheetOf({ stamina: '20', luckTicked: true, luck: '9', fast: false }, [['20', '8']]),
      rules: { fleeAfter: '1', roundLimit: '', winAfter: '', loseAfter: '', surrenderAt: '', knockedOutAt: '' } } },
];

test('fights play line for line as in the native engine', async (t) => {
  const jobs = fights.map((f) => ({
    op: 'fight', sheet: f.sheet, answers: f.answers ?? [], dice: diceFor(f.seed, f.dice ?? 600), chances: true,
    ...(f.coreDice ? { seed: f.coreDice } : {}),
    ...(f.fleeAtRoll ? { fleeAtRoll: f.fleeAtRoll } : {}),
  }));
  const expected = native(jobs);
  for (const [i, f] of fights.entries()) {
    await t.test(f.name, async () => {
      const got = await playInModule(core, oddsCore, jobs[i]);
      assert.deepEqual(got, expected[i]);
      if (!expected[i].error) assert.ok(expected[i].lines.length > 4, 'the fight wrote its lines');
    });
  }
  // The cases do what their names say.
  const outcome = (name) => expected[fights.findIndex((f) => f.name === name)];
  assert.equal(outcome('the hero dies').result.outcome, 'heroDead');
  assert.equal(outcome('a draw').result.outcome, 'draw');
  assert.equal(outcome('stopped at a question').result.outcome, 'stopped');
  assert.equal(outcome('the dice run out').result.outcome, 'stopped');
  assert.ok(outcome('README fight, luck taken').questions.some((q) => q.chances));
  assert.ok(outcome('three monsters at once').questions.some((q) => q.victoryAt !== null));
  assert.deepEqual(outcome('a text that is not a number').error.field, { kind: 'rowSkill', row: 0 });
  // The flight, said outright (the reference shares the marshalling).
  const fled = outcome('a flight');
  assert.equal(fled.result.outcome, 'fled');
  assert.equal(fled.result.rounds, 1); // the third roll was round 1's luck test
  const flightQuestion = fled.questions.at(-1);
  assert.equal(flightQuestion.pending.phase, 'flight');
  assert.equal(flightQuestion.canFlee, false); // the flight is on its way: no second one is offered
  // No victory is offered a hero who leaves: the question says what each answer leaves.
  assert.equal(flightQuestion.chances.text, 'Bei Ja: Stärke 19 bei Glück, 17 ohne; bei Nein: Stärke 18.');
  assert.equal(flightQuestion.chances.nowText, 'Du fliehst. Bei Ja: Stärke 19 bei Glück, 17 ohne; bei Nein: Stärke 18.');
  assert.equal(flightQuestion.chances.undecided, true);
  assert.ok(fled.lines.some(([kind, text]) => kind === 9 && text === 'Du fliehst'));
});

test('while a flight is allowed, the display has its flight side before the fight is solved', async () => {
  const flight = fights.find((f) => f.name === 'a flight').sheet;
  const sheet = { ...flight, rules: { ...flight.rules, fleeAfter: '3' } };
  const dice = diceFor(15, 40);
  const seen = [];
  const handle = core.fight(sheet, {
    lines: () => {},
    rollAnimated: async () => dice.shift() ?? -1,
    ask: async (text, now) => { seen.push(now); return false; },
    pass: (now) => { seen.push(now); },
    simultaneous: () => false,
    luckTicked: () => true,
  }, { passMs: 0 });
  await handle.done;
  const allowed = seen.filter((now) => now.canFlee);
  assert.ok(allowed.length > 0 && seen.some((now) => !now.canFlee), 'rounds with and without a flight allowed');
  for (const now of allowed) assert.match(now.computingText, /^Weiterkämpfen: wird berechnet … — Fliehen: Stärke \d+ \(mit Glück: /);
  for (const now of seen.filter((n) => !n.canFlee)) assert.equal(now.computingText, undefined);
});

test("the rules' button: their summary and count, or why a text is no rule", () => {
  const rules = (typed) => ({ fleeAfter: '', roundLimit: '', winAfter: '', loseAfter: '', surrenderAt: '', knockedOutAt: '', ...typed });
  assert.deepEqual(core.rulesSummary(rules({})), { summary: '', count: 0, fleeAfter: '', hint: '' });
  assert.deepEqual(core.rulesSummary(rules({ fleeAfter: '2', surrenderAt: '3' })),
    { summary: 'Flucht nach Runde 2 · Monster gibt auf bei Stärke ≤ 3', count: 2, fleeAfter: '2', hint: '' });
  // A sheet an older page kept holds the round before which the hero may flee: the same rule.
  const older = { ...rules({ surrenderAt: '3' }), fleeFrom: '3' };
  delete older.fleeAfter;
  assert.deepEqual(core.rulesSummary(older), { summary: 'Flucht nach Runde 2 · Monster gibt auf bei Stärke ≤ 3', count: 2, fleeAfter: '2', hint: '' });
  // A rule the round limit never lets come: said.
  assert.equal(core.rulesSummary(rules({ fleeAfter: '500', roundLimit: '4' })).hint,
    'Flucht nach Runde 500 kommt nie: der Kampf endet nach 4 Runden.');
  assert.deepEqual(core.rulesSummary(rules({ roundLimit: '-1' })),
    { error: { field: { kind: 'roundLimit', row: -1 }, message: '„Kampf endet nach Runden“ darf nicht negativ sein.' }, count: 1, fleeAfter: '' });
  assert.equal(core.rulesSummary(rules({ winAfter: 'drei' })).error.field.kind, 'winAfter');
});

const analyses = [
  { name: 'README fight', sheet: readme() },
  { name: 'three monsters one after another', sheet: three(false) },
  { name: 'three monsters at once', sheet: three(true) },
  { name: 'no luck tests', sheet: sheetOf({}, [['12', '9'], ['7', '7']]) },
  { name: 'values that can grow', sheet: sheetOf({ roundDamage: '-1' }, [['6', '6']]) },
];

test('analyse() gives the native figures', async (t) => {
  const states = analyses.map((a) => core.setup(a.sheet).state);
  const expected = native(states.map((state, i) => ({ op: 'analyse', state, simultaneous: analyses[i].sheet.simultaneous })));
  for (const [i, a] of analyses.entries()) {
    await t.test(a.name, async () => {
      const got = await core.analyse(states[i], a.sheet.simultaneous).done;
      assertClose(got.analysis, expected[i].analysis, a.name);
      core.release(got.solve);
    });
  }
  assert.ok(expected[4].analysis.bestRefused, 'a fight whose values can grow is refused');
  assert.match(expected[0].analysis.liveText, /^Siegchance: .* · ohne Glück: /);
});

test('the victory chances come ahead of the analysis and read as it does', async (t) => {
  for (const a of analyses) {
    await t.test(a.name, async () => {
      const heard = [];
      const got = await core.analyse(core.setup(a.sheet).state, a.sheet.simultaneous, { victories: (v) => heard.push(v) }).done;
      const { analysis } = got;
      assert.equal(heard.length, 1);
      assert.equal(heard[0].liveText, analysis.liveText);
      assert.equal(heard[0].refusalReasons, analysis.refusalReasons);
      if (analysis.best) assert.ok(Math.abs(heard[0].best - analysis.best.victory) < 1e-12);
      else assert.equal(heard[0].best, null);
      core.release(got.solve);
    });
  }
  // Heard by the solve it was given to only.
  const heard = [];
  await core.analyse(core.setup(readme()).state, false, { victories: (v) => heard.push(v) }).done;
  await core.analyse(core.setup(readme()).state, false).done;
  assert.equal(heard.length, 1);
  // A handler that throws rejects the analysis, and the core goes on working.
  const broken = core.analyse(core.setup(readme()).state, false, { victories: () => { throw new Error('kaputt'); } });
  await assert.rejects(broken.done, /kaputt/);
  assert.ok((await core.analyse(core.setup(readme()).state, false).done).analysis.best.victory > 0);
});

test('a solve can be cancelled, and the core goes on working', async () => {
  const big = core.setup(sheetOf({ stamina: '150', skill: '9', luckTicked: true, luck: '12' }, [['150', '9']])).state;
  const run = core.analyse(big, false, { pollMs: 1 });
  setTimeout(run.cancel, 20);
  assert.deepEqual(await run.done, { cancelled: true });
  const after = await core.analyse(core.setup(readme()).state, false).done;
  assert.ok(after.analysis.best.victory > 0);
});

test('one waiting call at a time per core', async () => {
  let release;
  const handle = core.fight(readme({ fast: false }), {
    lines: () => {},
    rollAnimated: () => new Promise((resolve) => { release = resolve; }),
    ask: async () => false,
    simultaneous: () => false,
    luckTicked: () => true,
  });
  await new Promise((resolve) => setTimeout(resolve, 10));
  assert.throws(() => core.setup(readme()), /beschäftigt/);
  assert.throws(() => core.analyse({}, false), /beschäftigt/);
  handle.stop();
  release(7);
  assert.equal((await handle.done).result.outcome, 'stopped');
  assert.ok(core.setup(readme()).state);
});

test('a stop asked for while the page takes lines ends the fight at once', async () => {
  const endless = sheetOf({ stamina: '1000000000', skill: '9' }, [['1000000000', '9']]);
  let lines = 0;
  const stop = new AbortController();
  const handle = core.fight(endless, {
    lines: (batch) => {
      lines += batch.count;
      stop.abort();
    },
    rollAnimated: async () => 7,
    ask: async () => false,
    simultaneous: () => false,
    luckTicked: () => false,
  }, { seed: 1, passMs: 1e9, batchLines: 100, signal: stop.signal }); // no event pass would ever come
  const end = await handle.done;
  assert.equal(end.result.outcome, 'stopped');
  assert.ok(lines <= 200, `${lines} lines`);
});

test("a page callback that throws stops the fight, and the core goes on working", async () => {
  const broken = new Error('Seite kaputt');
  for (const where of ['lines', 'ask', 'rollAnimated']) {
    const host = {
      lines: () => {},
      rollAnimated: async () => 7,
      ask: async () => true,
      simultaneous: () => false,
      luckTicked: () => true,
    };
    host[where] = () => { throw broken; };
    const handle = core.fight(readme({ fast: where !== 'lines' && where !== 'ask' ? false : true }), host);
    await assert.rejects(handle.done, broken, where);
    assert.ok(core.setup(readme()).state, `usable after a throw in ${where}`);
  }
});

test('hero files both ways, byte for byte and with the same messages', () => {
  const files = readdirSync(fixtures).map((name) => readFileSync(path.join(fixtures, name)));
  const bad = [
    '', '{', '[1 2]', '{"format": "fehdomat-held", "version": 2}', Buffer.from([0x22, 0xff, 0x22]),
    readFileSync(path.join(fixtures, 'readme-kampf.fehdomat')).toString().replace('"version": 1', '"version": 1.5'),
  ].map((b) => Buffer.from(b));
  const all = [...files, ...bad];
  const expected = native(all.map((bytes) => ({ op: 'sheetFromFile', bytes: [...bytes] })));
  for (const [i, bytes] of all.entries()) assert.deepEqual(core.sheetFromFile(bytes), expected[i]);
  for (const [i, bytes] of files.entries()) {
    assert.ok(expected[i].sheet, `fixture ${i} loads`);
    assert.equal(core.sheetToFile(expected[i].sheet), bytes.toString('utf8'));
  }
  for (const i of bad.keys()) assert.ok(expected[files.length + i].error);
  // Too large is refused unread (not through the native program: 40 MiB of JSON numbers).
  assert.equal(core.sheetFromFile(Buffer.alloc((40 << 20) + 1, 0x20)).error, 'Die Datei ist zu groß für eine Heldendatei.');
  // A lone surrogate typed in the page is written as U+FFFD, as the desktop does.
  const odd = sheetOf({ stamina: 'a\ud800b' }, []);
  assert.equal(core.sheetFromFile(core.sheetToFile(odd)).sheet.hero.stamina, 'a\ufffdb');
});

test('the luck test between fights: lucky at most the value, luck lowered, bad texts refused', async () => {
  const cases = [['7', 7], ['7', 8], ['0', 2], [' 12', 12], ['-2147483648', 2], ['2147483647', 12], ['', 5], ['x', 5],
    ['2147483648', 5]].map(([luck, roll]) => ({ op: 'testLuck', luck, roll }));
  const expected = native(cases);
  cases.forEach((c, i) => assert.deepEqual(core.testLuck(c.luck, c.roll), expected[i], `${c.luck} against ${c.roll}`));
  assert.deepEqual(expected[0], { lucky: true, luckAfter: 6, text: 'Glück gehabt! Wurf 7, Glück 7.' });
  assert.equal(expected[1].text, 'Pech gehabt! Wurf 8, Glück 7.');
  assert.equal(expected[4].luckAfter, -2147483648, 'the lowest value stays');
  assert.ok(expected[6].error && expected[7].error && expected[8].error);
});

function assertClose(got, want, where, eps = 1e-12) {
  if (typeof want === 'number') {
    assert.ok(Math.abs(got - want) <= eps, `${where}: ${got} against ${want}`);
  } else if (Array.isArray(want)) {
    assert.equal(got.length, want.length, where);
    want.forEach((w, i) => assertClose(got[i], w, `${where}[${i}]`, eps));
  } else if (want && typeof want === 'object') {
    assert.deepEqual(Object.keys(got).sort(), Object.keys(want).sort(), where);
    for (const k of Object.keys(want)) assertClose(got[k], want[k], `${where}.${k}`, eps);
  } else {
    assert.equal(got, want, where);
  }
}

test('the carry-over rules are the native ones', () => {
  const won = (stamina, luck, luckShown) =>
    ({ outcome: 'victory', heroStamina: stamina, luck, luckShown, monsterRow: 0, text: '' });
  const events = [
    { event: 'take', arg: { stamina: '10', luck: '9' } }, // nothing to take yet
    { event: 'started' }, { event: 'ended', arg: won(7, 8, true) },
    { event: 'take', arg: { stamina: '10', luck: '9' } },
    { event: 'undo' }, { event: 'take', arg: { stamina: '10', luck: '9' } },
    { event: 'changed' }, { event: 'undo' }, // an edit after the carry-over: no undo
    { event: 'started' }, { event: 'ended', arg: { ...won(3, 2, false), outcome: 'heroDead' } },
    { event: 'take', arg: { stamina: '3', luck: '2' } },
    { event: 'started' }, { event: 'ended', arg: won(5, 4, false) }, { event: 'changed' },
    { event: 'take', arg: { stamina: '12', luck: '4' } }, // refused: Stärke or Glück changed
    { event: 'started' }, { event: 'ended', arg: won(6, 4, false) },
    { event: 'take', arg: { stamina: '12', luck: '4' } }, // luck not shown: its text stays
    { event: 'state' },
  ];
  const expected = native([{ op: 'carryOver', events }])[0];
  const rules = core.carryOver();
  const got = events.map(({ event, arg }) => {
    if (event === 'take') {
      const { texts, refusal } = rules.take(arg);
      return { texts: texts ?? null, refusal: refusal ?? '', canTake: rules.canTake, canUndo: rules.canUndo };
    }
    if (event === 'undo') return { texts: rules.undo() ?? null, canTake: rules.canTake, canUndo: rules.canUndo };
    if (event === 'started') rules.fightStarted();
    else if (event === 'ended') rules.fightEnded(arg);
    else if (event === 'changed') rules.fieldsChanged();
    return { canTake: rules.canTake, canUndo: rules.canUndo };
  });
  assert.deepEqual(got, expected);
  assert.deepEqual(expected[3].texts, { stamina: '7', luck: '8' });
  // "Can undo" is its own state (both sides share the marshalling: said outright).
  assert.deepEqual([expected[3].canTake, expected[3].canUndo], [false, true]);
  assert.deepEqual([expected[4].canTake, expected[4].canUndo], [true, false]);
  assert.match(expected[14].refusal, /Stärke oder Glück/);
  assert.deepEqual(expected[17].texts, { stamina: '6', luck: '4' });
});

test('the adventure sheet answers as the native one, action for action', () => {
  const hero = (skill, stamina, luck) => ({ skill, stamina, luck });
  const actions = [
    { action: 'rollHero', arg: { hero: hero('', '', '0'), dice: [4, 3, 5, 2] } },
    { action: 'setProvisions', arg: { count: 2 } },
    { action: 'goTo', arg: { section: '1', hero: hero('10', '20', '8') } },
    { action: 'addItem', arg: { name: 'Laterne', count: 1 } },
    { action: 'goTo', arg: { section: '48', hero: hero('10', '20', '8') } },
    { action: 'recordFight', arg: { sheet: readme(), result: 'Sieg mit Stärke 13, Glück 7', chance: 0.75 } },
    { action: 'eat', arg: { hero: hero('10', '13', '7') } },
    { action: 'fightStarted' },
    { action: 'eat', arg: { hero: hero('10', '17', '7') } }, // refused
    { action: 'fightEnded' },
    { action: 'carryOver', arg: { before: hero('10', '17', '7'), result: hero('10', '25', '7') } }, // capped
    { action: 'restore', arg: { value: 'luck', hero: hero('10', '20', '2'), raiseLuck: true } },
    { action: 'returnTo', arg: { index: 0, hero: hero('10', '20', '9') } },
    { action: 'setNotes', arg: { notes: 'Der Zauberer lügt.' } },
    { action: 'editItem', arg: { index: 0, name: '', count: 1 } }, // refused: no name
    { action: 'undo' }, { action: 'undo' }, { action: 'redo' },
    { action: 'setStart', arg: { value: 'skill', typed: '11' } },
    { action: 'setStart', arg: { value: 'luck', typed: 'elf' } }, // refused
    { action: 'removeItem', arg: { index: 0 } },
    { action: 'setGold', arg: { count: 1e7 } }, // refused
    // What the file could not hold, the sheet refuses, so that its file always opens.
    { action: 'recordFight', arg: { sheet: readme(), result: 'Unentschieden', chance: 1.5 } },
    { action: 'recordFight', arg: { sheet: readme(), result: 'x'.repeat(101), chance: null } },
    { action: 'goTo', arg: { section: '7', hero: hero('10', '9'.repeat(65), '8') } },
    { action: 'goTo', arg: { section: 'Tor\t7', hero: hero('10', '20', '8') } },
    { action: 'setStart', arg: { value: 'stamina', typed: '20 ' } },
    { action: 'addItem', arg: { name: 'Seil', count: -2 } },
    // The journal's fight to fight again: its monsters and mode, the page's hero; none during a fight.
    { action: 'journalFight', arg: { index: 0, sheet: sheetOf({ stamina: '7' }, [['9', '9']], true) } },
    { action: 'fightStarted' },
    { action: 'journalFight', arg: { index: 0, sheet: sheetOf({ stamina: '7' }, [['9', '9']], true) } },
    { action: 'fightEnded' },
    { action: 'load', arg: null },
  ];
  const expected = native([{ op: 'adventure', actions }])[0];
  const sheet = core.adventureSheet();
  const got = actions.map(({ action, arg }) => {
    switch (action) {
      case 'rollHero': return sheet.rollHero(arg.hero, arg.dice);
      case 'setProvisions': return sheet.setProvisions(arg.count);
      case 'setGold': return sheet.setGold(arg.count);
      case 'setStart': return sheet.setStart(arg.value, arg.typed);
      case 'goTo': return sheet.goTo(arg.section, arg.hero);
      case 'returnTo': return sheet.returnTo(arg.index, arg.hero);
      case 'addItem': return sheet.addItem(arg.name, arg.count);
      case 'editItem': return sheet.editItem(arg.index, arg.name, arg.count);
      case 'removeItem': return sheet.removeItem(arg.index);
      case 'recordFight': return sheet.recordFight(arg.sheet, arg.result, arg.chance);
      case 'eat': return sheet.eat(arg.hero);
      case 'carryOver': return sheet.carryOver(arg.before, arg.result);
      case 'restore': return sheet.restore(arg.value, arg.hero, arg.raiseLuck);
      case 'setNotes': return sheet.setNotes(arg.notes);
      case 'load': return sheet.load(arg);
      case 'journalFight': return sheet.journalFight(arg.index, arg.sheet);
      default: return sheet[action]();
    }
  });
  assert.deepEqual(got, expected);
  assert.deepEqual(expected[0].hero, hero('10', '20', '8'));
  assert.equal(expected[0].tickLuck, true);
  assert.equal(expected[5].adventure.kampfbuch[0].abschnitt, '48');
  // The fight's chance reaches the page with its entry (both sides share the marshalling: said outright).
  assert.equal(expected[5].adventure.kampfbuch[0].siegchance, 0.75);
  assert.equal(expected[8].message, 'Während eines Kampfes bleiben Held und Abschnitt, wie sie sind: erst nach dem Kampf.');
  assert.deepEqual(expected[10].hero, hero('10', '20', '7'));
  assert.deepEqual(expected[12].hero, hero('10', '20', '8'));
  assert.equal(expected[16].redoName, 'Hierher zurückkehren');
  assert.equal(expected[17].redoName, 'Notizen ändern');
  assert.equal(expected[19].message, 'Der Anfangswert von Glück muss eine ganze Zahl sein.');
  assert.deepEqual(expected.slice(22, 28).map((e) => [e.done, e.message]), [
    [false, 'Die Siegchance muss eine Zahl von 0 bis 1 sein. Dieser Kampf wurde nicht eingetragen.'],
    [false, 'Der Text von „Ergebnis“ ist länger als 100 Zeichen. Dieser Kampf wurde nicht eingetragen.'],
    [false, 'Der Text von „Stärke“ ist länger als 64 Zeichen.'],
    [false, 'Der Abschnitt darf keine Tabulatoren oder anderen Steuerzeichen enthalten.'],
    [false, 'Der Anfangswert von Stärke muss eine ganze Zahl sein.'],
    [false, 'Die Anzahl muss zwischen 0 und 999999 liegen.'],
  ]);
  const fought = readme();
  assert.deepEqual(expected[28], { sheet: { ...fought, hero: sheetOf({ stamina: '7' }, []).hero },
    message: 'Kampf aus dem Kampfbuch geladen: Monster, Kampfweise und Sonderregeln ersetzen die bisherigen; '
      + 'der Held bleibt, wie er ist. Rückgängig holt den vorigen Kampf zurück.' });
  assert.deepEqual(expected[30], { sheet: null, message: 'Während eines Kampfes wird kein anderer Kampf geladen.' });
  assert.equal(expected.at(-1).begun, false);
  // A file's adventure comes back whole through the page's core: the page
  // sees each visit's values on arrival, the file holds the whole sheet of it.
  const file = readFileSync(path.join(fixtures, 'abenteuer.fehdomat'));
  const { adventure, ...fight } = core.sheetFromFile(file).sheet;
  const shown = sheet.load(adventure).adventure;
  assert.deepEqual(shown.weg.map((v) => v.ankunft), adventure.weg.map(({ ankunft: a }) =>
    ({ gewandheit: a.gewandheit, staerke: a.staerke, glueck: a.glueck })));
  assert.deepEqual({ ...shown, weg: [] }, { ...adventure, weg: [] });
  assert.equal(sheet.file(fight), file.toString('utf8'));
  assert.equal(core.adventureSheet().file(fight), core.sheetToFile(fight)); // none kept: version 1
});

test('the adventure sheet takes any text the page has, and refuses counts that are no whole number', () => {
  const hero = { skill: '10', stamina: '20', luck: '8' };
  const sheet = core.adventureSheet();
  sheet.goTo('1', hero);
  // Lone surrogates cannot be UTF-8: written as U+FFFD, as everywhere else.
  assert.equal(sheet.setNotes('Troll \ud83d').adventure.notizen, 'Troll \ufffd');
  assert.equal(sheet.addItem('Dolch \udc00', 1).adventure.gegenstaende[0].name, 'Dolch \ufffd');
  const broken = sheetOf({ stamina: '1\ud83d' }, [['5', '5']]);
  const file = core.sheetFromFile(sheet.file(broken)).sheet;
  assert.equal(file.hero.stamina, '1\ufffd');
  assert.equal(file.adventure.notizen, 'Troll \ufffd');
  const carry = core.carryOver();
  assert.doesNotThrow(() => carry.take({ stamina: '\ud800', luck: '7' }));
  // A fraction is the page's fault, not a count to cut down; nothing changes.
  const before = sheet.state;
  for (const act of [() => sheet.setProvisions(2.5), () => sheet.setGold(0.1), () => sheet.addItem('Seil', 1.5),
    () => sheet.editItem(0.5, 'Seil', 1), () => sheet.removeItem(0.5), () => sheet.returnTo(0.9, hero)]) {
    assert.throws(act, /no whole number/);
  }
  assert.deepEqual(sheet.setNotes('Troll \ufffd'), { ...before, done: false, message: '', hero: null });
});

test('a stop asked for inside a roll ends the fight at that roll, whatever it returns', async (t) => {
  // The same fight twice: once the third roll answers -1 (the script's end),
  // once it stops the fight and still returns a number. Both end there.
  const play = async (fast, stopInside) => {
    let rolls = 0;
    const lines = [];
    const control = new AbortController(); // a fast fight runs inside fight() until its first pause
    const roll = () => {
      if (++rolls < 3) return 7;
      if (!stopInside) return -1;
      control.abort();
      return 7;
    };
    const handle = core.fight(sheetOf({ stamina: '50', fast }, [['50', '8']]), {
      lines: (batch) => lines.push(...batch.texts()),
      rollFast: roll,
      rollAnimated: async () => roll(),
      ask: () => false,
      simultaneous: () => false,
      luckTicked: () => false,
    }, { passMs: 0, signal: control.signal });
    const end = await handle.done;
    return { lines, outcome: end.result.outcome, rolls };
  };
  for (const fast of [true, false]) {
    await t.test(fast ? 'rollFast' : 'rollAnimated', async () => {
      const stoppedInside = await play(fast, true);
      assert.deepEqual(stoppedInside, await play(fast, false));
      assert.equal(stoppedInside.outcome, 'stopped');
      assert.equal(stoppedInside.rolls, 3);
    });
  }
});

test('the largest solve the limits allow fits a core; a larger one is too large, not a failure', async () => {
  const duel = (stamina) => sheetOf({ stamina, skill: '10', luckTicked: true, luck: '12', minLuck: '0', fast: false },
    [[stamina, '10']]);
  const largest = await oddsCore.analyse(core.setup(duel('1180')).state, false).done;
  assert.ok(largest.analysis.best, largest.analysis.bestRefused ?? 'refused');
  oddsCore.release(largest.solve);
  const larger = await oddsCore.analyse(core.setup(duel('1200')).state, false).done;
  assert.equal(larger.analysis.best, null);
  assert.match(larger.analysis.bestRefused, /zu groß/);
  assert.ok(larger.analysis.noLuck, 'without luck tests it still fits');
});

// The player's own dice: each roll the player makes is asked for in the fight's
// order, saying what it is for, with where the fight stands; the fight writes
// what the same dice thrown write. The entry of a roll's dice is the core's.
test("own dice: asked in the fight's order, and the lines the same dice write", async (t) => {
  const sheet = three(true);
  const dice = diceFor(21, 400);
  const answers = ['ja', 'nein', 'ja', 'ja', 'nein', 'ja', 'nein'];
  const play = async (ownDice) => {
    let rolled = 0;
    let asked = 0;
    const prompts = [];
    const lines = [];
    const next = () => dice[rolled++];
    const host = {
      lines: (batch) => lines.push(...batch.texts()),
      rollFast: next,
      rollAnimated: async () => next(),
      ask: async () => answers[asked++ % answers.length] === 'ja',
      simultaneous: () => true,
      luckTicked: () => true,
    };
    if (ownDice) {
      host.rollOwn = async (now) => {
        prompts.push({ ...now.roll, heroStamina: now.state.heroStamina });
        return next();
      };
    }
    const end = await core.fight(sheet, host, ownDice ? { ownDice } : {}).done;
    return { lines, result: end.result, prompts, rolled };
  };
  const thrown = await play(null);
  for (const own of ['all', 'hero']) {
    await t.test(own, async () => {
      const entered = await play(own);
      assert.deepEqual(entered.lines, thrown.lines);
      assert.deepEqual(entered.result, thrown.result);
      const kinds = new Set(entered.prompts.map((p) => p.prompt.replace(/\d+/g, 'N')));
      if (own === 'all') {
        assert.equal(entered.prompts.length, thrown.rolled); // every roll was asked for
        assert.ok(kinds.has('Wurf für Monster N (Gewandheit N)'));
        assert.deepEqual(entered.prompts[0], { prompt: 'Wurf für Monster 1 (Gewandheit 7)', dice: 2, gives: 'Kampfkraft',
          add: 7, against: null, heroStamina: 19 });
      } else {
        assert.ok(entered.prompts.length < thrown.rolled && entered.prompts.length > 0);
        assert.ok(!kinds.has('Wurf für Monster N (Gewandheit N)'));
      }
      assert.ok(kinds.has('Dein Wurf') && kinds.has('Abwehr gegen Monster N'), [...kinds].join(' | '));
      assert.ok(kinds.has('Glück versuchen — dein Wurf (Glück N)'), [...kinds].join(' | '));
    });
  }
  // A stop while the player rolls ends the fight there; what no two dice show stops it too.
  for (const answer of [-1, 13]) {
    const end = await core.fight(sheet, {
      lines: () => {}, rollOwn: async () => answer, rollAnimated: async () => 7, ask: async () => false,
      simultaneous: () => true, luckTicked: () => false,
    }, { ownDice: 'all' }).done;
    assert.equal(end.result.outcome, 'stopped');
    assert.equal(end.result.rounds, 1);
  }

  // The entry, step by step: refusals change nothing.
  const roll = { prompt: 'Dein Wurf', dice: 2, gives: 'Kampfkraft', add: 10, against: null };
  assert.deepEqual(core.diceEntry(roll, [], { key: '3' }),
    { faces: [3], refusal: '', summary: '3 + …', complete: false, labels: ['Würfel 1: drei', 'Würfel 2: leer'] });
  assert.deepEqual(core.diceEntry(roll, [3], { key: '7' }).faces, [3]);
  assert.equal(core.diceEntry(roll, [3], { key: '7' }).refusal, 'Ein Würfel zeigt 1 bis 6, nicht 7.');
  assert.equal(core.diceEntry(roll, [3], { key: 'x' }).refusal, 'Das ist keine Augenzahl: ein Würfel zeigt 1 bis 6.');
  assert.equal(core.diceEntry(roll, [3], { take: true }).refusal, 'Noch einen Würfel eingeben, dann zählt der Wurf.');
  assert.deepEqual(core.diceEntry(roll, [3, 5], { key: '1' }).faces, [3, 5]);
  assert.deepEqual(core.diceEntry(roll, [3, 5], { back: true }).faces, [3]);
  assert.deepEqual(core.diceEntry(roll, [3, 5], { take: true }),
    { faces: [3, 5], refusal: '', summary: '3 + 5 = 8 · Kampfkraft 18', complete: true, labels: ['Würfel 1: drei', 'Würfel 2: fünf'] });
  assert.throws(() => core.diceEntry(roll, [9], { take: true }), /Kein Würfel/);
  // The rolls between fights.
  assert.deepEqual(core.ownRolls('luck', '9').rolls, [{ prompt: 'Glück testen (Glück 9)', dice: 2, gives: '', add: 0, against: 9 }]);
  assert.match(core.ownRolls('luck', 'neun').error, /kein gültiger Integerwert/);
  assert.deepEqual(core.ownRolls('hero').rolls.map((r) => [r.prompt, r.dice]),
    [['Gewandheit: ein Würfel + 6', 1], ['Stärke: zwei Würfel + 12', 2], ['Glück: ein Würfel + 6', 1]]);
});
