// The player's own dice in the browser: a fight entered by taps (a die
// corrected, a stray tap refused, the chance after each round in view), the
// stop at a prompt, the rolls between fights, a reload during a prompt, the
// setting kept, and the Kampfbuch's mark.
import { expect, test, type Page } from '@playwright/test';
import { fillSheet, recordDisplayUntilFled } from './sheet';

const phone = () => test.info().project.name === 'telefon';
const pad = (page: Page) => page.locator('#ownDicePad');
const face = (page: Page, pips: number) => page.locator('#ownDiceFaces button').nth(pips - 1);
// One roll by taps: its faces, then "Übernehmen".
const tapRoll = async (page: Page, faces: number[]) => {
  for (const f of faces) await face(page, f).click();
  await page.click('#ownDiceTake');
};
const ownDiceOn = async (page: Page) => {
  await page.check('#ownDiceBox');
  await expect(page.locator('#ownDiceBox')).toBeChecked();
};

test.beforeEach(async ({ page }) => {
  await page.goto('./');
});

test('a fight entered by taps: each roll says what it is for, a die corrected, the chance after each round', async ({ page }) => {
  await fillSheet(page, { stamina: '12', skill: '8' }, [['4', '7']]);
  await ownDiceOn(page);
  await page.click('#Button1');
  await expect(pad(page)).toBeVisible();
  await expect(page.locator('#ownDicePrompt')).toHaveText('Wurf für Monster 1 (Gewandheit 7)');
  await page.click('#ownDiceTake'); // nothing in yet: a word, no roll
  await expect(page.locator('#ownDiceWord')).toHaveText('Noch zwei Würfel eingeben, dann zählt der Wurf.');
  await face(page, 3).click();
  await face(page, 5).click();
  await expect(page.locator('#ownDiceSummary')).toHaveText('3 + 5 = 8 · Kampfkraft 15');
  await face(page, 1).click(); // a third die
  await expect(page.locator('#ownDiceWord')).toHaveText(/^Der Wurf hat schon zwei Würfel/);
  await expect(page.locator('#PaintBox1')).toHaveAttribute('aria-label', 'Würfel 1: drei, Würfel 2: fünf');
  await page.click('#ownDiceBack'); // the 5 taken back before it counts …
  await face(page, 5).click(); // … and entered again
  await page.click('#ownDiceTake');
  await expect(page.locator('#ownDicePrompt')).toHaveText('Dein Wurf');
  // Quickly, by keys: the next roll's chance must not lag behind the prompt.
  for (const key of ['6', '6', 'Enter']) await page.keyboard.press(key);
  const log = page.locator('#ListBox1');
  await expect(log).toContainText('Kampfkraft (Monster): 15');
  await expect(log).toContainText('Kampfkraft (Du): 20');
  await expect(log).toContainText('Das Monster wurde verletzt. Neue Stärke: 2');
  // Round 2 waits for the monster's roll: the chance as the fight now stands (the monster at 2) is in
  // view with the pad, from the moment it asks (read at once, not waited for).
  await expect(page.locator('#ownDicePrompt')).toHaveText('Wurf für Monster 1 (Gewandheit 7)');
  expect(await page.locator('#oddsDisplay').textContent()).toBe('Siegchance jetzt: 99,7 %');
  for (const id of ['#ownDicePad', '#oddsDisplay', '#ownDiceTake']) await expect(page.locator(id)).toBeInViewport();
  if (phone()) {
    for (const b of await page.locator('#ownDiceFaces button').all()) {
      const box = (await b.boundingBox())!;
      expect(Math.min(box.width, box.height)).toBeGreaterThanOrEqual(44);
    }
    const padBox = (await pad(page).boundingBox())!;
    const bars = (await page.locator('#heroActions').boundingBox())!;
    expect(padBox.y + padBox.height).toBeLessThanOrEqual(bars.y + 1); // above the bottom bars
  }
  await tapRoll(page, [1, 1]);
  await expect(page.locator('#ownDicePrompt')).toHaveText('Dein Wurf');
  await page.keyboard.press('1'); // the keys as well
  await page.keyboard.press('1');
  await page.keyboard.press('Enter');
  await expect(page.locator('#statusText')).toHaveText('Sieg mit Stärke 12');
  await expect(pad(page)).toBeHidden();
  await expect(log).toContainText('Kampfkraft (Monster): 9');
  await expect(log).toContainText('Kampfkraft (Du): 10');
});

test('"Kampf abbrechen" and Escape at a prompt stop the fight where it stands; KAMPF there starts anew', async ({ page }) => {
  await fillSheet(page, { stamina: '12', skill: '8' }, [['4', '7']]);
  await ownDiceOn(page);
  await expect(page.locator('#ownDiceBox')).toBeEnabled();
  await page.click('#Button1');
  await expect(pad(page)).toBeVisible();
  await expect(page.locator('#ownDiceBox')).toBeDisabled(); // the fight keeps the dice it began with
  await face(page, 4).click();
  await page.click('#ownDiceCancel');
  await expect(page.locator('#statusText')).toHaveText('Abgebrochen');
  await expect(pad(page)).toBeHidden();
  await expect(page.locator('#ListBox1')).not.toContainText('Kampfkraft');
  await expect(page.locator('#ownDiceBox')).toBeEnabled();

  await page.click('#Button1');
  await tapRoll(page, [2, 2]);
  await expect(page.locator('#ownDicePrompt')).toHaveText('Dein Wurf');
  await page.keyboard.press('Escape');
  await expect(page.locator('#statusText')).toHaveText('Abgebrochen');
  await expect(page.locator('#ListBox1')).toContainText('Kampfkraft (Monster): 11');
  await expect(page.locator('#ListBox1')).not.toContainText('Kampfkraft (Du)');

  await page.click('#Button1');
  await expect(page.locator('#ownDicePrompt')).toHaveText('Wurf für Monster 1 (Gewandheit 7)');
  await page.click('#Button1'); // KAMPF at the prompt: this fight goes, the next asks its first roll
  await expect(page.locator('#ownDicePrompt')).toHaveText('Wurf für Monster 1 (Gewandheit 7)');
  await expect(page.locator('#ListBox1')).not.toContainText('Kampfkraft');
  await page.click('#ownDiceCancel');
  await expect(page.locator('#statusText')).toHaveText('Abgebrochen');
});

test('only the hero\'s rolls where chosen; the setting is kept, off by default', async ({ page }) => {
  await expect(page.locator('#ownDiceBox')).not.toBeChecked();
  await page.click('summary:has-text("Würfel")');
  await expect(page.locator('#ownDiceHeroOnlyMenu')).toBeDisabled();
  await page.click('#ownDiceMenu');
  await expect(page.locator('#ownDiceBox')).toBeChecked();
  await page.click('summary:has-text("Würfel")');
  await page.click('#ownDiceHeroOnlyMenu');
  await expect(page.locator('#ownDiceHeroOnlyMenu')).toHaveAttribute('aria-checked', 'true');
  await page.reload();
  await expect(page.locator('#ownDiceBox')).toBeChecked();
  await expect(page.locator('#ownDiceHeroOnlyMenu')).toHaveAttribute('aria-checked', 'true');
  await fillSheet(page, { stamina: '12', skill: '20' }, [['2', '0']]);
  await page.click('#Button1');
  await expect(page.locator('#ownDicePrompt')).toHaveText('Dein Wurf'); // the monster's came from Fehdomat
  await expect(page.locator('#ListBox1')).toContainText('Kampfkraft (Monster): ');
  await tapRoll(page, [1, 1]);
  await expect(page.locator('#statusText')).toHaveText('Sieg mit Stärke 12');
});

test('Fliehen pressed at a roll: the hero flees before the next round, and is offered no chance of victory after the press', async ({ page }) => {
  await fillSheet(page, { stamina: '20', skill: '8', luck: '9', minLuck: '6' }, [['30', '8']]);
  await page.click('#specialRules > summary');
  await page.fill('#fleeAfter', '1');
  await ownDiceOn(page);
  await page.click('#Button1');
  await expect(page.locator('#ownDicePrompt')).toHaveText('Wurf für Monster 1 (Gewandheit 8)');
  await tapRoll(page, [1, 1]);
  await expect(page.locator('#ownDicePrompt')).toHaveText('Dein Wurf');
  const shownAfterPress = await recordDisplayUntilFled(page);
  await page.click('#flee');
  await tapRoll(page, [6, 6]); // the round won: asked to wound harder, then the flight's own wound
  for (const asked of ['1', '2']) {
    await expect(page.locator('#luckDialog')).toHaveAttribute('data-asked', asked);
    await expect(page.locator('#luckChances')).toHaveText(/^Bei Ja: .*; bei Nein: /);
    await page.click('#luckNo');
  }
  await expect(page.locator('#statusText')).toHaveText(/^Geflohen mit Stärke 18/);
  expect((await shownAfterPress()).filter((t) => /Sieg|Weiterkämpfen/.test(t))).toEqual([]);
});

test('between fights: the luck test and a rolled hero with the player\'s dice; Escape calls a roll off', async ({ page }) => {
  await ownDiceOn(page);
  await page.fill('#Edit8', '9');
  await page.locator('#testLuck').evaluate((b: HTMLButtonElement) => b.click());
  await expect(page.locator('#ownDicePrompt')).toHaveText('Glück testen (Glück 9)');
  await expect(pad(page)).toBeInViewport();
  await face(page, 5).click();
  // A tap on the strip, which shows the die entered, throws nothing over it.
  expect(await page.locator('#PaintBox1').evaluate((strip) => {
    const before = strip.getAttribute('aria-label');
    strip.click();
    return strip.getAttribute('aria-label') === before;
  })).toBe(true);
  await face(page, 6).click();
  await page.click('#ownDiceTake');
  await expect(page.locator('#statusText')).toHaveText('Pech gehabt! Wurf 11, Glück 9.');
  await expect(page.locator('#Edit8')).toHaveValue('8');
  await page.locator('#testLuck').evaluate((b: HTMLButtonElement) => b.click());
  await expect(pad(page)).toBeVisible();
  await page.keyboard.press('Escape');
  await expect(pad(page)).toBeHidden();
  await expect(page.locator('#Edit8')).toHaveValue('8'); // no test, the Glück stays
  // The Glück typed anew while the roll waits: the roll is called off, what was typed stays.
  await page.locator('#testLuck').evaluate((b: HTMLButtonElement) => b.click());
  await face(page, 1).click();
  await page.fill('#Edit8', '5');
  await expect(pad(page)).toBeHidden();
  await expect(page.locator('#statusText')).toHaveText('Glück testen abgebrochen: Glück wurde geändert.');
  await expect(page.locator('#Edit8')).toHaveValue('5');

  if (phone()) await page.click('#adventureTab');
  else if (!(await page.locator('#adventurePanel').isVisible())) await page.locator('#showAdventure').evaluate((b: HTMLButtonElement) => b.click());
  await page.click('#rollHero');
  await expect(page.locator('#ownDicePrompt')).toHaveText('Gewandheit: ein Würfel + 6');
  await expect(pad(page)).toBeInViewport();
  await tapRoll(page, [4]);
  await expect(page.locator('#ownDicePrompt')).toHaveText('Stärke: zwei Würfel + 12');
  await face(page, 3).click();
  await face(page, 5).click();
  await expect(page.locator('#ownDiceSummary')).toHaveText('3 + 5 + 12 = Stärke 20');
  await page.click('#ownDiceTake');
  await tapRoll(page, [2]);
  await expect(page.locator('#statusText')).toHaveText(
    'Held ausgewürfelt: Gewandheit 4 + 6 = 10, Stärke 3 + 5 + 12 = 20, Glück 2 + 6 = 8.');
});

test('a reload during a prompt: the sheet and the setting are back, nothing waits; the Kampfbuch marks the fight', async ({ page }) => {
  if (phone()) await page.click('#adventureTab');
  else if (!(await page.locator('#adventurePanel').isVisible())) await page.locator('#showAdventure').evaluate((b: HTMLButtonElement) => b.click());
  await page.click('#goTo');
  await page.fill('#goToSection', '12');
  await page.click('#goToDialog button[type=submit]');
  await expect(page.locator('#section')).toHaveText('Abschnitt 12');
  if (phone()) await page.click('#adventureTab');
  await fillSheet(page, { stamina: '12', skill: '8' }, [['2', '0']]);
  await ownDiceOn(page);
  await page.click('#Button1');
  await tapRoll(page, [1, 1]);
  await expect(page.locator('#ownDicePrompt')).toHaveText('Dein Wurf');
  await page.reload();
  await expect(page.locator('#Edit4')).toHaveValue('12');
  await expect(page.locator('.monster-row').first().getByLabel('Stärke:')).toHaveValue('2');
  await expect(page.locator('#ownDiceBox')).toBeChecked();
  await expect(pad(page)).toBeHidden();
  await expect(page.locator('#Button1')).toBeEnabled();
  await page.click('#Button1');
  await tapRoll(page, [1, 1]);
  await tapRoll(page, [6, 6]);
  await expect(page.locator('#statusText')).toHaveText('Sieg mit Stärke 12');
  if (phone()) await page.click('#adventureTab');
  await expect(page.locator('#journal li').first()).toContainText('Abschnitt 12 · Monster 2/0 · nacheinander · eigene Würfel');
});
