// The script editor of the playground: a plain textarea over a highlighted copy of
// its text, with line numbers, the mark of a script error and the signature of the
// operation under the caret. Used by app.js.

const PLAIN_ABOVE = 200000;  // characters

const escapes = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' };
const escape = (s) => s.replace(/[&<>"]/g, (c) => escapes[c]);

// One token class per literal form of the script language.
const tokenPatterns = [
  ['comment', /^#.*/],
  ['string', /^"(?:[^"\\]|\\.)*"?/],
  ['bytes', /^\{[^}]*\}?/],
  ['words', /^\[[^\]]*\]?/],
  ['address', /^[0-9A-Fa-f]{1,4}:[0-9A-Fa-f]{1,4}(?![\w:])/],
  ['number', /^-?(?:0[xX][0-9A-Fa-f]+|\d+)(?!\w)/],
  ['provided', /^_(?!\w)/],
  ['space', /^[ \t\r]+/],
  ['other', /^[^ \t\r#"{[]+/],
];

export class Editor {
  constructor({ textarea, highlight, gutter, hint, operations }) {
    this.textarea = textarea;
    this.highlight = highlight;
    this.gutter = gutter;
    this.hint = hint;
    this.operations = new Map(operations.map((op) => [op.name, op.args]));
    this.error = null;  // {line, column, message}
    this.onchange = () => {};
    this.onrun = () => {};
    this.lineCount = 0;
    this.shown = [];  // each line of the highlighted copy: {text, mark, node}

    textarea.addEventListener('input', () => {
      this.render();
      this.revealCaret();
      this.onchange();
    });
    textarea.addEventListener('scroll', () => this.syncScroll());
    for (const e of ['keyup', 'click', 'focus']) textarea.addEventListener(e, () => this.showHint());
    textarea.addEventListener('keydown', (e) => this.keydown(e));
    this.render();
  }

  get text() { return this.textarea.value; }

  set text(value) {
    this.textarea.value = value;
    this.textarea.setSelectionRange(0, 0);
    this.textarea.scrollTop = 0;
    this.render();
  }

  // The error to mark, or null to clear it.
  setError(error) {
    const same = (this.error && error && this.error.line === error.line && this.error.column === error.column &&
                  this.error.message === error.message) || (!this.error && !error);
    this.error = error;
    if (!same) this.render();
  }

  keydown(e) {
    if (e.key === 'Tab' && !e.shiftKey && !e.ctrlKey && !e.altKey && !e.metaKey) {
      e.preventDefault();
      document.execCommand('insertText', false, '  ');
    } else if (e.key === 'Enter' && (e.ctrlKey || e.metaKey)) {
      e.preventDefault();
      this.onrun();
    }
  }

  highlightLine(line, number) {
    let html = '';
    let rest = line;
    let column = 1;
    let first = true;
    const errorColumn = this.error && this.error.line === number ? this.error.column : 0;
    while (rest.length > 0) {
      let kind = 'other';
      let text = rest[0];
      for (const [k, pattern] of tokenPatterns) {
        const m = pattern.exec(rest);
        if (m && m[0].length > 0) {
          kind = k;
          text = m[0];
          break;
        }
      }
      if (kind === 'other' && first) kind = this.operations.has(text) ? 'op' : 'unknown';
      if (kind !== 'space') first = false;
      const marked = errorColumn >= column && errorColumn < column + text.length && kind !== 'space';
      const cls = `t-${kind}${marked ? ' error-at' : ''}`;
      html += kind === 'space' && !marked ? escape(text) : `<span class="${cls}">${escape(text)}</span>`;
      column += text.length;
      rest = rest.slice(text.length);
    }
    return html;
  }

  // Redraws the highlighted copy. Each line is a span of its own, and a line whose text
  // and mark are unchanged keeps its span: typing in one line of a long script redraws
  // that line only, which keeps every key press cheap.
  render() {
    const lines = this.text.split('\n');
    // Very long scripts are shown as plain text: highlighting them on every key would
    // make typing slow.
    const plain = this.text.length > PLAIN_ABOVE;
    this.textarea.parentElement.classList.toggle('plain', plain);
    if (plain) {
      this.highlight.textContent = '';
      this.shown = [];
      this.renderGutter(lines.length);
      this.syncScroll();
      this.showHint();
      return;
    }
    const errorLine = this.error ? this.error.line : 0;
    const errorKey = this.error ? `${this.error.column}:${this.error.message}` : '';
    const wanted = lines.map((text, i) => ({ text, mark: i + 1 === errorLine ? errorKey : null }));
    const html = (w, i) => {
      const body = this.highlightLine(w.text, i + 1);
      return w.mark === null ? `<span class="line">${body}</span>`
        : `<span class="line error-line" data-line="${i + 1}" title="${escape(this.error.message)}">${body}</span>`;
    };
    const same = (a, b) => a && b && a.text === b.text && a.mark === b.mark;
    if (this.shown && this.shown.length === wanted.length && this.shown.length > 0) {
      const template = document.createElement('template');
      wanted.forEach((w, i) => {
        if (same(this.shown[i], w)) return;
        template.innerHTML = html(w, i);
        const node = template.content.firstChild;
        this.shown[i].node.replaceWith(node);
        this.shown[i] = { ...w, node };
      });
    } else {
      // A final newline needs a line of its own to keep both layers the same height.
      this.highlight.innerHTML = wanted.map(html).join('\n') + '\n ';
      const nodes = this.highlight.children;
      this.shown = wanted.map((w, i) => ({ ...w, node: nodes[i] }));
    }
    this.renderGutter(lines.length);
    this.syncScroll();
    this.showHint();
  }

  renderGutter(count) {
    const errorLine = this.error ? this.error.line : 0;
    if (count !== this.lineCount || this.gutter.dataset.error !== String(errorLine)) {
      const numbers = [];
      for (let i = 1; i <= count; ++i) {
        numbers.push(i === errorLine ? `<span class="error" title="${escape(this.error.message)}">${i}</span>`
                                     : `<span>${i}</span>`);
      }
      this.gutter.innerHTML = numbers.join('');
      this.gutter.dataset.error = String(errorLine);
      this.lineCount = count;
    }
  }

  // Keeps the caret's line in view while typing: the browser's own scrolling can stop
  // a line short when the caret is on the last line.
  revealCaret() {
    const t = this.textarea;
    const style = getComputedStyle(t);
    const height = parseFloat(style.lineHeight);
    const top = parseFloat(style.paddingTop);
    const bottom = parseFloat(style.paddingBottom);
    const line = t.value.slice(0, t.selectionStart).split('\n').length;
    const y = top + (line - 1) * height;
    if (y - top < t.scrollTop) t.scrollTop = y - top;
    else if (y + height + bottom > t.scrollTop + t.clientHeight) t.scrollTop = y + height + bottom - t.clientHeight;
    this.syncScroll();
  }

  syncScroll() {
    this.highlight.scrollTop = this.textarea.scrollTop;
    this.highlight.scrollLeft = this.textarea.scrollLeft;
    this.gutter.scrollTop = this.textarea.scrollTop;
  }

  // The operation on the caret's line with its arguments, the one under the caret in bold.
  showHint() {
    const text = this.text;
    const caret = this.textarea.selectionStart;
    const start = text.lastIndexOf('\n', caret - 1) + 1;
    let end = text.indexOf('\n', caret);
    if (end < 0) end = text.length;
    const line = text.slice(start, end);
    const number = text.slice(0, start).split('\n').length;
    if (this.error && this.error.line === number) {
      this.hint.className = 'hint error';
      this.hint.textContent = `line ${this.error.line}, column ${this.error.column}: ${this.error.message}`;
      this.hint.title = this.hint.textContent;
      return;
    }
    this.hint.className = 'hint';
    this.hint.title = '';
    const name = (/^\s*(\w+)/.exec(line) || [])[1];
    const args = name && this.operations.get(name);
    if (!args) {
      this.hint.innerHTML = '&nbsp;';
      return;
    }
    // Which argument the caret is in: count the tokens before it.
    const before = line.slice(0, caret - start);
    const tokens = before.match(/"(?:[^"\\]|\\.)*"?|\{[^}]*\}?|\[[^\]]*\]?|[^\s"{[]+/g) || [];
    let current = tokens.length - 1 - (/\s$/.test(before) ? 0 : 1);
    if (tokens.length <= 1 && !/\s$/.test(before)) current = -1;
    const parts = args.map((a, i) => (i === current ? `<b>${escape(a)}</b>` : escape(a)));
    this.hint.innerHTML = `<span class="t-op">${escape(name)}</span> ${parts.join(' ')}` +
                          (args.length === 0 ? ' <i>(no arguments)</i>' : '');
  }
}
