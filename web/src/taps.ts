// A finger's double tap is one tap meant: its second click neither repeats
// the action of the button it lands on (a meal eaten twice), nor reaches a
// button that moved under the finger as the first tap changed the page
// ("Ergebnis übernehmen" gone, KAMPF slid into its place), nor, when the
// first closed a dialog, what lay beneath it (KAMPF under "Ja"). Mouse and
// keys keep every click.
const DOUBLE_TAP_MS = 400;
const SAME_SPOT_PX = 24;

export function absorbDoubleTaps(doc: Document = document) {
  let last: { target: EventTarget | null; at: number; x: number; y: number } = { target: null, at: -Infinity, x: 0, y: 0 };
  let dialogClosedAt = -Infinity;
  for (const dialog of doc.querySelectorAll('dialog')) {
    dialog.addEventListener('close', () => { dialogClosedAt = performance.now(); });
  }
  doc.addEventListener('click', (event) => {
    if ((event as PointerEvent).pointerType !== 'touch') return;
    const now = performance.now();
    const target = (event.target as Element | null)?.closest('button') ?? event.target;
    const inOpenDialog = (event.target as Element | null)?.closest('dialog[open]') !== null;
    const { clientX: x, clientY: y } = event as PointerEvent;
    // (A click without a point, as a script sends it, has none to compare.)
    const sameSpot = (x !== 0 || y !== 0) && Math.hypot(x - last.x, y - last.y) < SAME_SPOT_PX;
    const repeat = (target === last.target || sameSpot) && now - last.at < DOUBLE_TAP_MS;
    const underClosedDialog = !inOpenDialog && now - dialogClosedAt < DOUBLE_TAP_MS;
    last = { target, at: now, x, y };
    if (repeat || underClosedDialog) {
      event.preventDefault();
      event.stopImmediatePropagation();
    }
  }, { capture: true });
}
