// What the page shows can be trusted: a message belongs to the action that
// made it, a refusal keeps what was typed, a fresh sheet is not scolded, a
// double tap is one tap, no layout squeezes the fight out of view, and no
// file freezes the page.
import { readFileSync } from 'node:fs';
import { expect, test, type Page } from '@playwright/test';
import { answerAll, base64url, fillSheet, fixture } from './sheet';

const phone = () => test.info().project.name === 'telefon';

async function toAdventure(page: Page) {
  if (phone()) {
    if ((await page.locator('#adventureTab').getAttribute('aria-pressed')) !== 'true') await page.click('#adventureTab');
  } else if (!(await page.locator('#adventurePanel').isVisible())) {
    await page.locator('#showAdventure').evaluate((b: HTMLButtonElement) => b.click());
  }
  await expect(page.locator('#adventurePanel')).toBeVisible();
}
// A finger's tap, as the browser reports it (a click of pointer type "touch").
const touch = (page: Page, selector: string) => page.locator(selector).evaluate((e) => {
  e.dispatchEvent(new PointerEvent('click', { bubbles: true, cancelable: true, pointerType: 'touch' }));
});
// A double tap: the second tap follows the first at once, as a finger's does, however busy the
// machine running the test (a second tap sent by a later call could come after the double tap's
// time). Where the first closed a dialog, the second comes as the dialog says it closed.
const doubleTap = (page: Page, first: string, second: string) => page.evaluate(async ([a, b]) => {
  const tap = (selector: string) => document.querySelector(selector)!
    .dispatchEvent(new PointerEvent('click', { bubbles: true, cancelable: true, pointerType: 'touch' }));
  const dialog = document.querySelector(a)!.closest('dialog');
  const closed = dialog?.open ? new Promise((resolve) => dialog.addEventListener('close', resolve, { once: true })) : null;
  tap(a);
  if (closed) await closed;
  tap(b);
}, [first, second]);

test.beforeEach(async ({ page }) => {
  await page.goto('./');
});

test('a fresh sheet is not scolded; KAMPF on it says what is missing', async ({ page }) => {
  await expect(page.locator('#oddsDisplay')).toHaveText(/^Siegchance/);
  await expect(page.locator('#inputError')).toHaveText('');
  await expect(page.locator('#oddsDisplay')).toHaveAttribute('title', ''); // nor in the tool tip
  await page.locator('#Button1').evaluate((b: HTMLButtonElement) => b.click());
  await expect(page.locator('#inputError')).toHaveText(/ist kein gültiger Integerwert/);
});

test('a message goes with the next action that succeeds, and none outlives a reload', async ({ page }) => {
  // The page ready first: an action taken while the core loads has a test of its own.
  await expect(page.locator('#statusText')).not.toHaveText('Rechenkern wird geladen …');
  await toAdventure(page);
  await page.fill('#provisions', '1000000');
  await page.locator('#provisions').press('Tab');
  await expect(page.locator('#statusText')).toHaveText('Proviant muss zwischen 0 und 999999 liegen.');
  await expect(page.locator('#provisions')).toHaveValue('0'); // the kept value, not the refused one
  await page.fill('#provisions', '8');
  await page.locator('#provisions').press('Tab');
  await expect(page.locator('#statusText')).toHaveText('');
  await page.locator('#undoStep').evaluate((b: HTMLButtonElement) => b.click());
  await expect(page.locator('#statusText')).toHaveText('Rückgängig: Proviant ändern');
  // (Leaving the page keeps what it holds: the reload itself is the test.)
  await page.reload();
  await expect(page.locator('#oddsDisplay')).toHaveText(/^Siegchance/);
  await expect(page.locator('#statusText')).toHaveText('');
});

test('a refused section stays in its dialog with the reason', async ({ page }) => {
  await toAdventure(page);
  await page.click('#goTo');
  await page.fill('#goToSection', '4\t8');
  await page.click('#goToDialog button[type=submit]');
  await expect(page.locator('#goToDialog')).toBeVisible();
  await expect(page.locator('#goToReason')).toHaveText('Der Abschnitt darf keine Tabulatoren oder anderen Steuerzeichen enthalten.');
  await expect(page.locator('#goToSection')).toHaveValue('4\t8');
  // Given up and opened again: a fresh question, no old refusal.
  await page.click('#goToCancel');
  await page.click('#goTo');
  await expect(page.locator('#goToReason')).toHaveText('');
  await expect(page.locator('#goToSection')).toHaveValue('');
  await page.fill('#goToSection', '48');
  await page.click('#goToDialog button[type=submit]');
  await expect(page.locator('#goToDialog')).toBeHidden();
  await expect(page.locator('#section')).toHaveText('Abschnitt 48');
});

test('a new adventure starts without the earlier fight\'s result; a carry-over says what it wrote', async ({ page }) => {
  await fillSheet(page, { stamina: '20', skill: '12' }, [['2', '1']]);
  await page.locator('#Button1').evaluate((b: HTMLButtonElement) => b.click());
  await expect(page.locator('#statusText')).toHaveText(/^Sieg mit Stärke \d+$/);
  await expect(page.locator('#carryOver')).toBeEnabled();
  await page.locator('#carryOver').evaluate((b: HTMLButtonElement) => b.click());
  await expect(page.locator('#statusText')).toHaveText(/^Ergebnis übernommen: Stärke \d+, Glück 0\.$/);
  await page.locator('#undoCarryOver').evaluate((b: HTMLButtonElement) => b.click());
  await expect(page.locator('#carryOver')).toBeEnabled();
  await toAdventure(page);
  await page.click('#myAdventures');
  await page.click('#newAdventure');
  await expect(page.locator('#carryOver')).toBeDisabled();
});

test('a double tap is one tap: one meal, and nothing beneath a dialog it closed', async ({ page }) => {
  await page.fill('#Edit4', '10');
  await toAdventure(page);
  await page.fill('#startStamina', '20');
  await page.locator('#startStamina').press('Tab');
  await page.fill('#provisions', '3');
  await page.locator('#provisions').press('Tab');
  await doubleTap(page, '#eat', '#eat');
  await expect(page.locator('#provisions')).toHaveValue('2');
  await expect(page.locator('#Edit4')).toHaveValue('14');
  // The go-to dialog closed by a tap; the second tap of it reaches nothing.
  await page.click('#goTo');
  await expect(page.locator('#goToDialog')).toBeVisible();
  await doubleTap(page, '#goToCancel', '#eat');
  await expect(page.locator('#goToDialog')).toBeHidden();
  await expect(page.locator('#provisions')).toHaveValue('2');
  await page.waitForTimeout(500);
  await touch(page, '#eat'); // a tap of its own
  await expect(page.locator('#provisions')).toHaveValue('1');
});

test('a double tap on "Ergebnis übernehmen" is one tap: KAMPF sliding under the finger is not pressed', async ({ page }) => {
  test.skip(!phone(), 'the bar\'s button is the phone\'s');
  await page.fill('#Edit4', '10');
  await page.fill('#Edit5', '12');
  const row = page.locator('.monster-row').first();
  await row.getByLabel('Stärke:').fill('2');
  await row.getByLabel('Gewandheit:').fill('0');
  await page.click('#Button1');
  await expect(page.locator('#statusText')).toHaveText(/^Sieg mit Stärke \d+$/);
  const bar = page.locator('#carryOverBar');
  await expect(bar).toBeVisible();
  // Two taps of one finger at one spot: the first takes the result and the button goes.
  await page.evaluate(() => { // a click that reaches KAMPF at all
    document.getElementById('Button1')!.addEventListener('click', () => { document.body.dataset.kampfClicked = 'ja'; });
  });
  const box = (await bar.boundingBox())!;
  const x = box.x + box.width / 2, y = box.y + box.height / 2;
  // Both taps in one go, as a finger sends them, whatever the load on the machine running the test.
  // The second comes the moment the button goes.
  const [first, second] = await page.evaluate(async ([tx, ty]) => {
    const tapAt = () => {
      const under = document.elementFromPoint(tx, ty)!;
      under.dispatchEvent(new PointerEvent('click', { bubbles: true, cancelable: true, pointerType: 'touch', clientX: tx, clientY: ty }));
      return (under.closest('button') ?? under).id;
    };
    const button = document.getElementById('carryOverBar')!;
    const gone = new Promise<void>((resolve) => {
      new MutationObserver((_, observer) => {
        if (button.hidden) { observer.disconnect(); resolve(); }
      }).observe(button, { attributes: true });
    });
    const one = tapAt();
    await gone;
    return [one, tapAt()]; // the second: whatever lies there now
  }, [x, y]);
  expect(first).toBe('carryOverBar');
  await expect(bar).toBeHidden();
  expect(second).toBe('Button1'); // KAMPF slid into its place
  await expect(page.locator('#Edit4')).toHaveValue(/^\d+$/); // the result taken
  expect(await page.evaluate(() => document.body.dataset.kampfClicked)).toBeUndefined();
});

test('a file larger than a hero file is refused at once on import; an adventure imported twice gets a name of its own', async ({ page }) => {
  test.skip(phone(), 'the same page code; 40 MB sent to the browser once is enough');
  await page.setInputFiles('#importInput', { name: 'riesig.fehdomat', mimeType: 'application/json',
    buffer: Buffer.alloc((40 << 20) + 1, 0x20) });
  await expect(page.locator('#messageText')).toContainText('Das Abenteuer „riesig.fehdomat“ kann nicht geöffnet werden.');
  await expect(page.locator('#messageText')).toContainText('Die Datei ist zu groß für eine Heldendatei.');
  await page.click('#messageOk');
  for (const name of ['abenteuer', 'abenteuer (2)']) {
    await page.setInputFiles('#importInput', fixture('abenteuer.fehdomat'));
    await expect(page.locator('#adventureName')).toHaveText(name);
  }
});

test('the fight keeps a readable width beside the adventure, and a phone turned sideways is a phone', async ({ page }) => {
  test.skip(phone(), 'sizes of its own');
  await page.setViewportSize({ width: 1024, height: 768 });
  await toAdventure(page);
  const logWidth = () => page.locator('#ListBox1').evaluate((e) => e.getBoundingClientRect().width);
  expect(await logWidth()).toBeGreaterThanOrEqual(320);
  await expect(page.locator('#Button1')).toBeHidden(); // the adventure has the sheet's place
  await page.click('#hideAdventure');
  await expect(page.locator('#Button1')).toBeVisible();
  await expect(page.locator('#adventurePanel')).toBeHidden();
  for (const width of [1200, 1280, 1600]) {
    await page.setViewportSize({ width, height: 800 });
    await toAdventure(page);
    expect(await logWidth()).toBeGreaterThanOrEqual(320);
    await expect(page.locator('#Button1')).toBeVisible();
  }

  await page.setViewportSize({ width: 844, height: 390 });
  await expect(page.locator('#adventureTab')).toBeVisible();
  await fillSheet(page, { stamina: '30', skill: '12' }, [['6', '7']]);
  await page.click('#Button1');
  await answerAll(page, 'n');
  await expect(page.locator('#ListBox1')).toHaveClass(/wrap/);
});

test('at 1024 × 768 with the adventure open, a running fight keeps "Kampf abbrechen" and "Fliehen" on screen', async ({ page }) => {
  test.skip(phone(), 'a screen of its own');
  await page.setViewportSize({ width: 1024, height: 768 });
  if (await page.locator('#hideAdventure').isVisible()) await page.click('#hideAdventure'); // the sheet first
  await fillSheet(page, { stamina: '40', skill: '9', fast: false }, [['40', '9']]);
  await page.click('#specialRules > summary');
  await page.fill('#fleeAfter', '1');
  await page.click('#Button1');
  await toAdventure(page);
  const onScreen = async (selector: string) => {
    const box = (await page.locator(selector).boundingBox())!;
    return box.y >= 0 && box.y + box.height <= 768 && box.x >= 0 && box.x + box.width <= 1024;
  };
  await expect(page.locator('#stopFight')).toBeVisible();
  await expect(page.locator('#flee')).toBeEnabled({ timeout: 20_000 });
  expect(await onScreen('#stopFight')).toBe(true);
  expect(await onScreen('#flee')).toBe(true);
  await page.locator('#flee').click({ timeout: 5000 });
  await expect(page.locator('#statusText')).toHaveText(/^Geflohen mit Stärke \d+$/, { timeout: 20_000 });
  // The fight over, the adventure has the sheet's place again.
  await expect(page.locator('#Button1')).toBeHidden();
});

test('after a link, the fight on a phone lies above the bars with the notice still there', async ({ page }) => {
  test.skip(!phone(), 'the phone\'s fight view');
  await page.goto(`./#held=${base64url(readFileSync(fixture('drei-gleichzeitig.fehdomat')))}`);
  await expect(page.locator('#linkNotice')).toBeVisible();
  await page.click('#Button1');
  await answerAll(page, 'n');
  const barsTop = await page.locator('.actions').evaluate((e) => e.getBoundingClientRect().top);
  const dice = await page.locator('#PaintBox1').boundingBox();
  expect(dice!.y + dice!.height).toBeLessThanOrEqual(barsTop + 0.5);
});

test('names are never cut without a word; every control says which it is', async ({ page }) => {
  await toAdventure(page);
  const long = 'Schwert'.repeat(10); // 70 characters
  await page.fill('#newItemName', 'Seil');
  await page.press('#newItemName', 'Enter');
  const item = page.locator('#items li').first().getByRole('textbox', { name: 'Gegenstand 1: Name' });
  await item.fill(long);
  await item.press('Tab');
  await expect(page.locator('#statusText')).toHaveText('Der Name des Gegenstands ist länger als 64 Zeichen.');
  await expect(page.locator('#items li').first().getByRole('textbox', { name: 'Gegenstand 1: Name' })).toHaveValue('Seil');
  // Meine Abenteuer opens on its buttons, not in a text field (no keyboard popping up on a phone).
  await page.click('#myAdventures');
  await expect(page.locator('#libraryDialog [data-close]')).toBeFocused();
  const name = page.locator('#libraryList li input').first();
  const kept = await name.inputValue();
  await name.fill(long);
  await name.press('Tab');
  await expect(page.locator('#statusText')).toHaveText('Der Name ist länger als 64 Zeichen.');
  await expect(name).toHaveValue(kept);
  await page.click('#libraryDialog [data-close]');
  // Two fights in the journal: their buttons can be told apart.
  if (phone()) await page.click('#adventureTab'); // back to the sheet
  await fillSheet(page, { stamina: '20', skill: '12' }, [['2', '1']]);
  for (let i = 0; i < 2; i++) {
    await page.locator('#Button1').evaluate((b: HTMLButtonElement) => b.click());
    // Journalled once it has ended (the status still reads the last fight's "Sieg" before).
    await expect(page.locator('#journal button')).toHaveCount(i + 1);
    await expect(page.locator('#statusText')).toHaveText(/^Sieg/);
  }
  await toAdventure(page);
  const labels = await page.locator('#journal button').evaluateAll((all) => all.map((b) => b.getAttribute('aria-label')));
  expect(labels).toHaveLength(2);
  expect(new Set(labels).size).toBe(2);
});

test('on a phone a hero rolled from the adventure tumbles in view, and the title gives the menus its room', async ({ page }) => {
  test.skip(!phone(), 'the phone\'s views');
  expect(await page.locator('.app-title').evaluate((e) => e.getBoundingClientRect().width)).toBeLessThanOrEqual(1);
  await page.setChecked('#CheckBox1', false); // the dice tumble
  await toAdventure(page);
  await page.click('#rollHero');
  await expect(page.locator('#PaintBox1')).toBeInViewport();
  await expect(page.locator('#statusText')).toHaveText(/^Held ausgewürfelt/);
});
