// The web app's core steps in Firefox and WebKit, on a phone-sized window:
// it loads, the README's live chance, a fight with its luck questions, a
// flight the book's rules allow, a fight with the player's own dice, a hero file and a link, a reload that keeps the sheet, the adventure sheet
// kept in IndexedDB, and offline.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { openFirefox, openWebKit, serveSite, until } from './drivers.mjs';

const webDir = fileURLToPath(new URL('../..', import.meta.url));
const heroFile = (name) => readFileSync(fileURLToPath(new URL(`../../../tests/fixtures/herofiles/${name}`, import.meta.url)));
const fixture = heroFile('drei-gleichzeitig.fehdomat');
const base64url = (bytes) => bytes.toString('base64').replaceAll('+', '-').replaceAll('/', '_').replace(/=+$/, '');

const text = (id) => document.getElementById(id).textContent;

// Waits until the browser's database keeps an adventure whose file holds `text`. The database answers
// later, so each poll reads the answer the last one asked for (no script here waits in the page).
const adventureKept = (page, wanted) => until(page, (t) => {
  const asked = window.fehdomatTestAsked;
  window.fehdomatTestAsked = undefined;
  if (asked?.files?.some((f) => f.includes(t))) return true;
  const now = { files: null };
  const open = indexedDB.open('fehdomat');
  open.onsuccess = () => {
    const db = open.result;
    if (!db.objectStoreNames.contains('adventures')) { db.close(); now.files = []; return; }
    const all = db.transaction('adventures').objectStore('adventures').getAll();
    all.onsuccess = () => { db.close(); now.files = all.result.map((a) => a.file); };
  };
  window.fehdomatTestAsked = now;
  return false;
}, [wanted], `the adventure kept with ${wanted}`);

// Back to the sheet where the phone-sized window shows the fight.
async function toSheet(page) {
  if (await page.run(() => document.getElementById('switchView').textContent === 'Zum Blatt'
    && document.getElementById('switchView').offsetParent !== null)) await page.click('#switchView');
}

async function fillSheet(page, hero, rows, simultaneous = false) {
  await toSheet(page);
  await page.fill('#Edit4', hero.stamina);
  await page.fill('#Edit5', hero.skill);
  // A boolean: WebDriver hands an undefined argument over as null.
  await page.run((luck, fast, together) => {
    const set = (id, on) => {
      const box = document.getElementById(id);
      if (box.checked !== on) box.click();
    };
    set('CheckBox2', luck);
    set('CheckBox1', fast);
    set(together ? 'attackOneDefendAll' : 'attackNacheinander', true);
  }, hero.luck !== undefined, hero.fast ?? true, simultaneous);
  if (hero.luck !== undefined) await page.fill('#Edit8', hero.luck);
  if (hero.minLuck !== undefined) await page.fill('#Edit1', hero.minLuck);
  const count = () => page.run(() => document.querySelectorAll('.monster-row').length);
  // Each tap changes the count, or the step fails at once rather than tapping on.
  for (let taps = 0; taps < 10 && await count() < rows.length; taps++) await page.click('#Button2');
  for (let taps = 0; taps < 10 && await count() > rows.length; taps++) await page.click('.monster-row:last-child button.remove');
  assert.equal(await count(), rows.length, 'the monster rows');
  for (const [k, [stamina, skill]] of rows.entries()) {
    await page.fill(`.monster-row:nth-child(${k + 1}) label:nth-of-type(1) input`, stamina);
    await page.fill(`.monster-row:nth-child(${k + 1}) label:nth-of-type(2) input`, skill);
  }
}

async function steps(t, open) {
  const site = await serveSite(webDir);
  let page = await open();
  try {
    await t.test('loads, and the core is ready', async () => {
      await page.goto(site.url);
      await until(page, () => document.getElementById('statusText').textContent !== 'Rechenkern wird geladen …'
        && document.getElementById('oddsDisplay').textContent.startsWith('Siegchance'), [], 'the core');
    });

    await t.test("the README's live chance", async () => {
      await fillSheet(page, { stamina: '24', skill: '10', luck: '12', minLuck: '0' }, [['12', '8'], ['10', '9'], ['8', '10']], true);
      await until(page, text, ['oddsDisplay'], 'the chance')
        .then(() => until(page, () => document.getElementById('oddsDisplay').textContent === 'Siegchance: 40,4 % · ohne Glück: 5,6 %',
          [], 'Siegchance: 40,4 % · ohne Glück: 5,6 %'));
    });

    // The page shows the sheet kept from the last visit until its core has
    // read the link: KAMPF pressed meanwhile fights the link's sheet, which the
    // fields then show (Safari's engine loads the core slowly enough to hit it).
    await t.test('KAMPF while a link is still being read fights the link', async () => {
      await page.goto('about:blank');
      await page.goto(`${site.url}#held=${base64url(heroFile('zwei-nacheinander.fehdomat'))}`);
      await until(page, () => ['24', '20'].includes(document.getElementById('Edit4')?.value), [], 'a sheet');
      await page.run(() => document.getElementById('Button1').click());
      const end = await until(page, () => (document.getElementById('luckDialog').open ? 'asked'
        : /^(Sieg|Tot)/.test(document.getElementById('statusText').textContent) && document.getElementById('statusText').textContent),
      [], 'the fight');
      if (end === 'asked') await page.run(() => document.getElementById('stopFight').click());
      assert.match(end, /^(Sieg mit Stärke \d+|Tot im Kampf gegen Monster [12])$/); // the dice decide; no Glück in it
      assert.equal(await page.run(() => document.getElementById('Edit4').value), '20');
      const first = await until(page, () => {
        const log = document.getElementById('ListBox1');
        log.scrollTop = 0;
        const lines = log.querySelector('.log-rows').innerText.split('\n').filter(Boolean).slice(0, 3).join('|');
        return lines.startsWith('Nächstes Monster: |') && lines.split('|').length === 3 && lines; // painted from the top
      }, [], "the log's first monster");
      assert.equal(first, 'Nächstes Monster: |Stärke: 4|Gewandheit: 8');
      // The link's notice goes, as a player sends it away: at the top of a phone it would lie
      // over what the next steps tap, and its "Vorherigen Helden zurückholen" take the taps.
      await page.run(() => document.getElementById('dismissNotice').click());
    });

    await t.test('a fight with its luck questions, answered J', async () => {
      await fillSheet(page, { stamina: '10', skill: '8', luck: '9', minLuck: '6' }, [['4', '5']]);
      await page.click('#Button1');
      let asked = 0;
      for (;;) {
        const next = await until(page, (answered) => {
          const dialog = document.getElementById('luckDialog');
          if (dialog.open && Number(dialog.dataset.asked) > answered) return 'question';
          return document.getElementById('statusText').textContent !== '' && !dialog.open ? 'end' : false;
        }, [asked], 'a question or the end');
        if (next === 'end') break;
        asked += 1;
        await page.press('j');
      }
      const status = await page.run(text, 'statusText');
      assert.match(status, /^(Sieg mit Stärke \d+, Glück \d+|Tot im Kampf gegen Monster 1)$/);
      assert.ok(asked > 0, 'luck was asked for');
      const won = status.match(/Glück (\d+)$/);
      if (won) assert.equal(Number(won[1]), 9 - asked); // every Ja tested luck
      await until(page, () => document.getElementById('ListBox1').dataset.lines > 5, [], 'the fight in the log');
    });

    await t.test("the book's rules: Flucht nach Runde 1, and the hero flees", async () => {
      await fillSheet(page, { stamina: '20', skill: '8', fast: false }, [['30', '8']]);
      // Scrolled up from under the phone's bottom bars, as a thumb does.
      await page.run(() => document.getElementById('specialRules').scrollIntoView({ block: 'center' }));
      await page.click('#specialRules > summary');
      await until(page, () => document.getElementById('specialRules').open, [], 'the rules unfolded');
      await page.fill('#fleeAfter', '1');
      await until(page, () => document.getElementById('rulesSummary').textContent === '(1) Flucht nach Runde 1', [], 'the summary');
      await page.click('#Button1');
      await until(page, () => !document.getElementById('flee').disabled
        && document.getElementById('oddsDisplay').textContent.startsWith('Weiterkämpfen: Sieg '), [], 'the flight offered');
      await page.click('#flee');
      await until(page, () => {
        const dialog = document.getElementById('luckDialog');
        if (dialog.open) document.getElementById('luckNo').click();
        return /^Geflohen mit Stärke \d+$/.test(document.getElementById('statusText').textContent);
      }, [], 'Geflohen');
      await toSheet(page);
      await page.click('#rulesOff');
    });

    await t.test('a round limit: luck is used for going on, and the display names both parts', async () => {
      await fillSheet(page, { stamina: '6', skill: '7', luck: '8', minLuck: '6' }, [['16', '9']]);
      await page.run(() => document.getElementById('specialRules').scrollIntoView({ block: 'center' }));
      if (!await page.run(() => document.getElementById('specialRules').open)) await page.click('#specialRules > summary');
      await page.fill('#roundLimit', '4');
      await until(page, () => document.getElementById('oddsDisplay').textContent
        === 'Weiter: Sieg 0 % + Überstanden 71,0 % · ohne Glück: Sieg 0 % + Überstanden 41,2 %', [], 'going on');
      if (process.env.FEHDOMAT_SHOTS) await page.screenshot(`${process.env.FEHDOMAT_SHOTS}/weiter-${page.name ?? 'engine'}.png`);
      await page.click('#rulesOff');
    });

    await t.test("own dice: a fight entered by taps and keys, a die taken back, the chance between rounds", async () => {
      await fillSheet(page, { stamina: '12', skill: '8' }, [['4', '7']]);
      await page.run(() => { if (!document.getElementById('ownDiceBox').checked) document.getElementById('ownDiceBox').click(); });
      try {
        await page.click('#Button1');
        const prompt = (expected) => until(page, (p) => !document.getElementById('ownDicePad').hidden
          && document.getElementById('ownDicePrompt').textContent === p, [expected], expected);
        const tap = (pips) => page.click(`#ownDiceFaces button:nth-child(${pips})`);
        await prompt('Wurf für Monster 1 (Gewandheit 7)');
        await tap(3);
        await tap(5);
        await until(page, () => document.getElementById('ownDiceSummary').textContent === '3 + 5 = 8 · Kampfkraft 15', [], 'the sum');
        await page.click('#ownDiceTake');
        await prompt('Dein Wurf');
        await page.press('2'); // wrong …
        await page.click('#ownDiceBack'); // … taken back
        await page.press('6');
        await page.press('6');
        await page.press('Enter');
        await prompt('Wurf für Monster 1 (Gewandheit 7)');
        // The chance as round 2 begins (the monster at 2), there as the roll is asked for.
        assert.equal(await page.run(text, 'oddsDisplay'), 'Siegchance jetzt: 99,7 %');
        // The log paints at the next frame (Firefox may hold that frame back a while).
        await until(page, () => document.getElementById('ListBox1').dataset.lines >= 7, [], 'round 1 in the log');
        if (process.env.FEHDOMAT_SHOTS) await page.screenshot(`${process.env.FEHDOMAT_SHOTS}/eigene-wuerfel-${page.name ?? 'engine'}.png`);
        await tap(1);
        await tap(1);
        await page.click('#ownDiceTake');
        await prompt('Dein Wurf');
        await tap(1);
        await tap(1);
        await page.click('#ownDiceTake');
        await until(page, () => document.getElementById('statusText').textContent === 'Sieg mit Stärke 12', [], 'the victory');
      } finally {
        // Off again for the steps after, whatever happened above: a running fight is called off first.
        await page.run(() => {
          if (!document.getElementById('ownDicePad').hidden) document.getElementById('ownDiceCancel').click();
        });
        await until(page, () => !document.getElementById('ownDiceBox').disabled, [], 'the fight over');
        await page.run(() => { if (document.getElementById('ownDiceBox').checked) document.getElementById('ownDiceBox').click(); });
        await toSheet(page);
      }
    });

    await t.test('a hero file and a link', async () => {
      await page.run((bytes) => {
        const input = document.getElementById('heroFileInput');
        const files = new DataTransfer();
        files.items.add(new File([new Uint8Array(bytes)], 'drei-gleichzeitig.fehdomat', { type: 'application/json' }));
        input.files = files.files;
        input.dispatchEvent(new Event('change'));
      }, [...fixture]);
      await until(page, () => document.getElementById('statusText').textContent === 'Geöffnet: drei-gleichzeitig.fehdomat'
        && document.getElementById('Edit4').value === '19' && document.querySelectorAll('.monster-row').length === 3, [], 'the file');
      await toSheet(page);
      await page.fill('#Edit4', '5');
      await page.goto(`${site.url}#held=${base64url(fixture)}`);
      await until(page, () => document.getElementById('Edit4').value === '19' && location.hash === '', [], 'the link');
    });

    await t.test('a reload keeps the sheet', async () => {
      await toSheet(page);
      await page.fill('#Edit4', '23');
      await until(page, () => JSON.parse(localStorage.getItem('fehdomat.sitzung') ?? 'null')?.sheet?.hero?.stamina === '23',
        [], 'the sheet kept');
      await page.reload();
      await until(page, () => document.getElementById('Edit4').value === '23', [], 'the kept sheet');
    });

    await t.test('the adventure sheet: a hero rolled, a section, kept in IndexedDB over a reload', async () => {
      // After the reload, WebKit can take many seconds for the core (see main.ts).
      await until(page, () => document.getElementById('statusText').textContent !== 'Rechenkern wird geladen …',
        [], 'the core after the reload', 90_000);
      await toSheet(page);
      await page.click('#adventureTab');
      await until(page, () => getComputedStyle(document.getElementById('adventurePanel')).display !== 'none', [], 'the Abenteuer tab');
      await page.run(() => { document.getElementById('CheckBox1').checked = true; });
      await page.click('#rollHero');
      await until(page, () => /^Held ausgewürfelt: Gewandheit \d \+ 6 = \d+, Stärke \d \+ \d \+ 12 = \d+, Glück \d \+ 6 = \d+\.$/
        .test(document.getElementById('statusText').textContent), [], 'the rolled hero');
      await page.click('#goTo');
      await page.fill('#goToSection', '48');
      await page.click('#goToDialog button[type=submit]');
      await until(page, () => document.getElementById('section').textContent === 'Abschnitt 48', [], 'the section');
      if (process.env.FEHDOMAT_SHOTS) await page.screenshot(`${process.env.FEHDOMAT_SHOTS}/${t.name}-abenteuer.png`);
      await adventureKept(page, '"abschnitt": "48"');
      await page.reload();
      await until(page, () => document.getElementById('section').textContent === 'Abschnitt 48'
        && document.getElementById('adventureName').textContent === 'Abenteuer 1', [], 'the kept adventure');
    });

    // Offline in a browser of its own: a fresh engine, as a player's next day.
    await page.close();
    page = await open();
    await t.test('offline: the page and a fight without the server', async () => {
      await page.goto(site.url);
      await until(page, () => navigator.serviceWorker?.controller !== null && navigator.serviceWorker?.controller !== undefined,
        [], 'the service worker');
      await site.stop();
      await page.reload();
      await until(page, () => document.getElementById('statusText').textContent !== 'Rechenkern wird geladen …'
        && document.getElementById('oddsDisplay').textContent.startsWith('Siegchance'), [], 'the page offline');
      assert.notEqual(await page.run(text, 'statusText'), 'Der Rechenkern konnte nicht geladen werden.');
      await fillSheet(page, { stamina: '12', skill: '12' }, [['1', '1']]);
      await page.click('#Button1');
      await until(page, () => document.getElementById('statusText').textContent.startsWith('Sieg mit Stärke 12'), [], 'the fight offline')
        .catch(async (error) => {
          throw new Error(`${error.message}; status: ${await page.run(text, 'statusText')}, message: ${await page.run(text, 'messageText')}`);
        });
    });
  } finally {
    await page.close();
    await site.stop().catch(() => {});
  }
}

test('Firefox', (t) => steps(t, openFirefox));
test('WebKit', (t) => steps(t, openWebKit));
