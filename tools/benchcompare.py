#!/usr/bin/env python3
"""Runs the benchmarks of two build directories side by side and prints a table.

Every benchmark present in both builds runs in its own process, old and new in turn
(old, new, old, new ...), so a load on the machine hits both sides alike. The table gives
the medians of the wall time and of each counter, and new/old; a ratio worse than the
limit is marked with "!".

  tools/benchcompare.py OLD/build NEW/build [--pairs 5] [--filter REGEX] [--large] [--json FILE]
  tools/benchcompare.py --table FILE...
"""

import argparse
import concurrent.futures
import json
import os
import re
import statistics
import subprocess
import sys
import threading
import time

UNIT = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}  # to milliseconds


def binaries(build):
    folder = os.path.join(build, "bench")
    if not os.path.isdir(folder):
        return {}
    return {
        name: os.path.join(folder, name)
        for name in os.listdir(folder)
        if name.endswith("_bench") and os.path.isfile(os.path.join(folder, name))
        and os.access(os.path.join(folder, name), os.X_OK)
    }


def listed(binary, env):
    out = subprocess.run([binary, "--benchmark_list_tests=true"], env=env, capture_output=True, text=True,
                         timeout=120)
    return [line.strip() for line in out.stdout.splitlines() if line.strip()]


def run_once(binary, name, env, repetitions, timeout):
    """One process: the wall times (ms) and the counters of every repetition of `name`."""
    pattern = "^" + re.escape(name) + "$"
    args = [binary, "--benchmark_filter=" + pattern, "--benchmark_format=json"]
    if repetitions > 1:
        args.append("--benchmark_repetitions=%d" % repetitions)
    try:
        out = subprocess.run(args, env=env, capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return None, "timeout"
    if out.returncode != 0:
        return None, "exit %d: %s" % (out.returncode, out.stderr.strip()[-200:])
    start = out.stdout.find("{")
    try:
        data = json.loads(out.stdout[start:])
    except ValueError:
        return None, "no JSON output"
    samples = []
    for entry in data.get("benchmarks", []):
        if entry.get("run_type") == "aggregate":
            continue
        if entry.get("error_occurred"):
            return None, entry.get("error_message", "error")
        if entry.get("skipped"):
            return None, entry.get("skip_message", "skipped")
        scale = UNIT.get(entry.get("time_unit", "ns"), 1e-6)
        sample = {"time_ms": entry["real_time"] * scale}
        for key, value in entry.items():
            if key in ("real_time", "cpu_time", "iterations", "repetitions", "repetition_index", "threads",
                       "family_index", "per_family_instance_index"):
                continue
            if isinstance(value, (int, float)) and not isinstance(value, bool):
                sample[key] = float(value)
        samples.append(sample)
    return samples, None


def worse(key, ratio, limit):
    """Whether new/old of `key` is worse than the limit; rates are better when higher."""
    lowered = key.lower()
    if "/s" in lowered or "per_second" in lowered:
        return ratio < 1.0 / limit
    if key == "time_ms" or lowered.startswith("ns_per") or re.search(r"(_ms|_s|mb|_kb|bytes|rss)$", lowered):
        return ratio > limit
    return False


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("old", nargs="?")
    parser.add_argument("new", nargs="?")
    parser.add_argument("--pairs", type=int, default=5, help="processes per side (default 5)")
    parser.add_argument("--repetitions", type=int, default=1, help="repetitions inside each process")
    parser.add_argument("--filter", default="", help="regex over 'binary:benchmark'")
    parser.add_argument("--exclude", default="", help="regex over 'binary:benchmark' left out")
    parser.add_argument("--large", action="store_true", help="QUENDEL_BENCH_LARGE=1 (1,000,000 records too)")
    parser.add_argument("--limit", type=float, default=1.10)
    parser.add_argument("--timeout", type=float, default=900)
    parser.add_argument("--json", help="writes every sample to this file")
    parser.add_argument("--jobs", type=int, default=1, help="benchmarks measured at once (default 1)")
    parser.add_argument("--pair", action="append", default=[], metavar="BIN:OLD=BIN:NEW",
                        help="a benchmark renamed between the builds (repeatable)")
    parser.add_argument("--list", action="store_true", help="lists the common benchmarks only")
    parser.add_argument("--table", nargs="+", metavar="JSON", help="prints the table of earlier --json files")
    args = parser.parse_args()
    if args.table:
        for path in args.table:
            with open(path) as saved:
                for label, result in sorted(json.load(saved).items()):
                    report(label, result["samples"], result["failure"], args.limit)
        return 0

    env = dict(os.environ)
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    env["QUENDEL_BENCH_LARGE"] = "1" if args.large else "0"
    old, new = binaries(args.old), binaries(args.new)
    jobs = []
    for program in sorted(set(old) & set(new)):
        names = set(listed(old[program], env)) & set(listed(new[program], env))
        for name in sorted(names):
            label = program + ":" + name
            if args.filter and not re.search(args.filter, label):
                continue
            if args.exclude and re.search(args.exclude, label):
                continue
            jobs.append((program, name, label))
    # A benchmark renamed between the builds, measured under both names.
    for pair in args.pair:
        before, after = pair.split("=", 1)
        program, name = before.split(":", 1)
        newProgram, newName = after.split(":", 1)
        jobs.append((program, (name, newName), program + ":" + name + " = " + newName))
    if args.list:
        print("\n".join(label for _, _, label in jobs))
        return 0

    results = {}
    lock = threading.Lock()

    def measure(job):
        program, name, label = job
        sides = {"old": [], "new": []}
        failure = None
        began = time.time()
        names = name if isinstance(name, tuple) else (name, name)
        for _ in range(args.pairs):
            for side, binary, which in (("old", old[program], names[0]), ("new", new[program], names[1])):
                samples, failure = run_once(binary, which, env, args.repetitions, args.timeout)
                if failure:
                    break
                sides[side].extend(samples)
            if failure:
                break
        with lock:
            results[label] = {"samples": sides, "failure": failure, "seconds": time.time() - began}
            report(label, sides, failure, args.limit)
            sys.stdout.flush()
            if args.json:
                with open(args.json, "w") as out:
                    json.dump(results, out, indent=1)

    # Several benchmarks may run at once; each still runs old and new in turn.
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        list(pool.map(measure, jobs))
    return 0


def report(label, sides, failure, limit):
    if failure:
        print("%-70s FAILED: %s" % (label, failure))
        return
    if not sides["old"] or not sides["new"]:
        print("%-70s no samples" % label)
        return
    keys = [k for k in sides["old"][0] if all(k in s for s in sides["old"] + sides["new"])] if sides["old"] else []
    for key in keys:
        o = statistics.median(s[key] for s in sides["old"])
        n = statistics.median(s[key] for s in sides["new"])
        ratio = n / o if o else (1.0 if n == o else float("inf"))
        mark = "!" if worse(key, ratio, limit) else " "
        shown = label if key == "time_ms" else "    " + key
        print("%-70s %14.4g %14.4g %7.3f %s  (n=%d/%d)" % (shown, o, n, ratio, mark, len(sides["old"]),
                                                          len(sides["new"])))


if __name__ == "__main__":
    sys.exit(main())
