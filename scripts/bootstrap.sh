#!/usr/bin/env bash
# Installs the Debian packages needed to build, test and take screenshots.
# Quiet and quick when everything is already there. --run installs only what building and
# running the program needs; --package adds what checking the Debian package needs (lintian,
# appstream), for .ci/run.
set -euo pipefail

# What building and running the program needs (./run.sh passes --run and stops there).
packages=(
  g++ cmake ninja-build ccache pkg-config mold
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-svg-dev
  libqt6svg6 qt6-qpa-plugins libgl-dev libx11-dev fonts-liberation libyaml-cpp-dev libcli11-dev
)
# What the tests, benchmarks and screenshots need besides.
if [ "${1:-}" != "--run" ]; then
  packages+=(
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth x11-apps x11-utils imagemagick poppler-utils sox xdotool openbox locales strace
  )
fi
if [ "${1:-}" = "--package" ]; then packages+=(dpkg-dev lintian appstream); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "bootstrap: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# A locale with a decimal comma, so the tests can show that numbers never follow the locale.
if [ "${1:-}" != "--run" ] && ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "bootstrap: generating the de_DE.UTF-8 locale" >&2
  if ! grep -q '^de_DE\.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'de_DE.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
  fi
  $sudo locale-gen >/dev/null
fi
