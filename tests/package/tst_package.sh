#!/usr/bin/env bash
# Packages the build the tests already made (cpack, stripped at packaging time) and checks the
# Debian package as a user's machine would see it: what it holds, its metadata against the
# desktop's validators, that apt resolves its dependencies, and that the program in it runs.
#   tst_package.sh <build dir> <package version> <app id> <version the program prints>
set -euo pipefail
BUILD=$1 VERSION=$2 APPID=$3 SHOWN=$4

fail() { echo "FAIL: $*" >&2; exit 1; }
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$TMP/out" >"$TMP/cpack.log" 2>&1 ||
  { cat "$TMP/cpack.log"; fail "cpack"; }
shopt -s nullglob
debs=("$TMP"/out/orbiot_*.deb)
[ ${#debs[@]} -eq 1 ] || fail "expected one orbiot_*.deb, got: ${debs[*]-none}"
DEB=${debs[0]}
[ "$(basename "$DEB")" = "orbiot_${VERSION}_$(dpkg --print-architecture).deb" ] ||
  fail "package file name $(basename "$DEB")"
echo "package: $(basename "$DEB"), $(stat -c %s "$DEB") bytes"

# What it holds: the client and its desktop files, nothing else (no simulator, no tools).
dpkg-deb -c "$DEB" | awk '{print $6}' | sed 's|^\./|/|' | grep -v '/$' | sort >"$TMP/files"
cat "$TMP/files"
expected=(
  /usr/bin/orbiot
  "/usr/share/applications/$APPID.desktop"
  "/usr/share/metainfo/$APPID.metainfo.xml"
  "/usr/share/icons/hicolor/scalable/apps/$APPID.svg"
  /usr/share/man/man1/orbiot.1.gz
)
for s in 16 22 24 32 48 64 128 256; do
  expected+=("/usr/share/icons/hicolor/${s}x${s}/apps/$APPID.png")
done
printf '%s\n' "${expected[@]}" | sort >"$TMP/expected"
diff -u "$TMP/expected" "$TMP/files" || fail "the package's files differ from the expected list"

# Control fields: dependencies computed from the binary, not only the hand-named plugin.
dpkg-deb -f "$DEB" Package Version Architecture Depends Recommends
[ "$(dpkg-deb -f "$DEB" Version)" = "$VERSION" ] || fail "Version field"
depends=$(dpkg-deb -f "$DEB" Depends)
for lib in libc6 libqt6widgets6 libqt6network6 libmosquitto1 qt6-qpa-plugins; do
  grep -Eq "(^|, )$lib( |,|$)" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

dpkg-deb -x "$DEB" "$TMP/root"
R=$TMP/root

# Stripped: no symbol table, no debug sections.
if readelf -S "$R/usr/bin/orbiot" | grep -Eq '\.(symtab|debug_info)'; then
  fail "/usr/bin/orbiot is not stripped"
fi

echo "--- desktop-file-validate"
desktop-file-validate "$R/usr/share/applications/$APPID.desktop" || fail "desktop-file-validate"
grep -qx "StartupWMClass=orbiot" "$R/usr/share/applications/$APPID.desktop" || fail "StartupWMClass"
grep -qx "Icon=$APPID" "$R/usr/share/applications/$APPID.desktop" || fail "Icon"

echo "--- appstreamcli validate --no-net"
appstreamcli validate --no-net "$R/usr/share/metainfo/$APPID.metainfo.xml" || fail "appstreamcli validate"

echo "--- man page"
man_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$R/usr/share/man/man1/orbiot.1.gz" 2>&1 >/dev/null)
[ -z "$man_warnings" ] || fail "man page: $man_warnings"

# The icons: each PNG has its folder's size.
for s in 16 22 24 32 48 64 128 256; do
  f="$R/usr/share/icons/hicolor/${s}x${s}/apps/$APPID.png"
  dim=$(od -An -tu1 -j16 -N8 "$f" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$dim" = "${s}x${s}" ] || fail "$f is $dim"
done

echo "--- the extracted program"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY HOME="$TMP/home" "$R/usr/bin/orbiot" --version)
echo "$out"
[ "$out" = "orbiot $SHOWN" ] || fail "--version printed '$out', expected 'orbiot $SHOWN'"

echo "--- apt-get install --simulate"
(cd "$TMP/out" && apt-get install --simulate "./$(basename "$DEB")") >"$TMP/apt.log" 2>&1 ||
  { cat "$TMP/apt.log"; fail "apt-get install --simulate"; }
grep -E '^(Inst|Conf) ' "$TMP/apt.log"
grep -Eq "^Inst orbiot " "$TMP/apt.log" || { cat "$TMP/apt.log"; fail "apt would not install orbiot"; }
echo "PASS"
