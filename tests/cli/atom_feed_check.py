#!/usr/bin/python3
"""Checks that a file is a valid Atom 1.0 feed (RFC 4287) as a feed reader needs it, with
Python's XML parser: the feed's and every entry's required elements, RFC 3339 times, unique
ids, entries newest first. Prints the entries' titles, one a line; exits 1 on a fault."""
import re
import sys
import xml.etree.ElementTree as ET

ATOM = "{http://www.w3.org/2005/Atom}"
RFC3339 = re.compile(r"^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?(Z|[+-]\d{2}:\d{2})$")


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def one(element, name, where):
    found = element.findall(ATOM + name)
    if len(found) != 1:
        fail("%s has %d <%s> elements, not one" % (where, len(found), name))
    return found[0]


def checked_time(element, where):
    text = one(element, "updated", where).text or ""
    if not RFC3339.match(text):
        fail("%s: <updated> %r is no RFC 3339 time" % (where, text))
    return text


def main():
    root = ET.parse(sys.argv[1]).getroot()
    if root.tag != ATOM + "feed":
        fail("the root is %s, not an Atom feed" % root.tag)
    for name in ("id", "title"):
        if not (one(root, name, "the feed").text or "").strip():
            fail("the feed's <%s> is empty" % name)
    checked_time(root, "the feed")
    feed_has_author = root.find(ATOM + "author") is not None
    ids = set()
    times = []
    for n, entry in enumerate(root.findall(ATOM + "entry")):
        where = "entry %d" % (n + 1)
        entry_id = one(entry, "id", where).text or ""
        if not re.match(r"^[a-z][a-z0-9+.-]*:", entry_id):
            fail("%s: <id> %r is no IRI" % (where, entry_id))
        if entry_id in ids:
            fail("%s: <id> %r repeats" % (where, entry_id))
        ids.add(entry_id)
        title = one(entry, "title", where).text or ""
        times.append(checked_time(entry, where))
        if not feed_has_author and entry.find(ATOM + "author") is None:
            fail("%s has no author, nor has the feed" % where)
        links = [l for l in entry.findall(ATOM + "link") if l.get("rel", "alternate") == "alternate"]
        if entry.find(ATOM + "content") is None and not links:
            fail("%s has neither content nor an alternate link" % where)
        print(title)
    if times != sorted(times, reverse=True):
        fail("the entries are not newest first: %r" % times)


if __name__ == "__main__":
    main()
