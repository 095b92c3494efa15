'use strict';
// What the module makes of the text it is given: a byte-order mark that opens
// it (as fs.readFileSync(path, 'utf8') keeps it) is not document content.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const varno = require('..');

const MARK = '\uFEFF';

test('a file read with its byte-order mark lints clean and formats with the mark kept first', () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'varno-mark-'));
  try {
    const file = path.join(dir, 'Cargo.toml');
    fs.writeFileSync(file, Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), Buffer.from('[package]\nname="x"\n')]));
    const source = fs.readFileSync(file, 'utf8');
    assert.equal(source[0], MARK);
    for (const version of ['v1.0.0', 'v1.1.0']) {
      const options = { config: `toml-version = "${version}"\n` };
      assert.deepEqual(varno.lintSync(source, file, options).diagnostics, []);
      assert.equal(varno.formatSync(source, file, options).formatted, `${MARK}[package]\nname = "x"\n`);
    }
    // The key after the mark is "a": the second definition is its duplicate.
    const duplicate = varno.lintSync(`${MARK}a = 1\na = 2\n`, file, { config: false }).diagnostics;
    assert.deepEqual(duplicate.map((d) => d.code), ['duplicate-key']);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
