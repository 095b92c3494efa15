'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const varno = require('..');

const NAMES = ['lint', 'format', 'version', 'lintSync', 'formatSync'];

test('the native module registers its five functions in order', () => {
  const native = require(path.join(__dirname, '..', 'build', 'Release', 'varno.node'));
  assert.deepEqual(Object.keys(native), NAMES);
  assert.deepEqual(Object.keys(varno), NAMES);
  for (const name of NAMES) assert.equal(typeof varno[name], 'function');
});

test('version is the package version and ignores its arguments', () => {
  assert.equal(varno.version(), require('../package.json').version);
  assert.equal(varno.version().length, 5);
  assert.equal(varno.version(1, 'x', {}), varno.version());
});

test('ESM default and named imports both work', async () => {
  const module = await import(path.join(__dirname, '..', 'index.js'));
  assert.equal(module.formatSync, varno.formatSync);
  assert.equal(module.default.lint, varno.lint);
  assert.deepEqual(Object.keys(module).filter((k) => k !== 'default').sort(), [...NAMES].sort());
});

test('the typings name every status code an error can carry', () => {
  const fs = require('node:fs');
  const root = path.join(__dirname, '..');
  // The binding names an error's code from its table of Node-API statuses.
  const table = fs.readFileSync(path.join(root, 'src', 'binding', 'host_error.cpp'), 'utf8');
  const statuses = table.match(/kStatusNames = \{([^}]*)\}/)[1].match(/"(\w+)"/g).map((s) => s.slice(1, -1));
  const typings = fs.readFileSync(path.join(root, 'index.d.ts'), 'utf8');
  const codes = typings.match(/type VarnoErrorCode =([^;]*);/)[1].match(/'(\w+)'/g).map((s) => s.slice(1, -1));
  assert.deepEqual(codes, statuses.filter((status) => status !== 'Ok'));
  assert.match(typings, /code: VarnoErrorCode;/);
});
