// `doz serve` under attack over loopback: scripts that break the DOS arena are answered
// and leave the workers free (sixteen of them once hung every worker for good); the
// page's files come back while every worker runs a long script; an answer's trace is
// bounded; a duplicate Host or Origin is refused; a 404 is never sniffed; and SIGTERM
// ends the server promptly whatever its workers are doing.
// Usage: node hostile_test.mjs DOZ SOURCE_DIR
import { connect } from 'node:net';
import { resolve } from 'node:path';
import { startServer } from './cdp.mjs';

const [doz] = process.argv.slice(2).map((p) => resolve(p));
let passed = 0;
function check(ok, what, detail = '') {
  if (!ok) throw new Error(`${what}${detail ? `: ${detail}` : ''}`);
  ++passed;
  console.log(`ok ${passed} - ${what}`);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function post(base, script, query = '') {
  // Bounded, so that a server that never answers fails the test instead of hanging it.
  const response = await fetch(`${base}run${query}`, { method: 'POST', body: script, signal: AbortSignal.timeout(90000) });
  const text = await response.text();
  let json = null;
  try { json = JSON.parse(text); } catch { /* checked by the caller */ }
  return { status: response.status, json, text, headers: response.headers, at: Date.now() };
}

// A raw request whose headers are sent exactly as given: the status and the answer.
function raw(port, lines, body = '') {
  return new Promise((done, fail) => {
    const s = connect({ host: '127.0.0.1', port }, () => {
      s.write(`POST /run HTTP/1.1\r\n${lines.map(([n, v]) => `${n}: ${v}\r\n`).join('')}` +
              `Content-Length: ${body.length}\r\n\r\n${body}`);
    });
    let text = '';
    s.on('data', (d) => { text += d; });
    s.on('end', () => done({ status: Number(text.slice(9, 12)), text }));
    s.on('error', fail);
  });
}

// The five lines that set the filler block's size to 0xFFFF through open_graphics's
// segment word; the filler's control block sits below the segment the trace shows.
async function brokenArenaScript(base) {
  const traced = await post(base, 'open_graphics _ 1 _\n', '?trace=1');
  const filler = /^dos 48h allocate 0x[0-9A-F]+ -> 0x([0-9A-F]+)$/.exec(traced.json.trace[1])[1];
  const mcb = (parseInt(filler, 16) - 1).toString(16).toUpperCase().padStart(4, '0');
  return `open_graphics _ 1 _\nopen_graphics ${mcb}:0003 1 _\nopen_graphics ${mcb}:0004 1 _\nclose_graphics\nopen_graphics _ 1 _\n`;
}

const opening = 'open_graphics _ 1 _\nset_clip_window 0 0 719 347\n';
// A dot grid of every pixel, sixty thousand times: far past a 4 s limit on any machine
// (five thousand ran in about 4 s here).
const longScript = `${opening}${'dot_grid 1\n'.repeat(60000)}`;

// The long scripts below run for their whole limit while the small JSON is asked for.
const server = await startServer(doz, ['--time-limit', '4000']);
try {
  const base = server.url;
  const port = Number(new URL(base).port);

  const broken = await brokenArenaScript(base);
  const answers = await Promise.all(Array.from({ length: 32 }, () => post(base, broken)));
  check(answers.every((a) => a.status === 200 && a.json.output.endsWith('segment=0x0000 status=7\n')),
        '32 scripts that break the DOS arena are answered, the last open refused with error 7',
        answers.map((a) => a.text.slice(0, 120)).find((t) => !t.includes('status=7')));
  check((await post(base, 'get_zoom\n')).json?.ok, 'the workers are free afterwards');

  // 40 long scripts at once, more than there are workers: the small JSON is answered
  // while they still run. (scripts/serve_latency.mjs measures 120.)
  const longs = Array.from({ length: 40 }, () => post(base, longScript));
  await sleep(300);
  const asked = Date.now();
  const ops = await fetch(`${base}ops.json`);
  const opsAt = Date.now();
  check(ops.status === 200 && (await ops.json()).length > 50, 'GET /ops.json is answered beside 40 long scripts');
  const done = await Promise.all(longs);
  const firstLong = Math.min(...done.filter((a) => a.status === 422).map((a) => a.at));
  const first = done.find((a) => a.at === firstLong);
  console.log(`# GET /ops.json took ${opsAt - asked} ms; the first long script stopped ${firstLong - asked} ms after it was asked: ${first?.json?.message}`);
  check(opsAt <= firstLong, 'it came back before any long script was stopped');
  const statuses = done.map((a) => a.status);
  check(statuses.every((st) => st === 422 || st === 503), 'every long script is stopped or refused as busy', [...new Set(statuses)].join(','));
  const busy = done.find((a) => a.status === 503);
  if (busy) check(busy.headers.get('retry-after') === '1' && busy.json?.refusal === 'busy', 'a busy refusal says when to try again');

  // The trace of a large script is cut at 1 MiB, with a line saying so.
  const pairs = `${'open_graphics _ 1 _\nclose_graphics\n'.repeat(5000)}`;
  const traced = await post(base, pairs, '?trace=1');
  check(traced.status === 200 && Array.isArray(traced.json?.trace), 'a script of open/close pairs with its trace runs',
        traced.text.slice(0, 300));
  const bytes = traced.json.trace.reduce((n, l) => n + l.length + 1, 0);
  check(traced.status === 200 && bytes <= (1 << 20) + 200 && traced.json.trace.at(-1).startsWith('trace cut here'),
        `the trace of ${pairs.length} bytes of open/close pairs is cut at 1 MiB (answer ${(traced.text.length / (1 << 20)).toFixed(1)} MB)`);

  // Headers given twice, and the 404's type.
  const twoHosts = await raw(port, [['Host', `127.0.0.1:${port}`], ['Host', 'pages.example']], 'get_zoom\n');
  check(twoHosts.status === 400 && twoHosts.text.includes('more than one Host'), 'two Host headers are refused', `${twoHosts.status} ${twoHosts.text}`);
  const twoOrigins = await raw(port, [['Host', `127.0.0.1:${port}`], ['Origin', `http://127.0.0.1:${port}`],
                                      ['Origin', 'http://pages.example']], 'get_zoom\n');
  check(twoOrigins.status === 400 && twoOrigins.text.includes('more than one Origin'), 'two Origin headers are refused', `${twoOrigins.status}`);
  const missing = await fetch(`${base}%3Cscript%3E.html`);
  check(missing.status === 404 && missing.headers.get('x-content-type-options') === 'nosniff' &&
        missing.headers.get('content-type').startsWith('text/plain'), 'a 404 is plain text the browser must not sniff');
} catch (e) {
  console.error(`FAIL: ${e.message}`);
  process.exitCode = 1;
} finally {
  const code = await Promise.race([server.stop(), sleep(20000).then(() => 'still running 20 s after SIGTERM')]);
  if (code !== 0) server.child.kill('SIGKILL');
  if (code !== 0) {
    console.error(`FAIL: doz serve exited with ${code} on SIGTERM: ${server.errors()}`);
    process.exitCode = 1;
  }
}

// SIGTERM while every worker runs a script allowed ten minutes: the server ends at the
// workers' next statement (it used to wait for them to finish).
const patient = await startServer(doz, ['--time-limit', '600000']);
try {
  const endless = `${opening}${'dot_grid 1\n'.repeat(60000)}`;
  const runs = Array.from({ length: 40 }, () => post(patient.url, endless).catch(() => null));
  await sleep(1000);
  const signalled = Date.now();
  const stopped = patient.stop();
  const code = await Promise.race([stopped, sleep(20000).then(() => 'hung')]);
  const ms = Date.now() - signalled;
  if (code === 'hung') patient.child.kill('SIGKILL');
  check(code === 0, `SIGTERM ends the server while every worker runs (in ${ms} ms)`, `exit ${code} after ${ms} ms`);
  await Promise.all(runs);
} catch (e) {
  console.error(`FAIL: ${e.message}`);
  process.exitCode = 1;
}
console.log(`${passed} passed, ${process.exitCode ? 1 : 0} failed`);
