#!/usr/bin/python3
"""Times the resample benchmark's tasks with the libraries users would
otherwise pick and prints one table beside our own times.

Tasks: a 6000x4000 photograph-like picture shrunk to 1500x1000, and its
1500x1000 top-left crop enlarged to 3000x2000. Each of our filters is set
against the peer filter of the same support. Pillow and OpenCV run in this
process on in-memory arrays (no decoding), as does libvips through its
GObject bindings; ImageMagick is run through its command-line tool on a
memory-mapped native file (.mpc), and the time of a plain read through the
same tool is subtracted, which leaves process start-up and file mapping out
as far as a command line allows. Every peer runs on one thread; each time is the best of several
runs. Single-thread times are processor time (user + system), which a busy
machine disturbs far less than wall-clock time; the all-cores column and
the speed-up are wall-clock.

A shared machine has slow spells of a minute or more, in which every
program runs up to twice as slow. So that a spell cannot favour one side,
the tasks are timed in rounds, and in each round every task is timed with
ours and then at once with the peers; each time in the table is the best
of all rounds (VORN_BENCH_ROUNDS, default 3).

Usage: peers.py BENCHMARK [TASK_REGEX]
  BENCHMARK   the resample_bench program
  TASK_REGEX  times only the tasks whose name ("shrink/lanczos3") matches
"""
import json
import os
import re
import resource
import shutil
import subprocess
import sys
import tempfile
import time

import numpy as np

RUNS = 3
# Repetitions of each of our benchmarks per round.
OUR_REPETITIONS = 2
SHRINK = ("shrink", (6000, 4000), (1500, 1000))
ENLARGE = ("enlarge", (1500, 1000), (3000, 2000))

# Our filter -> the peers' filter of the same support, per task kind.
# (Pillow, OpenCV, vips kernel, ImageMagick filter); None: the peer has no
# filter of that support, and its time is left out of the comparison.
# OpenCV's linear, cubic and Lanczos-4 resizes read a fixed 2, 4 or 8 source
# pixels whatever the scale: on a 4x shrink they sample instead of
# filtering, so only its area resize matches a shrinking filter; and its
# Lanczos has 4 lobes where ours has 3.
BOX = ("BOX", "INTER_AREA", "shrink", "Box")
SAME_SUPPORT = {
    "nearest": {"shrink": BOX, "enlarge": ("NEAREST", "INTER_NEAREST", "nearest", "Point")},
    "bilinear": {"shrink": BOX, "enlarge": ("BILINEAR", "INTER_LINEAR", "linear", "Triangle")},
    "bicubic": {"shrink": BOX, "enlarge": ("BICUBIC", "INTER_CUBIC", "cubic", "Catrom")},
    "triangle": {"shrink": ("BILINEAR", None, "linear", "Triangle"),
                 "enlarge": ("BILINEAR", "INTER_LINEAR", "linear", "Triangle")},
    "hermite": {"shrink": ("BILINEAR", None, "linear", "Hermite"),
                "enlarge": ("BILINEAR", "INTER_LINEAR", "linear", "Hermite")},
    "bell": {"shrink": ("BICUBIC", None, "cubic", "Quadratic"),
             "enlarge": ("BICUBIC", "INTER_CUBIC", "cubic", "Quadratic")},
    "bspline": {"shrink": ("BICUBIC", None, "cubic", "Spline"),
                "enlarge": ("BICUBIC", "INTER_CUBIC", "cubic", "Spline")},
    "mitchell": {"shrink": ("BICUBIC", None, "mitchell", "Mitchell"),
                 "enlarge": ("BICUBIC", "INTER_CUBIC", "mitchell", "Mitchell")},
    "lanczos3": ("LANCZOS", None, "lanczos3", "Lanczos"),
    # Fast linear averages whole source ranges when it shrinks.
    "fastlinear": {"shrink": BOX, "enlarge": ("BILINEAR", "INTER_LINEAR", "linear", "Triangle")},
}
FILTER_ORDER = ["nearest", "bilinear", "bicubic", "triangle", "bell", "bspline", "lanczos3", "mitchell",
                "hermite", "fastlinear"]


def photograph(width, height):
    """Smooth gradients, soft shapes and grain, like the C++ benchmark's."""
    u = np.linspace(0.0, 1.0, width, dtype=np.float32)[None, :]
    v = np.linspace(0.0, 1.0, height, dtype=np.float32)[:, None]
    shape = 40.0 * np.sin(9.0 * u + 4.0 * v) * np.cos(7.0 * v - 3.0 * u)
    rng = np.random.default_rng(42)
    planes = [60.0 + 120.0 * v + shape, 90.0 + 100.0 * u - shape, 200.0 - 150.0 * u * v + shape]
    image = np.stack([p + rng.integers(-12, 13, size=(height, width)) for p in planes], axis=2)
    return np.clip(image, 0, 255).astype(np.uint8)


def best_of(run, clock=time.process_time, runs=RUNS):
    best = float("inf")
    for _ in range(runs):
        start = clock()
        run()
        best = min(best, clock() - start)
    return best


def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def filters_for(name, kind):
    entry = SAME_SUPPORT[name]
    return entry[kind] if isinstance(entry, dict) else entry


class Pillow:
    title = "Pillow"

    def __init__(self, images):
        from PIL import Image
        self.Image = Image
        self.images = {k: Image.fromarray(a) for k, a in images.items()}

    def time(self, task, filters):
        kind, _, size = task
        if filters[0] is None:
            return None
        method = getattr(self.Image.Resampling, filters[0])
        return best_of(lambda: self.images[kind].resize(size, method))


class OpenCV:
    title = "OpenCV"

    def __init__(self, images):
        import cv2
        cv2.setNumThreads(1)
        self.cv2 = cv2
        self.images = images

    def time(self, task, filters):
        kind, _, size = task
        if filters[1] is None:
            return None
        flag = getattr(self.cv2, filters[1])
        return best_of(lambda: self.cv2.resize(self.images[kind], size, interpolation=flag))


class CommandLine:
    """A command-line peer: its time minus the time of a plain copy."""

    def __init__(self, folder):
        self.folder = folder

    def run(self, args):
        subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=self.env())

    def env(self):
        return dict(os.environ)

    def time(self, task, filters):
        kind = task[0]
        work = best_of(lambda: self.run(self.resize_args(task, filters)), children_cpu)
        baseline = best_of(lambda: self.run(self.copy_args(kind)), children_cpu)
        return max(work - baseline, 0.0)


class Vips:
    """libvips in this process through its GObject bindings, on one thread
    and with its operation cache off; writing to memory forces the lazy
    pipeline to run."""
    title = "vips"

    def __init__(self, images):
        import gi
        gi.require_version("Vips", "8.0")
        from gi.repository import GObject, Vips as vips
        vips.init("peers")
        vips.concurrency_set(1)
        vips.cache_set_max(0)
        self.GObject, self.vips = GObject, vips
        # The arrays must outlive the images made from their bytes.
        self.data = {k: a.tobytes() for k, a in images.items()}
        self.images = {k: vips.Image.new_from_memory(self.data[k], a.shape[1], a.shape[0], 3, vips.BandFormat.UCHAR)
                       for k, a in images.items()}

    def operation(self, name, **arguments):
        op = self.vips.Operation.new(name)
        for key, value in arguments.items():
            self.GObject.Object.set_property(op, key, value)
        return self.GObject.Object.get_property(self.vips.cache_operation_build(op), "out")

    def time(self, task, filters):
        kind, (sw, _), (dw, _) = task
        if filters[2] is None:
            return None
        image = self.images[kind]
        if filters[2] == "shrink":
            factor = float(sw // dw)
            run = lambda: self.operation("shrink", **{"in": image, "hshrink": factor, "vshrink": factor})
        else:
            kernel = getattr(self.vips.Kernel, filters[2].upper())
            run = lambda: self.operation("resize", **{"in": image, "scale": dw / sw, "kernel": kernel, "gap": 0.0})
        return best_of(lambda: run().write_to_memory())


class ImageMagick(CommandLine):
    title = "ImageMagick (CLI)"

    def __init__(self, folder, ppm_files):
        super().__init__(folder)
        self.inputs = {}
        for kind, ppm in ppm_files.items():
            path = os.path.join(folder, kind + ".mpc")
            self.run(["convert", ppm, path])
            self.inputs[kind] = path

    def resize_args(self, task, filters):
        kind, _, (dw, dh) = task
        return ["convert", self.inputs[kind], "-limit", "thread", "1", "-filter", filters[3], "-resize",
                f"{dw}x{dh}!", "null:"]

    def copy_args(self, kind):
        return ["convert", self.inputs[kind], "-limit", "thread", "1", "null:"]


def write_ppm(path, array):
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (array.shape[1], array.shape[0]))
        f.write(array.tobytes())


def our_times(benchmark, task_name):
    """Best processor and wall-clock time of `task_name` on one thread, and
    its best wall-clock time on all cores, in seconds, from one run of
    the benchmark program."""
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        # Its report of the machine, repeated for every task, is shown only
        # when it fails.
        run = subprocess.run([benchmark, f"--benchmark_filter=^{task_name}/(1|all)/",
                              f"--benchmark_repetitions={OUR_REPETITIONS}",
                              "--benchmark_enable_random_interleaving=true", f"--benchmark_out={out.name}",
                              "--benchmark_out_format=json"],
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if run.returncode != 0:
            sys.stderr.write(run.stderr)
            raise SystemExit(f"{benchmark} failed on {task_name}")
        with open(out.name) as f:
            report = json.load(f)
    cpu, wall = {}, {}
    for b in report["benchmarks"]:
        if b.get("run_type", "iteration") != "iteration":
            continue
        threads = b.get("run_name", b["name"]).split("/min_time")[0].rsplit("/", 1)[1]
        unit = {"ms": 1e3, "us": 1e6, "ns": 1e9, "s": 1.0}[b["time_unit"]]
        cpu[threads] = min(cpu.get(threads, float("inf")), b["cpu_time"] / unit)
        wall[threads] = min(wall.get(threads, float("inf")), b["real_time"] / unit)
    return cpu.get("1"), wall.get("1"), wall.get("all")


def make_peers(images, folder):
    ppm_files = {}
    for kind, array in images.items():
        ppm_files[kind] = os.path.join(folder, kind + ".ppm")
        write_ppm(ppm_files[kind], array)
    peers = []
    for make in (lambda: Pillow(images), lambda: OpenCV(images), lambda: Vips(images)):
        try:
            peers.append(make())
        except (ImportError, ValueError) as error:
            print(f"skipping a peer: {error}", file=sys.stderr)
    if shutil.which("convert"):
        peers.append(ImageMagick(folder, ppm_files))
    return peers


def tasks(pattern):
    for task in (SHRINK, ENLARGE):
        for name in FILTER_ORDER:
            if re.search(pattern, f"{task[0]}/{name}"):
                yield task, name


def time_round(benchmark, peers, pattern, best):
    """Times every task once with ours, then with each peer; keeps the best
    time of each cell in `best`."""
    for task, name in tasks(pattern):
        filters = filters_for(name, task[0])
        times = list(our_times(benchmark, f"{task[0]}/{name}")) + [p.time(task, filters) for p in peers]
        cells = best.setdefault((task, name), [None] * len(times))
        for i, t in enumerate(times):
            if t is not None and (cells[i] is None or t < cells[i]):
                cells[i] = t


def table_row(task, name, cells, peers):
    filters = filters_for(name, task[0])
    single, single_wall, every = cells[:3]
    peer_times = cells[3:]
    # A command-line time at or below its plain copy's cannot be told
    # apart from zero: left out of the comparison.
    fastest = min((t for t in peer_times if t), default=None)
    return ([f"{task[0]} {name}", ms(single)] + [cell(p, t, filters) for p, t in zip(peers, peer_times)] +
            [ratio(single, fastest), ms(single_wall), ms(every), ratio(single_wall, every)])


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    benchmark = sys.argv[1]
    pattern = sys.argv[2] if len(sys.argv) == 3 else ""
    rounds = int(os.environ.get("VORN_BENCH_ROUNDS", "3"))
    photo = photograph(6000, 4000)
    images = {"shrink": photo, "enlarge": np.ascontiguousarray(photo[:1000, :1500])}
    best = {}
    with tempfile.TemporaryDirectory() as folder:
        peers = make_peers(images, folder)
        for r in range(rounds):
            print(f"round {r + 1} of {rounds}", file=sys.stderr, flush=True)
            time_round(benchmark, peers, pattern, best)
    header = ["task", "ours 1 thread (cpu)"] + [p.title + " (cpu)" for p in peers]
    header += ["ours / fastest peer", "ours 1 thread (wall)", "ours all cores (wall)", "cores speed-up"]
    print_table(header, [table_row(task, name, best[(task, name)], peers) for task, name in tasks(pattern)])
    return 0


def label(peer, filters):
    index = {"Pillow": 0, "OpenCV": 1, "vips": 2, "ImageMagick (CLI)": 3}[peer.title]
    return filters[index].replace("INTER_", "")


def cell(peer, seconds, filters):
    if seconds is None:
        return "n/a"
    if seconds == 0:
        return f"within its copy time ({label(peer, filters)})"
    return f"{ms(seconds)} ({label(peer, filters)})"


def ms(seconds):
    return "-" if seconds is None else f"{seconds * 1000:.1f} ms"


def ratio(a, b):
    return "-" if a is None or not b else f"{a / b:.2f}"


def print_table(header, rows):
    widths = [max(len(str(r[i])) for r in [header] + rows) for i in range(len(header))]
    line = lambda cells: "| " + " | ".join(str(c).ljust(w) for c, w in zip(cells, widths)) + " |"
    print(line(header))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for row in rows:
        print(line(row))


if __name__ == "__main__":
    sys.exit(main())
