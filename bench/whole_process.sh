#!/usr/bin/env bash
# Whole-process speed, file to file, against libvips and Pillow: each tool a
# separate process, run in alternation with ours (bench/whole_process.py),
# start-up included. The table's last column is ours / that tool; the
# libvips rows are the ones that count.
#
#   photo, 1 thread   a 6000x4000 JPEG (q90, 22 MB: noisy) to 1500x1000,
#                     Lanczos 3, JPEG q80, every tool pinned to one core
#   light photo       the same with a quarter of the noise (9 MB, closer to
#                     a camera's file)
#   decoder alone     djpeg on both files: libjpeg-turbo's own decode, the
#                     floor of any tool that decodes every pixel exactly
#   photo, 2 threads  the same on two cores, libvips with two threads
#   start-up          `vorn --version`, and `vorn info` on the photo
#   panorama          a 20000x15000 JPEG shrunk to 2000 wide, Lanczos 3, all
#                     cores; the peak memory column is /usr/bin/time's %M
#
# Both photo tasks and the panorama take vorn's streamed shrink (the rows
# resampled as they decode, on a second core where there is one); the
# photo is noisy enough that libjpeg's entropy decoding, which both tools
# share, is most of either tool's time.
#
# Usage: bench/whole_process.sh VORN_BINARY [ROUNDS] (default 15)
# scripts/install-deps --bench installs the peers.
set -euo pipefail
vorn="$(realpath "$1")"
rounds="${2:-15}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for tool in vips convert taskset djpeg; do
  command -v "$tool" >/dev/null || { echo "whole_process.sh: $tool is missing (scripts/install-deps --bench)" >&2; exit 2; }
done
/usr/bin/python3 -c "import PIL" 2>/dev/null || { echo "whole_process.sh: Pillow is missing" >&2; exit 2; }

# A photograph-like source: smooth gradients plus noise. The panorama tiles
# it (libvips streams, so making it costs little memory).
convert -size 6000x4000 "plasma:fractal" -seed 7 +noise Gaussian -quality 90 "$work/photo.jpg" 2>/dev/null
convert -size 6000x4000 "plasma:fractal" -seed 7 -attenuate 0.25 +noise Gaussian -quality 90 "$work/light.jpg" 2>/dev/null
vips replicate "$work/photo.jpg" "$work/tiles.v" 4 4
vips crop "$work/tiles.v" "$work/panorama.jpg[Q=90]" 0 0 20000 15000
rm "$work/tiles.v"

cat >"$work/pillow.py" <<'PY'
import sys
from PIL import Image
Image.open(sys.argv[1]).resize((int(sys.argv[3]), int(sys.argv[4])), Image.LANCZOS).save(sys.argv[2], quality=80)
PY

one="taskset -c 0"
cat >"$work/tasks.json" <<JSON
[
 {"task": "photo, 1 thread", "commands": [
   ["vorn", [$(printf '"%s",' $one) "$vorn", "resize", "-q", "-j", "1", "-W", "1500", "-H", "1000", "-f", "lanczos3",
             "-o", "$work/vorn1.jpg", "$work/photo.jpg"], {}],
   ["libvips", [$(printf '"%s",' $one) "vips", "resize", "$work/photo.jpg", "$work/vips1.jpg[Q=80]", "0.25",
                "--kernel", "lanczos3", "--gap", "0"], {"VIPS_CONCURRENCY": "1"}],
   ["Pillow", [$(printf '"%s",' $one) "/usr/bin/python3", "$work/pillow.py", "$work/photo.jpg", "$work/pil1.jpg",
               "1500", "1000"], {}]]},
 {"task": "light photo, 1 thread", "commands": [
   ["vorn", [$(printf '"%s",' $one) "$vorn", "resize", "-q", "-j", "1", "-W", "1500", "-H", "1000", "-f", "lanczos3",
             "-o", "$work/vorn-light.jpg", "$work/light.jpg"], {}],
   ["libvips", [$(printf '"%s",' $one) "vips", "resize", "$work/light.jpg", "$work/vips-light.jpg[Q=80]", "0.25",
                "--kernel", "lanczos3", "--gap", "0"], {"VIPS_CONCURRENCY": "1"}]]},
 {"task": "decoder alone", "commands": [
   ["djpeg photo", [$(printf '"%s",' $one) "djpeg", "-outfile", "/dev/null", "$work/photo.jpg"], {}],
   ["djpeg light", [$(printf '"%s",' $one) "djpeg", "-outfile", "/dev/null", "$work/light.jpg"], {}]]},
 {"task": "photo, 2 threads", "commands": [
   ["vorn", ["$vorn", "resize", "-q", "-j", "1", "-W", "1500", "-H", "1000", "-f", "lanczos3",
             "-o", "$work/vorn2.jpg", "$work/photo.jpg"], {}],
   ["libvips", ["vips", "resize", "$work/photo.jpg", "$work/vips2.jpg[Q=80]", "0.25", "--kernel", "lanczos3",
                "--gap", "0"], {"VIPS_CONCURRENCY": "2"}]]},
 {"task": "start-up", "commands": [
   ["vorn --version", ["$vorn", "--version"], {}],
   ["vips --version", ["vips", "--version"], {}]]},
 {"task": "decode only", "commands": [
   ["vorn info", [$(printf '"%s",' $one) "$vorn", "info", "$work/photo.jpg"], {}],
   ["vips to .v", [$(printf '"%s",' $one) "vips", "copy", "$work/photo.jpg", "$work/photo.v"], {"VIPS_CONCURRENCY": "1"}]]},
 {"task": "panorama", "commands": [
   ["vorn", ["$vorn", "resize", "-q", "-j", "1", "-W", "2000", "-H", "-1", "-f", "lanczos3",
             "-o", "$work/vorn-pano.jpg", "$work/panorama.jpg"], {}],
   ["libvips", ["vips", "resize", "$work/panorama.jpg", "$work/vips-pano.jpg[Q=80]", "0.1", "--kernel", "lanczos3",
                "--gap", "0"], {}]]}
]
JSON

# The machine may be shared: the load before and after says how far the
# medians can be trusted (the ratios, run in alternation, hold up better).
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), cores: $(nproc), rounds: $rounds" >&2
/usr/bin/python3 "$here/whole_process.py" "$work/tasks.json" "$rounds"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
