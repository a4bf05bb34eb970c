#!/usr/bin/env bash
# Installs the Debian 12 packages Brivela needs to build, test and run.
# Does nothing when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake
  ccache                   # keeps rebuilds (and the sanitizer build) short
  zlib1g-dev               # the .dict.dz files of the StarDict and dictd exports
  sdcv dictd dict dictzip  # the real readers the export tests run (dictd on loopback)
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libgcrypt20-dev          # independent cipher oracle for the tests
  libstemmer-dev           # Snowball stemmers of the text search
  fonts-dejavu-core        # a font with Cyrillic for the offscreen GUI tests
  fonts-urw-base35         # Nimbus Sans Narrow: descriptions are written for a narrow face
  dpkg-dev                 # dpkg-shlibdeps: the Debian package's dependencies
  desktop-file-utils       # desktop-file-validate, run by the tests
  appstream                # appstreamcli validate, run by the tests
)
# Only for fuzzing, benchmarks and drawing the pictures (docs/robustness.md),
# not for the build or CI:
#   bash scripts/install-deps.sh --dev-tools
# Only for scripts/release-check.sh, make-screenshots.sh and check-tray.py:
#   bash scripts/install-deps.sh --release-tools
for option in "$@"; do
  case "$option" in
    --dev-tools)
      packages+=(
        clang libclang-rt-14-dev   # libFuzzer and clang's sanitizer runtimes
        libbenchmark-dev           # Google Benchmark, for bench/
        python3-pil librsvg2-bin   # resources/make-pictures.py
        python3                    # bench/run.sh prints its table with it
      )
      ;;
    --release-tools)
      packages+=(
        debootstrap                        # the fresh Debian 12 root
        xvfb openbox x11-utils wmctrl      # a display with a window manager
        imagemagick xdotool                # screenshots, make-screenshots.sh
        trayer dbus python3-dbus python3-gi  # check-tray.py: XEmbed tray, StatusNotifierItem host
      )
      ;;
    *) echo "install-deps: unknown option $option" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [[ $(id -u) -ne 0 ]] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
