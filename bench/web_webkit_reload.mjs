// The first WebAssembly work after a reload in WebKitGTK (Safari's engine),
// after a page that solved a large fight and showed its Chancen view: the
// seconds from the reload to the core loaded and to the first chance of a
// small sheet. Run under a virtual X server:
//   xvfb-run -a node bench/web_webkit_reload.mjs [reloads]
import { fileURLToPath } from 'node:url';
import { openWebKit, serveSite, until } from '../web/tests/engines/drivers.mjs';

const reloads = Number(process.argv[2] ?? 3);
// FEHDOMAT_SMALL=1: the same reload after a small solve, for comparison.
const large = process.env.FEHDOMAT_SMALL ? ['20', '8'] : ['900', '10'];
const webDir = fileURLToPath(new URL('../web', import.meta.url));
const LOADING = 'Rechenkern wird geladen …';
const site = await serveSite(webDir);
const page = await openWebKit();
const seconds = (since) => ((performance.now() - since) / 1000).toFixed(1);
try {
  await page.goto(site.url);
  await until(page, (t) => document.getElementById('statusText').textContent !== t, [LOADING], 'the core', 120_000);
  for (let i = 1; i <= reloads; ++i) {
    // The largest typical solve: hero and monster 900/10, and its Chancen view.
    await page.fill('#Edit4', large[0]);
    await page.fill('#Edit5', large[1]);
    await page.run((v) => {
      const inputs = document.querySelector('.monster-row').querySelectorAll('input[type=text]');
      for (const k of [0, 1]) {
        inputs[k].value = v[k];
        inputs[k].dispatchEvent(new Event('input', { bubbles: true }));
      }
    }, large);
    let start = performance.now();
    await until(page, () => /%/.test(document.getElementById('oddsDisplay').textContent)
      && !document.getElementById('oddsDisplay').classList.contains('pending'), [], 'the large chance', 600_000);
    const solved = seconds(start);
    await page.click('#Button3');
    await until(page, () => document.getElementById('chancesDialog').open, [], 'the Chancen view');
    start = performance.now();
    await page.reload();
    await until(page, (t) => document.getElementById('statusText').textContent !== t, [LOADING], 'the core', 300_000);
    const loaded = seconds(start);
    await page.fill('#Edit4', '10');
    await page.fill('#Edit5', '8');
    await page.run(() => {
      const inputs = document.querySelector('.monster-row').querySelectorAll('input[type=text]');
      for (const [k, v] of [[0, '4'], [1, '5']]) {
        inputs[k].value = v;
        inputs[k].dispatchEvent(new Event('input', { bubbles: true }));
      }
    });
    await until(page, () => /%/.test(document.getElementById('oddsDisplay').textContent)
      && !document.getElementById('oddsDisplay').classList.contains('pending'), [], 'the first chance', 300_000);
    console.log(`reload ${i}: large solve ${solved} s; after the reload, core ${loaded} s, first chance ${seconds(start)} s`);
  }
} finally {
  await page.close();
  await site.stop();
}
