// A headless Chromium driven over its DevTools protocol through a pipe (fds 3 and 4,
// messages ending in a zero byte), and `doz serve` or a plain static file server
// started on a free port. Used by the browser test and by scripts/screenshot.mjs;
// needs nothing beyond Node itself.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFile, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join } from 'node:path';

export function findChromium() {
  const candidates = [process.env.CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser'];
  return candidates.find((p) => p && existsSync(p)) || null;
}

// Starts `doz serve --port 0 ARGS...` and resolves with its base address once it
// printed it. stop() ends it with SIGTERM and resolves with its exit code.
export function startServer(doz, args = []) {
  return new Promise((resolve, reject) => {
    const child = spawn(doz, ['serve', '--port', '0', ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    let err = '';
    const exited = new Promise((r) => child.on('exit', (code, signal) => r(code ?? signal)));
    child.stderr.on('data', (d) => { err += d; });
    child.stdout.on('data', (d) => {
      out += d;
      const m = /http:\/\/[^\s/]+\//.exec(out);
      if (m) {
        resolve({
          url: m[0], child, output: () => out, errors: () => err,
          stop: () => { child.kill('SIGTERM'); return exited; },
        });
      }
    });
    child.on('error', reject);
    exited.then((code) => reject(new Error(`doz serve exited (${code}) before serving: ${err}`)));
  });
}

// Serves the files of one folder, as any static web host would, on a free loopback
// port: GET only, names without folders. Same interface as startServer.
export function startStaticServer(dir) {
  const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
                  '.svg': 'image/svg+xml', '.wasm': 'application/wasm' };
  const server = createServer((req, res) => {
    const path = new URL(req.url, 'http://localhost').pathname;
    const name = path === '/' ? 'index.html' : path.slice(1);
    if (req.method !== 'GET' || !/^[\w-][\w.-]*$/.test(name)) {
      res.writeHead(404).end();
      return;
    }
    readFile(join(dir, name), (err, data) => {
      if (err) res.writeHead(404).end();
      else res.writeHead(200, { 'Content-Type': types[extname(name)] ?? 'application/octet-stream' }).end(data);
    });
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => resolve({
      url: `http://127.0.0.1:${server.address().port}/`, errors: () => '',
      stop: () => new Promise((r) => { server.closeAllConnections(); server.close(() => r(0)); }),
    }));
  });
}

export class Browser {
  static async launch(width = 1500, height = 900) {
    const path = findChromium();
    if (!path) throw new Error('chromium not found');
    const profile = mkdtempSync(join(tmpdir(), 'doz-chromium-'));
    const child = spawn(path, [
      '--headless=new', '--no-sandbox', '--disable-gpu', '--no-first-run', '--no-default-browser-check',
      '--disable-extensions', '--disable-dev-shm-usage', '--disable-background-networking', '--disable-sync', '--mute-audio',
      '--hide-scrollbars', '--force-device-scale-factor=1', `--window-size=${width},${height}`,
      `--user-data-dir=${profile}`, '--remote-debugging-pipe', 'about:blank',
    ], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'], detached: true });
    const b = new Browser(child, profile);
    const { targetId } = await b.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await b.send('Target.attachToTarget', { targetId, flatten: true });
    b.sessionId = sessionId;
    await b.page('Page.enable');
    await b.page('Runtime.enable');
    await b.page('Log.enable');
    await b.page('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false });
    return b;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.waiting = new Map();
    this.listeners = [];
    this.stderr = '';
    this.exceptions = [];
    this.consoleErrors = [];  // console.error calls and the browser's own errors (blocked loads, CSP)
    child.stderr.on('data', (d) => { this.stderr += d; });
    this.writer = child.stdio[3];
    let buffer = Buffer.alloc(0);
    child.stdio[4].on('data', (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      let end;
      while ((end = buffer.indexOf(0)) >= 0) {
        const message = JSON.parse(buffer.subarray(0, end).toString('utf8'));
        buffer = buffer.subarray(end + 1);
        this.receive(message);
      }
    });
    child.on('exit', () => {
      for (const { reject } of this.waiting.values()) reject(new Error(`chromium exited: ${this.stderr.slice(-2000)}`));
      this.waiting.clear();
    });
  }

  receive(message) {
    if (message.id !== undefined) {
      const w = this.waiting.get(message.id);
      this.waiting.delete(message.id);
      if (!w) return;
      if (message.error) w.reject(new Error(`${w.method}: ${message.error.message}`));
      else w.resolve(message.result);
      return;
    }
    if (message.method === 'Runtime.exceptionThrown') this.exceptions.push(message.params.exceptionDetails);
    if (message.method === 'Runtime.consoleAPICalled' && message.params.type === 'error') {
      this.consoleErrors.push(message.params.args.map((a) => a.value ?? a.description).join(' '));
    }
    if (message.method === 'Log.entryAdded' && message.params.entry.level === 'error') {
      this.consoleErrors.push(message.params.entry.text);
    }
    for (const l of this.listeners) l(message);
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.waiting.set(id, { resolve, reject, method });
      this.writer.write(`${JSON.stringify(message)}\0`);
    });
  }

  // A command to the page's session.
  page(method, params = {}) { return this.send(method, params, this.sessionId); }

  async goto(url) {
    const loaded = new Promise((resolve) => {
      const l = (m) => {
        if (m.method === 'Page.loadEventFired') {
          this.listeners = this.listeners.filter((x) => x !== l);
          resolve();
        }
      };
      this.listeners.push(l);
    });
    await this.page('Page.navigate', { url });
    await loaded;
  }

  // The value of a JavaScript expression in the page (promises awaited).
  async eval(expression) {
    const r = await this.page('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
    if (r.exceptionDetails) {
      throw new Error(`in the page: ${r.exceptionDetails.exception?.description ?? r.exceptionDetails.text}`);
    }
    return r.result.value;
  }

  // Polls an expression until it is truthy; returns its value.
  async waitFor(expression, timeoutMs = 60000, what = expression) {
    const until = Date.now() + timeoutMs;
    for (;;) {
      const v = await this.eval(expression);
      if (v) return v;
      if (Date.now() > until) throw new Error(`timed out waiting for ${what}`);
      await new Promise((r) => setTimeout(r, 50));
    }
  }

  // Types text as key presses, one character at a time (Enter for a newline).
  async type(text) {
    for (const ch of text) {
      if (ch === '\n') {
        await this.page('Input.dispatchKeyEvent', { type: 'keyDown', key: 'Enter', code: 'Enter',
                                                     windowsVirtualKeyCode: 13, text: '\r' });
        await this.page('Input.dispatchKeyEvent', { type: 'keyUp', key: 'Enter', code: 'Enter',
                                                     windowsVirtualKeyCode: 13 });
      } else {
        await this.page('Input.dispatchKeyEvent', { type: 'keyDown', key: ch, text: ch });
        await this.page('Input.dispatchKeyEvent', { type: 'keyUp', key: ch });
      }
    }
  }

  async key(key, code, keyCode, modifiers = 0) {
    await this.page('Input.dispatchKeyEvent', { type: 'rawKeyDown', key, code, windowsVirtualKeyCode: keyCode, modifiers });
    await this.page('Input.dispatchKeyEvent', { type: 'keyUp', key, code, windowsVirtualKeyCode: keyCode, modifiers });
  }

  async mouseMove(x, y) {
    await this.page('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
  }

  async screenshot() {
    const { data } = await this.page('Page.captureScreenshot', { format: 'png' });
    return Buffer.from(data, 'base64');
  }

  // Closes the browser, then ends its process group (the renderer and helper
  // processes it started) and removes the profile.
  async close() {
    try { await Promise.race([this.send('Browser.close'), new Promise((r) => setTimeout(r, 3000))]); } catch { /* gone */ }
    if (this.child.exitCode === null && this.child.signalCode === null) {
      const exited = new Promise((r) => this.child.once('exit', r));
      this.child.kill('SIGKILL');
      await exited;
    }
    try { process.kill(-this.child.pid, 'SIGKILL'); } catch { /* the group is gone */ }
    for (let i = 0; i < 20; ++i) {
      try {
        rmSync(this.profile, { recursive: true, force: true });
        return;
      } catch {
        await new Promise((r) => setTimeout(r, 100));
      }
    }
  }
}
