#!/usr/bin/env python3
"""Checks the service interface definition as a tool reads it: a valid gzip stream (gzip -t and
Python's gzip), well-formed XML (xmllint and Python), the root's children in their order, and
every DataItem handle in table 0xF below the served count with its type element's type bits.

    check_sid.py SID.gz COUNT-FILE

Under CI=true a missing gzip or xmllint fails the check; elsewhere it is skipped with a note.
"""
import gzip
import os
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

TYPE_BITS = {"Boolean": 0x01, "Float": 0x02, "Integer": 0x04, "KZTime": 0x09, "String": 0x10}
ORDER = ["NonVolatileProtocol", "SecurityProtocols", "SettingsPolicies", "Namespace", "MomentaryFunction"]


def tool(cmd, stdin_path=None):
    if shutil.which(cmd[0]) is None:
        if os.environ.get("CI") == "true":
            sys.exit(f"{cmd[0]} is missing")
        print(f"note: {cmd[0]} not installed, check skipped")
        return
    if stdin_path:
        with open(stdin_path, "rb") as f:
            data = gzip.decompress(f.read())
        r = subprocess.run(cmd, input=data)
    else:
        r = subprocess.run(cmd)
    if r.returncode != 0:
        sys.exit(f"{' '.join(cmd)} failed")


def main():
    path, count_path = sys.argv[1], sys.argv[2]
    count = int(open(count_path).read())
    tool(["gzip", "-t", path])
    tool(["xmllint", "--noout", "-"], stdin_path=path)
    with gzip.open(path, "rb") as f:
        doc = f.read()
    assert doc.startswith(b"\xef\xbb\xbf"), "byte-order mark"
    root = ET.fromstring(doc[3:])
    assert root.tag == "ServiceInterfaceDefinition", root.tag
    assert root.get("IsMostSignificantByteFirst") == "true"
    ranks = [ORDER.index(c.tag) for c in root]
    assert ranks == sorted(ranks), "children out of order: %r" % [c.tag for c in root]
    assert [c.tag for c in root][:3] == ORDER[:3]
    # Every labelled item names an Enumeration of its own namespace.
    for ns in root.iter("Namespace"):
        labels = {e.get("Name") for e in ns.findall("Enumeration")}
        for item in ns.findall("DataItem"):
            name = item[0].get("Enumeration")
            assert name is None or name in labels, (item.get("Name"), name)
    items = 0
    served = set()
    for item in root.iter("DataItem"):
        handle = int(item.find("CommunicationProperties/Quorvane/Handle").text)
        type_el = item[0]
        assert (handle >> 20) & 0xF == 0xF, (item.get("Name"), hex(handle))
        assert handle & 0xFFFFF < count, (item.get("Name"), hex(handle))
        assert (handle >> 24) & 0x1F == TYPE_BITS[type_el.tag], (item.get("Name"), hex(handle), type_el.tag)
        items += 1
        served.add(handle & 0xFFFFF)
    # A setting served under a tool's name of its own is an item more with the same handle.
    assert len(served) == count, (len(served), count)
    print(f"{items} items of {count} entries checked")


if __name__ == "__main__":
    main()
