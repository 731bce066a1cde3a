#!/usr/bin/env python3
"""The documentation against the program: every page is reachable from the
README and every relative link leads to a file; the built-in set-ups'
table names the set-ups `--list-presets` lists, with their body counts; the
manual pages' exit statuses are those the tools' `--help` lists.

Usage: check_docs.py SOURCE_DIR TRAJECTORIES_RUN TRAJECTORIES_SWEEP
"""
import os
import re
import subprocess
import sys

source, runner, sweep = sys.argv[1:]
faults = []


def read(path):
    with open(os.path.join(source, path), encoding="utf-8") as f:
        return f.read()


def outside_code(text):
    return re.sub(r"```.*?```", "", text, flags=re.S)


def links(path):
    """The relative links of a page, as paths from the repository's root."""
    found = []
    for target in re.findall(r"\]\(([^)\s]+)\)", outside_code(read(path))):
        if re.match(r"[a-z]+:", target) or target.startswith("#"):
            continue
        target = target.split("#")[0]
        found.append(os.path.normpath(os.path.join(os.path.dirname(path), target)))
    return found


pages = ["README.md", "CONTRIBUTING.md"] + sorted(
    os.path.join("docs", name) for name in os.listdir(os.path.join(source, "docs")) if name.endswith(".md"))
for page in pages:
    for target in links(page):
        if not os.path.exists(os.path.join(source, target)):
            faults.append(f"{page}: the link to {target} leads nowhere")
reached, waiting = set(), ["README.md"]
while waiting:
    page = waiting.pop()
    if page in reached:
        continue
    reached.add(page)
    waiting += [t for t in links(page) if t.endswith(".md") and os.path.exists(os.path.join(source, t))]
for page in pages:
    if page not in reached:
        faults.append(f"{page} cannot be reached from README.md")


def table(text, header):
    """The rows under a table's header line, as lists of cells."""
    lines = text.split("\n")
    if header not in lines:
        faults.append(f"no table headed {header!r}")
        return []
    rows = []
    for line in lines[lines.index(header) + 2:]:
        if not line.startswith("|"):
            break
        rows.append([cell.strip() for cell in re.split(r"(?<!\\)\|", line)[1:-1]])
    return rows


def run(tool, *args):
    return subprocess.run([tool, *args], capture_output=True, text=True, check=True,
                          env={**os.environ, "LC_ALL": "C.UTF-8"}).stdout


# The set-ups: name and bodies of each line of --list-presets.
listed = {}
for line in run(runner, "--list-presets").splitlines():
    name, bodies = re.match(r"(\S+)\s+(\d+) bodies", line).groups()
    listed[name] = bodies
documented = {}
for cells in table(read("docs/setups.md"), "| name | bodies | what |"):
    for name in cells[0].split(","):
        documented[name.strip().strip("`")] = cells[1]
if documented != listed:
    faults.append(f"docs/setups.md lists {documented}, --list-presets {listed}")


def help_statuses(tool):
    text = run(tool, "--help")
    part = text[re.search(r"(?im)^exit status", text).end():]
    return {re.sub(r"\s", "", s) for s in re.findall(r"(?m)^  (\d+(?:\s*\+\s*N)?)\s", part)}


documented = {re.sub(r"\s", "", cells[0]) for cells in table(read("docs/trajectories-run.md"),
                                                            "| exit status | meaning |")}
if documented != help_statuses(runner):
    faults.append(f"docs/trajectories-run.md's exit statuses {sorted(documented)}, "
                  f"--help's {sorted(help_statuses(runner))}")
sweep_page = read("docs/trajectories-sweep.md")
status_part = sweep_page[sweep_page.index("## EXIT STATUS"):]
status_part = status_part[:status_part.index("\n## ", 1)]
for status in help_statuses(sweep):
    shown = status.replace("+", " + ")
    if not re.search(r"(?<![\d.])" + re.escape(shown) + r"(?![\d.])", status_part):
        faults.append(f"docs/trajectories-sweep.md's EXIT STATUS does not name status {shown}")

for fault in faults:
    print("FAIL:", fault)
sys.exit(1 if faults else 0)
