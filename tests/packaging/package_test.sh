#!/usr/bin/env bash
# The Debian package as a user gets it: made by `cpack -G DEB` in the build folder, checked by lintian,
# unpacked into an empty root, and retrievo-cli started from there on a fixture image. The unpacked
# program must find its own library through its relative run path and its file-type catalogue under
# share/ (nothing of the build tree is on any search path).
# usage: package_test.sh BUILD_DIR IMAGE.img.gz      exit 77: skipped (no dpkg-deb or lintian)
set -euo pipefail

build=$1
fixture=$2
command -v dpkg-deb >/dev/null || { echo "SKIP: dpkg-deb is needed"; exit 77; }
command -v lintian >/dev/null || { echo "SKIP: lintian is needed (scripts/install-deps.sh)"; exit 77; }

work=$build/package-test
rm -rf "$work"
mkdir -p "$work/root"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log") || { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/retrievo_*.deb)
dpkg-deb -I "$deb" >"$work/info.txt"
dpkg-deb -c "$deb" >"$work/contents.txt"
dpkg-deb -x "$deb" "$work/root"

# Debian's checks: no error and no warning (information and pedantic notes are let through).
lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 ||
  fail "lintian: $(grep -E '^(E|W):' "$work/lintian.txt" || cat "$work/lintian.txt")"

grep -q '^ Depends:.*libc6' "$work/info.txt" || fail "the package names no library dependencies"
# The engine reads image containers through these, and inflates EWF chunks with libdeflate.
for library in libewf libvhdi libvmdk libqcow libdeflate; do
  grep -qE "^ Depends:.*\b$library[0-9]" "$work/info.txt" || fail "the package does not depend on $library"
done
expected=(
  ./usr/bin/retrievo-cli
  ./usr/share/man/man1/retrievo-cli.1.gz
  ./usr/share/retrievo/Data/fileextensions.xml
  ./usr/share/doc/retrievo/copyright
  ./usr/share/doc/retrievo/changelog.gz
)
if [ -e "$build/bin/retrievo" ]; then
  expected+=(
    ./usr/bin/retrievo
    ./usr/bin/undelete
    ./usr/share/man/man1/retrievo.1.gz
    ./usr/share/man/man1/undelete.1.gz
    ./usr/share/retrievo/Graphics/header.png
    ./usr/share/retrievo/help_en.html
    ./usr/share/applications/retrievo.desktop
    ./usr/share/icons/hicolor/scalable/apps/retrievo.svg
    ./usr/share/polkit-1/actions/com.velinto.retrievo.policy
  )
  grep -q '^ Depends:.*qt6-qpa-plugins' "$work/info.txt" || fail "the package does not depend on Qt's platform plugins"
fi
for path in "${expected[@]}"; do
  grep -q " $path\$" "$work/contents.txt" || fail "the package lacks $path"
done
# The library is private: in a folder of its own below lib/ (with the multiarch folder where there is one).
grep -qE ' \./usr/lib/([a-z0-9_]+-linux-gnu[a-z0-9_]*/)?retrievo/libfsengine\.so$' "$work/contents.txt" ||
  fail "the package lacks the private libfsengine.so: $(grep libfsengine "$work/contents.txt")"
for program in "$work"/root/usr/bin/*; do
  if ldd "$program" | grep -q 'not found'; then fail "$(basename "$program") misses libraries: $(ldd "$program")"; fi
done

gunzip -c "$fixture" >"$work/volume.img"
cli=$work/root/usr/bin/retrievo-cli
out=$(env -u LD_LIBRARY_PATH "$cli" scan "$work/volume.img") || fail "retrievo-cli scan from the package failed: $out"
grep -q '^deleted files: *[1-9]' <<<"$out" || fail "retrievo-cli scan from the package found no deleted files: $out"
# The file-type catalogue lies under share/retrievo/, not next to the program.
out=$(env -u LD_LIBRARY_PATH "$cli" ls "$work/volume.img" -r --type pictures,video 2>&1) ||
  fail "retrievo-cli ls --type from the package failed: $out"
grep -q 'video-b\.mpg' <<<"$out" || fail "retrievo-cli ls --type from the package listed: $out"
env -u LD_LIBRARY_PATH "$cli" ls --help | grep -q '^ *pictures, ' ||
  fail "retrievo-cli ls --help from the package names no file-type categories"
for page in "$work"/root/usr/share/man/man1/*.1.gz; do
  man -l "$page" 2>/dev/null | grep -q 'SYNOPSIS' || [ ! -x "$(command -v man)" ] ||
    fail "the man page $(basename "$page") does not read"
done

# The desktop entries' launcher: when polkit refuses the rights (pkexec ends with 126), a window says so.
if [ -e "$build/bin/retrievo" ]; then
  fake=$work/fake-bin
  mkdir -p "$fake"
  printf '#!/bin/sh\necho "$@" >"%s/pkexec-args"\nexit 126\n' "$work" >"$fake/pkexec"
  printf '#!/bin/sh\necho "$@" >"%s/dialog-args"\n' "$work" >"$fake/zenity"
  chmod +x "$fake/pkexec" "$fake/zenity"
  set +e
  PATH=$fake:$PATH LANG=C "$work/root/usr/libexec/retrievo/retrievo-elevate" retrievo --image x.img 2>"$work/elevate-err"
  status=$?
  set -e
  [ "$status" -eq 126 ] || fail "the launcher ended with $status when the rights were refused"
  grep -q '^/usr/bin/retrievo --image x.img$' "$work/pkexec-args" || fail "pkexec got: $(cat "$work/pkexec-args")"
  grep -q 'needs administrator rights' "$work/dialog-args" || fail "no window said why retrievo did not start"
  grep -q '@' "$work/root/usr/share/applications/retrievo.desktop" && fail "the desktop entry has unfilled fields"
  grep -q 'exec.path">/usr/bin/retrievo<' "$work/root/usr/share/polkit-1/actions/com.velinto.retrievo.policy" ||
    fail "the polkit policy does not name /usr/bin/retrievo"
fi

# Without its library the unpacked program says so: the scan above used the unpacked one.
mv "$work/root/usr/lib" "$work/lib-moved"
set +e
err=$(env -u LD_LIBRARY_PATH "$cli" scan "$work/volume.img" 2>&1 >/dev/null)
status=$?
set -e
[ "$status" -eq 2 ] && grep -q 'cannot load the file-system library' <<<"$err" ||
  fail "without its library retrievo-cli gave $status: $err"
echo "package $(basename "$deb"): $(wc -l <"$work/contents.txt") entries, retrievo-cli runs from it"
