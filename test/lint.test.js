'use strict';
// The syntax-level lint rules through lintSync: codes, messages, ranges and
// levels, the levels the configuration and "# varno:" directives give, the
// rules that hold under one TOML version only, and the document tree skipped
// after an error-level finding.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const varno = require('..');

const DOTTED = 'defining dotted keys out-of-order is discouraged';
const TABLES = 'defining tables out-of-order is discouraged';

function lint(source, config = false) {
  return varno.lintSync(source, 'a.toml', { config }).diagnostics;
}

function at(line, column) {
  return { line, column };
}

function finding(level, code, message, start, end) {
  return { level, code, message, range: { start, end }, sourceFile: null };
}

// Code and level of each finding, in order.
function summary(diagnostics) {
  return diagnostics.map((d) => `${d.code} ${d.level}`);
}

test('the seven lint codes with their messages, ranges and levels, in walk order', async () => {
  const source = [
    'a.x = 1',
    'b = [1 2]',
    'a.y = 2,',
    'c = { p = 1 q = 2, }',
    'd = {',
    '  e = 1 }',
    '[t]',
    '[u]',
    '[t.v]',
    '',
  ].join('\n');
  assert.deepEqual(lint(source), [
    // The root's dotted keys (each key-value from its key to the end of its
    // value), tables out of order (from "[" to the end of the table's last
    // line), the root's trailing commas.
    finding('warning', 'dotted-keys-out-of-order', DOTTED, at(0, 0), at(0, 7)),
    finding('warning', 'dotted-keys-out-of-order', DOTTED, at(2, 0), at(2, 7)),
    finding('warning', 'tables-out-of-order', TABLES, at(6, 0), at(6, 3)),
    finding('warning', 'tables-out-of-order', TABLES, at(8, 0), at(8, 5)),
    finding('error', 'forbidden-key-value-trailing-comma', 'trailing comma after key-value is not allowed',
      at(2, 7), at(2, 8)),
    // Then each root value: an empty range right after the element that needs a comma.
    finding('error', 'missing-array-comma', "missing ','", at(1, 6), at(1, 6)),
    finding('error', 'missing-inline-table-comma', "missing ','", at(3, 11), at(3, 11)),
    finding('error', 'forbidden-inline-table-last-comma',
      'trailing comma in inline table not allowed in TOML v1.0.0 or earlier', at(3, 17), at(3, 18)),
    finding('error', 'inline-table-must-single-line',
      'inline table must be single line in TOML v1.0.0 or earlier', at(4, 4), at(5, 9)),
  ]);
  // The Promise road gives the same findings.
  assert.deepEqual((await varno.lint(source, 'a.toml', { config: false })).diagnostics, lint(source));
});

test('parse errors come first; an error-level finding skips the document tree', () => {
  assert.deepEqual(summary(lint('x = @\na = 1,\n')).slice(-1), ['forbidden-key-value-trailing-comma error']);
  assert.notEqual(lint('x = @\na = 1,\n')[0].code, 'forbidden-key-value-trailing-comma');

  // Without a lint error the duplicate key is reported; with one it is not.
  assert.deepEqual(summary(lint('a = [1, 2]\nb = 1\nb = 2\n')), ['duplicate-key error']);
  assert.deepEqual(summary(lint('a = [1 2]\nb = 1\nb = 2\n')), ['missing-array-comma error']);
  // Ordering findings at their default level are warnings and keep the tree.
  const source = 'a.x = 1\nc = 0\na.y = 2\n[t]\nk = 1\nk = 2\n';
  assert.deepEqual(summary(lint(source)),
    ['dotted-keys-out-of-order warning', 'dotted-keys-out-of-order warning', 'duplicate-key error']);
  assert.deepEqual(summary(lint(source, '[lint.rules]\ndotted-keys-out-of-order = "error"\n')),
    ['dotted-keys-out-of-order error', 'dotted-keys-out-of-order error']);
});

test('levels "off", "warn" and "error" from the configuration', () => {
  const source = 'a.x = 1\nb = 2\na.y = 3\n[t]\n[u]\n[t.v]\n';
  const configured = (dotted, tables) =>
    summary(lint(source, `[lint.rules]\ndotted-keys-out-of-order = "${dotted}"\ntables-out-of-order = "${tables}"\n`));
  assert.deepEqual(configured('off', 'error'), ['tables-out-of-order error', 'tables-out-of-order error']);
  assert.deepEqual(configured('error', 'off'), ['dotted-keys-out-of-order error', 'dotted-keys-out-of-order error']);
  assert.deepEqual(configured('warn', 'warn'), [
    'dotted-keys-out-of-order warning', 'dotted-keys-out-of-order warning',
    'tables-out-of-order warning', 'tables-out-of-order warning',
  ]);
  assert.deepEqual(configured('off', 'off'), []);
  // The comma rules have no level to configure.
  assert.deepEqual(summary(lint('a = 1,\n', '[lint.rules]\ndotted-keys-out-of-order = "off"\n')),
    ['forbidden-key-value-trailing-comma error']);
});

test('levels from a .varno.toml beside the document and from its overrides entry', () => {
  const source = 'a.x = 1\nb = 2\na.y = 3\n[t]\n[u]\n[t.v]\n';
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'varno-lint-'));
  fs.writeFileSync(path.join(dir, '.varno.toml'), [
    '[lint.rules]',
    'dotted-keys-out-of-order = "error"',
    'tables-out-of-order = "off"',
    '',
    '[[overrides]]',
    'files.include = ["gen/*.toml"]',
    'lint.rules.tables-out-of-order = "warn"',
    '',
  ].join('\n'));
  const found = (name) => summary(varno.lintSync(source, path.join(dir, name)).diagnostics);
  assert.deepEqual(found('a.toml'), ['dotted-keys-out-of-order error', 'dotted-keys-out-of-order error']);
  // The entry sets only the tables rule; the dotted-keys level stays configured.
  assert.deepEqual(found('gen/b.toml'), [
    'dotted-keys-out-of-order error', 'dotted-keys-out-of-order error',
    'tables-out-of-order warning', 'tables-out-of-order warning',
  ]);
  fs.rmSync(dir, { recursive: true });
});

test('a directive above, on or below a header silences only its table', () => {
  const directive = '# varno: lint.rules.dotted-keys-out-of-order.disabled = true';
  const body = 'a.x = 1\nb = 2\na.y = 3\n';
  const other = `[u]\n${body}`;
  for (const table of [
    `${directive}\n[t]\n${body}`,
    `[t] ${directive}\n${body}`,
    `[t]\n${directive}\n\n${body}`,
  ]) {
    const diagnostics = lint(table + other);
    assert.deepEqual(summary(diagnostics), ['dotted-keys-out-of-order warning', 'dotted-keys-out-of-order warning']);
    // Both in [u], which starts on line 5, 6 or 7.
    const uLine = (table + other).split('\n').indexOf('[u]');
    for (const d of diagnostics) assert.ok(d.range.start.line >= uLine, JSON.stringify(d.range));
  }
  // A directive that names the rule gives it its own level, whatever is configured.
  assert.deepEqual(summary(lint(`# varno: lint.rules.dotted-keys-out-of-order = {}\n[t]\n${body}`,
    '[lint.rules]\ndotted-keys-out-of-order = "error"\n')),
  ['dotted-keys-out-of-order warning', 'dotted-keys-out-of-order warning']);
  // One that does not parse counts as none for the linter; the reading of the
  // table's directives reports its parse error as a warning.
  assert.deepEqual(summary(lint(`# varno: lint.rules =\n[t]\n${body}`)),
    ['dotted-keys-out-of-order warning', 'dotted-keys-out-of-order warning', 'expected-value warning']);
});

test('the inline-table rules hold under v1.0.0 only', () => {
  const source = 'a = { x = 1, }\nb = {\n  y = 2\n}\n';
  assert.deepEqual(summary(lint(source)),
    ['forbidden-inline-table-last-comma error', 'inline-table-must-single-line error']);
  assert.deepEqual(summary(lint(source, 'toml-version = "v1.1.0"\n')), []);
  // Missing commas are errors under every version.
  assert.deepEqual(summary(lint('a = { x = 1 y = 2 }\nb = [1 2]\n', 'toml-version = "v1.1.0"\n')),
    ['missing-inline-table-comma error', 'missing-array-comma error']);
  // "\e" is a key only under v1.1.0, where the dotted-keys rule sees it.
  const escaped = '"\\e".x = 1\nb = 2\n"\\e".y = 3\n';
  assert.deepEqual(summary(lint(escaped, 'toml-version = "v1.1.0"\n')),
    ['dotted-keys-out-of-order warning', 'dotted-keys-out-of-order warning']);
});
