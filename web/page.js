// The page's script: msw-film's options in boxes and in the URL, the table
// for them from the library in a Worker, and the plots drawn from it.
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
// first unit offered, and over the same span in whichever unit is chosen.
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
  {name: 'exchange', label: 'exchange stiffness A', kind: 'exchange', unit: 'pJ/m',
    hint: {film: 'for the note on exchange; 3.7pJ/m', modes: 'required'}},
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
    hint: {film: '3/d surface, 60/d volume, each at most where λ_ex·k² = h; 10/d forward', modes: '50rad/um'}},
  {name: 'fmin', label: 'f from', kind: 'frequency', unit: 'GHz', grid: 'f', for: ['film', 'modes'],
    hint: {film: 'with f to', modes: 'with f to: every mode in the window'}},
  {name: 'fmax', label: 'f to', kind: 'frequency', unit: 'GHz', grid: 'f', for: ['film', 'modes'],
    hint: {film: 'with f from', modes: 'with f from, instead of modes'}},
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
  const v = Object.assign({wave}, mswInfo.materials[p.material], p.values);
  for (const o of OPTIONS) if (!takes(o, familyOf(v.wave))) delete v[o.name];
  return v;
}

// msw-film's columns, in its order (a table of modes has the mode's number
// first); the plots' axes. The lifetime starts from zero, where the quantity
// does; the decay length spans decades, on a log scale unless the user turns
// it off.
const F = 0, K = 1, VG = 3, DECAY = 4, LIFETIME = 5;
const PLOTS = [
  {id: 'plot-fk', x: K, y: F, title: 'frequency against wave number', xlabel: 'k (rad/µm)', ylabel: 'f (GHz)',
    file: 'frequency'},
  {id: 'plot-vg', x: F, y: VG, title: 'group velocity', xlabel: 'f (GHz)', ylabel: 'vg (km/s)', file: 'group-velocity'},
  {id: 'plot-decay', x: F, y: DECAY, title: 'decay length', xlabel: 'f (GHz)', ylabel: 'decay length (µm)',
    file: 'decay-length', log: true},
  {id: 'plot-lifetime', x: F, y: LIFETIME, title: 'lifetime', xlabel: 'f (GHz)', ylabel: 'lifetime (ns)',
    file: 'lifetime', zero: true},
];
// The first mode in the single curve's colour.
const COLOURS = ['#1f5fa8', '#c0392b', '#2e8b57', '#8e44ad', '#d68910', '#17a2b8', '#7f8c8d'];
// A table computing this long or longer shows how far it has come.
const PROGRESS_AFTER_MS = 100;

const $ = (id) => document.getElementById(id);
let shown = null;      // the last table drawn
let kept = null;       // the curves kept for an overlay: {options, curves: per plot}
const charts = [];
const logScale = {};   // plot id: true for a log y axis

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
      if (o.slider) unit.addEventListener('input', () => syncSlider(o));
    }
    box.appendChild(row);
    if (o.slider) {
      const slide = document.createElement('input');
      slide.type = 'range';
      slide.className = 'slide';
      slide.id = 'slide-' + o.name;
      slide.setAttribute('aria-label', byFamily(o.label, 'film'));
      // The box holds the value; the slider only writes into it.
      slide.addEventListener('input', () => { input.value = String(+Number(slide.value).toPrecision(6)); });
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
  $('msw-keep').addEventListener('click', keepCurves);
  $('msw-unkeep').addEventListener('click', () => { kept = null; $('msw-unkeep').hidden = true; if (shown) draw(shown); });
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

// A slider spans its range in the unit chosen beside its box, and follows
// the box where it holds a plain number (reaching past its end where the
// number does), waiting where it is empty; text that is no number stops it.
function syncSlider(o) {
  const slide = $('slide-' + o.name), text = $('in-' + o.name).value;
  let [min, max, step] = o.slider;
  if (o.kind) {
    const chosen = $('unit-' + o.name).value;
    const scale = chosen ? o.factors[o.unit] / o.factors[chosen] : 1;
    [min, max, step] = [min, max, step].map((x) => +(x * scale).toPrecision(3));
  }
  const number = /^\s*[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?\s*$/.test(text);
  if (number && Number(text) > max) max = +(2 * Number(text)).toPrecision(2);
  [slide.min, slide.max, slide.step] = [min, max, step];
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

// The options as msw-film takes them: each given value with its unit, of
// the options the chosen family has; an empty box is an option not given.
function values() {
  const v = {wave: $('in-wave').value};
  const family = familyOf(v.wave);
  for (const o of OPTIONS) {
    const number = $('in-' + o.name).value;
    if (number === '' || !takes(o, family)) continue;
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

// msw-film's command line for options.
function command(v) {
  const words = ['msw-film', v.wave];
  for (const [name, text] of Object.entries(v))
    if (name !== 'wave') words.push((name === 'N' ? '-' : '--') + name, text);
  return words.map(shellWord).join(' ');
}

// The URL query and the link for the options given.
function showOptions(v) {
  const q = new URLSearchParams();
  for (const [name, text] of Object.entries(v)) q.set(name, text);
  const query = '?' + q.toString();
  $('msw-link').href = query;
  try {
    history.replaceState(null, '', query);
  } catch (e) {
    // A page opened from a file may not rewrite its address; the link still holds the view.
  }
}

// The library's Worker. One table is under way at a time, and the newest
// request waits for it; a newer request replaces the one waiting. The table
// under way stops between its rows where the page shares memory with the
// Worker (the newest request's id there); one still running STOP_MS later
// (a long row, or no shared memory: a page opened from a file) is ended
// with its Worker, and a spare Worker, already warm, takes its place.
const WORKER_SOURCE = URL.createObjectURL(new Blob([$('msw-worker').textContent], {type: 'text/javascript'}));
const shared = self.crossOriginIsolated ? new Int32Array(new SharedArrayBuffer(4)) : null;
const STOP_MS = 30;
let worker = null, spare = null, busy = false, latest = 0, asked = null;
let running = null, waiting = null, stopTimer = null;
// Each request, answer and progress report with its time, for the page's tests.
const events = [];
let onReady = null;

// A Worker with the library; a spare one computes two small tables first,
// so that its code is compiled to speed before it is needed.
function newWorker(isSpare) {
  const w = new Worker(WORKER_SOURCE);
  if (shared) w.postMessage({newest: shared.buffer});
  w.onmessage = (e) => (w === worker ? answer(e.data) : e.data.ready && onReady && answer(e.data));
  w.onerror = (e) => {
    e.preventDefault();
    if (w !== worker) return;
    const id = running;
    replaceWorker();
    if (id !== latest) return;
    busy = false;
    $('msw-plots').removeAttribute('aria-busy');
    refuse('msw-film: the library stopped: ' + (e.message || 'an error in its Worker'));
  };
  if (isSpare)
    for (const [family, options] of [['film', presetValues(PRESETS[0], 'surface')],
      ['modes', Object.assign(presetValues(PRESETS[3]), {N: '20'})]])
      w.postMessage({id: 0, family, options});
  return w;
}

// The Worker under way ended, the spare in its place, and the waiting request sent.
function replaceWorker() {
  worker.terminate();
  events.push({id: running, t: performance.now(), ended: true});
  worker = spare;
  spare = newWorker(true);
  running = null;
  clearTimeout(stopTimer);
  stopTimer = null;
  sendWaiting();
}

function send(r) {
  running = r.id;
  worker.postMessage({id: r.id, family: r.family, options: r.v});
}

function sendWaiting() {
  if (waiting) send(waiting);
  waiting = null;
}

function request(v) {
  const family = familyOf(v.wave);
  const id = ++latest;
  asked = {id, v, family, t0: performance.now()};
  events.push({id, t: asked.t0, asked: v});
  busy = true;
  $('msw-plots').setAttribute('aria-busy', 'true');
  if (shared) Atomics.store(shared, 0, id);
  if (running === null) {
    send(asked);
  } else {
    waiting = asked;
    if (!stopTimer) stopTimer = setTimeout(() => { stopTimer = null; if (running !== null) replaceWorker(); }, STOP_MS);
  }
  setTimeout(() => showProgress(id, null), PROGRESS_AFTER_MS);
}

function answer(m) {
  if (m.ready) {
    if (onReady) onReady(m.ready);
    onReady = null;
    return;
  }
  const now = performance.now();
  if (m.progress) {
    events.push({id: m.id, t: now, progress: m.progress});
    if (m.id === latest) showProgress(m.id, m.progress);
    return;
  }
  if (m.id === 0) return;  // a spare's first tables
  events.push({id: m.id, t: now, cancelled: !!m.table.cancelled, answered: !m.table.cancelled, ms: m.ms,
    compute_ms: m.table.compute_ms});
  if (m.id === running) {
    running = null;
    clearTimeout(stopTimer);
    stopTimer = null;
    sendWaiting();
  }
  if (m.id !== latest) return;
  busy = false;
  $('msw-plots').removeAttribute('aria-busy');
  $('msw-progress').textContent = '';
  const t = m.table;
  if (t.message !== undefined) {
    refuse(t.message);
    return;
  }
  t.family = asked.family;
  t.options = asked.v;
  t.ms = m.ms;
  show(t);
  for (const f of settledWaiters.splice(0)) f();
}

// Resolves once the newest request is answered: what the tests wait for.
const settledWaiters = [];
window.mswSettled = () => (busy ? new Promise((f) => settledWaiters.push(f)) : Promise.resolve());
window.mswEvents = events;

// How far a table has come, once it has taken PROGRESS_AFTER_MS.
function showProgress(id, p) {
  if (id !== latest || !busy || performance.now() - asked.t0 < PROGRESS_AFTER_MS) return;
  const what = asked.family === 'modes' ? 'wave numbers' : 'points';
  $('msw-progress').textContent = p
    ? 'computing: ' + p[0] + ' of ' + p[1] + ' ' + what + ' (' + Math.floor(100 * p[0] / p[1]) + ' %)'
    : 'computing…';
}

function update() {
  const v = values();
  showOptions(v);
  request(v);
}

// A refused value: msw-film's message beside the plots, which are marked as
// showing the last good table.
function refuse(message) {
  $('msw-error').textContent = message;
  $('msw-plots').classList.toggle('stale', shown !== null);
  $('msw-stale').hidden = shown === null;
  for (const f of settledWaiters.splice(0)) f();
}

function show(t) {
  $('msw-error').textContent = '';
  $('msw-plots').classList.remove('stale');
  $('msw-stale').hidden = true;
  if (t.family === 'modes') {
    readModes(t);
    $('msw-status').textContent = t.window
      ? t.points + ' points, ' + t.rows + ' rows in the window in ' + t.ms.toFixed(1) + ' ms'
      : t.points + ' points × ' + t.modes + ' modes in ' + t.ms.toFixed(1) + ' ms';
    $('msw-state').textContent = 'equilibrium: θ of M = ' + fmt(t.theta) + '°, internal field μ0H = ' +
      fmt(t.field_T * 1e3) + ' mT';
    $('msw-left-out').textContent = '';
  } else {
    $('msw-status').textContent = t.rows + ' points in ' + t.ms.toFixed(1) + ' ms';
    $('msw-state').textContent = 'equilibrium: θ of M = ' + t.theta + '°, internal field H = ' + fmt(t.field_Oe) +
      ' Oe (μ0H = ' + fmt(t.field_Oe / 10) + ' mT)';
    $('msw-left-out').textContent = leftOut(t);
  }
  $('msw-note').textContent = t.note;
  $('msw-command').textContent = command(t.options);
  shown = t;
  showTable(t);
  draw(t);
}

// Why grid points have no row: over k, where the grid runs past the wave
// numbers the wave reaches (damping caps them); over f, where the grid's
// frequency is off the band or off the wave's curve.
function leftOut(t) {
  const missing = t.points - t.rows;
  if (missing <= 0) return '';
  const overF = t.options.fmin !== undefined;
  const col = overF ? F : K;
  let lo = Infinity, hi = -Infinity;
  for (let i = 0; i < t.rows; ++i) {
    lo = Math.min(lo, t.values[6 * i + col]);
    hi = Math.max(hi, t.values[6 * i + col]);
  }
  const damped = t.options.alpha !== undefined && Number(t.options.alpha) > 0;
  const range = overF ? fmt(lo) + ' to ' + fmt(hi) + ' GHz' : fmt(lo) + ' to ' + fmt(hi) + ' rad/µm';
  const why = overF
    ? 'their frequencies are not on the wave\'s curve (outside its band, or where its k would fall)'
    : damped
      ? 'their k lies beyond the wave numbers the damped wave reaches (damping caps k)'
      : 'their k lies off the wave\'s curve';
  return missing + ' of ' + t.points + ' grid points have no row: ' + why + '; the rows span ' + range + '.';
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

function fmt(x) {
  return Number.isFinite(x) ? String(+x.toPrecision(6)) : String(x);
}

// The curves of a table on each plot: {label, xs, ys, row} per curve, xs
// ascending (the volume wave runs backwards), values that are no finite
// number (or none above 0 on a log axis) as gaps; row the table's row of each point.
function curvesOf(t) {
  return PLOTS.map((p) => {
    const positive = !!(p.log && logScale[p.id]);
    const y = (v) => (Number.isFinite(v) && (!positive || v > 0) ? v : null);
    if (t.family === 'modes') {
      // Mode by mode against the k they share; the columns after the mode's number.
      const out = [];
      if (t.window) {
        // A window's rows: each mode where it lies in the window, at its k's place in the grid.
        const ks = [...new Set(t.values.map((r) => r[1 + K]))].sort((a, b) => a - b);
        const byMode = new Map();
        for (const r of t.values) {
          if (!byMode.has(r[0])) byMode.set(r[0], []);
          byMode.get(r[0]).push(r);
        }
        for (const [j, rows] of byMode)
          out.push({label: 'mode ' + j, xs: rows.map((r) => r[1 + K]), ys: rows.map((r) => y(r[1 + p.y])),
            row: rows.map((r) => ks.indexOf(r[1 + K]))});
        return out;
      }
      for (let j = 0; j < t.modes; ++j) {
        const rows = t.values.slice(j * t.points, (j + 1) * t.points);
        out.push({label: 'mode ' + j, xs: rows.map((r) => r[1 + K]), ys: rows.map((r) => y(r[1 + p.y])),
          row: rows.map((_, i) => i)});
      }
      return out;
    }
    const order = Array.from({length: t.rows}, (_, i) => i);
    order.sort((a, b) => t.values[6 * a + p.x] - t.values[6 * b + p.x]);
    return [{label: '', xs: order.map((i) => t.values[6 * i + p.x]), ys: order.map((i) => y(t.values[6 * i + p.y])),
      row: order}];
  });
}

// What two sets of options differ in, as "name = value" on each side.
function differences(a, b) {
  const names = [...new Set([...Object.keys(a), ...Object.keys(b)])];
  const side = (v, n) => n + ' = ' + (v[n] === undefined ? '(default)' : v[n]);
  const differ = names.filter((n) => a[n] !== b[n]);
  if (differ.length === 0) return ['the same options', 'the same options'];
  return [differ.map((n) => side(a, n)).join(', '), differ.map((n) => side(b, n)).join(', ')];
}

// "keep": the curves shown stay on the plots, dashed, while the user changes
// a value; the legend names what differs.
function keepCurves() {
  if (!shown) return;
  kept = {options: shown.options, family: shown.family, curves: curvesOf(shown)};
  $('msw-unkeep').hidden = false;
  draw(shown);
}

// The readout of the row under the pointer, in the table's own text for
// modes, for the current curves only.
function readout(t, rows) {
  if (t.family === 'modes' && t.window) {
    // The window's modes at the k of that place in the grid.
    const k = [...new Set(t.values.map((r) => r[1 + K]))].sort((a, b) => a - b)[rows];
    const at = t.cells.filter((_, i) => t.values[i][1 + K] === k);
    let text = at.length ? 'k = ' + at[0][2] + ' rad/µm   wavelength = ' + at[0][3] + ' µm' : '';
    for (const c of at)
      text += '\nmode ' + c[0] + ': f = ' + c[1] + ' GHz   vg = ' + c[4] + ' km/s   decay length = ' + c[5] +
        ' µm   lifetime = ' + c[6] + ' ns';
    $('msw-readout').textContent = text;
    return;
  }
  if (t.family === 'modes') {
    const cell = (j, c) => t.cells[j * t.points + rows][c];
    let text = 'k = ' + cell(0, 2) + ' rad/µm   wavelength = ' + cell(0, 3) + ' µm';
    for (let j = 0; j < t.modes; ++j)
      text += '\nmode ' + j + ': f = ' + cell(j, 1) + ' GHz   vg = ' + cell(j, 4) + ' km/s   decay length = ' +
        cell(j, 5) + ' µm   lifetime = ' + cell(j, 6) + ' ns';
    $('msw-readout').textContent = text;
    return;
  }
  const v = (c) => fmt(t.values[6 * rows + c]);
  $('msw-readout').textContent =
    'f = ' + v(F) + ' GHz   k = ' + v(K) + ' rad/µm   wavelength = ' + v(2) + ' µm\n' +
    'vg = ' + v(VG) + ' km/s   decay length = ' + v(DECAY) + ' µm   lifetime = ' + v(LIFETIME) + ' ns';
}

// One plot's series and data: the current curves, then the kept ones
// dashed, on one x axis (uPlot.join aligns them; a point of one curve is a
// gap-free undefined in the others).
function plotData(t, p, j, curves) {
  const now = curves[j];
  const old = kept && kept.family === t.family ? kept.curves[j] : [];
  const [mine, theirs] = kept ? differences(t.options, kept.options) : ['', ''];
  const name = (c, who) => [c.label, kept ? who : ''].filter((s) => s).join(', ') || p.ylabel;
  const series = [{label: t.family === 'modes' ? 'k (rad/µm)' : p.xlabel}];
  const tables = [];
  now.forEach((c, m) => {
    series.push({label: name(c, mine), stroke: COLOURS[m % COLOURS.length], width: 2, spanGaps: false});
    tables.push([c.xs, c.ys]);
  });
  old.forEach((c, m) => {
    series.push({label: name(c, 'kept: ' + theirs), stroke: COLOURS[m % COLOURS.length], width: 1.5, dash: [6, 4],
      spanGaps: false});
    tables.push([c.xs, c.ys]);
  });
  const data = uPlot.join(tables);
  // The current table's row at each x of the joined axis, for the readout.
  const at = new Map(now[0].xs.map((x, i) => [x, now[0].row[i]]));
  return {series, data, rows: data[0].map((x) => (at.has(x) ? at.get(x) : -1))};
}

function draw(t) {
  const width = Math.max(260, Math.floor(($('msw-plots').clientWidth - 20) / 2));
  const curves = curvesOf(t);
  PLOTS.forEach((p, j) => {
    const {series, data, rows} = plotData(t, p, j, curves);
    const log = !!(p.log && logScale[p.id]);
    const shape = JSON.stringify([series.map((s) => s.label), log]);
    const c = charts[j] && charts[j].shape === shape ? charts[j] : {shape};
    c.rows = rows;
    c.table = t;
    if (c === charts[j]) {
      c.u.setData(data);
      return;
    }
    if (charts[j]) charts[j].u.destroy();
    const y = {distr: log ? 3 : 1};
    if (p.zero) y.range = (u, min, max) => [0, max > 0 ? max * 1.05 : 1];
    const opts = {
      title: p.title, width, height: 250,
      scales: {x: {time: false}, y},
      series,
      axes: [{label: series[0].label}, {label: p.ylabel, size: 70}],
      // The legend tells the curves apart, where there are more than one.
      legend: {show: series.length > 2, live: false},
      cursor: {sync: {key: t.family === 'modes' || p.x === K ? 'k' : 'f'}},
      hooks: {setCursor: [(u) => {
        const i = u.cursor.idx;
        if (i != null && c.rows[i] >= 0) readout(c.table, c.rows[i]);
      }]},
    };
    c.u = new uPlot(opts, data, $(p.id));
    charts[j] = c;
  });
}

// The bar above each plot: a log-scale toggle where the quantity spans
// decades, and the plot as PNG and SVG.
function buildPlotBars() {
  PLOTS.forEach((p, j) => {
    const bar = document.createElement('div');
    bar.className = 'plotbar';
    bar.id = p.id + '-bar';
    if (p.log) {
      logScale[p.id] = true;
      const label = document.createElement('label');
      label.innerHTML = '<input type="checkbox" checked> log scale';
      const box = label.firstChild;
      box.id = p.id + '-log';
      box.addEventListener('change', () => { logScale[p.id] = box.checked; if (shown) draw(shown); });
      bar.appendChild(label);
    }
    for (const [kind, make] of [['png', pngOf], ['svg', svgOf]]) {
      const a = document.createElement('a');
      a.className = kind;
      a.textContent = kind.toUpperCase();
      a.href = '#';
      a.download = p.file + '.' + kind;
      // Made at the click, from the plot as it is then.
      a.addEventListener('click', (e) => {
        if (!charts[j]) return e.preventDefault();
        a.href = make(charts[j].u, p);
      });
      bar.appendChild(a);
    }
    $(p.id).prepend(bar);
  });
}

// A plot as PNG: its canvas on white, with its title and legend written in.
function pngOf(u, p) {
  const src = u.ctx.canvas, ratio = src.width / u.over.parentNode.clientWidth || 1;
  const legend = u.series.slice(1).filter((s) => s.show !== false);
  const line = 16 * ratio;
  const out = document.createElement('canvas');
  out.width = src.width;
  out.height = src.height + line * (1.5 + (legend.length > 1 ? legend.length : 0));
  const g = out.getContext('2d');
  g.fillStyle = '#fff';
  g.fillRect(0, 0, out.width, out.height);
  g.fillStyle = '#222';
  g.font = 'bold ' + 13 * ratio + 'px sans-serif';
  g.fillText(p.title, 8 * ratio, line);
  g.drawImage(src, 0, line * 1.5);
  g.font = 12 * ratio + 'px sans-serif';
  if (legend.length > 1)
    legend.forEach((s, i) => {
      const y = src.height + line * (1.5 + i + 0.8);
      g.strokeStyle = s._stroke || s.stroke;
      g.lineWidth = 2 * ratio;
      g.setLineDash(s.dash ? s.dash.map((d) => d * ratio) : []);
      g.beginPath();
      g.moveTo(10 * ratio, y - 4 * ratio);
      g.lineTo(40 * ratio, y - 4 * ratio);
      g.stroke();
      g.fillText(s.label, 48 * ratio, y);
    });
  return out.toDataURL('image/png');
}

// Ticks at 1, 2 or 5 times a power of ten, or at the decades of a log axis.
function ticks(min, max, log) {
  if (log) {
    const out = [];
    for (let e = Math.ceil(Math.log10(min)); e <= Math.floor(Math.log10(max)); ++e) out.push(10 ** e);
    return out;
  }
  const raw = (max - min) / 6, mag = 10 ** Math.floor(Math.log10(raw));
  const step = [1, 2, 5, 10].map((m) => m * mag).find((s) => s >= raw);
  const out = [];
  for (let v = Math.ceil(min / step) * step; v <= max + step * 1e-9; v += step) out.push(+v.toPrecision(12));
  return out;
}

// A plot as SVG: the curves as polylines in the plot's own scales, axes with
// ticks and labels, the title, and the legend where there are several curves.
function svgOf(u, p) {
  const esc = (s) => String(s).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
  const W = 560, H = 320, L = 70, R = 15, T = 30, B = 45;
  const legend = u.series.slice(1);
  const height = H + (legend.length > 1 ? 18 * legend.length : 0);
  const sx = u.scales.x, sy = u.scales.y, log = sy.distr === 3;
  const fy = (v) => (log ? Math.log10(v) : v);
  const px = (v) => L + (v - sx.min) / (sx.max - sx.min) * (W - L - R);
  const py = (v) => H - B - (fy(v) - fy(sy.min)) / (fy(sy.max) - fy(sy.min)) * (H - T - B);
  const parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="' + W + '" height="' + height +
    '" viewBox="0 0 ' + W + ' ' + height + '" font-family="sans-serif" font-size="11">',
  '<rect width="100%" height="100%" fill="#fff"/>',
  '<text x="' + L + '" y="18" font-size="13" font-weight="bold">' + esc(p.title) + '</text>',
  '<rect x="' + L + '" y="' + T + '" width="' + (W - L - R) + '" height="' + (H - T - B) +
    '" fill="none" stroke="#888"/>'];
  for (const v of ticks(sx.min, sx.max, false))
    parts.push('<line x1="' + px(v) + '" x2="' + px(v) + '" y1="' + (H - B) + '" y2="' + (H - B + 4) +
      '" stroke="#888"/><text x="' + px(v) + '" y="' + (H - B + 16) + '" text-anchor="middle">' + fmt(v) + '</text>');
  for (const v of ticks(sy.min, sy.max, log))
    parts.push('<line x1="' + (L - 4) + '" x2="' + L + '" y1="' + py(v) + '" y2="' + py(v) + '" stroke="#888"/>' +
      '<text x="' + (L - 6) + '" y="' + (py(v) + 4) + '" text-anchor="end">' + fmt(v) + '</text>');
  parts.push('<text x="' + (L + W - R) / 2 + '" y="' + (H - 8) + '" text-anchor="middle">' + esc(u.series[0].label) +
    '</text>', '<text transform="translate(14 ' + (T + H - B) / 2 + ') rotate(-90)" text-anchor="middle">' +
    esc(p.ylabel) + '</text>');
  const inside = (x, y) => x >= sx.min && x <= sx.max && y != null && y >= sy.min && y <= sy.max;
  legend.forEach((s, i) => {
    const ys = u.data[i + 1], stroke = s._stroke || s.stroke;
    const dash = s.dash ? ' stroke-dasharray="' + s.dash.join(' ') + '"' : '';
    let run = [];
    const flush = () => {
      if (run.length > 1)
        parts.push('<polyline fill="none" stroke="' + stroke + '" stroke-width="' + s.width + '"' + dash +
          ' points="' + run.join(' ') + '"/>');
      run = [];
    };
    u.data[0].forEach((x, k) => {
      const y = ys[k];
      if (y === undefined) return;  // a point of another curve
      if (!inside(x, y)) return flush();
      run.push(px(x).toFixed(2) + ',' + py(y).toFixed(2));
    });
    flush();
    if (legend.length > 1) {
      const y = H + 18 * i + 8;
      parts.push('<line x1="' + L + '" x2="' + (L + 30) + '" y1="' + y + '" y2="' + y + '" stroke="' + stroke +
        '" stroke-width="2"' + dash + '/><text x="' + (L + 38) + '" y="' + (y + 4) + '">' + esc(s.label) + '</text>');
    }
  });
  parts.push('</svg>');
  return 'data:image/svg+xml;charset=utf-8,' + encodeURIComponent(parts.join('\n'));
}

onReady = (ready) => {
  for (const o of OPTIONS)
    if (o.kind) {
      o.units = ready.units[o.kind].map(([u]) => u);
      o.factors = Object.fromEntries(ready.units[o.kind]);
    }
  window.mswInfo = ready;
  spare = newWorker(true);
  window.mswCharts = charts;
  window.mswWorkerSource = WORKER_SOURCE;
  buildForm();
  buildPlotBars();
  const q = new URLSearchParams(location.search);
  if ([...q.keys()].length === 0) {
    setValues(presetValues(PRESETS[0], 'surface'));
  } else {
    const given = {};
    for (const [name, text] of q) given[name] = text;
    setValues(given);
  }
  update();
};
// The spare starts once the first Worker has told the materials of its first tables.
worker = newWorker(false);
