#!/usr/bin/env python3
"""Writes a tool's manual page (man(7) format) from its own --help, so that
the page lists exactly the options and exit statuses the tool's tables
declare: NAME and SYNOPSIS from the usage lines, the rest as the tool
prints it, and a SEE ALSO line.

Usage: manual_page.py TOOL SUMMARY VERSION OUT.1 [SEE_ALSO ...]
"""
import subprocess
import sys


def roff(line):
    """A line of text as roff shows it: backslashes and minus signs escaped,
    and a leading dot or quote not read as a request."""
    line = line.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + line if line.startswith((".", "'")) else line


def main():
    tool, summary, version, out, *see_also = sys.argv[1:]
    name = tool.rsplit("/", 1)[-1]
    done = subprocess.run([tool, "--help"], capture_output=True, text=True,
                          env={"LC_ALL": "C.UTF-8", "PATH": "/usr/bin:/bin"})
    # A tool without --help of its own says its usage as it refuses the option.
    help_text = done.stdout if done.returncode == 0 else done.stderr
    if not help_text.startswith("usage:"):
        sys.exit(f"{name} --help printed no usage (status {done.returncode})")
    lines = help_text.rstrip("\n").split("\n")
    usage = []
    while lines and (lines[0].startswith("usage:") or (usage and lines[0].startswith(" "))):
        usage.append(lines.pop(0).removeprefix("usage:").strip())
    while lines and not lines[0].strip():
        lines.pop(0)
    page = [f'.TH {name.upper()} 1 "" "Trajectories {version}" "User Commands"',
            ".SH NAME", f"{roff(name)} \\- {roff(summary)}",
            ".SH SYNOPSIS", ".nf", *map(roff, usage), ".fi"]
    if lines:
        page += [".SH DESCRIPTION", ".nf", *map(roff, lines), ".fi"]
    if see_also:
        page += [".SH SEE ALSO", ", ".join(f"\\fB{roff(s)}\\fR(1)" for s in see_also)]
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(page) + "\n")


if __name__ == "__main__":
    main()
