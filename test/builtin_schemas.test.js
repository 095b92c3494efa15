'use strict';
// The built-in Cargo manifest and Python project schema texts: they parse, name
// themselves and their dialect, refer only to their own definitions or to a
// built-in `varno:` text, carry annotation values the schema reader accepts,
// and give every subschema that constrains a value a type to constrain (the
// reader takes a subschema without `type`, `const`, `enum`, a reference or a
// combinator as accepting everything), and list the string formats they want
// checked. The wrong manifests of
// tests/data/schemas/index.toml must be valid TOML, so that only their schema
// can reject them.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const varno = require('..');

const EMBEDDED = path.join(__dirname, '..', 'src', 'varno-schema-store', 'embedded');
const FIXTURES = path.join(__dirname, '..', 'tests', 'data', 'schemas');
const CONFIGURATION_SCHEMA = 'varno://www.schemastore.org/varno.json';

const TEXTS = [
  { file: 'cargo.schema.json', id: 'varno://www.schemastore.org/cargo.json' },
  { file: 'pyproject.schema.json', id: 'varno://www.schemastore.org/pyproject.json' },
];

function load(file) {
  return JSON.parse(fs.readFileSync(path.join(EMBEDDED, file), 'utf8'));
}

// Calls visit(schema, where) for every subschema, the root included.
function eachSubschema(schema, where, visit) {
  if (schema === null || typeof schema !== 'object' || Array.isArray(schema)) return;
  visit(schema, where);
  for (const key of ['not', 'if', 'then', 'else', 'items', 'contains', 'additionalProperties', 'propertyNames']) {
    eachSubschema(schema[key], `${where}/${key}`, visit);
  }
  for (const key of ['anyOf', 'oneOf', 'allOf']) {
    (schema[key] || []).forEach((member, i) => eachSubschema(member, `${where}/${key}/${i}`, visit));
  }
  for (const key of ['properties', 'patternProperties', 'definitions', 'dependencies']) {
    for (const [name, member] of Object.entries(schema[key] || {})) {
      if (!Array.isArray(member)) eachSubschema(member, `${where}/${key}/${name}`, visit);
    }
  }
}

const CONSTRAINING = ['required', 'properties', 'additionalProperties', 'propertyNames', 'not', 'if', 'pattern', 'format',
  'minLength', 'maxLength', 'items', 'contains', 'minItems', 'maxItems', 'uniqueItems', 'minimum', 'maximum',
  'dependencies', 'minProperties', 'maxProperties'];
const TYPING = ['type', 'const', 'enum', '$ref', 'anyOf', 'oneOf', 'allOf'];
const ORDERS = {
  'x-varno-table-keys-order': ['ascending', 'descending', 'schema', 'version-sort'],
  'x-varno-array-values-order': ['ascending', 'descending', 'version-sort'],
};

for (const { file, id } of TEXTS) {
  test(`${file} is a self-contained draft-07 schema with sound annotations`, () => {
    const schema = load(file);
    assert.equal(schema.$schema, 'http://json-schema.org/draft-07/schema#');
    assert.equal(schema.$id, id);
    assert.equal(schema['x-varno-toml-version'], 'v1.0.0');
    const formats = new Set();
    eachSubschema(schema, '#', (s, where) => {
      if (s.format !== undefined) formats.add(s.format);
      if (s.$ref !== undefined) {
        const local = /^#\/definitions\/([^/]+)$/.exec(s.$ref);
        assert.ok(local ? schema.definitions[local[1]] : s.$ref === CONFIGURATION_SCHEMA, `${where}: $ref ${s.$ref}`);
      }
      if (s.pattern !== undefined) assert.doesNotThrow(() => new RegExp(s.pattern, 'u'), `${where}: pattern`);
      for (const [key, names] of Object.entries(ORDERS)) {
        if (s[key] !== undefined) assert.ok(names.includes(s[key]), `${where}: ${key} ${s[key]}`);
      }
      const keys = Object.keys(s);
      assert.ok(!keys.some((k) => CONSTRAINING.includes(k)) || keys.some((k) => TYPING.includes(k)),
        `${where} constrains without a type: ${keys.join(', ')}`);
    });
    // A text that lists the formats it asserts lists exactly those it uses.
    const asserted = schema['x-varno-string-formats'];
    if (asserted !== undefined) assert.deepEqual([...formats].sort(), [...asserted].sort());
  });
}

test('every manifest of the schema fixtures exists and is valid TOML', () => {
  const index = fs.readFileSync(path.join(FIXTURES, 'index.toml'), 'utf8');
  assert.deepEqual(varno.lintSync(index, 'index.toml', { config: false }).diagnostics, []);
  const files = [...index.matchAll(/^file = "([^"]+)"$/gm)].map((m) => m[1]);
  const listed = new Set(files.map((f) => path.normalize(f)));
  for (const kind of ['cargo', 'pyproject']) {
    for (const group of ['valid', 'invalid']) {
      for (const name of fs.readdirSync(path.join(FIXTURES, kind, group))) {
        assert.ok(listed.has(path.join(kind, group, name)), `${kind}/${group}/${name} is not in the index`);
      }
    }
  }
  for (const file of files) {
    const source = fs.readFileSync(path.join(FIXTURES, file), 'utf8');
    const errors = varno.lintSync(source, path.basename(file), { config: false }).diagnostics.filter((d) => d.level === 'error');
    assert.deepEqual(errors, [], file);
  }
});
