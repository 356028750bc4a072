// The core for the page: fetched, compiled and started, once more after a
// failure, and then, should it still fail, explained, never a silently dead
// page. While it loads the status line says so.
import type { FehdomatCore } from '@core/fehdomat-core.js';
import { compileCore, coreFrom } from './core';

export const LOADING_TEXT = 'Rechenkern wird geladen …';

export interface LoadedCore {
  module: WebAssembly.Module;
  core: FehdomatCore;
}

export async function loadPageCore(attempts = 2): Promise<LoadedCore> {
  for (let attempt = 1; ; ++attempt) {
    try {
      const module = await compileCore();
      return { module, core: await coreFrom(module) };
    } catch (error) {
      if (attempt >= attempts) throw error;
    }
  }
}

export const loadFailedText = 'Der Rechenkern konnte nicht geladen werden.';
export const loadFailedReason = (error: unknown) =>
  `${error instanceof Error ? error.message : String(error)}\n\nOhne ihn gibt es keine Kämpfe und keine Chancen. Bitte die Seite neu laden; hilft das nicht, einen aktuellen Browser verwenden.`;
