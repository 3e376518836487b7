#!/usr/bin/env bash
# Takes the README's screenshots of the desktop program under a virtual X
# server: the Main page with a photo, the Options page, the Sharp page, a
# custom rotation, the Resize page, the filter preview at 300 % and a resize
# running, the batch window and its run, the Italian texts and the About box.
# Needs a built program and `vorn` (scripts/run or cmake --build) and
# scripts/install-deps --gui-shots. Usage: docs/screenshots/take.sh [build-folder]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-${BUILD_DIR:-$root/build}}"
photo="$root/../shared/testdata/pillow/flower.jpg"

# A fresh program folder and profile, so the shots show a first start.
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/program" "$stage/home"
cp "$build/bin/vornresizer" "$stage/program/"
cp -r "$root/language" "$stage/program/"
cp "$photo" "$stage/home/flower.jpg"
# The batch window opens on the documents folder: photos of the test suites,
# and a dozen of 27 megapixels so that its progress window stays up a while.
testdata="$root/../shared/testdata"
mkdir -p "$stage/home/Documents"
cp "$testdata"/pillow/{flower.jpg,exif-72dpi-int.jpg,app13-multiple.jpg,hopper.png,pil136.png,test-card.png} \
  "$testdata"/libjpeg-turbo-testimages/{monkey12.jpg,testorig.jpg} "$stage/home/Documents/"
"$build/bin/vorn" resize -q -W 6000 -H 4500 -o "$stage/home/Documents/large-1.jpg" "$photo"
for n in 2 3 4 5 6 7 8 9 10 11 12; do cp "$stage/home/Documents/large-1.jpg" "$stage/home/Documents/large-$n.jpg"; done

cat > "$stage/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
shots="$1"
stage="$2"
"$stage/program/vornresizer" &
program=$!
sleep 4
window="$(xdotool search --sync --name 'Tesul Image Resizer' | head -1)"
eval "$(xdotool getwindowgeometry --shell "$window")"
click() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; sleep "${3:-1}"; }
keys() { xdotool key --delay 150 "$@"; sleep 1; }
shot() { xdotool mousemove $((X + 400)) $((Y + 16)); sleep 0.5; import -window root "$shots/$1"; }

click 67 161 2                        # "Open an image"
xdotool type --delay 20 "$stage/home/flower.jpg"
keys Return
sleep 1
shot main-page.png
click 75 265                          # "Advanced options"
shot options-page.png
click 96 307                          # "Make the image sharpen"
shot sharp-page.png
click 63 589                          # "Back to home"
click 75 265                          # "Advanced options"
click 73 355                          # "Rotate the image"
click 100 240                         # the "Custom:" box
keys ctrl+a
xdotool type --delay 50 "30"
click 66 268 3                        # "Rotate Custom"
shot rotated.png
click 741 598 2                       # Undo
click 63 589                          # "Back to home"
click 70 241                          # "Resize the image"
shot resize-page.png
click 130 292                         # the width box, in %
keys ctrl+a
xdotool type --delay 50 "300"
keys Tab
click 128 475 3                       # "Click here to see the resize preview"
preview="$(xdotool search --sync --name 'resize preview' | head -1)"
(
  eval "$(xdotool getwindowgeometry --shell "$preview")"
  # Two drags on the Nearest view bring the flower into every panel.
  for drag in 1 2; do
    xdotool mousemove $((X + 160)) $((Y + 180)) mousedown 1
    xdotool mousemove --sync $((X + 80)) $((Y + 110)) mousemove --sync $((X - 150)) $((Y - 95)) mouseup 1
    sleep 1
  done
  xdotool mousemove $((X + 300)) $((Y + 16)); sleep 1
  import -window root "$shots/preview.png"
  echo "${WIDTH}x${HEIGHT}+${X}+${Y}" > "$stage/preview-geometry"
  xdotool mousemove $((X + 48)) $((Y + HEIGHT - 18)) click 1   # "&Close"
  sleep 1
)
click 130 292                         # the width box, in %
keys ctrl+a
xdotool type --delay 50 "2000"
keys Tab
click 110 451 0.7                     # "Click here to resize the image"
shot resize-progress.png
sleep 12
click 741 598 2                       # Undo: the photo as it was
click 60 86 3                         # "Switch to multi Image Resize"
batch="$(xdotool search --sync --name 'Vorn Multi Image Resizer' | head -1)"
(
  eval "$(xdotool getwindowgeometry --shell "$batch")"
  sleep 3                             # the thumbnails
  xdotool mousemove $((X + 370)) $((Y + 616)) click 1   # "Select All Images"
  xdotool mousemove $((X + 300)) $((Y + 16)); sleep 1
  import -window root "$shots/batch-window.png"
  echo "${WIDTH}x${HEIGHT}+${X}+${Y}" > "$stage/batch-geometry"
  xdotool mousemove $((X + 500)) $((Y + 124)) click 1   # "Resize selected images"
  sleep 0.6
  import -window root "$shots/batch-progress.png"
  sleep 10
  xdotool mousemove $((X + WIDTH - 19)) $((Y + 16)) click 1   # close
  sleep 1
)
click 63 589                          # "Back to home"
click 280 53                          # Help
keys Down Down Return                 # About
shot about.png
keys Return                           # "&Continue"
click 210 53                          # Language
keys Down Down Return                 # Italiano
click 660 68                          # Home
shot italian.png
kill "$program"
SESSION
chmod +x "$stage/session.sh"

HOME="$stage/home" XDG_CONFIG_HOME="$stage/home/.config" XDG_STATE_HOME="$stage/home/.state" \
  xvfb-run -a -s "-screen 0 1280x800x24" "$stage/session.sh" "$here" "$stage"
for shot in main-page options-page sharp-page rotated resize-page resize-progress about italian; do
  convert "$here/$shot.png" -crop 810x613+235+93 +repage "$here/$shot.png"
done
convert "$here/preview.png" -crop "$(cat "$stage/preview-geometry")" +repage "$here/preview.png"
for shot in batch-window batch-progress; do
  convert "$here/$shot.png" -crop "$(cat "$stage/batch-geometry")" +repage "$here/$shot.png"
done
echo "Screenshots written to $here"
