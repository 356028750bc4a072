// Several adventures in the browser, each kept whole as the hero file it
// would be saved as (the same bytes the desktop reads), in IndexedDB.
import { openDB, type DBSchema, type IDBPDatabase } from 'idb';

export interface StoredAdventure {
  id: string;
  name: string;
  updated: number; // ms since 1970
  file: string; // the hero file's text, adventure included
}

interface Schema extends DBSchema {
  adventures: { key: string; value: StoredAdventure };
}

export class AdventureStore {
  #db: Promise<IDBPDatabase<Schema>>;

  constructor(name = 'fehdomat') {
    // A browser that blocks storage may throw at the very access: that is a failed save, not a broken page.
    this.#db = Promise.resolve().then(() => openDB<Schema>(name, 1, {
      upgrade(db) {
        db.createObjectStore('adventures', { keyPath: 'id' });
      },
    }));
    this.#db.catch(() => {}); // each use says so itself
  }

  /** The newest first. */
  async list(): Promise<StoredAdventure[]> {
    const all = await (await this.#db).getAll('adventures');
    return all.sort((a, b) => b.updated - a.updated);
  }

  async get(id: string): Promise<StoredAdventure | undefined> {
    return (await this.#db).get('adventures', id);
  }

  async put(adventure: StoredAdventure): Promise<void> {
    await (await this.#db).put('adventures', adventure);
  }

  async delete(id: string): Promise<void> {
    await (await this.#db).delete('adventures', id);
  }
}

export const newId = () =>
  (globalThis.crypto?.randomUUID?.() ?? `${Date.now()}-${Math.random().toString(36).slice(2)}`);

/** Asks the browser to keep the adventures when storage runs low; its answer only. */
export async function askToPersist(): Promise<boolean> {
  try {
    return (await navigator.storage?.persist?.()) ?? false;
  } catch {
    return false;
  }
}
