#pragma once
// The diagnostics and outputs of the compute tasks, packed for the host. Making
// one object and property at a time through Node-API costs more than a whole
// lint of a document with many findings, so the diagnostics cross the boundary
// as one array of numbers and one string of messages, and index.js builds the
// `Diagnostic` objects from them with plain object literals.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "varno-lib/lint.hpp"
#include "varno-lib/positioned_diagnostic.hpp"

namespace varno::binding {

// The numbers of one diagnostic, in this order (index.js reads the same).
enum DiagnosticField : std::uint32_t {
  kHeadField,          // index of the diagnostic's level, code and source file
                       // in `heads`
  kMessageField,       // where the message ends in its piece of `messages`, in
                       // UTF-16 code units (an end below the one before starts
                       // the next piece); with kOwnString set, the index of the
                       // message in `strings` instead
  kStartLineField,
  kStartColumnField,
  kEndLineField,
  kEndColumnField,
  kDiagnosticFields,
};

// The numbers of one head, in this order. Diagnostics of one kind share one.
enum HeadField : std::uint32_t {
  kLevelField,       // 1 for "error", 0 for "warning"
  kCodeField,        // index of the code in `strings`
  kSourceFileField,  // 0 for null, else 1 + the index of the path in `strings`
  kHeadFields,
};

// Set in kMessageField for a message that is not valid UTF-8 (the host converts
// it alone, replacing ill-formed bytes as it does for any string) or longer than
// half a piece.
inline constexpr std::uint32_t kOwnString = 0x80000000u;

// The UTF-16 length of one piece of `messages`: well below the longest string a
// host can hold.
inline constexpr std::uint32_t kMessagePieceUnits = 1u << 28;

struct PackedDiagnostics {
  std::vector<std::uint32_t> numbers;  // kDiagnosticFields per diagnostic
  std::vector<std::string> messages;   // the valid UTF-8 messages, one after another
  std::vector<std::string> strings;    // codes and source files (each once), other messages
  std::vector<std::uint32_t> heads;    // kHeadFields per distinct level, code and source file

  std::size_t size() const { return numbers.size() / kDiagnosticFields; }
  bool empty() const { return numbers.empty(); }
};

struct LintOutput {
  PackedDiagnostics diagnostics;
};

struct FormatOutput {
  PackedDiagnostics diagnostics;
  std::optional<std::string> formatted;  // absent when no text was produced
};

// A source file that is not valid UTF-8 has each ill-formed sequence replaced by
// U+FFFD.
PackedDiagnostics pack_diagnostics(const std::vector<lib::PositionedDiagnostic>& diagnostics);

// The same packing straight from a lint run's findings, positioned on the way:
// no positioned copy of them is made. A lint rule's code and message go into
// `strings` once for its kind, and each of its findings refers to them. The
// findings are released as they are packed: `findings` is left empty.
PackedDiagnostics pack_lint_findings(lib::LintFindings& findings);

}  // namespace varno::binding
