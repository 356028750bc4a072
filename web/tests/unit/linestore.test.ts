import { describe, expect, test } from 'vitest';
import { LineStore, withThousands } from '../../src/log/linestore';

const encoder = new TextEncoder();
const batch = (lines: string[], kind = 0) => [encoder.encode(lines.join('\n')), new Uint8Array(lines.length).fill(kind)] as const;
const N = LineStore.linesPerBlock;

function fill(store: LineStore, count: number, from = 0) {
  for (let at = from; at < from + count; at += 1000) {
    const lines = Array.from({ length: Math.min(1000, from + count - at) }, (_, k) => `Zeile ${at + k}`);
    store.appendBatch(...batch(lines, (at / 1000) % 9));
  }
}

describe('LineStore', () => {
  test('keeps batches line by line: texts, kinds, empty lines and UTF-8 across blocks', () => {
    const s = new LineStore();
    s.appendBatch(...batch(['Nächstes Monster:', '', 'Stärke: 4'], 1));
    s.append('€ 😀', 3);
    expect([0, 1, 2, 3].map((i) => s.text(i))).toEqual(['Nächstes Monster:', '', 'Stärke: 4', '€ 😀']);
    expect(s.kind(3)).toBe(3);
    fill(s, 2 * N);
    expect(s.size).toBe(2 * N + 4);
    expect(s.text(N)).toBe(`Zeile ${N - 4}`); // the second block's first line
    expect(s.text(2 * N + 3)).toBe(`Zeile ${2 * N - 1}`);
    expect(s.allText().split('\n').slice(0, 5)).toEqual(['Nächstes Monster:', '', 'Stärke: 4', '€ 😀', 'Zeile 0']);
  });

  test('past the bound keeps the first block and the newest, with one marker for the rest', () => {
    const s = new LineStore(6 * 100_000);
    fill(s, 40 * N);
    expect(s.bytes).toBeLessThanOrEqual(6 * 100_000);
    expect(s.written).toBe(40 * N);
    expect(s.omitted % N).toBe(0);
    expect(s.omitted).toBeGreaterThan(0);
    expect(s.size).toBe(40 * N - s.omitted + 1);
    expect(s.text(N - 1)).toBe(`Zeile ${N - 1}`);
    expect(s.kind(N)).toBe(LineStore.omittedKind);
    expect(s.text(N)).toBe(`… ${withThousands(s.omitted)} Zeilen ausgelassen …`);
    expect(s.text(N + 1)).toBe(`Zeile ${N + s.omitted}`);
    expect(s.text(s.size - 1)).toBe(`Zeile ${40 * N - 1}`);
    const text = s.allText().split('\n');
    expect(text.length).toBe(s.size + 1);
    expect(text[N]).toBe(s.text(N));
    s.clear();
    expect([s.size, s.written, s.omitted, s.bytes]).toEqual([0, 0, 0, 0]);
  });

  test('follows a line through later omissions, to the marker when it went', () => {
    const s = new LineStore(8 * 100_000); // the first block and three newest
    fill(s, 30 * N);
    const before = s.omitted;
    const read = s.size - N - 10; // a line in the block before the newest
    const readText = s.text(read);
    fill(s, N, 30 * N);
    expect(s.omitted).toBeGreaterThan(before);
    expect(s.text(s.movedLine(read, before))).toBe(readText);
    expect(s.movedLine(5, before)).toBe(5);
    expect(s.movedLine(N + 1, before)).toBe(N); // gone: the marker
  });

  test('a line at either side of the blocks that went is followed to its place', () => {
    const s = new LineStore(6 * 100_000);
    fill(s, 30 * N);
    const before = s.omitted;
    const lastToGo = 2 * N; // the last line of the oldest block kept after the marker
    const firstToStay = 2 * N + 1; // the first line of the block after it
    const stayText = s.text(firstToStay);
    fill(s, N, 30 * N); // one more block written: that oldest kept block goes
    expect(s.omitted).toBe(before + N);
    expect(s.movedLine(lastToGo, before)).toBe(N);
    expect(s.movedLine(firstToStay, before)).toBe(N + 1);
    expect(s.text(N + 1)).toBe(stayText);
  });

  test('a log that lost no lines is copied without a marker', () => {
    const s = new LineStore();
    fill(s, 3 * N);
    const text = s.allText();
    expect(text).not.toContain('ausgelassen');
    expect(text.split('\n').length).toBe(3 * N + 1);
  });

  test('rows on a narrow screen: a long line takes several, found both ways across blocks and the marker', () => {
    const s = new LineStore(6 * 100_000);
    fill(s, 30 * N); // "Zeile 123456": 12 bytes, the first ones shorter
    s.setWrap(0);
    expect(s.totalRows).toBe(s.size);
    s.setWrap(10);
    const rowsOf = (i: number) => (s.kind(i) === LineStore.omittedKind ? 1 : Math.max(1, Math.ceil(new TextEncoder().encode(s.text(i)).length / 10)));
    let row = 0;
    for (const i of [0, 9, 10, N - 1, N, N + 1, 2 * N + 5, s.size - 1]) {
      row = s.rowOf(i);
      expect(s.rowsOf(i)).toBe(rowsOf(i));
      expect(s.lineAtRow(row)).toBe(i);
      expect(s.lineAtRow(row + s.rowsOf(i) - 1)).toBe(i);
      if (i > 0) expect(s.lineAtRow(row - 1)).toBe(i - 1);
    }
    let total = 0;
    for (let i = 0; i < s.size; ++i) total += rowsOf(i);
    expect(s.totalRows).toBe(total);
    fill(s, N, 30 * N); // more lines, a block goes: the rows follow
    expect(s.rowOf(s.size - 1) + s.rowsOf(s.size - 1)).toBe(s.totalRows);
    expect(s.lineAtRow(s.totalRows + 5)).toBe(s.size - 1);
  });

  test('on a narrow screen an empty line still takes a row', () => {
    const s = new LineStore();
    s.appendBatch(...batch(['', 'x'.repeat(25), ''], 1)); // the heading's empty line, a long one, another empty
    s.setWrap(10);
    expect([0, 1, 2].map((i) => s.rowsOf(i))).toEqual([1, 3, 1]);
    expect(s.totalRows).toBe(5);
    expect(s.lineAtRow(4)).toBe(2);
  });

  test('writes large numbers the German way', () => {
    expect([0, 999, 1000, 12345678].map(withThousands)).toEqual(['0', '999', '1.000', '12.345.678']);
  });
});
