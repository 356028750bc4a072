// Browser tests of the built site in Debian's Chromium (no browser download),
// headless, on a phone and on a desktop screen.
import { defineConfig } from '@playwright/test';

const chromium = process.env.FEHDOMAT_CHROMIUM ?? '/usr/bin/chromium';
const port = Number(process.env.FEHDOMAT_TEST_PORT ?? 8093);

export default defineConfig({
  testDir: 'tests/browser',
  outputDir: '../build/web-test-results',
  timeout: 60_000,
  workers: 2,
  // Dots as tests pass, then every failure in full: the end of the output, which a CI log keeps, has them all.
  reporter: [['dot']],
  use: {
    baseURL: `http://127.0.0.1:${port}/`,
    launchOptions: {
      executablePath: chromium,
      // This machine has no network beyond loopback: Chromium's own connections stay off.
      args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
        '--disable-component-update', '--disable-sync'],
    },
    locale: 'de-DE',
    serviceWorkers: 'block',
  },
  projects: [
    { name: 'telefon', use: { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, deviceScaleFactor: 3 } },
    { name: 'desktop', use: { viewport: { width: 1280, height: 800 } } },
  ],
  webServer: {
    command: `npx vite preview --host 127.0.0.1 --port ${port} --strictPort`,
    url: `http://127.0.0.1:${port}/`,
    reuseExistingServer: false,
    timeout: 30_000,
  },
});
