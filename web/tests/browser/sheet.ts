// Filling the sheet as a player would, for the browser tests.
import { fileURLToPath } from 'node:url';
import { expect, type Page } from '@playwright/test';

export interface Hero { stamina?: string; skill?: string; luck?: string; minLuck?: string; fast?: boolean }

export async function fillSheet(page: Page, hero: Hero, rows: [string, string][], simultaneous = false) {
  await page.fill('#Edit4', hero.stamina ?? '10');
  await page.fill('#Edit5', hero.skill ?? '8');
  await page.setChecked('#CheckBox2', hero.luck !== undefined);
  if (hero.luck !== undefined) await page.fill('#Edit8', hero.luck);
  if (hero.minLuck !== undefined) await page.fill('#Edit1', hero.minLuck);
  await page.setChecked('#CheckBox1', hero.fast ?? true);
  await page.check(simultaneous ? '#attackOneDefendAll' : '#attackNacheinander');
  const row = page.locator('.monster-row');
  while ((await row.count()) < rows.length) await page.click('#Button2');
  for (const [k, [stamina, skill]] of rows.entries()) {
    await row.nth(k).getByLabel('Stärke:').fill(stamina);
    await row.nth(k).getByLabel('Gewandheit:').fill(skill);
  }
}

/** The README's fight: Stärke 10, Gewandheit 8, luck 9 against a monster 4/5. */
export const readmeFight = (page: Page, fast = true) => fillSheet(page, { luck: '9', minLuck: '6', fast }, [['4', '5']]);

/** The README's chances: 24/10 with luck 12 (Mindestglück 0) against three at once. */
export const readmeChances = (page: Page) =>
  fillSheet(page, { stamina: '24', skill: '10', luck: '12', minLuck: '0' }, [['12', '8'], ['10', '9'], ['8', '10']], true);

/** Plays to the end, answering every luck question with `key` (j, n or Escape); the questions asked. */
export async function answerAll(page: Page, key: string): Promise<number> {
  // First the fight just started, so that the last fight's status line is not taken for its end:
  // under way, or its status line changed already (a fight too fast to be seen running).
  const before = await page.locator('#statusText').textContent();
  await page.waitForFunction((old) => !document.getElementById('stopFight')!.hidden
    || document.getElementById('statusText')!.textContent !== old, before, { timeout: 2000 }).catch(() => {});
  let asked = 0;
  for (;;) {
    // The next question, or the end of the fight.
    const next = await page.waitForFunction((answered) => {
      const dialog = document.getElementById('luckDialog') as HTMLDialogElement;
      if (dialog.open && Number(dialog.dataset.asked) > answered) return 'question';
      return document.getElementById('statusText')!.textContent !== '' && !dialog.open ? 'end' : false;
    }, asked);
    if ((await next.jsonValue()) === 'end') return asked;
    asked += 1;
    await page.keyboard.press(key);
  }
}

/** Back to the sheet where a phone shows the fight instead (one tap, as a player does). */
export async function toSheet(page: Page) {
  const switchView = page.locator('#switchView');
  if (await switchView.isVisible() && (await switchView.textContent()) === 'Zum Blatt') await switchView.click();
}

/** A hero file the desktop wrote, from the native tests' fixtures. */
export const fixture = (name: string) => fileURLToPath(new URL(`../../../tests/fixtures/herofiles/${name}`, import.meta.url));
/** The bytes as a link holds them. */
export const base64url = (bytes: Buffer) => bytes.toString('base64').replaceAll('+', '-').replaceAll('/', '_').replace(/=+$/, '');

/** Holds the core's WebAssembly back until the returned function is called (set up before a reload). */
export async function holdCore(page: Page): Promise<() => void> {
  let release!: () => void;
  const held = new Promise<void>((resolve) => { release = resolve; });
  await page.route('**/*.wasm', async (route) => {
    await held;
    await route.continue();
  });
  return release;
}

// However long a busy machine takes to keep (the page waits a moment before it does): a bound, not a pause.
const KEPT_WITHIN = { timeout: 20_000 };

/** Waits until the browser keeps a sheet `holds` accepts (what a reload brings back), however long the page takes. */
export async function sheetKept(page: Page, holds: (kept: string) => boolean) {
  await expect.poll(async () => holds((await page.evaluate(() => localStorage.getItem('fehdomat.sitzung'))) ?? ''), KEPT_WITHIN).toBe(true);
}

/** Waits until the browser's database keeps an adventure whose file contains `text`. */
export async function adventureKept(page: Page, text: string) {
  await expect.poll(() => page.evaluate(() => new Promise<string[]>((resolve) => {
    const open = indexedDB.open('fehdomat');
    open.onerror = () => resolve([]);
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('adventures')) { db.close(); resolve([]); return; }
      const all = db.transaction('adventures').objectStore('adventures').getAll();
      all.onsuccess = () => { db.close(); resolve((all.result as { file: string }[]).map((a) => a.file)); };
      all.onerror = () => { db.close(); resolve([]); };
    };
  })).then((files) => files.some((f) => f.includes(text))), KEPT_WITHIN).toBe(true);
}

/** From now until the hero has fled, every text the live display shows; read them with the returned function. */
export async function recordDisplayUntilFled(page: Page): Promise<() => Promise<string[]>> {
  await page.evaluate(() => {
    const display = document.getElementById('oddsDisplay')!;
    const shown: string[] = [];
    new MutationObserver(() => {
      if (!document.getElementById('statusText')!.textContent!.startsWith('Geflohen')) shown.push(display.textContent!);
      document.body.dataset.displayShown = JSON.stringify(shown);
    }).observe(display, { childList: true, characterData: true, subtree: true });
  });
  return async () => JSON.parse((await page.evaluate(() => document.body.dataset.displayShown)) ?? '[]');
}
