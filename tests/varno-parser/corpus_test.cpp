// For every text of the corpus (tests/data/toml and the golden inputs) and for
// random mutations of each, the tape keeps its invariants and its tokens
// reproduce the text byte for byte.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "tape_check.hpp"
#include "varno-parser/parsed.hpp"

namespace varno::parser {
namespace {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The .toml files under tests/data/<directory>.
std::vector<std::string> read_texts(std::initializer_list<const char*> directories) {
  const char* data = std::getenv("VARNO_TEST_DATA");
  std::vector<std::string> texts;
  if (data == nullptr) return texts;
  for (const char* directory : directories) {
    const auto root = std::filesystem::path(data) / directory;
    if (!std::filesystem::exists(root)) continue;
    for (const auto& file : std::filesystem::recursive_directory_iterator(root)) {
      if (file.path().extension() == ".toml") texts.push_back(read_file(file.path()));
    }
  }
  return texts;
}

std::string reproduce(const Parsed& parsed) {
  std::string out;
  for (std::uint32_t i = 0; i < parsed.tape.size(); ++i) {
    if (parsed.tape.entry(i).is_token()) parsed.tape.write_source_text(i, out);
  }
  return out;
}

void expect_sound(const std::string& text) {
  const Parsed parsed = parse(text);
  ASSERT_EQ(reproduce(parsed), text);
  const auto problems = testing::check_tape(parsed, text);
  ASSERT_TRUE(problems.empty()) << testing::quote(text) << "\n" << problems.front();
}

// Mutations that tend to break TOML in interesting ways: bytes from the
// grammar's alphabet inserted, bytes deleted or replaced, and pieces of the
// text itself duplicated.
std::string mutate(const std::string& text, std::mt19937& random) {
  static const std::string alphabet = std::string("[]{}=,.#\"'\\\n\r\t +-_:0aZ\xC3\xA9\xFF") + '\0';
  std::string out = text;
  const int edits = 1 + static_cast<int>(random() % 4);
  for (int i = 0; i < edits; ++i) {
    const std::size_t at = out.empty() ? 0 : random() % (out.size() + 1);
    switch (random() % 4) {
      case 0:
        out.insert(at, 1, alphabet[random() % alphabet.size()]);
        break;
      case 1:
        if (at < out.size()) out.erase(at, 1 + random() % 3);
        break;
      case 2:
        if (at < out.size()) out[at] = alphabet[random() % alphabet.size()];
        break;
      default: {
        const std::size_t from = out.empty() ? 0 : random() % out.size();
        out.insert(at, out.substr(from, random() % 16));
      }
    }
  }
  return out;
}

TEST(Corpus, TapesReproduceEveryTextAndItsMutations) {
  const std::vector<std::string> corpus = read_texts({"toml", "parser"});
  ASSERT_GE(corpus.size(), 10u);
  std::mt19937 random(2024);
  for (const std::string& text : corpus) {
    expect_sound(text);
    for (int round = 0; round < 300; ++round) expect_sound(mutate(text, random));
  }
}

TEST(Corpus, ValidTextsParseWithoutErrorsAndInvalidOnesWithSome) {
  const auto valid = read_texts({"toml/valid"});
  const auto invalid = read_texts({"toml/invalid"});
  ASSERT_FALSE(valid.empty());
  ASSERT_FALSE(invalid.empty());
  for (const std::string& text : valid) EXPECT_TRUE(parse(text).errors.empty()) << text;
  for (const std::string& text : invalid) EXPECT_FALSE(parse(text).errors.empty()) << text;
}

}  // namespace
}  // namespace varno::parser
