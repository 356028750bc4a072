import { openWebKit, openFirefox, serveSite, until } from './drivers.mjs';
import { fileURLToPath } from 'node:url';
const webDir = fileURLToPath(new URL('../..', import.meta.url));
const site = await serveSite(webDir);
const which = process.argv[2];
const page = await (which === 'ff' ? openFirefox : openWebKit)();
const tag = `${which}-${process.env.FEHDOMAT_W ?? 390}`;
let bad = 0;
for (let i = 0; i < Number(process.env.N ?? 1); i++) {
  await page.goto(`${site.url}#held=${process.env.L1}`);
  await until(page, () => document.getElementById('oddsDisplay').textContent.includes('40,4'), [], '40,4', 60000);
  await page.goto('about:blank');
  await page.goto(`${site.url}#held=${process.env.L2}`);
  await page.run(() => document.getElementById('Button1').click());
  const end = await until(page, () => document.getElementById('luckDialog').open ? 'ASK'
    : /^(Sieg|Tot)/.test(document.getElementById('statusText').textContent) && document.getElementById('statusText').textContent, [], 'end', 60000);
  const first = await until(page, () => { const log = document.getElementById('ListBox1'); log.scrollTop = 0;
    const l = log.querySelector('.log-rows').innerText.split('\n').filter(Boolean).slice(0, 3).join('|'); return l.startsWith('Nächstes') && l; }, [], 'log');
  console.log(i, end, first, await page.run(() => document.getElementById('Edit4').value));
  if (end === 'ASK' || !first.includes('Stärke: 4')) bad++;
  if (i === 0) await page.screenshot(`/tmp/shots/${tag}.png`);
}
console.log('bad', bad);
await page.close(); await site.stop();
