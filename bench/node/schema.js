#!/usr/bin/env node
'use strict';
// Validation throughput on one core, in MB of TOML per second: lintSync of a
// Cargo manifest with and without a `#:schema` comment naming the built-in
// Cargo schema, beside smol-toml parsing the same text and ajv validating the
// parsed value against the same schema (its JSON text, compiled once). A real
// manifest of about 2 KB and a generated one of about 1 MB, each with and
// without the comment; then growth rows: generated manifests of 100 KB, 1 MB
// and 10 MB with the comment, in calls and MB per second, beside smol-toml +
// ajv, so that the cost per MB can be seen to stay flat.
//
//   (cd bench/node && npm install --no-audit --no-fund)   # smol-toml and ajv, for this benchmark only
//   node bench/node/schema.js [seconds per case]
//
// VARNO_MODULE_PATH names another build of the module (a directory holding
// its index.js) to measure in place of this tree's.
//
// ajv runs without string-format checks (they need a further package); the
// module checks them.
const fs = require('node:fs');
const path = require('node:path');
const varno = require(process.env.VARNO_MODULE_PATH || '../..');

const root = path.join(__dirname, '..', '..');
const CARGO = 'varno://www.schemastore.org/cargo.json';
const options = { config: false };

function optional(name) {
  try {
    return require(name);
  } catch {
    return null;
  }
}
const smol = optional('smol-toml');
const Ajv = optional('ajv');

const real = fs.readFileSync(path.join(root, 'tests', 'data', 'schemas', 'cargo', 'valid', 'package.toml'), 'utf8');

// A workspace manifest of about `target` bytes (1 MB by default): many
// dependencies in the forms Cargo takes, features, targets and profiles.
function generated(target = 1 << 20) {
  const lines = ['[package]', 'name = "big"', 'version = "0.1.0"', 'edition = "2021"', '', '[dependencies]'];
  const tail = [];
  for (let i = 0, size = 0; size < target; i++) {
    let line = `dep_${i} = { version = "2", default-features = false, optional = true }`;
    if (i % 3 === 0) line = `dep_${i} = "1.${i % 40}"`;
    else if (i % 3 === 1) line = `dep_${i} = { version = "0.${i % 9}", features = ["std", "f${i % 7}"] }`;
    lines.push(line);
    size += line.length + 1;
    if (i % 500 === 499) {
      const more = ['', `[target.'cfg(unix)'.dependencies.libc_${i}]`, 'version = "0.2"', '', '[[bin]]',
        `name = "tool_${i}"`, `path = "src/bin/tool_${i}.rs"`];
      tail.push(...more);
      size += more.join('\n').length;
    }
  }
  return [...lines, ...tail, '', '[profile.release]', 'opt-level = 3', 'lto = true', ''].join('\n');
}

// Calls per second of each of `calls`, taken in turns of about 50 ms each
// until each has run for `seconds` (and at least three calls), so that a
// shared machine's changing load falls on all of them alike and their ratios
// hold even when the rates themselves move.
function callsPerSecond(seconds, calls) {
  const turnNanos = 50e6;
  const spent = calls.map(() => 0);
  const made = calls.map(() => 0);
  const batch = calls.map((call) => {
    const start = process.hrtime.bigint();
    call();  // warm up, and a first measure of one call
    const nanos = Number(process.hrtime.bigint() - start);
    return Math.max(1, Math.floor(turnNanos / Math.max(nanos, 1)));
  });
  while (spent.some((nanos, i) => nanos < seconds * 1e9 || made[i] < 3)) {
    calls.forEach((call, i) => {
      const start = process.hrtime.bigint();
      for (let n = 0; n < batch[i]; n++) call();
      spent[i] += Number(process.hrtime.bigint() - start);
      made[i] += batch[i];
    });
  }
  return made.map((count, i) => count / (spent[i] / 1e9));
}

function megabytes(bytes, calls) {
  return ((bytes * calls) / (1 << 20)).toFixed(2).padStart(8);
}

const seconds = Number(process.argv[2] || 2);
let validate = null;
if (Ajv) {
  const schema = JSON.parse(fs.readFileSync(path.join(root, 'src', 'varno-schema-store', 'embedded',
    'cargo.schema.json'), 'utf8'));
  validate = new Ajv({ strict: false, validateFormats: false, allErrors: true }).compile(schema);
} else {
  console.log('smol-toml and ajv are not installed in bench/node: their rows are left out');
}

for (const [name, manifest] of [['real manifest', real], ['generated manifest', generated()]]) {
  const withSchema = `#:schema ${CARGO}\n${manifest}`;
  const bytes = Buffer.byteLength(withSchema);
  const errors = varno.lintSync(withSchema, 'Cargo.toml', options).diagnostics.filter((d) => d.level === 'error');
  if (errors.length > 0) throw new Error(`${name}: ${errors.map((d) => d.code).join(', ')}`);
  if (validate && !validate(smol.parse(withSchema))) throw new Error(`${name}: ${JSON.stringify(validate.errors)}`);

  const rows = [
    ['lintSync without schema', () => varno.lintSync(manifest, 'Cargo.toml', options)],
    ['lintSync with #:schema', () => varno.lintSync(withSchema, 'Cargo.toml', options)],
  ];
  if (smol) rows.push(['smol-toml parse', () => smol.parse(withSchema)]);
  if (validate) rows.push(['smol-toml parse + ajv', () => validate(smol.parse(withSchema))]);
  console.log(`${name}: ${(bytes / 1024).toFixed(1)} KiB`);
  const rates = callsPerSecond(seconds, rows.map(([, call]) => call));
  const figures = rows.map(([label], i) => [label, rates[i]]);
  for (const [label, figure] of figures) {
    console.log(`  ${label.padEnd(26)} ${figure.toFixed(1).padStart(9)} calls/s ${megabytes(bytes, figure)} MB/s  ` +
      `(${(figure / figures[0][1] * 100).toFixed(0)}% of lintSync without schema)`);
  }
}

// Growth: the same kind of manifest at three sizes, with the comment.
console.log('growth, generated manifests with #:schema');
for (const [name, target] of [['100 KB', 100 << 10], ['1 MB', 1 << 20], ['10 MB', 10 << 20]]) {
  const withSchema = `#:schema ${CARGO}\n${generated(target)}`;
  const bytes = Buffer.byteLength(withSchema);
  const rows = [['lintSync with #:schema', () => varno.lintSync(withSchema, 'Cargo.toml', options)]];
  if (validate) rows.push(['smol-toml parse + ajv', () => validate(smol.parse(withSchema))]);
  const rates = callsPerSecond(seconds, rows.map(([, call]) => call));
  const figures = rows.map(([label], i) => [label, rates[i]]);
  const line = figures.map(([label, figure]) =>
    `${label} ${figure.toFixed(2)} calls/s ${megabytes(bytes, figure)} MB/s`).join('  |  ');
  console.log(`  ${name.padEnd(7)} ${line}`);
}
