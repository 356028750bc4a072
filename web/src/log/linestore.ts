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
  text = new Uint8Array(16 * 1024);
  used = 0;
  starts = new Uint32Array(LineStore.linesPerBlock);
  kinds = new Uint8Array(LineStore.linesPerBlock);
  lines = 0;

  get bytes() {
    return this.text.byteLength + this.starts.byteLength + this.kinds.byteLength;
  }

  room(size: number) {
    if (this.used + size <= this.text.length) return;
    let capacity = this.text.length * 2;
    while (capacity < this.used + size) capacity *= 2;
    const grown = new Uint8Array(capacity);
    grown.set(this.text.subarray(0, this.used));
    this.text = grown;
  }

  // A full block gives back what its text does not use.
  trim() {
    if (this.text.length !== this.used) this.text = this.text.slice(0, this.used);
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
  static readonly omittedKind = 9;

  #blocks: Block[] = []; // the first block, then the newest ones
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
        b = new Block();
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
      b.lines += take;
      this.#written += take;
      line += take;
      from = end;
      if (b.lines === LineStore.linesPerBlock) b.trim();
      this.#bytes += b.bytes - before;
      while (this.#bytes > this.bound && this.#blocks.length > 2) this.#dropOldest();
    }
  }

  #dropOldest() {
    const [gone] = this.#blocks.splice(1, 1);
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
