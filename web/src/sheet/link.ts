// A link that holds the whole sheet: "#held=" and the hero file's JSON in
// base64url (RFC 4648, section 5), without padding.
const encoder = new TextEncoder();
const PREFIX = '#held=';

export function toBase64Url(bytes: Uint8Array): string {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(binary).replaceAll('+', '-').replaceAll('/', '_').replace(/=+$/, '');
}

/** The bytes, or null where the text is not base64url. */
export function fromBase64Url(text: string): Uint8Array | null {
  if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) return null;
  const binary = atob(text.replaceAll('-', '+').replaceAll('_', '/'));
  return Uint8Array.from(binary, (c) => c.charCodeAt(0));
}

export function heroLink(base: string, fileText: string): string {
  const url = new URL(base);
  url.hash = '';
  return `${url.href}${PREFIX}${toBase64Url(encoder.encode(fileText))}`;
}

/** What a page address holds: nothing, a hero file's bytes, or a link that is broken. */
export function heroInHash(hash: string): { bytes: Uint8Array } | { broken: true } | null {
  if (!hash.startsWith(PREFIX)) return null;
  const bytes = fromBase64Url(hash.slice(PREFIX.length));
  return bytes ? { bytes } : { broken: true };
}
