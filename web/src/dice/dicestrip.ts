// The two dice under the log: they tumble for 20 frames, 70 ms apart, as on
// the desktop, and their last faces are the roll. A click rolls them between fights.
import { randomBelow } from './random';

export const FRAMES = 20;
export const FRAME_MS = 70;

// Where the pips sit on a face (0 … 8, row by row).
const PIPS: number[][] = [[4], [2, 6], [2, 4, 6], [0, 2, 6, 8], [0, 2, 4, 6, 8], [0, 2, 3, 5, 6, 8]];

// The pips of `value` (0 … 5; -1 none) on a face.
function paintFace(face: HTMLElement, value: number) {
  face.querySelectorAll('span').forEach((pip, at) => pip.classList.toggle('on', value >= 0 && PIPS[value].includes(at)));
}

/** One die's face as the strip draws it: 0 … 5 (-1 blank). */
export function dieFace(value: number): HTMLElement {
  const face = document.createElement('div');
  face.className = 'die';
  for (let k = 0; k < 9; ++k) face.append(document.createElement('span'));
  paintFace(face, value);
  return face;
}

export class DiceStrip {
  #faces: HTMLElement[];
  #rolling = false;

  constructor(private element: HTMLElement) {
    this.#faces = [0, 1].map(() => element.appendChild(dieFace(-1)));
    this.show([0, 0]);
  }

  get rolling() {
    return this.#rolling;
  }

  /** Faces 0 … 5; -1 hides a die. `spoken`: what a screen reader hears instead ("Würfel 1: drei, …"). */
  show(faces: number[], spoken?: string) {
    this.#faces.forEach((face, k) => {
      const value = faces[k] ?? -1;
      face.hidden = value < 0;
      face.setAttribute('aria-label', value < 0 ? '' : `Würfel ${value + 1}`);
      paintFace(face, value);
    });
    this.element.setAttribute('aria-label', spoken ?? `Würfel: ${faces.filter((f) => f >= 0).map((f) => f + 1).join(' und ')}`);
  }

  /** Tumbles `dice` dice and returns their faces (0 … 5); a stop ends the tumbling early. */
  async roll(dice: number, signal?: AbortSignal): Promise<number[]> {
    this.#rolling = true;
    let faces: number[] = [];
    try {
      for (let frame = 0; frame < FRAMES; ++frame) {
        faces = Array.from({ length: dice }, () => randomBelow(6));
        this.show(faces);
        if (signal?.aborted) break;
        await new Promise((resolve) => setTimeout(resolve, FRAME_MS));
      }
    } finally {
      this.#rolling = false;
    }
    return faces;
  }

  /** All dice at once, without tumbling ("schnell"). */
  throwAtOnce(dice: number): number[] {
    const faces = Array.from({ length: dice }, () => randomBelow(6));
    this.show(faces);
    return faces;
  }
}
