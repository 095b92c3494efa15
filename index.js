'use strict';
// Loads the native module built by `npm install` and exports its functions one
// by one, so that `require`, ESM default imports and ESM named imports all see
// them.
//
// The native lint and format functions return their diagnostics packed (see
// src/binding/host_result.hpp): numbers in a Uint32Array and the messages in
// long strings. The result objects are built here, where plain object literals
// are far cheaper than making each object and property through Node-API.
const native = require('./build/Release/varno.node');

// The numbers of one diagnostic, in the order of src/binding/js_diagnostic.hpp.
const FIELDS = 8;
const OWN_STRING = 0x80000000;

function diagnosticsOf(packed) {
  const [numbers, messages, strings] = packed;
  const diagnostics = new Array(numbers.length / FIELDS);
  let piece = 0;
  let from = 0;
  for (let i = 0, at = 0; i < diagnostics.length; i++, at += FIELDS) {
    const end = numbers[at + 2];
    let message;
    if (end >= OWN_STRING) {
      message = strings[end - OWN_STRING];
    } else {
      if (end < from) {
        piece++;
        from = 0;
      }
      message = messages[piece].slice(from, end);
      from = end;
    }
    const sourceFile = numbers[at + 7];
    diagnostics[i] = {
      level: numbers[at] === 1 ? 'error' : 'warning',
      code: strings[numbers[at + 1]],
      message,
      range: {
        start: { line: numbers[at + 3], column: numbers[at + 4] },
        end: { line: numbers[at + 5], column: numbers[at + 6] },
      },
      sourceFile: sourceFile === 0 ? null : strings[sourceFile - 1],
    };
  }
  return diagnostics;
}

function lintResult(raw) {
  return { diagnostics: raw === null ? [] : diagnosticsOf(raw) };
}

function formatResult(raw) {
  if (typeof raw === 'string') return { diagnostics: [], formatted: raw };
  const result = { diagnostics: diagnosticsOf(raw) };
  if (raw.length > 3) result.formatted = raw[3];
  return result;
}

exports.lint = function lint(source, path, options) {
  return native.lint(source, path, options).then(lintResult);
};
exports.format = function format(source, path, options) {
  return native.format(source, path, options).then(formatResult);
};
exports.version = native.version;
exports.lintSync = function lintSync(source, path, options) {
  return lintResult(native.lintSync(source, path, options));
};
exports.formatSync = function formatSync(source, path, options) {
  return formatResult(native.formatSync(source, path, options));
};
