'use strict';
// From JavaScript a document names its schema with its own `#:schema` comment:
// the configured schemas and catalogs are switched off there. A schema that
// cannot be used is one "schema-resolution" warning over the comment's URL; a
// schema that is used shows, before any validation, in the TOML version it
// sets for the document (`t = 12:30`, a time without seconds, reads only under
// v1.1.0). Every test runs with a cache directory of its own.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const varno = require('..');

const directory = fs.realpathSync(fs.mkdtempSync(path.join(os.tmpdir(), 'varno-schema-comment-')));
const cache = path.join(directory, 'cache');
process.env.VARNO_CACHE_HOME = cache;
test.after(() => fs.rmSync(directory, { recursive: true, force: true }));

const V1_1 = JSON.stringify({
  $schema: 'http://json-schema.org/draft-07/schema#', 'x-varno-toml-version': 'v1.1.0', additionalProperties: true,
});
fs.mkdirSync(path.join(directory, 'project', 'schemas'), { recursive: true });
fs.writeFileSync(path.join(directory, 'project', 'schemas', 'v1.1.json'), V1_1);
const documentPath = path.join(directory, 'project', 'doc.toml');

function codes(source) {
  return varno.lintSync(source, documentPath, { config: false }).diagnostics.map((d) => d.code);
}

function only(source) {
  const { diagnostics } = varno.lintSync(source, documentPath, { config: false });
  assert.equal(diagnostics.length, 1, JSON.stringify(diagnostics));
  return diagnostics[0];
}

test('a schema file next to the document, named relative to it', async () => {
  const source = '#:schema ./schemas/v1.1.json\nt = 12:30\n';
  assert.deepEqual(codes(source), []);
  assert.deepEqual((await varno.lint(source, documentPath, { config: false })).diagnostics, []);
  assert.deepEqual(codes('t = 12:30\n'), ['parse-local-time-error']);  // without it: v1.0.0
});

test('a schema file that is not there', () => {
  const finding = only('#:schema ./schemas/missing.json\nname = "x"\n');
  assert.deepEqual(finding, {
    level: 'warning',
    code: 'schema-resolution',
    message: `schema file not found: ${path.join(directory, 'project', 'schemas', 'missing.json')}`,
    range: { start: { line: 0, column: 9 }, end: { line: 0, column: 31 } },
    sourceFile: null,
  });
});

test('a built-in schema', () => {
  assert.deepEqual(codes('#:schema varno://www.schemastore.org/cargo.json\n[package]\nname = "x"\n'), []);
  const finding = only('#:schema varno://www.schemastore.org/none.json\n');
  assert.equal(finding.message, 'schema resource not found: varno://www.schemastore.org/none.json');
});

test('a web schema: from a copy in the cache, else the warning', () => {
  const url = 'https://schemas.test/toml/v1.1.json';
  const finding = only(`#:schema ${url}\nt = 1\n`);
  assert.equal(finding.code, 'schema-resolution');
  assert.equal(finding.level, 'warning');
  assert.equal(finding.message, `failed to fetch schema: ${url}, reason: No HTTP client feature enabled`);
  assert.deepEqual(finding.range, { start: { line: 0, column: 9 }, end: { line: 0, column: 9 + url.length } });

  const copy = path.join(cache, 'https', 'schemas.test', 'toml', 'v1.1.json');
  fs.mkdirSync(path.dirname(copy), { recursive: true });
  fs.writeFileSync(copy, V1_1);
  assert.deepEqual(codes(`#:schema ${url}\nt = 12:30\n`), []);
  // A password in the URL is not repeated in the message.
  const secret = only('#:schema https://me:hunter2@schemas.test/s.json\n');
  assert.equal(secret.message, 'failed to fetch schema: https://me:***@schemas.test/s.json, reason: schema access ' +
    'denied: URL credentials are not allowed');
});

test('format takes the schema the same way and reports nothing', () => {
  const result = varno.formatSync('#:schema ./schemas/v1.1.json\nt = {a = 1,}\n', documentPath, { config: false });
  assert.equal(result.formatted, '#:schema ./schemas/v1.1.json\n\nt = {\n  a = 1,\n}\n');
  assert.deepEqual(varno.formatSync('#:schema ./missing.json\na=1\n', documentPath, { config: false }),
    { formatted: '#:schema ./missing.json\n\na = 1\n', diagnostics: [] });
});
