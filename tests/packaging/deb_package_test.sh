#!/usr/bin/env bash
# Builds the Debian package from the build folder and checks it as an
# archive would: lintian finds no error, the dependencies were worked out
# from the shared libraries, and the files a desktop needs are in it.
# Usage: deb_package_test.sh BUILD_DIR APP_ID
set -euo pipefail
build=$1
app_id=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

out=$build/packaging/deb-test
rm -rf "$out"
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G DEB -B "$out" >"$out.log" 2>&1) || { cat "$out.log"; fail "cpack"; }
rm -f "$out.log"
deb=$(echo "$out"/vorn_*.deb)
[[ -f $deb ]] || fail "no package in $out"

depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6core6 libjpeg62-turbo libpng16-16 qt6-qpa-plugins; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done

contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
for file in ./usr/bin/vorn ./usr/bin/vornresizer ./usr/share/vorn/language/english.lang "./usr/share/vorn/no" \
  "./usr/share/applications/$app_id.desktop" "./usr/share/metainfo/$app_id.metainfo.xml" \
  "./usr/share/icons/hicolor/scalable/apps/$app_id.svg" "./usr/share/icons/hicolor/256x256/apps/$app_id.png" \
  ./usr/share/man/man1/vorn.1.gz ./usr/share/bash-completion/completions/vorn; do
  grep -qxF "$file" <<<"$contents" || fail "not in the package: $file"
done

# Errors fail the test; warnings are shown for the record.
lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian"
echo "package: ok ($(basename "$deb"))"
