#!/usr/bin/env node
'use strict';
// Writes one line per (document, configuration, function) with a hash of the
// whole result (or of the error thrown), so that two builds of the module can
// be compared byte for byte before and after a change that must not alter
// output. VARNO_MODULE_PATH names the other build's package directory (the
// one holding its index.js, which unpacks the native results), not its .node
// file:
//
//   VARNO_MODULE_PATH=/path/to/before node bench/node/output_check.js > before.txt
//   node bench/node/output_check.js > after.txt && diff before.txt after.txt
//
// Documents: every TOML file and case of tests/data, the benchmark documents
// (when bench_tool is built), random documents of every construct, and
// random byte edits of the test documents. Configurations: every format rule
// set of tests/data/format plus random ones, each under v1.0.0 and v1.1.0 and
// under one of four lint level sets.
const crypto = require('node:crypto');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');

const root = path.join(__dirname, '..', '..');
const varno = require(process.env.VARNO_MODULE_PATH || root);
const benchTool = process.env.VARNO_BENCH_TOOL ||
  path.join(root, 'build-bench', 'bench', 'reference', 'bench_tool');

// A small seeded generator, so that every run makes the same documents.
function randomOf(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6D2B79F5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  next.int = (n) => Math.floor(next() * n);
  next.pick = (list) => list[next.int(list.length)];
  return next;
}

function filesBelow(dir, test) {
  const found = [];
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) found.push(...filesBelow(full, test));
    else if (test(entry.name)) found.push(full);
  }
  return found.sort();
}

function testDocuments() {
  const data = path.join(root, 'tests', 'data');
  const documents = [];
  for (const file of filesBelow(data, (name) => name.endsWith('.toml'))) {
    documents.push([path.relative(data, file), fs.readFileSync(file, 'latin1')]);
  }
  for (const file of filesBelow(data, (name) => name.endsWith('.cases'))) {
    const cases = fs.readFileSync(file, 'latin1').split(/^--- .*\n/m).slice(1);
    cases.forEach((text, i) => documents.push([`${path.relative(data, file)}#${i}`, text]));
  }
  // Bytes as read: a Latin-1 string of them becomes UTF-8 again below.
  return documents.map(([name, bytes]) => [name, Buffer.from(bytes, 'latin1').toString('utf8')]);
}

function benchmarkDocuments() {
  if (!fs.existsSync(benchTool)) return [];
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'varno-check-'));
  try {
    execFileSync(benchTool, ['write', dir]);
    return ['real-world-1mb.toml', 'lockfile-1mb.toml', 'findings-40k.toml', 'real-world-100kb.toml']
      .map((name) => [name, fs.readFileSync(path.join(dir, name), 'utf8')]);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// A document of every construct, with comments and directives in odd places.
function randomDocument(random) {
  let fresh = 0;
  const key = () => (random.int(4) === 0
    ? random.pick(['a', 'b', 'name', 'x-y', '"quoted key"', "'lit'", '""', 'a.b', '日本', '"esc\\tkey"'])
    : random.pick(['k', '"k ', "'k", 'd.k', 'd.e.k']) + fresh++ + random.pick(['', '', '"', "'"]).replace(/./, ''))
    .replace(/^"k (\d+)$/, '"k $1"').replace(/^'k(\d+)$/, "'k$1'");
  const scalar = () => random.pick(['1', '-0', '+17', '0x1F', '0o17', '0b101', '1_000', '3.14', '-1e10', 'inf',
    'nan', 'true', 'false', '"text"', '"esc\\n\\u00e9"', "'literal'", '"""\nmulti\nline"""', "'''\nraw\n'''",
    '1979-05-27T07:32:00Z', '1979-05-27 07:32:00.999-07:00', '1979-05-27T07:32', '1979-05-27', '07:32:00',
    '"' + 'long '.repeat(random.int(30)) + '"']);
  const comment = () => random.pick(['', '', '  # note', ' # varno: lint.rules.key-empty = "off"',
    ' #:varno format.rules.line-width = 20', ' #\ttabbed']);
  const value = (depth) => {
    const roll = random.int(10);
    if (depth < 3 && roll === 0) {
      const items = Array.from({ length: random.int(5) }, () => value(depth + 1));
      const sep = random.pick([', ', ',', ',\n  ', ' ,\n# c\n ']);
      const end = items.length ? random.pick(['', ',', ' ', ',\n']) : '';
      return `[${random.pick(['', ' ', '\n'])}${items.join(sep)}${end}]`;
    }
    if (depth < 3 && roll === 1) {
      const items = Array.from({ length: random.int(4) }, () => `${key()} = ${value(depth + 1)}`);
      const end = items.length ? random.pick(['', ' ', ',']) : '';
      return `{${random.pick(['', ' '])}${items.join(random.pick([', ', ',']))}${end}}`;
    }
    return scalar();
  };
  const lines = [];
  if (random.int(4) === 0) lines.push('#:schema ./schema.json');
  if (random.int(4) === 0) lines.push(random.pick(['#:varno toml-version = "v1.1.0"', '# varno: lint.disabled = true']));
  for (let block = random.int(12); block > 0; block--) {
    const roll = random.int(6);
    if (roll === 0) lines.push(`${random.pick(['', '  '])}[${key()}${random.pick(['', '.' + key()])}]${comment()}`);
    else if (roll === 1) lines.push(`[[${key()}]]${comment()}`);
    else if (roll === 2) lines.push(random.pick(['', '# comment line', '#   spaced  ', '# varno: format.rules.indent-width = 4']));
    for (let n = random.int(5); n > 0; n--) {
      lines.push(`${random.pick(['', ' ', '\t'])}${key()}${random.pick([' = ', '=', '   =  '])}${value(0)}${comment()}`);
    }
  }
  const ending = random.int(5) === 0 ? '\r\n' : '\n';
  return lines.join(ending) + random.pick(['', ending, ending + ending]);
}

// Random byte edits of a test document: deletions, repeats and stray bytes.
function mutated(random, text) {
  const bytes = [...Buffer.from(text, 'utf8')];
  for (let edits = 1 + random.int(4); edits > 0 && bytes.length > 0; edits--) {
    const at = random.int(bytes.length);
    const roll = random.int(3);
    if (roll === 0) bytes.splice(at, 1 + random.int(8));
    else if (roll === 1) bytes.splice(at, 0, ...bytes.slice(at, at + 1 + random.int(16)));
    else bytes.splice(at, 0, random.pick([0x5B, 0x5D, 0x7B, 0x7D, 0x22, 0x27, 0x3D, 0x2C, 0x0A, 0x23, 0x2E, 0x00, 0xFF]));
  }
  return Buffer.from(bytes).toString('utf8');
}

function quoted(value) {
  if (/^(true|false|-?\d+)$/.test(value)) return value;
  return JSON.stringify(value);
}

function ruleSets(random) {
  const data = path.join(root, 'tests', 'data', 'format');
  const seen = new Set();
  const sets = [[]];
  const pool = [];
  for (const file of filesBelow(data, (name) => name.endsWith('.rules'))) {
    const lines = fs.readFileSync(file, 'utf8').split('\n').filter((l) => l.includes('=') && !l.startsWith('toml-version'));
    const set = lines.map((line) => line.split('=').map((s) => s.trim())).map(([k, v]) => `${k} = ${quoted(v)}`);
    pool.push(...set);
    const id = set.join('\n');
    if (!seen.has(id)) { seen.add(id); sets.push(set); }
  }
  for (let i = 0; i < 12; i++) {
    const set = new Map();
    for (let n = 1 + random.int(6); n > 0; n--) {
      const line = random.pick(pool);
      set.set(line.split(' = ')[0], line);
    }
    sets.push([...set.values()]);
  }
  return sets;
}

const LINT_LEVELS = [
  '',
  '[lint.rules]\nkey-empty = "error"\ndotted-keys-out-of-order = "error"\ntables-out-of-order = "error"\n',
  '[lint.rules]\nkey-empty = "off"\ndotted-keys-out-of-order = "off"\ntables-out-of-order = "off"\n',
  '[lint.rules]\ndotted-keys-out-of-order = "warn"\ntables-out-of-order = "off"\n',
];

function outcome(call) {
  try {
    return JSON.stringify(call());
  } catch (error) {
    return `throws ${error.code} ${error.message}`;
  }
}

function main() {
  const random = randomOf(20240611);
  const tests = testDocuments();
  const documents = [...tests, ...benchmarkDocuments()];
  for (let i = 0; i < 400; i++) documents.push([`random#${i}`, randomDocument(random)]);
  for (let i = 0; i < 400; i++) {
    const [name, text] = random.pick(tests);
    documents.push([`mutated#${i} of ${name}`, mutated(random, text)]);
  }
  const configs = [];
  ruleSets(randomOf(7)).forEach((set, i) => {
    for (const version of ['v1.0.0', 'v1.1.0']) {
      configs.push(`toml-version = "${version}"\n[format.rules]\n${set.join('\n')}\n${LINT_LEVELS[i % LINT_LEVELS.length]}`);
    }
  });
  const all = crypto.createHash('sha256');
  for (const [name, text] of documents) {
    // The large documents under a sample of the configurations, the rest under all.
    const chosen = text.length > 50_000 ? configs.filter((_, i) => i % 8 === 0) : configs;
    const hash = crypto.createHash('sha256');
    for (const config of chosen) {
      const options = { config };
      hash.update(outcome(() => varno.lintSync(text, 'doc.toml', options)));
      hash.update(outcome(() => varno.formatSync(text, 'doc.toml', options)));
    }
    const digest = hash.digest('hex');
    all.update(digest);
    process.stdout.write(`${digest.slice(0, 16)} ${name}\n`);
  }
  process.stdout.write(`${all.digest('hex')} all ${documents.length} documents x ${configs.length} configurations\n`);
}

main();
