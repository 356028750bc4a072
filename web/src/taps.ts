// A finger's double tap is one tap meant: its second click neither repeats
// the action of the button it lands on (a meal eaten twice) nor, when the
// first closed a dialog, reaches what lay beneath it (KAMPF under "Ja").
// Mouse and keys keep every click.
const DOUBLE_TAP_MS = 400;

export function absorbDoubleTaps(doc: Document = document) {
  let last: { target: EventTarget | null; at: number } = { target: null, at: -Infinity };
  let dialogClosedAt = -Infinity;
  for (const dialog of doc.querySelectorAll('dialog')) {
    dialog.addEventListener('close', () => { dialogClosedAt = performance.now(); });
  }
  doc.addEventListener('click', (event) => {
    if ((event as PointerEvent).pointerType !== 'touch') return;
    const now = performance.now();
    const target = (event.target as Element | null)?.closest('button') ?? event.target;
    const inOpenDialog = (event.target as Element | null)?.closest('dialog[open]') !== null;
    const repeat = target === last.target && now - last.at < DOUBLE_TAP_MS;
    const underClosedDialog = !inOpenDialog && now - dialogClosedAt < DOUBLE_TAP_MS;
    last = { target, at: now };
    if (repeat || underClosedDialog) {
      event.preventDefault();
      event.stopImmediatePropagation();
    }
  }, { capture: true });
}
