'use strict';
// What the module makes of the text it is given: a byte-order mark that opens
// it (as fs.readFileSync(path, 'utf8') keeps it) is not document content, and
// a lone surrogate, which no UTF-8 document can hold, is an error at its place
// instead of a U+FFFD put in without a word.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const varno = require('..');

const MARK = '\uFEFF';

test('a file read with its byte-order mark lints clean and formats with the mark kept first', () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'varno-mark-'));
  try {
    const file = path.join(dir, 'Cargo.toml');
    fs.writeFileSync(file, Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), Buffer.from('[package]\nname="x"\n')]));
    const source = fs.readFileSync(file, 'utf8');
    assert.equal(source[0], MARK);
    for (const version of ['v1.0.0', 'v1.1.0']) {
      const options = { config: `toml-version = "${version}"\n` };
      assert.deepEqual(varno.lintSync(source, file, options).diagnostics, []);
      assert.equal(varno.formatSync(source, file, options).formatted, `${MARK}[package]\nname = "x"\n`);
    }
    // The key after the mark is "a": the second definition is its duplicate.
    const duplicate = varno.lintSync(`${MARK}a = 1\na = 2\n`, file, { config: false }).diagnostics;
    assert.deepEqual(duplicate.map((d) => d.code), ['duplicate-key']);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('a lone surrogate is an error at its place; formatting gives that error and no text', async () => {
  const at = (line, column) => ({ line, column });
  const cases = [
    // In a string, a comment and a key: one error each, one column wide.
    ['a = "x\uD800y"\n', [at(0, 6), at(0, 7)]],
    ['a = 1 # \uDC00\nb = 2\n', [at(0, 8), at(0, 9)]],
    ['[t]\nk = 1\n"\uDBFF" = 2\n', [at(2, 1), at(2, 2)]],
    // The second of two reversed halves, after a character of two units.
    ['a = "\u{1F600}\uDE00\uD83D"\n', [at(0, 6), at(0, 7)], [at(0, 7), at(0, 8)]],
  ];
  for (const [source, ...ranges] of cases) {
    const expected = ranges.map(([start, end]) => ({
      level: 'error', code: 'invalid-token', message: 'invalid token', range: { start, end }, sourceFile: null,
    }));
    assert.deepEqual(varno.lintSync(source, 'a.toml', { config: false }).diagnostics, expected, source);
    const formatted = varno.formatSync(source, 'a.toml', { config: false });
    assert.equal(formatted.formatted, undefined, source);
    assert.deepEqual(formatted.diagnostics, expected, source);
    assert.deepEqual(await varno.format(source, 'a.toml', { config: false }), formatted);
  }
  // A U+FFFD written in the text and a proper pair are ordinary characters.
  for (const source of ['a = "\uFFFD"\n', 'a = "\u{1F600}" # \uFFFD\n']) {
    assert.deepEqual(varno.lintSync(source, 'a.toml', { config: false }).diagnostics, [], source);
    assert.equal(varno.formatSync(source, 'a.toml', { config: false }).formatted, source.replace('" #', '"  #'));
  }
});

test('random texts with surrogates: a lone one is an error and never formats, and no U+FFFD appears from nowhere', () => {
  const pieces = ['a = "', 'x', '\uD800', '\uDC00', '\uD83D\uDE00', '"', '\n', '# ', '[t]', ' = ', '1', "'''", 'k', '\uFFFD'];
  let seed = 20240611;
  const next = () => (seed = (seed * 1103515245 + 12345) % 2147483648);
  const lone = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/;
  for (let round = 0; round < 300; round++) {
    let source = '';
    for (let i = next() % 16; i > 0; i--) source += pieces[next() % pieces.length];
    const linted = varno.lintSync(source, 'a.toml', { config: false }).diagnostics;
    const formatted = varno.formatSync(source, 'a.toml', { config: false });
    if (lone.test(source)) {
      assert.equal(formatted.formatted, undefined, JSON.stringify(source));
      assert.ok(linted.some((d) => d.level === 'error'), JSON.stringify(source));
    } else if (formatted.formatted !== undefined && !source.includes('\uFFFD')) {
      assert.ok(!formatted.formatted.includes('\uFFFD'), JSON.stringify(source));
    }
  }
});
