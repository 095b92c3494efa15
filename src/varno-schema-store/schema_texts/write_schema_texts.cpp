// Writes the built-in schema texts that are made from the option records'
// descriptor tables into one directory, for embed_texts.py to compile in.
//   varno-schema-texts OUTPUT_DIRECTORY

#include <exception>
#include <fstream>
#include <iostream>

#include "varno-schema-store/schema_texts/config_schema.hpp"
#include "varno-schema-store/schema_texts/directive_schemas.hpp"

int main(int argc, char** argv) {
  using namespace varno::schema_store::texts;
  if (argc != 2) {
    std::cerr << "usage: varno-schema-texts OUTPUT_DIRECTORY\n";
    return 2;
  }
  try {
    auto texts = value_directive_schemas();
    texts.push_back(configuration_schema());
    for (const auto& text : texts) {
      std::ofstream file(std::string(argv[1]) + "/" + text.file_name, std::ios::binary);
      file << varno::platform::json_text(text.document) << '\n';
      if (!file) {
        std::cerr << "cannot write " << text.file_name << '\n';
        return 1;
      }
    }
  } catch (const std::exception& error) {
    std::cerr << "varno-schema-texts: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
