#pragma once
// The memory one call adds at its peak: the process's resident high-water mark
// is reset, the call runs, and the mark is read against the resident size from
// before. Linux only (/proc/self/clear_refs and /proc/self/status).

#include <cstdint>
#include <fstream>
#include <string>

namespace varno::bench {

// The "VmRSS" or "VmHWM" line of /proc/self/status, in bytes.
inline std::uint64_t status_bytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stoull(line.substr(field.size() + 1)) * 1024;
  }
  return 0;
}

template <class Call>
std::uint64_t peak_bytes_of(Call&& call) {
  std::ofstream("/proc/self/clear_refs") << "5";  // the high-water mark drops to the resident size
  const std::uint64_t before = status_bytes("VmRSS");
  call();
  const std::uint64_t peak = status_bytes("VmHWM");
  return peak > before ? peak - before : 0;
}

}  // namespace varno::bench
