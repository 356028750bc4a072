// Chances as the desktop writes them: one decimal, a comma, and only what is
// certain reads as certain.
export function percentText(p: number): string {
  if (p === 0) return '0 %';
  if (p === 1) return '100 %';
  const percent = p * 100;
  if (!(percent >= 0.1)) return 'unter 0,1 %';
  if (percent > 99.9) return 'über 99,9 %';
  const tenths = Math.round(percent * 10);
  return `${Math.floor(tenths / 10)},${tenths % 10} %`;
}

export const duringFightText = (chance: number | null) => `Siegchance jetzt: ${chance === null ? '–' : percentText(chance)}`;

/** Numbers in German: "12,3". */
export const decimal = (x: number, digits = 1) =>
  x.toLocaleString('de-DE', { minimumFractionDigits: digits, maximumFractionDigits: digits });

/**
 * Shows a text of chances with each figure kept on one line with its "%" and the word it belongs to
 * ("Sieg 12,5 %", "Ja: unter 0,1 %"): a narrow display wraps between figures, never inside one.
 * The text itself is unchanged.
 */
export function showFigures(element: HTMLElement, text: string) {
  element.replaceChildren(...text.split(/((?:\p{L}+:? )?(?:unter |über )?[\d,–-]+ %)/u).filter((part) => part !== '').map((part) => {
    if (!part.endsWith(' %')) return document.createTextNode(part);
    const figure = document.createElement('span');
    figure.className = 'figure';
    figure.textContent = part;
    return figure;
  }));
}
