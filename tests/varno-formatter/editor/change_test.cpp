#include "varno-formatter/editor/change.hpp"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace varno::editor {
namespace {

using lexer::SyntaxKind;
using text::Span;

std::optional<std::string> apply(std::string_view source, std::vector<Change> changes) {
  return apply_changes(source, std::move(changes));
}

Insert insert_after(Span anchor, std::string text) { return Insert{std::nullopt, std::move(text), anchor}; }

TEST(ApplyChanges, InsertsAfterAnchors) {
  // At the end of the document.
  EXPECT_EQ(apply("a = 1", {insert_after({4, 5}, ",")}), "a = 1,");
  // Two texts after one anchor keep the order of their changes.
  EXPECT_EQ(apply("ab", {insert_after({0, 1}, "X"), insert_after({0, 1}, "Y")}), "aXYb");
  // Another anchor ending at the same place goes before texts of other origins.
  EXPECT_EQ(apply("ab", {insert_after({0, 2}, "X"), insert_after({1, 2}, "Y")}), "abYX");
  // After a reorder the piece at the anchor's end may come first: the text
  // still goes after what is left of the anchor.
  EXPECT_EQ(apply("[3\n2\n1]", {Reorder{{{{4, 6}, SyntaxKind::INTEGER_DEC},
                                           {{2, 4}, SyntaxKind::INTEGER_DEC},
                                           {{1, 2}, SyntaxKind::INTEGER_DEC}},
                                          {1, 6}},
                                  insert_after({4, 6}, ","), insert_after({2, 4}, ",")}),
            "[\n1,\n2,\n3]");
  // An empty anchor inside a piece splits it there.
  EXPECT_EQ(apply("abc", {insert_after({1, 1}, "X")}), "aXbc");
  // Replacing the anchor's own text.
  EXPECT_EQ(apply("a = 1\n", {Insert{Span{4, 5}, "2", Span{4, 5}}}), "a = 2\n");
}

TEST(ApplyChanges, InsertAfterRemovedSource) {
  // Placed before the piece that starts at the anchor's end.
  EXPECT_EQ(apply("abc", {Remove{{1, 2}}, insert_after({1, 2}, "X")}), "aXc");
  // No piece there and none overlapping: the whole list is discarded.
  EXPECT_EQ(apply("abc", {Remove{{1, 3}}, insert_after({1, 3}, "X")}), std::nullopt);
  EXPECT_EQ(apply("ab", {insert_after({2, 2}, "X")}), std::nullopt);
}

TEST(ApplyChanges, RemovesAndPrepends) {
  EXPECT_EQ(apply("abc", {Remove{{1, 1}}}), "abc");
  EXPECT_EQ(apply("abcdef", {Remove{{1, 3}}, Remove{{4, 5}}}), "adf");
  // A removal drops texts whose origin it overlaps, and never prepended texts.
  EXPECT_EQ(apply("abc", {Prepend{"A"}, insert_after({1, 2}, "X"), Prepend{"B"}, Remove{{0, 3}}}),
            "AB");
}

TEST(ApplyChanges, ReorderSeparators) {
  // One item: no separator.
  EXPECT_EQ(apply("b = 1\na = 2\n", {Reorder{{{{6, 11}, SyntaxKind::KEY_VALUE}}, {0, 11}}}),
            "a = 2\n");
  // Key-values: the first ends in a comma or white space, so none is added.
  EXPECT_EQ(apply("b = 1,a = 2,", {Reorder{{{{6, 12}, SyntaxKind::KEY_VALUE},
                                            {{0, 6}, SyntaxKind::KEY_VALUE}},
                                           {0, 12}}}),
            "a = 2,b = 1,");
  EXPECT_EQ(apply("b = 1\na = 2", {Reorder{{{{6, 11}, SyntaxKind::KEY_VALUE},
                                           {{0, 5}, SyntaxKind::KEY_VALUE}},
                                          {0, 11}}}),
            "a = 2\nb = 1");
  // Tables: "\n\n" after an item without a final line feed, "\n" after one with.
  EXPECT_EQ(apply("[b]\n[a]", {Reorder{{{{4, 7}, SyntaxKind::TABLE}, {{0, 3}, SyntaxKind::TABLE}},
                                       {0, 7}}}),
            "[a]\n\n[b]");
  EXPECT_EQ(apply("[b]\n[a]\n", {Reorder{{{{4, 8}, SyntaxKind::TABLE},
                                          {{0, 4}, SyntaxKind::TABLE}},
                                         {0, 8}}}),
            "[a]\n\n[b]\n");
}

TEST(ApplyChanges, ReorderCarriesInnerEdits) {
  // A text after an anchor strictly inside an item travels with it; one after an
  // anchor ending at an item's end belongs to the removed region and is gone.
  EXPECT_EQ(apply("[2, 1]", {insert_after({4, 5}, "Y"),
                             Reorder{{{{4, 5}, SyntaxKind::INTEGER_DEC},
                                      {{1, 2}, SyntaxKind::INTEGER_DEC}},
                                     {1, 5}}}),
            "[1\n2]");
  EXPECT_EQ(apply("[22, 1]", {insert_after({1, 2}, "X"),
                              Reorder{{{{5, 6}, SyntaxKind::INTEGER_DEC},
                                       {{1, 3}, SyntaxKind::INTEGER_DEC}},
                                      {1, 6}}}),
            "[1\n2X2]");
  // A region whose first bytes were removed goes where the next byte stands,
  // after the texts put at the start.
  EXPECT_EQ(apply("#c\nb = 1\na = 2", {Prepend{"#c\n\n"}, Remove{{0, 2}},
                                        Reorder{{{{9, 14}, SyntaxKind::KEY_VALUE}, {{0, 8}, SyntaxKind::KEY_VALUE}},
                                                {0, 14}}}),
            "#c\n\na = 2\nb = 1");
  // An item whose source was removed contributes its unedited text.
  EXPECT_EQ(apply("[2, 1]", {Remove{{1, 2}}, Reorder{{{{4, 5}, SyntaxKind::INTEGER_DEC},
                                                      {{1, 2}, SyntaxKind::INTEGER_DEC}},
                                                     {1, 5}}}),
            "[1\n2]");
}

TEST(ApplyChanges, AbandonsWhatCannotBePlaced) {
  const std::vector<ReorderItem> out_of_range{{{5, 9}, SyntaxKind::KEY_VALUE}};
  // Item outside the source, with no source piece over it.
  EXPECT_EQ(apply("ab", {Reorder{out_of_range, {0, 2}}}), std::nullopt);
  // Overlapping items would duplicate text.
  EXPECT_EQ(apply("abcd", {Reorder{{{{0, 3}, SyntaxKind::KEY_VALUE}, {{2, 4}, SyntaxKind::KEY_VALUE}},
                                   {0, 4}}}),
            std::nullopt);
  // A piece that no longer begins on a character boundary.
  EXPECT_EQ(apply("\xc3\xa9x", {Remove{{0, 1}}}), std::nullopt);
  EXPECT_EQ(apply("\xc3\xa9x", {insert_after({0, 1}, "!")}), std::nullopt);
}

TEST(ApplyChanges, ManyChangesAtOnePlaceKeepTheirOrder) {
  // Every insertion lands between the same two pieces, which exhausts and
  // renews the order labels many times over.
  constexpr std::uint32_t kCount = 20000;
  const std::string source(kCount, 'a');
  std::vector<Change> changes;
  for (std::uint32_t i = kCount; i-- > 0;) changes.push_back(insert_after({i, i + 1}, "x"));
  changes.push_back(Prepend{"<"});
  std::string expected = "<";
  for (std::uint32_t i = 0; i < kCount; ++i) expected += "ax";
  EXPECT_EQ(apply_changes(source, std::move(changes)), expected);
}

// A byte-order mark opening the source stays first: texts put at the start go
// after it, and removing the first line keeps it.
TEST(ApplyChanges, LeadingByteOrderMarkStaysFirst) {
  const std::string mark = "\xEF\xBB\xBF";
  EXPECT_EQ(apply(mark + "a = 1\n#:schema s\n", {Prepend{"#:schema s\n"}, Remove{{9, 20}}}),
            mark + "#:schema s\na = 1\n");
  EXPECT_EQ(apply(mark + "b\na\n", {Remove{{0, 5}}, Prepend{"x"}}), mark + "xa\n");
  EXPECT_EQ(apply(mark, {Prepend{"x"}}), mark + "x");
}

// The change rules applied literally to a plain vector of pieces: each change
// scans the whole list. The indexed list must spell the same text.
class ReferenceSegments {
 public:
  explicit ReferenceSegments(std::string_view source) : source_(source) {
    list_.push_back({Kind::Source, false, {0, static_cast<std::uint32_t>(source.size())}, {}});
  }

  bool apply(const Change& change) {
    if (const auto* prepend = std::get_if<Prepend>(&change)) {
      std::size_t index = 0;
      while (index < list_.size() && list_[index].kind == Kind::Inserted && !list_[index].has_origin) ++index;
      list_.insert(list_.begin() + index, {Kind::Inserted, false, {}, prepend->text});
      return true;
    }
    if (const auto* remove = std::get_if<Remove>(&change)) {
      remove_range(remove->span);
      return true;
    }
    if (const auto* insert = std::get_if<Insert>(&change)) return apply_insert(*insert);
    return apply_reorder(std::get<Reorder>(change));
  }

  std::optional<std::string> join() const {
    std::string out;
    for (const Piece& piece : list_) {
      if (piece.kind == Kind::Source) {
        if (!boundary(piece.span.start) || !boundary(piece.span.end)) return std::nullopt;
        out += source_.substr(piece.span.start, piece.span.length());
      } else {
        out += piece.text;
      }
    }
    return out;
  }

 private:
  enum class Kind { Source, Inserted, Marker };
  struct Piece {
    Kind kind;
    bool has_origin;
    Span span;
    std::string text;
  };

  static bool overlaps(Span a, Span b) { return a.start < b.end && b.start < a.end; }
  bool boundary(std::uint32_t offset) const {
    return offset == source_.size() ||
           (offset < source_.size() && (static_cast<unsigned char>(source_[offset]) & 0xC0) != 0x80);
  }

  void remove_range(Span span) {
    std::vector<Piece> next;
    for (Piece& piece : list_) {
      if (piece.kind == Kind::Source && overlaps(piece.span, span)) {
        if (piece.span.start < span.start) next.push_back({Kind::Source, false, {piece.span.start, span.start}, {}});
        if (span.end < piece.span.end) next.push_back({Kind::Source, false, {span.end, piece.span.end}, {}});
      } else if (piece.kind == Kind::Inserted && piece.has_origin && overlaps(piece.span, span)) {
      } else {
        next.push_back(std::move(piece));
      }
    }
    list_ = std::move(next);
  }

  bool apply_insert(const Insert& insert) {
    if (insert.remove) remove_range(*insert.remove);
    const Span anchor = insert.anchor;
    // The piece that starts at the anchor's end counts only when no source
    // overlaps the anchor.
    const bool anchor_survives = std::any_of(list_.begin(), list_.end(), [&](const Piece& piece) {
      return piece.kind == Kind::Source && overlaps(piece.span, anchor);
    });
    std::optional<std::size_t> remembered, taken;
    for (std::size_t i = 0; i < list_.size() && !taken; ++i) {
      Piece& piece = list_[i];
      if (piece.kind != Kind::Source) continue;
      if (overlaps(piece.span, anchor)) {
        if (anchor.end < piece.span.end) {
          const Span rest{anchor.end, piece.span.end};
          piece.span.end = anchor.end;
          list_.insert(list_.begin() + i + 1, {Kind::Source, false, rest, {}});
          taken = i + 1;
        } else if (anchor.end == piece.span.end) {
          taken = i + 1;
        } else {
          remembered = i + 1;
        }
      } else if (remembered) {
        taken = remembered;
      } else if (!anchor_survives && piece.span.start == anchor.end) {
        taken = i;
      }
    }
    if (!taken) taken = remembered;
    if (!taken) return false;
    std::size_t index = *taken;
    while (index < list_.size() && list_[index].kind == Kind::Inserted && list_[index].has_origin &&
           list_[index].span == anchor) {
      ++index;
    }
    list_.insert(list_.begin() + index, {Kind::Inserted, true, anchor, insert.text});
    return true;
  }

  bool apply_reorder(const Reorder& reorder) {
    std::vector<std::vector<Piece>> collected;
    for (const ReorderItem& item : reorder.items) {
      const Span range = item.span;
      std::optional<std::size_t> first, last;
      for (std::size_t i = 0; i < list_.size(); ++i) {
        if (list_[i].kind == Kind::Source && overlaps(list_[i].span, range)) {
          if (!first) first = i;
          last = i;
        }
      }
      std::vector<Piece> pieces;
      if (first) {
        for (std::size_t i = *first; i <= *last; ++i) {
          const Piece& piece = list_[i];
          if (piece.kind == Kind::Source) {
            const Span clipped{std::max(piece.span.start, range.start), std::min(piece.span.end, range.end)};
            if (clipped.start < clipped.end) pieces.push_back({Kind::Source, false, clipped, {}});
          } else if (piece.kind == Kind::Inserted) {
            pieces.push_back(piece);
          }
        }
      } else {
        if (range.end > source_.size() || !boundary(range.start) || !boundary(range.end)) return false;
        pieces.push_back({Kind::Inserted, true, range, std::string(source_.substr(range.start, range.length()))});
      }
      collected.push_back(std::move(pieces));
    }
    const std::uint32_t start = reorder.region.start;
    bool placed = false;
    for (std::size_t i = 0; i < list_.size() && !placed; ++i) {
      Piece piece = list_[i];
      if (piece.kind != Kind::Source || piece.span.start > start || start > piece.span.end) continue;
      std::vector<Piece> replacement;
      if (piece.span.start < start) replacement.push_back({Kind::Source, false, {piece.span.start, start}, {}});
      replacement.push_back({Kind::Marker, false, {}, {}});
      if (start < piece.span.end) replacement.push_back({Kind::Source, false, {start, piece.span.end}, {}});
      list_.erase(list_.begin() + i);
      list_.insert(list_.begin() + i, replacement.begin(), replacement.end());
      placed = true;
    }
    if (!placed) {
      // The bytes at the region's start were removed: the marker goes before
      // the first source byte after them, or at the end.
      std::optional<std::size_t> next;
      for (std::size_t i = 0; i < list_.size(); ++i) {
        if (list_[i].kind == Kind::Source && list_[i].span.start > start &&
            (!next || list_[i].span.start < list_[*next].span.start)) {
          next = i;
        }
      }
      list_.insert(list_.begin() + static_cast<std::ptrdiff_t>(next.value_or(list_.size())),
                   {Kind::Marker, false, {}, {}});
    }
    remove_range(reorder.region);
    for (const ReorderItem& item : reorder.items) remove_range(item.span);
    std::vector<Piece> joined;
    for (std::size_t k = 0; k < collected.size(); ++k) {
      if (k > 0) {
        const auto sep = separator(collected[k - 1], collected[k], reorder.items[k].kind);
        if (!sep.empty()) joined.push_back({Kind::Inserted, true, reorder.items[k].span, sep});
      }
      joined.insert(joined.end(), collected[k].begin(), collected[k].end());
    }
    for (std::size_t i = 0; i < list_.size(); ++i) {
      if (list_[i].kind == Kind::Marker) {
        list_.erase(list_.begin() + i);
        list_.insert(list_.begin() + i, joined.begin(), joined.end());
        return true;
      }
    }
    return false;
  }

  std::string spelled(const std::vector<Piece>& pieces) const {
    std::string out;
    for (const Piece& piece : pieces) {
      out += piece.kind == Kind::Source ? std::string(source_.substr(piece.span.start, piece.span.length())) : piece.text;
    }
    return out;
  }

  // ASCII-only in the property test, so the last byte is the last character.
  std::string separator(const std::vector<Piece>& previous, const std::vector<Piece>& item,
                        SyntaxKind kind) const {
    const std::string before = spelled(previous);
    const std::string after = spelled(item);
    const auto white = [](char c) { return c == ' ' || c == '\n' || c == '\t'; };
    if ((kind == SyntaxKind::TABLE || kind == SyntaxKind::ARRAY_OF_TABLE) && !after.empty() && !white(after[0])) {
      return !before.empty() && before.back() == '\n' ? "\n" : "\n\n";
    }
    if (before.empty() || white(before.back()) || before.back() == ',') return "";
    if (after.empty() || white(after[0])) return "";
    return "\n";
  }

  std::string_view source_;
  std::vector<Piece> list_;
};

Span random_span(std::mt19937& random, std::uint32_t length) {
  std::uniform_int_distribution<std::uint32_t> offset(0, length);
  std::uint32_t a = offset(random);
  std::uint32_t b = offset(random);
  if (a > b) std::swap(a, b);
  return {a, b};
}

// Disjoint items cut from a random region, in a shuffled order.
Reorder random_reorder(std::mt19937& random, std::uint32_t length) {
  const Span region = random_span(random, length);
  std::vector<std::uint32_t> cuts{region.start, region.end};
  const int extra = std::uniform_int_distribution<int>(0, 4)(random);
  for (int i = 0; i < extra; ++i) {
    cuts.push_back(std::uniform_int_distribution<std::uint32_t>(region.start, region.end)(random));
  }
  std::sort(cuts.begin(), cuts.end());
  std::vector<ReorderItem> items;
  for (std::size_t i = 1; i < cuts.size(); ++i) {
    const SyntaxKind kind = random() % 3 == 0 ? SyntaxKind::TABLE : SyntaxKind::KEY_VALUE;
    items.push_back({{cuts[i - 1], cuts[i]}, kind});
  }
  std::shuffle(items.begin(), items.end(), random);
  return {std::move(items), region};
}

// The span of an item of the last reorder in `changes`, where the comma rules
// anchor their inserts; a random span when there is none.
Span item_of_latest_reorder(std::mt19937& random, const std::vector<Change>& changes, std::uint32_t length) {
  for (auto change = changes.rbegin(); change != changes.rend(); ++change) {
    const auto* reorder = std::get_if<Reorder>(&*change);
    if (reorder && !reorder->items.empty()) return reorder->items[random() % reorder->items.size()].span;
  }
  return random_span(random, length);
}

std::string describe(const std::vector<Change>& changes) {
  std::ostringstream out;
  for (const Change& change : changes) {
    out << "\n";
    if (const auto* p = std::get_if<Prepend>(&change)) out << "prepend " << p->text;
    if (const auto* r = std::get_if<Remove>(&change)) out << "remove " << r->span;
    if (const auto* i = std::get_if<Insert>(&change)) {
      out << "insert " << (i->remove ? "cut " : "") << (i->remove ? *i->remove : Span{}) << " text "
          << i->text << " anchor " << i->anchor;
    }
    if (const auto* r = std::get_if<Reorder>(&change)) {
      out << "reorder " << r->region << " items";
      for (const ReorderItem& item : r->items) {
        out << " " << item.span << (item.kind == SyntaxKind::TABLE ? "T" : "");
      }
    }
  }
  return out.str();
}

TEST(ApplyChanges, MatchesTheRulesAppliedLiterally) {
  std::mt19937 random(20240601);
  const std::string alphabet = "ab, \n[]=";
  int placed = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string source;
    const int size = std::uniform_int_distribution<int>(0, 24)(random);
    for (int i = 0; i < size; ++i) source += alphabet[random() % alphabet.size()];
    const auto length = static_cast<std::uint32_t>(source.size());

    std::vector<Change> changes;
    const int count = std::uniform_int_distribution<int>(1, 12)(random);
    for (int i = 0; i < count; ++i) {
      const std::string text(1, "XYZ,\n"[random() % 5]);
      switch (random() % 6) {
        case 0: changes.push_back(Prepend{text}); break;
        case 1: changes.push_back(Remove{random_span(random, length)}); break;
        case 2: changes.push_back(random_reorder(random, length)); break;
        case 3: changes.push_back(Insert{random_span(random, length), text, random_span(random, length)}); break;
        case 4: changes.push_back(insert_after(random_span(random, length), text)); break;
        default: changes.push_back(insert_after(item_of_latest_reorder(random, changes, length), text)); break;
      }
    }

    ReferenceSegments reference(source);
    std::optional<std::string> expected;
    bool ok = true;
    for (const Change& change : changes) {
      if (!reference.apply(change)) {
        ok = false;
        break;
      }
    }
    if (ok) expected = reference.join();
    placed += expected.has_value();
    ASSERT_EQ(apply_changes(source, changes), expected) << "round " << round << " source " << source << describe(changes);
  }
  EXPECT_GT(placed, 500);  // the comparison is not only between abandoned edits
}

}  // namespace
}  // namespace varno::editor
