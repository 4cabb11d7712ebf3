// The playground in a real headless browser: types a script into the page and checks
// the picture pixel for pixel against `doz run` of the same script, the result lines,
// the mark of a broken line, the coordinates under the pointer, every example from the
// menu, a script that runs past the time limit, a Gerber file dropped on the page, and
// the downloads.
// Usage: node browser_test.mjs DOZ SOURCE_DIR [--static WEB_DIR]
// With --static the page is the static build (WEB_DIR, the driver on WebAssembly)
// served by a plain file server, and the time from a keystroke to the new picture of
// the demonstration is measured and printed.
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { Browser, findChromium, startServer, startStaticServer } from './cdp.mjs';
import { pngRows } from './png.mjs';

const args = process.argv.slice(2);
const staticAt = args.indexOf('--static');
const webDir = staticAt >= 0 ? resolve(args[staticAt + 1]) : null;
const [doz, source] = args.filter((_, i) => staticAt < 0 || (i !== staticAt && i !== staticAt + 1)).map((p) => resolve(p));
if (!findChromium()) {
  if (process.env.CI) {
    console.error('FAIL: chromium is not installed, and CI must run the browser test');
    process.exit(1);
  }
  console.log('SKIP: chromium not found (apt-get install chromium); the browser test did not run');
  process.exit(77);
}

const tmp = mkdtempSync(join(tmpdir(), 'doz-browser-'));
let passed = 0;
function check(ok, what, detail = '') {
  if (!ok) throw new Error(`${what}${detail ? `: ${detail}` : ''}`);
  ++passed;
  console.log(`ok ${passed} - ${what}`);
}

// What `doz run` makes of a script: its PBM rows (after the header), stdout and stderr.
function dozRun(script) {
  const file = join(tmp, 'script.doz');
  writeFileSync(file, script);
  const r = spawnSync(doz, ['run', 'script.doz', '--pbm', 'out.pbm'], { cwd: tmp, encoding: 'utf8' });
  const rows = r.status === 0 ? readFileSync(join(tmp, 'out.pbm')).subarray('P4\n720 348\n'.length) : null;
  return { status: r.status, stdout: r.stdout, stderr: r.stderr, rows };
}

// The picture the page shows, read back through a canvas and packed like PBM rows.
const readPicture = `(() => {
  const img = document.getElementById('picture');
  const c = document.createElement('canvas');
  c.width = img.naturalWidth; c.height = img.naturalHeight;
  const g = c.getContext('2d');
  g.drawImage(img, 0, 0);
  const d = g.getImageData(0, 0, c.width, c.height).data;
  const stride = Math.ceil(c.width / 8);
  const rows = new Uint8Array(stride * c.height);
  for (let y = 0; y < c.height; ++y)
    for (let x = 0; x < c.width; ++x)
      if (d[(y * c.width + x) * 4] > 127) rows[y * stride + (x >> 3)] |= 0x80 >> (x & 7);
  let s = '';
  for (const b of rows) s += String.fromCharCode(b);
  return { width: c.width, height: c.height, rows: btoa(s) };
})()`;

function differences(a, b) {
  let n = 0;
  for (let i = 0; i < Math.max(a.length, b.length); ++i) if (a[i] !== b[i]) ++n;
  return n;
}

const shown = (script) => `window.playground.shownScript === ${JSON.stringify(script)} && ` +
                          `document.getElementById('picture').complete`;

// Windowed and zoomed so that the pointer's world coordinates are worth checking:
// world (120, 220) is 20 units right of and below the window's corner, 10 pixels at
// zoom 2, and the offset adds (10, 20): pixel (20, 30).
const script = [
  '# typed by the browser test',
  'open_graphics _ 2 _',
  'set_clip_window 100 200 819 547',
  'set_screen_offset 10 20',
  'set_zoom 2',
  'fill_rect 120 220 300 260',
  'line 100 200 819 547',
  'bitmap_text "doz serve" 400 400',
  'get_zoom',
  '',
].join('\n');

// The time from a key press in the editor to the new picture on the screen, for the
// demonstration with a box added at its end whose last digit each key changes.
// Printed, not checked: it depends on the machine and on what else it runs.
async function measureKeystrokes() {
  const demo = readFileSync(join(source, 'examples', 'demo.doz'), 'utf8');
  const base = `${demo}fill_rect 600 400 700 45`;
  await browser.eval(`(() => { const t = document.getElementById('script');
    t.addEventListener('keydown', () => { window.keyAt = performance.now(); }, true);
    t.value = ${JSON.stringify(`${base}0`)}; t.dispatchEvent(new Event('input'));
    t.focus(); t.setSelectionRange(t.value.length, t.value.length); })()`);
  await browser.waitFor(shown(`${base}0`), 60000, 'the demonstration with the box');
  const times = [];
  for (let digit = 1; digit <= 9; ++digit) {
    const runs = await browser.eval('window.playground.runs');
    await browser.key('Backspace', 'Backspace', 8);
    await browser.waitFor(`window.playground.runs > ${runs}`, 60000, 'the run of the shortened box');
    await browser.type(String(digit));
    await browser.waitFor(shown(`${base}${digit}`), 60000, `the box ending in ${digit}`);
    times.push(await browser.eval('window.playground.shownAt - window.keyAt'));
  }
  const reference = dozRun(`${base}9`);
  check(Buffer.from((await browser.eval(readPicture)).rows, 'base64').equals(reference.rows),
        'the last picture of the typing matches doz run');
  times.sort((a, b) => a - b);
  console.log(`# keystroke to picture, demonstration, ${times.length} keys: median ` +
              `${times[times.length >> 1].toFixed(1)} ms, max ${times[times.length - 1].toFixed(1)} ms`);
}

const server = webDir ? await startStaticServer(webDir) : await startServer(doz);
const browser = await Browser.launch(1400, 900);
try {
  await browser.goto(server.url);
  await browser.waitFor('window.playground && window.playground.runs > 0', 60000, 'the first picture');
  check(await browser.eval(`document.getElementById('examples').value`) === 'demo.doz',
        'a fresh page opens on the demonstration');
  check(await browser.eval('window.playground.engine') === (webDir ? 'browser' : 'server'),
        `the page runs its scripts ${webDir ? 'in the browser' : 'on the server'}`);

  // Type the script over the demonstration.
  await browser.eval(`(() => { const t = document.getElementById('script'); t.focus(); t.select(); })()`);
  await browser.key('Delete', 'Delete', 46);
  await browser.type(script);
  check(await browser.eval(`document.getElementById('script').value`) === script, 'the typed script is in the editor');
  await browser.waitFor(shown(script), 60000, 'the picture of the typed script');

  const expected = dozRun(script);
  check(expected.status === 0, 'doz run draws the same script', expected.stderr);
  const picture = await browser.eval(readPicture);
  check(picture.width === 720 && picture.height === 348, 'the picture is 720 x 348', `${picture.width} x ${picture.height}`);
  const rows = Buffer.from(picture.rows, 'base64');
  check(rows.equals(expected.rows), 'every pixel matches doz run', `${differences(rows, expected.rows)} bytes differ`);
  check(rows.some((b) => b !== 0), 'the picture is not blank');
  const output = await browser.eval(`document.getElementById('output').textContent`);
  check(output === expected.stdout, 'the result lines are those of doz run', JSON.stringify(output));

  // A broken line: marked in the gutter and in the text, at its line, with the message
  // doz run gives for it.
  await browser.key('End', 'End', 35, 2 /* ctrl */);
  await browser.type('fill_rect 1 2 3');
  const broken = `${script}fill_rect 1 2 3`;
  const brokenLine = broken.split('\n').length;
  const wrong = dozRun(broken);
  // Each key can run the script (at once in the browser): wait for the run of the
  // whole line, not of a part of it. A wrong message is reported by the check below.
  await browser.waitFor(`document.getElementById('status').textContent === ${JSON.stringify(wrong.stderr.trim())}`,
                        60000, 'the error of the whole line').catch(() => {});
  await browser.waitFor(`document.querySelector('#gutter .error')`, 60000, 'the error mark');
  check(await browser.eval(`document.querySelector('#gutter .error').textContent`) === String(brokenLine),
        'the gutter marks the broken line');
  check(await browser.eval(`document.querySelectorAll('#highlight .error-line').length === 1 && ` +
                           `document.querySelector('#highlight .error-line').dataset.line`) === String(brokenLine),
        'the text of the broken line is marked');
  const status = await browser.eval(`document.getElementById('status').textContent`);
  check(wrong.status === 2 && status === wrong.stderr.trim(), 'the page shows the error doz run reports',
        `${JSON.stringify(status)} vs ${JSON.stringify(wrong.stderr)}`);
  // The mark lies on the line: its top is that line's top in the textarea.
  const place = await browser.eval(`(() => {
    const t = document.getElementById('script');
    const s = getComputedStyle(t);
    const mark = document.querySelector('#highlight .error-line').getBoundingClientRect();
    const line = t.getBoundingClientRect().top + parseFloat(s.paddingTop) +
                 (${brokenLine} - 1) * parseFloat(s.lineHeight) - t.scrollTop;
    const gutter = document.querySelector('#gutter .error').getBoundingClientRect();
    return { mark: mark.top, line, gutter: gutter.top, height: parseFloat(s.lineHeight) };
  })()`);
  check(Math.abs(place.mark - place.line) < place.height / 2 && Math.abs(place.gutter - place.line) < place.height / 2,
        'the marks are level with the broken line', JSON.stringify(place));
  check(await browser.eval(`document.getElementById('screen').classList.contains('stale')`),
        'the last good picture stays, dimmed');
  // The editor redraws only the lines that changed: its highlighted copy must still
  // hold the text exactly, or the marks and colours drift off their lines.
  check(await browser.eval(`document.getElementById('highlight').textContent ===
                            document.getElementById('script').value + '\\n '`),
        'the highlighted copy holds the script as typed');

  // Mending the line clears the mark and redraws.
  await browser.type(' 4\n');
  const mended = `${script}fill_rect 1 2 3 4\n`;
  await browser.waitFor(shown(mended), 60000, 'the picture of the mended script');
  check(await browser.eval(`!document.querySelector('#gutter .error') && !document.querySelector('#highlight .error-line')`),
        'the mark is gone once the line is mended');
  const mendedRows = Buffer.from((await browser.eval(readPicture)).rows, 'base64');
  check(mendedRows.equals(dozRun(mended).rows), 'the redrawn picture matches doz run');

  // The pointer over screen pixel (20, 30): world (120, 220), two units a pixel.
  const rect = await browser.eval(`(() => { const r = document.getElementById('picture').getBoundingClientRect();
                                            return { left: r.left, top: r.top, width: r.width, height: r.height }; })()`);
  // Mouse events land on whole CSS pixels: the one nearest the screen pixel's centre.
  const at = (column, row) => [Math.round(rect.left + ((column + 0.5) * rect.width) / 720),
                               Math.round(rect.top + ((row + 0.5) * rect.height) / 348)];
  await browser.mouseMove(...at(20, 30));
  const pointed = await browser.eval(`({ pixel: document.getElementById('pixel')?.textContent,
                                         world: document.getElementById('world')?.textContent })`);
  check(pointed.pixel === '20, 30', 'hovering shows the screen pixel', JSON.stringify(pointed));
  check(pointed.world === '120…121, 220…221', 'hovering shows the world coordinates', JSON.stringify(pointed));
  await browser.mouseMove(...at(5, 3));
  const outside = await browser.eval(`document.getElementById('readout').textContent`);
  check(outside.includes('pixel 5, 3') && outside.includes('outside the clip window'),
        'left of and above the screen offset is outside the window', outside);

  // A Gerber layer dropped on the page: its script, as doz gerber writes it, is in the
  // editor and drawn pixel for pixel as doz gerber draws it; its warnings are shown.
  const layer = readFileSync(join(source, 'tests/gerber/unsupported.gbr'), 'utf8');
  const converted = spawnSync(doz, ['gerber', 'unsupported.gbr', '--script', '-', '--pbm', join(tmp, 'gerber.pbm')],
                              { cwd: join(source, 'tests/gerber'), encoding: 'utf8' });
  check(converted.status === 0, 'doz gerber converts the layer', converted.stderr);
  const gerbers = await browser.eval('window.playground.gerbers || 0');
  await browser.eval(`(() => {
    const data = new DataTransfer();
    data.items.add(new File([${JSON.stringify(layer)}], 'unsupported.gbr', { type: 'application/octet-stream' }));
    document.getElementById('screen').dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  })()`);
  await browser.waitFor(`(window.playground.gerbers || 0) > ${gerbers}`, 60000, 'the dropped Gerber file');
  check(await browser.eval(`document.getElementById('script').value`) === converted.stdout,
        'the dropped file is converted to the script doz gerber writes');
  await browser.waitFor(shown(converted.stdout), 60000, 'the picture of the dropped file');
  const board = Buffer.from((await browser.eval(readPicture)).rows, 'base64');
  check(board.equals(readFileSync(join(tmp, 'gerber.pbm')).subarray('P4\n720 348\n'.length)),
        'the dropped file is drawn as doz gerber draws it');
  const warned = await browser.eval(`document.getElementById('gerber-warnings').textContent`);
  check(warned.includes("unsupported.gbr:4: warning: '%XYZ123' is not supported") &&
        !(await browser.eval(`document.getElementById('gerber-warnings').hidden`)),
        'the conversion\'s warnings are shown beside the picture', JSON.stringify(warned));

  // A script that runs for many seconds: the page goes on answering while it runs (its
  // thread is free), the run is stopped at the time limit with the server's message,
  // and the page draws the next script. Then the same script overtaken by a short one.
  // The editor's redraw of a long script can keep the page's thread busy for most of
  // the run on a busy machine, so the running mark is caught as it is set (an observer
  // of the page's classes) rather than looked for while the run lasts.
  const endless = `open_graphics _ 1 _\nset_clip_window 0 0 719 347\n${'dot_grid 1\n'.repeat(8000)}`;
  const setScript = (text) => browser.eval(`(() => { const t = document.getElementById('script');
    t.value = ${JSON.stringify(text)}; t.dispatchEvent(new Event('input')); })()`);
  const watchRunning = () => browser.eval(`(() => {
    window.sawRunning = false;
    if (window.runningWatch) window.runningWatch.disconnect();
    window.runningWatch = new MutationObserver(() => {
      if (document.body.classList.contains('running')) window.sawRunning = true;
    });
    window.runningWatch.observe(document.body, { attributes: true, attributeFilter: ['class'] });
  })()`);
  await watchRunning();
  await setScript(endless);
  check(await browser.waitFor(`window.sawRunning && window.playground.shownScript !== null`,
                              60000, 'the endless script running'),
        'the page answers while the endless script runs');
  await browser.waitFor(`/longer than 2000 ms/.test(document.getElementById('status').textContent)`, 30000,
                        'the endless script stopped');
  check(await browser.eval(`document.getElementById('screen').classList.contains('stale') &&
                            !document.body.classList.contains('running')`),
        'the endless script is stopped at the time limit, the last picture kept');
  await watchRunning();
  await setScript(endless);
  await browser.waitFor(`window.sawRunning`, 60000, 'the endless script running again');
  await setScript(script);
  await browser.waitFor(shown(script), 60000, 'the picture after the endless script');
  check(Buffer.from((await browser.eval(readPicture)).rows, 'base64').equals(expected.rows),
        'a script typed over a running endless one is drawn as doz run draws it');

  // Every example from the menu, drawn as doz run draws the file, with its result lines.
  const files = execFileSync('ls', [join(source, 'examples')], { encoding: 'utf8' }).split('\n').filter((f) => f.endsWith('.doz'));
  const names = await browser.eval(`[...document.querySelectorAll('#examples option')].map((o) => o.value)`);
  check(files.every((f) => names.includes(f)), 'the menu lists every example script', names.join(' '));
  const order = [...files.filter((f) => f !== 'glyphs.doz'), 'glyphs.doz'];  // the glyph sheet last, for the downloads
  let glyphRows;
  const glyphs = readFileSync(join(source, 'examples', 'glyphs.doz'), 'utf8');
  for (const name of order) {
    await browser.eval(`(() => { const m = document.getElementById('examples'); m.value = ${JSON.stringify(name)};
                                 m.dispatchEvent(new Event('change')); })()`);
    const text = readFileSync(join(source, 'examples', name), 'utf8');
    await browser.waitFor(shown(text), 60000, name);
    const drawn = Buffer.from((await browser.eval(readPicture)).rows, 'base64');
    const reference = dozRun(text);
    check(drawn.equals(reference.rows) &&
          await browser.eval(`document.getElementById('output').textContent`) === (reference.stdout || '(no result lines)'),
          `${name} from the menu matches doz run of examples/${name}`, `${differences(drawn, reference.rows)} bytes differ`);
    if (name === 'glyphs.doz') glyphRows = drawn;
  }

  // The shape options: scale 2 with monitor proportions draws 1440 x 1080, each pixel
  // the screen pixel it was stretched from (the PNG then spans several zlib blocks),
  // and the trace is listed when asked.
  const option = (id, value) => browser.eval(`(() => { const e = document.getElementById('${id}');
    if (e.type === 'checkbox') e.checked = ${value}; else e.value = '${value}';
    e.dispatchEvent(new Event('change')); })()`);
  await option('scale', 2);
  await option('monitor', true);
  await option('trace', true);
  await browser.waitFor(`(({ answer }) => answer.width === 1440 && answer.height === 1080 &&
                          Array.isArray(answer.trace))(window.playground)`, 60000, 'the shaped picture');
  const shaped = await browser.eval(readPicture);
  const stretched = Buffer.alloc(180 * 1080);
  for (let y = 0; y < 1080; ++y) {
    const row = Math.floor((y * 348) / 1080);
    for (let x = 0; x < 1440; ++x) {
      if (glyphRows[row * 90 + (x >> 4)] & (0x80 >> ((x >> 1) & 7))) stretched[y * 180 + (x >> 3)] |= 0x80 >> (x & 7);
    }
  }
  check(shaped.width === 1440 && shaped.height === 1080 && Buffer.from(shaped.rows, 'base64').equals(stretched),
        'scale 2 with monitor proportions stretches every pixel', `${shaped.width} x ${shaped.height}`);
  check(await browser.eval(`document.getElementById('trace-lines').textContent.includes('trace: out 0x3B8')`),
        'the trace lists the port calls');
  await option('scale', 1);
  await option('monitor', false);
  await option('trace', false);
  await browser.waitFor(`(({ answer }) => answer.width === 720 && answer.height === 348 &&
                          !answer.trace)(window.playground)`, 60000, 'the plain picture again');

  // The downloads: the PNG and PBM hold the screen, the script is the editor's.
  const downloads = join(tmp, 'downloads');
  await browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await browser.eval(`['download-png', 'download-pbm', 'download-script'].forEach((b) => document.getElementById(b).click())`);
  const png = join(downloads, 'glyphs.png');
  const pbm = join(downloads, 'glyphs.pbm');
  const doz_ = join(downloads, 'glyphs.doz');
  for (let i = 0; i < 100 && ![png, pbm, doz_].every(existsSync); ++i) await new Promise((r) => setTimeout(r, 50));
  check(existsSync(png) && pngRows(readFileSync(png)).rows.equals(glyphRows), 'the PNG download holds the screen');
  check(existsSync(pbm) && readFileSync(pbm).subarray('P4\n720 348\n'.length).equals(glyphRows),
        'the PBM download holds the screen');
  check(existsSync(doz_) && readFileSync(doz_, 'utf8') === glyphs, 'the script download holds the script');

  if (webDir) await measureKeystrokes();

  check(browser.exceptions.length === 0, 'the page threw nothing', JSON.stringify(browser.exceptions));
  // The refused scripts above answered 422, which the browser logs as a failed load;
  // anything else (a blocked file, a policy violation) is a fault of the page.
  const errors = browser.consoleErrors.filter((e) => !/status of 422/.test(e));
  check(errors.length === 0, 'the console shows no errors', JSON.stringify(errors));
} catch (e) {
  console.error(`FAIL: ${e.message}`);
  if (browser.exceptions.length) console.error(JSON.stringify(browser.exceptions).slice(0, 2000));
  try { writeFileSync(join(tmpdir(), 'doz-browser-failure.png'), await browser.screenshot()); } catch { /* closed */ }
  process.exitCode = 1;
} finally {
  await browser.close();
  const code = await server.stop();
  if (code !== 0) {
    console.error(`FAIL: doz serve exited with ${code} on SIGTERM: ${server.errors()}`);
    process.exitCode = 1;
  }
  rmSync(tmp, { recursive: true, force: true });
}
console.log(`${passed} passed, ${process.exitCode ? 1 : 0} failed`);
