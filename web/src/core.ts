// The core on the page's own thread, for the quick work: hero files, links,
// the luck test. Fights and chances run in workers with their own cores.
import { loadCore } from '@core/fehdomat-core.js';
import wasmUrl from '@core/fehdomat-core.wasm?url';

export const pageCore = () => loadCore({ locateFile: () => wasmUrl });
