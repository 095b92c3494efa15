'use strict';
// Head directives ("#:varno ") through the module: the TOML version they set,
// formatting and linting switched off, and their own findings.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const varno = require('..');

const options = { config: false };
const codes = (result) => result.diagnostics.map((d) => `${d.code} ${d.level}`);

test('the version a head directive sets holds for linting and formatting', async () => {
  const v1_1 = '#:varno toml-version = "v1.1.0"\n';
  assert.deepEqual(varno.lintSync(`${v1_1}a = 07:32\n`, 'a.toml', options).diagnostics, []);
  assert.deepEqual(varno.lintSync(`${v1_1}a = { b = 1, }\n`, 'a.toml', options).diagnostics, []);
  assert.deepEqual(codes(await varno.lint(`${v1_1}a = { b = 1, }\n`, 'a.toml', options)), []);
  assert.equal(varno.formatSync(`${v1_1}\na = { b = 1, }\n`, 'a.toml', options).formatted,
    `${v1_1}\na = {\n  b = 1,\n}\n`);
  // Without it the same document is v1.0.0.
  assert.deepEqual(codes(varno.lintSync('a = 07:32\n', 'a.toml', options)), ['parse-local-time-error error']);
});

test('linting switched off gives no findings unless something was already found', () => {
  const off = '#:varno lint.disabled = true\n';
  assert.deepEqual(varno.lintSync(`${off}a = 1\na = 2\n`, 'a.toml', options).diagnostics, []);
  assert.deepEqual(codes(varno.lintSync(`${off}a = 1\na = 2\nb = [\n`, 'a.toml', options)),
    ['expected-bracket-end error']);
  assert.deepEqual(codes(varno.lintSync(`${off}#:varno x = 1.0__0\na = 1\na = 2\n`, 'a.toml', options)),
    ['parse-float-error warning', 'duplicate-key error']);
});

test('formatting switched off gives the source back byte for byte, even when it does not parse', async () => {
  for (const source of [
    '#:varno format.disabled = true\na   =   1\r\n',
    '#:varno format.disabled = true\na = [1,\n[[x\n',
    '# notes\n\n#:varno format.disabled = true\n\n[t]\nk=1',
  ]) {
    assert.deepEqual(varno.formatSync(source, 'a.toml', options), { diagnostics: [], formatted: source });
    assert.deepEqual(await varno.format(source, 'a.toml', options), { diagnostics: [], formatted: source });
  }
});

test('a head directive that does not parse is a warning at its place', () => {
  assert.deepEqual(varno.lintSync('#:varno toml-version =\na = 1\n', 'a.toml', options).diagnostics, [{
    level: 'warning',
    code: 'expected-value',
    message: 'expected value',
    range: { start: { line: 0, column: 22 }, end: { line: 0, column: 22 } },
    sourceFile: null,
  }]);
});

test('head directives that break their schema get its findings, as warnings at their places', () => {
  const found = (source) => varno.lintSync(source, 'a.toml', options).diagnostics
    .map((d) => `${d.code} ${d.level} ${d.message} ${d.range.start.line}:${d.range.start.column}-${d.range.end.column}`);
  assert.deepEqual(found('#:varno toml-version = 1\n#:varno unknown = true\na = 1\n'), [
    'type-mismatch warning expected a value of type String, but found Integer 0:23-24',
    'key-not-allowed warning "unknown" is not allowed 1:8-22',
  ]);
  assert.deepEqual(found('#:varno lint.disabled = "yes"\na = 1\n'),
    ['type-mismatch warning expected a value of type Boolean, but found String 0:24-29']);
});

test('key, value, table and group-boundary directives that break their schema get its findings', () => {
  const found = (source) => varno.lintSync(source, 'a.toml', options).diagnostics
    .map((d) => `${d.code} ${d.level} ${d.message} ${d.range.start.line}:${d.range.start.column}-${d.range.end.column}`);
  assert.deepEqual(found('x = [1, 2]  # varno: lint.rules.array-max-values.disabled = true\ny = 1  # varno: lint = 3\n'),
    ['type-mismatch warning expected a value of type Table, but found Integer 1:23-24']);
  assert.deepEqual(found('[t]  # varno: lint.rules.nope.disabled = true\n'),
    ['key-not-allowed warning "nope" is not allowed 0:14-45']);
  // A comment between groups takes no rules at all.
  assert.deepEqual(found('a = 1\n\n# varno: lint.rules.x.disabled = true\n\nb = 2\n'),
    ['key-not-allowed warning "x" is not allowed 2:9-37']);
});

test('a value directive switches findings off for its own value, and a needless one is reported', () => {
  const directory = fs.mkdtempSync(path.join(os.tmpdir(), 'varno-directives-'));
  try {
    fs.writeFileSync(path.join(directory, 's.json'),
      '{"type": "object", "additionalProperties": {"type": "integer", "maximum": 1}}');
    const off = '# varno: lint.rules.integer-maximum.disabled = true';
    const source = `#:schema ./s.json\na = 5  ${off}\nb = 5\nc = 0  ${off}\n`;
    const found = varno.lintSync(source, path.join(directory, 'a.toml'), options).diagnostics
      .map((d) => `${d.code} ${d.level} ${d.message} ${d.range.start.line}:${d.range.start.column}-${d.range.end.column}`);
    assert.deepEqual(found, [
      'integer-maximum error the value must be ≤ 1, but found 5 2:4-5',
      "unused-noqa warning don't need to use `integer-maximum.disabled = true`. Please remove it. 3:43-58",
    ]);
  } finally {
    fs.rmSync(directory, { recursive: true, force: true });
  }
});

test('64 concurrent calls reading directives agree with the same calls one at a time', async () => {
  const documents = [
    '#:varno toml-version = "v1.1.0"\nt = 12:30\n',
    '#:varno toml-version = 1\n#:varno unknown = true\na = 1\na = 2\n',
    '#:varno lint.disabled = true\na = 1\na = 2\n',
    'x = [1, 2]  # varno: lint.rules.array-max-values.disabled = true\ny = 1  # varno: lint = 3\n',
  ];
  const calls = Array.from({ length: 64 }, (_, i) => documents[i % documents.length]);
  const linted = await Promise.all(calls.map((source) => varno.lint(source, 'a.toml', options)));
  const formatted = await Promise.all(calls.map((source) => varno.format(source, 'a.toml', options)));
  calls.forEach((source, i) => {
    assert.deepEqual(linted[i], varno.lintSync(source, 'a.toml', options));
    assert.deepEqual(formatted[i], varno.formatSync(source, 'a.toml', options));
  });
});
