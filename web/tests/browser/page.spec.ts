import AxeBuilder from '@axe-core/playwright';
import { expect, test, type Page, type Worker } from '@playwright/test';
import { fillSheet, readmeChances, readmeFight } from './sheet';

/** The chances' worker holds back the answers of these types until let go, then sends them in their order. */
async function holdChances(page: Page, types: string[]) {
  let worker = null as Worker | null;
  // The page starts it at once; the browser may report it a moment later.
  await expect.poll(async () => {
    for (const w of page.workers()) if (await w.evaluate(() => self.name) === 'Chancen') worker = w;
    return worker !== null;
  }).toBe(true);
  await worker!.evaluate((held) => {
    const scope = self as unknown as { postMessage(m: { type: string }): void; held: { type: string }[]; letGo(): void };
    const post = scope.postMessage.bind(scope);
    scope.held = [];
    scope.postMessage = (m) => (held.includes(m.type) ? scope.held.push(m) : post(m));
    scope.letGo = () => { scope.postMessage = post; for (const m of scope.held.splice(0)) post(m); };
  }, types);
  return {
    held: () => worker!.evaluate(() => (self as unknown as { held: unknown[] }).held.length),
    letGo: () => worker!.evaluate(() => (self as unknown as { letGo(): void }).letGo()),
  };
}

test('axe finds no violation on the sheet, with a fight in the log, in the luck question and in the Chancen view', async ({ page }) => {
  await page.goto('./');
  await readmeChances(page);
  await expect(page.locator('#oddsDisplay')).toHaveText(/40,4/);
  expect((await new AxeBuilder({ page }).analyze()).violations).toEqual([]);
  await readmeFight(page);
  await page.click('#Button1');
  await page.waitForSelector('#luckDialog[open]');
  expect((await new AxeBuilder({ page }).analyze()).violations).toEqual([]);
  await page.click('#luckAbort');
  await expect(page.locator('#statusText')).toHaveText('Abgebrochen');
  expect((await new AxeBuilder({ page }).analyze()).violations).toEqual([]);
  await page.click('#Button3');
  await expect(page.locator('#chancesBody canvas')).toHaveCount(2);
  expect((await new AxeBuilder({ page }).analyze()).violations).toEqual([]);
  await page.click('#chancesClose');
  // The pad of the player's own dice, asking for a roll.
  await page.check('#ownDiceBox');
  await page.click('#Button1');
  await expect(page.locator('#ownDicePad')).toBeVisible();
  await page.locator('#ownDiceFaces button').first().click();
  expect((await new AxeBuilder({ page }).analyze()).violations).toEqual([]);
  await page.click('#ownDiceCancel');
  await expect(page.locator('#statusText')).toHaveText('Abgebrochen');
});

test('the chance shows as soon as it is solved, while the whole outcome is still under way', async ({ page }) => {
  await page.goto('./');
  await page.click('#Button3'); // the view loaded beforehand, to open at once later
  await page.click('#chancesClose');
  // The chances' worker holds back each finished analysis until let go.
  const chances = await holdChances(page, ['solved']);
  await readmeChances(page);
  const display = page.locator('#oddsDisplay');
  await expect(display).toHaveText('Siegchance: 40,4 % · ohne Glück: 5,6 %');
  await expect(display).not.toHaveClass(/pending/);
  await page.click('#Button3');
  const body = page.locator('#chancesBody');
  await expect(body).toHaveText('Die Chancen werden berechnet …');
  await chances.letGo();
  await expect(body.locator('table').first()).toBeVisible();
  await expect(body.locator('p').first()).toHaveText('Siegchance: 40,4 % · ohne Glück: 5,6 %');
});

test('the chances of an older solve, early or final, never show for newer values', async ({ page }) => {
  await page.goto('./');
  const chances = await holdChances(page, ['solved', 'victories']);
  await readmeChances(page);
  await expect.poll(chances.held).toBe(2); // the README fight's early chance and its analysis
  await page.fill('#Edit4', '23');
  await expect.poll(chances.held).toBe(4); // and those of the newer values
  await page.evaluate(() => {
    const display = document.getElementById('oddsDisplay')!;
    new MutationObserver(() => {
      if (display.textContent!.includes('40,4')) document.body.dataset.olderShown = display.textContent!;
    }).observe(display, { childList: true, characterData: true, subtree: true });
  });
  await chances.letGo();
  const display = page.locator('#oddsDisplay');
  await expect(display).not.toHaveClass(/pending/);
  await expect(display).toHaveText(/^Siegchance: \d+,\d % · ohne Glück: \d+,\d %$/);
  expect(await page.evaluate(() => document.body.dataset.olderShown)).toBeUndefined();
});

test('fits the screen: no sideways scrolling, targets of 44 px on a phone, KAMPF and the chance in reach', async ({ page, isMobile }) => {
  await page.goto('./');
  await readmeChances(page);
  const width = await page.evaluate(() => [document.documentElement.scrollWidth, innerWidth]);
  expect(width[0]).toBeLessThanOrEqual(width[1]);
  const least = isMobile ? 44 : 32;
  const small = await page.locator('button:visible, summary:visible, label.tick:visible, input[type=text]:visible')
    .evaluateAll((all, min) => all.map((e) => [e.id || e.textContent?.trim(), e.getBoundingClientRect().height])
      .filter(([, h]) => (h as number) < min), least);
  expect(small).toEqual([]);
  for (const y of [0, 100_000]) {
    await page.evaluate((to) => scrollTo(0, to), y);
    await expect(page.locator('#Button1')).toBeInViewport();
    await expect(page.locator('#oddsDisplay')).toBeInViewport();
  }
});

test('Tab goes through the sheet with a visible focus, and the log scrolls by keys', async ({ page }) => {
  await page.goto('./');
  await page.locator('#Edit4').focus();
  await page.keyboard.press('Tab');
  await expect(page.locator('#Edit5')).toBeFocused();
  const outline = await page.locator('#Edit5').evaluate((e) => getComputedStyle(e).outlineStyle);
  expect(outline).not.toBe('none');
  await readmeFight(page);
  await page.click('#Button1');
  await page.click('#luckAbort');
  await page.locator('#ListBox1').focus();
  await page.keyboard.press('End');
  await page.keyboard.press('Home');
  expect(await page.locator('#ListBox1').evaluate((e) => e.scrollTop)).toBe(0);
});

test.describe('offline', () => {
  test.use({ serviceWorkers: 'allow' });

  test('after the first visit the app opens and fights without a network', async ({ page, context }) => {
    await page.goto('./');
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller)
        await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true }));
    });
    await context.setOffline(true);
    await page.reload();
    await readmeFight(page);
    await page.click('#Button1');
    await page.waitForSelector('#luckDialog[open]');
    await page.click('#luckAbort');
    await expect(page.locator('#statusText')).toHaveText('Abgebrochen');
    await page.click('#Button3');
    await expect(page.locator('#chancesDialog')).toBeVisible();
    await expect(page.locator('#chancesBody table').first()).toBeVisible();
  });

  test('Chromium finds it installable', async ({ page, browserName }) => {
    test.skip(browserName !== 'chromium');
    await page.goto('./');
    await page.evaluate(() => navigator.serviceWorker.ready);
    const cdp = await page.context().newCDPSession(page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    // A test's browser context is a private one, which Chromium never installs from; nothing else may stand in the way.
    expect(installabilityErrors.filter((e) => e.errorId !== 'in-incognito')).toEqual([]);
    const manifest = await cdp.send('Page.getAppManifest');
    expect(manifest.errors).toEqual([]);
  });
});

test('where no exact chance can be had, the reason stands under the sheet too (a phone has no tool tips)', async ({ page }) => {
  await page.goto('./');
  await fillSheet(page, { stamina: '5000', skill: '10', luck: '12', minLuck: '0' }, [['5000', '10']]);
  await expect(page.locator('#oddsDisplay')).toHaveText('Siegchance: zu groß · ohne Glück: zu groß');
  const why = page.locator('#inputError');
  await expect(why).toBeVisible();
  await expect(why).toHaveText('Keine genaue Siegchance möglich: Die Werte sind zu groß für eine genaue Berechnung.');
  await expect(why).not.toHaveClass(/error/);
  // A fight with a round limit is solved: what it can reach is small.
  await page.click('#specialRules > summary');
  await page.fill('#roundLimit', '20');
  await expect(page.locator('#oddsDisplay')).toHaveText('Weiter: Sieg 0 % + Überstanden 100 % · ohne Glück: Sieg 0 % + Überstanden 100 %');
  await expect(why).toBeHidden();
  // A narrow display wraps between the figures, never inside one.
  expect(await page.locator('#oddsDisplay .figure').evaluateAll((figures) => figures.map((f) => [f.textContent, f.getClientRects().length])))
    .toEqual([['Sieg 0 %', 1], ['Überstanden 100 %', 1], ['Sieg 0 %', 1], ['Überstanden 100 %', 1]]);
});

test('a chart whose figures are all 0 % is not drawn: a line says so', async ({ page }) => {
  await page.goto('./');
  // Nobody can die here in four rounds, nor win: only "Überstanden".
  await fillSheet(page, { stamina: '40', skill: '10' }, [['40', '10']]);
  await page.click('#specialRules > summary');
  await page.fill('#roundLimit', '4');
  await page.click('#Button3');
  const body = page.locator('#chancesBody');
  await expect(body.locator('.no-chart').first()).toBeVisible({ timeout: 20_000 });
  await expect(body.locator('.no-chart')).toHaveText([
    'Stärke am Ende eines gewonnenen Kampfes: kommt nicht vor (0 %)', 'Tod im Kampf gegen …: kommt nicht vor (0 %)']);
  await expect(body.locator('canvas[aria-label="Ausgang des Kampfes"]')).toHaveCount(1);
});
