'use strict';
// Ordering asked for by comment directives and switched by the configuration,
// as a host sees it through formatSync and format.
const test = require('node:test');
const assert = require('node:assert/strict');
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
