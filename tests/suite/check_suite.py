#!/usr/bin/env python3
"""Checks that every test of a build tree has a timeout of its own and a
label that names a folder of the program (or of the suite), so that no test
can hang the suite for CTest's default of 25 minutes and `ctest -L FOLDER`
finds every test of a folder.

Usage: check_suite.py CTEST BUILD_DIR
"""
import json
import os
import subprocess
import sys


def main(ctest, build_dir):
    listing = subprocess.run([ctest, "--test-dir", build_dir, "--show-only=json-v1"],
                             check=True, capture_output=True, text=True).stdout
    source_dir = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folders = {name for name in os.listdir(source_dir) if os.path.isdir(os.path.join(source_dir, name))}
    faults = []
    for test in json.loads(listing)["tests"]:
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        if not properties.get("TIMEOUT"):
            faults.append(f"{test['name']}: no TIMEOUT")
        labels = properties.get("LABELS", [])
        if not any(label in folders for label in labels):
            faults.append(f"{test['name']}: no label of a folder of tests/ (labels: {labels})")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
