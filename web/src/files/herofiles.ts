// Hero files in the browser: open one (a file picked or dropped), save one (a
// download), and a link that holds the sheet. Always in the desktop's format,
// through the core, so either program opens what the other wrote.
import type { FehdomatCore, Sheet } from '@core/fehdomat-core.js';
import { heroInHash, heroLink } from '../sheet/link';
import { MAX_ROWS } from '../sheet/sheetform';
import { download } from './download';

export interface HeroFilesPage {
  read(): Sheet;
  apply(sheet: Sheet): void;
  status(text: string): void;
  error(text: string, reason: string): Promise<void>;
  offerTakeBack(offered: boolean): void;
}

const MAX_FILE_BYTES = 40 << 20; // as the core reads

export class HeroFiles {
  #name = 'Held.fehdomat';
  #replaced: Sheet | null = null;
  // The adventure of the file opened last, saved with it again: the page
  // shows the fight, and nothing of the file is lost on the way.
  #adventure: Sheet['adventure'];

  constructor(private core: Promise<FehdomatCore>, private page: HeroFilesPage) {}

  async open(file: File) {
    const what = `Die Heldendatei „${file.name}“ kann nicht geöffnet werden.`;
    // More than a hero file may be is refused unread, as on the desktop.
    const bytes = file.size > MAX_FILE_BYTES ? new Uint8Array(MAX_FILE_BYTES + 1) : new Uint8Array(await file.arrayBuffer());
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
    download(this.#name, (await this.core).sheetToFile({ ...sheet, adventure: this.#adventure }), 'application/json');
    this.page.status(`Gespeichert: ${this.#name}`);
  }

  /** Only the fight: a link stays short. */
  async link(base: string): Promise<string> {
    const { adventure: _, ...fight } = this.page.read();
    return heroLink(base, (await this.core).sheetToFile(fight));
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
    this.page.apply(this.#replaced);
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
    const { adventure, ...fight } = loaded.sheet;
    if (!fromLink) this.#adventure = adventure; // a link holds no adventure: the one kept stays
    this.page.apply(fight);
    return true;
  }
}
