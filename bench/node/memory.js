#!/usr/bin/env node
'use strict';
// Resident memory after 1,000 and after 10,000 calls of each kind: it must stay
// flat, so that a host calling on every save does not grow.
//
//   node --expose-gc bench/node/memory.js
const varno = require('../..');

const options = { config: false };
const sources = [
  'a = 1\n[t]\nb = [1, 2, 3]\nc = { d = "x" }\n',
  'a = [1,\nb = \n[[c]]\n',  // parse errors: diagnostics cross the boundary
];

function megabytes() {
  if (global.gc) global.gc();
  return (process.memoryUsage().rss / 1048576).toFixed(1);
}

async function run(count) {
  for (let i = 0; i < count; i++) {
    const source = sources[i % sources.length];
    varno.formatSync(source, `m${i % 50}.toml`, options);
    // 300 configuration texts: the config cache fills and is emptied again.
    varno.lintSync(source, `m${i % 50}.toml`, { config: `# ${i % 300}\n`, overrideConfig: { lint: null } });
    if (i % 100 === 0) await Promise.all([varno.format(source, 'a.toml', options), varno.lint(source, 'a.toml', options)]);
  }
}

async function main() {
  await run(100);
  console.log(`rss at start: ${megabytes()} MB`);
  await run(1000);
  console.log(`rss after 1,000 calls: ${megabytes()} MB`);
  await run(9000);
  console.log(`rss after 10,000 calls: ${megabytes()} MB`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
