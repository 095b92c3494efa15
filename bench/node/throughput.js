#!/usr/bin/env node
'use strict';
// formatSync and lintSync throughput on a generated 1 MB document, and the
// throughput of parallel `format` calls on the worker pool.
//
//   node bench/node/throughput.js [megabytes]
//
// Run on demand; the pool has UV_THREADPOOL_SIZE threads (4 by default).
const varno = require('../..');

const options = { config: false };

function documentOf(bytes) {
  const parts = ['title = "bench"\n'];
  let size = parts[0].length;
  for (let i = 0; size < bytes; i++) {
    const part = `\n[table${i}]\nname = "item ${i}"\nvalue = ${i}\nratio = ${i}.5\n` +
      `tags = ["a", "b", "c"]\npoint = { x = ${i}, y = ${i + 1} }\n# comment ${i}\n`;
    parts.push(part);
    size += part.length;
  }
  return parts.join('');
}

function measure(name, bytes, run) {
  run();  // warm up
  const rounds = 5;
  const start = process.hrtime.bigint();
  for (let i = 0; i < rounds; i++) run();
  const seconds = Number(process.hrtime.bigint() - start) / 1e9 / rounds;
  console.log(`${name.padEnd(28)} ${(bytes / 1e6 / seconds).toFixed(1).padStart(8)} MB/s  ` +
    `(${(seconds * 1000).toFixed(1)} ms per call)`);
}

async function parallel(source, calls) {
  const start = process.hrtime.bigint();
  await Promise.all(Array.from({ length: calls }, (_, i) => varno.format(source, `p${i}.toml`, options)));
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  const bytes = Buffer.byteLength(source) * calls;
  console.log(`${`format x${calls} in parallel`.padEnd(28)} ${(bytes / 1e6 / seconds).toFixed(1).padStart(8)} MB/s  ` +
    `(${(calls / seconds).toFixed(0)} calls/s)`);
}

async function main() {
  const megabytes = Number(process.argv[2] || 1);
  const source = documentOf(megabytes * 1e6);
  const bytes = Buffer.byteLength(source);
  console.log(`document: ${(bytes / 1e6).toFixed(2)} MB, threadpool ${process.env.UV_THREADPOOL_SIZE || 4}`);
  measure('formatSync', bytes, () => varno.formatSync(source, 'bench.toml', options));
  measure('lintSync', bytes, () => varno.lintSync(source, 'bench.toml', options));
  const small = documentOf(10_000);
  await parallel(small, 2000);
  await parallel(source, 16);
}

main();
