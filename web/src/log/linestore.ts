// The battle log's lines: their UTF-8 texts and kinds, kept in blocks of a
// fixed number of lines, decoded only when a line is shown or copied.
//
// The lines of one fight hold a bounded amount of memory, as on the desktop.
// Past the bound the store keeps the fight's first block (its heading and
// first monster) and the newest lines, and lets whole blocks in between go,
// oldest first; one marker line of its own kind stands where they were and
// says how many they were.

const NEWLINE = 10;
const decoder = new TextDecoder();
const encoder = new TextEncoder();

// "12345678" as "12.345.678", the way German writes large numbers.
export function withThousands(n: number): string {
  return String(n).replace(/\B(?=(\d{3})+(?!\d))/g, '.');
}

class Block {
  // Each line's text, each followed by a line break.
  text: Uint8Array;
  used = 0;
  starts = new Uint32Array(LineStore.linesPerBlock);
  kinds = new Uint8Array(LineStore.linesPerBlock);
  rowEnds = new Uint32Array(LineStore.linesPerBlock); // rows on screen up to and with each line
  lines = 0;

  // `capacity`: as much text as the block before held, so that a fast fight's
  // blocks are not grown and copied several times each.
  constructor(capacity: number) {
    this.text = new Uint8Array(capacity);
  }

  get rows() {
    return this.lines ? this.rowEnds[this.lines - 1] : 0;
  }

  /** Rows of lines from `from` on, each line of `wrap` bytes to a row (0: one row each). */
  countRows(from: number, wrap: number) {
    let rows = from ? this.rowEnds[from - 1] : 0;
    for (let i = from; i < this.lines; ++i) {
      const length = (i + 1 < this.lines ? this.starts[i + 1] : this.used) - this.starts[i] - 1;
      rows += wrap ? Math.max(1, Math.ceil(length / wrap)) : 1;
      this.rowEnds[i] = rows;
    }
  }

  get bytes() {
    return this.text.byteLength + this.starts.byteLength + this.kinds.byteLength + this.rowEnds.byteLength;
  }

  room(size: number) {
    if (this.used + size <= this.text.length) return;
    let capacity = this.text.length * 2;
    while (capacity < this.used + size) capacity *= 2;
    const grown = new Uint8Array(capacity);
    grown.set(this.text.subarray(0, this.used));
    this.text = grown;
  }

  // A full block gives back text room it will not use; a little slack stays
  // rather than a copy (the next block gets as much room).
  trim() {
    if (this.text.length - this.used > this.used >> 3) this.text = this.text.slice(0, this.used);
  }

  /** Empty again, its arrays kept: a block that went serves as the next one. */
  reset() {
    this.lines = 0;
    this.used = 0;
    return this;
  }

  line(i: number): Uint8Array {
    const end = i + 1 < this.lines ? this.starts[i + 1] : this.used;
    return this.text.subarray(this.starts[i], end - 1);
  }
}

export class LineStore {
  /** Text and per-line data of one fight, as on the desktop. */
  static readonly memoryBound = 256 * 1024 * 1024;
  static readonly linesPerBlock = 8192;
  /** The marker line's kind; no fight line has it. */
  static readonly omittedKind = 10;

  #blocks: Block[] = []; // the first block, then the newest ones
  #wrap = 0; // bytes to a row on screen; 0: every line one row
  #textHint = 16 * 1024;
  #spare: Block | null = null; // the last block that went, to be filled again
  #rowStarts: number[] | null = null; // each block's first row: made when asked, with the two below
  #markerRow = 0;
  #totalRows = 0;
  #written = 0;
  #omitted = 0;
  #bytes = 0;

  constructor(public bound = LineStore.memoryBound) {}

  /** Lines kept, the marker included. */
  get size() {
    return this.#omitted ? this.#written - this.#omitted + 1 : this.#written;
  }

  /** Lines appended since the last clear, whether kept or not. */
  get written() {
    return this.#written;
  }

  get omitted() {
    return this.#omitted;
  }

  /** Bytes held (for measuring). */
  get bytes() {
    return this.#bytes;
  }

  clear() {
    this.#rowStarts = null;
    this.#spare = null;
    this.#blocks = [];
    this.#written = 0;
    this.#omitted = 0;
    this.#bytes = 0;
  }

  append(text: string, kind: number) {
    this.appendBatch(encoder.encode(text), Uint8Array.of(kind));
  }

  /** Lines as the fight sends them: texts joined by line breaks, one kind each. */
  appendBatch(bytes: Uint8Array, kinds: Uint8Array) {
    // A block keeps its lines as the batch does, each followed by a line
    // break: as many lines as fit go over in one copy.
    let line = 0;
    let from = 0;
    while (line < kinds.length) {
      let b = this.#blocks[this.#blocks.length - 1];
      if (!b || b.lines === LineStore.linesPerBlock) {
        b = this.#spare?.reset() ?? new Block(this.#textHint);
        this.#spare = null;
        this.#blocks.push(b);
        this.#bytes += b.bytes;
      }
      const before = b.bytes;
      const take = Math.min(LineStore.linesPerBlock - b.lines, kinds.length - line);
      let end = from; // past the line break of the last line taken
      for (let k = 0; k < take; ++k) {
        b.starts[b.lines + k] = b.used + (end - from);
        const lineBreak = line + k + 1 < kinds.length ? bytes.indexOf(NEWLINE, end) : -1;
        end = (lineBreak < 0 ? bytes.length : lineBreak) + 1;
      }
      const copied = Math.min(end, bytes.length) - from;
      b.room(copied + 1);
      b.text.set(bytes.subarray(from, from + copied), b.used);
      b.used += copied;
      if (end > bytes.length) b.text[b.used++] = NEWLINE; // the batch's last line has none
      b.kinds.set(kinds.subarray(line, line + take), b.lines);
      const firstNew = b.lines;
      b.lines += take;
      b.countRows(firstNew, this.#wrap);
      this.#rowStarts = null;
      this.#written += take;
      line += take;
      from = end;
      if (b.lines === LineStore.linesPerBlock) {
        b.trim();
        this.#textHint = b.used + (b.used >> 4);
      }
      this.#bytes += b.bytes - before;
      while (this.#bytes > this.bound && this.#blocks.length > 2) this.#dropOldest();
    }
  }

  // ---- Rows on screen: a long line takes several where the log is narrow ----

  /** Bytes of text to a row (0: one row per line, however long). */
  setWrap(bytesPerRow: number) {
    if (bytesPerRow === this.#wrap) return;
    this.#wrap = bytesPerRow;
    for (const b of this.#blocks) b.countRows(0, bytesPerRow);
    this.#rowStarts = null;
  }

  get totalRows() {
    return this.#layout().total;
  }

  /** The first row of line i. */
  rowOf(i: number): number {
    const { starts } = this.#layout();
    if (this.#isMarker(i)) return this.#markerRow;
    const [k, at] = this.#place(i);
    return starts[k] + (at ? this.#blocks[k].rowEnds[at - 1] : 0);
  }

  rowsOf(i: number): number {
    if (this.#isMarker(i)) return 1;
    const [k, at] = this.#place(i);
    const b = this.#blocks[k];
    return b.rowEnds[at] - (at ? b.rowEnds[at - 1] : 0);
  }

  /** The line that shows row `row` (the last line past the end). */
  lineAtRow(row: number): number {
    const { starts, total } = this.#layout();
    if (this.size === 0) return 0;
    row = Math.max(0, Math.min(row, total - 1));
    if (this.#omitted && row === this.#markerRow) return LineStore.linesPerBlock;
    let low = 0;
    let high = starts.length - 1;
    while (low < high) { // the last block starting at or before the row
      const mid = (low + high + 1) >> 1;
      if (starts[mid] <= row) low = mid;
      else high = mid - 1;
    }
    const b = this.#blocks[low];
    const within = row - starts[low];
    let a = 0;
    let z = b.lines - 1;
    while (a < z) { // the first line whose rows reach past it
      const mid = (a + z) >> 1;
      if (b.rowEnds[mid] > within) z = mid;
      else a = mid + 1;
    }
    return low === 0 ? a : LineStore.linesPerBlock + (this.#omitted ? 1 : 0) + (low - 1) * LineStore.linesPerBlock + a;
  }

  #layout() {
    if (!this.#rowStarts) {
      const starts: number[] = [];
      let row = 0;
      this.#blocks.forEach((b, k) => {
        if (k === 1 && this.#omitted) this.#markerRow = row++;
        starts.push(row);
        row += b.rows;
      });
      this.#rowStarts = starts;
      this.#totalRows = row;
    }
    return { starts: this.#rowStarts, total: this.#totalRows };
  }

  // Block number and place in it of line i (not the marker).
  #place(i: number): [number, number] {
    const n = LineStore.linesPerBlock;
    if (i < n || this.#blocks.length === 1) return [0, i];
    const after = i - n - (this.#omitted ? 1 : 0);
    return [1 + Math.floor(after / n), after % n];
  }

  #dropOldest() {
    this.#rowStarts = null;
    const [gone] = this.#blocks.splice(1, 1);
    this.#spare = gone;
    this.#bytes -= gone.bytes;
    this.#omitted += gone.lines;
  }

  #isMarker(i: number) {
    return this.#omitted > 0 && i === LineStore.linesPerBlock;
  }

  #slot(i: number): [Block, number] {
    if (this.#omitted && i > LineStore.linesPerBlock) i += this.#omitted - 1;
    const n = LineStore.linesPerBlock;
    const first = this.#blocks[0];
    if (i < first.lines) return [first, i];
    // The blocks after the first are full but for the last.
    const skipped = this.#omitted ? this.#omitted : 0;
    const k = Math.floor((i - n - skipped) / n) + 1;
    return [this.#blocks[k], (i - n - skipped) % n];
  }

  markerText() {
    return `… ${withThousands(this.#omitted)} Zeilen ausgelassen …`;
  }

  text(i: number): string {
    if (this.#isMarker(i)) return this.markerText();
    const [b, at] = this.#slot(i);
    return decoder.decode(b.line(at));
  }

  kind(i: number): number {
    if (this.#isMarker(i)) return LineStore.omittedKind;
    const [b, at] = this.#slot(i);
    return b.kinds[at];
  }

  /** Where the line that was number `index` when `omittedBefore` lines were left out stands now. */
  movedLine(index: number, omittedBefore: number): number {
    if (index < LineStore.linesPerBlock || this.#omitted === omittedBefore) return index;
    const line = index + (omittedBefore ? omittedBefore - 1 : 0); // as written
    if (line < LineStore.linesPerBlock + this.#omitted) return LineStore.linesPerBlock; // it went: the marker
    return line - this.#omitted + 1;
  }

  /** The whole log as text, a line break after each line. */
  allText(): string {
    const parts: string[] = [];
    this.#blocks.forEach((b, k) => {
      parts.push(decoder.decode(b.text.subarray(0, b.used)));
      if (k === 0 && this.#omitted) parts.push(`${this.markerText()}\n`);
    });
    return parts.join('');
  }
}
