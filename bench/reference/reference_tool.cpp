// The reference side of the Node benchmarks (bench/node/compare.js):
//
//   reference_tool write DIR         writes the benchmark documents into DIR
//   reference_tool parse FILE ROUNDS prints the median CPU seconds of one
//                                    toml++ parse of FILE and its peak bytes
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

int parse_rounds(const std::string& path, int rounds) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  const std::uint64_t peak = varno::bench::peak_bytes_of([&] { toml::table table = toml::parse(text); });
  std::vector<double> seconds;
  for (int round = 0; round < rounds; ++round) {
    const double start = cpu_seconds();
    toml::table table = toml::parse(text);
    seconds.push_back(cpu_seconds() - start);
  }
  std::sort(seconds.begin(), seconds.end());
  std::cout << fmt::format("{{\"seconds\": {}, \"peak\": {}}}\n", seconds[seconds.size() / 2], peak);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() == 2 && args[0] == "write") return write_documents(args[1]);
    if (args.size() == 3 && args[0] == "parse") return parse_rounds(args[1], std::stoi(args[2]));
  } catch (const std::exception& error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
  std::cerr << "usage: reference_tool write DIR | parse FILE ROUNDS\n";
  return 2;
}
