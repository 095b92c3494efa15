/*
 * Writes a lookup result as one line of debug text, with the section shown by its enumerator's
 * name.
 */
#include "public-suffix/suffix_match.hpp"

namespace varno::public_suffix {
namespace {

const char* section_name(SuffixSection section) {
  switch (section) {
    case SuffixSection::Icann: return "Icann";
    case SuffixSection::Private: return "Private";
    case SuffixSection::Unlisted: return "Unlisted";
  }
  // Reached only by a value cast from outside the three enumerators.
  return "?";
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const SuffixMatch& match) {
  return out << "SuffixMatch { length: " << match.length
             << ", section: " << section_name(match.section) << " }";
}

}  // namespace varno::public_suffix
