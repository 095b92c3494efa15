#include "varno-formatter/format/format_context.hpp"

#include <algorithm>

#include "varno-formatter/format/alignment_width.hpp"

namespace varno::format {
namespace {

std::string line_ending_text(config::LineEnding line_ending, bool source_has_crlf) {
  switch (line_ending) {
    case config::LineEnding::Lf: return "\n";
    case config::LineEnding::Crlf: return "\r\n";
    case config::LineEnding::Auto: break;
  }
  return source_has_crlf ? "\r\n" : "\n";
}

// Budgets are at most a line width (255 clusters), so a piece is taken in
// slices of this many bytes: a long token passing the limit is read no
// further than a slice past it.
constexpr std::size_t kBudgetSlice = 256;

}  // namespace

FormatContext::FormatContext(const config::FormatRules& rules, text::TomlVersion version, bool source_has_crlf)
    : settings_(resolve_format_settings(rules)),
      version_(version),
      line_ending_(line_ending_text(settings_.line_ending, source_has_crlf)),
      crlf_(line_ending_ == "\r\n") {}

bool FormatContext::admit(WidthBudget& budget, std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && !budget.exceeded) {
    std::size_t end = std::min(text.size(), at + kBudgetSlice);
    while (end < text.size() && platform::is_utf8_continuation(static_cast<unsigned char>(text[end]))) ++end;
    budget.used += budget.graphemes.feed(text.substr(at, end - at));
    budget.exceeded = budget.used > budget.limit;
    at = end;
  }
  return !budget.exceeded;
}

void FormatContext::write_measured(std::string_view text) {
  if (admit(*sink_.budget, text)) sink_.output.append(text);
}

void FormatContext::write_spaces(std::uint64_t count) {
  if (count == 0) return;
  if (sink_.budget) {
    WidthBudget& budget = *sink_.budget;
    if (budget.exceeded) return;
    // The first space may join what stands before it; every later one starts
    // a cluster of its own.
    budget.used += budget.graphemes.feed(" ") + (count - 1);
    budget.exceeded = budget.used > budget.limit;
    if (budget.exceeded) return;
  }
  append_output(count, ' ');
}

void FormatContext::write_measured_line_endings(std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i) write_measured(line_ending_);
}

void FormatContext::write_indentation() {
  if (settings_.indent_style == config::IndentStyle::Tab) {
    if (sink_.budget) {
      write_str(std::string(indent_depth_, '\t'));
    } else {
      append_output(indent_depth_, '\t');
    }
    return;
  }
  write_spaces(std::uint64_t{indent_depth_} * settings_.indent_width);
}

std::uint64_t FormatContext::current_column() {
  ColumnTracker& tracker = sink_.column;
  const std::string_view output = sink_.output;
  if (tracker.counted > output.size()) tracker = {};
  std::string_view fresh = output.substr(tracker.counted);
  if (const std::size_t line_feed = fresh.rfind('\n'); line_feed != std::string_view::npos) {
    tracker.counted += line_feed + 1;
    tracker.column = 0;
    tracker.graphemes = {};
    fresh = output.substr(tracker.counted);
  }
  tracker.column += tracker.graphemes.feed(fresh);
  tracker.counted = output.size();
  return tracker.column;
}

void FormatContext::pad_to_column(std::uint64_t column) {
  const std::uint64_t current = current_column();
  if (current < column) write_spaces(column - current);
}

void FormatContext::bound_memories() {
  // The memories serve the key-value being laid out, which asks again for its
  // own nodes only; a small bound keeps their tables (and the copy a table
  // makes as it grows) to a few hundred kilobytes, a share of the peak memory
  // of a call on a document of a megabyte.
  constexpr std::size_t kEntries = 1024;
  if (decisions_.size() + container_facts_.size() < kEntries) return;
  decisions_.clear();
  container_facts_.clear();
}

std::string FormatContext::finish() {
  if (!sink_.output.empty()) sink_.output.append(line_ending_);
  return std::move(sink_.output);
}

void FormatContext::raise_indent(std::uint32_t levels) {
  indent_depth_ = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, indent_depth_ + std::min<std::uint32_t>(levels, 255)));
}

void FormatContext::lower_indent(std::uint32_t levels) {
  indent_depth_ = levels >= indent_depth_ ? 0 : static_cast<std::uint8_t>(indent_depth_ - levels);
}

FormatContext::Apart::Apart(FormatContext& context, ApartMode mode, std::optional<std::uint64_t> limit)
    : context_(context),
      saved_sink_(std::move(context.sink_)),
      saved_depth_(context.indent_depth_),
      saved_skip_(context.skip_next_indent_),
      saved_measure_(context.measure_mode_),
      saved_directive_(context.directive_content_) {
  context_.sink_ = Sink{};
  if (!context_.spare_outputs_.empty()) {
    context_.sink_.output = std::move(context_.spare_outputs_.back());
    context_.spare_outputs_.pop_back();
    context_.sink_.output.clear();
  }
  if (limit) context_.sink_.budget = WidthBudget{*limit, 0, false, {}};
  if (mode == ApartMode::Measure) context_.measure_mode_ = true;
  if (mode == ApartMode::DirectiveContent) context_.directive_content_ = true;
}

FormatContext::Apart::~Apart() {
  // As many buffers as pieces are laid out apart one inside another, at most.
  constexpr std::size_t kSpareOutputs = 16;
  if (context_.spare_outputs_.size() < kSpareOutputs) context_.spare_outputs_.push_back(std::move(context_.sink_.output));
  context_.sink_ = std::move(saved_sink_);
  context_.indent_depth_ = saved_depth_;
  context_.skip_next_indent_ = saved_skip_;
  context_.measure_mode_ = saved_measure_;
  context_.directive_content_ = saved_directive_;
}

std::uint64_t FormatContext::Apart::widest_line() const { return alignment_width(context_.sink_.output); }

std::optional<std::uint64_t> FormatContext::Apart::width() const {
  const WidthBudget& budget = *context_.sink_.budget;
  if (budget.exceeded) return std::nullopt;
  return budget.used;
}

}  // namespace varno::format
