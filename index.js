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

// The numbers of one diagnostic and of one head (its level, code and source
// file), in the order of src/binding/js_diagnostic.hpp.
const FIELDS = 6;
const HEAD_FIELDS = 3;
const OWN_STRING = 0x80000000;

function diagnosticsOf(packed) {
  const [numbers, messages, strings, heads] = packed;
  const headCount = heads.length / HEAD_FIELDS;
  const levels = new Array(headCount);
  const codes = new Array(headCount);
  const sourceFiles = new Array(headCount);
  for (let h = 0, at = 0; h < headCount; h++, at += HEAD_FIELDS) {
    levels[h] = heads[at] === 1 ? 'error' : 'warning';
    codes[h] = strings[heads[at + 1]];
    const sourceFile = heads[at + 2];
    sourceFiles[h] = sourceFile === 0 ? null : strings[sourceFile - 1];
  }
  const diagnostics = new Array(numbers.length / FIELDS);
  let piece = 0;
  let from = 0;
  for (let i = 0, at = 0; i < diagnostics.length; i++, at += FIELDS) {
    const end = numbers[at + 1];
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
    const head = numbers[at];
    diagnostics[i] = {
      level: levels[head],
      code: codes[head],
      message,
      range: {
        start: { line: numbers[at + 2], column: numbers[at + 3] },
        end: { line: numbers[at + 4], column: numbers[at + 5] },
      },
      sourceFile: sourceFiles[head],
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
  if (raw.length > 4) result.formatted = raw[4];
  return result;
}

// Fetching the options' properties through Node-API costs more than the rest
// of reading the arguments; they are fetched here, in the order and with the
// failure the native module has, and handed over with the options. Reading a
// `config` that is no object touches nothing, so `overrideConfig` follows at
// once (and is left out of the call when it is `undefined`, which spares the
// native module a question about its type); an object `config` is read by the
// native module, which then fetches `overrideConfig` itself. A text or path
// that is no string fails natively before the options are looked at.
function fetchFailure() {
  const error = new Error('Failed to get property');
  error.code = 'GenericFailure';
  return error;
}

function callWithFields(operation, source, path, options) {
  if (options === undefined || options === null || typeof source !== 'string' || typeof path !== 'string') {
    return operation(source, path, options);
  }
  let config;
  try {
    config = options.config;
  } catch {
    throw fetchFailure();
  }
  const kind = typeof config;
  if (kind !== 'undefined' && kind !== 'boolean' && kind !== 'string') {
    return operation(source, path, options, config);
  }
  let overrideConfig;
  try {
    overrideConfig = options.overrideConfig;
  } catch {
    throw fetchFailure();
  }
  if (overrideConfig === undefined) return operation(source, path, options, config);
  return operation(source, path, options, config, overrideConfig);
}

exports.lint = function lint(source, path, options) {
  return native.lint(source, path, options).then(lintResult);
};
exports.format = function format(source, path, options) {
  return native.format(source, path, options).then(formatResult);
};
exports.version = native.version;
exports.lintSync = function lintSync(source, path, options) {
  return lintResult(callWithFields(native.lintSync, source, path, options));
};
exports.formatSync = function formatSync(source, path, options) {
  return formatResult(callWithFields(native.formatSync, source, path, options));
};
