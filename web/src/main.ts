// Fehdomat im Browser: the sheet, the fight in its worker, the log, the dice,
// the chances and the files, wired together. Each capability is its own module.
import type { FightResult } from '@core/fehdomat-core.js';
import { LiveChances } from './chances/client';
import { duringFightText } from './chances/percent';
import type { ChancesView } from './chances/view';
import { compileCore, coreFrom } from './core';
import { DiceStrip } from './dice/dicestrip';
import { FightClient } from './fight/client';
import { download } from './files/download';
import { HeroFiles } from './files/herofiles';
import { LogView } from './log/logview';
import { MessageBox } from './message';
import { LuckDialog } from './question/luckdialog';
import { keep, restore } from './sheet/keep';
import { SheetForm } from './sheet/sheetform';
import { registerServiceWorker } from './offline';
import { BetweenFights } from './betweenfights';
import { wireMenus } from './menus';

const $ = <T extends HTMLElement>(id: string) => document.getElementById(id) as T;

const form = new SheetForm();
const log = new LogView($('ListBox1'));
const dice = new DiceStrip($('PaintBox1'));
const question = new LuckDialog($('luckDialog'));
const messages = new MessageBox($('messageDialog'));
const compiledCore = compileCore();
const core = compiledCore.then(coreFrom);
const statusText = $('statusText');
const oddsDisplay = $('oddsDisplay');
const fightButton = $<HTMLButtonElement>('Button1');
let autoAnswer = false;
let fighting = false;

function showStatus(text: string) {
  statusText.textContent = text;
  keepSoon();
}

// ---- What the page keeps between visits ----
// A browser that blocks storage throws at the very access.
const storage = (() => {
  try {
    return localStorage;
  } catch {
    return null;
  }
})();
let keepTimer: ReturnType<typeof setTimeout> | undefined;
let refusedToKeep = false;
function keepNow() {
  clearTimeout(keepTimer);
  const kept = storage !== null && keep(storage, { sheet: form.read(), status: statusText.textContent ?? '' });
  // Said once: the player should save the hero as a file instead.
  if (!kept && !refusedToKeep) {
    refusedToKeep = true;
    statusText.textContent = 'Der Browser behält den Helden nicht (Speicher voll oder gesperrt): bitte als Datei speichern.';
  }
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
}, () => ({ sheet: form.read(), simultaneous: form.simultaneous }), compiledCore);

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
    between.fightStarted();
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
    let result: FightResult | null = null;
    if (message.type === 'failed') showStatus(message.message);
    else if (!message.end.error) result = message.end.result;
    if (result) showStatus(result.text);
    between.fightEnded(result);
    oddsDisplay.classList.remove('pending');
    live.inputChanged();
  },
}, compiledCore);

fightButton.addEventListener('click', () => fight.start(form.read(), liveStates()));
const liveStates = () => ({ simultaneous: form.simultaneous, luckTicked: form.luckTicked });

form.addEventListener('changed', (event) => {
  const { edited } = (event as CustomEvent<{ edited: boolean }>).detail;
  fight.liveStatesChanged(liveStates());
  live.inputChanged();
  if (edited) {
    statusText.textContent = '';
    between.fieldsChanged();
  }
  keepSoon();
});

// ---- Fight after fight ----
const between = new BetweenFights(
  {
    carryOver: $('carryOver'), undoCarryOver: $('undoCarryOver'), testLuck: $('testLuck'), oneDie: $('oneDie'),
    twoDice: $('twoDice'),
  },
  form, dice, core, messages, showStatus,
);
$('newFight').addEventListener('click', () => {
  if (fight.running) showStatus('Ein neuer Kampf geht erst, wenn dieser zu Ende ist.');
  else form.newFight();
});
const rollForNothing = () => {
  if (!dice.rolling && !fight.running) void dice.roll(2);
};
$('PaintBox1').addEventListener('click', rollForNothing);
$('PaintBox1').addEventListener('keydown', (event) => {
  if (event.key === 'Enter' || event.key === ' ') {
    event.preventDefault();
    rollForNothing();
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
    between.fieldsChanged();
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
let chancesView: ChancesView | null = null;
$('Button3').addEventListener('click', async () => {
  const view = (chancesView ??= new (await import('./chances/view')).ChancesView($('chancesDialog')));
  view.update(live.latest, oddsDisplay.classList.contains('pending') && !fighting);
  view.open();
});

// ---- Menus and keys ----
const shortcutKeys: Record<string, string> = { Enter: 'Button1', o: 'openHero', s: 'saveHero', u: 'carryOver', l: 'testLuck', 1: 'oneDie', 2: 'twoDice' };
wireMenus(Object.fromEntries(Object.entries(shortcutKeys).map(([key, id]) => [key, $<HTMLButtonElement>(id)])));

// ---- Start: the kept sheet, then a link's ----
const kept = storage && restore(storage);
if (kept) {
  form.apply(kept.sheet);
  statusText.textContent = kept.status;
}
void openLinkInAddress();
live.inputChanged();
registerServiceWorker();
