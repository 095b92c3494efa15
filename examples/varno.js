#!/usr/bin/env node
'use strict';
// Prints the module's version.
const varno = require('..');
console.log(`varno ${varno.version()}`);
