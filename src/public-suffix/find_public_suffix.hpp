#pragma once
// The public suffix of a host name under the Public Suffix List compiled into the
// program. The list's matching rules are applied to the exact bytes of the name: no case
// folding, no Unicode normalisation, no Punycode conversion. A rule with non-ASCII labels
// is held both as written (UTF-8) and in its "xn--" form, each matching its own bytes.
// Lookups allocate nothing, keep no state and never fail.

#include <string_view>

#include "public-suffix/label_cursor.hpp"
#include "public-suffix/suffix_match.hpp"

namespace varno::public_suffix {

// The whole lookup over the cursor's `rest` (the cursor is consumed). An exhausted
// cursor, an empty name and a name ending in "." answer length 0 with `Unlisted`; a
// trailing dot that should not count is left out of `rest` by the caller.
SuffixMatch find_public_suffix(LabelCursor& cursor);

// The lookup over all of `name`. A name longer than 4 GiB is looked up by its rightmost
// 2^32 - 1 bytes, the most that a cursor spans.
SuffixMatch find_public_suffix(std::string_view name);

}  // namespace varno::public_suffix
