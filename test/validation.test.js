'use strict';
// The lint operation validates the document against its schema once nothing
// found before is an error: the built-in Cargo and Python project schemas named
// by a `#:schema` comment, the manifests of tests/data/schemas/index.toml, and
// "key-empty" findings at the level the configured rule gives them.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const varno = require('..');

const directory = fs.realpathSync(fs.mkdtempSync(path.join(os.tmpdir(), 'varno-validation-')));
test.after(() => fs.rmSync(directory, { recursive: true, force: true }));
const FIXTURES = path.join(__dirname, '..', 'tests', 'data', 'schemas');
const CARGO = 'varno://www.schemastore.org/cargo.json';
const PYPROJECT = 'varno://www.schemastore.org/pyproject.json';

// [level, code, message, start line, start column, end line, end column]
function findings(source, file, config = false) {
  return varno.lintSync(source, path.join(directory, file), { config }).diagnostics.map((d) => {
    assert.equal(d.sourceFile, null);
    return [d.level, d.code, d.message, d.range.start.line, d.range.start.column, d.range.end.line, d.range.end.column];
  });
}

test('a Cargo manifest against the built-in schema', () => {
  const source = `#:schema ${CARGO}\n[package]\nname = 1\nedition = "2000"\nfoo = 2\n[dependencies]\n` +
    'serde = { version = 1 }\n';
  assert.deepEqual(findings(source, 'Cargo.toml'), [
    ['error', 'type-mismatch', 'expected a value of type String, but found Integer', 2, 7, 2, 8],
    ['error', 'enum', 'the value must be one of ["2015", "2018", "2021", "2024"], but found "2000"', 3, 10, 3, 16],
    ['warning', 'table-strict-additional-keys', 'in strict mode, `package` does not allow "foo" key. Please add ' +
      `\`"additionalProperties": true\` to the location where it is defined in ${CARGO}, or add ` +
      '`#:varno schema.strict = false` as a document comment directive at the top of your document, or set ' +
      '`strict = false` in the matching `schemas[*].strict` / `schema.strict` entry in your `varno.toml`.', 4, 0, 4, 7],
    ['error', 'type-mismatch', 'expected a value of type String, but found Integer', 6, 20, 6, 21],
  ]);
  assert.deepEqual(findings(`#:schema ${CARGO}\n[package]\nname = "x"\nversion = "0.1.0"\n`, 'Cargo.toml'), []);
});

test('a Python project against the built-in schema', () => {
  const source = `#:schema ${PYPROJECT}\n[project]\nname = "demo"\nversion = 3\nrequires-python = ">=3.8"\n` +
    'authors = [{ name = "A", email = "not-an-email" }]\n';
  assert.deepEqual(findings(source, 'pyproject.toml'), [
    ['error', 'type-mismatch', 'expected a value of type String, but found Integer', 3, 10, 3, 11],
    ['error', 'string-format', '"not-an-email" is not a valid `email` format', 5, 33, 5, 47],
  ]);
  assert.deepEqual(findings(`#:schema ${PYPROJECT}\n[project]\nversion = "1.0"\n`, 'pyproject.toml'), [
    ['error', 'table-key-required', '"name" is required', 1, 0, 2, 15],
  ]);
});

test('strict checking switched off by the configuration or the head directive', () => {
  const source = `#:schema ${CARGO}\n[package]\nname = "x"\nfoo = 2\n`;
  const codes = (text, config = false) => findings(text, 'Cargo.toml', config).map((f) => f[1]);
  assert.deepEqual(codes(source), ['table-strict-additional-keys']);
  assert.deepEqual(codes(source, '[schema]\nstrict = false\n'), []);
  assert.deepEqual(codes(`#:varno schema.strict = false\n${source}`), []);
  assert.deepEqual(codes(`#:varno schema.strict = true\n${source}`, '[schema]\nstrict = false\n'),
    ['table-strict-additional-keys']);
});

test('an error found before validation leaves the validation out', () => {
  const invalid = `#:schema ${CARGO}\n[package]\nname = 1\n`;
  assert.deepEqual(findings(`${invalid}x = [1 2]\n`, 'Cargo.toml'), [
    ['error', 'missing-array-comma', "missing ','", 3, 6, 3, 6],
  ]);
  assert.deepEqual(findings(`${invalid}x = [1\n`, 'Cargo.toml').map((f) => f[1]), ['expected-bracket-end']);
});

test('an additionalProperties schema deprecated through references warns on every key, the first too', () => {
  // Its members are references until the first value's validation resolves
  // them; the deprecation must not depend on that.
  fs.writeFileSync(path.join(directory, 'deprecated.json'), JSON.stringify({
    additionalProperties: { anyOf: [{ $ref: '#/definitions/i' }, { $ref: '#/definitions/s' }] },
    definitions: { i: { type: 'integer', deprecated: true }, s: { type: 'string', deprecated: true } },
  }));
  const deprecated = (source) => findings(source, 'deprecated.toml').filter((f) => f[1] === 'deprecated');
  const source = '#:schema ./deprecated.json\na = true\nb = false\n';
  const expected = [
    ['warning', 'deprecated', '`a = true` is deprecated', 1, 4, 1, 8],
    ['warning', 'deprecated', '`b = false` is deprecated', 2, 4, 2, 9],
  ];
  assert.deepEqual(deprecated(source), expected);
  assert.deepEqual(deprecated(source), expected);
});

test('"key-empty" at the level of the configured rule', () => {
  const source = '"" = 1\n[t]\n"".x = 2\n';
  const empty = (level) => [level, 'key-empty', 'an empty key is discouraged'];
  assert.deepEqual(findings(source, 'a.toml'), [[...empty('warning'), 0, 0, 0, 2], [...empty('warning'), 2, 0, 2, 2]]);
  assert.deepEqual(findings(source, 'a.toml', '[lint.rules]\nkey-empty = "warn"\n').map((f) => f[0]),
    ['warning', 'warning']);
  assert.deepEqual(findings(source, 'a.toml', '[lint.rules]\nkey-empty = "error"\n'),
    [[...empty('error'), 0, 0, 0, 2], [...empty('error'), 2, 0, 2, 2]]);
  assert.deepEqual(findings(source, 'a.toml', '[lint.rules]\nkey-empty = "off"\n'), []);
  // An override's rule replaces the configured one; one that sets another
  // rule keeps it.
  const override = (rules) => '[lint.rules]\nkey-empty = "error"\n[[overrides]]\nfiles.include = ["**/*.toml"]\n' +
    `[overrides.lint.rules]\n${rules}\n`;
  assert.deepEqual(findings(source, 'a.toml', override('key-empty = "off"')), []);
  assert.deepEqual(findings(source, 'a.toml', override('tables-out-of-order = "off"')).map((f) => f[0]),
    ['error', 'error']);
});

// The index's accessor paths: `a.b`, quoted keys, `[n]` indices.
function stepsOf(at) {
  const steps = [];
  const pattern = /\s*(?:"((?:[^"\\]|\\.)*)"|'([^']*)'|([A-Za-z0-9_-]+)|\[(\d+)\])\s*\.?/gy;
  for (let match; pattern.lastIndex < at.length && (match = pattern.exec(at));) {
    if (match[4] !== undefined) steps.push(Number(match[4]));
    else steps.push(match[1] !== undefined ? JSON.parse(`"${match[1]}"`) : (match[2] ?? match[3]));
  }
  return steps;
}

// A schema that rejects only the value at `steps`: its finding shows where
// that value stands in the manifest.
function locatorSchema(steps) {
  let schema = false;
  for (const step of [...steps].reverse()) {
    schema = typeof step === 'number'
      ? { items: [...Array(step).fill(true), schema], additionalItems: true }
      : { properties: { [step]: schema }, additionalProperties: true };
  }
  return { $schema: 'http://json-schema.org/draft-07/schema#', ...(schema === false ? { not: {} } : schema) };
}

const before = (a, b) => a.line < b.line || (a.line === b.line && a.column <= b.column);

test('the manifests of the test data: the valid ones pass, each wrong one is rejected at its key', () => {
  const index = fs.readFileSync(path.join(FIXTURES, 'index.toml'), 'utf8');
  const entries = [...index.matchAll(/^\[\[(valid|invalid)\]\]\n((?:[a-z]+ = .*\n?)+)/gm)].map((m) => {
    const entry = { group: m[1] };
    for (const [, key, value] of m[2].matchAll(/^([a-z]+) = ("(?:[^"\\]|\\.)*"|'''.*'''|'.*')$/gm)) {
      entry[key] = value.startsWith("'''") ? value.slice(3, -3) : value.startsWith("'") ? value.slice(1, -1)
        : JSON.parse(value);
    }
    return entry;
  });
  assert.ok(entries.filter((e) => e.group === 'invalid').length >= 70, 'the index reads');
  const locator = path.join(directory, 'locator.json');
  for (const entry of entries) {
    const manifest = fs.readFileSync(path.join(FIXTURES, entry.file), 'utf8');
    const file = path.join(directory, path.basename(entry.file));
    const found = varno.lintSync(`#:schema ${entry.schema}\n${manifest}`, file, { config: false }).diagnostics;
    const errors = found.filter((d) => d.level === 'error');
    if (entry.group === 'valid') {
      // Deprecations aside, a valid manifest gets no finding: no error, and no
      // strict-mode warning about keys its schema defines.
      assert.deepEqual(found.filter((d) => d.code !== 'deprecated'), [], entry.file);
      continue;
    }
    fs.writeFileSync(locator, JSON.stringify(locatorSchema(stepsOf(entry.at))));
    const located = varno.lintSync(`#:schema ./locator.json\n${manifest}`, file, { config: false }).diagnostics
      .filter((d) => d.code === 'nothing' || d.code === 'not-schema-match');
    assert.equal(located.length, 1, `${entry.file}: the value at ${entry.at}`);
    // The value's range, widened to the start of its line for the key before it.
    const place = { start: { line: located[0].range.start.line, column: 0 }, end: located[0].range.end };
    const there = errors.filter((d) => before(place.start, d.range.start) && before(d.range.end, place.end) &&
      (entry.code === undefined || d.code === entry.code));
    assert.ok(there.length > 0, `${entry.file}: ${entry.code ?? 'an error'} at ${entry.at}\n${JSON.stringify(found)}`);
  }
});
