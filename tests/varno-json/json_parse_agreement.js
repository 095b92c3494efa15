'use strict';
// Generated JSON texts, valid and broken, go through the JSON parser (by way
// of the probe program named on the command line) and through JSON.parse; the
// two must agree on every text apart from the parser's own departures, which
// are recognised here and tested on their own in the C++ tests: a comma before
// a closing bracket or brace and leading zeros before a fraction or exponent
// are accepted, a repeated key and an unpaired surrogate escape are rejected.

const { execFileSync } = require('node:child_process');
const assert = require('node:assert');

const probe = process.argv[2];
let seed = 0x5eed1234;
function random() {  // mulberry32: the same texts on every run
  seed = (seed + 0x6d2b79f5) | 0;
  let t = seed;
  t = Math.imul(t ^ (t >>> 15), t | 1);
  t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
  return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
}
const pick = (items) => items[Math.floor(random() * items.length)];
const blank = () => pick(['', '', '', ' ', '\n', '\t', '\r\n', '  ']);

const pieces = ['a', 'Z', ' ', 'é', '漢', '😀', '\\"', '\\\\', '\\/', '\\b', '\\f', '\\n', '\\r', '\\t',
  '\\u0041', '\\u00e9', '\\ud83d\\ude00', '\\u0000', '\\u001f', '\\uFFFF', '"', '\\', '\\x', '\\u12'];
function stringText(valid) {
  let out = '"';
  const count = Math.floor(random() * 6);
  for (let i = 0; i < count; i++) {
    const piece = pick(valid ? pieces.slice(0, 20) : pieces);
    out += piece;
  }
  return out + '"';
}
function numberText() {
  const sign = pick(['', '', '-']);
  const integer = pick(['0', '1', '7', '42', '123456789', '9007199254740993', '9223372036854775807',
    '18446744073709551616', '1' + '0'.repeat(25)]);
  const fraction = pick(['', '', '.5', '.0', '.25', '.000001', '.1234567890123456789']);
  const exponent = pick(['', '', '', 'e2', 'E-3', 'e+10', 'e-300', 'e300', 'e-330']);
  return sign + integer + fraction + exponent;
}
function valueText(depth, keyPool) {
  const kind = depth > 6 ? Math.floor(random() * 5) : Math.floor(random() * 7);
  switch (kind) {
    case 0: return 'null';
    case 1: return pick(['true', 'false']);
    case 2: return numberText();
    case 3: case 4: return stringText(true);
    case 5: {
      const count = Math.floor(random() * 4);
      const items = [];
      for (let i = 0; i < count; i++) items.push(blank() + valueText(depth + 1) + blank());
      return '[' + items.join(',') + ']';
    }
    default: {
      const count = Math.floor(random() * 4);
      const keys = [...new Set(Array.from({ length: count }, () => pick(['a', 'b', 'c', '', 'é', '1', 'k\\n'])))];
      return '{' + keys.map((key) => `${blank()}"${key}"${blank()}:${blank()}${valueText(depth + 1)}`).join(',') + '}';
    }
  }
}
function mutate(text) {
  const chars = [...text];
  const edits = 1 + Math.floor(random() * 3);
  for (let e = 0; e < edits; e++) {
    const at = Math.floor(random() * (chars.length + 1));
    switch (Math.floor(random() * 3)) {
      case 0: chars.splice(at, 1); break;
      case 1: chars.splice(at, 0, pick([',', ':', '[', ']', '{', '}', '"', '\\', '0', '-', '.', 'e', 'x', 't', ' ',
        '\n', '\u0001', 'é'])); break;
      default: if (chars.length) chars[at % chars.length] = pick(['1', '"', ',', '}', 'n']);
    }
  }
  return chars.join('');
}

// A text that JSON.parse refuses but the parser accepts must parse once its
// trailing commas and leading zeros are removed.
function withoutDepartures(text) {
  let out = '';
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (c === '"') {
      let j = i + 1;
      while (j < text.length && text[j] !== '"') j += text[j] === '\\' ? 2 : 1;
      out += text.slice(i, j + 1);
      i = j;
    } else if (c === ',' && /^[ \t\r\n]*[\]}]/.test(text.slice(i + 1))) {
      // dropped
    } else if (/[0-9]/.test(c) && !/[0-9.eE+-]/.test(out.slice(-1) || ' ')) {
      const match = /^0+(?=[0-9])/.exec(text.slice(i));
      if (match) i += match[0].length - 1; else out += c;
    } else {
      out += c;
    }
  }
  return out;
}

// Whether a text that JSON.parse accepts repeats a key within one object.
function hasRepeatedKey(text) {
  const stack = [];
  let expectKey = false;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (c === '{') { stack.push(new Set()); expectKey = true; } else if (c === '[') { stack.push(null); expectKey = false; } else if (c === '}' || c === ']') { stack.pop(); } else if (c === ',') { expectKey = stack.length > 0 && stack[stack.length - 1] !== null; } else if (c === '"') {
      let j = i + 1;
      while (text[j] !== '"') j += text[j] === '\\' ? 2 : 1;
      if (expectKey) {
        const key = JSON.parse(text.slice(i, j + 1));
        const keys = stack[stack.length - 1];
        if (keys.has(key)) return true;
        keys.add(key);
        expectKey = false;
      }
      i = j;
    }
  }
  return false;
}

// `a` is the parser's value read back from JSON text, where an infinite float
// is written as null; `b` is JSON.parse's.
function sameValue(a, b) {
  if (typeof b === 'number' && !Number.isFinite(b)) return a === null;
  if (typeof a !== typeof b || (a === null) !== (b === null)) return false;
  if (Array.isArray(a)) return Array.isArray(b) && a.length === b.length && a.every((x, i) => sameValue(x, b[i]));
  if (a !== null && typeof a === 'object') {
    const keys = Object.keys(a);
    return keys.length === Object.keys(b).length && keys.every((k) => Object.hasOwn(b, k) && sameValue(a[k], b[k]));
  }
  return a === b;
}

const texts = [];
for (let i = 0; i < 4000; i++) texts.push(blank() + valueText(0) + blank());
for (let i = 0; i < 4000; i++) texts.push(mutate(valueText(0)));
texts.push('[1,2,]', '{"a":1,}', '01.5', '{"a":1,"a":2}', '"\\ud800"');

const frames = texts.map((text) => {
  const bytes = Buffer.from(text, 'utf8');
  const length = Buffer.alloc(4);
  length.writeUInt32LE(bytes.length);
  return Buffer.concat([length, bytes]);
});
const lines = execFileSync(probe, { input: Buffer.concat(frames), maxBuffer: 1 << 28 }).toString('utf8').split('\n');

const counts = { agree: 0, departures: 0 };
texts.forEach((text, index) => {
  const line = lines[index];
  const ours = line.startsWith('ok ') ? { value: JSON.parse(line.slice(3)) } : { error: line.slice(6) };
  let theirs;
  try { theirs = { value: JSON.parse(text) }; } catch { theirs = { error: true }; }
  const where = `text ${JSON.stringify(text)} gave ${line}`;
  if ('value' in ours && 'value' in theirs) {
    assert.ok(sameValue(ours.value, theirs.value), where);
    counts.agree++;
  } else if ('error' in ours && 'error' in theirs) {
    counts.agree++;
  } else if ('value' in ours) {
    let normalised;
    try { normalised = JSON.parse(withoutDepartures(text)); } catch { assert.fail(`JSON.parse refuses, ${where}`); }
    assert.ok(sameValue(ours.value, normalised), where);
    counts.departures++;
  } else {
    assert.ok(hasRepeatedKey(text) || (ours.error === 'Invalid Unicode code point' && /\\u[dD][89a-fA-F]/.test(text)),
      `JSON.parse accepts, ${where}`);
    counts.departures++;
  }
});
assert.ok(counts.departures >= 5);
console.log(`${texts.length} texts: ${counts.agree} agree, ${counts.departures} departures`);
