'use strict';
// Ordering asked for by comment directives and by the document's schema (named
// by its #:schema comment), and switched by the configuration, as a host sees
// it through formatSync and format.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const varno = require('..');

const defaults = { config: false };

const CARGO = `[package]
name = "demo"
version = "0.1.0"

# varno: format.rules.table-keys-order = "ascending"
[dependencies]
# the async runtime
tokio = { version = "1", features = ["rt", "macros"] } # pinned to 1.x
anyhow = "1.0"
serde.version = "1"
clap = "4" # command line
serde.features = ["derive"]
`;

const SORTED = `[package]
name = "demo"
version = "0.1.0"

# varno: format.rules.table-keys-order = "ascending"
[dependencies]
anyhow = "1.0"
clap = "4"  # command line
serde.features = ["derive"]
serde.version = "1"
# the async runtime
tokio = { version = "1", features = ["rt", "macros"] }  # pinned to 1.x
`;

test('a Cargo.toml whose dependencies a directive orders comes back sorted with its comments', async () => {
  assert.equal(varno.formatSync(CARGO, 'Cargo.toml', defaults).formatted, SORTED);
  assert.equal((await varno.format(CARGO, 'Cargo.toml', defaults)).formatted, SORTED);
  // Sorted text is a fixed point.
  assert.equal(varno.formatSync(SORTED, 'Cargo.toml', defaults).formatted, SORTED);
});

test('array values are ordered by a directive, and the configuration switch stops only the grouping', () => {
  const source = '# varno: format.rules.array-values-order = "version-sort"\nv = ["1.10", "1.9", "1.2"]\na.c = 1\nb = 2\na.b = 3\n';
  assert.equal(varno.formatSync(source, 'a.toml', defaults).formatted,
    '# varno: format.rules.array-values-order = "version-sort"\nv = ["1.2", "1.9", "1.10"]\na.c = 1\na.b = 3\nb = 2\n');
  const off = { config: '[schema.format.rules.table-keys-order]\nenabled = false\n' };
  assert.equal(varno.formatSync(source, 'a.toml', off).formatted,
    '# varno: format.rules.array-values-order = "version-sort"\nv = ["1.2", "1.9", "1.10"]\na.c = 1\nb = 2\na.b = 3\n');
});

// The built-in Cargo schema orders the dependencies (not the keys inside each).
test('a Cargo.toml naming the built-in Cargo schema gets its dependencies sorted with their comments', async () => {
  const directive = '# varno: format.rules.table-keys-order = "ascending"\n';
  const head = '#:schema varno://www.schemastore.org/cargo.json\n';
  const source = head + CARGO.replace(directive, '');
  const sorted = head + '\n' + SORTED.replace(directive, '')
    .replace('serde.features = ["derive"]\nserde.version = "1"\n', 'serde.version = "1"\nserde.features = ["derive"]\n');
  assert.equal(varno.formatSync(source, 'Cargo.toml', defaults).formatted, sorted);
  assert.equal((await varno.format(source, 'Cargo.toml', defaults)).formatted, sorted);
  assert.equal(varno.formatSync(sorted, 'Cargo.toml', defaults).formatted, sorted);
  // A directive that switches the order off holds over the schema.
  const kept = source.replace('[dependencies]', '# varno: format.rules.table-keys-order.disabled = true\n[dependencies]');
  assert.match(varno.formatSync(kept, 'Cargo.toml', defaults).formatted, /\[dependencies\]\n# the async runtime\ntokio/);
});

test('a large Cargo.toml under the built-in schema formats and lints within the validation budget', () => {
  // The editor validates combinator members for every dependency: a run over
  // the whole document gets a budget sized by the document, like the lint's.
  const lines = ['#:schema varno://www.schemastore.org/cargo.json', '[package]', 'name = "big"', 'version = "0.1.0"',
    '', '[dependencies]'];
  for (let i = 0; i < 20000; i++) {
    if (i % 3 === 0) lines.push(`dep_${i} = "1.${i % 40}"`);
    else if (i % 3 === 1) lines.push(`dep_${i} = { version = "0.${i % 9}", features = ["std", "f${i % 7}"] }`);
    else lines.push(`dep_${i} = { version = "2", default-features = false, optional = true }`);
  }
  const source = `${lines.join('\n')}\n`;
  const { formatted, diagnostics } = varno.formatSync(source, 'Cargo.toml', defaults);
  assert.equal(typeof formatted, 'string');
  assert.deepEqual(diagnostics, []);
  assert.deepEqual(varno.lintSync(source, 'Cargo.toml', defaults).diagnostics.filter((d) => d.level === 'error'), []);
});

test('a schema whose only member is itself ends the walks', () => {
  const directory = fs.mkdtempSync(path.join(os.tmpdir(), 'varno-schema-ordering-'));
  try {
    fs.writeFileSync(path.join(directory, 'self.json'), '{"oneOf": [{"$ref": "#"}]}');
    const source = '#:schema ./self.json\nb = [2, 1]\na = { y = { z = 1 }, x = 2 }\n[t]\nd = 1\nc = 2\n';
    const result = varno.formatSync(source, path.join(directory, 'doc.toml'), defaults);
    assert.equal(result.formatted,
      '#:schema ./self.json\n\nb = [2, 1]\na = { y = { z = 1 }, x = 2 }\n\n[t]\nd = 1\nc = 2\n');
  } finally {
    fs.rmSync(directory, { recursive: true, force: true });
  }
});

test('headers grouped by their keys move with their comments, and the blank lines follow the rules', () => {
  const cases = [
    // Comments above the first header keep their blank line; a header's own
    // comments and the comments that end its body go with it; no last line break.
    ['# head\n\n\n[b]\nx = 1\n# end of b\n\n[a]\n# about a.k\nk = 2\n\n# lead of b.c\n[b.c]\nz = 3 # tc', {},
      '# head\n\n[b]\nx = 1\n# end of b\n\n# lead of b.c\n[b.c]\nz = 3  # tc\n\n[a]\n# about a.k\nk = 2\n'],
    // Root key-values, then headers with no blank lines between them.
    ['k = 0\n[x.y]\nq = 1\n[z]\n[x]\nr = 2\n\n#  left over\n', { 'table-blank-lines': 0 },
      'k = 0\n[x]\nr = 2\n\n# left over\n\n[x.y]\nq = 1\n[z]\n'],
    ['[[p]]\na = 1\n[q]\n[[p]]\nb = 2\n[q.r]\n[[p.s]]\n', { 'indent-table-key-value-pairs': true, 'table-blank-lines': 2 },
      '[[p]]\n  a = 1\n\n\n[[p]]\n  b = 2\n\n\n[[p.s]]\n\n\n[q]\n[q.r]\n'],
    // Sub-tables indented by how they nest in the new order.
    ['[b]\n[a]\n[b.c]\nx = 1\n[b.c.d]\n', { 'indent-sub-tables': true },
      '[b]\n  [b.c]\n  x = 1\n\n    [b.c.d]\n\n[a]\n'],
    // Headers the order leaves where they are, indented on the source's own tree.
    ['[a]\n[a.b]\nx = 1\n[a.b.c]\n[d]\n', { 'indent-sub-tables': true },
      '[a]\n  [a.b]\n  x = 1\n\n    [a.b.c]\n\n[d]\n'],
  ];
  for (const [source, rules, expected] of cases) {
    const result = varno.formatSync(source, 'x.toml', { config: false, overrideConfig: { format: { rules } } });
    assert.deepEqual(result, { diagnostics: [], formatted: expected }, source);
    // Laid out again, the result stands.
    const again = varno.formatSync(expected, 'x.toml', { config: false, overrideConfig: { format: { rules } } });
    assert.equal(again.formatted, expected, source);
  }
  // The same with CR LF line endings.
  const [source, , expected] = cases[0];
  assert.equal(varno.formatSync(source.replace(/\n/g, '\r\n'), 'x.toml', defaults).formatted,
    expected.replace(/\n/g, '\r\n'));
});
