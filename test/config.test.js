'use strict';
// Configurations as users give them: found from the document's directory,
// passed as text or as a file, overridden by `overrideConfig`.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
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

test('an overrides entry that switches formatting off returns the source unchanged', () => {
  const config = '[[overrides]]\nfiles.include = ["gen/*.toml"]\nformat.enabled = false\n';
  const messy = 'a=[1,2]\n  b   =  3';
  const dir = project({ '.varno.toml': config });
  assert.equal(varno.formatSync(messy, path.join(dir, 'gen', 'x.toml')).formatted, messy);
  // Even a document that does not parse.
  assert.equal(varno.formatSync('a = [', path.join(dir, 'gen', 'x.toml')).formatted, 'a = [');
  // Other paths are formatted.
  assert.equal(varno.formatSync(messy, path.join(dir, 'y.toml')).formatted, 'a = [1, 2]\nb = 3\n');
  // The same entry given as a configuration file with its path.
  const file = { content: config, path: path.join(dir, 'varno.toml') };
  assert.equal(varno.formatSync(messy, path.join(dir, 'gen', 'x.toml'), { config: file }).formatted, messy);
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
