#!/usr/bin/env node
'use strict';
// lintSync and formatSync through the module, side by side with toml++ parsing
// the same documents in the same run, with the memory one call adds at its peak
// (measured in a fresh child process), the cost of a tiny call, a document with
// 40,000 findings, degenerate shapes and the growth from 100 KB to 10 MB.
//
//   cmake -S . -B build-bench -DVARNO_BENCH=ON -DVARNO_TESTS=OFF -DVARNO_MODULE=OFF
//   cmake --build build-bench -j4 --target reference_tool
//   node bench/node/compare.js [--quick]
//
// VARNO_MODULE_PATH chooses another build of varno.node (to compare two builds);
// VARNO_REFERENCE_TOOL another reference_tool. Run on demand, on a quiet machine.
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');

const root = path.join(__dirname, '..', '..');
const modulePath = process.env.VARNO_MODULE_PATH || root;
const referenceTool = process.env.VARNO_REFERENCE_TOOL ||
  path.join(root, 'build-bench', 'bench', 'reference', 'reference_tool');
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

function reference(file, rounds) {
  return JSON.parse(execFileSync(referenceTool, ['parse', file, String(rounds)], { encoding: 'utf8' }));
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
    execFileSync(referenceTool, ['write', dir]);
    const file = (name) => path.join(dir, name);

    console.log(`module ${modulePath}; medians of ${rounds} calls in CPU time; MB/s of input; peak = memory one call adds / input`);
    console.log('document              toml++ MB/s  lintSync MB/s (x)   formatSync MB/s (x)   peak toml++ lint format');
    for (const name of ['real-world-1mb.toml', 'lockfile-1mb.toml', 'generated-10mb.toml']) {
      const source = fs.readFileSync(file(name), 'utf8');
      const bytes = Buffer.byteLength(source);
      const ref = reference(file(name), rounds);
      const lint = secondsOf(rounds, () => varno.lintSync(source, 'bench.toml', options));
      const format = secondsOf(rounds, () => varno.formatSync(source, 'bench.toml', options));
      console.log(`${name.padEnd(22)}${mb(bytes, ref.seconds).padStart(11)}  ` +
        `${mb(bytes, lint).padStart(8)} (${(ref.seconds / lint).toFixed(2)}x)  ` +
        `${mb(bytes, format).padStart(10)} (${(ref.seconds / format).toFixed(2)}x)    ` +
        `${times(ref.peak, bytes)} ${times(peakOf('lintSync', file(name)), bytes)} ` +
        `${times(peakOf('formatSync', file(name)), bytes)}`);
    }

    for (const operation of ['lintSync', 'formatSync']) {
      const tiny = 'a = 1\n';
      const batch = 2000;
      const perCall = secondsOf(rounds, () => {
        for (let i = 0; i < batch; i++) varno[operation](tiny, 'tiny.toml', options);
      }) / batch;
      console.log(`tiny ${operation}: ${(perCall * 1e6).toFixed(2)} us per call`);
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
      console.log(`  ${name.padEnd(24)} ${times(reference(file(name), 1).peak, bytes)} ` +
        `${times(peakOf('lintSync', file(name)), bytes)} ${times(peakOf('formatSync', file(name)), bytes)}`);
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main();
