// The battle log on screen: only the lines in view are in the page, so a
// fight of millions of lines scrolls as lightly as one of ten. Scrolls by
// touch, wheel and keys (the list takes the focus); follows the newest line
// while the player is at the bottom. Where the log is narrow (a phone) a
// long line wraps onto further rows instead of running past the edge.
import { NARROW } from '../fightview';
import { LineStore } from './linestore';

// A long line as the fight writes it, to measure how many bytes fit a row.
const SAMPLE = 'Das Monster wurde verletzt. Neue Stärke: 88';

// Browsers cap an element's height; past this the scroll bar stands for the
// whole log in proportion.
const MAX_SCROLL_PX = 8_000_000;

export class LogView {
  readonly store = new LineStore();
  #spacer: HTMLElement;
  #rows: HTMLElement;
  #lineHeight = 16;
  #pool: HTMLElement[] = [];
  #painting = 0;
  #following = true;
  #followedTo = -1;

  constructor(private element: HTMLElement) {
    element.replaceChildren();
    this.#spacer = document.createElement('div');
    this.#spacer.className = 'log-spacer';
    this.#rows = document.createElement('div');
    this.#rows.className = 'log-rows';
    element.append(this.#spacer, this.#rows);
    element.addEventListener('scroll', () => {
      // Where the view itself scrolled to follow, it still follows; the player's scroll decides.
      if (element.scrollTop !== this.#followedTo) this.#following = this.#atBottom();
      this.#followedTo = -1;
      this.#schedule();
    }, { passive: true });
    new ResizeObserver(() => this.#measureAndPaint()).observe(element);
    element.addEventListener('keydown', (event) => this.#key(event));
    this.#measureAndPaint();
  }

  clear() {
    this.store.clear();
    this.#following = true;
    this.element.scrollTop = 0;
    this.#schedule();
  }

  appendBatch(bytes: Uint8Array, kinds: Uint8Array) {
    const omitted = this.store.omitted;
    const top = this.#firstLine();
    this.store.appendBatch(bytes, kinds);
    // Lines above the view went: the lines read stay where they are.
    if (!this.#following && this.store.omitted !== omitted) this.#scrollToLine(this.store.movedLine(top, omitted));
    this.#schedule();
  }

  #firstLine() {
    return this.store.lineAtRow(Math.floor(this.#scrolledY() / this.#lineHeight));
  }

  #total() {
    return this.store.totalRows * this.#lineHeight;
  }

  #scrollToLine(line: number) {
    const total = this.#total();
    const scrollable = Math.min(total, MAX_SCROLL_PX);
    this.#spacer.style.height = `${scrollable}px`;
    const view = this.element.clientHeight;
    const y = this.store.rowOf(line) * this.#lineHeight;
    this.element.scrollTop = scrollable < total ? (y / Math.max(1, total - view)) * (scrollable - view) : y;
  }

  // Where the view's top stands within the whole log, in pixels.
  #scrolledY() {
    const e = this.element;
    const total = this.#total();
    const scrollable = Math.min(total, MAX_SCROLL_PX);
    const room = Math.max(1, scrollable - e.clientHeight);
    return scrollable < total ? (Math.min(e.scrollTop, room) / room) * (total - e.clientHeight) : e.scrollTop;
  }

  #key(event: KeyboardEvent) {
    // Home and End reach the log's ends; the rest the browser scrolls itself.
    if (event.key === 'Home' && event.ctrlKey === false) {
      this.element.scrollTop = 0;
      event.preventDefault();
    } else if (event.key === 'End') {
      this.element.scrollTop = this.element.scrollHeight;
      event.preventDefault();
    }
  }

  // At the very end: a scroll of a few pixels up (a slow drag, a fine wheel
  // step) already leaves it, and the view then stays where the player put it.
  #atBottom() {
    const e = this.element;
    return e.scrollHeight - e.scrollTop - e.clientHeight < 2;
  }

  #measureAndPaint() {
    const probe = document.createElement('div');
    probe.className = 'log-line kind-1';
    probe.textContent = 'Abg,M';
    this.#rows.append(probe);
    this.#lineHeight = Math.max(1, probe.getBoundingClientRect().height || 16);
    // On a narrow screen: how many bytes of a bold line fit a row, with room to spare.
    const narrow = matchMedia(NARROW).matches;
    this.element.classList.toggle('wrap', narrow);
    if (narrow) {
      probe.style.display = 'inline-block';
      probe.style.padding = '0';
      probe.textContent = SAMPLE;
      const perByte = probe.getBoundingClientRect().width / new TextEncoder().encode(SAMPLE).length;
      const style = getComputedStyle(probe);
      const room = this.element.clientWidth - parseFloat(style.paddingLeft || '0') * 2 - 12;
      this.store.setWrap(perByte > 0 ? Math.max(8, Math.floor((room / perByte) * 0.96)) : 0);
    } else {
      this.store.setWrap(0);
    }
    probe.remove();
    this.#paint();
  }

  #schedule() {
    if (!this.#painting) this.#painting = requestAnimationFrame(() => this.#paint());
  }

  #paint() {
    this.#painting = 0;
    const e = this.element;
    const count = this.store.size;
    const total = this.#total();
    const scrollable = Math.min(total, MAX_SCROLL_PX);
    this.#spacer.style.height = `${scrollable}px`;
    this.element.dataset.lines = String(this.store.written); // how far the fight is, for a script that watches
    if (this.#following) {
      e.scrollTop = scrollable;
      this.#followedTo = e.scrollTop;
    }
    const view = e.clientHeight;
    const y = this.#scrolledY();
    const first = count ? this.store.lineAtRow(Math.floor(y / this.#lineHeight)) : 0;
    // As many lines as fill the view from the first one's top (each one row or more).
    let shown = 0;
    for (let rows = 0; first + shown < count && rows * this.#lineHeight < view + this.#lineHeight; ++shown)
      rows += this.store.rowsOf(first + shown);
    while (this.#pool.length < shown) {
      const row = document.createElement('div');
      this.#pool.push(row);
      this.#rows.append(row);
    }
    this.#rows.style.transform = `translateY(${e.scrollTop - (y - this.store.rowOf(first) * this.#lineHeight)}px)`;
    this.#pool.forEach((row, k) => {
      row.hidden = k >= shown;
      if (row.hidden) {
        if (row.textContent) row.textContent = ''; // no line of an earlier fight stays behind, even unseen
        return;
      }
      const kind = this.store.kind(first + k);
      row.className = `log-line kind-${kind}`;
      row.style.height = `${this.store.rowsOf(first + k) * this.#lineHeight}px`;
      row.textContent = this.store.text(first + k);
    });
  }
}
