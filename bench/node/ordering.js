#!/usr/bin/env node
'use strict';
// formatSync throughput with ordering on (a directive on every table and array
// asks for ascending order, and every table and array is out of order), with
// the same orders asked for by a schema named in #:schema (whose any-of
// members are chosen by validation at every key), against ordering off (the
// same document without the directives, and the configuration's switch off),
// from 100 KB to 10 MB: the time per megabyte must stay flat.
//
//   node bench/node/ordering.js
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const varno = require('../..');

const SCHEMA = {
  type: 'object',
  additionalProperties: { $ref: '#/definitions/Table' },
  definitions: {
    Table: {
      type: 'object',
      'x-varno-table-keys-order': 'ascending',
      properties: { tags: { type: 'array', 'x-varno-array-values-order': 'ascending' } },
      additionalProperties: { anyOf: [{ $ref: '#/definitions/Table' }, {}] },
    },
  },
};
const directory = fs.mkdtempSync(path.join(os.tmpdir(), 'varno-ordering-bench-'));
const schemaPath = path.join(directory, 'order.json');
fs.writeFileSync(schemaPath, JSON.stringify(SCHEMA));
process.on('exit', () => fs.rmSync(directory, { recursive: true, force: true }));

function documentOf(bytes, ordered) {
  const directive = ordered ? '# varno: format.rules.table-keys-order = "ascending"\n' : '';
  const values = ordered ? '# varno: format.rules.array-values-order = "ascending"\n' : '';
  const parts = [directive + 'title = "bench"\n'];
  let size = parts[0].length;
  for (let i = 0; size < bytes; i++) {
    const part = `\n${directive}[table${(i * 7919) % 100003}]\nzeta = ${i}  # last\nname = "item ${i}"\n` +
      `${values}tags = ["c", "a", "b", "${i}"]\nbeta.y = ${i + 1}\nalpha = { y = ${i}, x = ${i + 1} }\nbeta.x = ${i}\n`;
    parts.push(part);
    size += part.length;
  }
  return parts.join('');
}

function measure(source, options) {
  varno.formatSync(source, 'bench.toml', options);  // warm up
  const rounds = 3;
  const start = process.hrtime.bigint();
  for (let i = 0; i < rounds; i++) varno.formatSync(source, 'bench.toml', options);
  return Number(process.hrtime.bigint() - start) / 1e9 / rounds;
}

const on = { config: false };
const off = { config: '[schema.format.rules.table-keys-order]\nenabled = false\n' };
const modes = [['ordering on', 'directives', on], ['schema order', 'schema', on], ['ordering off', 'none', off]];
for (const megabytes of [0.1, 1, 10]) {
  for (const [name, asked, options] of modes) {
    const plain = documentOf(megabytes * 1e6, asked === 'directives');
    const source = asked === 'schema' ? `#:schema ${schemaPath}\n\n${plain}` : plain;
    const bytes = Buffer.byteLength(source);
    const seconds = measure(source, options);
    console.log(`${name.padEnd(14)} ${(bytes / 1e6).toFixed(2).padStart(6)} MB ` +
      `${(bytes / 1e6 / seconds).toFixed(1).padStart(7)} MB/s  (${(seconds * 1000).toFixed(1)} ms per call)`);
  }
}
