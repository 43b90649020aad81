#!/usr/bin/env python3
"""Runs the ratio benchmarks once and writes their tables into the documents.

Each program prints its tables between "@@table NAME" and "@@end" lines; every document
that holds the markers <!-- bench:NAME --> and <!-- /bench:NAME --> gets that table between
them, so the README and docs/gradient-bench.md always show figures of the same run.

  scripts/bench-tables.py [--build DIR] [--only gradient,interaction,widgets,repaint,buttons,startup] [--dry-run]
"""
import argparse
import os
import re
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DOCUMENTS = ["README.md", "docs/gradient-bench.md"]


def programs(build):
    return {
        "gradient": [os.path.join(build, "bench", "GradientBench")],
        "interaction": [os.path.join(build, "bench", "InteractionBench")],
        "widgets": [os.path.join(build, "bench", "WidgetsBench")],
        "repaint": [os.path.join(build, "bench", "RepaintBench")],
        "buttons": [os.path.join(build, "bench", "ManyButtonsBench")],
        "startup": [os.path.join(ROOT, "bench", "startup.py"), "--build", build],
    }


def run(name, command):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    print(f"== {name}: {' '.join(command)}", file=sys.stderr, flush=True)
    out = subprocess.run(command, env=env, check=True, stdout=subprocess.PIPE, text=True).stdout
    tables, current, lines = {}, None, []
    for line in out.splitlines():
        if line.startswith("@@table "):
            current, lines = line.split()[1], []
        elif line == "@@end" and current:
            tables[current] = "\n".join(lines)
            current = None
        elif current:
            lines.append(line)
    return tables


def splice(text, tables):
    for name, table in tables.items():
        pattern = re.compile(r"(<!-- bench:%s -->\n).*?(<!-- /bench:%s -->)" % (re.escape(name), re.escape(name)), re.S)
        text = pattern.sub(lambda m: m.group(1) + table + "\n" + m.group(2), text)
    return text


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--only", default="gradient,interaction,widgets,repaint,buttons,startup")
    parser.add_argument("--dry-run", action="store_true", help="print the tables, write nothing")
    args = parser.parse_args()
    tables = {}
    stamp = time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime())
    load = os.getloadavg()[0]
    for name, command in programs(args.build).items():
        if name in args.only.split(","):
            tables.update(run(name, command))
    tables["bench-run"] = f"Run of {stamp}, load average {load:.1f} on {os.cpu_count()} cores at the start."
    if args.dry_run:
        for name, table in tables.items():
            print(f"## {name}\n{table}\n")
        return
    for doc in DOCUMENTS:
        path = os.path.join(ROOT, doc)
        with open(path) as f:
            text = f.read()
        new = splice(text, tables)
        if new != text:
            with open(path, "w") as f:
                f.write(new)
            print(f"wrote {doc}", file=sys.stderr)


if __name__ == "__main__":
    main()
