#!/usr/bin/env bash
# Builds the Debian package from the build tree and checks it as Debian would
# and as a user meets it: lintian finds nothing; the control fields, the
# copyright, changelog and manual pages are there and right; the metainfo and
# menu entry validate; both programs answer --help and --version without a
# display; and the unpacked designer, started as the menu entry starts it on
# a private X server, makes its working folder from the unpacked samples and
# shows a window that the desktop matches to the menu entry and its icon, or,
# where that folder cannot be made, says why in a box and ends; opened by a
# file manager on a folder, it works in that folder.
#
#   deb_package_test.sh <build folder> <source folder>
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
scratch=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
id=org.zr7.TaperingDesigner

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack could not build the package"; }
debs=("$scratch"/package/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}

# ---- What Debian checks --------------------------------------------------------
# Every tag, down to the pedantic ones, counts, but for two kinds that no
# fault of the package causes: a misspelling that is in none of the program's
# sources is a piece of a text that the compiler stores as instruction
# operands ("whe" of "wheel"); and lintian's guess that a program is not
# fortified, which it makes when every call that could be fortified is proven
# safe at compile time, so that no checked variant is called. Whether the
# program was compiled fortified is read from the build instead.
lintian --pedantic --display-info --show-overrides --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1 ||
    { cat "$scratch/lintian.log" >&2; fail "lintian failed"; }
in_sources() {
    grep -rqiw --include='*.cpp' --include='*.h' --exclude-dir=build --exclude-dir=tests --exclude-dir=.git \
        -- "$1" "$source"
}
while IFS= read -r line; do
    case "$line" in
        "O: "* | "N: "* | *"running with root privileges"*) continue ;;
        "I: "*": spelling-error-in-binary "*)
            read -r _ _ _ word _ <<<"$line"
            in_sources "$word" || continue ;;
        "I: "*": hardening-no-fortify-functions "*) continue ;;
    esac
    echo "$line"
done <"$scratch/lintian.log" >"$scratch/tags"
[ ! -s "$scratch/tags" ] || { cat "$scratch/tags" >&2; fail "lintian reports the tags above"; }
compiled=$(grep -c '"command":' "$build/compile_commands.json")
fortified=$(grep -c '"command":.* -D_FORTIFY_SOURCE=2 ' "$build/compile_commands.json")
[ "$compiled" -gt 0 ] && [ "$fortified" -eq "$compiled" ] ||
    fail "only $fortified of $compiled compilations are fortified"
grep -q '^O: .*spelling-error-in-binary exisiting existing' "$scratch/lintian.log" ||
    { cat "$scratch/lintian.log" >&2; fail "the spelling override is not used"; }

depends=$(dpkg-deb -f "$deb" Depends)
depended=$(sed 's/ ([^)]*)//g; s/, */\n/g' <<<"$depends")
for package in fonts-wine libqt6widgets6 libqt6gui6 libstdc++6 libsndfile1 libfftw3-single3; do
    grep -qxF "$package" <<<"$depended" || fail "Depends lacks $package: $depends"
done
[ "$(dpkg-deb -f "$deb" Recommends)" = setbfree ] || fail "Recommends: $(dpkg-deb -f "$deb" Recommends)"
[ "$(dpkg-deb -f "$deb" Suggests)" = jackd2 ] || fail "Suggests: $(dpkg-deb -f "$deb" Suggests)"
dpkg-deb -f "$deb" Maintainer | grep -qE '^[^<]+ <[^@ ]+@[^> ]+>$' || fail "Maintainer has no name and address"
dpkg-deb -f "$deb" Homepage | grep -qE '^https://' || fail "no Homepage field"

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
share="$root/usr/share"
doc="$share/doc/zr7-tapering-designer"
for file in usr/bin/zr7-tapering-designer usr/bin/zr7-taper \
            usr/share/man/man1/zr7-tapering-designer.1.gz usr/share/man/man1/zr7-taper.1.gz \
            usr/share/applications/$id.desktop usr/share/icons/hicolor/scalable/apps/$id.svg \
            usr/share/metainfo/$id.metainfo.xml usr/share/lintian/overrides/zr7-tapering-designer \
            usr/share/zr7-tapering-designer/samples/GeneratorLevels.csv \
            usr/share/zr7-tapering-designer/samples/WiringData.csv \
            usr/share/zr7-tapering-designer/samples/ZR75_tapering.ini; do
    [ -f "$root/$file" ] || fail "the package lacks $file"
done
for size in 16 22 24 32 48 64 128 256; do
    icon="$share/icons/hicolor/${size}x$size/apps/$id.png"
    file "$icon" | grep -q "PNG image data, $size x $size," || fail "no $size px icon: $(file "$icon")"
done

# The audio, MIDI and measurement modules lie once each in a private folder,
# not where ldconfig looks.
for module in zr7-audio-rtaudio.so zr7-midi.so zr7-measure.so; do
    modules=$(cd "$root" && find . -name "$module")
    [ "$(printf '%s\n' "$modules" | grep -c .)" = 1 ] || fail "the package holds $module ${modules:-not} once"
    case "$(dirname "$(dirname "$modules")")" in ./lib | ./usr/lib) fail "$module lies where ldconfig looks" ;; esac
done

# The licence is the same wherever it is named.
# The stand-alone licence paragraph, its lines unindented.
awk 'previous == "" && $0 == "License: Expat" { on = 1; next } on { sub(/^ /, ""); sub(/^\.$/, ""); print }
     { previous = $0 }' "$doc/copyright" >"$scratch/license.dep5"
sed '1,/^Copyright (c)/d' "$source/LICENSE" | sed '1{/^$/d}' >"$scratch/license.text"
cmp -s "$scratch/license.dep5" "$scratch/license.text" || fail "the copyright file's licence text is not LICENSE's"
grep -q "^Copyright: $(sed -n 's/^Copyright (c) //p' "$source/LICENSE")$" "$doc/copyright" ||
    fail "the copyright file names another holder than LICENSE"
grep -q '<project_license>MIT</project_license>' "$share/metainfo/$id.metainfo.xml" || fail "metainfo licence"
grep -q '^MIT License$' "$source/LICENSE" || fail "LICENSE is not the MIT licence"

zcat "$doc/changelog.gz" | dpkg-parsechangelog -l - -SVersion >"$scratch/version" ||
    fail "changelog.gz is not a Debian changelog"
[ "$(cat "$scratch/version")" = "$(dpkg-deb -f "$deb" Version)" ] || fail "changelog.gz is not of this version"

desktop-file-validate "$share/applications/$id.desktop" || fail "desktop entry invalid"
# The application ID's capitals are the one pedantic note there is.
appstreamcli validate --pedantic --no-net --no-color "$share/metainfo/$id.metainfo.xml" >"$scratch/appstream.log" 2>&1 ||
    { cat "$scratch/appstream.log" >&2; fail "metainfo invalid"; }
grep -E '^[EWIP]: ' "$scratch/appstream.log" | grep -v '^P: .*cid-contains-uppercase-letter' >"$scratch/notes" || true
[ ! -s "$scratch/notes" ] || { cat "$scratch/appstream.log" >&2; fail "metainfo has notes"; }

# ---- The programs without a display -----------------------------------------------
no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
for program in zr7-taper zr7-tapering-designer; do
    "${no_display[@]}" "$root/usr/bin/$program" --help >"$scratch/$program.help" 2>"$scratch/err" ||
        { cat "$scratch/err" >&2; fail "$program --help fails without a display"; }
    "${no_display[@]}" "$root/usr/bin/$program" --version >"$scratch/version" 2>"$scratch/err" ||
        { cat "$scratch/err" >&2; fail "$program --version fails without a display"; }
    [ "$(head -n 1 "$scratch/version")" = "$program (ZR7 Tapering Designer) $(dpkg-deb -f "$deb" Version)" ] ||
        fail "$program --version says: $(cat "$scratch/version")"
done

# ---- The manual pages ---------------------------------------------------------------
# Each renders, and names every option and command of its program's --help,
# the exit status and the files.
for program in zr7-taper zr7-tapering-designer; do
    page="$share/man/man1/$program.1.gz"
    LC_ALL=C.UTF-8 MANWIDTH=100 man --warnings -E ascii -l "$page" 2>"$scratch/man.err" | col -b >"$scratch/$program.man" ||
        fail "man cannot render $program(1)"
    [ ! -s "$scratch/man.err" ] || { cat "$scratch/man.err" >&2; fail "man warns about $program(1)"; }
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES; do
        grep -q "^$section\$" "$scratch/$program.man" || fail "$program(1) has no $section section"
    done
    # The terms of the help's two-column lists after its usage lines:
    # commands, options, exit codes, files, examples.
    sed -n '/^$/,$ s/^  \([^ ].*\)/\1/p' "$scratch/$program.help" | sed 's/  .*//' | grep -v '^$' >"$scratch/terms"
    [ "$(wc -l <"$scratch/terms")" -ge 3 ] || fail "too few terms read from $program --help"
    while IFS= read -r term; do
        grep -qF -- "$term" "$scratch/$program.man" || fail "$program(1) lacks \"$term\" of --help"
    done <"$scratch/terms"
done

# ---- The unpacked programs at work ---------------------------------------------------
"$root/usr/bin/zr7-taper" show --dir "$share/zr7-tapering-designer/samples" >"$scratch/show.csv" ||
    fail "zr7-taper cannot show the samples' taper table"
[ "$(wc -l <"$scratch/show.csv")" -gt 640 ] || fail "zr7-taper shows too few wires"
# It loads libsndfile only to write or read a sound file, and FFTW only to
# measure one, so that the package names them among its dependencies itself.
! readelf -d "$root/usr/bin/zr7-taper" | grep -qE 'NEEDED.*(libsndfile|libfftw)' ||
    fail "zr7-taper loads libsndfile or FFTW at start"
"$root/usr/bin/zr7-taper" render --dir "$share/zr7-tapering-designer/samples" --keys C4 --note 0.3 \
    -o "$scratch/c4.flac" || fail "zr7-taper cannot render"
[ "$(head -c 4 "$scratch/c4.flac")" = fLaC ] || fail "zr7-taper's render is no FLAC file"
"$root/usr/bin/zr7-taper" measure "$scratch/c4.flac" --dir "$share/zr7-tapering-designer/samples" \
    >"$scratch/c4.csv" 2>/dev/null || fail "zr7-taper cannot measure its render"
grep -q '^24,C4,' "$scratch/c4.csv" || fail "zr7-taper measures no C4 in its render"

# A private X server, as a desktop session gives the designer.
mkdir -m 700 "$scratch/runtime"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || { cat "$scratch/xvfb.log" >&2; fail "Xvfb did not start"; }
desktop=(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=":$(cat "$scratch/display")"
         XDG_RUNTIME_DIR="$scratch/runtime" XDG_DATA_DIRS=/nonexistent)

# The window named $1, shown within 30 seconds; its id is printed.
wait_for_window() {
    "${desktop[@]}" timeout 30 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1
}

# The command a launcher makes of the menu entry, in the array command: the
# entry's %f is the folder it opens ($1), or goes when it opens none.
entry="$share/applications/$id.desktop"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
read -r -a exec_words <<<"$exec_line"
entry_command() {
    local word
    command=()
    for word in "${exec_words[@]}"; do
        case "$word" in
            %f) [ $# -eq 0 ] || command+=("$1") ;;
            %*) fail "the menu entry uses the field code $word" ;;
            *) command+=("$word") ;;
        esac
    done
    [ "${command[0]}" = zr7-tapering-designer ] || fail "the menu entry starts ${command[0]}"
}

# Starts the unpacked designer as a launcher starts the menu entry, in the
# background, with the home $1, in the folder $2, its output in $3, opening
# the folder $4 if one is given; its process id is left in designer.
start_entry() {
    local home=$1 where=$2 log=$3
    shift 3
    entry_command "$@"
    (cd "$where" && HOME="$home" exec "${desktop[@]}" "$root/usr/bin/${command[0]}" "${command[@]:1}") >"$log" 2>&1 &
    designer=$!
    pids+=("$designer")
}

# A start whose folder cannot be had: the error box comes and no window of
# the designer's, and once the box is answered the designer ends with status
# 2, the reason $1 on stderr (its output in $2).
expect_box_and_end() {
    local reason=$1 log=$2 box status=0
    box=$(wait_for_window "ZR7 Tapering/TG Editor") || true
    [ -n "$box" ] || { cat "$log" >&2; fail "no error box for: $reason"; }
    [ -z "$("${desktop[@]}" xdotool search --onlyvisible --name '^ZR7 Tapering Designer$' || true)" ] ||
        fail "the designer's window opened without its folder"
    "${desktop[@]}" xdotool windowfocus --sync "$box" key Return
    timeout 10 tail --pid="$designer" -f /dev/null || fail "the designer did not end after the box"
    wait "$designer" || status=$?
    [ "$status" -eq 2 ] || fail "exit status $status after the box, not 2"
    grep -qF -- "$reason" "$log" || { cat "$log" >&2; fail "the reason is not on stderr: $reason"; }
}

# Started as the menu entry starts it, in a home of its own.
home="$scratch/home"
mkdir "$home"
start_entry "$home" "$scratch" "$scratch/designer.log"
window=$(wait_for_window "ZR7 Tapering Designer") || true
[ -n "$window" ] || { cat "$scratch/designer.log" >&2; fail "the designer's window did not appear"; }
folder="$home/zr7-tapering"
for name in GeneratorLevels.csv WiringData.csv ZR75_tapering.ini; do
    cmp -s "$folder/$name" "$share/zr7-tapering-designer/samples/$name" || fail "$name not copied from the samples"
done
# What a dock matches the window to its menu entry by: the entry's
# StartupWMClass, which GNOME and KDE compare with the instance part of the
# window's WM_CLASS; and the icon the window carries.
instance=$("${desktop[@]}" xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "\([^"]*\)".*/\1/p')
startup_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ -n "$instance" ] && [ "$instance" = "$startup_class" ] ||
    fail "the window's class ($instance) is not the entry's StartupWMClass ($startup_class)"
icon=$("${desktop[@]}" xprop -id "$window" -len 64 _NET_WM_ICON)
grep -q '^_NET_WM_ICON(CARDINAL) = ' <<<"$icon" ||
    fail "the window has no icon"
kill "$designer"
wait "$designer" 2>/dev/null || true

# Opened by a file manager on a folder, which the entry offers for any
# folder: the designer works in that folder as it is, and makes no
# ~/zr7-tapering; a folder that does not exist is said in the box.
grep -qx 'MimeType=inode/directory;' "$entry" || fail "the menu entry is not offered for folders"
board="$scratch/a board"
mkdir "$board" "$scratch/opener"
cp "$share/zr7-tapering-designer/samples/"* "$board/"
start_entry "$scratch/opener" "$scratch" "$scratch/opened.log" "$board"
window=$(wait_for_window "ZR7 Tapering Designer") || true
[ -n "$window" ] || { cat "$scratch/opened.log" >&2; fail "the designer's window did not appear for a folder"; }
[ "$(readlink "/proc/$designer/cwd")" = "$board" ] ||
    fail "opened on a folder, the designer works in $(readlink "/proc/$designer/cwd")"
[ ! -e "$scratch/opener/zr7-tapering" ] || fail "opened on a folder, the designer made ~/zr7-tapering"
kill "$designer"
wait "$designer" 2>/dev/null || true
start_entry "$scratch/opener" "$scratch" "$scratch/missing.log" "$scratch/no such folder"
expect_box_and_end "The folder \"$scratch/no such folder\" does not exist" "$scratch/missing.log"

# Where ~/zr7-tapering cannot be made, the reason is shown in a box and the
# designer ends there, working nowhere else.
blocked="$scratch/blocked"
mkdir "$blocked" "$scratch/start"
echo "not a folder" >"$blocked/zr7-tapering"
start_entry "$blocked" "$scratch/start" "$scratch/blocked.log"
expect_box_and_end "\"$blocked/zr7-tapering\" is not a folder" "$scratch/blocked.log"
[ -z "$(ls -A "$scratch/start")" ] || fail "the designer wrote into the folder it was started in"

echo "package $(basename "$deb"): lintian clean; fields, copyright, changelog, manual pages, metainfo," \
     "help without a display, a start from the menu entry, one on a folder and two that cannot start checked"
