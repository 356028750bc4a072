// The adventure sheet on the page at the edges a player meets: a fight
// running, a fight lost for certain, the open adventure deleted, a third new
// one, blank and fractional counts, notes typed just before a save,
// Ctrl+Z inside a text field, a result carried over as a step of its own, an
// action taken while the core still loads, and a save the page had no time for.
import { readFileSync } from 'node:fs';
import { expect, test, type Page } from '@playwright/test';
import { adventureKept, answerAll, fillSheet, holdCore } from './sheet';

const phone = () => test.info().project.name === 'telefon';
const clickIn = (page: Page, selector: string) => page.locator(selector).evaluate((b: HTMLElement) => b.click());
const sheetPanel = async (page: Page, adventure: boolean) => {
  if (!phone()) {
    if (adventure && !(await page.locator('#adventurePanel').isVisible())) await clickIn(page, '#showAdventure');
    return;
  }
  const shown = (await page.locator('#adventureTab').getAttribute('aria-pressed')) === 'true';
  if (shown !== adventure) await page.click('#adventureTab');
  if (!adventure && (await page.locator('#switchView').textContent()) === 'Zum Blatt') await page.click('#switchView');
};

// The adventure begun at a section, and back to the sheet for the fight there.
const arriveAt = async (page: Page, section: string) => {
  await sheetPanel(page, true);
  await page.click('#goTo');
  await page.fill('#goToSection', section);
  await page.click('#goToDialog button[type=submit]');
  await expect(page.locator('#section')).toHaveText(`Abschnitt ${section}`);
  await sheetPanel(page, false);
};

test.beforeEach(async ({ page }) => {
  await page.goto('./');
});

test('during a fight no hero is rolled; a fight lost for certain is journalled with 0 %', async ({ page }) => {
  await arriveAt(page, '1');
  await fillSheet(page, { stamina: '1000000000', skill: '10' }, [['1000000000', '10']]);
  await page.click('#Button1');
  await expect(page.locator('#stopFight')).toBeVisible();
  await clickIn(page, '#rollHero');
  await expect(page.locator('#statusText')).toHaveText(
    'Während eines Kampfes bleiben Held und Abschnitt, wie sie sind: erst nach dem Kampf.');
  await expect(page.locator('#Edit4')).toHaveValue('1000000000');
  await page.click('#stopFight');
  await expect(page.locator('#statusText')).toHaveText('Abgebrochen');

  await sheetPanel(page, false);
  await fillSheet(page, { stamina: '1', skill: '0' }, [['100', '100']]);
  await expect(page.locator('#oddsDisplay')).toHaveText(/^Siegchance: 0 %/);
  // The sheets typed on the way read 0 % as well: the chance is this sheet's once no newer one is due.
  await expect(page.locator('#oddsDisplay')).not.toHaveClass(/pending/);
  await page.click('#Button1');
  await answerAll(page, 'n');
  await expect(page.locator('#statusText')).toHaveText('Tot im Kampf gegen Monster 1');
  await sheetPanel(page, true);
  await expect(page.locator('#journal li').first()).toContainText('Siegchance vorher: 0 %');
});

test('a journal entry says the book\'s rules it was fought by, and none where there were none', async ({ page }) => {
  await arriveAt(page, '7');
  await fillSheet(page, { stamina: '20', skill: '12' }, [['2', '1']]);
  await page.click('#Button1');
  await expect(page.locator('#statusText')).toHaveText('Sieg mit Stärke 20');
  await sheetPanel(page, false);
  await page.click('#specialRules > summary');
  await page.fill('#roundLimit', '4');
  await page.fill('#fleeAfter', '0'); // off: not named
  await page.click('#Button1');
  await answerAll(page, 'n');
  await expect(page.locator('#statusText')).toHaveText('Sieg mit Stärke 20');
  await sheetPanel(page, true);
  const entries = page.locator('#journal li');
  await expect(entries).toHaveCount(2);
  await expect(entries.nth(0)).toContainText('Abschnitt 7 · Monster 2/1 · nacheinander · Kampf endet nach 4 Runden');
  await expect(entries.nth(1)).toContainText('Abschnitt 7 · Monster 2/1 · nacheinander');
  await expect(entries.nth(1)).not.toContainText('Kampf endet');
});

test('counts must be whole numbers; the third new adventure has a name of its own; deleting the open one clears it', async ({ page }) => {
  await sheetPanel(page, true);
  await page.fill('#gold', '7');
  await page.locator('#gold').press('Tab');
  for (const typed of ['', '2.5']) {
    await page.locator('#gold').evaluate((e: HTMLInputElement, v) => {
      e.value = v;
      e.dispatchEvent(new Event('change', { bubbles: true }));
    }, typed);
    await expect(page.locator('#statusText')).toHaveText('Gold muss zwischen 0 und 999999 liegen.');
    await expect(page.locator('#gold')).toHaveValue('7');
  }
  for (const name of ['Abenteuer 2', 'Abenteuer 3']) {
    await page.click('#myAdventures');
    await page.click('#newAdventure');
    await expect(page.locator('#adventureName')).toHaveText(name);
  }
  await page.fill('#gold', '9');
  await page.locator('#gold').press('Tab');
  await page.click('#myAdventures');
  await page.locator('#libraryList li').filter({ has: page.locator('small', { hasText: 'offen' }) })
    .getByRole('button', { name: /^Löschen/ }).click();
  await page.click('#libraryDialog [data-close]');
  await expect(page.locator('#gold')).toHaveValue('0');
  await expect(page.locator('#adventureName')).toHaveText('');
});

test('notes typed just before a save are in the file; Ctrl+Z in a text field undoes its typing only', async ({ page }) => {
  await sheetPanel(page, true);
  // A count typed and saved without leaving its field: what it shows is what is saved.
  await page.fill('#gold', '11');
  const savingGold = page.waitForEvent('download');
  await page.locator('#gold').press('Control+s');
  expect(JSON.parse(readFileSync(await (await savingGold).path(), 'utf8')).abenteuer.gold).toBe(11);
  await page.fill('#gold', '4');
  await page.locator('#gold').press('Tab');
  const notes = page.locator('#notes');
  await notes.click();
  await page.keyboard.type('Tor 12');
  const saving = page.waitForEvent('download');
  await page.keyboard.press('Control+s'); // at once, before the pause that hands the notes over
  const file = JSON.parse(readFileSync(await (await saving).path(), 'utf8'));
  expect(file.abenteuer.notizen).toBe('Tor 12');
  await notes.click();
  await page.keyboard.type('!');
  await page.keyboard.press('Control+z');
  await expect(notes).toHaveValue('Tor 12'); // the field's own undo
  await expect(page.locator('#gold')).toHaveValue('4'); // the sheet's steps stay
  await page.locator('#newItemName').fill('Seil');
  await page.locator('#newItemName').press('Control+z');
  await expect(page.locator('#newItemName')).toHaveValue('');
  await expect(page.locator('#gold')).toHaveValue('4');
});

test('a result carried over is a step of the adventure: Rückgängig names it, and the adventure keeps it', async ({ page }) => {
  await sheetPanel(page, true);
  await page.fill('#startStamina', '15');
  await page.locator('#startStamina').press('Tab');
  await sheetPanel(page, false);
  await fillSheet(page, { stamina: '20', skill: '12' }, [['2', '1']]);
  await page.click('#Button1');
  await expect(page.locator('#statusText')).toHaveText('Sieg mit Stärke 20');
  await clickIn(page, '#carryOver');
  // Capped at the start, and named for what it did.
  await expect(page.locator('#Edit4')).toHaveValue('15');
  await expect(page.locator('#undoStep')).toContainText(/^Rückgängig: Ergebnis übernehmen/);
  // Kept: after a reload, at once, the adventure shows the Stärke carried over
  // (a save waiting or under way goes to the synchronous storage as the page goes).
  await page.reload();
  await sheetPanel(page, true);
  await expect(page.locator('#currentStamina')).toHaveText('Stärke 15 von 15');
});

test('an adventure action taken while the core still loads takes effect once it has', async ({ page }) => {
  const release = await holdCore(page);
  await page.reload({ waitUntil: 'domcontentloaded' });
  await sheetPanel(page, true);
  await page.fill('#startStamina', '18');
  await page.locator('#startStamina').press('Tab');
  await expect(page.locator('#statusText')).toHaveText('Rechenkern wird geladen …');
  release();
  await expect(page.locator('#currentStamina')).toHaveText(/von 18$/);
  await expect(page.locator('#startStamina')).toHaveValue('18');
});

// A save the page had no time for waits in the synchronous storage; at the
// next start it wins over the database's copy only where it is newer.
test('a save put away unfinished wins at the next start where it is newer, not where it is older', async ({ page }) => {
  const PENDING = 'fehdomat.abenteuer.ungespeichert';
  const setGold = async (gold: string) => {
    await page.fill('#gold', gold);
    await page.locator('#gold').press('Tab');
  };
  await expect(page.locator('#oddsDisplay')).toHaveText(/^Siegchance/); // the core is there
  await sheetPanel(page, true);
  // Gold 9, and the page put away in the same moment, with no time for the
  // database: the save waits in the synchronous storage. (Apart, a slow
  // machine may let the save's second pass first, and nothing would wait.)
  await page.evaluate(() => {
    const gold = document.getElementById('gold') as HTMLInputElement;
    gold.value = '9';
    gold.dispatchEvent(new Event('change'));
    IDBObjectStore.prototype.put = () => { throw new Error('put away'); };
    dispatchEvent(new Event('pagehide'));
  });
  const pending = await page.evaluate((key) => localStorage.getItem(key), PENDING);
  expect(JSON.parse(pending!).file).toContain('"gold": 9');
  for (const [later, gold] of [[true, '9'], [false, '5']] as const) {
    await page.reload();
    await sheetPanel(page, true);
    // The adventure back from the last visit first: gold typed before it is there would be typed into its arrival.
    await expect(page.locator('#gold')).toHaveValue('9');
    await setGold('5');
    await adventureKept(page, '"gold": 5');
    await page.evaluate(([key, text, later]) => {
      const p = JSON.parse(text);
      localStorage.setItem(key, JSON.stringify({ ...p, updated: Date.now() + (later ? 60_000 : -60_000) }));
    }, [PENDING, pending!, later] as const);
    await page.goto('./'); // no pagehide save of its own: the page is left as it stands
    await sheetPanel(page, true);
    await expect(page.locator('#gold')).toHaveValue(gold);
  }
});
