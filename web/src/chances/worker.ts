// The chances of the sheet as typed, solved off the page's thread. A newer
// sheet cancels the solve under way; only the newest answer is sent.
import { coresFromPage } from '../core';
import type { FromOdds, ToOdds } from './messages';

const scope = self as unknown as DedicatedWorkerGlobalScope;
const post = (message: FromOdds) => scope.postMessage(message);
const cores = coresFromPage(1);

let newest = 0;
let cancel: (() => void) | null = null;
let queue: Promise<void> = Promise.resolve();

type Solve = Extract<ToOdds, { type: 'solve' }>;

async function solve(message: Solve) {
  const [c] = await cores.load();
  if (message.job !== newest) return;
  const setup = c.setup(message.sheet);
  if (setup.error) {
    post({ type: 'invalid', job: message.job, error: setup.error });
    return;
  }
  const job = c.analyse({ ...setup.state, fast: false }, message.simultaneous, {
    victories: (victories) => {
      if (message.job === newest) post({ type: 'victories', job: message.job, victories });
    },
  });
  cancel = job.cancel;
  try {
    const solved = await job.done;
    if ('cancelled' in solved && solved.cancelled) return;
    if (solved.solve) c.release(solved.solve);
    if (message.job === newest) post({ type: 'solved', job: message.job, analysis: solved.analysis! });
  } catch (error) {
    post({ type: 'failed', job: message.job, message: error instanceof Error ? error.message : String(error) });
  } finally {
    cancel = null;
  }
}

scope.onmessage = (event: MessageEvent<ToOdds>) => {
  if (event.data.type === 'core') {
    cores.receive(event.data.module);
    // Loaded at once, so that the page knows when its chances can come.
    cores.load().then(() => post({ type: 'ready' }), () => {});
    return;
  }
  const message = event.data;
  newest = message.job;
  cancel?.();
  queue = queue.then(() => solve(message)).catch((error) => {
    post({ type: 'failed', job: message.job, message: error instanceof Error ? error.message : String(error) });
  });
};
