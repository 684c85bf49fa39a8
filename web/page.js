// The page's script: msw-film's options in boxes and in the URL, the library's
// table for them, and the plots drawn from that table.
'use strict';

// The waves offered, by msw-film's names; drops, the options a wave never
// takes, emptied when the user chooses it. The magnetostatic waves are one
// family of options and tables, msw-film modes another.
const WAVES = [
  {name: 'surface', label: 'surface wave', drops: ['mode'], family: 'film'},
  {name: 'volume', label: 'volume wave, in-plane field (φ = 90: backward)', drops: [], family: 'film'},
  {name: 'forward', label: 'forward volume wave, normal field', drops: ['phi'], family: 'film'},
  {name: 'modes', label: 'modes with exchange, any direction of M', drops: [], family: 'modes'},
];
const familyOf = (wave) => (wave === 'modes' ? 'modes' : 'film');

// msw-film's options by their long names, and the families that take them
// (both where not said). A dimensioned one names its kind, whose units the
// library lists, and the unit first offered; hint is msw-film's default;
// label and hint may differ by family; a slider runs over [min, max] in the
// box's own unit.
const OPTIONS = [
  {name: 'field', label: 'internal field H', kind: 'field', unit: 'Oe', slider: [0, 3000, 0.5],
    hint: {film: 'required, or applied (forward)', modes: 'along M; required, or applied'}},
  {name: 'theta', label: 'θ of M (degrees)', hint: 'with H: 90 in the plane, or 0', for: ['modes']},
  {name: 'applied', label: {film: 'applied normal field', modes: 'applied field'}, kind: 'field', unit: 'Oe',
    slider: [0, 6000, 1], hint: {film: 'forward: H + 4πMs, instead of H', modes: 'instead of H, at its angle'}},
  {name: 'field-angle', label: 'field angle θ_H (degrees)', hint: 'from the normal; 90', for: ['modes']},
  {name: 'Ms', label: 'magnetisation', kind: 'magnetisation', unit: 'G', hint: 'required'},
  {name: 'thickness', label: 'thickness d', kind: 'length', unit: 'um', slider: [0.1, 100, 0.1],
    hint: 'required'},
  {name: 'exchange', label: 'exchange stiffness A', kind: 'exchange', unit: 'pJ/m', hint: 'required',
    for: ['modes']},
  {name: 'g', label: 'g-factor', hint: {film: '2', modes: '2, or γ'}},
  {name: 'gamma', label: 'γ/2π', kind: 'gyromagnetic', unit: 'GHz/T', hint: 'instead of g', for: ['modes']},
  {name: 'Ku', label: 'anisotropy Ku', kind: 'anisotropy', unit: 'kJ/m^3', hint: '0 (> 0: normal easy axis)',
    for: ['modes']},
  {name: 'alpha', label: 'damping α', hint: '0'},
  {name: 'phi', label: 'angle φ (degrees)', slider: [0, 90, 0.5],
    hint: {film: '0 surface, 90 volume; not forward', modes: '0 across M, 90 along it'}},
  {name: 'mode', label: 'mode (volume, forward)', hint: '1 volume, 0 forward', for: ['film']},
  {name: 'modes', label: 'modes', hint: '3, from the lowest', for: ['modes']},
  {name: 'pinning', label: 'surface spins', hint: 'free, or pinned', for: ['modes']},
  {name: 'kmin', label: 'k from', kind: 'wavenumber', unit: 'rad/um', hint: '0', grid: 'k'},
  {name: 'kmax', label: 'k to', kind: 'wavenumber', unit: 'rad/um', grid: 'k',
    hint: {film: '3/d surface, 60/d volume, 10/d forward', modes: '50rad/um'}},
  {name: 'fmin', label: 'f from', kind: 'frequency', unit: 'GHz', hint: 'with f to', grid: 'f', for: ['film']},
  {name: 'fmax', label: 'f to', kind: 'frequency', unit: 'GHz', hint: 'with f from', grid: 'f', for: ['film']},
  {name: 'N', label: 'points', hint: '200'},
];
const takes = (o, family) => !o.for || o.for.includes(family);
const byFamily = (text, family) => (typeof text === 'string' ? text : text[family]);

// A preset gives its material's values (Ms, exchange, g, alpha, from the
// library's table) and these with their units, and the wave where it names
// one; the options it leaves out are emptied.
const PRESETS = [
  {label: 'YIG', material: 'yig', values: {field: '437.5Oe', thickness: '10um'}},
  {label: 'permalloy', material: 'permalloy', values: {field: '200Oe', thickness: '100nm'}},
  {label: 'YIG, normal field', material: 'yig', values: {wave: 'forward', applied: '2187.5Oe', thickness: '10um'}},
  {label: 'permalloy, exchange', material: 'permalloy', values: {wave: 'modes', field: '50mT', thickness: '20nm'}},
  {label: 'thin YIG, exchange', material: 'yig', values: {wave: 'modes', field: '50mT', thickness: '100nm',
    kmax: '20rad/um'}},
];
// A preset's values for the wave given, or its own: only the options that wave's family takes.
function presetValues(p, wave) {
  const v = Object.assign({wave}, msw.material(p.material), p.values);
  for (const o of OPTIONS) if (!takes(o, familyOf(v.wave))) delete v[o.name];
  return v;
}

// msw-film's columns, in its order; the plots' axes.
const F = 0, K = 1, VG = 3, DECAY = 4, LIFETIME = 5;
const PLOTS = [
  {id: 'plot-fk', x: K, y: F, title: 'frequency against wave number', xlabel: 'k (rad/µm)', ylabel: 'f (GHz)'},
  {id: 'plot-vg', x: F, y: VG, title: 'group velocity', xlabel: 'f (GHz)', ylabel: 'vg (km/s)'},
  {id: 'plot-decay', x: F, y: DECAY, title: 'decay length', xlabel: 'f (GHz)', ylabel: 'decay length (µm)'},
  {id: 'plot-lifetime', x: F, y: LIFETIME, title: 'lifetime', xlabel: 'f (GHz)', ylabel: 'lifetime (ns)'},
];
// msw-film modes' columns after the mode's number: each plot against k, a
// curve per mode, as the modes share the grid of k.
const MODES_PLOTS = [
  {id: 'plot-fk', y: 1, title: 'frequency against wave number', ylabel: 'f (GHz)'},
  {id: 'plot-vg', y: 4, title: 'group velocity', ylabel: 'vg (km/s)'},
  {id: 'plot-decay', y: 5, title: 'decay length', ylabel: 'decay length (µm)'},
  {id: 'plot-lifetime', y: 6, title: 'lifetime', ylabel: 'lifetime (ns)'},
];
// The first mode in the single curve's colour.
const COLOURS = ['#1f5fa8', '#c0392b', '#2e8b57', '#8e44ad', '#d68910', '#17a2b8', '#7f8c8d'];

const $ = (id) => document.getElementById(id);
let msw = null;        // the library
let shown = null;      // the last table drawn: {text, rows, values}
const charts = [];

// The boxes: a text box per option, with a unit chooser for a dimensioned one.
function buildForm() {
  const box = $('msw-options');
  for (const o of OPTIONS) {
    const row = document.createElement('label');
    row.className = 'row';
    row.id = 'row-' + o.name;
    row.innerHTML = '<span></span><input type="text" spellcheck="false">';
    row.firstChild.textContent = byFamily(o.label, 'film');
    const input = row.querySelector('input');
    input.id = 'in-' + o.name;
    input.name = o.name;
    input.placeholder = byFamily(o.hint, 'film');
    if (o.kind) {
      const unit = document.createElement('select');
      unit.id = 'unit-' + o.name;
      for (const u of o.units) unit.add(new Option(u, u));
      unit.value = o.unit;
      row.appendChild(unit);
    }
    box.appendChild(row);
    if (o.slider) {
      const slide = document.createElement('input');
      slide.type = 'range';
      slide.className = 'slide';
      slide.id = 'slide-' + o.name;
      [slide.min, slide.max, slide.step] = o.slider;
      slide.setAttribute('aria-label', byFamily(o.label, 'film'));
      // The box holds the value; the slider only writes into it.
      slide.addEventListener('input', () => { input.value = slide.value; });
      input.addEventListener('input', () => syncSlider(o));
      box.appendChild(slide);
    }
  }
  const wave = $('in-wave');
  for (const w of WAVES) wave.add(new Option(w.label, w.name));
  const presets = $('msw-presets');
  for (const p of PRESETS) {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = p.label;
    // A magnetostatic preset keeps the wave chosen, or takes the surface wave after the modes.
    const keep = () => (familyOf(wave.value) === 'film' ? wave.value : 'surface');
    b.addEventListener('click', () => { setValues(presetValues(p, keep())); update(); });
    presets.appendChild(b);
  }
  wave.addEventListener('input', () => {
    const w = WAVES.find((x) => x.name === wave.value);
    const family = familyOf(wave.value);
    const drops = (w ? w.drops : []).concat(OPTIONS.filter((o) => !takes(o, family)).map((o) => o.name));
    for (const name of drops) {
      $('in-' + name).value = '';
      const o = OPTIONS.find((x) => x.name === name);
      if (o.slider) syncSlider(o);
    }
    if (family === 'modes') $('grid-k').checked = true;
    showFamily();
  });
  $('msw-form').addEventListener('input', (e) => { if (e.target.name !== 'grid') update(); });
  for (const id of ['grid-k', 'grid-f']) $(id).addEventListener('change', switchGrid);
}

// The boxes of the chosen wave's family shown, with their labels and hints;
// the others hidden (and emptied when the user changes the wave).
function showFamily() {
  const family = familyOf($('in-wave').value);
  for (const o of OPTIONS) {
    const row = $('row-' + o.name);
    row.hidden = !takes(o, family);
    row.firstChild.textContent = byFamily(o.label, family);
    $('in-' + o.name).placeholder = byFamily(o.hint, family);
    if (o.slider) $('slide-' + o.name).hidden = row.hidden;
  }
  document.querySelector('.grid').hidden = family === 'modes';
}

// A slider follows its box where the box holds a plain number, and waits
// where it is empty; text that is no number stops it.
function syncSlider(o) {
  const slide = $('slide-' + o.name), text = $('in-' + o.name).value;
  const number = /^\s*[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?\s*$/.test(text);
  slide.disabled = !(number || text === '');
  if (number) slide.value = text;
}

// A dimensioned value as written, split into its number and the unit it ends
// with; a value without a known unit keeps all of its text in the number box
// and no unit, so that the library sees it as written.
function split(o, text) {
  const units = [...o.units].sort((a, b) => b.length - a.length);
  for (const u of units)
    if (text.endsWith(u) && text.length > u.length) return [text.slice(0, -u.length), u];
  return [text, ''];
}

function setValues(values) {
  const wave = $('in-wave');
  const w = values.wave === undefined ? '' : values.wave;
  if (!WAVES.some((x) => x.name === w)) {
    // A wave the page does not offer stays as given, for the library to refuse.
    for (const opt of [...wave.options]) if (opt.dataset.given) opt.remove();
    const opt = new Option(w === '' ? '(none)' : w, w);
    opt.dataset.given = '1';
    wave.add(opt);
  }
  wave.value = w;
  for (const o of OPTIONS) {
    const text = values[o.name] === undefined ? '' : values[o.name];
    const input = $('in-' + o.name);
    if (!o.kind) {
      input.value = text;
      continue;
    }
    const unit = $('unit-' + o.name);
    const [number, u] = text === '' ? ['', unit.value || o.unit] : split(o, text);
    for (const opt of [...unit.options]) if (opt.value === '') opt.remove();
    if (u === '') unit.add(new Option('(no unit)', ''));
    input.value = number;
    unit.value = u;
  }
  const fgrid = values.fmin !== undefined || values.fmax !== undefined;
  $(fgrid ? 'grid-f' : 'grid-k').checked = true;
  for (const o of OPTIONS) if (o.slider) syncSlider(o);
  showFamily();
}

// The options as msw-film takes them: each given value with its unit; an
// empty box is an option not given.
function values() {
  const v = {wave: $('in-wave').value};
  for (const o of OPTIONS) {
    const number = $('in-' + o.name).value;
    if (number === '') continue;
    v[o.name] = o.kind ? number + $('unit-' + o.name).value : number;
  }
  return v;
}

// Over f the box of the k grid is emptied, and the frequencies of the table
// shown become the new grid's ends; over k the frequency boxes are emptied.
function switchGrid() {
  const fgrid = $('grid-f').checked;
  for (const o of OPTIONS) if (o.grid && o.grid !== (fgrid ? 'f' : 'k')) $('in-' + o.name).value = '';
  if (fgrid && shown && shown.rows > 0 && shown.family === 'film') {
    let lo = Infinity, hi = -Infinity;
    for (let i = 0; i < shown.rows; ++i) {
      lo = Math.min(lo, shown.values[6 * i + F]);
      hi = Math.max(hi, shown.values[6 * i + F]);
    }
    $('in-fmin').value = +lo.toPrecision(6);
    $('in-fmax').value = +hi.toPrecision(6);
    $('unit-fmin').value = $('unit-fmax').value = 'GHz';
  }
  update();
}

function shellWord(s) {
  return /^[A-Za-z0-9_.+\-\/=:]+$/.test(s) ? s : "'" + s.replace(/'/g, "'\\''") + "'";
}

// The URL query, the link and the command line for the options given.
function showOptions(v) {
  const q = new URLSearchParams();
  const words = ['msw-film', v.wave];
  for (const [name, text] of Object.entries(v)) {
    q.set(name, text);
    if (name !== 'wave') words.push((name === 'N' ? '-' : '--') + name, text);
  }
  const query = '?' + q.toString();
  $('msw-link').href = query;
  $('msw-command').textContent = words.map(shellWord).join(' ');
  try {
    history.replaceState(null, '', query);
  } catch (e) {
    // A page opened from a file may not rewrite its address; the link still holds the view.
  }
}

function update() {
  const v = values();
  showOptions(v);
  const family = familyOf(v.wave);
  const t0 = performance.now();
  const t = family === 'modes' ? msw.modes_table(v) : msw.table(v);
  const ms = performance.now() - t0;
  if (t.message !== undefined) {
    $('msw-error').textContent = t.message;
    return;  // the last good table and plots stay
  }
  t.family = family;
  $('msw-error').textContent = '';
  if (family === 'modes') {
    $('msw-status').textContent = t.points + ' points × ' + t.modes + ' modes in ' + ms.toFixed(1) + ' ms';
    $('msw-note').textContent = t.note;
    readModes(t);
  } else {
    $('msw-status').textContent = t.rows + ' points in ' + ms.toFixed(1) + ' ms';
    $('msw-note').textContent = '';
  }
  shown = t;
  showTable(t);
  draw(t);
}

// A table of modes' numbers, read back from its text: mode, f, k, ... per
// row, mode by mode, each over the same grid of k.
function readModes(t) {
  const lines = t.text.split('\n').slice(2, -1);
  t.rows = lines.length;
  t.cells = lines.map((line) => line.split('\t'));
  t.values = t.cells.map((cells) => cells.map((c) => (c === 'inf' ? Infinity : c === '-inf' ? -Infinity : Number(c))));
}

// The table as msw-film writes it: its header line, the column names, the rows.
function showTable(t) {
  const lines = t.text.split('\n');
  lines.pop();  // after the last newline
  $('msw-header').textContent = lines[0];
  const head = $('msw-table').tHead, body = $('msw-table').tBodies[0];
  const tr = document.createElement('tr');
  for (const name of lines[1].split('\t')) {
    const th = document.createElement('th');
    th.textContent = name;
    tr.appendChild(th);
  }
  head.replaceChildren(tr);
  const rows = document.createDocumentFragment();
  for (let i = 2; i < lines.length; ++i) {
    const r = document.createElement('tr');
    for (const cell of lines[i].split('\t')) {
      const td = document.createElement('td');
      td.textContent = cell;
      r.appendChild(td);
    }
    rows.appendChild(r);
  }
  body.replaceChildren(rows);
  $('msw-download').href = 'data:text/plain;charset=utf-8,' + encodeURIComponent(t.text);
}

// One plot's data: its rows ordered along x (the volume wave runs backwards),
// values without a finite number left as gaps.
function series(t, p) {
  const order = Array.from({length: t.rows}, (_, i) => i);
  order.sort((a, b) => t.values[6 * a + p.x] - t.values[6 * b + p.x]);
  const finite = (x) => (Number.isFinite(x) ? x : null);
  const xs = order.map((i) => t.values[6 * i + p.x]);
  const ys = order.map((i) => finite(t.values[6 * i + p.y]));
  return {order, data: [xs, ys]};
}

function fmt(x) {
  return Number.isFinite(x) ? String(+x.toPrecision(6)) : String(x);
}

function modesReadout(i) {
  const cell = (j, c) => shown.cells[j * shown.points + i][c];
  let text = 'k = ' + cell(0, 2) + ' rad/µm   wavelength = ' + cell(0, 3) + ' µm';
  for (let j = 0; j < shown.modes; ++j)
    text += '\nmode ' + j + ': f = ' + cell(j, 1) + ' GHz   vg = ' + cell(j, 4) + ' km/s   decay length = ' +
      cell(j, 5) + ' µm   lifetime = ' + cell(j, 6) + ' ns';
  $('msw-readout').textContent = text;
}

function readout(row) {
  const v = (c) => fmt(shown.values[6 * row + c]);
  $('msw-readout').textContent =
    'f = ' + v(F) + ' GHz   k = ' + v(K) + ' rad/µm   wavelength = ' + v(2) + ' µm\n' +
    'vg = ' + v(VG) + ' km/s   decay length = ' + v(DECAY) + ' µm   lifetime = ' + v(LIFETIME) + ' ns';
}

// A plot of modes: k, then a curve per mode.
function modesSeries(t, p) {
  const finite = (x) => (Number.isFinite(x) ? x : null);
  const data = [t.values.slice(0, t.points).map((r) => r[2])];
  for (let j = 0; j < t.modes; ++j)
    data.push(t.values.slice(j * t.points, (j + 1) * t.points).map((r) => finite(r[p.y])));
  return data;
}

function drawModes(t) {
  const width = Math.max(260, Math.floor(($('msw-plots').clientWidth - 20) / 2));
  MODES_PLOTS.forEach((p, j) => {
    const data = modesSeries(t, p);
    const kind = 'modes ' + t.modes;
    if (charts[j] && charts[j].kind === kind) {
      charts[j].u.setData(data);
      return;
    }
    if (charts[j]) charts[j].u.destroy();
    const series = [{label: 'k (rad/µm)'}];
    for (let m = 0; m < t.modes; ++m)
      series.push({label: 'mode ' + m, stroke: COLOURS[m % COLOURS.length], width: 2, spanGaps: false});
    const opts = {
      title: p.title, width, height: 250,
      scales: {x: {time: false}},
      series,
      axes: [{label: 'k (rad/µm)'}, {label: p.ylabel, size: 70}],
      // The legend tells the modes by their colours.
      legend: {show: true, live: false},
      cursor: {sync: {key: 'k'}},
      hooks: {setCursor: [(u) => { if (u.cursor.idx != null) modesReadout(u.cursor.idx); }]},
    };
    charts[j] = {kind, u: new uPlot(opts, data, $(p.id))};
  });
}

function draw(t) {
  if (t.family === 'modes') {
    drawModes(t);
    return;
  }
  const width = Math.max(260, Math.floor(($('msw-plots').clientWidth - 20) / 2));
  PLOTS.forEach((p, j) => {
    const s = series(t, p);
    if (charts[j] && charts[j].kind !== 'film') {
      charts[j].u.destroy();
      charts[j] = null;
    }
    if (charts[j]) {
      charts[j].order = s.order;
      charts[j].u.setData(s.data);
      return;
    }
    const c = {kind: 'film', order: s.order};
    const opts = {
      title: p.title, width, height: 250,
      scales: {x: {time: false}},
      series: [{label: p.xlabel}, {label: p.ylabel, stroke: '#1f5fa8', width: 2, spanGaps: false}],
      axes: [{label: p.xlabel}, {label: p.ylabel, size: 70}],
      legend: {show: false},
      cursor: {sync: {key: p.x === F ? 'f' : 'k'}},
      hooks: {setCursor: [(u) => { if (u.cursor.idx != null) readout(c.order[u.cursor.idx]); }]},
    };
    c.u = new uPlot(opts, s.data, $(p.id));
    charts[j] = c;
  });
}

msw_module().then((m) => {
  msw = m;
  for (const o of OPTIONS) if (o.kind) o.units = msw.units(o.kind).split(', ');
  buildForm();
  const q = new URLSearchParams(location.search);
  if ([...q.keys()].length === 0) {
    setValues(presetValues(PRESETS[0], 'surface'));
  } else {
    const given = {};
    for (const [name, text] of q) given[name] = text;
    setValues(given);
  }
  update();
});
