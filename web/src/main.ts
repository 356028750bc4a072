// Fehdomat im Browser: the sheet, the fight in its worker, the log, the dice,
// the chances and the files, wired together. Each capability is its own module.
import type { FightResult } from '@core/fehdomat-core.js';
import { LiveChances } from './chances/client';
import { duringFightText } from './chances/percent';
import { pageCore } from './core';
import { DiceStrip } from './dice/dicestrip';
import { FightClient } from './fight/client';
import { download } from './files/download';
import { HeroFiles } from './files/herofiles';
import { LogView } from './log/logview';
import { MessageBox } from './message';
import { LuckDialog } from './question/luckdialog';
import { CarryOverRules } from './sheet/carryover';
import { keep, restore } from './sheet/keep';
import { SheetForm } from './sheet/sheetform';
import { registerServiceWorker } from './offline';

const $ = <T extends HTMLElement>(id: string) => document.getElementById(id) as T;

const form = new SheetForm();
const log = new LogView($('ListBox1'));
const dice = new DiceStrip($('PaintBox1'));
const question = new LuckDialog($('luckDialog'));
const messages = new MessageBox($('messageDialog'));
const carry = new CarryOverRules();
const core = pageCore();
const statusText = $('statusText');
const oddsDisplay = $('oddsDisplay');
const fightButton = $<HTMLButtonElement>('Button1');
const menuItems = (ids: string[]) => ids.map((id) => $<HTMLButtonElement>(id));
const diceItems = menuItems(['testLuck', 'oneDie', 'twoDice']);
let lastResult: FightResult | null = null;
let autoAnswer = false;
let fighting = false;

function showStatus(text: string) {
  statusText.textContent = text;
  keepSoon();
}

// ---- What the page keeps between visits ----
let keepTimer: ReturnType<typeof setTimeout> | undefined;
function keepNow() {
  clearTimeout(keepTimer);
  keep(localStorage, { sheet: form.read(), status: statusText.textContent ?? '' });
}
function keepSoon() {
  clearTimeout(keepTimer);
  keepTimer = setTimeout(keepNow, 300);
}
addEventListener('pagehide', keepNow);
document.addEventListener('visibilitychange', () => document.visibilityState === 'hidden' && keepNow());

// ---- The chance of victory ----
const live = new LiveChances({
  show({ analysis, error, pending }) {
    if (fighting) return;
    oddsDisplay.textContent = analysis ? analysis.liveText : 'Siegchance: –';
    oddsDisplay.title = analysis ? analysis.refusalReasons : error ?? '';
    oddsDisplay.classList.toggle('pending', pending);
    chancesView?.update(live.latest, pending);
  },
}, () => ({ sheet: form.read(), simultaneous: form.simultaneous }));

// ---- The fight ----
const fight = new FightClient({
  refused({ error }) {
    void messages.show(`${error.message}.`).then(() => {
      const field = form.field(error.field.kind, error.field.row);
      field?.focus();
      field?.select();
    });
  },
  started() {
    fighting = true;
    autoAnswer = false;
    log.clear();
    statusText.textContent = '';
    carry.fightStarted();
    showCarryOver();
    for (const item of diceItems) item.disabled = true;
    oddsDisplay.textContent = duringFightText(null);
    oddsDisplay.title = '';
    oddsDisplay.classList.add('pending');
  },
  lines(bytes, kinds) {
    log.appendBatch(bytes, kinds);
  },
  async roll(signal) {
    const faces = await dice.roll(2, signal);
    return faces[0] + faces[1] + 2;
  },
  async ask({ text, chances }, signal) {
    if (autoAnswer && chances && !chances.undecided) return chances.adviseYes ? 'yes' : 'no';
    if (chances) oddsDisplay.textContent = duringFightText(Math.max(chances.yes, chances.no));
    const answer = await question.ask(text, chances ? chances.text : null, signal);
    autoAnswer ||= answer !== 'abort' && question.autoAnswerTicked;
    return answer;
  },
  odds(text, known) {
    if (question.open) return;
    oddsDisplay.textContent = text;
    oddsDisplay.classList.toggle('pending', !known);
  },
  finished(message) {
    fighting = false;
    for (const item of diceItems) item.disabled = false;
    if (message.type === 'failed') {
      showStatus(message.message);
    } else if (!message.end.error) {
      lastResult = message.end.result;
      showStatus(lastResult.text);
      carry.fightEnded(lastResult);
    }
    showCarryOver();
    oddsDisplay.classList.remove('pending');
    live.inputChanged();
  },
});

fightButton.addEventListener('click', () => fight.start(form.read(), liveStates()));
const liveStates = () => ({ simultaneous: form.simultaneous, luckTicked: form.luckTicked });

form.addEventListener('changed', (event) => {
  const { edited } = (event as CustomEvent<{ edited: boolean }>).detail;
  fight.liveStatesChanged(liveStates());
  live.inputChanged();
  if (edited) {
    statusText.textContent = '';
    carry.fieldsChanged();
    showCarryOver();
  }
  keepSoon();
});

// ---- Fight after fight ----
const carryOverItem = $<HTMLButtonElement>('carryOver');
const undoItem = $<HTMLButtonElement>('undoCarryOver');
function showCarryOver() {
  carryOverItem.disabled = !carry.canTake;
  undoItem.disabled = !carry.canUndo;
}
carryOverItem.addEventListener('click', () => {
  const taken = carry.take({ stamina: form.Edit4.value, luck: form.Edit8.value });
  if (taken.refusal) showStatus(taken.refusal);
  if (taken.texts) form.setHeroTexts(taken.texts.stamina, taken.texts.luck);
  showCarryOver();
});
undoItem.addEventListener('click', () => {
  const before = carry.undo();
  if (before) form.setHeroTexts(before.stamina, before.luck);
  showCarryOver();
});
$('newFight').addEventListener('click', () => {
  if (fight.running) showStatus('Ein neuer Kampf geht erst, wenn dieser zu Ende ist.');
  else form.newFight();
});

// ---- Dice between fights ----
async function throwDice(count: number): Promise<number> {
  const faces = form.CheckBox1.checked ? dice.throwAtOnce(count) : await dice.roll(count);
  return faces.reduce((sum, f) => sum + f + 1, 0);
}
$('testLuck').addEventListener('click', async () => {
  const c = await core;
  const check = c.testLuck(form.Edit8.value, 7);
  if (check.error !== undefined) {
    await messages.show(`${check.error}.`);
    form.Edit8.focus();
    form.Edit8.select();
    return;
  }
  const test = c.testLuck(form.Edit8.value, await throwDice(2));
  if (test.error === undefined) {
    showStatus(test.text);
    form.setHeroTexts(form.Edit4.value, String(test.luckAfter));
    carry.fieldsChanged();
    showCarryOver();
  }
});
$('oneDie').addEventListener('click', async () => showStatus(`Wurf: ${await throwDice(1)}`));
$('twoDice').addEventListener('click', async () => showStatus(`Wurf: ${await throwDice(2)}`));
$('PaintBox1').addEventListener('click', () => {
  if (!dice.rolling && !fight.running) void dice.roll(2);
});
$('PaintBox1').addEventListener('keydown', (event) => {
  if ((event.key === 'Enter' || event.key === ' ') && !dice.rolling && !fight.running) {
    event.preventDefault();
    void dice.roll(2);
  }
});

// ---- The log ----
$('copyLog').addEventListener('click', async () => {
  try {
    await navigator.clipboard.writeText(log.store.allText());
    showStatus('Protokoll kopiert.');
  } catch {
    showStatus('Das Protokoll konnte nicht kopiert werden.');
  }
});
$('saveLog').addEventListener('click', () => download('Kampf.txt', log.store.allText(), 'text/plain'));

// ---- Hero files and links ----
const takeBack = $<HTMLButtonElement>('takeBack');
const files = new HeroFiles(core, {
  read: () => form.read(),
  apply: (sheet) => {
    form.apply(sheet);
    carry.fieldsChanged();
    showCarryOver();
  },
  status: showStatus,
  error: (text, reason) => messages.show(text, reason),
  offerTakeBack: (offered) => { takeBack.hidden = !offered; },
});
const fileInput = $<HTMLInputElement>('heroFileInput');
$('openHero').addEventListener('click', () => fileInput.click());
fileInput.addEventListener('change', () => {
  const file = fileInput.files?.[0];
  fileInput.value = '';
  if (file) void files.open(file);
});
$('saveHero').addEventListener('click', () => void files.save());
$('copyLink').addEventListener('click', async () => {
  const link = await files.link(location.href);
  try {
    await navigator.clipboard.writeText(link);
    showStatus('Link kopiert.');
  } catch {
    showStatus(link);
  }
});
takeBack.addEventListener('click', () => files.takeBack());
const openLinkInAddress = async () => {
  if (await files.openLink(location.hash)) history.replaceState(null, '', location.pathname + location.search);
};
addEventListener('hashchange', () => void openLinkInAddress());

// ---- The Chancen view, loaded when first opened ----
let chancesView: { update(latest: LiveChances['latest'], pending: boolean): void } | null = null;
$('Button3').addEventListener('click', async () => {
  const { ChancesView } = await import('./chances/view');
  chancesView ??= new ChancesView($('chancesDialog'));
  chancesView.update(live.latest, oddsDisplay.classList.contains('pending') && !fighting);
  (chancesView as InstanceType<typeof ChancesView>).open();
});

// ---- Menus and keys ----
for (const menu of document.querySelectorAll<HTMLDetailsElement>('.menu')) {
  menu.addEventListener('toggle', () => {
    if (menu.open) for (const other of document.querySelectorAll<HTMLDetailsElement>('.menu')) if (other !== menu) other.open = false;
  });
  menu.addEventListener('click', (event) => {
    if ((event.target as HTMLElement).closest('.menu-items button')) menu.open = false;
  });
  menu.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && menu.open) {
      menu.open = false;
      menu.querySelector('summary')!.focus();
    }
  });
}
document.addEventListener('click', (event) => {
  if (!(event.target as HTMLElement).closest('.menu'))
    for (const menu of document.querySelectorAll<HTMLDetailsElement>('.menu')) menu.open = false;
});
const shortcuts: Record<string, string> = { Enter: 'Button1', o: 'openHero', s: 'saveHero', u: 'carryOver', l: 'testLuck', 1: 'oneDie', 2: 'twoDice' };
document.addEventListener('keydown', (event) => {
  if (!event.ctrlKey || event.altKey || event.metaKey || document.querySelector('dialog[open]')) return;
  const target = shortcuts[event.key.length === 1 ? event.key.toLowerCase() : event.key];
  if (!target) return;
  event.preventDefault();
  const button = $<HTMLButtonElement>(target);
  if (!button.disabled) button.click();
});

// ---- Start: the kept sheet, then a link's ----
const kept = restore(localStorage);
if (kept) {
  form.apply(kept.sheet);
  statusText.textContent = kept.status;
}
void openLinkInAddress();
live.inputChanged();
registerServiceWorker();
