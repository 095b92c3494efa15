// Threads that read directives at the same time share the one store of
// directive schemas: every thread's findings equal those of the same calls
// made one after another. Run under ThreadSanitizer to see the sharing is
// sound as well.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "varno-lib/format.hpp"
#include "varno-lib/lint.hpp"

namespace varno::lib {
namespace {

const std::vector<std::string> kDocuments = {
    "#:varno toml-version = \"v1.1.0\"\n#:varno lint.disabled = true\nt = 12:30\n",
    "#:varno toml-version = 1\n#:varno unknown = true\na = 1\na = 2\n",
    "#:varno format = { disabled = false }\n#:varno schema.strict = \"yes\"\n[t]\n",
    "#:varno lint.disabled = true\na = 1\na = 2\n",
    "#:varno =\nx = [1, 2]  # varno: lint.rules.array-max-values.disabled = true\n",
    "# varno: lint.rules.tables-out-of-order.disabled = true\n\n[b]\nk = 'v'  # varno: lint = 3\n[a]\n",
    "[[aot]]  # varno: lint.rules.table-max-keys.disabled = true\nd = 1979-05-27  # varno: lint.rules.x = 1\n"
    "t = { a = 1.5 }  # varno: format.rules = 2\ne = [true]  # varno: lint.rules.enumerate.disabled = true\n",
};

// Every document's findings, rendered, in document order.
std::vector<std::string> lint_all() {
  std::vector<std::string> results;
  for (const std::string& document : kDocuments) {
    auto linted = lint_document(config::ConfigText{""}, document, "a.toml");
    std::string text;
    if (!linted) {
      text = "failed: " + linted.error().message;
    } else {
      for (const PositionedDiagnostic& d : *linted) {
        text += d.code + " " + d.message + " " + std::to_string(d.start.line) + ":" +
                std::to_string(d.start.column) + "\n";
      }
    }
    auto formatted = format_document(config::ConfigText{""}, document, "a.toml");
    text += formatted && formatted->formatted ? *formatted->formatted : "-";
    results.push_back(std::move(text));
  }
  return results;
}

TEST(DirectiveThreads, ThreadsShareTheDirectiveStore) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 20;
  std::vector<std::vector<std::vector<std::string>>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&seen, t] {
      for (int round = 0; round < kRounds; ++round) seen[t].push_back(lint_all());
    });
  }
  for (std::thread& thread : threads) thread.join();

  const std::vector<std::string> alone = lint_all();
  for (int t = 0; t < kThreads; ++t) {
    for (const auto& round : seen[t]) ASSERT_EQ(round, alone) << "thread " << t;
  }
}

}  // namespace
}  // namespace varno::lib
