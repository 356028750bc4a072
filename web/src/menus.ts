// The menu bar as the WAI-ARIA menu pattern: a menu opens on a click, Enter,
// Space or ArrowDown; its items move with the arrow keys, Home and End, the
// neighbouring menus with ArrowLeft and ArrowRight; it closes on a choice, on
// Escape (the focus back on its title), on a click elsewhere and when the
// focus leaves it. And the desktop's shortcuts, which do nothing while a
// dialog waits.
export interface Shortcut {
  /** KeyboardEvent.key (Ctrl shortcuts) or KeyboardEvent.code (Alt shortcuts). */
  key: string;
  alt?: boolean;
  button: HTMLButtonElement;
}

export function wireMenus(shortcuts: Shortcut[]) {
  const menus = [...document.querySelectorAll<HTMLDetailsElement>('.menu')];
  const title = (menu: HTMLDetailsElement) => menu.querySelector('summary')!;
  const items = (menu: HTMLDetailsElement) =>
    [...menu.querySelectorAll<HTMLButtonElement>('.menu-items button')].filter((b) => !b.hidden && !b.disabled);
  const openMenu = (menu: HTMLDetailsElement, focus: 'first' | 'last' | 'title') => {
    menu.open = true;
    const list = items(menu);
    const target = focus === 'title' ? title(menu) : focus === 'first' ? list[0] : list[list.length - 1];
    (target ?? title(menu)).focus();
  };

  for (const [index, menu] of menus.entries()) {
    const summary = title(menu);
    const list = menu.querySelector<HTMLElement>('.menu-items')!;
    summary.setAttribute('aria-haspopup', 'menu');
    summary.setAttribute('aria-expanded', 'false');
    list.setAttribute('role', 'menu');
    list.setAttribute('aria-label', summary.textContent ?? '');
    for (const item of list.querySelectorAll('button')) if (!item.hasAttribute('role')) item.setAttribute('role', 'menuitem');
    menu.addEventListener('toggle', () => {
      summary.setAttribute('aria-expanded', String(menu.open));
      if (menu.open) for (const other of menus) if (other !== menu) other.open = false;
    });
    menu.addEventListener('click', (event) => {
      if ((event.target as HTMLElement).closest('.menu-items button')) menu.open = false;
    });
    menu.addEventListener('focusout', (event) => {
      if (!menu.contains(event.relatedTarget as Node | null)) menu.open = false;
    });
    menu.addEventListener('keydown', (event) => {
      const neighbour = (step: number) => menus[(index + step + menus.length) % menus.length];
      const inList = list.contains(event.target as Node);
      const current = items(menu);
      const at = current.indexOf(event.target as HTMLButtonElement);
      let handled = true;
      switch (event.key) {
        case 'Escape':
          if (!menu.open) { handled = false; break; }
          menu.open = false;
          summary.focus();
          break;
        case 'ArrowDown':
          if (!inList) openMenu(menu, 'first');
          else current[(at + 1) % current.length]?.focus();
          break;
        case 'ArrowUp':
          if (!inList) openMenu(menu, 'last');
          else current[(at - 1 + current.length) % current.length]?.focus();
          break;
        case 'Home':
          if (inList) current[0]?.focus(); else handled = false;
          break;
        case 'End':
          if (inList) current[current.length - 1]?.focus(); else handled = false;
          break;
        case 'ArrowRight':
        case 'ArrowLeft': {
          const next = neighbour(event.key === 'ArrowRight' ? 1 : -1);
          const wasOpen = menu.open;
          menu.open = false;
          if (wasOpen) openMenu(next, 'first');
          else title(next).focus();
          break;
        }
        default:
          handled = false;
      }
      if (handled) {
        event.preventDefault();
        event.stopPropagation(); // Escape here closes the menu, nothing else
      }
    });
  }
  document.addEventListener('click', (event) => {
    if (!(event.target as HTMLElement).closest('.menu')) for (const menu of menus) menu.open = false;
  });
  document.addEventListener('keydown', (event) => {
    if (event.metaKey || document.querySelector('dialog[open]')) return;
    if (event.ctrlKey === event.altKey) return; // exactly one of them
    const shortcut = shortcuts.find((s) =>
      !!s.alt === event.altKey && (s.alt ? event.code === s.key : (event.key.length === 1 ? event.key.toLowerCase() : event.key) === s.key));
    if (!shortcut) return;
    event.preventDefault();
    if (!shortcut.button.disabled) shortcut.button.click();
  });
}
