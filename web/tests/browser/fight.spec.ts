import { expect, test } from '@playwright/test';
import { answerAll, fillSheet, readmeFight, toSheet } from './sheet';

test.beforeEach(async ({ page }) => {
  await page.goto('./');
});

for (const [answer, key] of [['Ja', 'j'], ['Nein', 'n'], ['Nein (Escape)', 'Escape']]) {
  test(`the README fight with every luck question answered ${answer}`, async ({ page }) => {
    await readmeFight(page);
    await page.keyboard.press('Control+Enter');
    const asked = await answerAll(page, key);
    expect(asked).toBeGreaterThan(0);
    await expect(page.locator('#statusText')).toHaveText(/^(Sieg mit Stärke \d+, Glück \d+|Tot|Unentschieden)$/);
    // Each Ja tested luck and lowered it; Nein (and Escape) left it.
    const won = (await page.locator('#statusText').textContent())!.match(/Glück (\d+)$/);
    if (won) expect(Number(won[1])).toBe(key === 'j' ? 9 - asked : 9);
    const log = page.locator('#ListBox1');
    await log.press('Home');
    await expect(log.locator('.log-line').filter({ hasText: 'Nächstes Monster:' })).toHaveCount(1);
    // The kinds keep the desktop's colours.
    await expect(log.locator('.kind-1').first()).toHaveCSS('font-weight', '700');
    // The lines after the last question come in the fight's last batch, painted at the next frame.
    const colouredLines = log.locator('.kind-2, .kind-3, .kind-4, .kind-5, .kind-7, .kind-8');
    await expect(colouredLines).not.toHaveCount(0);
    const coloured = await colouredLines.evaluateAll((lines) =>
      lines.map((l) => [l.className.match(/kind-(\d)/)![1], getComputedStyle(l).color]));
    expect(coloured.length).toBeGreaterThan(0);
    for (const [kind, colour] of coloured)
      expect(colour).toBe(['2', '4', '8'].includes(kind) ? 'rgb(0, 128, 0)' : 'rgb(255, 0, 0)');
  });
}

test('a large fight holds nobody up: its first question comes at once, its chances follow', async ({ page }) => {
  // 900/10 against 900/10 with Glück 12 from 0: the fight's solve takes seconds; the first wound comes at once.
  await fillSheet(page, { stamina: '900', skill: '10', luck: '12', minLuck: '0' }, [['900', '10']]);
  await page.click('#Button1');
  await page.waitForSelector('#luckDialog[open]');
  await expect(page.locator('#luckChances')).toHaveText('Die Chancen werden berechnet …');
  await expect(page.locator('#oddsDisplay')).toHaveText('Siegchance jetzt: wird berechnet …');
  await expect(page.locator('#luckAuto')).toBeHidden();
  // Then, in the open question, the figures of both answers and the better one in the display.
  await expect(page.locator('#luckChances')).toHaveText(/^Siegchance bei Ja: .* %, bei Nein: .* %$/, { timeout: 90_000 });
  await expect(page.locator('#oddsDisplay')).toHaveText(/^Siegchance jetzt: \d+,\d %$/);
  await page.click('#luckAbort');
  await expect(page.locator('#statusText')).toHaveText('Abgebrochen');
});

test('"Kampf abbrechen" stops the fight where it stands; the log keeps what it shows', async ({ page }) => {
  await readmeFight(page);
  await page.click('#Button1');
  await page.waitForSelector('#luckDialog[open]');
  await expect(page.locator('#luckChances')).toHaveText(/^Siegchance bei Ja: .* %, bei Nein: .* %$/);
  await expect(page.locator('#oddsDisplay')).toHaveText(/^Siegchance jetzt: /);
  await page.click('#luckAbort');
  await expect(page.locator('#statusText')).toHaveText('Abgebrochen');
  await expect(page.locator('#ListBox1 .log-line').first()).toBeVisible();
  await expect(page.locator('#ListBox1')).toContainText('Kampfkraft (Du)');
});

test('the better answer, once ticked, answers the rest of the fight', async ({ page }) => {
  await readmeFight(page);
  await page.click('#Button1');
  await page.waitForSelector('#luckDialog[open]');
  await page.check('#luckAuto');
  await page.click('#luckYes');
  await expect(page.locator('#statusText')).toHaveText(/^(Sieg|Tot|Unentschieden)/);
});

test('KAMPF during a fight stops it and starts the new one', async ({ page }) => {
  await fillSheet(page, { stamina: '30', skill: '8', fast: false }, [['30', '8']]);
  await page.click('#Button1');
  await expect(page.locator('#ListBox1')).toContainText('Kampfkraft (Monster)'); // the dice tumble for it
  // A monster the hero always beats in the first round.
  await toSheet(page);
  await page.fill('#Edit4', '12');
  await page.fill('#Edit5', '12');
  await page.fill('.monster-row input >> nth=0', '1');
  await page.fill('.monster-row input >> nth=1', '1');
  await page.check('#CheckBox1');
  await page.click('#Button1');
  await expect(page.locator('#statusText')).toHaveText('Sieg mit Stärke 12');
  // Only the new fight is in the log.
  await page.locator('#ListBox1').press('Home');
  await expect(page.locator('#ListBox1 .log-line').filter({ hasText: /^Stärke: 1$/ })).toHaveCount(1);
  await expect(page.locator('#ListBox1 .log-line').filter({ hasText: /^Stärke: 30$/ })).toHaveCount(0);
});

test('a bad field is named, and the fight does not start', async ({ page }) => {
  await readmeFight(page);
  await page.fill('#Edit5', 'acht');
  await page.click('#Button1');
  await expect(page.locator('#messageDialog')).toBeVisible();
  await expect(page.locator('#messageText')).toHaveText("'acht' ist kein gültiger Integerwert.");
  await page.click('#messageOk');
  await expect(page.locator('#Edit5')).toBeFocused();
  expect(await page.locator('#Edit5').evaluate((e: HTMLInputElement) => [e.selectionStart, e.selectionEnd])).toEqual([0, 4]);
  await expect(page.locator('#statusText')).toHaveText('');
  await expect(page.locator('#ListBox1 .log-line')).toHaveCount(0);
});

test('between fights: the result carried over and taken back, the luck test', async ({ page }) => {
  await fillSheet(page, { stamina: '20', skill: '12', luck: '9' }, [['1', '1']]);
  await page.click('#Button1');
  await answerAll(page, 'n');
  await expect(page.locator('#statusText')).toHaveText(/^Sieg mit Stärke \d+, Glück \d+$/);
  const [, stamina, luck] = (await page.locator('#statusText').textContent())!.match(/Stärke (\d+), Glück (\d+)/)!;
  await page.keyboard.press('Control+u');
  await expect(page.locator('#Edit4')).toHaveValue(stamina);
  await expect(page.locator('#Edit8')).toHaveValue(luck);
  await page.click('summary:has-text("Bearbeiten")');
  await page.click('#undoCarryOver');
  await expect(page.locator('#Edit4')).toHaveValue('20');
  await page.keyboard.press('Control+l');
  await expect(page.locator('#statusText')).toHaveText(/^(Glück gehabt!|Pech gehabt!) Wurf \d+, Glück 9\.$/);
  await expect(page.locator('#Edit8')).toHaveValue('8');
});

test('the better answer starts unticked at every fight, also after "Kampf abbrechen"', async ({ page }) => {
  await readmeFight(page);
  for (let fight = 0; fight < 2; ++fight) {
    await page.click('#Button1');
    await page.waitForSelector('#luckDialog[open]');
    await expect(page.locator('#luckAuto')).not.toBeChecked();
    await page.check('#luckAuto');
    await page.click('#luckAbort');
    await expect(page.locator('#statusText')).toHaveText('Abgebrochen');
    await toSheet(page);
  }
});

test('a fight started over a running one is the only one the page hears; "Neuer Kampf" waits for its end', async ({ page }) => {
  await fillSheet(page, { stamina: '30', skill: '8', fast: false }, [['30', '8']]);
  await page.click('#Button1');
  await expect(page.locator('#ListBox1')).toContainText('Kampfkraft (Monster)');
  await page.click('#Button1'); // the first fight's last words must not end the second
  await expect(page.locator('#ListBox1')).toContainText('Kampfkraft (Monster)');
  await page.waitForTimeout(300);
  await toSheet(page);
  await page.click('summary:has-text("Bearbeiten")');
  await page.click('#newFight');
  await expect(page.locator('#statusText')).toHaveText('Ein neuer Kampf geht erst, wenn dieser zu Ende ist.');
  await expect(page.locator('.monster-row input').first()).toHaveValue('30');
  await page.keyboard.press('Escape'); // stopped: it ended, and the page knows
  await expect(page.locator('#statusText')).toHaveText('Abgebrochen');
  await toSheet(page);
  await page.click('summary:has-text("Bearbeiten")');
  await page.click('#newFight');
  await expect(page.locator('.monster-row input').first()).toHaveValue('');
});

test('carry-over after "Neuer Kampf" and the next monster typed; refused after a luck test', async ({ page }) => {
  await fillSheet(page, { stamina: '20', skill: '12', luck: '9' }, [['1', '1']]);
  await page.click('#Button1');
  await answerAll(page, 'n');
  await expect(page.locator('#statusText')).toHaveText(/^Sieg mit Stärke \d+, Glück 9$/);
  const stamina = (await page.locator('#statusText').textContent())!.match(/Stärke (\d+)/)![1];
  await toSheet(page);
  await page.keyboard.press('Control+n');
  await page.locator('.monster-row').getByLabel('Stärke:').fill('7');
  await page.locator('.monster-row').getByLabel('Gewandheit:').fill('6');
  await page.keyboard.press('Control+u'); // other fields changed, not Stärke or Glück
  await expect(page.locator('#Edit4')).toHaveValue(stamina);

  await page.click('#Button1');
  await answerAll(page, 'n');
  await expect(page.locator('#statusText')).toHaveText(/^Sieg mit Stärke \d+, Glück 9$/);
  await page.keyboard.press('Control+l'); // luck tested between fights: a carry-over would take it back
  await expect(page.locator('#Edit8')).toHaveValue('8');
  await page.keyboard.press('Control+u');
  await expect(page.locator('#statusText')).toHaveText('Ergebnis nicht übernommen: Stärke oder Glück wurden nach dem Kampf geändert.');
  await expect(page.locator('#Edit8')).toHaveValue('8');
});

// The fight's worker sends its lines in batches and waits while the page has
// not taken the last few: a page that is busy for a moment is not buried
// under a fast fight's lines, and its memory stays bounded.
test('a fast fight waits for a busy page: a few batches on their way at most', async ({ page }) => {
  await fillSheet(page, { stamina: '1000000000', skill: '10' }, [['1000000000', '10']]);
  await page.click('#Button1');
  await expect(page.locator('#stopFight')).toBeVisible();
  // The fight's worker, with a count of the batches it posts.
  let fightWorker = null as import('@playwright/test').Worker | null;
  for (const w of page.workers()) if (await w.evaluate(() => self.name) === 'Kampf') fightWorker = w;
  expect(fightWorker).not.toBeNull();
  await fightWorker!.evaluate(() => {
    const scope = self as unknown as { postMessage(m: { type: string }, t?: Transferable[]): void; posted: number };
    const post = scope.postMessage.bind(scope);
    scope.posted = 0;
    scope.postMessage = (m, t) => {
      if (m.type === 'lines') scope.posted += 1;
      post(m, t ?? []);
    };
  });
  const posted = () => fightWorker!.evaluate(() => (self as unknown as { posted: number }).posted);
  // The page busy for four seconds: after a few batches the worker waits. On
  // a loaded machine the worker may take a while to post them: its count is
  // read until it stands, then nothing more may come while the page is busy.
  const busy = page.evaluate(() => { const end = performance.now() + 4000; while (performance.now() < end); });
  let early = await posted();
  for (const until = Date.now() + 2500; Date.now() < until;) {
    await page.waitForTimeout(300);
    const now = await posted();
    if (now === early) break;
    early = now;
  }
  await page.waitForTimeout(800);
  const late = await posted();
  await busy;
  expect(late - early).toBe(0);
  // Taken again, the fight goes on, and stops.
  await expect.poll(posted).toBeGreaterThan(late);
  await page.click('#stopFight');
  await expect(page.locator('#statusText')).toHaveText('Abgebrochen');
});
