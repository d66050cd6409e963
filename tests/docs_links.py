#!/usr/bin/env python3
"""Checks the links of README.md and docs/*.md: a relative link must lead to a file or folder
that exists, and a #anchor, in the same file or in another .md file, to a heading of that file
(anchors made as GitHub makes them). Absolute links (http:, https:, mailto: ...) are not checked.
Prints each bad link with its file and line, and exits 1 when there is one.
Usage: docs_links.py SOURCE_DIR"""
import os
import re
import sys
import unicodedata

FENCE = re.compile(r"^\s*(`{3,}|~{3,})")
HEADING = re.compile(r"^ {0,3}(#{1,6})\s+(.*?)\s*#*\s*$")
CODE_SPAN = re.compile(r"(`+)(.+?)\1")
# [text](target) and ![alt](target); the text may hold one level of brackets (an image in a link).
INLINE = re.compile(r"!?\[(?:[^\[\]]|\[[^\[\]]*\])*\]\(\s*(<[^>]*>|[^\s()]*(?:\([^\s()]*\)[^\s()]*)*)"
                    r"(?:\s+(?:\"[^\"]*\"|'[^']*'|\([^)]*\)))?\s*\)")
REFERENCE = re.compile(r"^ {0,3}\[[^\]]+\]:\s*(<[^>]*>|\S+)")
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")


def lines_outside_code(path):
    """(line number, text) of each line outside fenced code blocks."""
    fence = None
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            match = FENCE.match(line)
            if match:
                marker = match.group(1)
                if fence is None:
                    fence = marker
                    continue
                if marker[0] == fence[0] and len(marker) >= len(fence):
                    fence = None
                    continue
            if fence is None:
                yield number, line.rstrip("\n")


def anchor_of(heading):
    """GitHub's anchor of a heading's text: markup dropped, lower case, punctuation other than
    hyphens and underscores removed, each space a hyphen; letters of any script kept."""
    text = CODE_SPAN.sub(lambda m: m.group(2), heading)
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", text)
    text = re.sub(r"<[^>]+>", "", text)
    kept = []
    for c in text.lower():
        category = unicodedata.category(c)
        if c in " -_" or category[0] in "LMN":
            kept.append("-" if c == " " else c)
    return "".join(kept)


def anchors_of(path):
    """Every anchor of the headings of a Markdown file, repeated headings numbered as GitHub does."""
    seen = {}
    anchors = set()
    for _, line in lines_outside_code(path):
        match = HEADING.match(line)
        if not match:
            continue
        anchor = anchor_of(match.group(2))
        count = seen.get(anchor, 0)
        seen[anchor] = count + 1
        anchors.add(anchor if count == 0 else f"{anchor}-{count}")
    return anchors


def links_of(path):
    """(line number, target) of each inline link, image and reference definition."""
    for number, line in lines_outside_code(path):
        reference = REFERENCE.match(line)
        if reference:
            yield number, reference.group(1)
            continue
        text = CODE_SPAN.sub(lambda m: " " * len(m.group(0)), line)
        for match in INLINE.finditer(text):
            yield number, match.group(1)


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    root = os.path.abspath(sys.argv[1])
    docs = os.path.join(root, "docs")
    files = [os.path.join(root, "README.md")]
    files += sorted(os.path.join(docs, name) for name in os.listdir(docs) if name.endswith(".md"))
    anchors = {}
    bad = 0
    checked = 0
    for path in files:
        for number, target in links_of(path):
            target = target.strip("<>")
            if not target or SCHEME.match(target):
                continue
            checked += 1
            where = f"{os.path.relpath(path, root)}:{number}"
            file_part, _, anchor = target.partition("#")
            linked = path
            if file_part:
                linked = os.path.normpath(os.path.join(os.path.dirname(path), file_part))
                if not os.path.exists(linked):
                    print(f"{where}: {target}: no file {os.path.relpath(linked, root)}")
                    bad += 1
                    continue
            if anchor and linked.endswith(".md"):
                if linked not in anchors:
                    anchors[linked] = anchors_of(linked)
                if anchor not in anchors[linked]:
                    print(f"{where}: {target}: no heading #{anchor} in "
                          f"{os.path.relpath(linked, root)}")
                    bad += 1
    print(f"docs_links: {checked} links in {len(files)} files, {bad} bad")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
