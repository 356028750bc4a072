// Hero files in the browser: open one (a file picked or dropped), save one (a
// download), and a link that holds the sheet. Always in the desktop's format,
// through the core, so either program opens what the other wrote.
import type { FehdomatCore, Sheet } from '@core/fehdomat-core.js';
import { heroInHash, heroLink } from '../sheet/link';
import { MAX_ROWS } from '../sheet/sheetform';
import { download } from './download';

export interface HeroFilesPage {
  /** The fight: the hero, the rows, the mode. */
  read(): Sheet;
  /** The whole hero file, the adventure included where one is kept. */
  fileText(): Promise<string | null>;
  /** A file's sheet with its adventure (or none: an empty one), or a link's fight alone. */
  apply(sheet: Sheet, from: { link: boolean; name: string }): void;
  /** Before a file takes the page's place: what the page holds is kept first. */
  setAside(): Promise<void>;
  status(text: string): void;
  error(text: string, reason: string): Promise<void>;
  offerTakeBack(offered: boolean): void;
}

export const MAX_FILE_BYTES = 40 << 20; // as the core reads

/** A file's bytes, or more than a hero file may be unread: the core then says it is too large. */
export async function heroFileBytes(file: File): Promise<Uint8Array> {
  return file.size > MAX_FILE_BYTES ? new Uint8Array(MAX_FILE_BYTES + 1) : new Uint8Array(await file.arrayBuffer());
}

export class HeroFiles {
  #name = 'Held.fehdomat';
  #replaced: Sheet | null = null;
  #pending = ''; // the name of the file being opened

  constructor(private core: Promise<FehdomatCore>, private page: HeroFilesPage) {}

  async open(file: File) {
    const what = `Die Heldendatei „${file.name}“ kann nicht geöffnet werden.`;
    // More than a hero file may be is refused unread, as on the desktop.
    const bytes = await heroFileBytes(file);
    this.#pending = file.name;
    await this.page.setAside();
    if (this.#load(bytes, what, await this.core)) {
      this.#name = file.name;
      this.page.status(`Geöffnet: ${file.name}`);
    }
  }

  async save() {
    const sheet = this.page.read();
    if (sheet.rows.length > MAX_ROWS) {
      await this.page.error(`Die Heldendatei „${this.#name}“ kann nicht gespeichert werden.`,
        `Mehr als ${MAX_ROWS} Monster fasst eine Heldendatei nicht.`);
      return;
    }
    download(this.#name, (await this.page.fileText()) ?? (await this.core).sheetToFile(sheet), 'application/json');
    this.page.status(`Gespeichert: ${this.#name}`);
  }

  /** Only the fight: a link stays short. */
  async link(base: string): Promise<string> {
    return heroLink(base, (await this.core).sheetToFile(this.page.read()));
  }

  /** A link's sheet, if the address holds one; the sheet it replaces can be taken back once. */
  async openLink(hash: string): Promise<boolean> {
    const found = heroInHash(hash);
    if (!found) return false;
    const what = 'Die Heldendatei „Link“ kann nicht geöffnet werden.';
    if ('broken' in found) {
      await this.page.error(what, 'Der Link ist beschädigt: nach „#held=“ steht kein base64url.');
      return false;
    }
    const before = this.page.read();
    if (!this.#load(found.bytes, what, await this.core, true)) return false;
    this.#replaced = before;
    this.page.offerTakeBack(true);
    this.page.status('Held aus dem Link geöffnet.');
    return true;
  }

  takeBack() {
    if (!this.#replaced) return;
    this.page.apply(this.#replaced, { link: true, name: 'Link' });
    this.#replaced = null;
    this.page.offerTakeBack(false);
    this.page.status('Der vorige Held ist zurück.');
  }

  #load(bytes: Uint8Array, what: string, core: FehdomatCore, fromLink = false): boolean {
    const loaded = core.sheetFromFile(bytes);
    if (loaded.error !== undefined) {
      void this.page.error(what, loaded.error);
      return false;
    }
    this.page.apply(loaded.sheet, { link: fromLink, name: fromLink ? 'Link' : this.#pending });
    return true;
  }
}
