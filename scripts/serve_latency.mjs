// Measures how long a normal GET takes on `doz serve` beside a crowd: COUNT slow
// clients that each send one byte of their request every 3 s (`slow`), or COUNT POSTs
// of a script that runs to the 2 s time limit (`long`). Prints the GET's latency in ms
// (three GETs, a second apart, once the crowd is in place).
// Usage: node scripts/serve_latency.mjs DOZ slow|long [COUNT=900 or 120]
import { connect } from 'node:net';
import { resolve } from 'node:path';
import { startServer } from '../tests/serve/cdp.mjs';

const [dozArg, shape, countArg] = process.argv.slice(2);
if (!dozArg || (shape !== 'slow' && shape !== 'long')) {
  console.error('usage: node scripts/serve_latency.mjs DOZ slow|long [COUNT]');
  process.exit(2);
}
const count = Number(countArg ?? (shape === 'slow' ? 900 : 120));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const server = await startServer(resolve(dozArg));
const port = Number(new URL(server.url).port);
const sockets = [];
const posts = [];
let dripper = null;
async function timedGet(path) {
  const started = Date.now();
  try {
    const r = await fetch(`${server.url}${path}`, { signal: AbortSignal.timeout(60000) });
    await r.text();
    return `${Date.now() - started} ms (status ${r.status})`;
  } catch (e) {
    return `no answer in ${Date.now() - started} ms (${e.name})`;
  }
}
try {
  if (shape === 'slow') {
    const request = `GET / HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nX-Slow: ${'x'.repeat(200)}\r\n\r\n`;
    for (let i = 0; i < count; ++i) {
      const s = connect({ host: '127.0.0.1', port });
      s.on('error', () => {});
      s.sent = 0;
      sockets.push(s);
    }
    const drip = () => sockets.forEach((s) => { if (!s.destroyed && s.sent < request.length) s.write(request[s.sent++]); });
    drip();
    dripper = setInterval(drip, 3000);
    await sleep(5000);
  } else {
    const script = `open_graphics _ 1 _\nset_clip_window 0 0 719 347\n${'dot_grid 1\n'.repeat(5000)}`;
    for (let i = 0; i < count; ++i)
      posts.push(fetch(`${server.url}run`, { method: 'POST', body: script }).then((r) => r.status, () => 'error'));
    await sleep(500);
  }
  for (let i = 0; i < 3; ++i) {
    console.log(`GET ${shape === 'slow' ? '/' : '/ops.json'} beside ${count} ${shape === 'slow' ? 'slow clients' : 'long scripts'}: ` +
                `${await timedGet(shape === 'slow' ? '' : 'ops.json')}`);
    await sleep(1000);
  }
  if (posts.length) {
    const statuses = await Promise.all(posts);
    const tally = {};
    for (const st of statuses) tally[st] = (tally[st] ?? 0) + 1;
    console.log(`the long scripts were answered: ${JSON.stringify(tally)}`);
  }
} finally {
  if (dripper) clearInterval(dripper);
  sockets.forEach((s) => s.destroy());
  await Promise.race([server.stop(), sleep(5000).then(() => server.child.kill('SIGKILL'))]);
}
