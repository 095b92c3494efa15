'use strict';
// Many requests in flight on the worker pool at once: each Promise settles with
// the result of its own input.
const test = require('node:test');
const assert = require('node:assert/strict');
const varno = require('..');

const defaults = { config: false };

test('200 concurrent format and lint calls each get their own result', async () => {
  const calls = [];
  for (let i = 0; i < 200; i++) {
    const valid = `key${i} = ${i}\n`;
    const broken = `${'\n'.repeat(i % 7)}key${i} = [${i}\n`;
    if (i % 2 === 0) {
      calls.push(varno.format(valid, `f${i}.toml`, defaults).then((result) => {
        assert.equal(result.formatted, valid);
        assert.deepEqual(result.diagnostics, []);
      }));
    } else {
      calls.push(varno.lint(broken, `l${i}.toml`, defaults).then((result) => {
        assert.ok(result.diagnostics.length >= 1);
        assert.equal(result.diagnostics[0].level, 'error');
        // The error lies on this input's own line.
        assert.ok(result.diagnostics.some((d) => d.range.start.line >= i % 7));
      }));
    }
  }
  const settled = await Promise.allSettled(calls);
  assert.deepEqual(settled.filter((s) => s.status === 'rejected').map((s) => s.reason), []);
});

test('requests that fail reject their own Promise only', async () => {
  const results = await Promise.allSettled(Array.from({ length: 50 }, (_, i) =>
    varno.lint('a = 1\n', 'a.toml', i % 2 ? { config: true } : defaults)));
  results.forEach((result, i) => {
    assert.equal(result.status, i % 2 ? 'rejected' : 'fulfilled');
    if (i % 2) assert.equal(result.reason.code, 'GenericFailure');
  });
});
