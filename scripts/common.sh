# Shared by the build and test scripts: paths, configure steps, private X display.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build"
JOBS="$(nproc 2>/dev/null || echo 2)"
export WINEPREFIX="$BUILD/windows/wineprefix"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

configure_windows() {
  cmake -S "$ROOT" -B "$BUILD/windows" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$ROOT/scripts/wine-run.sh" >/dev/null
}

configure_native() {  # $1: build dir name, $2: sanitizer (address|thread|"")
  cmake -S "$ROOT" -B "$BUILD/$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVN_SANITIZE="$2" >/dev/null
}

# The DLL as it is at a git revision, built in $2/build from its sources in
# $2/src (with this checkout's Dear ImGui): the benchmarks compare builds.
build_revision_dll() {  # $1: revision, $2: scratch directory
  rm -rf "$2/src" && mkdir -p "$2/src"
  git -C "$ROOT" archive "$1" | tar -x -C "$2/src"
  # a build of another revision keeps objects and archive members of files
  # this one does not have, which its link may pick up
  local revision
  revision="$(git -C "$ROOT" rev-parse "$1")"
  [ "$(cat "$2/build/.revision" 2>/dev/null)" = "$revision" ] || rm -rf "$2/build"
  cmake -S "$2/src" -B "$2/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DIMGUI_DIR="$ROOT/.cache/imgui" >/dev/null
  cmake --build "$2/build" -j "$JOBS" --target VantorNative >/dev/null
  echo "$revision" >"$2/build/.revision"
}

# the libFuzzer targets: clang, with the native tests' sanitizers
configure_fuzz() {
  cmake -S "$ROOT" -B "$BUILD/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVN_SANITIZE=fuzz >/dev/null
}

# Starts an X server on the first free display from $1 to $2: "$3 :N $4..."
# (run with the DISPLAY of the caller, so a nested server shows on it). On
# success DISPLAY is ":N" and X_SERVER_PID its process; a server that did not
# come up within 10 s is stopped and the next number tried.
X_SERVER_PID=""
start_x_server() {
  local first="$1" last="$2" n pid
  shift 2
  for n in $(seq "$first" "$last"); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    "$1" ":$n" "${@:2}" >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 1 100); do
      [ -e "/tmp/.X11-unix/X$n" ] && break
      sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null && [ -e "/tmp/.X11-unix/X$n" ]; then
      X_SERVER_PID=$pid
      export DISPLAY=":$n"
      return 0
    fi
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
  done
  return 1
}

XVFB_PID=""
start_private_display() {
  if ! start_x_server 91 140 Xvfb -screen 0 1600x1200x24 -nolisten tcp; then
    echo "no free X display for Xvfb" >&2
    return 1
  fi
  XVFB_PID=$X_SERVER_PID
}

stop_private_display() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null; wait "$XVFB_PID" 2>/dev/null; fi
  XVFB_PID=""
}

init_wine_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
  fi
  # Wine's Direct3D command-stream thread can wedge under load on software GL
  # (the calling thread then spins in wined3d_cs_mt_finish forever); draw on
  # the calling thread instead.
  set_wine_user_value '"csmt"=dword:00000000' 'HKCU\Software\Wine\Direct3D' csmt REG_DWORD 0
  # Xvfb runs no window manager: Wine then waits about 2 s each time it hides
  # a managed window. Programs read this when they start, so it is set here,
  # before any of them runs.
  set_wine_user_value '"Managed"="N"' 'HKCU\Software\Wine\X11 Driver' Managed REG_SZ N
}

# Sets a value in the prefix's user registry unless user.reg already holds
# it. $1: its line in user.reg, $2: key, $3: name, $4: type, $5: data.
set_wine_user_value() {
  grep -qs "$1" "$WINEPREFIX/user.reg" && return 0
  wine reg add "$2" /v "$3" /t "$4" /d "$5" /f >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
}

# A Windows benchmark (tests/bench_windows/$1_bench.cpp) of the library as it
# is now against the library at git revision $2, side by side in one run
# under Wine on a private display.
run_windows_bench() {
  local name="$1" rev="$2" out="$BUILD/bench-$1"
  bash "$ROOT/scripts/install-deps.sh" >/dev/null
  configure_windows
  cmake --build "$BUILD/windows" -j "$JOBS" --target VantorNative "bench_$name" >/dev/null
  # a settings folder an earlier run left would be read by the next one
  rm -rf "$out/Mods" && mkdir -p "$out/then" "$out/now"
  build_revision_dll "$rev" "$out"
  cp "$out/build/VantorNative.dll" "$out/then/"
  cp "$BUILD/windows/VantorNative.dll" "$out/now/"
  cp "$BUILD/windows/bench_$name.exe" "$out/"
  trap stop_private_display EXIT
  start_private_display
  init_wine_prefix
  cd "$out"
  echo "then = $(git -C "$ROOT" rev-parse --short "$rev"), now = this checkout"
  wine "bench_$name.exe" 'then\VantorNative.dll' 'now\VantorNative.dll'
}
