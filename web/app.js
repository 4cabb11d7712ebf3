// The playground page: runs the script as the user types, shows the screen it draws,
// the result lines and the trace, marks a script error in the editor and reads pixel
// and world coordinates off the picture under the pointer. Served by `doz serve`, it
// sends each script to POST /run; opened from the static build (its page is marked
// data-engine="browser"), it runs them in a worker on the driver compiled to
// WebAssembly, which answers the same JSON.
import { Editor } from './editor.js';

const $ = (id) => document.getElementById(id);
const WIDTH = 720;
const HEIGHT = 348;
const inBrowser = document.documentElement.dataset.engine === 'browser';
const DEBOUNCE_MS = 200;  // for the server: the pause in typing after which the script runs

const state = {
  answer: null,      // the last answer that drew a picture
  shownScript: null, // the script that picture is of
  exampleName: null, // the example loaded, while it is unchanged
  screen: null,      // the screen's rows from the PBM, 90 bytes each
  runs: 0,           // answers received, for tests
  shownAt: 0,        // performance.now() when the last picture was shown, for tests
  engine: inBrowser ? 'browser' : 'server',
};
window.playground = state;

const store = {
  get(key, fallback) {
    try { return localStorage.getItem(`doz.${key}`) ?? fallback; } catch { return fallback; }
  },
  set(key, value) {
    try { localStorage.setItem(`doz.${key}`, value); } catch { /* private mode */ }
  },
};

function base64Bytes(text) {
  const raw = atob(text);
  const bytes = new Uint8Array(raw.length);
  for (let i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
  return bytes;
}

// The PBM's pixel rows: after "P4\n720 348\n".
function screenRows(pbm) {
  let newlines = 0;
  let i = 0;
  while (newlines < 2 && i < pbm.length) if (pbm[i++] === 10) ++newlines;
  return pbm.subarray(i);
}

function pixelSet(rows, column, row) {
  if (!rows || column < 0 || row < 0 || column >= WIDTH || row >= HEIGHT) return false;
  return (rows[row * 90 + (column >> 3)] & (0x80 >> (column & 7))) !== 0;
}

// POST /run of `doz serve`; a newer run aborts the request of the one before.
class ServerEngine {
  constructor() { this.controller = null; }

  async start() {}

  json(name) { return fetch(name).then((r) => r.json()); }

  // A Gerber or drill file converted to a script: {ok, script, warnings, message}.
  async gerber(name, bytes) {
    const response = await fetch(`gerber?name=${encodeURIComponent(name)}`, {
      method: 'POST', body: bytes, headers: { 'Content-Type': 'application/octet-stream' },
    });
    return response.json();
  }

  // The answer, or null when a newer run overtook this one.
  async run(script, o) {
    if (this.controller) this.controller.abort();
    this.controller = new AbortController();
    try {
      const query = `scale=${o.scale}&monitor=${o.monitor ? 1 : 0}&trace=${o.trace ? 1 : 0}`;
      const response = await fetch(`run?${query}`, {
        method: 'POST', body: script, headers: { 'Content-Type': 'text/plain; charset=utf-8' },
        signal: this.controller.signal,
      });
      return await response.json();
    } catch (e) {
      if (e.name === 'AbortError') return null;
      throw new Error(`The server did not answer: ${e.message}`);
    }
  }
}

// The driver compiled to WebAssembly, in a worker (wasm/worker.js) so that a long
// script never holds up the page. The run stops itself between statements at the
// time limit, as the server's does; a worker still busy a moment after that, or busy
// with a run a newer one overtakes, is ended and a fresh one started.
class BrowserEngine {
  constructor(timeLimit) {
    this.timeLimit = timeLimit;
    this.module = null;
    this.worker = null;
    this.waiting = new Map();  // request id -> { resolve, run }
    this.next = 0;
    this.watchdog = 0;
  }

  async start() {
    const response = await fetch('doz.wasm');
    this.module = await WebAssembly.compile(await response.arrayBuffer());
    this.spawn();
  }

  spawn() {
    this.worker = new Worker('worker.js');
    this.worker.onmessage = ({ data }) => {
      this.answered(data.id, JSON.parse(data.json));
      if (data.failed) this.restart();
    };
    this.worker.postMessage({ module: this.module });
  }

  // Ends the worker; what it was still doing is answered with null.
  restart() {
    clearTimeout(this.watchdog);
    this.worker.terminate();
    for (const w of this.waiting.values()) w.resolve(null);
    this.waiting.clear();
    this.spawn();
  }

  answered(id, answer) {
    const w = this.waiting.get(id);
    if (!w) return;
    this.waiting.delete(id);
    if (w.run) clearTimeout(this.watchdog);
    w.resolve(answer);
  }

  request(message) {
    const id = ++this.next;
    return new Promise((resolve) => {
      this.waiting.set(id, { resolve, run: message.kind === 'run' });
      this.worker.postMessage({ id, ...message });
    });
  }

  json(name) { return this.request({ kind: name === 'ops.json' ? 'operations' : 'examples' }); }

  gerber(name, bytes) { return this.request({ kind: 'gerber', name, bytes }); }

  run(script, o) {
    if ([...this.waiting.values()].some((w) => w.run)) this.restart();
    const answer = this.request({ kind: 'run', script, ...o, timeLimit: this.timeLimit });
    const id = this.next;
    this.watchdog = setTimeout(() => {
      const w = this.waiting.get(id);
      this.waiting.delete(id);
      this.restart();
      if (w) {
        w.resolve({ ok: false, refusal: 'too-long',
                    message: `the script ran longer than ${this.timeLimit} ms and was stopped` });
      }
    }, this.timeLimit + 1000);
    return answer;
  }
}

// The server's default time limit; ?time-limit=MS in the address sets another.
function timeLimit() {
  const asked = Number(new URLSearchParams(location.search).get('time-limit'));
  return Number.isInteger(asked) && asked > 0 ? asked : 2000;
}

const engine = inBrowser ? new BrowserEngine(timeLimit()) : new ServerEngine();
let editor;
let timer = 0;
let sequence = 0;

function options() {
  return { monitor: $('monitor').checked, scale: Number($('scale').value), trace: $('trace').checked };
}

function schedule() {
  clearTimeout(timer);
  timer = setTimeout(run, DEBOUNCE_MS);
}

async function run() {
  clearTimeout(timer);
  const script = editor.text;
  const o = options();
  const mine = ++sequence;
  document.body.classList.add('running');
  let answer;
  try {
    answer = await engine.run(script, o);
  } catch (e) {
    if (mine === sequence) {
      showStatus(e.message, 'error');
      document.body.classList.remove('running');
    }
    return;
  }
  if (answer === null || mine !== sequence) return;
  document.body.classList.remove('running');
  await show(answer, script, o);
  state.runs++;
}

async function show(answer, script, o) {
  if (!answer.ok) {
    editor.setError(answer.error ? { line: answer.error.line, column: answer.error.column,
                                     message: answer.error.message } : null);
    showStatus(answer.message, 'error');
    $('screen').classList.add('stale');
    return;
  }
  editor.setError(null);
  const picture = $('picture');
  picture.src = `data:image/png;base64,${answer.png}`;
  try { await picture.decode(); } catch { /* shown when loaded */ }
  state.answer = answer;
  state.shownScript = script;
  state.shownAt = performance.now();
  state.screen = screenRows(base64Bytes(answer.pbm));
  $('screen').classList.remove('stale');
  $('screen').classList.toggle('monitor', o.monitor);
  fitPicture();
  const n = answer.statements;
  showStatus(`${n} statement${n === 1 ? '' : 's'} in ${answer.elapsed_ms.toFixed(1)} ms`, 'ok');
  $('output').textContent = answer.output || '(no result lines)';
  const traced = Array.isArray(answer.trace);
  $('trace-title').hidden = !traced;
  $('trace-lines').hidden = !traced;
  if (traced) $('trace-lines').textContent = answer.trace.map((l) => `trace: ${l}`).join('\n');
}

function showStatus(text, kind) {
  const status = $('status');
  status.textContent = text;
  status.className = `status ${kind}`;
}

// The picture at a whole number of device pixels per screen pixel when there is room,
// so every screen pixel shows the same size; smaller screens fit it to their width.
function fitPicture() {
  const picture = $('picture');
  const box = $('screen');
  const style = getComputedStyle(box);
  const room = box.parentElement.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight) -
               parseFloat(style.borderLeftWidth) - parseFloat(style.borderRightWidth);
  const ratio = window.devicePixelRatio || 1;
  const tall = $('screen').classList.contains('monitor') ? 540 / 348 : 1;
  const times = Math.floor((room * ratio) / WIDTH);
  const width = times >= 1 ? (times * WIDTH) / ratio : room;
  picture.style.width = `${width}px`;
  picture.style.height = `${(width * HEIGHT * tall) / WIDTH}px`;
}

// The screen pixel under a point of the picture, as the PNG was drawn: first the
// PNG's own pixel, then the screen pixel it was made from.
function screenPixel(event) {
  const picture = $('picture');
  const rect = picture.getBoundingClientRect();
  const w = picture.naturalWidth || WIDTH;
  const h = picture.naturalHeight || HEIGHT;
  const px = Math.floor(((event.clientX - rect.left) * w) / rect.width);
  const py = Math.floor(((event.clientY - rect.top) * h) / rect.height);
  if (px < 0 || py < 0 || px >= w || py >= h) return null;
  return { column: Math.floor((px * WIDTH) / w), row: Math.floor((py * HEIGHT) / h) };
}

// World units on a screen pixel: the pixel's offset from the screen offset times the
// zoom, from the window's corner; a zoomed pixel covers zoom units each way.
function worldAt(column, row, s) {
  const zoom = s.zoom === 0 ? 1 : s.zoom;
  const x = s.window.xmin + (column - s.offset.x) * zoom;
  const y = s.window.ymin + (row - s.offset.y) * zoom;
  const inside = column >= s.offset.x && row >= s.offset.y &&
                 x <= s.window.xmax && y <= s.window.ymax;
  return { x, y, zoom, inside };
}

function range(v, zoom) {
  return zoom === 1 ? `${v}` : `${v}…${v + zoom - 1}`;
}

function showPointer(event) {
  const p = screenPixel(event);
  if (!p || !state.answer) {
    clearPointer();
    return;
  }
  const s = state.answer.state;
  const w = worldAt(p.column, p.row, s);
  const on = pixelSet(state.screen, p.column, p.row) ? 'set' : 'clear';
  $('readout').innerHTML =
    `<div><span class="label">pixel</span> <b id="pixel">${p.column}, ${p.row}</b> <span class="dim">${on}</span>` +
    `<span class="gap"></span><span class="label">world</span> ` +
    `<b id="world">${range(w.x, w.zoom)}, ${range(w.y, w.zoom)}</b>` +
    (w.inside ? '' : ' <span class="dim">outside the clip window</span>') + '</div>' +
    `<div class="dim">window ${s.window.xmin} ${s.window.ymin} ${s.window.xmax} ${s.window.ymax} · ` +
    `offset ${s.offset.x} ${s.offset.y} · zoom ${s.zoom}</div>`;
  drawLoupe(p);
}

function clearPointer() {
  $('readout').innerHTML = '<div>Point at the screen for its pixel and world coordinates.</div>' +
    '<div class="dim">World units follow the window, offset and zoom the script leaves set.</div>';
  drawLoupe(null);
}

// The 21 x 21 screen pixels around the pointer, 8 times, the centre one outlined.
function drawLoupe(p) {
  const canvas = $('loupe');
  const g = canvas.getContext('2d');
  const cells = 21;
  const size = canvas.width / cells;
  g.fillStyle = '#0b0d10';
  g.fillRect(0, 0, canvas.width, canvas.height);
  if (!p) return;
  const half = (cells - 1) / 2;
  for (let dy = 0; dy < cells; ++dy) {
    for (let dx = 0; dx < cells; ++dx) {
      const c = p.column + dx - half;
      const r = p.row + dy - half;
      if (c < 0 || r < 0 || c >= WIDTH || r >= HEIGHT) {
        g.fillStyle = '#2a2e35';
      } else {
        g.fillStyle = pixelSet(state.screen, c, r) ? '#e8f1ff' : '#14171c';
      }
      g.fillRect(dx * size, dy * size, size - 1, size - 1);
    }
  }
  g.strokeStyle = '#ff9f43';
  g.lineWidth = 2;
  g.strokeRect(half * size - 1, half * size - 1, size + 1, size + 1);
}

// A Gerber or drill file, picked or dropped: converted to a script in the editor, drawn,
// and the conversion's warnings shown above the result lines.
async function openGerber(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  const answer = await engine.gerber(file.name, bytes);
  const warnings = $('gerber-warnings');
  const lines = [...(answer.warnings || [])];
  if (!answer.ok) lines.unshift(answer.message || 'the file could not be converted');
  warnings.textContent = lines.join('\n');
  warnings.hidden = lines.length === 0;
  warnings.classList.toggle('error', !answer.ok);
  if (!answer.ok) {
    showStatus(answer.message, 'error');
    return;
  }
  editor.text = answer.script;
  $('examples').value = '';
  state.exampleName = file.name.replace(/\.[^.]*$/, '');
  store.set('script', answer.script);
  state.gerbers = (state.gerbers || 0) + 1;
  await run();
}

function download(bytes, name, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

function baseName() {
  return state.exampleName ? state.exampleName.replace(/\.doz$/, '') : 'script';
}

async function start() {
  let operations;
  let examples;
  try {
    await engine.start();
    [operations, examples] = await Promise.all([engine.json('ops.json'), engine.json('examples.json')]);
    if (!Array.isArray(operations) || !Array.isArray(examples)) throw new Error(operations.message ?? examples.message);
  } catch (e) {
    showStatus(`The playground could not start: ${e.message}`, 'error');
    return;
  }
  // In the browser a run takes a few milliseconds: every change is sent to the worker
  // at once, before the editor redraws its highlighting (this listener comes first).
  if (inBrowser) $('script').addEventListener('input', () => run());
  editor = new Editor({
    textarea: $('script'), highlight: $('highlight'), gutter: $('gutter'), hint: $('hint'), operations,
  });
  editor.onchange = () => {
    state.exampleName = null;
    store.set('script', editor.text);
    if (!inBrowser) schedule();
  };
  editor.onrun = run;

  const menu = $('examples');
  const custom = new Option('Your script', '');
  menu.append(custom);
  for (const e of examples) menu.append(new Option(e.title ? `${e.name} — ${e.title}` : e.name, e.name));
  menu.addEventListener('change', () => {
    const e = examples.find((x) => x.name === menu.value);
    if (!e) return;
    editor.text = e.text;
    state.exampleName = e.name;
    store.set('script', e.text);
    run();
  });

  for (const [id, key] of [['monitor', 'monitor'], ['trace', 'trace']]) {
    $(id).checked = store.get(key, '0') === '1';
    $(id).addEventListener('change', () => { store.set(key, $(id).checked ? '1' : '0'); run(); });
  }
  $('scale').value = store.get('scale', '1');
  $('scale').addEventListener('change', () => { store.set('scale', $('scale').value); run(); });

  $('download-png').addEventListener('click', () => {
    if (state.answer) download(base64Bytes(state.answer.png), `${baseName()}.png`, 'image/png');
  });
  $('download-pbm').addEventListener('click', () => {
    if (state.answer) download(base64Bytes(state.answer.pbm), `${baseName()}.pbm`, 'image/x-portable-bitmap');
  });
  $('download-script').addEventListener('click', () => {
    download(new TextEncoder().encode(editor.text), `${baseName()}.doz`, 'text/plain');
  });

  $('open-gerber').addEventListener('click', () => $('gerber-file').click());
  $('gerber-file').addEventListener('change', () => {
    const file = $('gerber-file').files[0];
    $('gerber-file').value = '';
    if (file) openGerber(file);
  });
  // A file dropped anywhere on the page is opened the same way.
  document.addEventListener('dragover', (event) => {
    if (event.dataTransfer && [...event.dataTransfer.types].includes('Files')) event.preventDefault();
  });
  document.addEventListener('drop', (event) => {
    const file = event.dataTransfer && event.dataTransfer.files[0];
    if (!file) return;
    event.preventDefault();
    openGerber(file);
  });

  const picture = $('picture');
  picture.addEventListener('mousemove', showPointer);
  picture.addEventListener('mouseleave', clearPointer);
  window.addEventListener('resize', fitPicture);
  drawLoupe(null);

  const saved = store.get('script', null);
  const demo = examples.find((e) => e.name === 'demo.doz') || examples[0];
  if (saved !== null && saved.trim() !== '') {
    editor.text = saved;
    const same = examples.find((e) => e.text === saved);
    menu.value = same ? same.name : '';
    state.exampleName = same ? same.name : null;
  } else if (demo) {
    editor.text = demo.text;
    menu.value = demo.name;
    state.exampleName = demo.name;
  }
  editor.textarea.focus();
  await run();
}

start();
