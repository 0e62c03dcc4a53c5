#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing, fuzzing,
# benchmarking and running need, asking apt only for what is missing, and
# generates the German locale that the decimal separator tests read a comma
# from.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev libgl-dev
    libsndfile1-dev sox
    setbfree jackd2 libjack-jackd2-dev
    librtaudio-dev libasound2-dev pulseaudio pulseaudio-utils
    libgtest-dev libgmock-dev libbenchmark-dev
    clang-14 libclang-rt-14-dev
    fonts-dejavu-core fonts-liberation fonts-wine
    locales time
    xvfb libxtst-dev
    dpkg-dev file desktop-file-utils appstream
    help2man librsvg2-bin lintian man-db bsdextrautils xvfb x11-utils xdotool
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)

# librtaudio-dev takes either JACK's libjack-dev or JACK2's: asked alone, apt
# may choose the first, which removes jackd2. JACK2's goes in the same command.
if [[ " ${missing[*]} " == *" librtaudio-dev "* && " ${missing[*]} " != *" libjack-jackd2-dev "* ]]; then
    missing+=(libjack-jackd2-dev)
fi

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    "${as_root[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

installed_locales=$(locale -a 2>/dev/null || true)
if ! grep -qix 'de_DE\.utf-\?8' <<<"$installed_locales"; then
    echo "Generating locale: de_DE.UTF-8"
    "${as_root[@]}" localedef --quiet -i de_DE -f UTF-8 de_DE.UTF-8
fi
