// The static site: the page, its two workers and the WebAssembly core, with a
// service worker that precaches all of it so the app opens offline.
import { readFileSync } from 'node:fs';
import { fileURLToPath, URL } from 'node:url';
import { defineConfig } from 'vitest/config';
import { VitePWA } from 'vite-plugin-pwa';

const core = fileURLToPath(new URL('../build/web-core/web/core', import.meta.url));
// The program's version, as the desktop build has it.
const version = /project\(Fehdomat VERSION ([0-9.]+)/.exec(
  readFileSync(fileURLToPath(new URL('../CMakeLists.txt', import.meta.url)), 'utf8'))![1];

export default defineConfig({
  base: './',
  // The desktop's icons, under their own folder names.
  publicDir: fileURLToPath(new URL('../data/icons/hicolor', import.meta.url)),
  resolve: { alias: { '@core': core } },
  define: { __FEHDOMAT_VERSION__: JSON.stringify(version) },
  build: {
    outDir: fileURLToPath(new URL('../build/web', import.meta.url)),
    emptyOutDir: true,
    target: 'es2022',
  },
  worker: { format: 'es' },
  server: { fs: { allow: ['..'] } },
  preview: { host: '127.0.0.1', port: 8080, strictPort: true },
  plugins: [
    {
      // Crawlers may read everything; without this file the app's own page would answer for it.
      name: 'robots-txt',
      generateBundle() {
        this.emitFile({ type: 'asset', fileName: 'robots.txt', source: 'User-agent: *\nAllow: /\n' });
      },
    },
    VitePWA({
      registerType: 'autoUpdate',
      injectRegister: false,
      manifest: {
        name: 'Fehdomat',
        short_name: 'Fehdomat',
        description: 'Würfelkämpfe wie im Abenteuer-Spielbuch, mit genauen Siegchancen',
        lang: 'de',
        start_url: './',
        scope: './',
        display: 'standalone',
        background_color: '#ffffff',
        theme_color: '#2f4f2f',
        icons: [
          { src: 'scalable/apps/de.morvaheim.Fehdomat.svg', sizes: 'any', type: 'image/svg+xml' },
          { src: '256x256/apps/de.morvaheim.Fehdomat.png', sizes: '256x256', type: 'image/png' },
          { src: '128x128/apps/de.morvaheim.Fehdomat.png', sizes: '128x128', type: 'image/png' },
        ],
      },
      workbox: {
        // The icons the manifest names; the desktop's small sizes are not needed.
        globPatterns: ['**/*.{js,css,html,wasm,webmanifest}', '{128x128,256x256}/apps/*.png', 'scalable/apps/*.svg'],
        maximumFileSizeToCacheInBytes: 4 * 1024 * 1024,
        navigateFallback: 'index.html',
        // The first visit is offline-ready at once, without a second load.
        clientsClaim: true,
        skipWaiting: true,
      },
    }),
  ],
  test: { include: ['tests/unit/**/*.test.ts'], environment: 'node' },
});
