#!/usr/bin/env python3
"""Start-up against a Qt Widgets hello world (bench/HelloQt.cpp: a window with a label,
shown and painted once), on the offscreen platform.

The programs are started in interleaved rounds, one after another in each round, all on the
same CPU; each figure is the median over the rounds of the wall time from start to exit, of
the CPU time (user and system, all threads) and of the peak resident memory (from wait4). A
ratio is taken within each round, a program's figure over the hello world's in that round,
and the table gives the median of those ratios, so the hello world's row reads 1.0x.
One CPU for all: on the shared hosts here the virtual CPUs do not run equally fast (one of
two ran every program about 30% slower than the other, for hours), so a program that the
scheduler happened to start on the slow one took some 15 ms longer, and a figure depended
on where each program ran rather than on the program.
Tables go to stdout between "@@table NAME" and "@@end" lines (see scripts/bench-tables.py).

  bench/startup.py [--build DIR] [--rounds N] [--cpu N]
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time


def run_once(command, env, cpu):
    start = time.perf_counter()
    proc = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            preexec_fn=lambda: os.sched_setaffinity(0, {cpu}))
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        sys.exit(f"startup.py: {' '.join(command)} exited with {proc.returncode}")
    return wall, usage.ru_maxrss / 1024.0, usage.ru_utime + usage.ru_stime  # seconds, MiB, CPU seconds


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(root, "build"))
    parser.add_argument("--rounds", type=int, default=41)
    parser.add_argument("--cpu", type=int, default=min(os.sched_getaffinity(0)),
                        help="the CPU every program runs on (default: the first this one may use)")
    args = parser.parse_args()
    if args.cpu not in os.sched_getaffinity(0):
        sys.exit(f"startup.py: CPU {args.cpu} is not one this process may use")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    shot = os.path.join(tempfile.mkdtemp(), "shot.png")
    cases = [
        ("Qt Widgets hello world (baseline)", [os.path.join(args.build, "bench", "HelloQt")]),
        ("`qtk-demo` to its first painted frame", [os.path.join(args.build, "demo", "qtk-demo"), "--first-frame"]),
        ("`qtk-shot` without actions", [os.path.join(args.build, "tools", "qtk-shot"), shot]),
    ]
    results = {name: ([], [], []) for name, _ in cases}
    for name, command in cases:  # one start each to warm the file cache
        run_once(command, env, args.cpu)
    for r in range(args.rounds):
        for i in range(len(cases)):
            name, command = cases[(i + r) % len(cases)]
            for figure, value in zip(results[name], run_once(command, env, args.cpu)):
                figure.append(value)
    baseline = results[cases[0][0]]

    def ratio(name, figure):  # the median of the ratios within the rounds
        return statistics.median(a / b for a, b in zip(results[name][figure], baseline[figure]))

    print("@@table startup")
    print("| program | wall time | ratio in the round | CPU time | ratio in the round | peak memory | ratio |")
    print("|---|---:|---:|---:|---:|---:|---:|")
    for name, _ in cases:
        wall, rss, cpu = (statistics.median(v) for v in results[name])
        print(f"| {name} | {wall * 1000:.0f} ms | {ratio(name, 0):.2f}x | {cpu * 1000:.0f} ms | {ratio(name, 2):.2f}x"
              f" | {rss:.1f} MiB | {ratio(name, 1):.2f}x |")
    print("@@end")

    # The demo window maximised on a 3840 x 2160 screen: the headless driver's window made
    # that size and painted (its figure includes the PNG it writes).
    big = [os.path.join(args.build, "tools", "qtk-shot"), shot, "resize:3840,2160"]
    peaks = [run_once(big, env, args.cpu)[1] for _ in range(3)]
    print("@@table memory-4k")
    print(f"Peak memory of the demo window at 3840 x 2160 (`qtk-shot OUT.png resize:3840,2160`, median of 3,"
          f" with the PNG): {statistics.median(peaks):.1f} MiB.")
    print("@@end")


if __name__ == "__main__":
    main()
