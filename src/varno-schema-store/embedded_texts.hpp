#pragma once
// The built-in texts, compiled in from src/varno-schema-store/embedded by
// embed_texts.py. Only embedded_sources.cpp reads them.

#include <array>
#include <cstddef>
#include <string_view>

namespace varno::schema_store {

// One per text, in the order the build passes the files (CMakeLists.txt). The
// directive texts and the configuration schema are those varno-schema-texts
// writes, in its order.
enum class EmbeddedText : std::size_t {
  Catalog,
  CargoManifest,
  PythonProject,
  DocumentDirective,
  GroupBoundaryDirective,
  KeyDirective,
  KeyTableDirective,
  KeyArrayOfTableDirective,
  RootTableDirective,
  ParentTableDirective,
  TableDirective,
  ArrayOfTableDirective,
  ArrayDirective,
  KeyArrayDirective,
  ScalarDirective,
  KeyScalarDirective,
  StringDirective,
  KeyStringDirective,
  FloatDirective,
  KeyFloatDirective,
  IntegerDirective,
  KeyIntegerDirective,
  Configuration,
  Count,
};

extern const std::array<std::string_view, static_cast<std::size_t>(EmbeddedText::Count)>
    kEmbeddedTexts;

}  // namespace varno::schema_store
