#!/usr/bin/env python3
"""Writes the node routines of the public suffix matcher from a Public Suffix List file.

Usage: generate_suffix_nodes.py LIST_FILE OUTPUT_CPP...

The list's rules become a tree of label paths read from the right. Every path with rules
below it becomes one C++ function (a node) that takes the next label off a LabelCursor,
dispatches on its byte length and then on its bytes, and answers a constant SuffixMatch,
a wildcard's match, or the answer of the child node it hands the cursor to. Nodes whose
code comes out identical (equal path lengths, equal subtrees) are emitted once.

Rules with non-ASCII labels are held twice: as written (UTF-8), and with every non-ASCII
label in its "xn--" Punycode form (RFC 3492). Nothing else is normalised: the matcher
compares bytes exactly.

Only the standard library is used, so a plain python3 installation runs it.
"""

import hashlib
import sys

ICANN = "kIcann"
PRIVATE = "kPrivate"
UNLISTED = "kUnlisted"

SECTION_MARKERS = {
    "===BEGIN ICANN DOMAINS===": ICANN,
    "===END ICANN DOMAINS===": None,
    "===BEGIN PRIVATE DOMAINS===": PRIVATE,
    "===END PRIVATE DOMAINS===": None,
}


class ListError(Exception):
    """A rule that the matcher cannot hold; the build stops with its line number."""


class Node:
    """One label path of the rule tree."""

    def __init__(self, path_length, display):
        self.path_length = path_length  # bytes of the path, dots included; 0 for the root
        self.display = display  # the path as text, for comments and messages
        self.rule = None  # section of the plain rule for this path, if it is one
        self.wildcard = None  # section of the rule "*.<path>", if the list has one
        self.exceptions = {}  # label bytes -> section of the rule "!<label>.<path>"
        self.children = {}  # label bytes -> Node
        self.default = None  # (length, section) when nothing below matches

    def child(self, label):
        node = self.children.get(label)
        if node is None:
            length = len(label) if self.path_length == 0 else self.path_length + 1 + len(label)
            text = label.decode("utf-8")
            display = text if self.path_length == 0 else text + "." + self.display
            node = self.children[label] = Node(length, display)
        return node

    def has_node(self):
        """True when the path has anything below it, so it needs a routine of its own."""
        return bool(self.children or self.wildcard or self.exceptions)


def punycode_label(label):
    """The ASCII form of one label: unchanged when ASCII, else "xn--" and its Punycode."""
    if label.isascii():
        return label
    return "xn--" + label.encode("punycode").decode("ascii")


def rule_forms(text):
    """The label lists (leftmost first) under which a rule is held: one, or two for IDN."""
    labels = text.split(".")
    forms = [labels]
    ascii_labels = [punycode_label(label) for label in labels]
    if ascii_labels != labels:
        forms.append(ascii_labels)
    return forms


def read_rules(path):
    """Yields (line number, rule text, section) for every rule of the list."""
    section = None
    with open(path, encoding="utf-8-sig") as data:
        for number, line in enumerate(data, start=1):
            if line.startswith("//"):
                marker = line[2:].strip()
                if marker in SECTION_MARKERS:
                    section = SECTION_MARKERS[marker]
                continue
            # A rule is the line up to its first white space; a blank line holds none.
            if not line or line[0].isspace():
                continue
            text = line.split(None, 1)[0]
            if section is None:
                raise ListError(
                    f"line {number}: rule {text!r} stands outside the ICANN and private sections")
            yield number, text, section


def set_once(current, section, what, number):
    if current is not None and current != section:
        raise ListError(f"line {number}: {what} is listed in both sections")
    return section


def build_tree(path):
    root = Node(0, "")
    count = 0
    for number, text, section in read_rules(path):
        count += 1
        kind = "plain"
        if text.startswith("!"):
            kind, text = "exception", text[1:]
        elif text.startswith("*."):
            kind, text = "wildcard", text[2:]
        for labels in rule_forms(text):
            if any(not label or "*" in label or "!" in label for label in labels):
                raise ListError(
                    f"line {number}: {text!r} has an empty label, or a '*' or '!' not leftmost")
            encoded = [label.encode("utf-8") for label in reversed(labels)]
            if kind == "exception":
                *encoded, excepted = encoded
                if not encoded:
                    raise ListError(f"line {number}: exception {text!r} has no path below it")
            node = root
            for label in encoded:
                node = node.child(label)
            if kind == "plain":
                node.rule = set_once(node.rule, section, text, number)
            elif kind == "wildcard":
                node.wildcard = set_once(node.wildcard, section, "*." + text, number)
            else:
                node.exceptions[excepted] = set_once(
                    node.exceptions.get(excepted), section, "!" + text, number)
    check_exceptions(root)
    set_defaults(root)
    return root, count


def check_exceptions(node):
    """An exception needs its wildcard and must be the only rule at its label path."""
    for label in node.exceptions:
        if node.wildcard is None:
            raise ListError(f"exception {label.decode()}.{node.display} has no wildcard beside it")
        if label in node.children:
            raise ListError(f"exception {label.decode()}.{node.display} also has rules of its own")
    for child in node.children.values():
        check_exceptions(child)


def set_defaults(node, parent=None, label=b""):
    """The nearest rule covering each path: its own, a parent wildcard's, else the parent's."""
    if node.rule is not None:
        node.default = (node.path_length, node.rule)
    elif parent is None:
        node.default = (0, UNLISTED)
    elif parent.path_length == 0:
        node.default = (node.path_length, UNLISTED)
    elif parent.wildcard is not None:
        node.default = (parent.path_length + 1 + len(label), parent.wildcard)
    else:
        node.default = parent.default
    for child_label, child in node.children.items():
        set_defaults(child, node, child_label)


def string_literal(data):
    """A C++ string literal of the bytes: printable ASCII as it is, other bytes escaped."""
    text = []
    for byte in data:
        if 0x20 <= byte < 0x7F and byte not in b'"\\?':
            text.append(chr(byte))
        else:
            # Three octal digits always: a digit after the escape cannot extend it.
            text.append(f"\\{byte:03o}")
    return '"' + "".join(text) + '"'


def emit_label_tree(out, candidates, offset, depth):
    """Code that returns the answer of the candidate equal to the label, all of one length.

    The label is read in words of up to eight bytes from `offset` on; each word is one
    switch over the candidates' packed bytes, so a word costs a few comparisons whatever
    the number of candidates. Candidates that share a word and are alone in it compare
    their remaining bytes directly. A label that matches nothing falls out of the switch.
    """
    pad = "  " * depth
    length = len(candidates[0][0])
    count = min(8, length - offset)
    end = offset + count
    groups = {}
    for label, result in candidates:
        groups.setdefault(label[offset:end], []).append((label, result))
    out.append(f"{pad}switch (label.word({offset}, {count})) {{")
    if end == length:
        # Whole labels: the cases that give one answer share its return.
        by_result = {}
        for word in sorted(groups):
            by_result.setdefault(groups[word][0][1], []).append(word)
        for result, words in by_result.items():
            for word in words:
                out.append(f"{pad}  case pack({string_literal(word)}):")
            out.append(f"{pad}    return {result};")
        out.append(f"{pad}}}")
        out.append(f"{pad}break;")
        return
    for word in sorted(groups):
        group = groups[word]
        out.append(f"{pad}  case pack({string_literal(word)}):")
        if len(group) == 1:
            label, result = group[0]
            tail = string_literal(label[end:])
            out.append(f"{pad}    if (label.has_at({end}, {tail})) return {result};")
            out.append(f"{pad}    break;")
        else:
            emit_label_tree(out, group, end, depth + 2)
    out.append(f"{pad}}}")
    out.append(f"{pad}break;")


def answer(length, section):
    return f"SuffixMatch{{{length}, {section}}}"


def node_body(node, names):
    """The statements of a node's routine; `names` maps child nodes to their routines."""
    candidates = []
    for label, child in node.children.items():
        if child.has_node():
            candidates.append((label, f"{names[id(child)]}(cursor)"))
        else:
            candidates.append((label, answer(child.path_length, child.rule)))
    for label, section in node.exceptions.items():
        candidates.append((label, answer(node.path_length, section)))
    out = [f"  if (cursor.exhausted) return {answer(*node.default)};"]
    out.append("  const Label label = next_label(cursor);")
    out.append("  switch (label.length) {")
    by_length = {}
    for label, result in candidates:
        by_length.setdefault(len(label), []).append((label, result))
    for length in sorted(by_length):
        out.append(f"    case {length}:")
        emit_label_tree(out, sorted(by_length[length]), 0, 3)
    out.append("  }")
    if node.path_length == 0:
        # The implicit rule: an unlisted top-level label is its own public suffix.
        out.append(f"  return SuffixMatch{{label.length, {UNLISTED}}};")
    elif node.wildcard is not None:
        base = node.path_length + 1
        out.append(f"  return SuffixMatch{{{base} + label.length, {node.wildcard}}};")
    else:
        out.append(f"  return {answer(*node.default)};")
    return "\n".join(out)


class Shapes:
    """Numbers the distinct subtrees: equal numbers give equal routines."""

    def __init__(self):
        self.ids = {}
        self.of = {}  # id(node) -> shape number
        self.weight = {}  # shape number -> labels compared in the shape's distinct routines

    def shape(self, node):
        key = id(node)
        if key not in self.of:
            children = tuple(sorted(
                (label, self.shape(child) if child.has_node() else (child.path_length, child.rule))
                for label, child in node.children.items()))
            signature = (node.path_length, node.default, node.wildcard,
                         tuple(sorted(node.exceptions.items())), children)
            number = self.ids.setdefault(signature, len(self.ids))
            self.of[key] = number
            if number not in self.weight:
                below = {self.of[id(c)] for c in node.children.values() if c.has_node()}
                self.weight[number] = len(children) + len(node.exceptions) + sum(
                    self.weight[b] for b in below)
        return self.of[key]


def partition(root, shapes, parts):
    """Spreads the top-level routines over `parts` files of about equal size.

    Top-level labels with equal subtrees share one routine and so one file. The root
    routine goes to file 0.
    """
    groups = {}
    for child in root.children.values():
        if child.has_node():
            groups.setdefault(shapes.shape(child), []).append(child)
    load = [len(root.children)] + [0] * (parts - 1)
    assigned = [[] for _ in range(parts)]
    for shape in sorted(groups, key=lambda s: (-shapes.weight[s], s)):
        part = load.index(min(load))
        load[part] += shapes.weight[shape]
        assigned[part].append(groups[shape])
    return assigned


def emit_part(part, groups, shapes, names):
    """The routines of one file, children first; only top-level routines are external."""
    routines = []  # [name, body, paths, external]
    by_shape = {}

    def visit(node, external):
        shape = shapes.shape(node)
        index = by_shape.get(shape)
        if index is None:
            for child in node.children.values():
                if child.has_node():
                    visit(child, False)
            index = by_shape[shape] = len(routines)
            name = f"node_{part}_{index}"
            routines.append([name, node_body(node, names), [], external])
        routines[index][2].append(node.display)
        # A top-level label may share the routine of a deeper path of equal length.
        routines[index][3] = routines[index][3] or external
        names[id(node)] = routines[index][0]

    for group in groups:
        for node in group:
            visit(node, True)
    return routines


PREAMBLE = """\
// Generated by generate_suffix_nodes.py from {source}
// ({rules} rules, sha256 {digest}).
// Do not edit: the build writes it again. Each routine stands for a label path of the
// Public Suffix List under which further rules exist; the contract they all keep is
// described in public-suffix/suffix_nodes.hpp.

#include "public-suffix/suffix_nodes.hpp"

namespace varno::public_suffix::detail {{
namespace {{

constexpr SuffixSection kIcann = SuffixSection::Icann;
constexpr SuffixSection kPrivate = SuffixSection::Private;
constexpr SuffixSection kUnlisted = SuffixSection::Unlisted;

}}  // namespace
"""


def comment_for(paths):
    shown = ", ".join(paths[:6]) + (f" and {len(paths) - 6} more" if len(paths) > 6 else "")
    return f"// {shown}"


def write_sources(root, count, source, digest, outputs):
    shapes = Shapes()
    names = {}
    files = [emit_part(part, groups, shapes, names)
             for part, groups in enumerate(partition(root, shapes, len(outputs)))]
    for part, (routines, output) in enumerate(zip(files, outputs)):
        lines = [PREAMBLE.format(source=source, rules=count, digest=digest)]
        if part == 0:
            lines.append("// The top-level routines of the other files.")
            for other in files[1:]:
                for name, _, _, external in other:
                    if external:
                        lines.append(f"SuffixMatch {name}(LabelCursor& cursor);")
            lines.append("")
        inside = False
        for name, body, paths, external in routines:
            if inside == external:
                lines.append("}  // namespace\n" if inside else "namespace {\n")
                inside = not external
            lines.append(comment_for(paths))
            lines.append(f"SuffixMatch {name}(LabelCursor& cursor) {{")
            lines.append(body)
            lines.append("}\n")
        if inside:
            lines.append("}  // namespace\n")
        if part == 0:
            lines.append("// The top-level labels.")
            lines.append("SuffixMatch match_root(LabelCursor& cursor) {")
            lines.append(node_body(root, names))
            lines.append("}\n")
        lines.append("}  // namespace varno::public_suffix::detail")
        with open(output, "w", encoding="utf-8") as out:
            out.write("\n".join(lines) + "\n")


def main(argv):
    if len(argv) < 3:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    source, outputs = argv[1], argv[2:]
    try:
        with open(source, "rb") as data:
            digest = hashlib.sha256(data.read()).hexdigest()
        root, count = build_tree(source)
    except OSError as error:
        print(f"{argv[0]}: cannot read the Public Suffix List: {error}", file=sys.stderr)
        return 1
    except (ListError, UnicodeError) as error:
        print(f"{argv[0]}: {source}: {error}", file=sys.stderr)
        return 1
    write_sources(root, count, source, digest, outputs)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
