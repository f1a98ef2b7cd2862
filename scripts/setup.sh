#!/usr/bin/env bash
# Installs the Debian packages needed to build and test Kivra GUI (clang and its runtime for
# the fuzz targets, llvm for their coverage), and generates the decimal-comma locale
# (de_DE.UTF-8) that the locale tests run under. With --run, only what building and running
# the program needs. Does nothing when everything is already in place.
set -euo pipefail

# What building and running the program needs.
run_packages=(
  cmake g++ make pkg-config
  libgsl-dev libeigen3-dev libspectra-dev libwxgtk3.2-dev
)
# What the tests, benchmarks and fuzzing add: window tests run on a private Xvfb, some with
# openbox as their window manager, type into real dialogs through xdotool and read the
# boxes they show through Xlib.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth openbox x11-utils xdotool libx11-dev
  locales
  clang libclang-rt-14-dev llvm
)

packages=("${run_packages[@]}")
with_tests=1
if [ "${1:-}" = "--run" ]; then
  with_tests=0
else
  packages+=("${test_packages[@]}")
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
else
  as_root=(sudo)
fi

# The locale tests read and write numbers while a locale with a decimal comma is in force.
test_locale=de_DE.UTF-8
generate_test_locale() {
  locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8' && return 0
  echo "Generating the locale $test_locale"
  "${as_root[@]}" sed -i -E "s/^# *($test_locale UTF-8)/\1/" /etc/locale.gen
  grep -q "^$test_locale UTF-8" /etc/locale.gen ||
    echo "$test_locale UTF-8" | "${as_root[@]}" tee -a /etc/locale.gen >/dev/null
  "${as_root[@]}" locale-gen >/dev/null
}

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -q
  "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
[ "$with_tests" -eq 1 ] && generate_test_locale
exit 0
