#!/usr/bin/env bash
# Installs what the build and the tests need, from Debian's packages only,
# and unpacks Dear ImGui's source into .cache/ (ignored by git).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
CACHE="$ROOT/.cache"
PKGS=(cmake ninja-build g++ g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
      wine64 xvfb xserver-xephyr xauth x11-utils imagemagick googletest
      xz-utils dpkg-dev locales)
# ICU: the native test that checks the case folding table (scripts/case-fold-table.sh)
PKGS+=(libicu-dev)
# the fonts the glyph tests read, natively and through Wine's font list:
# Latin, Greek and Cyrillic; Han and kana; Hangul
PKGS+=(fonts-dejavu-core fonts-droid-fallback fonts-nanum)
# the C# bindings: compiled and run by Mono, compared with the header by a script
PKGS+=(mono-mcs mono-runtime python3)
# the fuzz targets: clang with its libFuzzer and sanitizer runtimes
PKGS+=(clang libclang-rt-14-dev)

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# the posix flavour of the cross compiler must be the one selected
if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null; then missing+=(g++-mingw-w64-x86-64-posix); fi

updated=0
apt_update() { [ $updated -eq 1 ] || { $SUDO apt-get update -qq; updated=1; }; }
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  apt_update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# a locale whose decimal separator is a comma, for the settings-file tests
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8 >/dev/null 2>&1 || true
fi

# Dear ImGui 1.86 from Debian's source package
IMGUI_DIR="$CACHE/imgui"
if [ ! -f "$IMGUI_DIR/imgui.cpp" ]; then
  mkdir -p "$CACHE/src"
  if ! ls "$CACHE"/src/imgui_*.orig.tar.* >/dev/null 2>&1; then
    if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
      if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
          | $SUDO tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
      else
        grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
          | $SUDO tee /etc/apt/sources.list.d/debian-src.list >/dev/null
      fi
      updated=0
    fi
    apt_update
    (cd "$CACHE/src" && apt-get source --download-only -qq imgui >/dev/null 2>&1)
  fi
  tarball="$(ls "$CACHE"/src/imgui_*.orig.tar.* | head -1)"
  rm -rf "$CACHE/imgui.tmp" && mkdir -p "$CACHE/imgui.tmp"
  tar -xf "$tarball" -C "$CACHE/imgui.tmp"
  top="$(dirname "$(find "$CACHE/imgui.tmp" -name imgui.cpp | head -1)")"
  rm -rf "$IMGUI_DIR" && mv "$top" "$IMGUI_DIR" && rm -rf "$CACHE/imgui.tmp"
fi
grep -q 'IMGUI_VERSION ' "$IMGUI_DIR/imgui.h" && grep 'define IMGUI_VERSION ' "$IMGUI_DIR/imgui.h"
