#!/usr/bin/env bash
# Whole-process comparison of `vorn resize` with the command-line tools users
# would otherwise pick, on a folder of JPEGs: every tool reads each file,
# shrinks it to 1500x1000 with a Lanczos-3 filter and writes a JPEG.
# Usage: bench/cli_peers.sh VORN_BINARY [FILES] [RUNS]
set -euo pipefail
vorn="$1"
files="${2:-8}"
runs="${3:-3}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/in"
# Photograph-like sources: smooth gradients plus noise, 6000x4000.
for i in $(seq 1 "$files"); do
  convert -size 6000x4000 "plasma:fractal" -seed "$i" +noise Gaussian -quality 92 "$work/in/photo$i.jpg" 2>/dev/null
done

cat >"$work/pillow.py" <<'PY'
import sys, glob, os
from PIL import Image
out = sys.argv[2]
os.makedirs(out, exist_ok=True)
for f in sorted(glob.glob(sys.argv[1] + "/*.jpg")):
    Image.open(f).resize((1500, 1000), Image.LANCZOS).save(os.path.join(out, os.path.basename(f)), quality=80)
PY
cat >"$work/opencv.py" <<'PY'
import sys, glob, os, cv2
cv2.setNumThreads(1)
out = sys.argv[2]
os.makedirs(out, exist_ok=True)
for f in sorted(glob.glob(sys.argv[1] + "/*.jpg")):
    img = cv2.imread(f)
    cv2.imwrite(os.path.join(out, os.path.basename(f)), cv2.resize(img, (1500, 1000), interpolation=cv2.INTER_LANCZOS4),
                [cv2.IMWRITE_JPEG_QUALITY, 80])
PY

commands=(
  -n "vorn (1 file at a time)" "'$vorn' resize -q -j 1 -W 1500 -H 1000 -f lanczos3 -o '$work/out-vorn1' '$work'/in/*.jpg"
  -n "vorn (all cores)" "'$vorn' resize -q -W 1500 -H 1000 -f lanczos3 -o '$work/out-vorn' '$work'/in/*.jpg"
  -n "ImageMagick mogrify" "mkdir -p '$work/out-im' && mogrify -limit thread 1 -path '$work/out-im' -filter Lanczos -resize '1500x1000!' -quality 80 '$work'/in/*.jpg"
  -n "Pillow" "/usr/bin/python3 '$work/pillow.py' '$work/in' '$work/out-pil'"
  -n "OpenCV" "/usr/bin/python3 '$work/opencv.py' '$work/in' '$work/out-cv'"
)
if command -v vips >/dev/null; then
  commands+=(-n "libvips" "mkdir -p '$work/out-vips' && for f in '$work'/in/*.jpg; do VIPS_CONCURRENCY=1 vips resize \"\$f\" '$work/out-vips/'\"\$(basename \"\$f\")\"'[Q=80]' 0.25 --kernel lanczos3; done")
fi
hyperfine --warmup 1 --runs "$runs" --export-markdown "$work/table.md" "${commands[@]}" >/dev/null
cat "$work/table.md"
