// The web page's computation timed in V8, Chromium's JavaScript engine: the
// library's 200-point tables over many inputs, each call timed as the page's
// status line times it. Usage: node bench/web_bench.js build/web/msw.js
'use strict';
const path = require('path');
const msw_module = require(path.resolve(process.argv[2]));

// Both waves over both grids, across field, thickness, damping and angle.
function inputs() {
  const list = [];
  for (const wave of ['surface', 'volume'])
    for (const field of ['100Oe', '437.5Oe', '1000Oe'])
      for (const thickness of ['1um', '10um', '50um'])
        for (const alpha of ['0', '1e-4', '1e-3', '0.01'])
          for (const grid of ['k', 'f'])
            for (const phi of wave === 'surface' ? ['0', '30'] : ['90']) {
              const o = {wave, field, Ms: '1750G', thickness, alpha, phi, N: '200'};
              if (grid === 'f') Object.assign(o, {fmin: '0.5GHz', fmax: '6GHz'});
              list.push(o);
            }
  return list;
}

function median(xs) {
  const s = [...xs].sort((a, b) => a - b), n = s.length;
  return n % 2 ? s[(n - 1) / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
}

msw_module().then((msw) => {
  const list = inputs();
  const times = {}, refused = [];
  for (let round = 0; round < 5; ++round)
    for (const o of list) {
      const t0 = performance.now();
      const t = msw.table(o);
      const ms = performance.now() - t0;
      if (t.message !== undefined) {
        if (round === 0) refused.push(t.message);
        continue;
      }
      if (round === 0) continue;  // the engine compiles the hot code on the first round
      const key = o.wave + (o.fmin ? ' over f' : ' over k');
      (times[key] = times[key] || []).push(ms);
      (times.all = times.all || []).push(ms);
    }
  for (const [key, xs] of Object.entries(times))
    console.log(key.padEnd(16) + xs.length + ' tables, median ' + median(xs).toFixed(2) + ' ms, longest ' +
                Math.max(...xs).toFixed(2) + ' ms');
  if (refused.length) console.log(refused.length + ' inputs refused, e.g. ' + refused[0]);
});
