// The menu bar: one menu open at a time, closed by a choice, a click outside
// or Escape; and the desktop's shortcuts, which do nothing while a dialog waits.
export function wireMenus(shortcuts: Record<string, HTMLButtonElement>) {
  const menus = [...document.querySelectorAll<HTMLDetailsElement>('.menu')];
  for (const menu of menus) {
    menu.addEventListener('toggle', () => {
      if (menu.open) for (const other of menus) if (other !== menu) other.open = false;
    });
    menu.addEventListener('click', (event) => {
      if ((event.target as HTMLElement).closest('.menu-items button')) menu.open = false;
    });
    menu.addEventListener('keydown', (event) => {
      if (event.key === 'Escape' && menu.open) {
        menu.open = false;
        menu.querySelector('summary')!.focus();
      }
    });
  }
  document.addEventListener('click', (event) => {
    if (!(event.target as HTMLElement).closest('.menu')) for (const menu of menus) menu.open = false;
  });
  document.addEventListener('keydown', (event) => {
    if (!event.ctrlKey || event.altKey || event.metaKey || document.querySelector('dialog[open]')) return;
    const button = shortcuts[event.key.length === 1 ? event.key.toLowerCase() : event.key];
    if (!button) return;
    event.preventDefault();
    if (!button.disabled) button.click();
  });
}
