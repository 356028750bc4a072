// On a narrow screen the page shows the sheet or the fight: KAMPF switches to
// the fight, where the log, the dice and the result fill the screen above the
// bottom bars, and one tap goes back to the sheet. A wide screen keeps both
// side by side. The bars at the top and the bottom are measured, so that
// nothing ever lies under them, however the status line wraps.
// A phone upright or turned sideways: one view at a time, the bars at the bottom.
export const NARROW = '(max-width: 760px), (max-height: 500px)';

export class FightView {
  #narrow = matchMedia(NARROW);

  /** `top`: the bars above the fight (the menu bar, a notice while it shows), their heights summed. */
  constructor(private switchButton: HTMLButtonElement, top: HTMLElement[], bottom: HTMLElement[]) {
    switchButton.addEventListener('click', () => this.show(!this.showing));
    const root = document.documentElement.style;
    const measure = () => {
      // Measured to the fraction: a bar 150.25 px high counted as 150 would reach over the fight.
      const height = (bar: HTMLElement) => bar.getBoundingClientRect().height;
      const heights = bottom.map((bar) => (getComputedStyle(bar).position === 'fixed' ? height(bar) : 0));
      root.setProperty('--top-bar', `${top.reduce((sum, bar) => sum + height(bar), 0)}px`);
      root.setProperty('--status-bar', `${heights[heights.length - 1]}px`);
      root.setProperty('--bottom-bars', `${heights.reduce((a, b) => a + b, 0)}px`);
    };
    const observer = new ResizeObserver(measure);
    for (const bar of [...top, ...bottom]) observer.observe(bar);
    this.#narrow.addEventListener('change', measure);
    measure();
  }

  get showing() {
    return document.body.classList.contains('fight-view');
  }

  show(fight: boolean) {
    document.body.classList.toggle('fight-view', fight);
    this.switchButton.textContent = fight ? 'Zum Blatt' : 'Zum Kampf';
    if (this.#narrow.matches) window.scrollTo(0, 0);
  }

  /** A fight began: on a narrow screen it comes into view. */
  fightStarted() {
    if (this.#narrow.matches) this.show(true);
  }
}
