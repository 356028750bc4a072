// "Meine Abenteuer": the adventures kept in this browser. The open one is
// saved a moment after every change; others are opened, renamed, exported as
// .fehdomat files, imported, and deleted with a way back.
import { download } from '../files/download';
import { heroFileBytes } from '../files/herofiles';
import { AdventureStore, askToPersist, newId, type StoredAdventure } from './store';

export interface LibraryPage {
  /** The page's sheet and adventure as a hero file, or null while the core loads. */
  fileText(): Promise<string | null>;
  /** The same at once, for a page being put away. */
  fileTextNow(): string | null;
  /** A hero file's sheet and adventure into the page; false (said why) where it is not one. */
  openFile(file: string | Uint8Array, name: string): Promise<boolean>;
  /** An empty hero with an empty sheet. */
  clear(): void;
  begun(): boolean;
  status(text: string): void;
}

const CURRENT = 'fehdomat.abenteuer';
// A save that had no time left when the page was put away: written at the next start.
const PENDING = 'fehdomat.abenteuer.ungespeichert';
const UNKEPT = 'Der Browser behält das Abenteuer nicht (Speicher voll oder gesperrt): bitte mit „Held speichern“ als Datei sichern.';
const $ = <T extends HTMLElement>(id: string) => document.getElementById(id) as T;
const baseName = (fileName: string) => fileName.replace(/\.fehdomat$/i, '');

export class AdventureLibrary {
  #current: Pick<StoredAdventure, 'id' | 'name'> | null = null;
  #saveTimer: ReturnType<typeof setTimeout> | undefined;
  #saving: Promise<void> = Promise.resolve();
  #writing = false; // a save between reading the page and the database's answer
  #deleted: StoredAdventure | null = null;
  #dialog = $<HTMLDialogElement>('libraryDialog');

  constructor(private store: AdventureStore, private page: LibraryPage, private storage: Storage | null) {
    $('newAdventure').addEventListener('click', () => void this.create());
    const input = $<HTMLInputElement>('importInput');
    $('importAdventure').addEventListener('click', () => input.click());
    input.addEventListener('change', async () => {
      const file = input.files?.[0];
      input.value = '';
      if (file) await this.importFile(file);
    });
    $('libraryTakeBack').addEventListener('click', () => void this.takeBack());
    this.#dialog.querySelector('[data-close]')!.addEventListener('click', () => this.#dialog.close());
    // A phone may end a page put away without a word, and the database may not finish a
    // write begun then: what waits goes to the synchronous storage too, for the next start.
    const putAway = () => {
      const waiting = this.#saveTimer !== undefined;
      // A save already under way may be cut off with the page as well.
      if (!waiting && !this.#writing) return;
      this.#keepPending();
      if (waiting) void this.saveNow();
    };
    document.addEventListener('visibilitychange', () => document.visibilityState === 'hidden' && putAway());
    addEventListener('pagehide', putAway);
  }

  #keepPending() {
    try {
      const file = this.page.fileTextNow();
      if (file === null || (!this.#current && !this.page.begun())) return;
      this.#current ??= { id: newId(), name: '' }; // named at the next start, beside the others
      this.storage?.setItem(PENDING, JSON.stringify({ ...this.#current, updated: Date.now(), file }));
      this.storage?.setItem(CURRENT, this.#current.id);
    } catch {
      // Too large for that storage, or no file to be had: the database's write is all there is.
    }
  }

  // The database holds `file` now: a put-away copy of it is done with, a newer one is not.
  #pendingWritten(file: string) {
    try {
      const pending = this.storage?.getItem(PENDING);
      if (pending && (JSON.parse(pending) as StoredAdventure).file === file) this.storage?.removeItem(PENDING);
    } catch {
      // Unreadable: the next start takes it or drops it.
    }
  }

  // What was put away unsaved last time, into the database.
  async #takePending() {
    const text = this.storage?.getItem(PENDING);
    if (!text) return;
    try {
      const pending = JSON.parse(text) as StoredAdventure;
      if (typeof pending.id === 'string' && typeof pending.file === 'string') {
        const kept = await this.store.get(pending.id);
        const name = kept?.name || pending.name || await this.#freshName();
        if (!kept || kept.updated < pending.updated) await this.store.put({ ...pending, name });
      }
      this.storage?.removeItem(PENDING);
    } catch {
      // Left for the next start.
    }
  }

  get current() {
    return this.#current;
  }

  /** The adventure open when the page was left, if any. */
  async start(): Promise<boolean> {
    await this.#takePending();
    const id = this.storage?.getItem(CURRENT);
    const kept = id ? await this.store.get(id) : undefined;
    if (!kept || !(await this.page.openFile(kept.file, kept.name))) return false;
    this.#current = { id: kept.id, name: kept.name };
    this.#showName();
    return true;
  }

  /** Something changed: the open adventure is saved a moment later (at once when the page is put
   * away); a begun one gets a place first. A long book's file takes a while to write: not on every key. */
  changed() {
    clearTimeout(this.#saveTimer);
    this.#saveTimer = setTimeout(() => void this.saveNow(), 1000);
  }

  async saveNow() {
    clearTimeout(this.#saveTimer);
    this.#saveTimer = undefined;
    // One save after the other; one that fails says so and leaves the next free to try.
    this.#saving = this.#saving.then(async () => {
      this.#writing = true;
      try {
        if (!this.#current && !this.page.begun()) return;
        let file: string | null;
        try {
          file = await this.page.fileText();
        } catch (e) {
          this.page.status(`Das Abenteuer wurde nicht gesichert: ${e instanceof Error ? e.message : String(e)}`);
          return;
        }
        if (file === null) return;
        let current = this.#current ?? this.#becomes(await this.#freshName());
        if (!current.name) current = this.#becomes(await this.#freshName(), current.id); // put away before it had one
        await this.store.put({ ...current, updated: Date.now(), file });
        this.#pendingWritten(file);
      } catch {
        this.page.status(UNKEPT);
      } finally {
        this.#writing = false;
      }
    });
    return this.#saving;
  }

  async open() {
    await this.saveNow();
    try {
      await this.#renderList();
    } catch {
      $('libraryList').replaceChildren(Object.assign(document.createElement('li'), { textContent: UNKEPT }));
    }
    this.#dialog.showModal();
  }

  async create() {
    await this.saveNow();
    this.page.clear();
    const { name } = this.#becomes(await this.#freshName());
    await this.saveNow();
    this.page.status(`Neues Abenteuer: ${name}`);
    this.#dialog.close();
  }

  async importFile(file: File) {
    await this.saveNow();
    // A file larger than a hero file may be is refused unread: no freeze.
    const bytes = await heroFileBytes(file);
    if (!(await this.page.openFile(bytes, file.name))) return;
    // The same adventure imported again is a copy of its own: "Abenteuer 1 (2)".
    const name = await this.#unusedName(baseName(file.name) || 'Importiert');
    const current = this.#becomes(name);
    await this.#put({ ...current, updated: Date.now(), file: (await this.page.fileText()) ?? new TextDecoder().decode(bytes) });
    this.page.status(`Importiert: ${name}`);
    if (this.#dialog.open) await this.#renderList();
  }

  /** A hero file opened from "Held öffnen…": its adventure becomes one of these; a file without one opens none. */
  async fileOpened(name: string, hasAdventure: boolean) {
    clearTimeout(this.#saveTimer);
    this.#saveTimer = undefined;
    this.#current = null;
    this.storage?.removeItem(CURRENT);
    if (!hasAdventure) {
      this.#showName();
      return;
    }
    this.#becomes(baseName(name) || 'Abenteuer');
    await this.saveNow();
  }

  async #switchTo(id: string) {
    await this.saveNow();
    const kept = await this.store.get(id);
    if (!kept || !(await this.page.openFile(kept.file, kept.name))) return;
    this.#current = { id: kept.id, name: kept.name };
    this.#remember();
    this.page.status(`Geöffnet: ${kept.name}`);
    this.#dialog.close();
  }

  // A name refused says why, and the field shows the kept one again.
  async #rename(id: string, input: HTMLInputElement) {
    const kept = await this.store.get(id);
    const clean = input.value.trim();
    const problem = !clean ? 'Der Name ist leer.' : [...clean].length > 64 ? 'Der Name ist länger als 64 Zeichen.' : '';
    if (kept && problem) {
      this.page.status(problem);
      input.value = kept.name;
      return;
    }
    if (!kept || clean === kept.name) return;
    await this.#put({ ...kept, name: clean });
    if (this.#current?.id === id) {
      this.#current = { id, name: clean };
      this.#showName();
    }
    this.page.status(`Umbenannt: ${clean}`);
  }

  async #delete(id: string) {
    await this.saveNow();
    const kept = await this.store.get(id);
    if (!kept) return;
    await this.store.delete(id);
    this.#deleted = kept;
    if (this.#current?.id === id) {
      this.#current = null;
      this.storage?.removeItem(CURRENT);
      this.page.clear();
      this.#showName();
    }
    $('libraryUndoText').textContent = `„${kept.name}“ gelöscht.`;
    $('libraryUndo').hidden = false;
    await this.#renderList();
  }

  async takeBack() {
    const kept = this.#deleted;
    if (!kept) return;
    this.#deleted = null;
    await this.store.put(kept);
    $('libraryUndo').hidden = true;
    this.page.status(`Zurückgeholt: ${kept.name}`);
    await this.#renderList();
  }

  async #put(adventure: StoredAdventure) {
    try {
      await this.store.put(adventure);
    } catch {
      this.page.status(UNKEPT);
    }
  }

  async #unusedName(name: string) {
    const names = new Set((await this.store.list().catch(() => [])).map((a) => a.name));
    let n = 2;
    let unused = name;
    while (names.has(unused)) unused = `${name} (${n++})`;
    return unused;
  }

  async #freshName() {
    const names = new Set((await this.store.list().catch(() => [])).map((a) => a.name));
    let n = 1;
    while (names.has(`Abenteuer ${n}`)) n += 1;
    return `Abenteuer ${n}`;
  }

  // A new place in the list for what the page holds (or a name for the one without).
  #becomes(name: string, id: string = newId()): Pick<StoredAdventure, 'id' | 'name'> {
    const current = { id, name };
    this.#current = current;
    this.#remember();
    void askToPersist();
    return current;
  }

  #remember() {
    try {
      if (this.#current) this.storage?.setItem(CURRENT, this.#current.id);
    } catch {
      // Without storage the adventure is still in the list; only the reopening is lost.
    }
    this.#showName();
  }

  #showName() {
    $('adventureName').textContent = this.#current ? this.#current.name : '';
  }

  async #renderList() {
    const all = await this.store.list();
    const list = $('libraryList');
    if (all.length === 0) {
      list.replaceChildren(Object.assign(document.createElement('li'), { textContent: 'Noch keine Abenteuer.' }));
      return;
    }
    list.replaceChildren(...all.map((a) => {
      const li = document.createElement('li');
      const name = Object.assign(document.createElement('input'), { type: 'text', value: a.name });
      name.setAttribute('aria-label', 'Name des Abenteuers');
      name.addEventListener('change', () => void this.#rename(a.id, name));
      const when = Object.assign(document.createElement('small'), {
        textContent: (this.#current?.id === a.id ? 'offen · ' : '') + new Date(a.updated).toLocaleString('de-DE'),
      });
      const button = (text: string, label: string, act: () => void) => {
        const b = Object.assign(document.createElement('button'), { type: 'button', textContent: text });
        b.setAttribute('aria-label', `${label}: ${a.name}`);
        b.addEventListener('click', act);
        return b;
      };
      const actions = document.createElement('span');
      actions.className = 'library-actions';
      actions.append(
        button('Öffnen', 'Öffnen', () => void this.#switchTo(a.id)),
        button('Exportieren', 'Exportieren', async () => {
          if (this.#current?.id === a.id) await this.saveNow();
          const kept = await this.store.get(a.id);
          if (kept) download(`${kept.name}.fehdomat`, kept.file, 'application/json');
        }),
        button('Löschen', 'Löschen', () => void this.#delete(a.id)),
      );
      li.append(name, when, actions);
      return li;
    }));
  }
}
