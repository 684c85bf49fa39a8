// The page's Worker: the library, off the page's thread. It answers each
// request {id, family, options} with {id, table, ms}; a request the page has
// since replaced is stopped between rows (the library asks progress before
// each), and one already replaced when it arrives is not started.
'use strict';

// The newest request's id, written by the page, where the page can share
// memory with the Worker (a page served cross-origin isolated); else the
// page ends the Worker itself to stop a table.
let newest = null;
let lib = null;
const queue = [];

// Progress goes to the page at most every 50 ms.
const PROGRESS_MS = 50;

function run({id, family, options}) {
  if (newest && Atomics.load(newest, 0) !== id) {
    postMessage({id, table: {cancelled: true}});
    return;
  }
  const t0 = performance.now();
  let told = t0;
  const progress = (done, total) => {
    if (newest && Atomics.load(newest, 0) !== id) return false;
    const now = performance.now();
    if (now - told >= PROGRESS_MS) {
      told = now;
      postMessage({id, progress: [done, total]});
    }
    return true;
  };
  const table = family === 'modes' ? lib.modes_table(options, progress) : lib.table(options, progress);
  postMessage({id, table, ms: performance.now() - t0});
}

onmessage = (e) => {
  if (e.data.newest) {
    newest = new Int32Array(e.data.newest);
    return;
  }
  if (lib) run(e.data);
  else queue.push(e.data);
};

msw_module().then((m) => {
  lib = m;
  // What the page's boxes offer: the options of each family, each kind's
  // units with their size in the library's base unit, and the materials.
  const units = {};
  for (const kind of ['field', 'magnetisation', 'length', 'wavenumber', 'frequency', 'exchange', 'gyromagnetic',
    'anisotropy'])
    units[kind] = m.units(kind).split(', ').map((u) => [u, m.unit_factor(kind, u)]);
  postMessage({ready: {units, options: m.options().split(','), modes_options: m.modes_options().split(','),
    materials: m.materials()}});
  while (queue.length) run(queue.shift());
});
