// The C++ side of the Node benchmarks (bench/node/compare.js):
//
//   bench_tool write DIR         writes the benchmark documents into DIR
//   bench_tool parse FILE ROUNDS prints the median CPU seconds of one toml++
//                                parse of FILE
//   bench_tool peak WHAT FILE    prints the memory one call of WHAT adds at its
//                                peak, in this fresh process: toml++ (a
//                                toml++ parse), parse (our lex+parse), lint or
//                                format (the library operations)
//
// The documents are the generated ones of the C++ benchmarks, so both sides
// measure the same texts.

#include <toml++/toml.h>
#include <fmt/format.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "../generated_documents.hpp"
#include "../peak_memory.hpp"
#include "varno-lib/format.hpp"
#include "varno-lib/lint.hpp"
#include "varno-parser/parsed.hpp"

namespace {

void write_file(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

int write_documents(const std::string& directory) {
  write_file(directory + "/real-world-1mb.toml", varno::bench::real_world_document(1'000'000));
  write_file(directory + "/lockfile-1mb.toml", varno::bench::lockfile_document(1'000'000));
  write_file(directory + "/generated-10mb.toml", varno::bench::mixed_document(10'000'000));
  write_file(directory + "/real-world-100kb.toml", varno::bench::real_world_document(100'000));
  write_file(directory + "/real-world-10mb.toml", varno::bench::real_world_document(10'000'000));
  write_file(directory + "/findings-40k.toml", varno::bench::findings_document(40'000));
  return 0;
}

double cpu_seconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

int parse_rounds(const std::string& path, int rounds) {
  const std::string text = read_file(path);
  std::vector<double> seconds;
  for (int round = 0; round < rounds; ++round) {
    const double start = cpu_seconds();
    toml::table table = toml::parse(text);
    seconds.push_back(cpu_seconds() - start);
  }
  std::sort(seconds.begin(), seconds.end());
  std::cout << fmt::format("{}\n", seconds[seconds.size() / 2]);
  return 0;
}

// The library operations as the module runs them for `config: false`.
int peak_of(const std::string& what, const std::string& path) {
  const std::string text = read_file(path);
  const varno::config::ConfigSource defaults = varno::config::ConfigText{"[schema]\nenabled = false\n"};
  // The first call loads what every call shares (the public suffix list, ...).
  (void)varno::lib::lint_document(defaults, "a = 1\n", "warm.toml");
  std::uint64_t peak = 0;
  if (what == "toml++") {
    peak = varno::bench::peak_bytes_of([&] { toml::table table = toml::parse(text); });
  } else if (what == "parse") {
    peak = varno::bench::peak_bytes_of([&] { varno::parser::Parsed parsed = varno::parser::parse(text); });
  } else if (what == "lint") {
    peak = varno::bench::peak_bytes_of([&] { (void)varno::lib::lint_document(defaults, text, "bench.toml"); });
  } else if (what == "format") {
    peak = varno::bench::peak_bytes_of([&] { (void)varno::lib::format_document(defaults, text, "bench.toml"); });
  } else {
    return 2;
  }
  std::cout << peak << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() == 2 && args[0] == "write") return write_documents(args[1]);
    if (args.size() == 3 && args[0] == "parse") return parse_rounds(args[1], std::stoi(args[2]));
    if (args.size() == 3 && args[0] == "peak") return peak_of(args[1], args[2]);
  } catch (const std::exception& error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
  std::cerr << "usage: bench_tool write DIR | parse FILE ROUNDS | peak toml++|parse|lint|format FILE\n";
  return 2;
}
