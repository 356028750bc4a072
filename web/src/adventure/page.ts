// The adventure sheet wired into the page: the keeper on the core, its view,
// "Meine Abenteuer", where it shows (a tab of its own on a phone, a third
// column on a wide screen), and undo and redo from the menu and the keys.
import type { FehdomatCore, HeroValues, Sheet } from '@core/fehdomat-core.js';
import { NARROW } from '../fightview';
import { AdventureKeeper } from './keeper';
import { AdventureLibrary } from './library';
import { AdventureStore } from './store';
import { AdventureView } from './view';

export interface AdventureHost {
  core: Promise<FehdomatCore>;
  storage: Storage | null;
  readHero(): HeroValues;
  writeHero(hero: HeroValues): void;
  tickLuck(): void;
  readSheet(): Sheet;
  /** A fight (no adventure) into the page's sheet. */
  applyFight(sheet: Sheet): void;
  /** An adventure on its way into the page: KAMPF and the chances wait for it. */
  loading<T>(load: Promise<T>): Promise<T>;
  /** Another adventure: an earlier fight's result is not its to carry over. */
  forgetResult(): void;
  throwHeroDice(): Promise<number[] | null>;
  status(text: string): void;
  error(text: string, reason: string): Promise<void>;
}

const $ = <T extends HTMLElement>(id: string) => document.getElementById(id) as T;
const EMPTY_FIGHT: Sheet = {
  hero: { stamina: '', skill: '', luckTicked: false, luck: '0', minLuck: '6', extraDamage: '0', roundDamage: '0', fast: false },
  rows: [{ stamina: '', skill: '', damage: '0', oneHit: false }],
  simultaneous: false,
};

export function wireAdventure(host: AdventureHost) {
  const keeper = new AdventureKeeper(host.core, {
    ...host,
    // An undone or redone journal load: the monsters, mode and rules come back, the hero stays.
    loadMonsters: (fight) => {
      const now = host.readSheet();
      host.applyFight({ ...now, rows: fight.rows, rules: fight.rules, simultaneous: fight.simultaneous });
    },
  });
  const loadFight = (index: number) => {
    const fight = keeper.journalFight(index, host.readSheet());
    if (fight) host.applyFight(fight);
  };
  const view = new AdventureView(keeper, host.readHero, loadFight);
  const fileTextNow = () => {
    view.commitTyping();
    return keeper.file(host.readSheet());
  };
  const fileText = () => keeper.ready.then(fileTextNow);
  const library = new AdventureLibrary(new AdventureStore(), {
    fileText,
    fileTextNow,
    openFile: (text, name) => host.loading((async () => {
      const core = await host.core;
      await keeper.ready;
      const loaded = core.sheetFromFile(text);
      if (loaded.error !== undefined) {
        await host.error(`Das Abenteuer „${name}“ kann nicht geöffnet werden.`, loaded.error);
        return false;
      }
      const { adventure, ...fight } = loaded.sheet;
      host.applyFight(fight);
      host.forgetResult();
      keeper.load(adventure);
      return true;
    })()),
    clear() {
      host.applyFight(EMPTY_FIGHT);
      host.forgetResult();
      keeper.load(undefined);
    },
    begun: () => keeper.state?.begun ?? false,
    status: host.status,
  }, host.storage);
  keeper.addEventListener('changed', () => {
    showUndo();
    library.changed();
  });

  // ---- Undo and redo: the menu, and the keys outside text fields ----
  const undo = $<HTMLButtonElement>('undoStep');
  const redo = $<HTMLButtonElement>('redoStep');
  const showUndo = () => {
    const s = keeper.state;
    undo.disabled = !s?.canUndo;
    redo.disabled = !s?.canRedo;
    undo.firstChild!.textContent = s?.canUndo ? `Rückgängig: ${s.undoName} ` : 'Rückgängig ';
    redo.firstChild!.textContent = s?.canRedo ? `Wiederholen: ${s.redoName} ` : 'Wiederholen ';
  };
  undo.addEventListener('click', () => keeper.undo());
  redo.addEventListener('click', () => keeper.redo());
  document.addEventListener('keydown', (event) => {
    if (!(event.ctrlKey || event.metaKey) || event.altKey || event.key.toLowerCase() !== 'z') return;
    const target = event.target as HTMLElement;
    if (target.closest('input, textarea, [contenteditable]') || document.querySelector('dialog[open]')) return;
    event.preventDefault();
    if (event.shiftKey) keeper.redo();
    else keeper.undo();
  });

  // ---- Where it shows ----
  const narrow = matchMedia(NARROW);
  const showButton = $<HTMLButtonElement>('showAdventure');
  const tab = $<HTMLButtonElement>('adventureTab');
  const setOpen = (open: boolean) => {
    document.body.classList.toggle('adventure-open', open);
    showButton.setAttribute('aria-pressed', String(open));
  };
  const showTab = (on: boolean) => {
    document.body.classList.toggle('adventure-view', on);
    if (on) {
      document.body.classList.remove('fight-view');
      $('switchView').textContent = 'Zum Kampf'; // from here it leads to the fight
    }
    tab.setAttribute('aria-pressed', String(on));
    if (narrow.matches) window.scrollTo(0, 0);
  };
  setOpen(matchMedia('(min-width: 1200px)').matches);
  showButton.addEventListener('click', () => {
    if (narrow.matches) showTab(!document.body.classList.contains('adventure-view'));
    else setOpen(!document.body.classList.contains('adventure-open'));
  });
  tab.addEventListener('click', () => showTab(!document.body.classList.contains('adventure-view')));
  // Where the adventure takes the sheet's place (no room for three columns): back to the sheet.
  $('hideAdventure').addEventListener('click', () => {
    setOpen(false);
    $('Button1').focus();
  });
  $('switchView').addEventListener('click', () => showTab(false), { capture: true });
  for (const id of ['myAdventures', 'myAdventuresMenu']) $(id).addEventListener('click', () => void library.open());

  keeper.ready.then(() => {
    view.render();
    showUndo();
  }, () => {});

  return {
    keeper,
    library,
    view,
    /** The page's fight with the whole adventure, as the hero file. */
    fileText,
    /** A fight begins: what it is, and its chance, for the journal. */
    fightStarted(sheet: Sheet, chance: number | null, ownDice = false) {
      showTab(false);
      keeper.fightStarted(sheet, chance, ownDice);
    },
    fightEnded: (resultText: string | null) => keeper.fightEnded(resultText),
    heroChanged: () => view.heroChanged(),
    /** Ctrl+B. */
    toggle: () => showButton.click(),
  };
}
