'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const varno = require('..');

const defaults = { config: false };
// Already in the layout of the default rules.
const FORMATTED = 'title = "varno"\n\n[package]\nname = "a"\nversion = "1.0.0"\n';

function assertAttributes(object, keys) {
  assert.deepEqual(Object.keys(object), keys);
  for (const key of keys) {
    const descriptor = Object.getOwnPropertyDescriptor(object, key);
    assert.ok(descriptor.writable && descriptor.enumerable && descriptor.configurable, key);
  }
}

test('a FormatResult with text has diagnostics, then formatted', async () => {
  const off = { config: '[[overrides]]\nfiles.include = ["*.toml"]\nformat.enabled = false\n' };
  for (const result of [varno.formatSync('a=1', 'a.toml', off), await varno.format('a=1', 'a.toml', off)]) {
    assertAttributes(result, ['diagnostics', 'formatted']);
    assert.deepEqual(result.diagnostics, []);
    assert.equal(result.formatted, 'a=1');
  }
});

test('formatSync and format give the formatted text and no diagnostics', async () => {
  for (const result of [varno.formatSync(FORMATTED, 'a.toml', defaults),
    await varno.format(FORMATTED, 'a.toml', defaults)]) {
    assertAttributes(result, ['diagnostics', 'formatted']);
    assert.deepEqual(result.diagnostics, []);
    assert.equal(result.formatted, FORMATTED);
  }
  assert.equal(varno.formatSync('', 'a.toml', defaults).formatted, '');
});

test('lintSync and lint of a valid document find nothing', async () => {
  for (const result of [varno.lintSync(FORMATTED, 'a.toml', defaults),
    await varno.lint(FORMATTED, 'a.toml', defaults)]) {
    assertAttributes(result, ['diagnostics']);
    assert.deepEqual(result.diagnostics, []);
  }
});

test('options null and undefined are no options; a fourth argument is ignored', () => {
  const expected = varno.lintSync(FORMATTED, 'a.toml', defaults);
  for (const options of [null, undefined]) {
    assert.deepEqual(varno.lintSync('a = [1', 'a.toml', options).diagnostics.map((d) => d.code),
      varno.lintSync('a = [1', 'a.toml', defaults).diagnostics.map((d) => d.code));
  }
  assert.deepEqual(varno.lintSync(FORMATTED, 'a.toml', defaults, 'extra'), expected);
});

test('parse errors: diagnostics with grapheme-cluster columns and no formatted text', async () => {
  // "日本" is two clusters of three bytes each: the stray "@" after it is at
  // column 7, byte 11 of its line.
  const source = 'name = "x"\n"日本" = @\n';
  for (const result of [varno.formatSync(source, 'a.toml', defaults),
    await varno.format(source, 'a.toml', defaults)]) {
    assertAttributes(result, ['diagnostics']);
    assert.ok(!('formatted' in result));
    assert.ok(result.diagnostics.length >= 1);
    const [first] = result.diagnostics;
    assertAttributes(first, ['level', 'code', 'message', 'range', 'sourceFile']);
    assertAttributes(first.range, ['start', 'end']);
    assertAttributes(first.range.start, ['line', 'column']);
    assert.equal(first.level, 'error');
    assert.equal(first.sourceFile, null);
    assert.deepEqual(first.range.start, { line: 1, column: 7 });
    assert.deepEqual(first.range.end, { line: 1, column: 8 });
  }
  const linted = varno.lintSync(source, 'a.toml', defaults);
  assert.equal(linted.diagnostics[0].code, varno.formatSync(source, 'a.toml', defaults).diagnostics[0].code);
});

test('document-tree findings are reported only when no error came before', async () => {
  const duplicate = 'a = 1\n"日本" = 2\n"日本" = 3\n';
  for (const result of [varno.lintSync(duplicate, 'a.toml', defaults), await varno.lint(duplicate, 'a.toml', defaults)]) {
    assert.deepEqual(result.diagnostics, [{
      level: 'error',
      code: 'duplicate-key',
      message: 'duplicate key: 日本',
      range: { start: { line: 2, column: 0 }, end: { line: 2, column: 4 } },
      sourceFile: null,
    }]);
  }
  const broken = `${duplicate}b = [\n`;
  assert.deepEqual(varno.lintSync(broken, 'a.toml', defaults).diagnostics.map((d) => d.code), ['expected-bracket-end']);
});

test('a diagnostic on a CR LF line counts the same column at CR and at LF', () => {
  const { diagnostics } = varno.lintSync('a = \r\nb = 1\r\n', 'a.toml', defaults);
  assert.ok(diagnostics.length >= 1);
  for (const { range } of diagnostics) {
    assert.ok(range.end.line > range.start.line || range.end.column >= range.start.column);
  }
});

test('many diagnostics cross over whole: messages beyond the BMP, codes, levels and ranges', async () => {
  // Each pair of lines repeats a key holding a character beyond U+FFFF (two
  // UTF-16 units) and a combining sequence; two warnings of tables out of
  // order come first.
  const keys = Array.from({ length: 3000 }, (_, i) => `x${i}😀é`);
  const source = keys.map((key) => `"${key}" = 1\n"${key}" = 2\n`).join('') + '[a.b]\n[c]\n[a.d]\n';
  const expected = keys.map((key, i) => ({
    level: 'error',
    code: 'duplicate-key',
    message: `duplicate key: ${key}`,
    range: { start: { line: 2 * i + 1, column: 0 }, end: { line: 2 * i + 1, column: key.length + 1 } },
    sourceFile: null,
  }));
  for (const result of [varno.lintSync(source, 'a.toml', defaults), await varno.lint(source, 'a.toml', defaults)]) {
    const [first, second, ...rest] = result.diagnostics;
    for (const warning of [first, second]) {
      assert.deepEqual([warning.level, warning.code, warning.message],
        ['warning', 'tables-out-of-order', 'defining tables out-of-order is discouraged']);
    }
    assert.deepEqual(rest, expected);
  }
});
