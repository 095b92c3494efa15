// Lookups and label checks per second over a mix of host names: plain and deep rules,
// wildcards, exceptions, internationalised labels and unlisted names.

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "public-suffix/find_public_suffix.hpp"
#include "public-suffix/hostname_label.hpp"

namespace {

using namespace varno::public_suffix;

// The list is built on the first call and handed out by reference. Both benchmarks fetch it before
// their loops, so its construction is not timed.
const std::vector<std::string>& host_names() {
  static const std::vector<std::string> names = {
      "www.example.com",         "mail.google.co.uk",       "a.b.c.blogspot.com",
      "docs.github.io",          "x.city.kawasaki.jp",      "city.kawasaki.jp",
      "shop.example.com.au",     "foo.bar.ck",              "www.ck",
      "news.bbc.co.uk",          "localhost",               "printer.lan",
      "例え.テスト",             "xn--r8jz45g.xn--zckzah",  "a.b.c.d.e.f.g.h.example.org",
      "api.eu-west-1.amazonaws.com", "example.公司.cn",     "example.xn--55qx5d.cn",
      "EXAMPLE.COM",             "s3.dualstack.us-east-1.amazonaws.com",
  };
  return names;
}

void find_public_suffix_mix(benchmark::State& state) {
  const auto& names = host_names();
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& name : names) {
      benchmark::DoNotOptimize(find_public_suffix(name));
      bytes += name.size();
    }
  }
  // `bytes` already sums over all iterations and is passed as it is, whereas items are the names
  // of one pass times the iterations: 20 names over 1,000 iterations report 20,000 items.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * names.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(find_public_suffix_mix);

// The whole check that the hostname format makes: every label, then the lookup.
void check_host_names(benchmark::State& state) {
  const auto& names = host_names();
  for (auto _ : state) {
    for (const std::string& name : names) {
      std::string_view rest = name;
      bool valid = true;
      while (valid) {
        const std::size_t dot = rest.find('.');
        const bool is_last = dot == std::string_view::npos;
        valid = check_hostname_label(rest.substr(0, dot), is_last) == HostnameLabelError::Valid;
        // Leaving here matters: npos + 1 wraps to 0, so `remove_prefix` would drop nothing and a
        // valid last label would be checked forever.
        if (is_last) break;
        rest.remove_prefix(dot + 1);
      }
      // A name with a bad label skips the lookup but still counts as an item.
      benchmark::DoNotOptimize(valid ? find_public_suffix(name).length : 0);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * names.size()));
}
BENCHMARK(check_host_names);

}  // namespace

BENCHMARK_MAIN();
