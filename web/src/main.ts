// Fehdomat im Browser: the sheet, the fight in its worker, the log, the dice,
// the chances and the files, wired together. Each capability is its own module.
import type { Chances, FightResult, Sheet } from '@core/fehdomat-core.js';
import { LiveChances } from './chances/client';
import { duringFightText, showFigures } from './chances/percent';
import type { ChancesView } from './chances/view';
import { DiceStrip } from './dice/dicestrip';
import { OwnDicePad } from './dice/owndice';
import { OwnDiceSetting } from './dice/owndicesetting';
import { FightClient } from './fight/client';
import { FightView } from './fightview';
import { download } from './files/download';
import { HeroFiles } from './files/herofiles';
import { wireHelp } from './help';
import { LOADING_TEXT, loadFailedReason, loadFailedText, loadPageCore } from './loading';
import { LogView } from './log/logview';
import { MessageBox, sentence } from './message';
import { LuckDialog } from './question/luckdialog';
import { keep, restore } from './sheet/keep';
import { SheetLoads } from './sheet/loads';
import type { SheetChange } from './sheet/sheetform';
import { SheetForm } from './sheet/sheetform';
import { FightRules } from './rules/fightrules';
import { absorbDoubleTaps } from './taps';
import { registerServiceWorker } from './offline';
import { BetweenFights } from './betweenfights';
import { wireMenus } from './menus';
import { wireAdventure } from './adventure/page';

const $ = <T extends HTMLElement>(id: string) => document.getElementById(id) as T;

const log = new LogView($('ListBox1'));
const dice = new DiceStrip($('PaintBox1'));
const question = new LuckDialog($('luckDialog'));
const messages = new MessageBox($('messageDialog'));
const statusText = $('statusText');
const oddsDisplay = $('oddsDisplay');
const inputError = $('inputError');
const fightButton = $<HTMLButtonElement>('Button1');
const stopButtons = [$<HTMLButtonElement>('stopFight'), $<HTMLButtonElement>('stopFightMenu')];
const view = new FightView($('switchView'), [$('menubar'), $('linkNotice')],
  [$('heroActions'), document.querySelector('.statusbar')!]);
let autoAnswer = false;
// The chances of the question open, where they come after it (the fight's solve was under way).
type Came = { chances: Chances | null; now: { text: string; known: boolean } };
let chancesCame: ((came: Came) => void) | null = null;
let fighting = false;

// ---- The core: loaded once by the page, handed to the workers ----
statusText.textContent = LOADING_TEXT;
const loaded = loadPageCore();
const compiledCore = loaded.then((l) => l.module);
const core = loaded.then((l) => l.core);
loaded.catch((error) => {
  statusText.textContent = loadFailedText;
  void messages.show(loadFailedText, loadFailedReason(error));
});

// ---- The player's own dice, where they roll them ----
const ownDicePad = new OwnDicePad(core, dice);
ownDicePad.stopFight = () => fight.stop();

// ---- The sheet: the hero, the monsters and the book's own rules ----
const rules = new FightRules(core, [$<HTMLButtonElement>('flee'), $<HTMLButtonElement>('fleeMenu')], () => fight.flee());
const form = new SheetForm(rules);
// Whatever acts on the sheet waits while one is on its way into the fields.
const loads = new SheetLoads();

function showStatus(text: string) {
  statusText.textContent = text;
  storageWarning = '';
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
// The warning that the browser keeps nothing stays until a fight's result or a saved file takes its place.
let storageWarning = '';
// What the next visit shows in the status line: how the last fight ended, and no other
// message, which belongs to its moment.
let resultStatus = '';
function keepNow() {
  clearTimeout(keepTimer);
  const kept = storage !== null && keep(storage, { sheet: form.read(), status: resultStatus });
  // Said once: the player should save the hero as a file instead.
  if (!kept && !refusedToKeep) {
    refusedToKeep = true;
    storageWarning = 'Der Browser behält den Helden nicht (Speicher voll oder gesperrt): bitte als Datei speichern.';
    statusText.textContent = storageWarning;
  }
}
function keepSoon() {
  clearTimeout(keepTimer);
  keepTimer = setTimeout(keepNow, 300);
}
addEventListener('pagehide', keepNow);
const ownDice = new OwnDiceSetting(storage);
document.addEventListener('visibilitychange', () => document.visibilityState === 'hidden' && keepNow());

// ---- The chance of victory ----
let actedOnSheet = false; // KAMPF or Chancen pressed: from then on an empty field is worth a word
function actOnSheet() {
  actedOnSheet = true;
  if (!live.latest.analysis && !live.latest.victories) inputError.textContent = live.latest.error ?? ''; // its reason now shows
}
const live = new LiveChances({
  show({ analysis, victories, error, pending }) {
    // A phone shows no tool tips: the reason stands under the sheet. An empty
    // field of a sheet not yet filled is no fault until the player acts.
    const blank = error?.startsWith("''") && !actedOnSheet;
    const chances = analysis ?? victories;
    // A chance refused (too large, not exact) says why there too, as a note rather than an error.
    inputError.textContent = chances ? chances.refusalReasons : blank ? '' : error ?? '';
    inputError.classList.toggle('error', !chances);
    if (fighting) return;
    showFigures(oddsDisplay, chances ? chances.liveText : 'Siegchance: –');
    oddsDisplay.title = chances ? chances.refusalReasons : blank ? '' : error ?? '';
    oddsDisplay.classList.toggle('pending', pending);
    chancesView?.update(live.latest, pending);
  },
}, () => ({ sheet: form.read(), simultaneous: form.simultaneous }), compiledCore, () => loads.settled());

// ---- The fight ----
const fight = new FightClient({
  waitingForCore() {
    statusText.textContent = LOADING_TEXT;
  },
  refused({ error }) {
    void messages.show(sentence(error.message)).then(() => {
      const field = form.field(error.field.kind, error.field.row);
      field?.focus();
      field?.select();
    });
  },
  started(flight) {
    fighting = true;
    document.body.classList.add('fighting');
    rules.fightStarted(flight);
    ownDice.lock(true);
    adventure.fightStarted(fightSheet, fightChance, fightOwnDice !== 'off');
    autoAnswer = false;
    question.fightStarted();
    log.clear();
    statusText.textContent = storageWarning;
    resultStatus = '';
    between.fightStarted();
    view.fightStarted();
    for (const b of stopButtons) {
      b.hidden = false;
      b.disabled = false;
    }
    showFigures(oddsDisplay, duringFightText(null));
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
  async ownRoll(roll, signal) {
    const faces = await ownDicePad.ask(roll, true, signal);
    return faces ? faces[0] + faces[1] : null;
  },
  async ask({ text, chances, coming }, signal) {
    // The fight's solve still under way: the question comes at once, its chances follow (answered by
    // the odds, it waits for them, and the display says why).
    const later = coming === undefined ? null : new Promise<Came>((resolve) => { chancesCame = resolve; });
    if (coming !== undefined) showFigures(oddsDisplay, coming.display);
    if (later && autoAnswer) chances = (await later).chances;
    if (autoAnswer && chances && !chances.undecided) return chances.adviseYes ? 'yes' : 'no';
    if (chances?.nowText) showFigures(oddsDisplay, chances.nowText);
    const advises = (c: Chances | null) => c !== null && c.yes !== null;
    void later?.then(({ chances: c, now }) => {
      question.update(c ? c.text : null, advises(c));
      // The solve is done, or given up: the display no longer says it is under way.
      showFigures(oddsDisplay, c?.nowText || now.text);
      oddsDisplay.classList.toggle('pending', !c?.nowText && !now.known);
    });
    // While the hero flees, the question says what each answer leaves, and advises nothing.
    const waiting = coming && !chances ? coming.question : null;
    const answer = await question.ask(text, chances ? chances.text : waiting, signal, advises(chances));
    chancesCame = null;
    autoAnswer ||= answer !== 'abort' && question.autoAnswerTicked;
    return answer;
  },
  chancesCame(came) {
    chancesCame?.(came);
    chancesCame = null;
  },
  odds(text, known, canFlee, fleeLabel) {
    rules.canFlee(canFlee, fleeLabel);
    if (question.open) return;
    showFigures(oddsDisplay, text);
    oddsDisplay.classList.toggle('pending', !known);
  },
  finished(message) {
    fighting = false;
    document.body.classList.remove('fighting');
    rules.fightFinished();
    ownDice.lock(false);
    for (const b of stopButtons) b.disabled = true;
    stopButtons[0].hidden = true;
    let result: FightResult | null = null;
    if (message.type === 'failed') showStatus(message.message);
    else if (!message.end.error) result = message.end.result;
    // A fight stopped for another sheet leaves the status to that sheet's load.
    if (result && !(stoppedForSheet && result.outcome === 'stopped')) showStatus(result.text);
    stoppedForSheet = false;
    resultStatus = result ? result.text : '';
    between.fightEnded(result);
    adventure.fightEnded(result ? result.text : null);
    oddsDisplay.classList.remove('pending');
    live.inputChanged();
  },
}, compiledCore);

// What the fight is, and its chance where the live chance is for it, for the journal.
let fightSheet = form.read();
let fightChance: number | null = null;
let fightOwnDice = ownDice.mode;
fightButton.addEventListener('click', async () => {
  actOnSheet();
  if (!fighting) ownDicePad.cancel(); // a roll between fights waits: called off, the fight comes
  // A sheet still on its way (a link, a file, the adventure at the start) is the one fought.
  await loads.settled();
  fightSheet = form.read();
  const { analysis, victories } = live.latest;
  const best = analysis ? analysis.best?.victory : victories?.best;
  fightChance = best != null && !oddsDisplay.classList.contains('pending') && !fighting ? best : null;
  fightOwnDice = ownDice.mode;
  fight.start(fightSheet, liveStates(), fightOwnDice);
});
const liveStates = () => ({ simultaneous: form.simultaneous, luckTicked: form.luckTicked });
for (const b of stopButtons) b.addEventListener('click', () => fight.stop());
// Escape stops the fight where it stands, unless a dialog or a menu has it.
document.addEventListener('keydown', (event) => {
  if (event.key !== 'Escape' || !fighting || event.defaultPrevented || document.querySelector('dialog[open]')) return;
  event.preventDefault();
  fight.stop();
});

form.addEventListener('changed', (event) => {
  const { edited, control } = (event as CustomEvent<SheetChange>).detail;
  fight.liveStatesChanged(liveStates());
  live.inputChanged();
  if (edited) {
    statusText.textContent = storageWarning; // an old status goes with the edit, the warning stays
    resultStatus = '';
    // Only Stärke and Glück are a result's to overwrite, as on the desktop.
    if (control === form.Edit4 || control === form.Edit8) between.fieldsChanged();
  }
  adventure.heroChanged();
  adventure.library.changed();
  keepSoon();
});

// A whole sheet replaces the one shown: a fight under way stops first, as at
// KAMPF, so that no fight plays on values the fields no longer show.
let stoppedForSheet = false;
function replaceSheet(sheet: Sheet) {
  if (fight.running) {
    stoppedForSheet = true;
    fight.stop();
  }
  form.apply(sheet);
  between.fieldsChanged();
}

// ---- Fight after fight ----
const carryOver = $<HTMLButtonElement>('carryOver');
const between = new BetweenFights(
  {
    carryOver, undoCarryOver: $('undoCarryOver'), testLuck: $('testLuck'), oneDie: $('oneDie'),
    twoDice: $('twoDice'),
  },
  form, dice, core, messages, showStatus, ownDicePad, () => ownDice.mode !== 'off',
);
// ---- The adventure sheet ----
let rollingTimer: ReturnType<typeof setTimeout> | undefined;
const adventure = wireAdventure({
  core,
  storage,
  readHero: () => ({ skill: form.Edit5.value, stamina: form.Edit4.value, luck: form.Edit8.value }),
  writeHero: (hero) => {
    if (form.setHeroValues(hero)) between.fieldsChanged();
  },
  tickLuck: () => form.tickLuck(),
  forgetResult: () => between.forgetResult(),
  readSheet: () => form.read(),
  applyFight: (sheet) => {
    view.show(false);
    replaceSheet(sheet);
  },
  loading: (load) => loads.during(load),
  async throwHeroDice() {
    if (ownDice.mode !== 'off') { // each value with the dice the book names
      const { rolls } = (await core).ownRolls('hero');
      const entered: number[][] = [];
      for (const roll of rolls ?? []) {
        const faces = await ownDicePad.ask(roll, false);
        if (!faces) return null;
        entered.push(faces);
      }
      return [entered[0][0], entered[1][0], entered[1][1], entered[2][0]];
    }
    // Two throws: Gewandheit and Glück, then Stärke; in view wherever the player is.
    clearTimeout(rollingTimer);
    document.body.classList.add('rolling');
    try {
      const thrown = async () => (form.CheckBox1.checked ? dice.throwAtOnce(2) : await dice.roll(2));
      const [skill, luck] = await thrown();
      const stamina = await thrown();
      return [skill + 1, stamina[0] + 1, stamina[1] + 1, luck + 1];
    } finally {
      // The last faces stay a moment, as on the strip.
      rollingTimer = setTimeout(() => document.body.classList.remove('rolling'), 1200);
    }
  },
  status: showStatus,
  error: (text, reason) => messages.show(text, reason),
});
between.adjust = (before, result) => {
  const skill = form.Edit5.value;
  const written = adventure.keeper.carryOver({ skill, ...before }, { skill, ...result });
  return { stamina: written.stamina, luck: written.luck };
};

// On a phone the won fight's result is carried over from the fight's own bar.
const carryOverBar = $<HTMLButtonElement>('carryOverBar');
carryOver.addEventListener('availability', () => { carryOverBar.hidden = carryOver.disabled; });
carryOverBar.addEventListener('click', () => carryOver.click());
$('newFight').addEventListener('click', () => {
  if (fight.running) showStatus('Ein neuer Kampf geht erst, wenn dieser zu Ende ist.');
  else {
    view.show(false);
    form.newFight();
  }
});
// The strip shows the player's dice while their roll waits: a tap there throws nothing over them.
const rollForNothing = () => {
  if (!dice.rolling && !fight.running && !ownDicePad.waiting) void dice.roll(2);
};
$('PaintBox1').addEventListener('click', rollForNothing);
$('PaintBox1').addEventListener('keydown', (event) => {
  if (event.key === 'Enter' || event.key === ' ') {
    event.preventDefault();
    rollForNothing();
  }
});

// A word that only confirms an act stands a moment; then the line it covered
// (how the fight ended, say) comes back, unless something else took its place.
const CONFIRMED_MS = 2500;
let confirmedTimer: ReturnType<typeof setTimeout> | undefined;
let covered: string | null = null;
function confirmBriefly(text: string) {
  covered ??= statusText.textContent ?? '';
  statusText.textContent = text;
  clearTimeout(confirmedTimer);
  confirmedTimer = setTimeout(() => {
    if (statusText.textContent === text) statusText.textContent = covered;
    covered = null;
  }, CONFIRMED_MS);
}

// ---- The log ----
$('copyLog').addEventListener('click', async () => {
  try {
    await navigator.clipboard.writeText(log.store.allText());
    confirmBriefly('Protokoll kopiert.');
  } catch {
    showStatus('Das Protokoll konnte nicht kopiert werden.');
  }
});
$('saveLog').addEventListener('click', () => download('Kampf.txt', log.store.allText(), 'text/plain'));

// ---- Hero files and links ----
const linkNotice = $('linkNotice');
const takeBackMenu = $<HTMLButtonElement>('takeBackMenu');
const files = new HeroFiles(core, {
  read: () => form.read(),
  fileText: () => adventure.fileText(),
  apply: (sheet, from) => {
    const { adventure: kept, ...fight } = sheet;
    replaceSheet(fight);
    if (from.link) return; // a link holds the fight alone: the adventure stays
    adventure.keeper.load(kept);
    void adventure.library.fileOpened(from.name, kept !== undefined);
  },
  setAside: () => adventure.library.saveNow(),
  status: showStatus,
  error: (text, reason) => messages.show(text, reason),
  // A notice that covers nothing, and the menu's item until the next link or a reload.
  offerTakeBack: (offered) => {
    linkNotice.hidden = !offered;
    takeBackMenu.hidden = !offered;
  },
});
const fileInput = $<HTMLInputElement>('heroFileInput');
$('openHero').addEventListener('click', () => fileInput.click());
fileInput.addEventListener('change', () => {
  const file = fileInput.files?.[0];
  fileInput.value = '';
  if (file) void loads.during(files.open(file));
});
$('saveHero').addEventListener('click', () => void files.save());
$('copyLink').addEventListener('click', async () => {
  const link = await files.link(location.href);
  try {
    await navigator.clipboard.writeText(link);
    confirmBriefly('Link kopiert.');
  } catch {
    showStatus(link);
  }
});
for (const id of ['takeBack', 'takeBackMenu']) $(id).addEventListener('click', () => files.takeBack());
$('dismissNotice').addEventListener('click', () => { linkNotice.hidden = true; });
const openLinkInAddress = async () => {
  if (await files.openLink(location.hash)) history.replaceState(null, '', location.pathname + location.search);
};
addEventListener('hashchange', () => void loads.during(openLinkInAddress()));

// ---- The Chancen view, loaded when first opened ----
let chancesView: ChancesView | null = null;
$('Button3').addEventListener('click', async () => {
  actOnSheet();
  await loads.settled();
  const chances = (chancesView ??= new (await import('./chances/view')).ChancesView($('chancesDialog')));
  chances.update(live.latest, oddsDisplay.classList.contains('pending') && !fighting);
  chances.open();
});

// ---- Menus and keys ----
const button = (id: string) => $<HTMLButtonElement>(id);
wireMenus([
  { key: 'Enter', button: fightButton },
  { key: 'KeyK', alt: true, button: fightButton },
  { key: 'KeyC', alt: true, button: button('Button3') },
  { key: 'o', button: button('openHero') },
  { key: 's', button: button('saveHero') },
  { key: 'n', button: button('newFight') },
  { key: 'u', button: carryOver },
  { key: 'l', button: button('testLuck') },
  { key: '1', button: button('oneDie') },
  { key: '2', button: button('twoDice') },
  { key: 'b', button: button('showAdventure') },
]);
wireHelp($('quickGuide'), $('about'));
absorbDoubleTaps();

// ---- Leaving: the workers go with the page ----
// A page kept in the back-forward cache would come back without them: it loads anew instead.
addEventListener('pagehide', () => {
  fight.terminate();
  live.terminate();
});
addEventListener('pageshow', (event: PageTransitionEvent) => {
  if (event.persisted) location.reload();
});

// The loading notice stays until the page's core and both workers' cores are
// there (WebKit can take many seconds for the workers after a page that
// solved a large fight); a KAMPF meanwhile waits for them and then plays.
void Promise.all([loaded, fight.ready, live.ready]).then(() => {
  if (statusText.textContent === LOADING_TEXT) statusText.textContent = keptStatus;
}, () => {});

// ---- Start: the kept sheet, then a link's ----
const kept = storage && restore(storage);
const keptStatus = kept ? kept.status : '';
resultStatus = keptStatus;
if (kept) form.apply(kept.sheet);
// The adventure open when the page was left comes back before a link's fight.
void loads.during(adventure.library.start().catch(() => false).then(() => openLinkInAddress()));
live.inputChanged();
registerServiceWorker();
