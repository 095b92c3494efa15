'use strict';
// Loads the native module built by `npm install` and re-exports its functions
// one by one, so that both `require` and ESM named imports see them.
const native = require('./build/Release/varno.node');

exports.version = native.version;
