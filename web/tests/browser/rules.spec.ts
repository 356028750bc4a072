// The book's own rules on the page: set in their section of the sheet, said in
// its title, refused with the reason at the field, kept over a reload; and the
// flight they allow, with both sides of the choice in view, carried over.
import { expect, test } from '@playwright/test';
import { answerAll, fillSheet, recordDisplayUntilFled, toSheet } from './sheet';

test.beforeEach(async ({ page }) => {
  await page.goto('./');
});

test('Flucht nach Runde 1: the advice in view, "Fliehen" before the next round, the Stärke carried over', async ({ page }) => {
  await fillSheet(page, { stamina: '20', skill: '8', fast: false }, [['30', '8']]);
  await page.click('#specialRules > summary');
  await page.fill('#fleeAfter', '1');
  await expect(page.locator('#rulesSummary')).toHaveText('(1) Flucht nach Runde 1');
  // The chances are those of a hero who never flees, and say so.
  await page.click('#Button3');
  await expect(page.locator('#chancesBody')).toContainText('Gerechnet für einen Helden, der nie flieht.');
  await page.click('#chancesClose');
  // Every label the button shows, from the fight's start.
  await page.evaluate(() => {
    const button = document.getElementById('flee')!;
    const labels: string[] = [];
    new MutationObserver(() => {
      if (!button.hidden && labels.at(-1) !== button.textContent) labels.push(button.textContent ?? '');
      document.body.dataset.fleeLabels = JSON.stringify(labels);
    }).observe(button, { attributes: true, childList: true, characterData: true, subtree: true });
  });
  await page.click('#Button1');
  const flee = page.locator('#flee');
  // From round 1 on the hero may flee before round 2; the display weighs both sides.
  await expect(flee).toBeEnabled({ timeout: 20_000 });
  // Before it was allowed, the button said from when.
  await expect(flee).toHaveText('Fliehen');
  await expect.poll(async () => JSON.parse((await page.evaluate(() => document.body.dataset.fleeLabels)) ?? '[]'))
    .toEqual(['Fliehen nach Runde 1', 'Fliehen']);
  const advice = page.locator('#oddsDisplay');
  await expect(advice).toHaveText(/^Weiterkämpfen: Sieg \d+,\d % · Tod \d+,\d % — Fliehen: (Stärke \d+|tot)$/);
  // Read whole, and the bar's buttons, one more now, each whole within the sheet's column.
  expect(await advice.evaluate((e) => e.scrollWidth <= e.clientWidth + 1)).toBe(true);
  const whole = await page.locator('#heroActions button:visible').evaluateAll((buttons) => {
    const column = document.getElementById('heroActions')!.getBoundingClientRect();
    return buttons.filter((b) => b.scrollWidth > b.clientWidth + 1 || b.getBoundingClientRect().right > column.right + 0.5)
      .map((b) => b.textContent);
  });
  expect(whole).toEqual([]);
  // Pressed, it rests until the flight: no chance update after it opens it again.
  await page.evaluate(() => {
    const button = document.getElementById('flee') as HTMLButtonElement;
    new MutationObserver(() => {
      if (!button.disabled && !button.hidden) document.body.dataset.fleeReopened = 'ja';
    }).observe(button, { attributes: true });
  });
  // From the press to the flight the display never offers the fight on again (it may say the
  // flight is coming, where a pass comes between).
  const shownAfterPress = await recordDisplayUntilFled(page);
  await flee.click();
  await expect(flee).toBeDisabled();
  await answerAll(page, 'n');
  const status = page.locator('#statusText');
  await expect(status).toHaveText(/^Geflohen mit Stärke \d+$/);
  const left = (await status.textContent())!.match(/\d+/)![0];
  await expect(page.locator('#ListBox1 .log-line.kind-9').first()).toHaveText('Du fliehst');
  expect((await shownAfterPress()).filter((t) => !/^Du fliehst vor der nächsten Runde: (Stärke \d+|tot)/.test(t))).toEqual([]);
  await expect(flee).toBeHidden();
  expect(await page.evaluate(() => document.body.dataset.fleeReopened)).toBeUndefined();
  // Carried over as a victory's Stärke is.
  if (test.info().project.name === 'telefon') await page.click('#carryOverBar');
  else {
    await page.click('summary:has-text("Bearbeiten")');
    await page.click('#carryOver');
  }
  await toSheet(page);
  await expect(page.locator('#Edit4')).toHaveValue(left);
});

test('a fight too large for its chance: at its first question the display has the flight\'s side', async ({ page }) => {
  // 2500/10 against 2500/10: the chance without luck takes a while (longer than the question waits for it),
  // the best use of luck is refused. The question comes while the display says the chance is being
  // solved; once that is over, it shows what the flight leaves, the fight's side unknown.
  await fillSheet(page, { stamina: '2500', skill: '10', luck: '12', minLuck: '0' }, [['2500', '10']]);
  await page.click('#specialRules > summary');
  await page.fill('#fleeAfter', '1');
  await page.click('#Button1');
  await page.waitForSelector('#luckDialog[open]');
  await expect(page.locator('#oddsDisplay'))
    .toHaveText(/^Weiterkämpfen: Sieg – · Tod – — Fliehen: Stärke \d+ \(mit Glück: \d+ oder \d+\)$/, { timeout: 60_000 });
  await expect(page.locator('#luckDialog')).toHaveAttribute('data-asked', '1'); // still the first question
  await page.click('#luckAbort');
  await expect(page.locator('#statusText')).toHaveText('Abgebrochen');
});

test('a rule that is no rule is refused at its field; the rules stay over a reload, and go with "Neuer Kampf"', async ({ page }) => {
  await fillSheet(page, { stamina: '12', skill: '9' }, [['6', '7']]);
  const section = page.locator('#specialRules');
  await expect(section).not.toHaveAttribute('open');
  // Its fold marker says shut, then open.
  const marker = () => section.locator('summary').evaluate((s) => getComputedStyle(s, '::before').content);
  expect(await marker()).toBe('"▸"');
  await section.locator('summary').click();
  expect(await marker()).toBe('"▾"');
  await page.fill('#roundLimit', '0');
  // A rule the round limit never lets come is said.
  await page.fill('#fleeAfter', '500');
  await page.fill('#roundLimit', '4');
  await expect(page.locator('#rulesHint')).toHaveText('Flucht nach Runde 500 kommt nie: der Kampf endet nach 4 Runden.');
  await page.fill('#roundLimit', '');
  await expect(page.locator('#rulesHint')).toHaveText('');
  await page.fill('#fleeAfter', ' ');
  await expect(page.locator('#rulesSummary')).toHaveText(''); // off, and not counted
  await page.fill('#fleeAfter', '');
  await page.fill('#roundLimit', '-3');
  await expect(page.locator('#rulesSummary')).toHaveText('(1) „Kampf endet nach Runden“ darf nicht negativ sein.');
  await page.click('#Button1');
  await expect(page.locator('#messageText')).toHaveText('„Kampf endet nach Runden“ darf nicht negativ sein.');
  await page.click('#messageOk');
  await expect(page.locator('#inputError')).toHaveText('„Kampf endet nach Runden“ darf nicht negativ sein.');
  await expect(page.locator('#roundLimit')).toBeFocused();
  await page.fill('#roundLimit', '4');
  await page.fill('#surrenderAt', '2');
  await expect(page.locator('#rulesSummary')).toHaveText('(2) Kampf endet nach 4 Runden · Monster gibt auf bei Stärke ≤ 2');
  // The round limit's end in the whole outcome, and the ends in a chart of their own.
  await page.click('#Button3');
  const body = page.locator('#chancesBody');
  await expect(body.locator('tr', { hasText: 'Überstanden' })).toHaveText(/Überstanden\s*\d+,\d %/);
  await expect(body.locator('canvas[aria-label="Ausgang des Kampfes"]')).toHaveCount(1);
  await expect(body).not.toContainText('nie flieht');
  await page.click('#chancesClose');
  // Kept with the sheet: a reload shows them, unfolded.
  // The page keeps the sheet a moment after the last change.
  await expect.poll(() => page.evaluate(() => localStorage.getItem('fehdomat.sitzung') ?? '')).toContain('"surrenderAt":"2"');
  await page.reload();
  await expect(section).toHaveAttribute('open');
  await expect(page.locator('#roundLimit')).toHaveValue('4');
  await expect(page.locator('#surrenderAt')).toHaveValue('2');
  // "Alle aus" empties them all.
  await page.click('#rulesOff');
  await expect(page.locator('#rulesSummary')).toHaveText('');
  await expect(page.locator('#roundLimit')).toHaveValue('');
  // The rules belong to the fight they were printed beside.
  await page.fill('#fleeAfter', '3');
  await page.click('summary:has-text("Bearbeiten")');
  await page.click('#newFight');
  await expect(page.locator('#fleeAfter')).toHaveValue('');
  await expect(section).not.toHaveAttribute('open');
  // A fight whose rules allow no flight shows no "Fliehen" at any moment.
  await fillSheet(page, { stamina: '12', skill: '9' }, [['6', '7']]);
  await page.click('#specialRules > summary');
  await page.fill('#roundLimit', '4');
  await page.evaluate(() => {
    const button = document.getElementById('flee') as HTMLButtonElement;
    new MutationObserver(() => {
      if (!button.hidden) document.body.dataset.fleeShown = 'ja';
    }).observe(button, { attributes: true });
  });
  await page.click('#Button1');
  await answerAll(page, 'n');
  await expect(page.locator('#flee')).toBeHidden();
  expect(await page.evaluate(() => document.body.dataset.fleeShown)).toBeUndefined();
});

test('a flight kept by an older page keeps its meaning: the field counts as the book does', async ({ page }) => {
  // Kept before the field counted as the book: "3" was the round before which the hero may flee.
  // (Set as the page loads: leaving, a page keeps its own sheet.)
  await page.addInitScript(() => {
    const hero = { stamina: '20', skill: '8', luck: '9', minLuck: '0', extraDamage: '0', roundDamage: '0', luckTicked: false, fast: true };
    const rules = { fleeFrom: '3', roundLimit: '', winAfter: '', loseAfter: '', surrenderAt: '', knockedOutAt: '' };
    localStorage.setItem('fehdomat.sitzung', JSON.stringify({
      version: 1, status: '', sheet: { hero, rows: [{ stamina: '30', skill: '8', damage: '2', oneHit: false }], simultaneous: false, rules },
    }));
  });
  await page.reload();
  await expect(page.locator('#fleeAfter')).toHaveValue('2');
  await expect(page.locator('#rulesSummary')).toHaveText('(1) Flucht nach Runde 2');
  // Kept again as the field reads, the same rule.
  await page.fill('#Edit4', '21');
  await expect.poll(() => page.evaluate(() => localStorage.getItem('fehdomat.sitzung') ?? '')).toContain('"fleeAfter":"2"');
});
