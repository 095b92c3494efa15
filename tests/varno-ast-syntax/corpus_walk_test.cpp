// Every step of the views over every node of the corpus texts and of broken
// variants of them: nothing fails, and the pair steps yield each item of a
// group once, in order.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "view_walk.hpp"

namespace varno::ast {
namespace {

std::vector<std::string> corpus() {
  std::vector<std::string> texts;
  const char* data = std::getenv("VARNO_TEST_DATA");
  if (data == nullptr) return texts;
  for (const auto& file : std::filesystem::recursive_directory_iterator(data)) {
    if (file.path().extension() != ".toml") continue;
    std::ifstream in(file.path(), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    texts.push_back(out.str());
  }
  return texts;
}

TEST(CorpusWalk, EveryStepOverEveryNodeOfTheCorpusAndBrokenVariants) {
  const std::vector<std::string> texts = corpus();
  ASSERT_GE(texts.size(), 10u);
  std::mt19937 random(99);
  static const std::string alphabet = "[]{}=,.#\"'\\\n \r\t";
  for (const std::string& text : texts) {
    EXPECT_EQ(testing::walk_views(text), std::vector<std::string>{});
    for (int round = 0; round < 60 && !text.empty(); ++round) {
      std::string broken = text.substr(0, random() % (text.size() + 1));
      broken.insert(random() % (broken.size() + 1), 1, alphabet[random() % alphabet.size()]);
      EXPECT_EQ(testing::walk_views(broken), std::vector<std::string>{}) << broken;
    }
  }
}

}  // namespace
}  // namespace varno::ast
