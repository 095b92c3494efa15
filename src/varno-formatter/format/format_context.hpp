#pragma once
// The state of one formatting run: the resolved settings, the output text that
// every writer appends to, the indentation and the three layout flags, and the
// per-run memory of multi-line decisions.
//
// Pieces of layout that must be measured or written on their own (alignment
// widths, width decisions, directive contents) are laid out apart: into a
// fresh output, after which the output, the indentation and the skip flag are
// as they were.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/config.hpp"
#include "platform/unicode.hpp"
#include "varno-formatter/format/decision_cache.hpp"
#include "varno-formatter/format/settings.hpp"
#include "varno-text/toml_version.hpp"

namespace varno::format {

// The flags a piece of layout written apart runs under.
enum class ApartMode : std::uint8_t {
  Same,              // as the run stands
  Measure,           // measure mode on: comments are not written
  DirectiveContent,  // directive-content mode on: the content of a directive comment
};

class FormatContext {
 public:
  FormatContext(const config::FormatRules& rules, text::TomlVersion version, bool source_has_crlf);
  FormatContext(const FormatContext&) = delete;
  FormatContext& operator=(const FormatContext&) = delete;

  const FormatSettings& settings() const { return settings_; }
  text::TomlVersion toml_version() const { return version_; }
  // "\n" or "\r\n".
  std::string_view line_ending() const { return line_ending_; }

  // The output sink; none of these fails.
  void write_str(std::string_view text) {
    if (sink_.budget) {
      write_measured(text);
      return;
    }
    append_output(text);
  }
  void write_spaces(std::uint64_t count);
  void write_line_ending(std::uint32_t count = 1) {
    if (sink_.budget) {
      write_measured_line_endings(count);
      return;
    }
    // Straight to the output: once it passes the limit nothing written after
    // counts, so the check after the run of line endings is enough.
    if (too_large_) return;
    for (std::uint32_t i = 0; i < count; ++i) {
      if (crlf_) sink_.output.push_back('\r');
      sink_.output.push_back('\n');
    }
    too_large_ = sink_.output.size() > output_limit_;
  }
  // The indentation that starts a line: nothing, clearing the flag, when
  // skip-next-indent is set; otherwise the depth in tabs, or depth times
  // indent-width spaces.
  void write_indent() {
    if (skip_next_indent_) {
      skip_next_indent_ = false;
      return;
    }
    if (indent_depth_ != 0) write_indentation();
  }

  // Grapheme clusters after the output's last line feed. Counting resumes where
  // the last call stopped, so asking after every write costs no more than
  // counting the line once.
  std::uint64_t current_column();
  // Spaces up to `column`; nothing when the output is already there or past it.
  void pad_to_column(std::uint64_t column);

  const std::string& output() const { return sink_.output; }
  // A layout can write far more than its source (deep indentation, padding
  // for alignment). Once any output passes `bytes`, the text is too large
  // for its caller: nothing more is written, so memory stays bounded and the
  // rest of the walk is cheap, and output_too_large says so.
  void set_output_limit(std::size_t bytes) { output_limit_ = bytes; }
  bool output_too_large() const { return too_large_; }
  // Room for an output of about `size` bytes, so that it grows without copies.
  void reserve_output(std::size_t size) { sink_.output.reserve(size); }
  // The finished text: the output with one line ending appended when it is
  // not empty. The context is spent.
  std::string finish();

  std::uint8_t indent_depth() const { return indent_depth_; }
  void set_indent_depth(std::uint8_t depth) { indent_depth_ = depth; }
  // Raising stops at 255 rather than wrapping; lowering stops at 0.
  void raise_indent(std::uint32_t levels);
  void lower_indent(std::uint32_t levels);

  bool skip_next_indent() const { return skip_next_indent_; }
  void set_skip_next_indent() { skip_next_indent_ = true; }
  bool measure_mode() const { return measure_mode_; }
  bool directive_content() const { return directive_content_; }

  // `layout` written into a fresh output; the text it wrote.
  template <class Layout>
  std::string lay_out_apart(ApartMode mode, Layout&& layout) {
    Apart apart(*this, mode, std::nullopt);
    std::forward<Layout>(layout)();
    return apart.text();
  }
  // The widest line (`alignment_width`) of `layout` written apart. The text
  // itself is dropped, and its buffer serves the next piece laid out apart.
  template <class Layout>
  std::uint64_t widest_line_apart(ApartMode mode, Layout&& layout) {
    Apart apart(*this, mode, std::nullopt);
    std::forward<Layout>(layout)();
    return apart.widest_line();
  }
  // The grapheme count of `layout` written apart, or none as soon as it passes
  // `limit`. Past the limit the output takes no more text; writers that walk
  // many elements stop early when `width_exceeded` says so.
  template <class Layout>
  std::optional<std::uint64_t> measure_apart(std::uint64_t limit, Layout&& layout) {
    Apart apart(*this, ApartMode::Same, limit);
    std::forward<Layout>(layout)();
    return apart.width();
  }
  bool width_exceeded() const { return sink_.budget && sink_.budget->exceeded; }

  // Directive contents laid out earlier in the run, by their text: documents
  // repeat the same few directives, and laying one out parses it. Kept only
  // for contents laid out with the skip and measure flags off, the one state
  // besides the run's settings that their layout reads; a few are kept, so
  // that looking one up costs no more than comparing that many texts.
  const std::string* known_directive_content(std::string_view content) const {
    for (const auto& [text, laid_out] : directive_contents_) {
      if (text == content) return &laid_out;
    }
    return nullptr;
  }
  void remember_directive_content(std::string_view content, const std::string& laid_out) {
    constexpr std::size_t kDirectiveContents = 8;
    if (directive_contents_.size() < kDirectiveContents) directive_contents_.emplace_back(content, laid_out);
  }

  DecisionCache& decisions() { return decisions_; }
  ContainerFactsMemo& container_facts() { return container_facts_; }
  // Empties the decision cache and the container facts once they have grown
  // large. Only between key-values of a body: no entry is then in use, and
  // none is asked for again except to be computed anew with the same result.
  void bound_memories();

 private:
  // Grapheme clusters of the current line, counted incrementally.
  struct ColumnTracker {
    std::size_t counted = 0;  // output bytes taken into `column`
    std::uint64_t column = 0;
    platform::GraphemeCounter graphemes;
  };
  // The grapheme count of a measured output, and whether it passed its limit.
  struct WidthBudget {
    std::uint64_t limit = 0;
    std::uint64_t used = 0;
    bool exceeded = false;
    platform::GraphemeCounter graphemes;
  };
  struct Sink {
    std::string output;
    ColumnTracker column;
    std::optional<WidthBudget> budget;
  };

  // Saves the sink, depth and flags on construction, restores them on
  // destruction.
  class Apart {
   public:
    Apart(FormatContext& context, ApartMode mode, std::optional<std::uint64_t> limit);
    Apart(const Apart&) = delete;
    Apart& operator=(const Apart&) = delete;
    ~Apart();
    std::string text() { return std::move(context_.sink_.output); }
    std::optional<std::uint64_t> width() const;
    std::uint64_t widest_line() const;

   private:
    FormatContext& context_;
    Sink saved_sink_;
    std::uint8_t saved_depth_;
    bool saved_skip_;
    bool saved_measure_;
    bool saved_directive_;
  };

  // The indentation of `write_indent` at a depth above 0.
  void write_indentation();
  // `write_str` under a width budget.
  void write_measured(std::string_view text);
  // `write_line_ending` under a width budget: one line ending at a time, each
  // taken into the budget as `write_str` takes it.
  void write_measured_line_endings(std::uint32_t count);
  // Appends to the output until it passes the output limit.
  void append_output(std::string_view text) {
    if (too_large_) return;
    sink_.output.append(text);
    too_large_ = sink_.output.size() > output_limit_;
  }
  void append_output(std::size_t count, char c) {
    if (too_large_) return;
    if (count > output_limit_) {
      too_large_ = true;
      return;
    }
    sink_.output.append(count, c);
    too_large_ = sink_.output.size() > output_limit_;
  }
  // Takes `text` into the budget; false once the budget is exceeded.
  static bool admit(WidthBudget& budget, std::string_view text);

  FormatSettings settings_;
  text::TomlVersion version_;
  std::string line_ending_;
  bool crlf_ = false;  // the line ending is "\r\n"
  Sink sink_;
  std::uint8_t indent_depth_ = 0;
  bool skip_next_indent_ = false;
  bool measure_mode_ = false;
  bool directive_content_ = false;
  std::size_t output_limit_ = std::string().max_size();
  bool too_large_ = false;
  // Emptied buffers of earlier pieces laid out apart, kept for the next ones.
  std::vector<std::string> spare_outputs_;
  DecisionCache decisions_;
  ContainerFactsMemo container_facts_;
  std::vector<std::pair<std::string, std::string>> directive_contents_;
};

}  // namespace varno::format
