#!/usr/bin/env bash
# Installs the Debian 12 packages that are missing, asking apt only for those:
#
#   install-deps.sh run   what building the programs and their Debian package
#                         and running them need
#   install-deps.sh all   also what testing, fuzzing and benchmarking need, and
#                         the German locale that the decimal separator tests
#                         read a comma from (the default)
set -euo pipefail

choice=${1:-all}

# Building, packaging and running. librtaudio-dev and librtmidi-dev take
# either JACK's libjack-dev or JACK2's: asked alone, apt may choose the
# first, which removes jackd2, so JACK2's is named beside them.
run_packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev libgl-dev
    libsndfile1-dev libfftw3-dev
    librtaudio-dev librtmidi-dev libasound2-dev libjack-jackd2-dev
    help2man librsvg2-bin dpkg-dev file
    fonts-wine
)
# Testing (sound servers, setBfree, a private X server, the package checks),
# fuzzing and benchmarking.
test_packages=(
    sox
    setbfree jackd2 pulseaudio pulseaudio-utils
    libgtest-dev libgmock-dev libbenchmark-dev
    clang-14 libclang-rt-14-dev
    fonts-dejavu-core fonts-liberation
    locales time
    xvfb libxtst-dev x11-utils xdotool
    desktop-file-utils appstream lintian man-db bsdextrautils
    heaptrack
)

case "$choice" in
    run) packages=("${run_packages[@]}") ;;
    all) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
    *)
        echo "Usage: install-deps.sh [run | all]" >&2
        exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    "${as_root[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ "$choice" = all ]; then
    installed_locales=$(locale -a 2>/dev/null || true)
    if ! grep -qix 'de_DE\.utf-\?8' <<<"$installed_locales"; then
        echo "Generating locale: de_DE.UTF-8"
        "${as_root[@]}" localedef --quiet -i de_DE -f UTF-8 de_DE.UTF-8
    fi
fi
