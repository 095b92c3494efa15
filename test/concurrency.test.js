'use strict';
// Many requests in flight on the worker pool at once: each Promise settles with
// the result of its own input.
const test = require('node:test');
const assert = require('node:assert/strict');
const varno = require('..');

const defaults = { config: false };
const generatedOff = { config: '[[overrides]]\nfiles.include = ["gen/*.toml"]\nformat.enabled = false\n' };

function diagnostic(code, message, line) {
  return { level: 'error', code, message, range: { start: { line, column: 0 }, end: { line, column: 0 } }, sourceFile: null };
}

// Call i of four kinds, each with a result that only its own input gives.
function call(i) {
  const line = i % 7;
  const lead = '\n'.repeat(line);
  switch (i % 4) {
    case 0: {  // formatting switched off: the source comes back as it is
      const source = `${lead}key${i}   =   ${i}`;
      return varno.format(source, `gen/f${i}.toml`, generatedOff)
        .then((result) => assert.deepEqual(result, { diagnostics: [], formatted: source }));
    }
    case 1:  // a parse error on the line after this input's value
      return varno.format(`${lead}key${i} = [${i}\n`, `f${i}.toml`, defaults).then((result) => {
        assert.deepEqual(result, { diagnostics: [diagnostic('expected-bracket-end', "expected ']'", line + 1)] });
      });
    case 2: {  // a duplicate key on this input's own line
      const expected = diagnostic('duplicate-key', `duplicate key: k${i}`, line + 1);
      expected.range.end.column = `k${i}`.length;
      return varno.lint(`${lead}k${i} = 1\nk${i} = 2\n`, `l${i}.toml`, defaults)
        .then((result) => assert.deepEqual(result, { diagnostics: [expected] }));
    }
    default:
      return varno.lint(`${lead}k${i} = ${i}\n`, `l${i}.toml`, defaults)
        .then((result) => assert.deepEqual(result, { diagnostics: [] }));
  }
}

test('200 concurrent format and lint calls each get their own result', async () => {
  const settled = await Promise.allSettled(Array.from({ length: 200 }, (_, i) => call(i)));
  assert.deepEqual(settled.filter((s) => s.status === 'rejected').map((s) => s.reason), []);
});

test('200 concurrent format calls each get their own layout', async () => {
  const settled = await Promise.allSettled(Array.from({ length: 200 }, (_, i) =>
    varno.format(`key${i}=[${i},${i + 1}]`, `f${i}.toml`, defaults).then((result) => {
      assert.deepEqual(result, { diagnostics: [], formatted: `key${i} = [${i}, ${i + 1}]\n` });
    })));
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
