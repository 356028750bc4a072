// The menu bar from the keyboard, as the WAI-ARIA menu pattern has it, and
// its shortcuts inert while a dialog waits.
import { expect, test } from '@playwright/test';

test.beforeEach(async ({ page }) => {
  test.skip(test.info().project.name === 'telefon', 'keys of a desktop screen');
  await page.goto('./');
});

test('the arrow keys go round a menu, and one menu is open at a time', async ({ page }) => {
  const file = page.locator('details.menu').filter({ has: page.locator('summary', { hasText: 'Datei' }) });
  const edit = page.locator('details.menu').filter({ has: page.locator('summary', { hasText: 'Bearbeiten' }) });
  await file.locator('summary').focus();
  await page.keyboard.press('ArrowDown');
  const items = file.locator('.menu-items button:not([hidden])');
  await expect(items.first()).toBeFocused();
  await page.keyboard.press('End');
  await expect(items.last()).toBeFocused();
  await page.keyboard.press('ArrowDown'); // from the last item round to the first
  await expect(items.first()).toBeFocused();
  await page.keyboard.press('ArrowUp'); // and back round to the last
  await expect(items.last()).toBeFocused();
  // A click that moves no focus, as WebKit's on a summary: the other menu closes all the same.
  await edit.locator('summary').evaluate((s: HTMLElement) => s.click());
  await expect(edit).toHaveAttribute('open', '');
  await expect(file).not.toHaveAttribute('open', '');
});

test('while a dialog waits, the menus\' shortcuts do nothing', async ({ page }) => {
  await page.click('#Button2'); // two monster rows
  await expect(page.locator('.monster-row')).toHaveCount(2);
  await page.keyboard.press('F1');
  await expect(page.locator('#helpDialog')).toBeVisible();
  await page.keyboard.press('Control+n'); // Neuer Kampf would leave one row
  await page.keyboard.press('Alt+KeyK'); // KAMPF
  await expect(page.locator('.monster-row')).toHaveCount(2);
  await expect(page.locator('#helpDialog')).toBeVisible();
  await page.keyboard.press('Escape');
  await expect(page.locator('#helpDialog')).toBeHidden();
  await page.keyboard.press('Control+n');
  await expect(page.locator('.monster-row')).toHaveCount(1);
});
