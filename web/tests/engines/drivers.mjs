// The same few steps for every engine: Firefox (Debian's firefox-esr, over
// WebDriver BiDi with puppeteer-core) and WebKitGTK (Safari's engine, Debian's
// WebKitWebDriver with its MiniBrowser, through WebdriverIO). No browser is
// downloaded.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { createServer } from 'node:net';
import puppeteer from 'puppeteer-core';
import { remote } from 'webdriverio';

export const FIREFOX = process.env.FEHDOMAT_FIREFOX ?? '/usr/bin/firefox-esr';
export const WEBKIT_DRIVER = process.env.FEHDOMAT_WEBKIT_DRIVER ?? '/usr/bin/WebKitWebDriver';
export const MINIBROWSER = process.env.FEHDOMAT_MINIBROWSER ?? '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

export async function freePort() {
  const server = createServer();
  server.listen(0, '127.0.0.1');
  await once(server, 'listening');
  const { port } = server.address();
  server.close();
  return port;
}

// A page as the steps see it: navigation, fields, clicks, keys and a script.
export async function openFirefox() {
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: FIREFOX,
    headless: true,
    extraPrefsFirefox: { 'intl.accept_languages': 'de-DE', 'dom.serviceWorkers.testing.enabled': true },
  });
  const page = await browser.newPage();
  await page.setViewport({ width: 390, height: 844 });
  return {
    name: 'Firefox',
    goto: (url) => page.goto(url, { waitUntil: 'load' }),
    reload: () => page.reload({ waitUntil: 'load' }),
    fill: async (selector, value) => {
      await page.$eval(selector, (e) => { e.value = ''; });
      await page.type(selector, value);
    },
    // Into the middle of the screen first, as for WebKit below: a target that
    // stands partly in view at the edge would be tapped under the phone's fixed bars.
    click: async (selector) => {
      await page.$eval(selector, (e) => e.scrollIntoView({ block: 'center' }));
      await page.click(selector);
    },
    press: (key) => page.keyboard.press(key),
    run: (fn, ...args) => page.evaluate(fn, ...args),
    screenshot: (path) => page.screenshot({ path }),
    close: () => browser.close(),
  };
}

export async function openWebKit() {
  const port = await freePort();
  const driver = spawn(WEBKIT_DRIVER, [`--port=${port}`], { stdio: 'ignore' });
  await waitForPort(port);
  const browser = await remote({
    hostname: '127.0.0.1',
    port,
    path: '/',
    logLevel: 'error',
    capabilities: {
      browserName: 'MiniBrowser',
      'wdio:enforceWebDriverClassic': true,
      'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] },
    },
  });
  await browser.setWindowSize(390, 844).catch(() => {});
  const keys = { Enter: '\uE007', Escape: '\uE00C' };
  // Into the middle of the screen first, as a thumb scrolls it: WebDriver's own
  // scrolling stops at the screen's edge, where the phone's fixed bars lie.
  const centred = async (selector) => {
    await browser.execute((s) => document.querySelector(s)?.scrollIntoView({ block: 'center' }), selector);
    return browser.$(selector);
  };
  return {
    name: 'WebKit',
    goto: (url) => browser.url(url),
    reload: () => browser.refresh(),
    fill: async (selector, value) => {
      const field = await centred(selector);
      await field.clearValue();
      await field.setValue(value);
    },
    click: async (selector) => (await centred(selector)).click(),
    press: (key) => browser.keys([keys[key] ?? key]),
    run: (fn, ...args) => browser.execute(fn, ...args),
    screenshot: (path) => browser.saveScreenshot(path),
    close: async () => {
      await browser.deleteSession().catch(() => {});
      driver.kill();
    },
  };
}

async function waitForPort(port) {
  for (let i = 0; i < 100; ++i) {
    const ok = await fetch(`http://127.0.0.1:${port}/status`).then(() => true, () => false);
    if (ok) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error('WebKitWebDriver did not start');
}

// The built site on its own port (vite preview), as long as a browser needs it.
export async function serveSite(webDir) {
  const port = await freePort();
  const server = spawn(process.execPath, ['node_modules/vite/bin/vite.js', 'preview', '--host', '127.0.0.1', '--port', String(port),
    '--strictPort'], { cwd: webDir, stdio: 'ignore' });
  for (let i = 0; i < 200; ++i) {
    const ok = await fetch(`http://127.0.0.1:${port}/`).then((r) => r.ok, () => false);
    if (ok) {
      const exited = once(server, 'exit');
      return { url: `http://127.0.0.1:${port}/`, stop: () => { server.kill(); return exited; } };
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  server.kill();
  throw new Error('vite preview did not start');
}

// Waits until `fn` (run in the page) gives a truthy value, and returns it.
export async function until(page, fn, args = [], what = 'the page', ms = 30_000) {
  const end = Date.now() + ms;
  let last;
  while (Date.now() < end) {
    last = await page.run(fn, ...args);
    if (last) return last;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`${page.name}: waited ${ms} ms for ${what} (last: ${JSON.stringify(last)})`);
}
