#pragma once
// The node routines generated from the Public Suffix List (generate_suffix_nodes.py).
//
// Every routine stands for one label path P of the list that has rules below it and
// follows one contract. Given a cursor positioned left of P's leftmost label:
//   1. when the cursor is exhausted, it answers its default;
//   2. it takes the next label and compares it with the labels listed below P, byte
//      length first, then byte for byte;
//   3. on an exception label the result is P's length in the section of that
//      exception; on a leaf label, the leaf rule's own length and section; on a label
//      that has further rules, the result of that path's routine, given the cursor;
//   4. any other label takes P's wildcard when the list has "*.P" (P's length + 1 + the
//      label's length, the wildcard's section), else the default.
// The default is the nearest rule covering P: P's own rule; else, when the parent path
// holds a wildcard, that wildcard's match of P's leftmost label; else the parent's
// default; at the top level, the label's own length with `Unlisted`. All lengths are
// absolute, counted from the right end of the name, so paths of equal byte lengths
// with equal subtrees share one routine. The results agree with the matching procedure
// the list's maintainers publish.

#include "public-suffix/label_cursor.hpp"
#include "public-suffix/suffix_match.hpp"

namespace varno::public_suffix::detail {

// The routine of the empty path: dispatches on the top-level label. An unlisted one
// answers its own length with `Unlisted`; an exhausted cursor answers length 0.
SuffixMatch match_root(LabelCursor& cursor);

}  // namespace varno::public_suffix::detail
