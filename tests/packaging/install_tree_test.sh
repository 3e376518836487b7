#!/usr/bin/env bash
# Installs the build into a fresh prefix and runs both programs from there:
# vorn without a display, and the desktop program offscreen from an install
# tree that its user cannot write. The installed copy must start completely,
# keep its log and settings in the user's own folders and leave the install
# tree as it was.
# Usage: install_tree_test.sh BUILD_DIR APP_ID VERSION TEST_IMAGE
set -euo pipefail
build=$1
app_id=$2
version=$3
image=$4

work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
chmod 755 "$work"
prefix=$work/usr
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for file in bin/vorn bin/vornresizer share/vorn/language/english.lang share/vorn/language/italian.lang \
  "share/vorn/no name.jpg" "share/applications/$app_id.desktop" "share/metainfo/$app_id.metainfo.xml" \
  "share/icons/hicolor/scalable/apps/$app_id.svg" "share/icons/hicolor/48x48/apps/$app_id.png" \
  share/man/man1/vorn.1.gz share/man/man1/vornresizer.1.gz share/bash-completion/completions/vorn \
  share/doc/vorn/copyright share/doc/vorn/changelog.gz; do
  [[ -e $prefix/$file ]] || fail "not installed: $file"
done
# The metainfo, the desktop entry and the icon, checked together as the
# desktop's software centre sees them.
appstreamcli validate-tree --no-net "$work" >"$work/validate-tree.txt" 2>&1 ||
  { cat "$work/validate-tree.txt"; fail "appstreamcli validate-tree"; }

# -- the command-line tool, no display -------------------------------------
[[ $(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/vorn" --version) == "vorn $version" ]] ||
  fail "vorn --version"
mkdir "$work/out"
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$prefix/bin/vorn" resize -q -W 40 -H 30 -f lanczos3 \
  -o "$work/out/small.png" "$image"
"$prefix/bin/vorn" info "$work/out/small.png" | grep -q '"width": *40,.*"height": *30' ||
  fail "vorn resize did not write a 40x30 picture: $("$prefix/bin/vorn" info "$work/out/small.png")"

# -- the desktop program ------------------------------------------------------
# Starts it as `user` with an empty home, waits until the start-up has
# listed the languages (its last step that reads the install tree), checks
# that it is still running, and ends it.
run_desktop_program() {
  local label=$1
  shift
  local home=$work/home-$label
  mkdir -p "$home/tmp"
  chmod -R 777 "$home"
  local log_folder="$home/.local/state/Tesul Tech Resizer/log"
  local -a as_user=()
  if [[ $# -gt 0 ]]; then as_user=("$@"); fi
  env -i PATH=/usr/bin:/bin HOME="$home" TMPDIR="$home/tmp" QT_QPA_PLATFORM=offscreen \
    "${as_user[@]}" "$prefix/bin/vornresizer" >"$work/$label.out" 2>&1 &
  local pid=$!
  local started=
  for _ in $(seq 1 120); do
    kill -0 "$pid" 2>/dev/null || break
    if cat "$log_folder"/*.txt 2>/dev/null | grep -q "Find language:Italiano"; then
      started=yes
      break
    fi
    sleep 0.5
  done
  if ! kill -0 "$pid" 2>/dev/null; then
    cat "$work/$label.out" >&2
    fail "$label: the desktop program ended during start-up"
  fi
  sleep 1
  kill -0 "$pid" 2>/dev/null || fail "$label: the desktop program ended after start-up"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  [[ -n $started ]] || { cat "$log_folder"/*.txt >&2 || true; fail "$label: the start-up did not reach the language list"; }
  grep -q "Find language:English" "$log_folder"/*.txt || fail "$label: English is not in the language list"
  grep -qi "^Language=english.lang" "$home/.config/Tesul Tech Resizer/etc/main.conf" ||
    fail "$label: the per-user settings were not written"
}

listing() { (cd "$prefix" && find . -printf '%p %s %T@ %m\n' | sort); }
before=$(listing)

# An installed copy that its user could write: still nothing is written
# there.
run_desktop_program writable
[[ $(listing) == "$before" ]] || { diff <(echo "$before") <(listing) >&2; fail "the program wrote into its install tree"; }

# A system-wide install: read-only, and the user is not its owner.
chmod -R a-w "$prefix"
before=$(listing)
if [[ $(id -u) -eq 0 ]]; then
  run_desktop_program read-only setpriv --reuid=65534 --regid=65534 --clear-groups
else
  run_desktop_program read-only
fi
[[ $(listing) == "$before" ]] || fail "the install tree changed"
echo "install tree: ok"
