// The web app in headless Chromium (Debian's), served from build/web/ as a
// static host would: a fast fight of millions of lines in the page (µs per
// line, long tasks on the page's thread, how soon a click is answered), the
// live chance after typing, and the first and the offline second visit.
// A 10⁹ fight for a minute: memory, clicks and pace (part "soak").
// Run by `make bench` after `make web-build`; prints figures, asserts nothing.
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import http from 'node:http';
import { extname, join, normalize } from 'node:path';
import { gzipSync } from 'node:zlib';

const web = new URL('../web/', import.meta.url);
const { chromium } = createRequire(new URL('package.json', web))('@playwright/test');
const port = Number(process.env.FEHDOMAT_BENCH_PORT ?? 8094);
const base = `http://127.0.0.1:${port}/`;
const args = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];

// In a process group of its own, so that the server and its children go together.
const server = spawn('npx', ['vite', 'preview', '--host', '127.0.0.1', '--port', String(port), '--strictPort'],
  { cwd: web, stdio: 'ignore', detached: true });
const stopServer = () => {
  try {
    process.kill(-server.pid);
  } catch {}
};
process.on('exit', stopServer);
for (let tries = 0; ; ++tries) {
  try {
    if ((await fetch(base)).ok) break;
  } catch {}
  if (tries > 100) throw new Error('the preview server did not start');
  await new Promise((r) => setTimeout(r, 100));
}

// Parts to run (fight, soak, chance, visit); all without arguments.
const parts = process.argv.slice(2);
const wanted = (part) => parts.length === 0 || parts.includes(part);

const browser = await chromium.launch({ executablePath: process.env.FEHDOMAT_CHROMIUM ?? '/usr/bin/chromium', args });
const ms = (x) => `${x.toFixed(1)} ms`;

async function fill(page, hero, rows, simultaneous = false) {
  await page.fill('#Edit4', hero.stamina);
  await page.fill('#Edit5', hero.skill);
  await page.setChecked('#CheckBox2', hero.luck !== undefined);
  if (hero.luck !== undefined) await page.fill('#Edit8', hero.luck);
  if (hero.minLuck !== undefined) await page.fill('#Edit1', hero.minLuck);
  await page.setChecked('#CheckBox1', true);
  await page.check(simultaneous ? '#attackOneDefendAll' : '#attackNacheinander');
  const row = page.locator('.monster-row');
  while ((await row.count()) < rows.length) await page.click('#Button2');
  for (const [k, [s, g]] of rows.entries()) {
    await row.nth(k).getByLabel('Stärke:').fill(s);
    await row.nth(k).getByLabel('Gewandheit:').fill(g);
  }
}

// A fight that would go on for ages: measured until `lines` lines are in the
// log (the page notes the moment, frame by frame); with `clicks`, the log is
// clicked ten times a second meanwhile.
async function longFight(lines, clicks) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.goto(base);
  await fill(page, { stamina: '2000000000', skill: '10' }, [['2000000000', '10']]);
  await page.waitForTimeout(500); // the live chance has settled
  const box = await page.locator('#ListBox1').boundingBox();
  await page.evaluate((target) => {
    window.benchLongTasks = [];
    new PerformanceObserver((list) => window.benchLongTasks.push(...list.getEntries().map((e) => e.duration)))
      .observe({ type: 'longtask' });
    window.benchDelays = [];
    // How long a click waited before the page's thread took it.
    document.getElementById('ListBox1').addEventListener('pointerdown', (e) => {
      window.benchDelays.push(performance.now() - e.timeStamp);
    });
    const log = document.getElementById('ListBox1');
    const t0 = performance.now();
    document.getElementById('Button1').click();
    const check = () => {
      const written = Number(log.dataset.lines ?? 0);
      if (written >= target) window.benchReached = { ms: performance.now() - t0, lines: written };
      else requestAnimationFrame(check);
    };
    requestAnimationFrame(check);
  }, lines);
  for (;;) {
    if (clicks) await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    const reached = await page.evaluate(() => window.benchReached ?? null);
    if (reached) {
      const result = await page.evaluate(() => ({ longTasks: window.benchLongTasks, delays: window.benchDelays }));
      await page.close();
      return { usPerLine: (reached.ms * 1000) / reached.lines, lines: reached.lines, ...result };
    }
    await page.waitForTimeout(100);
  }
}

if (wanted('fight')) {
for (let run = 1; run <= 3; ++run) {
  const one = await longFight(1_000_000, false);
  console.log(`fast fight in the page, ${one.lines} lines: ${one.usPerLine.toFixed(3)} µs/line (target ≤ 1)`);
}
const three = await longFight(3_000_000, true);
const worst = (xs) => (xs.length ? Math.max(...xs) : 0);
console.log(`fast fight in the page, ${three.lines} lines: ${three.usPerLine.toFixed(3)} µs/line; long tasks: ${three.longTasks.length}` +
  ` (longest ${ms(worst(three.longTasks))}); ${three.delays.length} clicks, the slowest answered after ${ms(worst(three.delays))}` +
  ` (targets: no long task, ≤ 16 ms)`);
}

// A fast fight of 10⁹ against 10⁹ for a minute (FEHDOMAT_SOAK_SECONDS): the
// memory of Chromium's page processes (the page and its workers run there),
// how soon clicks are answered, and the pace of the lines.
function pageProcessesKiB() {
  let kib = 0;
  for (const pid of readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      if (!readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer')) continue;
      kib += Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))?.[1] ?? 0);
    } catch {}
  }
  return kib;
}
if (wanted('soak')) {
  const seconds = Number(process.env.FEHDOMAT_SOAK_SECONDS ?? 60);
  const page = await browser.newPage({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
  await page.goto(base);
  await fill(page, { stamina: '1000000000', skill: '10' }, [['1000000000', '10']]);
  await page.waitForTimeout(1000);
  const before = pageProcessesKiB();
  await page.evaluate(() => {
    window.benchDelays = [];
    document.addEventListener('pointerdown', (e) => window.benchDelays.push(performance.now() - e.timeStamp), true);
  });
  await page.click('#Button1');
  const t0 = Date.now();
  let highest = before;
  const box = await page.locator('#ListBox1').boundingBox();
  while (Date.now() - t0 < seconds * 1000) {
    await page.mouse.click(box.x + box.width / 2, box.y + 20);
    highest = Math.max(highest, pageProcessesKiB());
    await page.waitForTimeout(100);
  }
  const lines = Number(await page.locator('#ListBox1').getAttribute('data-lines'));
  const elapsed = Date.now() - t0;
  const delays = (await page.evaluate(() => window.benchDelays)).sort((a, b) => a - b);
  const stopAsked = Date.now();
  await page.click('#stopFight');
  await page.waitForFunction(() => document.getElementById('statusText').textContent === 'Abgebrochen');
  const stopMs = Date.now() - stopAsked;
  console.log(`a 10⁹ fight for ${seconds} s in the page (phone): ${lines} lines, ${((elapsed * 1000) / lines).toFixed(3)} µs/line;` +
    ` page processes ${(before / 1024).toFixed(0)} MB before, at most ${(highest / 1024).toFixed(0)} MB during` +
    ` (+${((highest - before) / 1024).toFixed(0)} MB; target ≤ log bound 256 MB + 150 MB);` +
    ` ${delays.length} clicks answered after median ${ms(delays[delays.length >> 1] ?? 0)}, worst ${ms(delays[delays.length - 1] ?? 0)}` +
    ` (targets ≤ 16 ms, ≤ 50 ms); "Kampf abbrechen" took ${stopMs} ms`);
  await page.close();
}

// The live chance: from the end of the typing pause (150 ms after the last key) to the value shown.
if (wanted('chance')) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.goto(base);
  await fill(page, { stamina: '24', skill: '10', luck: '12', minLuck: '0' }, [['12', '8'], ['10', '9'], ['8', '1']], true);
  await page.waitForTimeout(1000);
  const latencies = [];
  for (let run = 0; run < 5; ++run) {
    await page.locator('.monster-row >> nth=2').getByLabel('Gewandheit:').fill(run % 2 ? '1' : '');
    await page.waitForTimeout(500);
    const latency = await page.evaluate(async () => {
      const display = document.getElementById('oddsDisplay');
      const field = document.querySelectorAll('.monster-row')[2].querySelectorAll('input')[1];
      const shown = new Promise((resolve) => new MutationObserver((_, o) => {
        if (!display.classList.contains('pending') && display.textContent.includes('40,4')) {
          o.disconnect();
          resolve(performance.now());
        }
      }).observe(display, { childList: true, characterData: true, subtree: true, attributes: true }));
      field.value = '10';
      field.dispatchEvent(new Event('input', { bubbles: true }));
      const typed = performance.now();
      return (await shown) - (typed + 150);
    });
    latencies.push(latency);
  }
  latencies.sort((a, b) => a - b);
  console.log(`live chance of the README example after the typing pause: median ${ms(latencies[2])}, slowest ${ms(latencies[4])} (target ≤ 50 ms)`);
  await page.close();
}

// The first visit and a second one offline, from a static server that
// gzips as hosts do and counts every byte it sends (the page, its workers and
// the service worker's precache): when the page answers, when its first
// fight has played (both cores of the fight's worker loaded), what came over the wire.
if (wanted('visit')) {
  const root = new URL('../build/web/', import.meta.url).pathname;
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
    '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.svg': 'image/svg+xml', '.txt': 'text/plain' };
  let sent = 0;
  let requests = 0;
  const host = http.createServer((req, res) => {
    let path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (path.endsWith('/')) path += 'index.html';
    const file = join(root, normalize(path));
    if (!file.startsWith(root) || !existsSync(file) || !statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    // Revalidated on every use, as the local server (vite preview) has it.
    const tag = `"${statSync(file).size}-${statSync(file).mtimeMs}"`;
    requests += 1;
    if (req.headers['if-none-match'] === tag) {
      res.writeHead(304, { ETag: tag }).end();
      return;
    }
    let body = readFileSync(file);
    const headers = { 'Content-Type': types[extname(file)] ?? 'application/octet-stream', 'Cache-Control': 'no-cache', ETag: tag };
    if (/\bgzip\b/.test(req.headers['accept-encoding'] ?? '')) {
      body = gzipSync(body, { level: 6 });
      headers['Content-Encoding'] = 'gzip';
    }
    sent += body.length;
    res.writeHead(200, headers).end(body);
  });
  await new Promise((resolve) => host.listen(port + 1, '127.0.0.1', resolve));
  const origin = `http://127.0.0.1:${port + 1}/`;
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  const visit = async (what) => {
    const t0 = Date.now();
    await page.goto(origin);
    const timing = await page.evaluate(async () => {
      const nav = performance.getEntriesByType('navigation')[0];
      document.getElementById('Edit4').value = '10';
      document.getElementById('Edit5').value = '20';
      document.querySelector('.monster-row input').value = '1';
      document.querySelectorAll('.monster-row input')[1].value = '1';
      document.getElementById('CheckBox1').checked = true;
      document.getElementById('Button1').click();
      while (!document.getElementById('statusText').textContent.startsWith('Sieg')) await new Promise((r) => setTimeout(r, 5));
      return { interactive: nav.domInteractive, loaded: nav.loadEventEnd, fought: performance.now() };
    });
    console.log(`${what}: page interactive at ${ms(timing.interactive)}, loaded at ${ms(timing.loaded)}, first fight played by ${ms(timing.fought)} (wall ${Date.now() - t0} ms; target ≤ 1 s)`);
  };
  await visit('first visit');
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForTimeout(1000); // the precache fills
  console.log(`first visit: ${requests} requests, ${(sent / 1024).toFixed(1)} KiB sent gzipped, the service worker's precache included (target ≤ 400 KB)`);
  await context.setOffline(true);
  await visit('second visit, offline');
  await context.close();
  host.close();
}

await browser.close();
stopServer();
