// Takes the README's picture of the playground: starts `doz serve`, opens the page in
// headless Chromium on the demonstration, points at the board and saves a screenshot.
// Usage: node scripts/screenshot.mjs DOZ OUT.png
import { writeFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { Browser, startServer } from '../tests/serve/cdp.mjs';

const [doz, out] = process.argv.slice(2).map((p) => resolve(p));
const server = await startServer(doz);
const browser = await Browser.launch(1600, 940);
try {
  await browser.goto(server.url);
  await browser.waitFor('window.playground && window.playground.runs > 0');
  // The caret on an operation, so the editor shows its arguments.
  await browser.eval(`(() => { const t = document.getElementById('script');
                               const at = t.value.indexOf('\\nline ') + 8;
                               t.focus(); t.setSelectionRange(at, at); t.dispatchEvent(new Event('keyup')); })()`);
  const r = await browser.eval(`(() => { const r = document.getElementById('picture').getBoundingClientRect();
                                         return { left: r.left, top: r.top, width: r.width, height: r.height }; })()`);
  await browser.mouseMove(Math.round(r.left + r.width * 0.958), Math.round(r.top + r.height * 0.25));
  await new Promise((done) => setTimeout(done, 200));
  writeFileSync(out, await browser.screenshot());
  console.log(`wrote ${out}`);
} finally {
  await browser.close();
  await server.stop();
}
