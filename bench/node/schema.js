#!/usr/bin/env node
'use strict';
// lintSync of a Cargo manifest of about 2 KB whose `#:schema` comment names the
// built-in Cargo schema, in calls per second on one core, beside the same
// manifest without the comment. The aim: at least half the calls per second of
// the call without a schema.
//
//   node bench/node/schema.js [seconds per case]
const fs = require('node:fs');
const path = require('node:path');
const varno = require('../..');

const options = { config: false };
const manifest = fs.readFileSync(path.join(__dirname, '..', '..', 'tests', 'data', 'schemas', 'cargo', 'valid',
  'package.toml'), 'utf8').slice(0, 2048).replace(/\n[^\n]*$/, '\n');
const withSchema = `#:schema varno://www.schemastore.org/cargo.json\n${manifest}`;

function callsPerSecond(source, seconds) {
  for (let i = 0; i < 200; i++) varno.lintSync(source, 'Cargo.toml', options);  // warm up
  let calls = 0;
  const start = process.hrtime.bigint();
  const end = start + BigInt(Math.round(seconds * 1e9));
  let now = start;
  while (now < end) {
    for (let i = 0; i < 100; i++) varno.lintSync(source, 'Cargo.toml', options);
    calls += 100;
    now = process.hrtime.bigint();
  }
  return calls / (Number(now - start) / 1e9);
}

const seconds = Number(process.argv[2] || 2);
const findings = varno.lintSync(withSchema, 'Cargo.toml', options).diagnostics;
if (findings.length > 0) console.log('findings with the schema:', findings.map((d) => d.code).join(', '));
const plain = callsPerSecond(manifest, seconds);
const schema = callsPerSecond(withSchema, seconds);
console.log(`manifest: ${Buffer.byteLength(manifest)} bytes`);
console.log(`${'lintSync without schema'.padEnd(28)} ${plain.toFixed(0).padStart(8)} calls/s`);
console.log(`${'lintSync with #:schema'.padEnd(28)} ${schema.toFixed(0).padStart(8)} calls/s  ` +
  `(${(schema / plain * 100).toFixed(0)}% of the call without schema)`);
