'use strict';
// Failures to read the arguments are thrown synchronously by every text
// function, the Promise ones included: no Promise is created then.
const test = require('node:test');
const assert = require('node:assert/strict');
const varno = require('..');

const NONE_OF_THESE = 'Value is none of these types `bool`, `String`, `ConfigFile`,  on Options.config';

const cases = [
  ['a number as source', [1, 'a.toml'], 'StringExpected', 'Expected a string, got number'],
  ['a number as path', ['a = 1', 5], 'StringExpected', 'Expected a string, got number'],
  ['no path', ['a = 1'], 'StringExpected', 'Expected a string, got undefined'],
  ['config null', ['a = 1', 'a.toml', { config: null }], 'InvalidArg', NONE_OF_THESE],
  ['config a number', ['a = 1', 'a.toml', { config: 3 }], 'InvalidArg', NONE_OF_THESE],
  ['config without path', ['a = 1', 'a.toml', { config: { content: '' } }], 'InvalidArg', NONE_OF_THESE],
  ['config with a number path', ['', 'a.toml', { config: { content: '', path: 1 } }], 'InvalidArg', NONE_OF_THESE],
  ['a function override', ['', 'a.toml', { overrideConfig: { f() {} } }], 'InvalidArg',
    'a function has no JSON form on Options.overrideConfig'],
  ['a bigint override', ['', 'a.toml', { overrideConfig: [1n] }], 'InvalidArg',
    'a bigint has no JSON form on Options.overrideConfig'],
  ['a NaN override', ['', 'a.toml', { overrideConfig: NaN }], 'InvalidArg',
    'the number NaN has no JSON form on Options.overrideConfig'],
];

function nested(depth) {
  let value = 1;
  for (let i = 0; i < depth; i++) value = [value];
  return value;
}

for (const name of ['lint', 'format', 'lintSync', 'formatSync']) {
  test(`${name} throws argument errors synchronously`, () => {
    for (const [what, args, code, message] of cases) {
      assert.throws(() => varno[name](...args), (error) => {
        assert.ok(error instanceof Error, what);
        assert.equal(error.code, code, what);
        assert.equal(error.message, message, what);
        return true;
      }, what);
    }
  });
}

test('overrideConfig is refused beyond 128 levels and 1,000,000 values', () => {
  assert.throws(() => varno.lintSync('', 'a.toml', { overrideConfig: nested(129) }), {
    code: 'InvalidArg',
    message: 'a value nested deeper than 128 levels on Options.overrideConfig',
  });
  assert.throws(() => varno.lintSync('', 'a.toml', { overrideConfig: new Array(1_000_000).fill(0) }), {
    code: 'InvalidArg',
    message: 'a value holding more than 1000000 values on Options.overrideConfig',
  });
});

test('a getter or Proxy trap that throws fails with the status of the call that met it', () => {
  const options = { get config() { throw new Error('no'); } };
  assert.throws(() => varno.lintSync('', 'a.toml', options), { message: 'Failed to get property' });
  const trap = new Proxy({}, { ownKeys() { throw new Error('no'); } });
  assert.throws(() => varno.formatSync('', 'a.toml', { config: false, overrideConfig: { format: trap } }), {
    code: 'PendingException',
    message: 'Failed to get the property names of an object on Options.overrideConfig',
  });
});

test('config: true is refused by the request', async () => {
  const message = '`config: true` is not meaningful: pass a config string or object, or `false` to use the defaults';
  assert.throws(() => varno.formatSync('a = 1', 'a.toml', { config: true }), { code: 'GenericFailure', message });
  await assert.rejects(varno.lint('a = 1', 'a.toml', { config: true }), { code: 'GenericFailure', message });
});

test('the synchronous and Promise roads fetch the same options properties in the same order', async () => {
  const configs = [undefined, false, 'x = 1', { content: '', path: 'c.toml' }, 3, null];
  for (const config of configs) {
    for (const overrideConfig of [{ lint: {} }, undefined]) {
      const fetched = { lintSync: [], lint: [] };
      for (const name of Object.keys(fetched)) {
        const log = fetched[name];
        const watched = (value, label) => new Proxy(value, {
          get(target, key) { log.push(`${label}.${String(key)}`); return target[key]; },
        });
        const options = watched({ config: typeof config === 'object' && config ? watched(config, 'config') : config,
          overrideConfig }, 'options');
        try {
          await varno[name]('a = 1', 'a.toml', options);
        } catch {
          // the failures themselves are compared above
        }
      }
      assert.deepEqual(fetched.lintSync, fetched.lint, `${String(config)} ${JSON.stringify(overrideConfig)}`);
    }
  }
});

test('texts on either side of the short-string buffer are read whole', () => {
  for (let size = 500; size <= 520; size++) {
    for (const filler of ['x', 'é', '€', '😀']) {
      const count = Math.floor((size - 6) / Buffer.byteLength(filler));
      const source = `a = "${filler.repeat(count)}"\n`;
      assert.equal(varno.formatSync(source, `${filler.repeat(count)}.toml`, { config: false }).formatted, source);
    }
  }
});
