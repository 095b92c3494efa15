#include "binding/js_diagnostic.hpp"

#include <algorithm>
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

// Codes repeat across diagnostics; each goes into `strings` once.
std::uint32_t code_index(PackedDiagnostics& packed, std::vector<std::uint32_t>& codes,
                         const std::string& code) {
  const auto found = std::find_if(codes.begin(), codes.end(),
                                  [&](std::uint32_t index) { return packed.strings[index] == code; });
  if (found != codes.end()) return *found;
  codes.push_back(static_cast<std::uint32_t>(packed.strings.size()));
  packed.strings.push_back(code);
  return codes.back();
}

// The packing of a run's diagnostics one by one: codes each once in
// `strings`, messages one after another in `messages` (or apart).
class Packer {
 public:
  explicit Packer(PackedDiagnostics& packed) : packed_(packed) {}

  // The level, code, message and source file fields of a diagnostic at
  // `fields`, whose positions are set apart.
  void pack(const std::string& code, const std::string& text, const std::optional<std::string>& file,
            document::DiagnosticLevel level, std::uint32_t* fields) {
    fields[kLevelField] = level == document::DiagnosticLevel::Error ? 1u : 0u;
    fields[kMessageField] = message(text);
    std::uint32_t source_file = 0;
    if (file) {
      source_file = 1 + static_cast<std::uint32_t>(packed_.strings.size());
      packed_.strings.push_back(platform::lossy_utf8(*file));
    }
    fields[kSourceFileField] = source_file;
    fields[kCodeField] = code_index(packed_, codes_, code);
  }

  // The same for a lint rule's finding: its kind's code and message, each
  // put into `strings` the first time the kind is seen.
  void pack(const linter::LintWarning& warning, std::uint32_t* fields) {
    const auto kind = static_cast<std::size_t>(warning.kind);
    if (kind >= rule_texts_.size()) rule_texts_.resize(kind + 1, {kUnset, kUnset});
    auto& [code, message] = rule_texts_[kind];
    if (code == kUnset) {
      code = code_index(packed_, codes_, std::string(linter::lint_warning_code(warning.kind)));
      message = kOwnString | static_cast<std::uint32_t>(packed_.strings.size());
      packed_.strings.emplace_back(linter::lint_warning_message(warning.kind));
    }
    fields[kLevelField] = warning.level == config::SeverityLevel::Error ? 1u : 0u;
    fields[kCodeField] = code;
    fields[kMessageField] = message;
    fields[kSourceFileField] = 0;
  }

 private:
  static constexpr std::uint32_t kUnset = UINT32_MAX;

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
  std::vector<std::uint32_t> codes_;  // indexes into `strings` of the codes seen so far
  std::uint32_t message_end_ = 0;     // in the last piece of `messages`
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
  // fields until they are positioned; `ascending` tells whether the offsets,
  // start and end of each finding in turn, never go back.
  bool ascending = true;
  {
    Packer packer(packed);
    std::uint32_t* fields = packed.numbers.data();
    std::uint32_t last = 0;
    const auto add = [&](text::Span range) {
      fields[kStartLineField] = range.start;
      fields[kEndLineField] = range.end;
      ascending = ascending && last <= range.start && range.start <= range.end;
      last = range.end;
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

  // The line cursor takes the offsets in ascending order, in which it counts
  // each line once. Findings mostly come in document order; otherwise the
  // offsets are sorted first, each tagged with its place (2 i for a start,
  // 2 i + 1 for an end), equal offsets in the order of their places.
  const text::LineIndex line_index(findings.source, std::move(findings.line_starts));
  text::LineColumnCursor cursor(line_index, text::ColumnEncoding::GraphemeClusters);
  const auto position = [&](std::uint32_t place) {
    std::uint32_t* fields = packed.numbers.data() + std::size_t{place / 2} * kDiagnosticFields +
                            (place % 2 == 0 ? kStartLineField : kEndLineField);
    const text::LineColumn at = line_index.line_column(cursor, fields[0]);
    fields[0] = at.line;
    fields[1] = at.column;
  };
  const auto places = static_cast<std::uint32_t>(total * 2);
  if (ascending) {
    for (std::uint32_t place = 0; place < places; ++place) position(place);
  } else {
    struct Request {
      std::uint32_t offset;
      std::uint32_t place;
    };
    std::vector<Request> requests(places);
    for (std::uint32_t place = 0; place < places; ++place) {
      requests[place] = {packed.numbers[std::size_t{place / 2} * kDiagnosticFields +
                                        (place % 2 == 0 ? kStartLineField : kEndLineField)],
                         place};
    }
    std::sort(requests.begin(), requests.end(), [](const Request& a, const Request& b) {
      return a.offset < b.offset || (a.offset == b.offset && a.place < b.place);
    });
    for (const Request& request : requests) position(request.place);
  }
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
