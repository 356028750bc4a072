// The sheet and the last result, kept in the browser's storage: phones
// discard background tabs, and the sheet is the player's hero.
import type { Sheet } from '@core/fehdomat-core.js';

const KEY = 'fehdomat.sitzung';
const VERSION = 1;

export interface Kept {
  sheet: Sheet;
  status: string; // how the last fight ended, as the status line showed it
}

const isText = (v: unknown): v is string => typeof v === 'string' && v.length <= 64;
const isTick = (v: unknown): v is boolean => typeof v === 'boolean';

// Only a sheet of the right shape comes back; anything else is ignored.
export function validSheet(v: unknown): v is Sheet {
  const s = v as Sheet;
  if (!s || typeof s !== 'object' || !s.hero || !Array.isArray(s.rows) || !isTick(s.simultaneous)) return false;
  const h = s.hero;
  const heroOk = [h.stamina, h.skill, h.luck, h.minLuck, h.extraDamage, h.roundDamage].every(isText)
    && isTick(h.luckTicked) && isTick(h.fast);
  return heroOk && s.rows.length <= 1000
    && s.rows.every((r) => r && isText(r.stamina) && isText(r.skill) && isText(r.damage) && isTick(r.oneHit));
}

export function restore(storage: Storage): Kept | null {
  try {
    const kept = JSON.parse(storage.getItem(KEY) ?? 'null');
    if (!kept || kept.version !== VERSION || !validSheet(kept.sheet)) return null;
    return { sheet: kept.sheet, status: typeof kept.status === 'string' ? kept.status : '' };
  } catch {
    return null;
  }
}

/** False where the storage refuses (full, or switched off). */
export function keep(storage: Storage, kept: Kept): boolean {
  try {
    storage.setItem(KEY, JSON.stringify({ version: VERSION, ...kept }));
    return true;
  } catch {
    return false;
  }
}
