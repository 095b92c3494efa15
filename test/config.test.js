'use strict';
// Configurations as users give them: found from the document's directory,
// passed as text or as a file, overridden by `overrideConfig`.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync, spawnSync } = require('node:child_process');
const varno = require('..');

const SOURCE = '[a]\nb = [1, 2]\n';

function project(files) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'varno-config-'));
  for (const [name, text] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(dir, name)), { recursive: true });
    fs.writeFileSync(path.join(dir, name), text);
  }
  return dir;
}

function touch(file, seconds) {
  fs.utimesSync(file, seconds, seconds);
}

test('a .varno.toml in the document directory is applied and re-read after it changes', () => {
  const dir = project({ '.varno.toml': '[format.rules]\narray-bracket-space-width = 1\n' });
  const document = path.join(dir, 'a.toml');
  touch(path.join(dir, '.varno.toml'), 1_000_000);
  assert.equal(varno.formatSync(SOURCE, document).formatted, '[a]\nb = [ 1, 2 ]\n');

  fs.writeFileSync(path.join(dir, '.varno.toml'), '[format.rules]\narray-comma-space-width = 0\n');
  touch(path.join(dir, '.varno.toml'), 1_000_001);
  assert.equal(varno.formatSync(SOURCE, document).formatted, '[a]\nb = [1,2]\n');
});

test('the [tool.varno] table of a pyproject.toml is found from a subdirectory', () => {
  const dir = project({
    'pyproject.toml': '[project]\nname = "p"\n\n[tool.varno.format.rules]\narray-bracket-space-width = 2\n',
    'sub/keep': '',
  });
  assert.equal(varno.formatSync(SOURCE, path.join(dir, 'sub', 'a.toml')).formatted,
    '[a]\nb = [  1, 2  ]\n');
});

test('overrideConfig is merged over the configuration found', () => {
  const dir = project({ '.varno.toml': '[format.rules]\narray-bracket-space-width = 1\n' });
  const result = varno.formatSync(SOURCE, path.join(dir, 'a.toml'), {
    overrideConfig: { format: { rules: { 'array-comma-space-width': 0 } } },
  });
  assert.equal(result.formatted, '[a]\nb = [ 1,2 ]\n');
});

test('an overrides entry that switches formatting off returns the source unchanged', async () => {
  const config = '[[overrides]]\nfiles.include = ["gen/*.toml"]\nformat.enabled = false\n';
  const messy = 'a=[1,2]\n  b   =  3';
  const dir = project({ '.varno.toml': config });
  const generated = path.join(dir, 'gen', 'x.toml');
  assert.deepEqual(varno.formatSync(messy, generated), { diagnostics: [], formatted: messy });
  assert.deepEqual(await varno.format(messy, generated), { diagnostics: [], formatted: messy });
  // Even a document that does not parse.
  assert.equal(varno.formatSync('a = [', generated).formatted, 'a = [');
  // The same entry given as a configuration file with its path.
  const file = { content: config, path: path.join(dir, 'varno.toml') };
  assert.equal(varno.formatSync(messy, generated, { config: file }).formatted, messy);
  // Other paths still parse: their errors come back.
  assert.deepEqual(varno.formatSync('a = [', path.join(dir, 'y.toml')).diagnostics.map((d) => d.code),
    ['expected-bracket-end']);
});

test('paths that no overrides entry switches off are formatted', () => {
  const dir = project({ '.varno.toml': '[[overrides]]\nfiles.include = ["gen/*.toml"]\nformat.enabled = false\n' });
  assert.equal(varno.formatSync('a=[1,2]\n  b   =  3', path.join(dir, 'y.toml')).formatted, 'a = [1, 2]\nb = 3\n');
});

// An escape that only TOML 1.1.0 knows: the configured version decides whether
// it lints clean.
const V1_1_SOURCE = 's = "\\e"\n';
const codes = (result) => result.diagnostics.map((d) => d.code);

test('the TOML version of a .varno.toml governs linting and is re-read after it changes', async () => {
  const dir = project({ '.varno.toml': 'toml-version = "v1.1.0"\n' });
  const config = path.join(dir, '.varno.toml');
  const document = path.join(dir, 'a.toml');
  touch(config, 1_000_000);
  assert.deepEqual(codes(varno.lintSync(V1_1_SOURCE, document)), []);
  assert.deepEqual(codes(await varno.lint(V1_1_SOURCE, document)), []);

  fs.writeFileSync(config, 'toml-version = "v1.0.0"\n');
  touch(config, 1_000_001);
  assert.deepEqual(codes(varno.lintSync(V1_1_SOURCE, document)), ['parse-string-error']);
  assert.deepEqual(codes(await varno.lint(V1_1_SOURCE, document)), ['parse-string-error']);
});

test('a configuration created in the document directory is found by the next call', () => {
  const dir = project({ 'sub/keep': '' });
  const document = path.join(dir, 'sub', 'a.toml');
  assert.deepEqual(codes(varno.lintSync(V1_1_SOURCE, document)), ['parse-string-error']);
  fs.writeFileSync(path.join(dir, 'sub', 'varno.toml'), 'toml-version = "v1.1.0"\n');
  touch(path.join(dir, 'sub'), 1_000_000);
  assert.deepEqual(codes(varno.lintSync(V1_1_SOURCE, document)), []);
});

test('the [tool.varno] table of a pyproject.toml governs linting, under overrideConfig', () => {
  const dir = project({
    'pyproject.toml': '[project]\nname = "p"\n\n[tool.varno]\ntoml-version = "v1.1.0"\n',
    'sub/keep': '',
  });
  const document = path.join(dir, 'sub', 'a.toml');
  assert.deepEqual(codes(varno.lintSync(V1_1_SOURCE, document)), []);
  assert.deepEqual(codes(varno.lintSync(V1_1_SOURCE, document, { overrideConfig: { 'toml-version': 'v1.0.0' } })),
    ['parse-string-error']);
});

test('an overrides entry that switches linting off finds nothing', async () => {
  const dir = project({ '.varno.toml': '[[overrides]]\nfiles.include = ["gen/**"]\nlint.enabled = false\n' });
  assert.deepEqual(codes(varno.lintSync('a = [', path.join(dir, 'gen', 'x.toml'))), []);
  assert.deepEqual(codes(await varno.lint('a = 1\na = 2\n', path.join(dir, 'gen', 'deep', 'x.toml'))), []);
  assert.deepEqual(codes(varno.lintSync('a = 1\na = 2\n', path.join(dir, 'x.toml'))), ['duplicate-key']);
});

test('a configuration that does not read fails the request', async () => {
  const options = { config: 'format = 5\n' };
  assert.throws(() => varno.lintSync('a = 1', 'a.toml', options), { code: 'GenericFailure' });
  await assert.rejects(varno.format('a = 1', 'a.toml', options), { code: 'GenericFailure' });
  assert.throws(() => varno.formatSync('a = 1', 'a.toml', { config: false, overrideConfig: 5 }), {
    code: 'GenericFailure',
    message: 'invalid varnot config: invalid type: integer `5`, expected struct Config',
  });
});

test('schema validation stays off whatever the caller asks', () => {
  const result = varno.lintSync('a = 1\n', 'a.toml', {
    config: '[schema]\nenabled = true\ncatalog.paths = ["/nowhere/catalog.json"]\n',
    overrideConfig: { schema: { enabled: true } },
  });
  assert.deepEqual(result.diagnostics, []);
});

// Puts an old time on the directory and everything in it, so that the next
// change to it shows in its times (file times are too coarse to tell two
// changes close together apart).
function age(dir) {
  touch(dir, 1_000_000);
  for (const name of fs.readdirSync(dir, { recursive: true })) touch(path.join(dir, name), 1_000_000);
}

test('a configuration file that does not load fails lint and format with its path and reason', async () => {
  const cases = [
    ['.varno.toml', '[format.rules]\nindent-widht = 4\n', /: unknown field `indent-widht`, expected /],
    ['varno.toml', '[format.rules]\nindent-width = "4"\n', /: invalid type: string "4", expected u8$/],
    ['.config/varno.toml', 'a = 1\nb = [\n', /: expected '\]' at line 3, column 1$/],
    ['pyproject.toml', '[tool.varno]\nlint = 5\n', /: invalid type: integer `5`/],
  ];
  for (const [name, text, reason] of cases) {
    const dir = project({ 'varno.toml': 'toml-version = "v1.1.0"\n', [`sub/${name}`]: text });
    const document = path.join(dir, 'sub', 'a.toml');
    const failure = (error) => error.code === 'GenericFailure' &&
      error.message.startsWith(`failed to parse config file ${path.join(dir, 'sub', name)}: `) &&
      reason.test(error.message);
    assert.throws(() => varno.lintSync(SOURCE, document), failure, name);
    assert.throws(() => varno.formatSync(SOURCE, document), failure, name);
    await assert.rejects(varno.lint(SOURCE, document), failure, name);
    await assert.rejects(varno.format(SOURCE, document), failure, name);
  }
});

test('a pyproject.toml that is not this toolkit\'s file is passed over', () => {
  for (const text of ['[tool.black]\nline-length = 88\n', '[project\n']) {
    const dir = project({ '.varno.toml': 'toml-version = "v1.1.0"\n', 'sub/pyproject.toml': text });
    assert.deepEqual(codes(varno.lintSync(V1_1_SOURCE, path.join(dir, 'sub', 'a.toml'))), [], text);
  }
});

test('a FIFO at a configuration path is no configuration and blocks no thread', async () => {
  const dir = project({ 'varno.toml': 'toml-version = "v1.1.0"\n', 'sub/keep': '' });
  execFileSync('mkfifo', [path.join(dir, 'sub', '.varno.toml')]);
  const document = path.join(dir, 'sub', 'a.toml');
  assert.deepEqual(codes(varno.lintSync(V1_1_SOURCE, document)), []);
  assert.deepEqual(codes(await varno.lint(V1_1_SOURCE, path.join(dir, 'sub', 'b', 'a.toml'))), []);
});

test('a configuration file that cannot be read is an error naming it, not an internal failure', () => {
  const dir = project({ 'sub/keep': '' });
  fs.symlinkSync('/proc/self/mem', path.join(dir, 'sub', '.varno.toml'));
  assert.throws(() => varno.formatSync(SOURCE, path.join(dir, 'sub', 'a.toml')), {
    code: 'GenericFailure',
    message: `failed to read config file ${path.join(dir, 'sub', '.varno.toml')}: Input/output error`,
  });
});

test('a configuration file created between the document and the file in use is found by the next call', () => {
  const dir = project({ 'varno.toml': 'toml-version = "v1.1.0"\n', 'a/b/keep': '' });
  const document = path.join(dir, 'a', 'b', 'x.toml');
  age(dir);
  assert.deepEqual(codes(varno.lintSync(V1_1_SOURCE, document)), []);
  fs.writeFileSync(path.join(dir, 'a', '.varno.toml'), 'toml-version = "v1.0.0"\n');
  assert.deepEqual(codes(varno.lintSync(V1_1_SOURCE, document)), ['parse-string-error']);
  age(dir);
  assert.deepEqual(codes(varno.lintSync(V1_1_SOURCE, document)), ['parse-string-error']);
  fs.unlinkSync(path.join(dir, 'a', '.varno.toml'));
  assert.deepEqual(codes(varno.lintSync(V1_1_SOURCE, document)), []);
});

test('a document path 32 KB deep is searched in bounded memory', () => {
  const before = process.memoryUsage().rss;
  for (const step of ['a/', '../']) {
    const document = step.repeat(Math.ceil(32768 / step.length)) + 'x.toml';
    assert.deepEqual(varno.lintSync('a = 1\n', document).diagnostics, []);
    assert.equal(varno.formatSync('a = 1\n', document).formatted, 'a = 1\n');
  }
  assert.ok(process.memoryUsage().rss - before < 256 * 1048576);
});

test('the example script prints a configuration failure and exits with status 1', () => {
  const dir = project({ '.varno.toml': 'format = 5\n', 'a.toml': SOURCE });
  const example = path.join(__dirname, '..', 'examples', 'varno.js');
  const run = spawnSync(process.execPath, [example, path.join(dir, 'a.toml')], { encoding: 'utf8' });
  assert.equal(run.status, 1);
  assert.match(run.stderr, /failed to parse config file .*\.varno\.toml: invalid type: integer `5`/);
  assert.equal(run.stdout, '');
});
