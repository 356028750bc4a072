import { readFileSync } from 'node:fs';
import { expect, test } from '@playwright/test';
import { answerAll, base64url, fillSheet, fixture, holdCore, readmeChances, readmeFight, sheetKept, toSheet } from './sheet';

test('the live chance of the README example', async ({ page }) => {
  await page.goto('./');
  await readmeChances(page);
  await expect(page.locator('#oddsDisplay')).toHaveText('Siegchance: 40,4 % · ohne Glück: 5,6 %');
  await page.fill('#Edit4', 'x');
  await expect(page.locator('#oddsDisplay')).toHaveText('Siegchance: –');
});

test('a hero file written by the desktop opens, and is saved byte for byte', async ({ page }) => {
  await page.goto('./');
  await page.setInputFiles('#heroFileInput', fixture('drei-gleichzeitig.fehdomat'));
  await expect(page.locator('#statusText')).toHaveText('Geöffnet: drei-gleichzeitig.fehdomat');
  await expect(page.locator('#Edit4')).toHaveValue('19');
  await expect(page.locator('#Edit7')).toHaveValue('-1');
  await expect(page.locator('#attackOneDefendAll')).toBeChecked();
  await expect(page.locator('.monster-row')).toHaveCount(3);
  await expect(page.locator('.monster-row >> nth=1').locator('input[type=checkbox]')).toBeChecked();
  const saving = page.waitForEvent('download');
  await page.keyboard.press('Control+s');
  const saved = await saving;
  expect(saved.suggestedFilename()).toBe('drei-gleichzeitig.fehdomat');
  expect(readFileSync(await saved.path())).toEqual(readFileSync(fixture('drei-gleichzeitig.fehdomat')));
});

test('a bad hero file gets the desktop message and changes nothing', async ({ page }) => {
  await page.goto('./');
  await page.fill('#Edit4', '17');
  await page.setInputFiles('#heroFileInput', { name: 'kaputt.fehdomat', mimeType: 'application/json', buffer: Buffer.from('{') });
  await expect(page.locator('#messageText')).toHaveText(
    'Die Heldendatei „kaputt.fehdomat“ kann nicht geöffnet werden.\n\nDie Datei ist kein gültiges JSON (Nicht abgeschlossenes Objekt bei Zeichen 1).');
  await page.click('#messageOk');
  await expect(page.locator('#Edit4')).toHaveValue('17');
});

test('a link holds the whole sheet; the sheet it replaced can be taken back once', async ({ page }) => {
  await page.goto('./');
  await page.fill('#Edit4', '5');
  const link = `./#held=${base64url(readFileSync(fixture('drei-gleichzeitig.fehdomat')))}`;
  await page.goto(link);
  await expect(page.locator('#Edit4')).toHaveValue('19');
  await expect(page.locator('.monster-row')).toHaveCount(3);
  expect(new URL(page.url()).hash).toBe(''); // a reload keeps what the player does next
  await page.click('#takeBack');
  await expect(page.locator('#Edit4')).toHaveValue('5');
  await expect(page.locator('#takeBack')).toBeHidden();
  // And back out: "Link kopieren" makes the same link.
  await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
  await page.goto(link);
  await page.click('summary:has-text("Datei")');
  await page.click('#copyLink');
  await expect(page.locator('#statusText')).toHaveText('Link kopiert.');
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  expect(new URL(copied).hash).toBe(new URL(link, page.url()).hash);
});

// At the start the page shows the sheet kept from the last visit until the
// core has read the link; KAMPF pressed meanwhile fights the link's sheet, the
// one the fields then show, not the one they showed a moment before.
test('KAMPF pressed while a link is still being read fights the link\'s sheet', async ({ page }) => {
  await page.goto('./');
  await readmeChances(page);
  await expect(page.locator('#oddsDisplay')).toHaveText('Siegchance: 40,4 % · ohne Glück: 5,6 %');
  const release = await holdCore(page);
  await page.goto('about:blank');
  await page.goto(`./#held=${base64url(readFileSync(fixture('zwei-nacheinander.fehdomat')))}`, { waitUntil: 'domcontentloaded' });
  await toSheet(page);
  await expect(page.locator('#Edit4')).toHaveValue('24'); // the kept sheet, while the core loads
  await page.locator('#Button1').click();
  release();
  // The dice decide how it ends; the link's hero has no Glück to name.
  await expect(page.locator('#statusText')).toHaveText(/^(Sieg mit Stärke \d+|Tot im Kampf gegen Monster [12])$/);
  await expect(page.locator('#luckDialog')).not.toBeVisible();
  await expect(page.locator('#Edit4')).toHaveValue('20');
  await expect(page.locator('.monster-row')).toHaveCount(2);
  // The log's first monster is the link's.
  await expect.poll(() => page.evaluate(() => {
    const log = document.getElementById('ListBox1')!;
    log.scrollTop = 0;
    return (log.querySelector('.log-rows') as HTMLElement).innerText.split('\n').filter(Boolean).slice(0, 3).join('|');
  })).toBe('Nächstes Monster: |Stärke: 4|Gewandheit: 8');
});

test('"Protokoll kopiert." says so a moment, then the fight\'s result line is back', async ({ page }) => {
  await page.goto('./');
  await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
  await readmeFight(page);
  await page.locator('#Button1').evaluate((b: HTMLButtonElement) => b.click());
  await answerAll(page, 'n');
  const status = page.locator('#statusText');
  await expect(status).toHaveText(/^(Sieg mit Stärke \d+, Glück \d+|Tot im Kampf gegen Monster 1)$/);
  const result = (await status.textContent())!;
  await page.locator('#copyLog').evaluate((b: HTMLButtonElement) => b.click());
  await expect(status).toHaveText('Protokoll kopiert.');
  expect(await page.evaluate(() => navigator.clipboard.readText())).toContain('Kampfkraft (Du): ');
  await expect(status).toHaveText(result);
});

test('a broken link gets a message and changes nothing', async ({ page }) => {
  await page.goto('./');
  await page.fill('#Edit4', '5');
  await page.goto(`./#held=${base64url(Buffer.from('{"format": "anders"}'))}`);
  await expect(page.locator('#messageText')).toContainText('Die Heldendatei „Link“ kann nicht geöffnet werden.');
  await page.click('#messageOk');
  await expect(page.locator('#Edit4')).toHaveValue('5');
});

test('the sheet and the last result come back after a reload', async ({ page }) => {
  await page.goto('./');
  await fillSheet(page, { stamina: '20', skill: '12', luck: '9' }, [['1', '1'], ['2', '2']]);
  await page.click('#Button1');
  await answerAll(page, 'n');
  await expect(page.locator('#statusText')).toHaveText(/^Sieg mit Stärke/);
  const status = await page.locator('#statusText').textContent();
  await page.reload();
  await expect(page.locator('#Edit4')).toHaveValue('20');
  await expect(page.locator('#Edit8')).toHaveValue('9');
  await expect(page.locator('#CheckBox2')).toBeChecked();
  await expect(page.locator('.monster-row')).toHaveCount(2);
  await expect(page.locator('#statusText')).toHaveText(status!);
});

test('"Neuer Kampf" leaves one empty monster row and keeps the hero', async ({ page }) => {
  await page.goto('./');
  await fillSheet(page, { stamina: '20', skill: '12', luck: '9' }, [['1', '1'], ['2', '2'], ['3', '3']], true);
  await page.click('summary:has-text("Bearbeiten")');
  await page.click('#newFight');
  await expect(page.locator('.monster-row')).toHaveCount(1);
  for (const [k, value] of ['', '', '0'].entries())
    await expect(page.locator('.monster-row input[type=text]').nth(k)).toHaveValue(value);
  await expect(page.locator('.monster-row').getByLabel('Stärke:')).toBeFocused();
  await expect(page.locator('#Edit4')).toHaveValue('20');
  await expect(page.locator('#Edit8')).toHaveValue('9');
  await expect(page.locator('#attackOneDefendAll')).toBeChecked();
});

test('a browser that keeps nothing says so once, and the page still works', async ({ page }) => {
  await page.addInitScript(() => {
    Storage.prototype.setItem = () => {
      (window as unknown as { keepTries: number }).keepTries = ((window as unknown as { keepTries?: number }).keepTries ?? 0) + 1;
      throw new DOMException('voll', 'QuotaExceededError');
    };
  });
  const keepTries = () => page.evaluate(() => (window as unknown as { keepTries?: number }).keepTries ?? 0);
  await page.goto('./');
  await page.fill('#Edit4', '12');
  await expect(page.locator('#statusText')).toHaveText(/^Der Browser behält den Helden nicht/);
  await page.fill('#Edit5', '12'); // an edit does not take the warning away unseen
  await expect(page.locator('#statusText')).toHaveText(/^Der Browser behält den Helden nicht/);
  await fillSheet(page, { stamina: '12', skill: '12' }, [['1', '1']]);
  await page.click('#Button1');
  await expect(page.locator('#statusText')).toHaveText('Sieg mit Stärke 12');
  const tried = await keepTries();
  await page.click('#Button1'); // said once: not over the next result
  await expect(page.locator('#statusText')).toHaveText('Sieg mit Stärke 12');
  await expect.poll(keepTries).toBeGreaterThan(tried); // the page tried to keep the sheet again
  await expect(page.locator('#statusText')).toHaveText('Sieg mit Stärke 12');
  await toSheet(page);
  await page.fill('#Edit7', '0'); // an edit clears an old status
  await expect(page.locator('#statusText')).toHaveText('');
});

test('a sheet kept from an earlier visit, and storage that refuses now: the warning stays for the player', async ({ page }) => {
  await page.goto('./');
  await page.fill('#Edit4', '17');
  await sheetKept(page, (kept) => kept.includes('"17"'));
  await page.addInitScript(() => {
    Storage.prototype.setItem = () => {
      throw new DOMException('voll', 'QuotaExceededError');
    };
  });
  await page.reload();
  await expect(page.locator('#Edit4')).toHaveValue('17');
  await page.fill('#Edit5', '9');
  await expect(page.locator('#statusText')).toHaveText(/^Der Browser behält den Helden nicht/);
  await page.fill('#Edit6', '1');
  await expect(page.locator('#statusText')).toHaveText(/^Der Browser behält den Helden nicht/);
});

test('at 1000 rows "Neues Monster" rests and says why; one row less, it works again; the rows come back', async ({ page }) => {
  await page.goto('./');
  const rows = Array.from({ length: 1000 }, (_, k) =>
    ({ einTreffer: false, extraschaden: '0', gewandheit: '5', staerke: String(k + 1) }));
  const file = JSON.stringify({ format: 'fehdomat-held', version: 1, kampfweise: 'nacheinander', monster: rows,
    held: { extraschaden: '0', extraverletzung: '0', gewandheit: '8', glueck: '0', glueckAktiv: false, mindestglueck: '6',
      schnell: true, staerke: '10' } });
  await page.setInputFiles('#heroFileInput', { name: 'viele.fehdomat', mimeType: 'application/json', buffer: Buffer.from(file) });
  await expect(page.locator('.monster-row')).toHaveCount(1000);
  await expect(page.locator('#Button2')).toBeDisabled();
  await expect(page.locator('#rowLimitHint')).toBeVisible();
  await expect(page.locator('#rowLimitHint')).toHaveText('Mehr als 1000 Monster fasst eine Heldendatei nicht.');
  await sheetKept(page, (kept) => JSON.parse(kept || 'null')?.sheet.rows.length === 1000);
  await page.reload();
  await expect(page.locator('.monster-row')).toHaveCount(1000);
  await expect(page.locator('.monster-row').last().getByLabel('Stärke:')).toHaveValue('1000');
  await page.evaluate(() => scrollTo(0, document.documentElement.scrollHeight)); // the page's end, above the bars
  await page.locator('.monster-row').last().locator('button.remove').click();
  await expect(page.locator('.monster-row')).toHaveCount(999);
  await expect(page.locator('#Button2')).toBeEnabled();
  await expect(page.locator('#rowLimitHint')).toBeHidden();
});
