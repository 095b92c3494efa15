#!/usr/bin/env node
'use strict';
// Formats or lints the TOML file named on the command line through the module.
//
//   node examples/varno.js FILE            print the formatted document
//   node examples/varno.js --lint FILE     print the findings, one per line
//
// The configuration is searched from the file's directory, as editors do.
const fs = require('node:fs');
const varno = require('..');

const args = process.argv.slice(2);
const lint = args[0] === '--lint';
const file = lint ? args[1] : args[0];
if (!file) {
  console.error('usage: node examples/varno.js [--lint] FILE');
  process.exit(2);
}

let source;
try {
  source = fs.readFileSync(file, 'utf8');
} catch (error) {
  console.error(`${file}: ${error.message}`);
  process.exit(2);
}
let result;
try {
  result = lint ? varno.lintSync(source, file) : varno.formatSync(source, file);
} catch (error) {
  // A configuration that does not load: its message names the file and why.
  console.error(`${file}: ${error.message}`);
  process.exit(1);
}
for (const { level, code, message, range } of result.diagnostics) {
  const { line, column } = range.start;
  console.error(`${file}:${line + 1}:${column + 1}: ${level}: ${message} (${code})`);
}
if (!lint && result.formatted !== undefined) process.stdout.write(result.formatted);
process.exitCode = result.diagnostics.some((d) => d.level === 'error') ? 1 : 0;
