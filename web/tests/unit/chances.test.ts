import { expect, test } from 'vitest';
import { percentText } from '../../src/chances/percent';
import { staminaBars } from '../../src/chances/view';

test('chances read as on the desktop: only what is certain reads as certain', () => {
  expect([0, 1, 0.404, 0.0004, 0.00099, 0.001, 0.9995, 0.999, 0.0565].map(percentText))
    .toEqual(['0 %', '100 %', '40,4 %', 'unter 0,1 %', 'unter 0,1 %', '0,1 %', 'über 99,9 %', '99,9 %', '5,7 %']);
});

test('the Stärke bars hold the values a victory leaves, at most 40 bars, their chances added', () => {
  const few = staminaBars([[0, 0.25, 0.5, 0, 0, 0], [0, 0, 0.5]]);
  expect(few.labels).toEqual(['1', '2']); // nothing at 0 or past 2, whatever the table's length
  expect(few.sets).toEqual([[25, 50], [0, 50]]);
  const even = staminaBars([Array.from({ length: 41 }, (_, s) => (s % 2 === 0 && s > 0 ? 0.05 : 0))]);
  expect(even.labels).toEqual(Array.from({ length: 20 }, (_, k) => String(2 * k + 2)));
  const many = staminaBars([Array.from({ length: 200 }, (_, s) => (s < 100 ? 0.01 : 0))]);
  expect(many.labels.length).toBeLessThanOrEqual(40);
  expect(many.labels[0]).toBe('0–2');
  expect(many.labels[many.labels.length - 1]).toBe('99');
  expect(many.sets[0].reduce((a, b) => a + b, 0)).toBeCloseTo(100, 9);
});
