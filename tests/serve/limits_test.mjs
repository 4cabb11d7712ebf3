// The limits of `doz serve` over loopback: scripts over 1 MB and runs over the time
// limit are refused with a message while other requests are still answered, and a few
// hundred concurrent requests all come back, each with its own right picture.
// Usage: node limits_test.mjs DOZ SOURCE_DIR
import { spawnSync } from 'node:child_process';
import { request } from 'node:http';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { startServer } from './cdp.mjs';
import { pngRows } from './png.mjs';

const [doz] = process.argv.slice(2).map((p) => resolve(p));
const tmp = mkdtempSync(join(tmpdir(), 'doz-limits-'));
const MB = 1 << 20;
// Long enough that a small script sent while a long one runs comes back well within it,
// even on a machine busy with other work.
const TIME_LIMIT_MS = 3000;
let passed = 0;
function check(ok, what, detail = '') {
  if (!ok) throw new Error(`${what}${detail ? `: ${detail}` : ''}`);
  ++passed;
  console.log(`ok ${passed} - ${what}`);
}

function dozRun(script, name) {
  const file = join(tmp, `${name}.doz`);
  writeFileSync(file, script);
  const r = spawnSync(doz, ['run', file, '--pbm', `${file}.pbm`], { encoding: 'utf8' });
  if (r.status !== 0) throw new Error(`doz run ${name}: ${r.stderr}`);
  return { stdout: r.stdout, rows: readFileSync(`${file}.pbm`).subarray('P4\n720 348\n'.length) };
}

async function post(base, script, query = '', headers = {}) {
  const started = Date.now();
  const response = await fetch(`${base}run${query}`, { method: 'POST', body: script, headers });
  const text = await response.text();
  let json = null;
  try { json = JSON.parse(text); } catch { /* checked by the caller */ }
  return { status: response.status, json, text, ms: Date.now() - started };
}

// A raw request with headers of our choosing (fetch sets Host itself).
function raw(base, method, path, headers, body = '') {
  const url = new URL(path, base);
  return new Promise((done, fail) => {
    const r = request({ host: url.hostname, port: url.port, method, path: url.pathname, headers }, (res) => {
      let text = '';
      res.on('data', (c) => { text += c; });
      res.on('end', () => done({ status: res.statusCode, text }));
    });
    r.on('error', fail);
    r.end(body);
  });
}

const opening = 'open_graphics _ 1 _\nset_clip_window 0 0 719 347\n';
const small = `${opening}fill_rect 10 10 50 30\nget_zoom\n`;

const server = await startServer(doz, ['--time-limit', String(TIME_LIMIT_MS)]);
try {
  const base = server.url;

  // Size: exactly 1 MB runs, one byte more is refused with its size and the limit.
  const filler = (n) => `${opening}${'#'.repeat(n - opening.length - 1)}\n`;
  const exact = await post(base, filler(MB));
  check(exact.status === 200 && exact.json?.ok, 'a script of exactly 1 MB runs', `${exact.status}`);
  const over = await post(base, filler(MB + 1));
  check(over.status === 413 && over.json?.refusal === 'too-large' && over.json.message.includes(`${MB + 1} bytes`) &&
        over.json.message.includes(`${MB} bytes`), 'one byte over 1 MB is refused, saying why', over.text.slice(0, 300));
  const huge = await post(base, filler(8 * MB));
  check(huge.status === 413 && huge.json?.refusal === 'too-large' && /at most 1048576 bytes/.test(huge.json.message),
        'a body far over the limit is refused with a message too', huge.text.slice(0, 300));
  check((await post(base, small)).json?.ok, 'the server answers after the refusals');
  // Whatever the body is labelled (curl labels it a form), it is the script as it is.
  const form = await post(base, `${small}bitmap_text "a+b&c=%41" 1 1\n${'# more than 8 KB\n'.repeat(1000)}`, '',
                          { 'Content-Type': 'application/x-www-form-urlencoded' });
  check(form.status === 200 && form.json?.statements === 5, 'a script sent as a form runs as it is', form.text.slice(0, 200));

  // Time: a dot grid of every pixel, sixty thousand times, runs for half a minute or
  // more unless stopped. While it runs, a small script is answered.
  const slowLines = 60000;
  const slow = `${opening}${'dot_grid 1\n'.repeat(slowLines)}`;
  const long = post(base, slow);
  await new Promise((r) => setTimeout(r, 50));
  const meanwhile = await post(base, small);
  const stopped = await long;
  check(meanwhile.json?.ok, 'a small script is answered while a long one runs');
  check(stopped.status === 422 && stopped.json?.refusal === 'too-long' &&
        stopped.json.message.includes(`longer than ${TIME_LIMIT_MS} ms`), 'the long run is refused, saying why',
        stopped.text.slice(0, 300));
  // On a loaded machine reading the script and setting up the PC may use up the time
  // before the second statement: the first one always runs, and the stop comes before
  // the line after the last one that ran.
  const ran = stopped.json.statements;
  check(ran >= 1 && ran < slowLines + 2 && stopped.json.message.includes(`before line ${ran + 1} (${ran} of ${slowLines + 2}`),
        'the long run was stopped between statements', `${ran} statements ran: ${stopped.json.message}`);
  check(meanwhile.ms < stopped.ms, 'the small script came back first', `${meanwhile.ms} ms vs ${stopped.ms} ms`);
  check((await post(base, small)).json?.ok, 'the server answers after the long run');

  // Concurrency: 300 requests at once, each its own script (a box at its own place and
  // a line of its own), none lost, each answered with its own picture and lines.
  const count = 300;
  const scripts = [];
  for (let i = 0; i < count; ++i) {
    const x = (i * 7) % 680;
    const y = (i * 13) % 300;
    scripts.push(`${opening}fill_rect ${x} ${y} ${x + 3 + (i % 30)} ${y + 2 + (i % 40)}\n` +
                 `line 0 ${i} 719 ${347 - i}\nset_zoom ${1 + (i % 3)}\nget_zoom\n`);
  }
  const expected = scripts.map((s, i) => dozRun(s, `c${i}`));
  const started = Date.now();
  const answers = await Promise.all(scripts.map((s) => post(base, s).catch((e) => ({ error: e }))));
  const seconds = (Date.now() - started) / 1000;
  const lost = answers.filter((a) => a.error || a.status !== 200 || !a.json?.ok).length;
  check(lost === 0, `all ${count} concurrent requests answered (in ${seconds.toFixed(2)} s)`,
        `${lost} failed: ${answers.find((a) => a.error || !a.json?.ok)?.error ?? ''}`);
  let wrong = 0;
  answers.forEach((a, i) => {
    const png = pngRows(Buffer.from(a.json.png, 'base64'));
    const pbm = Buffer.from(a.json.pbm, 'base64').subarray('P4\n720 348\n'.length);
    if (png.width !== 720 || png.height !== 348 || !png.rows.equals(expected[i].rows) ||
        !pbm.equals(expected[i].rows) || a.json.output !== expected[i].stdout ||
        a.json.state.zoom !== 1 + (i % 3)) ++wrong;
  });
  check(wrong === 0, 'every concurrent answer holds its own script\'s picture, lines and zoom', `${wrong} wrong`);

  // Shapes: the PNG's size follows scale and monitor.
  const shaped = await post(base, small, '?scale=2&monitor=1&trace=1');
  const shape = pngRows(Buffer.from(shaped.json.png, 'base64'));
  check(shape.width === 1440 && shape.height === 1080 && shaped.json.width === 1440 && shaped.json.height === 1080,
        'scale 2 with monitor proportions gives 1440 x 1080', `${shape.width} x ${shape.height}`);
  check(Array.isArray(shaped.json.trace) && shaped.json.trace.some((l) => l.startsWith('out 0x3B8')),
        'the trace is answered when asked');
  check((await post(base, small, '?scale=17')).status === 400, 'a scale over 16 is refused');
  // Only this machine's names, and only the page's own origin may run scripts.
  const port = new URL(base).port;
  const foreignHost = await raw(base, 'GET', '/', { Host: `pages.example:${port}` });
  check(foreignHost.status === 403 && foreignHost.text.includes('addressed to this machine'),
        'a request for another host name is refused', `${foreignHost.status}`);
  const foreignOrigin = await raw(base, 'POST', '/run', { Host: `127.0.0.1:${port}`, Origin: 'http://pages.example' }, small);
  check(foreignOrigin.status === 403 && foreignOrigin.text.includes('its own page'),
        'a script sent from another origin is refused', `${foreignOrigin.status}`);
  const ownOrigin = await raw(base, 'POST', '/run', { Host: `localhost:${port}`, Origin: `http://localhost:${port}` }, small);
  check(ownOrigin.status === 200, 'a script from the page\'s own origin runs', `${ownOrigin.status} ${ownOrigin.text.slice(0, 200)}`);
  const page = await fetch(base);
  check(page.status === 200 && (await page.text()).includes('<textarea'), 'the page is served');
  check((await fetch(`${base}../../etc/passwd`)).status === 404 && (await fetch(`${base}nothing.html`)).status === 404,
        'only the embedded files are served');
} catch (e) {
  console.error(`FAIL: ${e.message}`);
  process.exitCode = 1;
} finally {
  const code = await server.stop();
  if (code !== 0) {
    console.error(`FAIL: doz serve exited with ${code} on SIGTERM: ${server.errors()}`);
    process.exitCode = 1;
  }
  rmSync(tmp, { recursive: true, force: true });
}
console.log(`${passed} passed, ${process.exitCode ? 1 : 0} failed`);
