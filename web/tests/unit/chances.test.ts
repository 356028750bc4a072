import { expect, test } from 'vitest';
import { percentText } from '../../src/chances/percent';
import { staminaBars } from '../../src/chances/view';

test('chances read as on the desktop: only what is certain reads as certain', () => {
  expect([0, 1, 0.404, 0.0004, 0.00099, 0.001, 0.9995, 0.999, 0.0565].map(percentText))
    .toEqual(['0 %', '100 %', '40,4 %', 'unter 0,1 %', 'unter 0,1 %', '0,1 %', 'über 99,9 %', '99,9 %', '5,7 %']);
});

test('many Stärke values are put together into at most 40 bars, their chances added', () => {
  const few = staminaBars([[0, 0.25, 0.5], [0.5]]);
  expect(few.labels).toEqual(['0', '1', '2']);
  expect(few.sets).toEqual([[0, 25, 50], [50, 0, 0]]);
  const many = staminaBars([Array.from({ length: 100 }, () => 0.01)]);
  expect(many.labels.length).toBeLessThanOrEqual(40);
  expect(many.labels[0]).toBe('0–2');
  expect(many.sets[0].reduce((a, b) => a + b, 0)).toBeCloseTo(100, 9);
});
