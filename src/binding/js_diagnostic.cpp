#include "binding/js_diagnostic.hpp"

#include <algorithm>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/unicode.hpp"

namespace varno::binding {
namespace {

// UTF-16 code units of a valid UTF-8 text: one per character, two for those
// beyond U+FFFF (four-byte sequences).
std::uint32_t utf16_length(std::string_view text) {
  std::uint32_t units = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    units += !platform::is_utf8_continuation(byte);
    units += byte >= 0xF0;
  }
  return units;
}

// The packing of a run's diagnostics one by one: codes and source files each
// once in `strings`, each distinct level, code and source file once in
// `heads`, messages one after another in `messages` (or apart).
class Packer {
 public:
  explicit Packer(PackedDiagnostics& packed) : packed_(packed) {}

  // The head and message fields of a diagnostic at `fields`, whose positions
  // are set apart.
  void pack(const std::string& code, const std::string& text, const std::optional<std::string>& file,
            document::DiagnosticLevel level, std::uint32_t* fields) {
    fields[kMessageField] = message(text);
    const std::uint32_t source_file = file ? 1 + string_index(platform::lossy_utf8(*file)) : 0;
    fields[kHeadField] = head(level == document::DiagnosticLevel::Error, string_index(code), source_file);
  }

  // The same for a lint rule's finding: its kind's code and message, each
  // put into `strings` the first time the kind is seen.
  void pack(const linter::LintWarning& warning, std::uint32_t* fields) {
    const auto kind = static_cast<std::size_t>(warning.kind);
    if (kind >= rule_texts_.size()) rule_texts_.resize(kind + 1, {kUnset, kUnset});
    auto& [code, message] = rule_texts_[kind];
    if (code == kUnset) {
      code = string_index(linter::lint_warning_code(warning.kind));
      message = kOwnString | static_cast<std::uint32_t>(packed_.strings.size());
      packed_.strings.emplace_back(linter::lint_warning_message(warning.kind));
    }
    fields[kHeadField] = head(warning.level == config::SeverityLevel::Error, code, 0);
    fields[kMessageField] = message;
  }

 private:
  static constexpr std::uint32_t kUnset = UINT32_MAX;

  // Codes and source files repeat across diagnostics: each text is put into
  // `strings` once.
  std::uint32_t string_index(std::string_view text) {
    if (const auto found = string_indexes_.find(text); found != string_indexes_.end()) return found->second;
    const auto index = static_cast<std::uint32_t>(packed_.strings.size());
    packed_.strings.emplace_back(text);
    string_indexes_.emplace(std::string(text), index);
    return index;
  }

  std::uint32_t head(bool error, std::uint32_t code, std::uint32_t source_file) {
    const std::uint64_t key = (std::uint64_t{source_file} << 32) | (std::uint64_t{code} << 1) | (error ? 1 : 0);
    if (key == last_key_) return last_head_;
    const auto [found, added] =
        head_indexes_.try_emplace(key, static_cast<std::uint32_t>(packed_.heads.size() / kHeadFields));
    if (added) packed_.heads.insert(packed_.heads.end(), {error ? 1u : 0u, code, source_file});
    last_key_ = key;
    last_head_ = found->second;
    return last_head_;
  }

  std::uint32_t message(const std::string& text) {
    const std::uint32_t units = platform::is_valid_utf8(text) ? utf16_length(text) : kOwnString;
    if (units > kMessagePieceUnits / 2) {
      packed_.strings.push_back(text);
      return kOwnString | static_cast<std::uint32_t>(packed_.strings.size() - 1);
    }
    if (packed_.messages.empty() || message_end_ > kMessagePieceUnits - units) {
      packed_.messages.emplace_back();
      message_end_ = 0;
    }
    packed_.messages.back() += text;
    message_end_ += units;
    return message_end_;
  }

  PackedDiagnostics& packed_;
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> string_indexes_;  // codes, files
  std::unordered_map<std::uint64_t, std::uint32_t> head_indexes_;
  std::uint64_t last_key_ = UINT64_MAX;  // no head has it: codes stay below 2^31
  std::uint32_t last_head_ = 0;
  std::uint32_t message_end_ = 0;  // in the last piece of `messages`
  // Per lint rule kind: its code's index and its message field.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> rule_texts_;
};

}  // namespace

PackedDiagnostics pack_diagnostics(const std::vector<lib::PositionedDiagnostic>& diagnostics) {
  PackedDiagnostics packed;
  packed.numbers.resize(diagnostics.size() * kDiagnosticFields);
  Packer packer(packed);
  std::uint32_t* fields = packed.numbers.data();
  for (const lib::PositionedDiagnostic& diagnostic : diagnostics) {
    packer.pack(diagnostic.code, diagnostic.message, diagnostic.source_file, diagnostic.level, fields);
    fields[kStartLineField] = diagnostic.start.line;
    fields[kStartColumnField] = diagnostic.start.column;
    fields[kEndLineField] = diagnostic.end.line;
    fields[kEndColumnField] = diagnostic.end.column;
    fields += kDiagnosticFields;
  }
  return packed;
}

PackedDiagnostics pack_lint_findings(lib::LintFindings& findings) {
  PackedDiagnostics packed;
  if (findings.empty()) return packed;
  const std::size_t total = findings.size();
  packed.numbers.resize(total * kDiagnosticFields);

  // Each finding's start and end offsets wait in its start and end line
  // fields until they are positioned.
  {
    Packer packer(packed);
    std::uint32_t* fields = packed.numbers.data();
    const auto add = [&](text::Span range) {
      fields[kStartLineField] = range.start;
      fields[kEndLineField] = range.end;
      fields += kDiagnosticFields;
    };
    const auto pack_diagnostic = [&](const document::Diagnostic& diagnostic) {
      packer.pack(diagnostic.code, diagnostic.message, diagnostic.source_file, diagnostic.level, fields);
      add(diagnostic.range);
    };
    const std::size_t at = findings.rule_findings_at;
    for (std::size_t i = 0; i < at; ++i) pack_diagnostic(findings.diagnostics[i]);
    for (const linter::LintWarning& warning : findings.rule_findings) {
      packer.pack(warning, fields);
      add(warning.range);
    }
    for (std::size_t i = at; i < findings.diagnostics.size(); ++i) pack_diagnostic(findings.diagnostics[i]);
  }
  // Their texts are in `packed` now.
  findings.diagnostics = {};
  findings.rule_findings = {};

  const text::LineIndex line_index(findings.source, std::move(findings.line_starts));
  const auto field = [&](std::uint32_t place) -> std::uint32_t* {
    return packed.numbers.data() + std::size_t{place / 2} * kDiagnosticFields +
           (place % 2 == 0 ? kStartLineField : kEndLineField);
  };
  lib::position_offsets(
      line_index, static_cast<std::uint32_t>(total * 2), [&](std::uint32_t place) { return *field(place); },
      [&](std::uint32_t place, text::LineColumn at) {
        std::uint32_t* const fields = field(place);
        fields[0] = at.line;
        fields[1] = at.column;
      });
  // An end before its start is read as the start.
  for (std::uint32_t* fields = packed.numbers.data(); fields != packed.numbers.data() + packed.numbers.size();
       fields += kDiagnosticFields) {
    const std::uint32_t line = fields[kStartLineField];
    const std::uint32_t column = fields[kStartColumnField];
    if (fields[kEndLineField] < line || (fields[kEndLineField] == line && fields[kEndColumnField] < column)) {
      fields[kEndLineField] = line;
      fields[kEndColumnField] = column;
    }
  }
  return packed;
}

}  // namespace varno::binding
