// The Chancen view: the whole outcome under both policies, in tables and two
// bar charts. Loaded with its chart library only when first opened.
import {
  BarController, BarElement, CategoryScale, Chart, Legend, LinearScale, Title, Tooltip,
} from 'chart.js';
import type { Outcome } from '@core/fehdomat-core.js';
import { decimal, percentText } from './percent';
import type { Latest } from './client';

Chart.register(BarController, BarElement, CategoryScale, LinearScale, Legend, Title, Tooltip);
Chart.defaults.locale = 'de-DE';
Chart.defaults.animation = false;

// Up to this many bars per policy; more Stärke values are put together.
const MAX_BARS = 40;
const COLOURS = ['rgb(0, 102, 0)', 'rgb(120, 120, 120)'];

type Policy = { name: string; outcome: Outcome };
type End = [name: string, figure: (o: Outcome) => number];

// A table in a box of its own, which scrolls sideways where the screen is too narrow.
function table(caption: string, head: string[], rows: string[][]): HTMLElement {
  const box = document.createElement('div');
  box.className = 'table-box';
  // It may scroll: keys reach it too.
  box.tabIndex = 0;
  box.setAttribute('role', 'region');
  box.setAttribute('aria-label', caption);
  const t = document.createElement('table');
  box.append(t);
  t.createCaption().textContent = caption;
  const h = t.createTHead().insertRow();
  for (const text of head) {
    const th = document.createElement('th');
    th.scope = 'col';
    th.textContent = text;
    h.append(th);
  }
  const body = t.createTBody();
  for (const row of rows) {
    const r = body.insertRow();
    row.forEach((text, k) => {
      const cell = k === 0 ? document.createElement('th') : document.createElement('td');
      if (k === 0) (cell as HTMLTableCellElement).scope = 'row';
      cell.textContent = text;
      r.append(cell);
    });
  }
  return box;
}

// The Stärke values a victory leaves (in either policy), several to a bar
// where there are many; each bar labelled with what it holds ("12" or "12–15"),
// so the axis ends at the hero's own Stärke, not at the solve's table size.
export function staminaBars(values: number[][]): { labels: string[]; sets: number[][] } {
  const occurring = [...new Set(values.flatMap((v) => v.flatMap((p, s) => (p > 1e-9 ? [s] : []))))].sort((a, b) => a - b);
  const perBar = Math.max(1, Math.ceil(occurring.length / MAX_BARS));
  const labels: string[] = [];
  const sets = values.map(() => [] as number[]);
  for (let first = 0; first < occurring.length; first += perBar) {
    const held = occurring.slice(first, first + perBar);
    const from = held[0];
    const to = held[held.length - 1];
    labels.push(from === to ? String(from) : `${from}–${to}`);
    values.forEach((v, k) => sets[k].push(held.reduce((sum, s) => sum + (v[s] ?? 0), 0) * 100));
  }
  return { labels, sets };
}

export class ChancesView {
  #body: HTMLElement;
  #charts: Chart[] = [];

  constructor(private dialog: HTMLDialogElement) {
    this.#body = dialog.querySelector('#chancesBody')!;
    dialog.querySelector('#chancesClose')!.addEventListener('click', () => dialog.close());
  }

  open() {
    if (!this.dialog.open) this.dialog.showModal();
  }

  update(latest: Latest, pending: boolean) {
    for (const c of this.#charts) c.destroy();
    this.#charts = [];
    this.#body.replaceChildren();
    const a = latest.analysis;
    const note = document.createElement('p');
    if (!a) {
      note.textContent = pending || latest.victories ? 'Die Chancen werden berechnet …' : `Siegchance: – ${latest.error ?? ''}`;
      this.#body.append(note);
      return;
    }
    note.textContent = a.liveText + (pending ? ' (wird neu berechnet …)' : '');
    this.#body.append(note);
    if (a.policyNote) {
      const flight = document.createElement('p');
      flight.textContent = a.policyNote;
      this.#body.append(flight);
    }
    if (a.refusalReasons) {
      const why = document.createElement('p');
      why.textContent = a.refusalReasons;
      this.#body.append(why);
    }
    const policies: Policy[] = [];
    if (a.best) policies.push({ name: a.luckTests ? 'Bestes Glück' : 'Siegchance', outcome: a.best });
    if (a.luckTests && a.noLuck) policies.push({ name: 'Ohne Glücksproben', outcome: a.noLuck });
    if (!policies.length) return;
    const head = ['Ausgang', ...policies.map((p) => p.name)];
    // The ends only the fight's rules bring, where they can come.
    const ends: End[] = [
      ['Sieg', (o) => o.victory],
      ['Tod', (o) => o.death],
      ...(policies.some((p) => p.outcome.defeat > 0) ? [['Niederlage', (o) => o.defeat] as End] : []),
      ...(policies.some((p) => p.outcome.survived > 0) ? [['Überstanden', (o) => o.survived] as End] : []),
      ['Unentschieden', (o) => o.draw],
    ];
    this.#body.append(table('Der ganze Kampf', head, [
      ...ends.map(([name, figure]) => [name, ...policies.map((p) => percentText(figure(p.outcome)))]),
      ['Stärke nach einem Sieg, im Mittel', ...policies.map((p) => (p.outcome.victory > 0 ? decimal(p.outcome.expectedStamina) : '–'))],
      ['Glück nach einem Sieg, im Mittel', ...policies.map((p) => (p.outcome.victory > 0 ? decimal(p.outcome.expectedLuck) : '–'))],
    ]));
    const monsters = policies[0].outcome.reached.length;
    const monsterHead = ['Monster', ...policies.flatMap((_, k) => (k === 0 ? ['erreicht', 'stirbt dort'] : ['erreicht ohne Glück', 'stirbt dort ohne Glück']))];
    this.#body.append(table('Monster für Monster', monsterHead, Array.from({ length: monsters }, (_, m) => [
      `Monster ${m + 1}`, ...policies.flatMap((p) => [percentText(p.outcome.reached[m]), percentText(p.outcome.diesAt[m])]),
    ])));
    const charts = document.createElement('div');
    charts.className = 'charts';
    this.#body.append(charts);
    const bars = staminaBars(policies.map((p) => p.outcome.staminaAtVictory));
    this.#chart(charts, 'Stärke am Ende eines gewonnenen Kampfes', 'Stärke nach dem Sieg', bars.labels,
      policies.map((p, k) => ({ label: p.name, data: bars.sets[k] })));
    this.#chart(charts, 'Tod im Kampf gegen …', 'Monster', Array.from({ length: monsters }, (_, m) => `Monster ${m + 1}`),
      policies.map((p) => ({ label: p.name, data: p.outcome.diesAt.map((d) => d * 100) })));
    // The ends side by side, where the rules bring more than the plain three.
    if (ends.length > 3)
      this.#chart(charts, 'Ausgang des Kampfes', 'Ausgang', ends.map(([name]) => name),
        policies.map((p) => ({ label: p.name, data: ends.map(([, figure]) => figure(p.outcome) * 100) })));
  }

  #chart(into: HTMLElement, title: string, xTitle: string, labels: string[], sets: { label: string; data: number[] }[]) {
    // Bars that are all 0 % say nothing a line cannot.
    if (sets.every((s) => s.data.every((v) => v === 0))) {
      const none = document.createElement('p');
      none.className = 'no-chart';
      none.textContent = `${title}: kommt nicht vor (0 %)`;
      into.append(none);
      return;
    }
    const figure = document.createElement('figure');
    const canvas = document.createElement('canvas');
    canvas.setAttribute('role', 'img');
    canvas.setAttribute('aria-label', title);
    figure.append(canvas);
    into.append(figure);
    this.#charts.push(new Chart(canvas, {
      type: 'bar',
      data: { labels, datasets: sets.map((s, k) => ({ ...s, backgroundColor: COLOURS[k] })) },
      options: {
        maintainAspectRatio: false,
        plugins: {
          title: { display: true, text: title },
          legend: { position: 'bottom' },
          tooltip: { callbacks: { label: (c) => `${c.dataset.label}: ${decimal(c.parsed.y ?? 0)} %` } },
        },
        scales: {
          x: { title: { display: true, text: xTitle } },
          y: { title: { display: true, text: 'Wahrscheinlichkeit' }, ticks: { callback: (v) => `${decimal(Number(v), 0)} %` } },
        },
      },
    }));
  }
}
