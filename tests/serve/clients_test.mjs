// `doz serve` against slow and hostile clients over loopback: sixty connections that
// trickle their request never hold up a normal one and are dropped at the request
// deadline; a chunked body over the cap ends its connection before it is sent whole,
// without the server holding it; thirty 1 MB scripts at once leave the server at its idle size;
// and a second server on a port in use fails instead of sharing it.
// Usage: node clients_test.mjs DOZ SOURCE_DIR
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { connect } from 'node:net';
import { resolve } from 'node:path';
import { startServer } from './cdp.mjs';

const [doz] = process.argv.slice(2).map((p) => resolve(p));
const MB = 1 << 20;
let passed = 0;
function check(ok, what, detail = '') {
  if (!ok) throw new Error(`${what}${detail ? `: ${detail}` : ''}`);
  ++passed;
  console.log(`ok ${passed} - ${what}`);
}

const small = 'open_graphics _ 1 _\nfill_rect 10 10 50 30\nget_zoom\n';
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The server's peak memory so far, or what it holds now [bytes].
function memory(pid, field = 'VmHWM') {
  const m = new RegExp(`${field}:\\s+(\\d+) kB`).exec(readFileSync(`/proc/${pid}/status`, 'utf8'));
  return Number(m[1]) * 1024;
}
const peakMemory = (pid) => memory(pid);
// The sanitizer's allocator keeps freed memory on purpose, so sizes are not checked there.
const sanitized = readFileSync(doz).includes('__asan_init');

// A raw connection that records what the server sends and when it closes.
function open(port) {
  return new Promise((done, fail) => {
    const s = connect({ host: '127.0.0.1', port }, () => done(s));
    s.received = '';
    s.gone = false;
    s.on('data', (d) => { s.received += d; });
    s.on('close', () => { s.gone = true; });
    s.on('error', () => {});  // a reset shows as a close
    s.once('error', fail);
  });
}

const server = await startServer(doz);
try {
  const base = server.url;
  const port = Number(new URL(base).port);
  const host = `Host: 127.0.0.1:${port}\r\n`;

  // Sixty clients each send a line every 2 s and would take two minutes to finish: 45
  // trickle their headers, 15 their body. None of them may take a worker.
  const slow = [];
  for (let i = 0; i < 60; ++i) {
    const s = await open(port);
    s.write(i % 4 === 3 ? `POST /run HTTP/1.1\r\n${host}Content-Length: 1000\r\n\r\n#` : `POST /run HTTP/1.1\r\n${host}`);
    slow.push(s);
  }
  let drips = 0;
  const dripper = setInterval(() => {
    if (++drips > 60) return;
    slow.forEach((s, i) => { if (!s.gone) s.write(i % 4 === 3 ? '#' : `X-Slow-${drips}: ${i}\r\n`); });
  }, 2000);
  try {
    await sleep(500);
    const started = Date.now();
    const answer = await fetch(`${base}run`, { method: 'POST', body: small });
    const json = await answer.json();
    const ms = Date.now() - started;
    const openNow = slow.filter((s) => !s.gone).length;
    check(answer.status === 200 && json.ok, `a normal request is answered beside 60 slow clients (in ${ms} ms)`);
    check(openNow === 60, 'every slow client was still connected when it was answered', `${openNow} of 60 open`);
    // The whole request must arrive within the deadline: each slow client is closed,
    // without an answer, long before it could have finished (at about 10 s; the bound
    // here is generous, the drips would go on for two minutes).
    const deadline = Date.now() + 30000;
    while (slow.some((s) => !s.gone) && Date.now() < deadline) await sleep(200);
    const closed = slow.filter((s) => s.gone && s.received === '').length;
    check(closed === 60, 'every slow client is closed at the request deadline, without an answer',
          `${closed} of 60; one got ${JSON.stringify(slow.find((s) => !s.gone || s.received)?.received.slice(0, 80))}`);
    check((await (await fetch(`${base}run`, { method: 'POST', body: small })).json()).ok,
          'the server answers as before once they are gone');
  } finally {
    clearInterval(dripper);
    slow.forEach((s) => s.destroy());
  }

  // A chunked body of 64 MiB declares no length to refuse before it is read: once it
  // passes the 1 MB cap the connection is closed, while most of the body is still
  // unsent, and the server never holds it.
  const peakBefore = peakMemory(server.child.pid);
  const chunked = await open(port);
  chunked.write(`POST /run HTTP/1.1\r\n${host}Transfer-Encoding: chunked\r\n\r\n`);
  const piece = Buffer.concat([Buffer.from(`${MB.toString(16)}\r\n`), Buffer.alloc(MB, 0x23), Buffer.from('\r\n')]);
  let sent = 0;
  while (sent < 64 && !chunked.received && !chunked.gone) {
    ++sent;
    if (!chunked.write(piece)) {
      await new Promise((r) => {
        const events = ['drain', 'data', 'close'];
        const done = () => { events.forEach((e) => chunked.off(e, done)); r(); };
        events.forEach((e) => chunked.on(e, done));
      });
    }
  }
  if (sent === 64) chunked.write('0\r\n\r\n');
  for (const until = Date.now() + 30000; !chunked.gone && !chunked.received.includes('}') && Date.now() < until;) await sleep(20);
  const refusal = chunked.received;
  chunked.destroy();
  const peakGrowth = peakMemory(server.child.pid) - peakBefore;
  check(chunked.gone && refusal === '', 'a chunked body over 1 MB ends its connection', refusal.slice(0, 200));
  check(sent < 32, `the connection ended before the body was sent whole (${sent} MiB of 64 sent)`, `${sent} MiB of 64 sent first`);
  check(peakGrowth < 16 * MB, `the server did not hold the body (peak grew ${(peakGrowth / MB).toFixed(1)} MB)`, `peak memory grew by ${(peakGrowth / MB).toFixed(1)} MB`);

  // A declared length over the cap is refused at once, with its size, and unread.
  const declared = await open(port);
  declared.write(`POST /run HTTP/1.1\r\n${host}Content-Length: ${64 * MB}\r\n\r\n`);
  while (!declared.gone && !declared.received.includes('}')) await sleep(20);
  declared.destroy();
  check(declared.received.startsWith('HTTP/1.1 413 ') && declared.received.includes(`the script is ${64 * MB} bytes`),
        'a Content-Length over 1 MB is refused before its body', declared.received.slice(0, 200));

  // Thirty clients at once each post a 1 MB script (one comment line, of which the
  // reader keeps nothing): the server holds little more than the bodies, and once idle
  // it gives the memory back instead of keeping its busiest size.
  if (!sanitized) {
    const pid = server.child.pid;
    const post = (body) => fetch(`${base}run`, { method: 'POST', body }).then((r) => r.status);
    await Promise.all(Array.from({ length: 30 }, () => post(small)));
    const warm = memory(pid, 'VmRSS');
    const big = `open_graphics _ 1 _\n#${'#'.repeat(MB - 100)}\n`;
    const statuses = await Promise.all(Array.from({ length: 30 }, () => post(big)));
    let now = memory(pid, 'VmRSS');
    for (let i = 0; i < 300 && now > warm + 8 * MB; ++i) {
      await sleep(100);
      now = memory(pid, 'VmRSS');
    }
    check(statuses.every((st) => st === 200) && memory(pid) < 100 * MB,
          `30 scripts of 1 MB at once are answered within 100 MB (peak ${(memory(pid) / MB).toFixed(1)} MB)`);
    check(now <= warm + 8 * MB, `the server returns to its idle size (${(warm / MB).toFixed(1)} MB before, ` +
          `${(now / MB).toFixed(1)} MB after)`);
  }

  // A second server on the same port fails with a message; the first one keeps serving.
  const second = spawnSync(doz, ['serve', '--port', String(port)], { encoding: 'utf8', timeout: 60000 });
  check(second.status === 1 && second.stderr.includes(`port ${port} is in use`),
        'a second server on a port in use fails', `exit ${second.status}: ${second.stderr}${second.stdout}`);
  check((await (await fetch(`${base}run`, { method: 'POST', body: small })).json()).ok, 'the first server still answers');
} catch (e) {
  console.error(`FAIL: ${e.message}`);
  process.exitCode = 1;
} finally {
  const code = await server.stop();
  if (code !== 0) {
    console.error(`FAIL: doz serve exited with ${code} on SIGTERM: ${server.errors()}`);
    process.exitCode = 1;
  }
}
console.log(`${passed} passed, ${process.exitCode ? 1 : 0} failed`);
