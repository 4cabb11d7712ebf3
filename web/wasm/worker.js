// The playground's scripts run here, off the page's thread: the driver, the script
// reader and the picture writers compiled to WebAssembly (doz.js, doz.wasm) answer
// each request with the JSON `doz serve` gives for it. Started by web/app.js, which
// ends and restarts it when a run outlasts the time limit or is overtaken.
importScripts('doz.js');

let ready = null;  // the module's instance, once the page sent the compiled module

function start(compiled) {
  ready = createDozModule({
    // The page compiled doz.wasm once; every worker instantiates that module.
    instantiateWasm(imports, done) {
      WebAssembly.instantiate(compiled, imports).then((instance) => done(instance, compiled));
      return {};
    },
  });
}

function text(m, pointer) { return m.UTF8ToString(pointer); }

function run(m, { script, scale, monitor, trace, timeLimit }) {
  const bytes = new TextEncoder().encode(script);
  const at = m._malloc(bytes.length + 1);
  m.HEAPU8.set(bytes, at);
  try {
    return text(m, m._doz_run(at, bytes.length, scale, monitor ? 1 : 0, trace ? 1 : 0, timeLimit));
  } finally {
    m._free(at);
  }
}

function gerber(m, { name, bytes }) {
  const label = new TextEncoder().encode(`${name}\0`);
  const at = m._malloc(bytes.length + label.length + 1);
  m.HEAPU8.set(label, at);
  m.HEAPU8.set(bytes, at + label.length);
  try {
    return text(m, m._doz_gerber(at, at + label.length, bytes.length));
  } finally {
    m._free(at);
  }
}

self.onmessage = async ({ data }) => {
  if (data.module) {
    start(data.module);
    return;
  }
  try {
    const m = await ready;
    let json;
    if (data.kind === 'run') json = run(m, data);
    else if (data.kind === 'gerber') json = gerber(m, data);
    else if (data.kind === 'operations') json = text(m, m._doz_operations());
    else json = text(m, m._doz_examples());
    self.postMessage({ id: data.id, json });
  } catch (e) {
    // The module stopped (it could not load, or ran out of memory): it answers nothing
    // more, so the page starts another worker.
    const answer = { ok: false, refusal: 'session', message: `the driver stopped in the browser: ${e}` };
    self.postMessage({ id: data.id, json: JSON.stringify(answer), failed: true });
  }
};
