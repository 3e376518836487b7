#!/usr/bin/python3
"""Times whole processes, file to file, the way a user times a job:
start-up, decoding, resampling, encoding and exit included.

Every task is a list of commands, ours first, each a separate process. The
commands of a task run in alternation (ours, peer, peer, ours, peer...) so
that a slow spell of the shared machine cannot favour one side; each time
is the median of the rounds, the peak memory that of the process's largest
resident set (as /usr/bin/time -f %M reports it, from wait4).

Usage: whole_process.py TASKS.json ROUNDS
TASKS.json: [{"task": name, "commands": [[label, argv, env], ...],
              "ratio": true}, ...]; ratio asks for ours / the second
command in the table.
"""
import json
import os
import statistics
import subprocess
import sys
import time


def run_once(argv, env):
    full_env = dict(os.environ)
    full_env.update(env)
    start = time.perf_counter()
    process = subprocess.Popen(argv, env=full_env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(process.pid, 0)
    elapsed = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    errors = process.stderr.read().decode(errors="replace")
    process.stderr.close()
    if process.returncode != 0:
        sys.exit(f"failed ({process.returncode}): {' '.join(argv)}\n{errors}")
    return elapsed * 1000.0, usage.ru_maxrss / 1024.0


def time_task(task, rounds):
    commands = task["commands"]
    for _, argv, env in commands:  # warm the page cache and the libraries
        run_once(argv, env)
    times = [[] for _ in commands]
    peaks = [0.0 for _ in commands]
    for _ in range(rounds):
        for i, (_, argv, env) in enumerate(commands):
            ms, peak = run_once(argv, env)
            times[i].append(ms)
            peaks[i] = max(peaks[i], peak)
    return [statistics.median(t) for t in times], [min(t) for t in times], peaks


def main():
    with open(sys.argv[1]) as f:
        tasks = json.load(f)
    rounds = int(sys.argv[2])
    print("| task | program | median ms | best ms | peak MB | ours / this |")
    print("|---|---|---:|---:|---:|---:|")
    for task in tasks:
        medians, bests, peaks = time_task(task, rounds)
        for i, (label, _, _) in enumerate(task["commands"]):
            ratio = "" if i == 0 else f"{medians[0] / medians[i]:.2f}"
            print(f"| {task['task']} | {label} | {medians[i]:.1f} | {bests[i]:.1f} | {peaks[i]:.0f} | {ratio} |")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
