// Tarquel's showcase: each card runs its filter on the showcase drawing in the page, with the
// WebAssembly module beside it (index.js), again whenever one of its controls moves. The
// controls come from the module's catalog (keys, ranges, choices); the pictures are the
// drawing before and the drawing the filter wrote, on one frame, with arrows along the paths
// where their direction is the point and anchors where their number is.
import { loadTarquel, TarquelError } from './index.js';

const SVG = 'http://www.w3.org/2000/svg';
const status = document.getElementById('status');
const large = document.getElementById('large');
const cards = [];

// The drawing with its root's width and height set to pointsPerUnit points a user unit:
// lengths of the filters are points, so this is the scale at which their values act.
function atScale(text, pointsPerUnit) {
  const [, width, height] = text.match(/viewBox="0 0 ([\d.]+) ([\d.]+)"/);
  return text.replace(/(<svg\b[^>]*?) width="[^"]*" height="[^"]*"/,
                      `$1 width="${width * pointsPerUnit}pt" height="${height * pointsPerUnit}pt"`);
}

// The drawing's content as a group to put in an inline svg: its elements without their ids
// (the page holds many copies) and without its title.
function contentOf(text) {
  const root = new DOMParser().parseFromString(text, 'image/svg+xml').documentElement;
  if (root.localName !== 'svg') throw new Error('the drawing does not read as SVG');
  const group = document.createElementNS(SVG, 'g');
  for (const child of root.children) {
    if (child.localName !== 'title') group.append(document.importNode(child, true));
  }
  for (const element of group.querySelectorAll('[id]')) element.removeAttribute('id');
  return group;
}

const shapes = 'path, rect, circle, ellipse, line, polyline, polygon';

// The anchors of a path's data: each segment's end point, a closing point on the start left out.
function pathAnchors(d) {
  const tokens = d.match(/[MmLlHhVvCcSsQqTtAaZz]|[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?/g) ?? [];
  const arity = { m: 2, l: 2, h: 1, v: 1, c: 6, s: 4, q: 4, t: 2, a: 7, z: 0 };
  const anchors = [];
  let x = 0, y = 0, startX = 0, startY = 0, start = 0, command = 'M', i = 0;
  while (i < tokens.length) {
    if (/[a-z]/i.test(tokens[i])) command = tokens[i++];
    const lower = command.toLowerCase();
    const relative = command === lower;
    if (lower === 'z') {
      const last = anchors[anchors.length - 1];
      if (anchors.length - start > 1 && last[0] === startX && last[1] === startY) anchors.pop();
      x = startX; y = startY;
      command = 'M';
      continue;
    }
    const n = tokens.slice(i, i + arity[lower]).map(Number);
    if (n.length < arity[lower]) break;
    i += arity[lower];
    if (lower === 'h') x = relative ? x + n[0] : n[0];
    else if (lower === 'v') y = relative ? y + n[0] : n[0];
    else {
      x = relative ? x + n[n.length - 2] : n[n.length - 2];
      y = relative ? y + n[n.length - 1] : n[n.length - 1];
    }
    if (lower === 'm') {
      startX = x; startY = y; start = anchors.length;
      command = relative ? 'l' : 'L';
    }
    anchors.push([x, y]);
  }
  return anchors;
}

// The anchors of every shape in group, as the SVG reader makes paths of them.
function anchorsOf(group) {
  const anchors = [];
  const number = (element, name) => Number(element.getAttribute(name) ?? 0);
  for (const element of group.querySelectorAll(shapes)) {
    switch (element.localName) {
      case 'path': anchors.push(...pathAnchors(element.getAttribute('d') ?? '')); break;
      case 'polyline': case 'polygon': {
        const n = (element.getAttribute('points').match(/[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?/g) ?? []).map(Number);
        for (let k = 0; k + 1 < n.length; k += 2) anchors.push([n[k], n[k + 1]]);
        break;
      }
      case 'line': anchors.push([number(element, 'x1'), number(element, 'y1')], [number(element, 'x2'), number(element, 'y2')]); break;
      case 'rect': {
        const [x, y, w, h] = ['x', 'y', 'width', 'height'].map((name) => number(element, name));
        anchors.push([x, y], [x + w, y], [x + w, y + h], [x, y + h]);
        break;
      }
      default: {
        const [cx, cy] = [number(element, 'cx'), number(element, 'cy')];
        const rx = element.localName === 'circle' ? number(element, 'r') : number(element, 'rx');
        const ry = element.localName === 'circle' ? rx : number(element, 'ry');
        anchors.push([cx + rx, cy], [cx, cy + ry], [cx - rx, cy], [cx, cy - ry]);
      }
    }
  }
  return anchors;
}

// A dot on each anchor, of radius r.
function anchorDots(anchors, r) {
  const group = document.createElementNS(SVG, 'g');
  group.setAttribute('class', 'anchors');
  group.setAttribute('fill', '#e63946');
  group.setAttribute('fill-opacity', '0.8');
  let d = '';
  for (const [x, y] of anchors) d += `M${x - r},${y}a${r},${r} 0 1,0 ${2 * r},0a${r},${r} 0 1,0 ${-2 * r},0`;
  const path = document.createElementNS(SVG, 'path');
  path.setAttribute('d', d);
  group.append(path);
  return group;
}

// Arrowheads along every shape of group (already in the page, so that its lengths are known),
// of the given size, about nine sizes apart, pointing the way the path runs.
function arrowsAlong(group, size) {
  const arrows = document.createElementNS(SVG, 'g');
  arrows.setAttribute('class', 'arrows');
  arrows.setAttribute('fill', '#f59e0b');
  arrows.setAttribute('stroke', '#7c2d12');
  arrows.setAttribute('stroke-width', size / 8);
  let d = '';
  for (const element of group.querySelectorAll(shapes)) {
    const length = element.getTotalLength();
    if (!(length > 0)) continue;
    const count = Math.max(1, Math.round(length / (size * 9)));
    for (let k = 0; k < count; k++) {
      const at = ((k + 0.5) * length) / count;
      const p = element.getPointAtLength(at);
      const a = element.getPointAtLength(Math.max(0, at - size / 4));
      const b = element.getPointAtLength(Math.min(length, at + size / 4));
      const norm = Math.hypot(b.x - a.x, b.y - a.y);
      if (!(norm > 0)) continue;
      const [ux, uy] = [(b.x - a.x) / norm, (b.y - a.y) / norm];
      const corner = (along, across) => `${p.x + ux * along - uy * across},${p.y + uy * along + ux * across}`;
      d += `M${corner(size, 0)}L${corner(-size, size * 0.75)}L${corner(-size * 0.5, 0)}L${corner(-size, -size * 0.75)}Z`;
    }
  }
  const path = document.createElementNS(SVG, 'path');
  path.setAttribute('d', d);
  arrows.append(path);
  return arrows;
}

// The bounds of the drawing's user space joined with those of the groups, and a margin.
function frameOf(viewBox, groups) {
  let [left, top, right, bottom] = [viewBox[0], viewBox[1], viewBox[0] + viewBox[2], viewBox[1] + viewBox[3]];
  for (const group of groups) {
    const box = group.getBBox();
    if (!(box.width > 0 || box.height > 0)) continue;
    left = Math.min(left, box.x);
    top = Math.min(top, box.y);
    right = Math.max(right, box.x + box.width);
    bottom = Math.max(bottom, box.y + box.height);
  }
  const margin = Math.max(right - left, bottom - top) * 0.02;
  return [left - margin, top - margin, right - left + 2 * margin, bottom - top + 2 * margin];
}

function valueText(value) {
  if (typeof value === 'boolean') return value ? 'on' : 'off';
  return typeof value === 'number' ? String(Math.round(value * 1000) / 1000) : String(value);
}

// A filter's card: its controls, the drawing at its scale, the last result and the pictures.
class Card {
  constructor(element, filter, drawing, tarquel) {
    this.element = element;
    this.filter = filter;
    this.tarquel = tarquel;
    this.pointsPerUnit = Number(element.dataset.scale);
    this.drawing = atScale(drawing, this.pointsPerUnit);
    this.viewBox = drawing.match(/viewBox="([^"]*)"/)[1].split(/[\s,]+/).map(Number);
    this.arrows = 'arrows' in element.dataset;
    // The ids of the elements the filter works on; every path when none are given.
    this.select = element.dataset.select ? element.dataset.select.split(' ') : [];
    this.result = null;
    this.scheduled = false;
    this.boxes = { before: element.querySelector('.box.before'), after: element.querySelector('.box.after') };
    this.facts = element.querySelector('.facts');
    this.showAnchors = element.querySelector('.show-anchors input');
    this.showAnchors.checked = 'anchors' in element.dataset;
    this.inputs = new Map();
    this.#buildControls();
    this.before = contentOf(this.drawing);
    this.anchorsBefore = anchorsOf(this.before);
    this.after = null;
    this.anchorsAfter = [];

    for (const box of Object.values(this.boxes)) box.addEventListener('click', () => openLarge(this));
    this.showAnchors.addEventListener('change', () => this.#draw());
    element.querySelector('.reset').addEventListener('click', () => this.reset());
    element.querySelector('.studio').addEventListener('click', () => this.openInStudio());
  }

  #buildControls() {
    const panel = this.element.querySelector('.controls .scroll');
    panel.replaceChildren();
    if (this.filter.parameters.length === 0) {
      panel.innerHTML = '<p class="none">No parameters: it only reverses.</p>';
      return;
    }
    for (const p of this.filter.parameters) {
      const label = document.createElement('label');
      label.className = 'param';
      const name = document.createElement('span');
      name.textContent = p.displayName.trim();
      let input;
      if (p.type === 'boolean') {
        label.classList.add('check');
        input = document.createElement('input');
        input.type = 'checkbox';
        label.append(input, name);
      } else if (p.type === 'choice') {
        input = document.createElement('select');
        for (const choice of p.choices) input.append(new Option(choice.text, choice.text));
        label.append(name, input);
      } else {
        input = document.createElement('input');
        input.type = 'range';
        input.min = p.range.minimum;
        input.max = p.range.maximum;
        const span = p.range.maximum - p.range.minimum;
        input.step = p.type === 'integer' ? 1 : 10 ** Math.floor(Math.log10(span / 100));
        const shown = document.createElement('output');
        input.addEventListener('input', () => { shown.textContent = valueText(Number(input.value)); });
        label.append(name, shown, input);
      }
      input.dataset.key = p.key;
      input.addEventListener(p.type === 'boolean' || p.type === 'choice' ? 'change' : 'input', () => this.schedule());
      this.inputs.set(p.key, { parameter: p, input });
      panel.append(label);
    }
    this.#setDefaults();
  }

  #setDefaults() {
    for (const { parameter: p, input } of this.inputs.values()) {
      if (p.type === 'boolean') input.checked = p.default === true;
      else if (p.type === 'choice') input.value = p.choices.find((c) => c.value === p.default)?.text ?? p.choices[0].text;
      else {
        input.value = p.default;
        input.dispatchEvent(new Event('input'));
      }
    }
  }

  // The values of the controls by key, as run takes them.
  values() {
    const values = {};
    for (const [key, { parameter: p, input }] of this.inputs) {
      values[key] = p.type === 'boolean' ? input.checked : p.type === 'choice' ? input.value : Number(input.value);
    }
    return values;
  }

  // The values as words, those of the choices by their texts.
  describe() {
    const words = [];
    for (const { parameter: p } of this.inputs.values()) words.push(`${p.displayName.trim()} ${valueText(this.values()[p.key])}`);
    return words.join(' · ') || 'no parameters';
  }

  reset() {
    this.#setDefaults();
    this.schedule();
  }

  // Runs the filter at the next frame, once however many controls moved since.
  schedule() {
    if (this.scheduled) return;
    this.scheduled = true;
    requestAnimationFrame(() => {
      this.scheduled = false;
      this.run();
    });
  }

  run() {
    let result;
    try {
      result = this.tarquel.run(this.filter.name, this.drawing, this.values(), { select: this.select });
    } catch (error) {
      if (!(error instanceof TarquelError)) throw error;
      this.facts.textContent = error.message;
      this.facts.classList.add('failed');
      return;
    }
    this.result = result.drawing;
    this.changed = result.changed;
    this.after = contentOf(result.drawing);
    this.anchorsAfter = anchorsOf(this.after);
    this.facts.classList.remove('failed');
    this.facts.textContent = `${this.anchorsBefore.length} anchors before, ${this.anchorsAfter.length} after · ` +
                             `${result.changed.length} paths changed · drawing at ${this.viewBox[2] * this.pointsPerUnit} × ` +
                             `${this.viewBox[3] * this.pointsPerUnit} pt`;
    this.#draw();
  }

  // An inline svg of the group; placed, it takes the frame with its arrows and anchors.
  static #picture(group, anchors, arrows, dots) {
    const svg = document.createElementNS(SVG, 'svg');
    svg.setAttribute('role', 'img');
    svg.append(group);
    return { svg, frame: (frame) => {
      svg.setAttribute('viewBox', frame.join(' '));
      const side = Math.max(frame[2], frame[3]);
      if (arrows) svg.append(arrowsAlong(group, side * 0.013));
      if (dots) svg.append(anchorDots(anchors, side * 0.0045));
    } };
  }

  #draw() {
    if (!this.after) return;
    const dots = this.showAnchors.checked;
    // Both groups are put in the page first, for their bounds and lengths.
    const before = Card.#picture(this.before, this.anchorsBefore, this.arrows, dots);
    const after = Card.#picture(this.after, this.anchorsAfter, this.arrows, dots);
    this.boxes.before.replaceChildren(before.svg);
    this.boxes.after.replaceChildren(after.svg);
    const frame = frameOf(this.viewBox, [this.before, this.after]);
    before.frame(frame);
    after.frame(frame);
    for (const box of Object.values(this.boxes)) box.classList.remove('waiting');
    if (large.open && large.card === this) openLarge(this);
  }

  openInStudio() {
    sessionStorage.setItem('tarquel-open', JSON.stringify({ name: `showcase-${this.filter.name}.svg`, svg: this.drawing }));
    location.href = 'studio/index.html';
  }
}

// The large view of a card: copies of its two pictures, side by side.
function openLarge(card) {
  if (!card.after) return;
  large.card = card;
  large.querySelector('#large-title').textContent = card.filter.title;
  large.querySelector('.large-values').textContent = card.describe();
  large.querySelector('.large-box.before').replaceChildren(card.boxes.before.firstElementChild.cloneNode(true));
  large.querySelector('.large-box.after').replaceChildren(card.boxes.after.firstElementChild.cloneNode(true));
  if (!large.open) large.showModal();
}
large.querySelector('.close').addEventListener('click', () => large.close());
// A click on the backdrop (the dialog itself, outside its content) closes it too.
large.addEventListener('click', (event) => { if (event.target === large) large.close(); });

async function start() {
  for (const element of document.querySelectorAll('.card')) {
    for (const box of element.querySelectorAll('.box')) box.classList.add('waiting');
  }
  const [tarquel, drawing] = await Promise.all([
    loadTarquel(),
    fetch('showcase.svg').then((response) => {
      if (!response.ok) throw new Error(`showcase.svg: ${response.status} ${response.statusText}`);
      return response.text();
    }),
  ]);
  const filters = new Map(tarquel.filters().map((f) => [f.name, f]));
  for (const element of document.querySelectorAll('.card')) {
    const filter = filters.get(element.dataset.filter);
    if (!filter) {
      element.querySelector('.facts').textContent = 'This build of the plug-in has no such filter.';
      continue;
    }
    cards.push(new Card(element, filter, drawing, tarquel));
  }
  // The first card is drawn at once and marked when painted; the others each in a task of its
  // own, so that the first is on the screen as early as it can be.
  cards[0]?.run();
  await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
  performance.mark('tarquel-first-result');
  for (const card of cards.slice(1)) {
    await new Promise((resolve) => setTimeout(resolve));
    card.run();
  }
  status.textContent = 'The filters run in this page: move a control to run one again.';
}

// For the tests and the benchmark: every card's filter, drawing, values and result.
window.showcase = {
  cards,
  ready: start().catch((error) => {
    status.textContent = `The filters could not be loaded: ${error.message}`;
    status.classList.add('failed');
    throw error;
  }),
};
