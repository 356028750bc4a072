// What the page and the fight worker say to each other.
import type { Chances, Computing, FightEnd, OwnRoll, Sheet, SetupError } from '@core/fehdomat-core.js';
import type { OwnDice } from '../dice/owndicesetting';

export type { Sheet };

/** The window's live states the fight reads while it runs. */
export interface LiveStates {
  simultaneous: boolean;
  luckTicked: boolean;
}

export type ToFight =
  | { type: 'core'; module: WebAssembly.Module }
  | { type: 'start'; fight: number; sheet: Sheet; live: LiveStates; ownDice: OwnDice }
  | { type: 'live'; live: LiveStates }
  | { type: 'stop'; fight: number }
  | { type: 'flee'; fight: number } // "Fliehen": before the next round
  | { type: 'took'; fight: number; buffer?: ArrayBuffer } // the page has taken one batch of lines; its text buffer back
  | { type: 'rolled'; fight: number; total: number }
  | { type: 'answer'; fight: number; answer: 'yes' | 'no' | 'abort' };

export type FromFight =
  | { type: 'ready'; fight: 0 } // the worker's cores are loaded
  | { type: 'refused'; fight: number; error: SetupError }
  // flight: where its rules let the hero flee at some round, the button's label; else null
  | { type: 'started'; fight: number; flight: string | null }
  | { type: 'lines'; fight: number; bytes: Uint8Array; kinds: Uint8Array }
  | { type: 'roll'; fight: number }
  // the player's own dice: this roll, entered on the page; 'rolled' answers
  | { type: 'ownRoll'; fight: number; roll: OwnRoll }
  // coming: the fight's solve is still under way; the display says this, and 'chances' follows
  | { type: 'ask'; fight: number; text: string; chances: Chances | null; coming?: Computing }
  // with the display as the fight stands, now that the solve is done (or given up)
  | { type: 'chances'; fight: number; chances: Chances | null; now: { text: string; known: boolean } }
  | { type: 'odds'; fight: number; text: string; known: boolean; canFlee: boolean; fleeLabel: string | null }
  | { type: 'done'; fight: number; end: FightEnd }
  | { type: 'failed'; fight: number; message: string };
