// The Hilfe menu: the short guide and the program's version and licence.
declare const __FEHDOMAT_VERSION__: string;

export function wireHelp(quickGuide: HTMLElement, about: HTMLElement) {
  const guide = document.getElementById('helpDialog') as HTMLDialogElement;
  const info = document.getElementById('aboutDialog') as HTMLDialogElement;
  document.getElementById('aboutVersion')!.textContent = __FEHDOMAT_VERSION__;
  for (const dialog of [guide, info])
    dialog.querySelector('[data-close]')!.addEventListener('click', () => dialog.close());
  quickGuide.addEventListener('click', () => guide.showModal());
  about.addEventListener('click', () => info.showModal());
  document.addEventListener('keydown', (event) => {
    if (event.key === 'F1' && !document.querySelector('dialog[open]')) {
      event.preventDefault();
      guide.showModal();
    }
  });
}
