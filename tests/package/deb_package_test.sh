#!/usr/bin/env bash
# Builds the Debian package from the build tree, unpacks it into a temporary
# folder and checks what it holds: the designer with its menu entry, icon,
# metainfo and samples, the command-line tool, the dependencies, and that the
# unpacked designer starts from the menu entry, making its working folder from
# the unpacked samples.
#
#   deb_package_test.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
designer_pid=
cleanup() {
    [ -n "$designer_pid" ] && kill "$designer_pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack could not build the package"; }
debs=("$scratch"/package/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}

depends=$(dpkg-deb -f "$deb" Depends)
depended=$(sed 's/ ([^)]*)//g; s/, */\n/g' <<<"$depends")
for package in fonts-wine libqt6widgets6 libqt6gui6 libstdc++6; do
    grep -qxF "$package" <<<"$depended" || fail "Depends lacks $package: $depends"
done

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
share="$root/usr/share"
for file in usr/bin/zr7-tapering-designer usr/bin/zr7-taper \
            usr/share/applications/org.zr7.TaperingDesigner.desktop \
            usr/share/icons/hicolor/scalable/apps/org.zr7.TaperingDesigner.svg \
            usr/share/metainfo/org.zr7.TaperingDesigner.metainfo.xml \
            usr/share/zr7-tapering-designer/samples/GeneratorLevels.csv \
            usr/share/zr7-tapering-designer/samples/WiringData.csv \
            usr/share/zr7-tapering-designer/samples/ZR75_tapering.ini; do
    [ -f "$root/$file" ] || fail "the package lacks $file"
done
desktop-file-validate "$share/applications/org.zr7.TaperingDesigner.desktop" || fail "desktop entry invalid"
appstreamcli validate --no-net "$share/metainfo/org.zr7.TaperingDesigner.metainfo.xml" >"$scratch/appstream.log" 2>&1 ||
    { cat "$scratch/appstream.log" >&2; fail "metainfo invalid"; }

# The command-line tool works on the unpacked samples.
"$root/usr/bin/zr7-taper" show --dir "$share/zr7-tapering-designer/samples" >"$scratch/show.csv" ||
    fail "zr7-taper cannot show the samples' taper table"
[ "$(wc -l <"$scratch/show.csv")" -gt 640 ] || fail "zr7-taper shows too few wires"

# The designer tells its options.
QT_QPA_PLATFORM=offscreen "$root/usr/bin/zr7-tapering-designer" --help | grep -q -- '--menu' ||
    fail "--help does not tell the --menu option"

# Started as the menu entry starts it, in a home of its own.
exec_line=$(sed -n 's/^Exec=//p' "$share/applications/org.zr7.TaperingDesigner.desktop")
read -r -a command <<<"$exec_line"
[ "${command[0]}" = zr7-tapering-designer ] || fail "the menu entry starts ${command[0]}"
home="$scratch/home"
mkdir "$home"
HOME="$home" QT_QPA_PLATFORM=offscreen "$root/usr/bin/${command[0]}" "${command[@]:1}" \
    >"$scratch/designer.log" 2>&1 &
designer_pid=$!
folder="$home/zr7-tapering"
for _ in $(seq 100); do
    [ -f "$folder/ZR75_tapering.ini" ] && break
    kill -0 "$designer_pid" 2>/dev/null || break
    sleep 0.1
done
sleep 1
kill -0 "$designer_pid" 2>/dev/null || { cat "$scratch/designer.log" >&2; fail "the unpacked designer ended"; }
for name in GeneratorLevels.csv WiringData.csv ZR75_tapering.ini; do
    cmp -s "$folder/$name" "$share/zr7-tapering-designer/samples/$name" || fail "$name not copied from the samples"
done
echo "package $(basename "$deb"): contents, dependencies and a start from the menu entry checked"
