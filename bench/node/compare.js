#!/usr/bin/env node
'use strict';
// lintSync and formatSync through the module, side by side with toml++ parsing
// the same documents in the same run, with the memory one call adds at its peak
// (each measured in a fresh process: the module's calls, toml++ and the C++
// library operations through bench_tool), the cost of a tiny call, a document
// with 40,000 findings, degenerate shapes and the growth from 100 KB to 10 MB.
//
//   cmake -S . -B build-bench -DVARNO_BENCH=ON -DVARNO_TESTS=OFF -DVARNO_MODULE=OFF
//   cmake --build build-bench -j4 --target bench_tool
//   node bench/node/compare.js [--quick]
//
// VARNO_MODULE_PATH chooses another build of the package (a directory holding
// index.js) to compare two builds; VARNO_BENCH_TOOL another bench_tool. Run on
// demand, on a quiet machine.
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');

const root = path.join(__dirname, '..', '..');
const modulePath = process.env.VARNO_MODULE_PATH || root;
const benchTool = process.env.VARNO_BENCH_TOOL ||
  path.join(root, 'build-bench', 'bench', 'reference', 'bench_tool');
const options = { config: false };

function clearPeak() { fs.writeFileSync('/proc/self/clear_refs', '5'); }
function statusBytes(field) {
  const line = fs.readFileSync('/proc/self/status', 'utf8').split('\n').find((l) => l.startsWith(field + ':'));
  return Number(line.split(/\s+/)[1]) * 1024;
}

// In a child: the bytes one call adds at its peak, the text already in memory.
function peakChild(operation, file) {
  const varno = require(modulePath);
  varno[operation]('a = 1\n', 'warm.toml', options);
  const source = fs.readFileSync(file, 'utf8');
  if (global.gc) global.gc();
  clearPeak();
  const before = statusBytes('VmRSS');
  varno[operation](source, 'bench.toml', options);
  process.stdout.write(String(statusBytes('VmHWM') - before));
}

function peakOf(operation, file) {
  return Number(execFileSync(process.execPath, ['--expose-gc', __filename, '--peak', operation, file],
    { encoding: 'utf8', maxBuffer: 1 << 20 }));
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// Median CPU seconds of one call, after a warm-up call: CPU time, not wall
// time, so that other work on a shared machine counts less.
function secondsOf(rounds, call) {
  call();
  const times = [];
  for (let i = 0; i < rounds; i++) {
    const start = process.cpuUsage();
    call();
    const used = process.cpuUsage(start);
    times.push((used.user + used.system) / 1e6);
  }
  return median(times);
}

// Median CPU seconds of a toml++ parse, and the peak of one C++ call (toml++,
// parse, lint or format) in a fresh process.
function tomlppSeconds(file, rounds) {
  return Number(execFileSync(benchTool, ['parse', file, String(rounds)], { encoding: 'utf8' }));
}
function nativePeak(what, file) {
  return Number(execFileSync(benchTool, ['peak', what, file], { encoding: 'utf8' }));
}

const mb = (bytes, seconds) => (bytes / 1e6 / seconds).toFixed(1);
const times = (bytes, size) => `${(bytes / size).toFixed(1)}x`;

function main() {
  if (process.argv[2] === '--peak') return peakChild(process.argv[3], process.argv[4]);
  const quick = process.argv.includes('--quick');
  const rounds = quick ? 3 : 9;
  const varno = require(modulePath);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'varno-bench-'));
  try {
    execFileSync(benchTool, ['write', dir]);
    const file = (name) => path.join(dir, name);

    console.log(`module ${modulePath}; medians of ${rounds} calls in CPU time; MB/s of input`);
    console.log('document              toml++ MB/s  lintSync MB/s (x toml++)  formatSync MB/s (x toml++)');
    const targets = ['real-world-1mb.toml', 'lockfile-1mb.toml', 'generated-10mb.toml'];
    for (const name of targets) {
      const source = fs.readFileSync(file(name), 'utf8');
      const bytes = Buffer.byteLength(source);
      const reference = tomlppSeconds(file(name), rounds);
      const lint = secondsOf(rounds, () => varno.lintSync(source, 'bench.toml', options));
      const format = secondsOf(rounds, () => varno.formatSync(source, 'bench.toml', options));
      console.log(`${name.padEnd(22)}${mb(bytes, reference).padStart(11)}  ` +
        `${mb(bytes, lint).padStart(13)} (${(reference / lint).toFixed(2)}x)  ` +
        `${mb(bytes, format).padStart(15)} (${(reference / format).toFixed(2)}x)`);
    }
    console.log('peak memory one call adds / input:  toml++  C++ parse  C++ lint  C++ format  lintSync  formatSync');
    for (const name of targets) {
      const bytes = fs.statSync(file(name)).size;
      const native = ['toml++', 'parse', 'lint', 'format'].map((what) => times(nativePeak(what, file(name)), bytes));
      console.log(`  ${name.padEnd(22)} ${native.map((x) => x.padStart(9)).join(' ')} ` +
        `${times(peakOf('lintSync', file(name)), bytes).padStart(9)} ${times(peakOf('formatSync', file(name)), bytes).padStart(11)}`);
    }

    // A tiny call with the defaults, and with the options left out: the
    // configuration is then searched for from the current directory, which
    // the cache checks with a file-system look per searched directory.
    for (const [label, given] of [['config: false', options], ['default options', undefined]]) {
      for (const operation of ['lintSync', 'formatSync']) {
        const tiny = 'a = 1\n';
        const batch = 2000;
        const perCall = secondsOf(rounds, () => {
          for (let i = 0; i < batch; i++) varno[operation](tiny, 'tiny.toml', given);
        }) / batch;
        console.log(`tiny ${operation} (${label}): ${(perCall * 1e6).toFixed(2)} us per call`);
      }
    }
    const findings = fs.readFileSync(file('findings-40k.toml'), 'utf8');
    const count = varno.lintSync(findings, 'bench.toml', options).diagnostics.length;
    const findingsSeconds = secondsOf(rounds, () => varno.lintSync(findings, 'bench.toml', options));
    console.log(`lintSync with ${count} findings: ${(findingsSeconds * 1000).toFixed(1)} ms`);

    console.log('growth (real-world shape): size, lintSync ms per MB, formatSync ms per MB');
    for (const name of ['real-world-100kb.toml', 'real-world-1mb.toml', 'real-world-10mb.toml']) {
      const source = fs.readFileSync(file(name), 'utf8');
      const megabytes = Buffer.byteLength(source) / 1e6;
      const lint = secondsOf(rounds, () => varno.lintSync(source, 'bench.toml', options));
      const format = secondsOf(rounds, () => varno.formatSync(source, 'bench.toml', options));
      console.log(`  ${megabytes.toFixed(1).padStart(5)} MB ${(lint * 1000 / megabytes).toFixed(1).padStart(8)}` +
        ` ${(format * 1000 / megabytes).toFixed(1).padStart(8)}`);
    }

    console.log('degenerate shapes: peak toml++, lintSync, formatSync (memory one call adds / input)');
    const shapes = {
      'line-breaks-100mb.toml': '\n'.repeat(quick ? 10e6 : 100e6),
      'array-10mb.toml': `a = [${'1,'.repeat(5e6 - 4)}1]\n`,
    };
    for (const [name, text] of Object.entries(shapes)) {
      fs.writeFileSync(file(name), text);
      const bytes = text.length;
      console.log(`  ${name.padEnd(24)} ${times(nativePeak('toml++', file(name)), bytes)} ` +
        `${times(peakOf('lintSync', file(name)), bytes)} ${times(peakOf('formatSync', file(name)), bytes)}`);
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main();
