// A fair die from the browser's cryptographic generator.
const buffer = new Uint32Array(1);

/** 0 … n-1, each equally likely (the values past the last whole multiple are rolled again). */
export function randomBelow(n: number): number {
  const limit = Math.floor(0x1_0000_0000 / n) * n;
  for (;;) {
    crypto.getRandomValues(buffer);
    if (buffer[0] < limit) return buffer[0] % n;
  }
}
