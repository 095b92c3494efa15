'use strict';
// Loads the native module built by `npm install` and re-exports its functions
// one by one, so that `require`, ESM default imports and ESM named imports all
// see them.
const native = require('./build/Release/varno.node');

exports.lint = native.lint;
exports.format = native.format;
exports.version = native.version;
exports.lintSync = native.lintSync;
exports.formatSync = native.formatSync;
