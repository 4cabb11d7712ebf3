// Measures the memory of `doz serve` while many clients at once each post a script
// that is one long line of arguments: its size idle, its peak (VmHWM) and its size
// once idle again after each round (VmRSS), in MB.
// Usage: node scripts/serve_memory.mjs DOZ [CLIENTS=30] [SCRIPT_BYTES=1048000] [ROUNDS=3] [SHAPE=args]
// SHAPE `comment` sends one long comment line instead, which the reader keeps nothing
// of: what is left is what the server itself holds (bodies, sessions, answers). SHAPE
// `trace` sends open/close pairs and asks for the trace, the most a script's answer
// can carry.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { startServer } from '../tests/serve/cdp.mjs';

const [dozArg, clientsArg, bytesArg, roundsArg, shapeArg] = process.argv.slice(2);
if (!dozArg) {
  console.error('usage: node scripts/serve_memory.mjs DOZ [CLIENTS] [SCRIPT_BYTES] [ROUNDS]');
  process.exit(2);
}
const clients = Number(clientsArg ?? 30);
const scriptBytes = Number(bytesArg ?? 1048000);
const rounds = Number(roundsArg ?? 3);
const MB = 1 << 20;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function status(pid, field) {
  const m = new RegExp(`${field}:\\s+(\\d+) kB`).exec(readFileSync(`/proc/${pid}/status`, 'utf8'));
  return Number(m[1]) * 1024;
}
const mb = (b) => (b / MB).toFixed(1);

// open_graphics, then one fill_rect line of arguments (or one comment) up to the size asked for.
const comment = shapeArg === 'comment';
const traced = shapeArg === 'trace';
const head = comment ? 'open_graphics _ 1 _\n#' : 'open_graphics _ 1 _\nfill_rect';
const pair = 'open_graphics _ 1 _\nclose_graphics\n';
const script = traced ? pair.repeat(Math.floor(scriptBytes / pair.length))
  : `${head}${(comment ? '##' : ' 1').repeat(Math.floor((scriptBytes - head.length - 1) / 2))}\n`;
const shapeName = traced ? 'open/close pairs with their trace' : `one ${comment ? 'comment' : 'argument'} line`;

// The pairs run long: a time limit that lets each one finish.
const server = await startServer(resolve(dozArg), traced ? ['--time-limit', '60000'] : []);
const pid = server.child.pid;
try {
  await sleep(500);
  const idle = status(pid, 'VmRSS');
  console.log(`idle: ${mb(idle)} MB; ${clients} clients x ${script.length} bytes (${shapeName}), ${rounds} rounds`);
  for (let round = 1; round <= rounds; ++round) {
    let highest = 0;
    const sampler = setInterval(() => { highest = Math.max(highest, status(pid, 'VmRSS')); }, 5);
    const started = Date.now();
    const answers = await Promise.all(Array.from({ length: clients }, () =>
      fetch(`${server.url}run${traced ? '?trace=1' : ''}`, { method: 'POST', body: script }).then(async (r) => ({ status: r.status, text: await r.text() }))));
    const seconds = (Date.now() - started) / 1000;
    clearInterval(sampler);
    await sleep(1000);
    const statuses = [...new Set(answers.map((a) => a.status))].join(',');
    console.log(`round ${round}: answered ${answers.length} (status ${statuses}) in ${seconds.toFixed(2)} s; ` +
                `sampled peak ${mb(highest)} MB, VmHWM ${mb(status(pid, 'VmHWM'))} MB, ` +
                `1 s after ${mb(status(pid, 'VmRSS'))} MB`);
  }
  console.log(`idle again: ${mb(status(pid, 'VmRSS'))} MB (was ${mb(idle)} MB)`);
} finally {
  await server.stop();
}
