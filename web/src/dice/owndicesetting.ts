// Whose rolls the player makes with their own dice: off (the default), all,
// or only the hero's. One setting behind the Würfel menu's two entries and
// the tick box beside "schnell", kept in the browser as the player's
// preference (not in the hero file).
export type OwnDice = 'off' | 'all' | 'hero';

const KEY = 'fehdomat.eigeneWuerfel';
const $ = <T extends HTMLElement>(id: string) => document.getElementById(id) as T;

export class OwnDiceSetting {
  #on = false;
  #heroOnly = false; // kept while the dice are off, for when they are on again
  #locked = false;
  #box = $<HTMLInputElement>('ownDiceBox');
  #menu = $<HTMLButtonElement>('ownDiceMenu');
  #heroMenu = $<HTMLButtonElement>('ownDiceHeroOnlyMenu');

  constructor(private storage: Storage | null) {
    try {
      const kept = JSON.parse(storage?.getItem(KEY) ?? 'null') as { on?: unknown; heroOnly?: unknown } | null;
      // Anything but a clear yes is no: a damaged preference leaves the dice to Fehdomat.
      this.#on = kept?.on === true;
      this.#heroOnly = kept?.heroOnly === true;
    } catch {
      // Unreadable: off.
    }
    this.#box.addEventListener('change', () => this.#set(this.#box.checked, this.#heroOnly));
    this.#menu.addEventListener('click', () => this.#set(!this.#on, this.#heroOnly));
    this.#heroMenu.addEventListener('click', () => this.#set(this.#on, !this.#heroOnly));
    this.#show();
  }

  get mode(): OwnDice {
    return !this.#on ? 'off' : this.#heroOnly ? 'hero' : 'all';
  }

  /** A fight is fought with the dice it started with (and journalled so). */
  lock(locked: boolean) {
    this.#locked = locked;
    this.#show();
  }

  #set(on: boolean, heroOnly: boolean) {
    if (!this.#locked) {
      this.#on = on;
      this.#heroOnly = heroOnly;
      try {
        this.storage?.setItem(KEY, JSON.stringify({ on, heroOnly }));
      } catch {
        // Not kept: it holds for this visit.
      }
    }
    this.#show();
  }

  #show() {
    this.#box.checked = this.#on;
    this.#box.disabled = this.#locked;
    this.#menu.setAttribute('aria-checked', String(this.#on));
    this.#menu.disabled = this.#locked;
    this.#heroMenu.setAttribute('aria-checked', String(this.#heroOnly));
    this.#heroMenu.disabled = this.#locked || !this.#on;
  }
}
