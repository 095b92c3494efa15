'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const varno = require('..');

test('version is the package version', () => {
  assert.equal(varno.version(), require('../package.json').version);
  assert.equal(varno.version().length, 5);
});
