// The adventure sheet as a player keeps it through a book: on the phone (a
// tab of its own) and on a wide screen (a third column); several adventures
// in the browser, exported and imported as the desktop's hero files.
import { readFileSync, writeFileSync } from 'node:fs';
import { expect, test, type Page } from '@playwright/test';
import { fixture } from './sheet';

const phone = () => test.info().project.name === 'telefon';

// Screenshots to look at, where asked for (FEHDOMAT_SHOTS=folder).
async function shot(page: Page, name: string) {
  if (process.env.FEHDOMAT_SHOTS) await page.screenshot({ path: `${process.env.FEHDOMAT_SHOTS}/${test.info().project.name}-${name}.png` });
}

/** The adventure sheet in view: its tab on a phone; on a wide screen it is open already. */
async function toAdventure(page: Page) {
  if (phone()) {
    if ((await page.locator('#adventureTab').getAttribute('aria-pressed')) !== 'true') await page.click('#adventureTab');
  } else {
    await expect(page.locator('#adventurePanel')).toBeVisible();
  }
}
async function toSheetView(page: Page) {
  if (phone() && (await page.locator('#adventureTab').getAttribute('aria-pressed')) === 'true') await page.click('#adventureTab');
  if (phone() && (await page.locator('#switchView').textContent()) === 'Zum Blatt') await page.click('#switchView');
}
async function goTo(page: Page, section: string) {
  await page.click('#goTo');
  await page.fill('#goToSection', section);
  await page.click('#goToDialog button[type=submit]');
  await expect(page.locator('#section')).toHaveText(`Abschnitt ${section}`);
}
// Each die's face known: the page's random numbers from a script (faces 1 … 6).
async function scriptDice(page: Page, faces: number[]) {
  await page.evaluate((f) => {
    const queue = [...f];
    crypto.getRandomValues = <T extends ArrayBufferView | null>(array: T): T => {
      (array as unknown as Uint32Array)[0] = (queue.length ? queue.shift()! : 1) - 1;
      return array;
    };
  }, faces);
}
/** The hero's Stärke typed, also where the phone shows the adventure instead of the field. */
const typeStamina = (page: Page, value: string) => page.evaluate((v) => {
  const field = document.getElementById('Edit4') as HTMLInputElement;
  field.value = v;
  field.dispatchEvent(new Event('input', { bubbles: true }));
}, value);

/** The entry of "Meine Abenteuer" with this name. */
async function entry(page: Page, name: string) {
  await expect(page.locator('#libraryDialog')).toBeVisible(); // its list is drawn before it opens
  const items = page.locator('#libraryList li');
  await expect.poll(() => items.evaluateAll((all, n) => all.findIndex((li) => li.querySelector('input')!.value === n), name))
    .toBeGreaterThanOrEqual(0);
  const index = await items.evaluateAll((all, n) => all.findIndex((li) => li.querySelector('input')!.value === n), name);
  return items.nth(index);
}

test('a short book on the phone: roll a hero, two sections, a fight, a meal, back to the first, undo', async ({ page }) => {
  await page.goto('./');
  await page.setChecked('#CheckBox1', true); // dice at once
  await toAdventure(page);
  await expect(page.locator('#adventurePanel')).toBeInViewport();
  // Gewandheit 4, Glück 2 in the first throw; Stärke 3 + 5 in the second.
  await scriptDice(page, [4, 2, 3, 5]);
  await page.click('#rollHero');
  await expect(page.locator('#statusText')).toHaveText(
    'Held ausgewürfelt: Gewandheit 4 + 6 = 10, Stärke 3 + 5 + 12 = 20, Glück 2 + 6 = 8.');
  await expect(page.locator('#currentStamina')).toHaveText('Stärke 20 von 20');
  await expect(page.locator('#CheckBox2')).toBeChecked(); // a hero with Glück tests it
  // A starting value that is no number is refused with a word, the kept one stays.
  await page.fill('#startSkill', 'zehn');
  await page.locator('#startSkill').press('Tab');
  await expect(page.locator('#statusText')).toHaveText('Der Anfangswert von Gewandheit muss eine ganze Zahl sein.');
  await expect(page.locator('#startSkill')).toHaveValue('10');
  await page.fill('#provisions', '2');
  await page.locator('#provisions').press('Tab');
  // A refused count gives way to the kept one, the reason beside it.
  await page.fill('#provisions', '1000000');
  await page.locator('#provisions').press('Tab');
  await expect(page.locator('#statusText')).toHaveText('Proviant muss zwischen 0 und 999999 liegen.');
  await expect(page.locator('#provisions')).toHaveValue('2');
  await goTo(page, '1');
  await shot(page, 'abenteuer');
  await goTo(page, '48');

  // The fight at 48: a 4/5 monster, the result carried over.
  await toSheetView(page);
  await page.setChecked('#CheckBox2', false); // no luck questions in this fight
  await page.locator('.monster-row').first().getByLabel('Stärke:').fill('4');
  await page.locator('.monster-row').first().getByLabel('Gewandheit:').fill('5');
  await page.click('#Button1');
  await expect(page.locator('#statusText')).toHaveText(/^(Sieg mit Stärke \d+|Tot im Kampf gegen Monster 1)$/);
  await toAdventure(page);
  const journal = page.locator('#journal li');
  await expect(journal).toHaveCount(1);
  await expect(journal.first()).toContainText('Abschnitt 48 · Monster 4/5 · nacheinander');
  // Loading it back brings its monsters, mode and rules; the hero as they are now stays.
  await typeStamina(page, '7');
  await page.evaluate(() => { // a fight being typed, also where the phone shows the adventure
    const field = document.querySelector('.monster-row input') as HTMLInputElement;
    field.value = '9';
    field.dispatchEvent(new Event('input', { bubbles: true }));
  });
  await journal.first().getByRole('button', { name: /^Kampf 1 laden: Abschnitt 48/ }).click();
  await expect(page.locator('#statusText')).toHaveText(/^Kampf aus dem Kampfbuch geladen: Monster, Kampfweise und Sonderregeln ersetzen/);
  await expect(page.locator('#Edit4')).toHaveValue('7');
  const firstStamina = page.locator('.monster-row').first().getByLabel('Stärke:');
  await expect(firstStamina).toHaveValue('4');
  // One step of Rückgängig: the fight typed before comes back; done again, the journal's.
  await page.locator('#undoStep').evaluate((b: HTMLButtonElement) => b.click());
  await expect(firstStamina).toHaveValue('9');
  await expect(page.locator('#Edit4')).toHaveValue('7');
  await page.locator('#redoStep').evaluate((b: HTMLButtonElement) => b.click());
  await expect(firstStamina).toHaveValue('4');
  await toAdventure(page);
  await shot(page, 'kampfbuch');

  // A meal: Stärke + 4 up to 20, one portion less.
  await typeStamina(page, '9');
  await page.click('#eat');
  await expect(page.locator('#statusText')).toHaveText('Mahlzeit gegessen: Stärke 13, noch 1 Proviant.');
  await expect(page.locator('#provisions')).toHaveValue('1');
  // Back to 1 says what it restores.
  await expect(page.locator('#visited li').nth(1).getByRole('button')).toHaveAttribute('title', /Proviant, Gold und Gegenstände/);
  await expect(page.locator('#provisions')).toHaveValue('1');

  // Back to section 1, as it was on arrival there: Stärke 20, Proviant 2.
  const visits = page.locator('#visited li');
  await expect(visits).toHaveCount(2);
  await expect(visits.first()).toContainText('48 · ');
  // Each value of arrival in its place.
  await expect(visits.nth(1)).toContainText('1 · Stärke 20, Gewandheit 10, Glück 8');
  await visits.nth(1).getByRole('button', { name: /Zu Abschnitt 1 zurückkehren/ }).click();
  await expect(page.locator('#section')).toHaveText('Abschnitt 1');
  await expect(page.locator('#statusText')).toHaveText(
    'Zurück zu Abschnitt 1, wie beim Ankommen: Gewandheit 10, Stärke 20, Glück 8; Proviant 2, Gold 0, 0 Gegenstände.');
  await expect(page.locator('#currentStamina')).toHaveText('Stärke 20 von 20');
  await expect(page.locator('#provisions')).toHaveValue('2');
  await expect(visits).toHaveCount(3);
  await expect(journal).toHaveCount(1); // the fight stays in the journal

  // Undo: the return is taken back (the menu's entry, then the key outside a field).
  await page.locator('#undoStep').evaluate((b: HTMLButtonElement) => b.click());
  await expect(page.locator('#section')).toHaveText('Abschnitt 48');
  await expect(page.locator('#Edit4')).toHaveValue('13');
  await page.locator('#eat').focus();
  await page.keyboard.press('Control+z'); // the meal
  await expect(page.locator('#Edit4')).toHaveValue('9');
  await page.keyboard.press('Control+Shift+z');
  await expect(page.locator('#Edit4')).toHaveValue('13');
  await shot(page, 'weg');

  // What the player keeps survives a reload.
  await page.reload();
  await toAdventure(page);
  await expect(page.locator('#section')).toHaveText('Abschnitt 48');
  await expect(page.locator('#journal li')).toHaveCount(1);
  await expect(page.locator('#adventureName')).toHaveText('Abenteuer 1');
});

test('several adventures: new, open, rename, delete with take-back', async ({ page }) => {
  await page.goto('./');
  await toAdventure(page);
  await goTo(page, '12');
  await page.click('#myAdventures');
  await expect(page.locator('#libraryList li')).toHaveCount(1);
  await page.click('#newAdventure');
  await expect(page.locator('#adventureName')).toHaveText('Abenteuer 2');
  await expect(page.locator('#section')).toHaveText('Noch in keinem Abschnitt');
  await goTo(page, '200');
  await page.click('#myAdventures');
  const items = page.locator('#libraryList li');
  await expect(items).toHaveCount(2);
  await shot(page, 'meine-abenteuer');
  // Renamed, then the first opened again.
  const second = (await entry(page, 'Abenteuer 2')).getByLabel('Name des Abenteuers');
  await second.fill('Die Zitadelle');
  await second.press('Enter');
  await expect(page.locator('#adventureName')).toHaveText('Die Zitadelle');
  await (await entry(page, 'Abenteuer 1')).getByRole('button', { name: /^Öffnen/ }).click();
  await expect(page.locator('#section')).toHaveText('Abschnitt 12');
  // Deleted, and taken back.
  await page.click('#myAdventures');
  await (await entry(page, 'Die Zitadelle')).getByRole('button', { name: /^Löschen/ }).click();
  await expect(page.locator('#libraryUndoText')).toHaveText('„Die Zitadelle“ gelöscht.');
  await expect(items).toHaveCount(1);
  await page.click('#libraryTakeBack');
  await expect(items).toHaveCount(2);
  await (await entry(page, 'Die Zitadelle')).getByRole('button', { name: /^Öffnen/ }).click();
  await expect(page.locator('#section')).toHaveText('Abschnitt 200');
  const persisted = await page.evaluate(() => navigator.storage.persisted());
  expect(typeof persisted).toBe('boolean'); // asked for; the browser decides
});

test('an adventure put away before its first save, and taken up again, still gets its name', async ({ page }) => {
  await page.goto('./');
  await toAdventure(page);
  await goTo(page, '5'); // the first save waits a second: put away before it
  await page.evaluate(() => {
    const show = (state: string) => {
      Object.defineProperty(document, 'visibilityState', { value: state, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    };
    show('hidden');
    show('visible');
  });
  await goTo(page, '6');
  await page.click('#myAdventures');
  await expect(page.locator('#libraryList li')).toHaveCount(1);
  await entry(page, 'Abenteuer 1');
  await expect(page.locator('#adventureName')).toHaveText('Abenteuer 1');
  expect(await page.evaluate(() => localStorage.getItem('fehdomat.abenteuer.ungespeichert'))).toBeNull();
});

test('a browser that keeps nothing: the sheet still works, and the player is told to save a file', async ({ page }) => {
  await page.addInitScript(() => {
    Object.defineProperty(window, 'indexedDB', { get() { throw new DOMException('gesperrt', 'SecurityError'); } });
  });
  await page.goto('./');
  await toAdventure(page);
  await goTo(page, '7');
  await expect(page.locator('#statusText')).toHaveText(
    'Der Browser behält das Abenteuer nicht (Speicher voll oder gesperrt): bitte mit „Held speichern“ als Datei sichern.');
  await page.click('#myAdventures');
  await expect(page.locator('#libraryList')).toContainText('als Datei sichern');
  await page.locator('#libraryDialog [data-close]').click();
  // The file holds the adventure all the same.
  const saving = page.waitForEvent('download');
  await page.keyboard.press('Control+s');
  expect(readFileSync(await (await saving).path()).toString()).toContain('"abschnitt": "7"');
});

test('"Held öffnen…" of a file with an adventure adds it to the list; one without opens none', async ({ page }) => {
  await page.goto('./');
  await toAdventure(page);
  await goTo(page, '3');
  await page.setInputFiles('#heroFileInput', fixture('abenteuer.fehdomat'));
  await expect(page.locator('#adventureName')).toHaveText('abenteuer');
  await expect(page.locator('#section')).toHaveText('Abschnitt 48');
  await page.setInputFiles('#heroFileInput', fixture('drei-gleichzeitig.fehdomat'));
  await expect(page.locator('#statusText')).toHaveText('Geöffnet: drei-gleichzeitig.fehdomat');
  await expect(page.locator('#adventureName')).toHaveText('');
  await expect(page.locator('#section')).toHaveText('Noch in keinem Abschnitt');
  await page.click('#myAdventures');
  await (await entry(page, 'Abenteuer 1')).getByRole('button', { name: /^Öffnen/ }).click();
  await expect(page.locator('#section')).toHaveText('Abschnitt 3');
  await page.click('#myAdventures');
  await expect(page.locator('#libraryList li')).toHaveCount(2);
});

test('the same adventure imported a third time is "(3)"; a refused name puts the kept one back', async ({ page }) => {
  await page.goto('./');
  for (const name of ['abenteuer', 'abenteuer (2)', 'abenteuer (3)']) {
    await page.setInputFiles('#importInput', fixture('abenteuer.fehdomat'));
    await expect(page.locator('#adventureName')).toHaveText(name);
  }
  await toAdventure(page);
  await page.click('#myAdventures');
  await expect(page.locator('#libraryList li')).toHaveCount(3);
  const field = (await entry(page, 'abenteuer (3)')).getByLabel('Name des Abenteuers');
  for (const [typed, said] of [['  ', 'Der Name ist leer.'], ['x'.repeat(65), 'Der Name ist länger als 64 Zeichen.']]) {
    await field.fill(typed);
    await field.press('Enter');
    await expect(page.locator('#statusText')).toHaveText(said);
    await expect(field).toHaveValue('abenteuer (3)');
  }
  await expect(page.locator('#adventureName')).toHaveText('abenteuer (3)');
});

test('an adventure is exported as the desktop reads it, and imported back', async ({ page }) => {
  await page.goto('./');
  // The desktop's file with an adventure: imported, its sheet and adventure in place.
  await page.setInputFiles('#importInput', fixture('abenteuer.fehdomat'));
  await expect(page.locator('#adventureName')).toHaveText('abenteuer');
  await expect(page.locator('#Edit4')).toHaveValue('16');
  await toAdventure(page);
  await expect(page.locator('#section')).toHaveText('Abschnitt 48');
  await expect(page.locator('#currentStamina')).toHaveText('Stärke 16 von 22');
  await expect(page.locator('#items li')).toHaveCount(3);
  await expect(page.locator('#notes')).toHaveValue('Der Zauberer im Turm lügt.\nSchlüssel Nr. 12 mitnehmen!');
  // Exported unchanged: byte for byte the desktop's file.
  if (!(await page.locator('#libraryDialog').evaluate((d: HTMLDialogElement) => d.open))) await page.click('#myAdventures');
  const exporting = page.waitForEvent('download');
  await page.locator('#libraryList li').first().getByRole('button', { name: /^Exportieren/ }).click();
  const exported = await exporting;
  expect(exported.suggestedFilename()).toBe('abenteuer.fehdomat');
  expect(readFileSync(await exported.path())).toEqual(readFileSync(fixture('abenteuer.fehdomat')));
  await page.locator('#libraryDialog [data-close]').click();
  // "Held speichern" holds the adventure too; a link holds only the fight.
  const saving = page.waitForEvent('download');
  await page.keyboard.press('Control+s');
  expect(readFileSync(await (await saving).path())).toEqual(readFileSync(fixture('abenteuer.fehdomat')));
  await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
  await page.locator('#copyLink').evaluate((b: HTMLButtonElement) => b.click());
  const link = await page.evaluate(() => navigator.clipboard.readText());
  const held = Buffer.from(link.split('#held=')[1].replaceAll('-', '+').replaceAll('_', '/'), 'base64').toString();
  expect(held).not.toContain('abenteuer');
  expect(JSON.parse(held).version).toBe(1);
});

// The desktop opens what the phone keeps: a session exported from the page is
// the fixture the desktop's tests open (tests/fixtures/herofiles/web-sitzung.fehdomat).
test('a session exported from the page is the file the desktop opens', async ({ page }) => {
  test.skip(!phone(), 'one screen is enough: the file is the same');
  await page.goto('./');
  await page.setChecked('#CheckBox1', true);
  await toAdventure(page);
  await scriptDice(page, [4, 2, 3, 5]);
  await page.click('#rollHero');
  await expect(page.locator('#currentStamina')).toHaveText('Stärke 20 von 20');
  await page.fill('#provisions', '3');
  await page.locator('#provisions').press('Tab');
  await page.fill('#gold', '12');
  await page.locator('#gold').press('Tab');
  await goTo(page, '1');
  await page.fill('#newItemName', 'Laterne');
  await page.click('#addItemForm button[type=submit]');
  await expect(page.locator('#items li')).toHaveCount(1);
  await goTo(page, '48');
  await typeStamina(page, '15');
  await page.click('#eat');
  await expect(page.locator('#Edit4')).toHaveValue('19');
  await page.fill('#notes', 'Tor 12: der Schlüssel');
  await page.locator('#notes').press('Tab');
  await page.click('#myAdventures');
  const exporting = page.waitForEvent('download');
  await page.locator('#libraryList li').first().getByRole('button', { name: /^Exportieren/ }).click();
  const exported = readFileSync(await (await exporting).path());
  // FEHDOMAT_WRITE_SESSION=1 writes the fixture anew, where the format changed on purpose.
  if (process.env.FEHDOMAT_WRITE_SESSION) writeFileSync(fixture('web-sitzung.fehdomat'), exported);
  expect(exported.toString()).toBe(readFileSync(fixture('web-sitzung.fehdomat')).toString());
});
