// The service worker that precaches the app, so that it opens without a network.
import { registerSW } from 'virtual:pwa-register';

export function registerServiceWorker() {
  if ('serviceWorker' in navigator) registerSW({ immediate: true });
}
