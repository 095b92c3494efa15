/*
 * Builds TOML texts in memory as input for benchmarks, each generator stressing a different
 * document shape. Three of them take a byte size and append whole records until the text reaches
 * it, so the result is never cut in the middle of a construct and may run past the size by part of
 * a record. Those three draw their values from a generator with a fixed seed local to the call, so
 * calls share no state and a build gets the same text for the same size. The fourth takes a count
 * of line pairs and uses no random values.
 */
#pragma once
// Generated documents shared by the benchmarks.

#include <fmt/format.h>

#include <random>
#include <string>

namespace varno::bench {

// A lockfile: one array-of-tables element per package with name, version,
// source, checksum and a list of dependencies.
inline std::string lockfile_document(std::size_t size) {
  // The fixed seed makes runs comparable. Every draw advances the one sequence, so adding or
  // removing a draw changes the values that follow it.
  std::mt19937 random(11);
  std::string text = "# This file is generated. It is not intended for manual editing.\nversion = 3\n\n";
  // Makes one draw per digit from the shared generator, which it captures by reference, so hex(64)
  // moves the sequence on by 64 steps.
  const auto hex = [&](int digits) {
    static const char* const kDigits = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < digits; ++i) out += kDigits[random() % 16];
    return out;
  };
  // The size is tested only between packages. A size no larger than the opening lines gives a text
  // with no package at all.
  for (int package = 0; text.size() < size; ++package) {
    text += "[[package]]\n";
    text += "name = \"crate-" + std::to_string(package) + "\"\n";
    text += "version = \"" + std::to_string(random() % 5) + "." + std::to_string(random() % 30) + "." +
            std::to_string(random() % 20) + "\"\n";
    text += "source = \"registry+https://github.com/rust-lang/crates.io-index\"\n";
    text += "checksum = \"" + hex(64) + "\"\n";
    // Gives 0 to 5 dependencies. With 0 the key is left out instead of being written as an empty
    // array.
    const int dependencies = static_cast<int>(random() % 6);
    if (dependencies > 0) {
      text += "dependencies = [\n";
      for (int d = 0; d < dependencies; ++d) {
        // The remainder lies between 0 and the current number, so a dependency names this package
        // or an earlier one. Package 0 can only name itself, and the + 1 keeps its divisor from
        // being zero.
        text += " \"crate-" + std::to_string(random() % (package + 1)) + "\",\n";
      }
      text += "]\n";
    }
    text += "\n";
  }
  return text;
}

// The shape of hand-written files: service settings with comment blocks,
// multi-line strings, trailing comments, dotted keys, inline tables, nested
// tables and arrays of tables, and project metadata with multi-line arrays of
// strings and inline tables, at least `size` bytes; it lints clean.
inline std::string real_world_document(std::size_t size) {
  std::mt19937 random(5);
  std::string text =
      "# Settings of the deployment, kept by hand.\n"
      "title = \"fleet\"\nowner = { name = \"Platform team\", email = \"platform@example.org\" }\n\n";
  // The extra 4096 bytes leave room for the last record to run past the size without another
  // reallocation.
  text.reserve(size + 4096);
  for (int item = 0; text.size() < size; ++item) {
    const unsigned tier = random() % 4;
    // Numbered placeholders let one argument appear in several places: {0} ties all the headers to
    // one service, and {5} is both the replica count and THREADS. Doubled braces come out as
    // single ones. The date takes a month from 1 to 9 and a last day digit from 0 to 9, so 3 and 7
    // give 2024-03-17, and the day is valid in every month.
    text += fmt::format(
        "# ------------------------------------------------------------------\n"
        "# Service {0}: the {1} deployment of tenant {0}.\n"
        "# ------------------------------------------------------------------\n"
        "[services.svc-{0}]\n"
        "description = \"\"\"\nHandles the requests of tenant {0}.\nRestarted every night at {2}:00.\"\"\"\n"
        "image = \"registry.example.com/team/svc-{0}:1.{3}.{4}\"\n"
        "replicas = {5}\n"
        "enabled = {6}   # switched off during maintenance\n"
        "ports = [8080, {7}]\n"
        "env = {{ LOG = \"info\", REGION = \"eu-west-{8}\", THREADS = {5} }}\n"
        "labels.tier = \"{1}\"\n"
        "labels.owner = \"team-{9}\"\n"
        "timeout = {10}.5\n"
        "started = 2024-0{11}-1{12}T08:15:00Z\n\n"
        "[services.svc-{0}.healthcheck]\n"
        "path = '/health/{0}'\n"
        "interval = \"10s\"\n"
        "retries = 5\n\n"
        "[[services.svc-{0}.volumes]]\n"
        "source = \"/srv/data/{0}\"\n"
        "target = \"/data\"\n"
        "read-only = false\n\n"
        "[[services.svc-{0}.volumes]]\n"
        "source = 'C:\\cache\\{0}'\n"
        "target = \"/cache\"\n\n",
        item, tier == 0 ? "frontend" : tier == 1 ? "backend" : tier == 2 ? "batch" : "storage",
        random() % 24, random() % 40, random() % 10, 1 + random() % 5, random() % 2 ? "true" : "false",
        9000 + random() % 1000, random() % 3, random() % 12, random() % 60, 1 + random() % 9,
        random() % 10);
    // The placeholders start again from this call's own arguments, so {1} is now part of the
    // version and not the tier. {3} runs from 8 to 12, giving >=3.8 up to >=3.12.
    text += fmt::format(
        "[services.svc-{0}.project]\n"
        "name = \"pkg-{0}\"\n"
        "version = \"0.{1}.{2}\"\n"
        "requires-python = \">=3.{3}\"\n"
        "authors = [\n  {{ name = \"Ada Lovelace\", email = \"ada{0}@example.org\" }},\n]\n"
        "keywords = [\"toml\", \"config\", \"tenant-{0}\"]\n"
        "classifiers = [\n"
        "  \"Programming Language :: Python :: 3\",\n"
        "  \"License :: OSI Approved :: MIT License\",  # see LICENSE\n"
        "  \"Operating System :: OS Independent\",\n"
        "]\n"
        "dependencies = [\n"
        "  \"requests>=2.{4}\",\n"
        "  \"numpy>=1.2{5}\",\n"
        "  'tomli; python_version < \"3.11\"',\n"
        "]\n\n"
        "[services.svc-{0}.project.scripts]\n"
        "pkg-{0} = \"pkg_{0}.cli:main\"\n\n",
        item, random() % 30, random() % 10, 8 + random() % 5, random() % 30, random() % 10);
  }
  return text;
}

// Tables, arrays of tables, every value kind, dotted keys, arrays and inline
// tables, at least `size` bytes; every tenth table has a directive.
inline std::string mixed_document(std::size_t size) {
  std::mt19937 random(7);
  std::string text;
  text.reserve(size + 4096);
  for (int table = 0; text.size() < size; ++table) {
    text += fmt::format("# Section {}\n", table);
    if (table % 10 == 0) text += "# varno: lint.rules.dotted-keys-out-of-order.disabled = true\n";
    // Tables 0, 3, 6 and so on add elements to the service array, which may repeat its header. The
    // others carry their number in the name, because TOML forbids defining the same table twice.
    text += table % 3 == 0 ? std::string("[[service]]\n") : fmt::format("[server.region-{}]\n", table);
    text += fmt::format("name = \"node-{}.example.org\"\n", random() % 100000);
    text += "enabled = true\n";
    text += fmt::format("port = {}\n", 1024 + random() % 60000);
    text += fmt::format("weight = {}.5\n", random() % 1000);
    text += fmt::format("started = 2024-05-1{}T12:30:00Z\n", random() % 10);
    text += fmt::format("tags = [\"alpha\", \"beta\", \"gamma-{}\"]\n", random() % 100);
    text += fmt::format("limits = {{ cpu = {}, memory = \"512Mi\", burst = false }}\n", random() % 64);
    text += "matrix = [[1, 2, 3], [4, 5, 6]]\n";
    text += "message = \"line one\\nline two\\t\\\"quoted\\\"\"\n";
    // This key and the next both extend the owner table through dotted keys, and the second nests
    // one level deeper.
    text += "owner.email = \"ops@example.org\"\n";
    text += "owner.team.name = \"infra\"\n\n";
  }
  return text;
}

// Root key-values whose first keys repeat out of order: two findings for each
// pair of lines.
inline std::string findings_document(std::size_t pairs) {
  std::string text;
  // Two pairs give k0.x, shared.k0, k1.x, shared.k1: shared returns after another key has come
  // between, while each numbered k key occurs once. Zero pairs give an empty text.
  for (std::size_t key = 0; key < pairs; ++key) text += fmt::format("k{}.x = 1\nshared.k{} = 2\n", key, key);
  return text;
}

}  // namespace varno::bench
