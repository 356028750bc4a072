// The fight as a player follows it on a phone: in view above the bars, stoppable,
// and never behind what the page offers; the same checks hold on a desktop screen.
import { readFileSync } from 'node:fs';
import { expect, test, type Locator, type Page } from '@playwright/test';
import { answerAll, base64url, fillSheet, fixture, holdCore, toSheet } from './sheet';

// Where the bars at the bottom begin: nothing the fight shows may lie below.
const barsTop = (page: Page) => page.evaluate(() => {
  const tops = ['.actions', '.statusbar'].map((s) => document.querySelector(s)!)
    .filter((e) => getComputedStyle(e).position === 'fixed').map((e) => e.getBoundingClientRect().top);
  return Math.min(innerHeight, ...tops);
});
// In view and not covered: what a tap there reaches is the control itself.
async function uncovered(target: Locator) {
  await expect(target).toBeInViewport({ ratio: 1 });
  expect(await target.evaluate((e) => {
    const r = e.getBoundingClientRect();
    const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
    return hit !== null && (hit === e || e.contains(hit));
  })).toBe(true);
}
async function fullyInView(page: Page, target: Locator) {
  const box = (await target.boundingBox())!;
  expect(box).not.toBeNull();
  expect(box.y).toBeGreaterThanOrEqual(0);
  expect(box.y + box.height).toBeLessThanOrEqual(await barsTop(page) + 0.5);
}

test.beforeEach(async ({ page }) => {
  await page.goto('./');
});

test('KAMPF brings the fight into view: the log, the dice and the result, nothing under the bars', async ({ page }) => {
  await fillSheet(page, { stamina: '30', skill: '12', luck: '9' }, [['88', '4'], ['6', '7'], ['5', '6']]);
  await page.click('#Button1');
  await answerAll(page, 'n');
  await expect(page.locator('#statusText')).toHaveText(/^(Sieg mit Stärke \d+, Glück \d+|Tot im Kampf gegen Monster \d)$/);
  const lastLine = page.locator('#ListBox1 .log-line:not([hidden])').last();
  await expect(lastLine).toHaveText(/^(Dein Glück beträgt: \d+|Du bist tot)$/);
  await fullyInView(page, lastLine);
  await fullyInView(page, page.locator('#PaintBox1'));
  // "Das Monster wurde verletzt. Neue Stärke: 88" and its like fit the log: long lines wrap.
  await page.locator('#ListBox1').press('Home');
  const lines = page.locator('#ListBox1 .log-line:not([hidden])');
  await expect(lines.filter({ hasText: /Neue Stärke: 8\d$/ }).first()).toBeVisible();
  const logWidth = (await page.locator('#ListBox1').evaluate((e) => e.clientWidth));
  const widest = await lines.evaluateAll((all) => Math.max(...all.map((l) => l.scrollWidth)));
  expect(widest).toBeLessThanOrEqual(logWidth);
  await page.locator('#ListBox1').press('End');
  // The result reads whole: the status line wraps rather than cutting it.
  const status = page.locator('#statusText');
  await expect(status).toBeInViewport();
  expect(await status.evaluate((e) => e.scrollWidth <= e.clientWidth + 1)).toBe(true);
  // Won, the carry-over is at hand in the fight's own view.
  if ((await status.textContent())!.startsWith('Sieg')) {
    const carry = page.locator('#carryOverBar:visible, #carryOver:visible').first();
    if (test.info().project.name === 'telefon') await expect(carry).toBeInViewport();
  }
  await toSheet(page);
  await expect(page.locator('#Edit4')).toBeInViewport();
});

test('after a link, a notice offers the old hero back without covering KAMPF, Chancen or the chance', async ({ page }) => {
  await page.fill('#Edit4', '5');
  await page.goto(`./#held=${base64url(readFileSync(fixture('drei-gleichzeitig.fehdomat')))}`);
  await expect(page.locator('#Edit4')).toHaveValue('19');
  await expect(page.locator('#linkNotice')).toBeVisible();
  for (const id of ['#Button1', '#Button3', '#oddsDisplay']) await uncovered(page.locator(id));
  await expect(page.locator('#oddsDisplay')).toHaveText(/^Siegchance: /);
  await page.click('#dismissNotice');
  await expect(page.locator('#linkNotice')).toBeHidden();
  await page.click('#Button1'); // tappable: nothing lies over it
  await expect(page.locator('#statusText')).toHaveText(''); // the fight began
  await answerAll(page, 'n');
  await expect(page.locator('#statusText')).toHaveText(/^(Sieg|Tot|Unentschieden)/);
  // The offer stays in the Datei menu until the next link or a reload.
  await toSheet(page);
  await page.click('summary:has-text("Datei")');
  await page.click('#takeBackMenu');
  await expect(page.locator('#Edit4')).toHaveValue('5');
  await expect(page.locator('#takeBackMenu')).toBeHidden();
});

test('a long fast fight stays answerable and stops with "Kampf abbrechen" or Escape; KAMPF restarts at once', async ({ page }) => {
  await fillSheet(page, { stamina: '1000000000', skill: '10' }, [['1000000000', '10']]);
  await page.click('#Button1');
  const log = page.locator('#ListBox1');
  await expect.poll(async () => Number(await log.getAttribute('data-lines'))).toBeGreaterThan(300_000);
  await page.click('#stopFight');
  await expect(page.locator('#statusText')).toHaveText('Abgebrochen');
  await expect(page.locator('#stopFight')).toBeHidden();
  await page.click('#Button1');
  await expect.poll(async () => Number(await log.getAttribute('data-lines'))).toBeGreaterThan(100_000);
  await page.click('#Button1'); // KAMPF over a running fight: the new one starts
  await expect(page.locator('#statusText')).toHaveText('');
  await page.keyboard.press('Escape');
  await expect(page.locator('#statusText')).toHaveText('Abgebrochen');
});

test('the log scrolls up from its end in small steps and stays there', async ({ page }) => {
  await fillSheet(page, { stamina: '400', skill: '10' }, [['400', '10']]);
  await page.click('#Button1');
  await expect(page.locator('#statusText')).toHaveText(/^(Sieg|Tot)/);
  const log = page.locator('#ListBox1');
  const atEnd = () => log.evaluate((e) => e.scrollHeight - e.scrollTop - e.clientHeight);
  await expect.poll(atEnd).toBeLessThan(2);
  const box = (await log.boundingBox())!;
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  for (let step = 0; step < 3; ++step) {
    await page.mouse.wheel(0, -10); // a fine wheel step, as a slow drag scrolls
    await page.waitForTimeout(50); // a frame or two, where the view would snap back
  }
  expect(await atEnd()).toBeGreaterThanOrEqual(25);
});

test('during a visible fight "Siegchance jetzt" follows round by round', async ({ page }) => {
  await fillSheet(page, { stamina: '12', skill: '9', fast: false }, [['12', '9']]);
  await page.click('#Button1');
  // The first round's wound, and the chance from where the fight stands, not "–".
  await expect(page.locator('#ListBox1')).toContainText('Neue Stärke', { timeout: 15_000 });
  await expect(page.locator('#oddsDisplay')).toHaveText(/^Siegchance jetzt: \d/, { timeout: 3_000 });
  const first = await page.locator('#oddsDisplay').textContent();
  // The next wound changes it, within the next roll.
  const wounds = () => page.locator('#ListBox1 .log-line').filter({ hasText: 'Neue Stärke' }).count();
  const before = await wounds();
  await expect.poll(wounds, { timeout: 15_000 }).toBeGreaterThan(before);
  await expect(page.locator('#oddsDisplay')).not.toHaveText(first!, { timeout: 3_000 });
  await page.click('#stopFight');
});

test('a core that fails to load is retried, then explained', async ({ page }) => {
  let asked = 0;
  await page.route('**/*.wasm', (route) => {
    asked += 1;
    return route.fulfill({ status: 200, contentType: 'application/wasm', body: Buffer.from('kein WebAssembly') });
  });
  await page.reload();
  await expect(page.locator('#messageText')).toContainText('Der Rechenkern konnte nicht geladen werden.');
  await expect(page.locator('#statusText')).toHaveText('Der Rechenkern konnte nicht geladen werden.');
  // Tried exactly once more: each try fetches twice (streamed, then as bytes).
  expect(asked).toBe(4);
});

test('while the core loads the page says so', async ({ page }) => {
  const release = await holdCore(page);
  await page.reload({ waitUntil: 'domcontentloaded' });
  await expect(page.locator('#statusText')).toHaveText('Rechenkern wird geladen …');
  release();
  await expect(page.locator('#statusText')).toHaveText('');
  await expect(page.locator('#oddsDisplay')).toHaveText(/^Siegchance: /);
});

test('a bad field says why under the sheet, where a phone can read it', async ({ page }) => {
  await fillSheet(page, {}, [['4', '5']]);
  await page.fill('#Edit5', '8x');
  await expect(page.locator('#inputError')).toHaveText("'8x' ist kein gültiger Integerwert.");
  await expect(page.locator('#inputError')).toBeVisible();
  await page.fill('#Edit5', '8');
  await expect(page.locator('#inputError')).toBeHidden();
});

test('Hilfe: the short guide and the version with its licence; Alt+K, Alt+C and Ctrl+N', async ({ page }) => {
  await page.click('summary:has-text("Hilfe")');
  await page.click('#about');
  await expect(page.locator('#aboutDialog')).toContainText(/Fehdomat \d+\.\d+/);
  await expect(page.locator('#aboutDialog')).toContainText('GPL-3.0-or-later');
  await page.click('#aboutDialog [data-close]');
  await page.click('summary:has-text("Hilfe")');
  await page.click('#quickGuide');
  await expect(page.locator('#helpDialog')).toContainText('KAMPF');
  await page.keyboard.press('Escape');
  await expect(page.locator('#helpDialog')).toBeHidden();

  await fillSheet(page, { stamina: '12', skill: '12' }, [['1', '1'], ['1', '1']]);
  await page.keyboard.press('Alt+c');
  await expect(page.locator('#chancesDialog')).toBeVisible();
  await page.keyboard.press('Escape');
  await page.keyboard.press('Alt+k');
  await expect(page.locator('#statusText')).toHaveText('Sieg mit Stärke 12');
  await page.keyboard.press('Control+n');
  await expect(page.locator('.monster-row')).toHaveCount(1);
  await expect(page.locator('.monster-row input').first()).toBeFocused();
});

test('menus follow the keyboard: arrows move, Escape and leaving close them', async ({ page }) => {
  const datei = page.locator('summary:has-text("Datei")');
  await datei.focus();
  await page.keyboard.press('ArrowDown');
  await expect(page.locator('#openHero')).toBeFocused();
  await page.keyboard.press('ArrowDown');
  await expect(page.locator('#saveHero')).toBeFocused();
  await page.keyboard.press('ArrowUp');
  await page.keyboard.press('ArrowUp'); // round to the last item
  await expect(page.locator('#saveLog')).toBeFocused();
  await page.keyboard.press('ArrowRight'); // the next menu, open at its first item
  await expect(page.locator('#newFight')).toBeFocused();
  await page.keyboard.press('Escape');
  await expect(page.locator('summary:has-text("Bearbeiten")')).toBeFocused();
  await expect(page.locator('#newFight')).toBeHidden();
  await page.keyboard.press('Enter');
  await expect(page.locator('#newFight')).toBeVisible();
  await page.locator('#Edit4').focus(); // the focus leaves: the menu closes
  await expect(page.locator('#newFight')).toBeHidden();
});

test('the Chancen view takes its room on a wide screen', async ({ page }) => {
  test.skip(test.info().project.name !== 'desktop', 'a phone gives it the whole width anyway');
  await fillSheet(page, {}, [['4', '5']]);
  await page.click('#Button3');
  await expect(page.locator('#chancesDialog')).toBeVisible();
  const box = (await page.locator('#chancesDialog').boundingBox())!;
  expect(box.width).toBeGreaterThan(700);
});
