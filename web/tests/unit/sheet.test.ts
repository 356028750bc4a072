import { describe, expect, test } from 'vitest';
import { keep, restore } from '../../src/sheet/keep';
import { fromBase64Url, heroInHash, heroLink, toBase64Url } from '../../src/sheet/link';

describe('the link that holds a sheet', () => {
  test('is base64url without padding (RFC 4648 test vectors) and keeps UTF-8', () => {
    const enc = (s: string) => toBase64Url(new TextEncoder().encode(s));
    expect(['', 'f', 'fo', 'foo', 'foob', 'fooba', 'foobar'].map(enc)).toEqual(['', 'Zg', 'Zm8', 'Zm9v', 'Zm9vYg', 'Zm9vYmE', 'Zm9vYmFy']);
    expect(toBase64Url(Uint8Array.of(0xfb, 0xff, 0xbf))).toBe('-_-_');
    const file = '{"name": "Ärger € 😀"}\n';
    const link = heroLink('https://example.org/fehdomat/?x=1#alt', file);
    expect(link.startsWith('https://example.org/fehdomat/?x=1#held=')).toBe(true);
    const found = heroInHash(new URL(link).hash);
    expect(found && 'bytes' in found && new TextDecoder().decode(found.bytes)).toBe(file);
  });

  test('tells a broken link from an address without one', () => {
    expect(heroInHash('')).toBeNull();
    expect(heroInHash('#etwas')).toBeNull();
    for (const hash of ['#held=ab+c', '#held=abc=', '#held=a', '#held=ab cd']) expect(heroInHash(hash)).toEqual({ broken: true });
    expect(fromBase64Url('Zm9vYmFy')).toEqual(new TextEncoder().encode('foobar'));
  });
});

class MemoryStorage {
  items = new Map<string, string>();
  full = false;
  getItem(k: string) { return this.items.get(k) ?? null; }
  setItem(k: string, v: string) {
    if (this.full) throw new DOMException('voll', 'QuotaExceededError');
    this.items.set(k, v);
  }
}

describe('the kept session', () => {
  const sheet = {
    hero: { stamina: '24', skill: '10', luckTicked: true, luck: '12', minLuck: '0', extraDamage: '0', roundDamage: '0', fast: false },
    rows: [{ stamina: '12', skill: '8', damage: '0', oneHit: false }],
    simultaneous: true,
  };

  test('comes back as kept', () => {
    const storage = new MemoryStorage() as unknown as Storage;
    expect(keep(storage, { sheet, status: 'Sieg mit Stärke 19, Glück 6' })).toBe(true);
    expect(restore(storage)).toEqual({ sheet, status: 'Sieg mit Stärke 19, Glück 6' });
  });

  test('anything else in the storage is ignored, and a full storage is reported', () => {
    const storage = new MemoryStorage();
    for (const text of ['{', 'null', '{"version": 2}', JSON.stringify({ version: 1, sheet: { ...sheet, rows: [{}] } }),
      JSON.stringify({ version: 1, sheet: { ...sheet, hero: { ...sheet.hero, luck: 'x'.repeat(65) } } })]) {
      storage.items.set('fehdomat.sitzung', text);
      expect(restore(storage as unknown as Storage)).toBeNull();
    }
    storage.full = true;
    expect(keep(storage as unknown as Storage, { sheet, status: '' })).toBe(false);
  });
});
