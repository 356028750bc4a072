// What the page and the odds worker say to each other.
import type { Analysis, Sheet, SetupError, Victories } from '@core/fehdomat-core.js';

export type ToOdds =
  | { type: 'core'; module: WebAssembly.Module }
  | { type: 'solve'; job: number; sheet: Sheet; simultaneous: boolean };

export type FromOdds =
  | { type: 'ready'; job?: never } // the worker's core is loaded
  | { type: 'victories'; job: number; victories: Victories } // ahead of its analysis
  | { type: 'solved'; job: number; analysis: Analysis }
  | { type: 'invalid'; job: number; error: SetupError }
  | { type: 'failed'; job: number; message: string };
