// The menu bar and its menus.
import { $, state } from './state.js';
import { pageBounds } from './space.js';
import { actualSize, fitDrawing, fitPage, zoomAbout, zoomToSelection } from './view.js';
import { drawOverlay } from './overlay.js';
import { command, isModal } from './modal.js';
import { openingPlace } from './dialogs.js';
import { quit, revert, save, saveAs } from './file.js';
import { showKeys } from './keys.js';

const { view } = state;
const menubar = $('tq-menubar');
export function closeMenus() {
  for (const m of document.querySelectorAll('.menu')) m.remove();
  for (const t of document.querySelectorAll('.menu-title.open')) t.classList.remove('open');
  state.openMenu = null;
}

function showMenu(items, left, top, title) {
  const menu = document.createElement('div');
  menu.className = 'menu';
  menu.style.left = left + 'px';
  menu.style.top = top + 'px';
  for (const item of items) {
    if (item === '-') { menu.append(Object.assign(document.createElement('div'), { className: 'menu-separator' })); continue; }
    const row = document.createElement('div');
    row.className = 'menu-item' + (item.enabled === false ? ' disabled' : '') + (item.checked ? ' checked' : '');
    row.setAttribute('role', 'menuitem');
    row.append(Object.assign(document.createElement('span'), { textContent: item.label }));
    row.append(Object.assign(document.createElement('span'), { className: 'keys', textContent: item.submenu ? '\u25B8' : (item.keys || '') }));
    if (item.submenu) {
      row.addEventListener('mouseenter', () => {
        for (const m of [...document.querySelectorAll('.menu.sub')]) m.remove();
        const r = row.getBoundingClientRect();
        showMenu(item.submenu, r.right - 2, r.top - 4).classList.add('sub');
      });
    } else if (item.enabled !== false) {
      row.addEventListener('click', () => { closeMenus(); item.run(); });
    }
    menu.append(row);
  }
  document.body.append(menu);
  if (title) state.openMenu = title;
  return menu;
}

function menuItems(name) {
  const ui = state.ui || {};
  const idle = !isModal();
  switch (name) {
    // A transport that opens drawings itself (the static studio's, from the disk) offers
    // Open; one whose host cannot be quit, no Quit.
    case 'File': return [
      ...(state.transport.openDrawing ? [{ label: 'Open\u2026', enabled: idle, run: state.transport.openDrawing }, '-'] : []),
      { label: 'Save', keys: 'Ctrl+S', enabled: idle, run: save },
      { label: 'Save As\u2026', keys: 'Ctrl+Shift+S', enabled: idle, run: saveAs },
      { label: 'Revert', enabled: idle && ui.dirty, run: revert },
      ...(state.transport.quits === false ? [] : ['-', { label: 'Quit', keys: 'Ctrl+Q', enabled: idle, run: quit }]),
    ];
    case 'Edit': return [
      { label: 'Undo', keys: 'Ctrl+Z', enabled: idle && ui.canUndo, run: () => command({ do: 'undo' }) },
      { label: 'Redo', keys: 'Ctrl+Shift+Z', enabled: idle && ui.canRedo, run: () => command({ do: 'redo' }) },
      '-',
      { label: 'Select All', keys: 'Ctrl+A', enabled: idle, run: () => command({ do: 'selectAll' }) },
      { label: 'Deselect', keys: 'Ctrl+Shift+A', enabled: idle, run: () => command({ do: 'deselect' }) },
    ];
    case 'Filter': {
      const categories = new Map();
      for (const f of ui.filters || []) {
        if (!categories.has(f.category)) categories.set(f.category, []);
        categories.get(f.category).push({ label: f.title, enabled: idle && f.enabled, run: () => { state.marks.filterAsked = performance.now(); command({ do: 'filter', handle: f.handle, place: openingPlace() }); } });
      }
      const repeat = ui.repeat;
      return [
        { label: repeat ? 'Apply ' + repeat.title : 'Apply Last Filter', keys: 'Ctrl+E', enabled: idle && !!repeat && repeat.enabled, run: () => command({ do: 'repeat', place: openingPlace() }) },
        '-',
        ...[...categories].map(([category, submenu]) => ({ label: category, submenu })),
      ];
    }
    case 'View': return [
      { label: 'Actual Size', keys: '1', run: actualSize },
      { label: 'Zoom to Selection', keys: '3', enabled: ui.selectedPaths > 0, run: zoomToSelection },
      { label: 'Fit Drawing', keys: '4', run: fitDrawing },
      { label: 'Fit Page', keys: '5', enabled: !!pageBounds(), run: fitPage },
      { label: 'Zoom In', keys: '+', run: () => zoomAbout(1.25) },
      { label: 'Zoom Out', keys: '\u2212', run: () => zoomAbout(0.8) },
      '-',
      { label: 'Hide Selection While Previewing', checked: view.hideCueInPreview, run: () => {
        view.hideCueInPreview = !view.hideCueInPreview;
        localStorage.setItem('tarquel.hideCueInPreview', view.hideCueInPreview ? '1' : '0');
        drawOverlay();
      } },
    ];
    case 'Window': return [
      { label: 'Actions', checked: !$('tq-actions').hidden, run: () => { $('tq-actions').hidden = !$('tq-actions').hidden; } },
    ];
    case 'Help': return [
      { label: 'Keys\u2026', enabled: idle, run: showKeys },
      { label: 'About Tarquel\u2026', enabled: idle, run: () => command({ do: 'about' }) },
    ];
  }
  return [];
}

for (const name of ['File', 'Edit', 'Filter', 'View', 'Window', 'Help']) {
  const title = document.createElement('div');
  title.className = 'menu-title';
  title.textContent = name;
  const open = () => {
    closeMenus();
    title.classList.add('open');
    const r = title.getBoundingClientRect();
    showMenu(menuItems(name), r.left, r.bottom, name);
  };
  title.addEventListener('mousedown', (event) => { event.stopPropagation(); state.openMenu === name ? closeMenus() : open(); });
  title.addEventListener('mouseenter', () => { if (state.openMenu && state.openMenu !== name) open(); });
  menubar.append(title);
}
document.addEventListener('mousedown', (event) => { if (!event.target.closest('.menu')) closeMenus(); });
