# Shared by ./run and ./run-tests. Everything Lumtrell needs comes from Debian's packages.

LUMTRELL_PACKAGES=(
  cmake ninja-build g++ lld pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-webengine-dev-tools qt6-tools-dev
  qt6-l10n-tools qt6-translations-l10n
  libpng-dev zlib1g-dev libgl-dev libxkbcommon-dev
  libcpp-httplib-dev libgtest-dev libbenchmark-dev libspdlog-dev
  clang-14 libclang-rt-14-dev
  xvfb xauth x11-utils xdotool trayer openbox fonts-wqy-microhei
  help2man lintian desktop-file-utils appstream
)

# New build folders use Ninja: it keeps both cores busy across the many small targets, where
# make leaves one idle for stretches. A folder already configured keeps its generator.
export CMAKE_GENERATOR="${CMAKE_GENERATOR:-Ninja}"

install_packages() {
  local missing=()
  local p
  for p in "${LUMTRELL_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing from Debian's packages: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Chromium's sandbox refuses to run as root. The program never switches it off itself;
# only these scripts do, and only for root.
allow_root_browser() {
  if [ "$(id -u)" -eq 0 ] && [ -z "${QTWEBENGINE_DISABLE_SANDBOX:-}" ]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
    echo "Running as root: browser sandbox disabled (QTWEBENGINE_DISABLE_SANDBOX=1)."
  fi
}

build_tree() {
  local dir=$1 type=$2
  shift 2
  cmake -S "$here" -B "$dir" -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
  cmake --build "$dir" -j2
}

# The Debian package made from a build folder as it stands (cpack strips the program; nothing
# is compiled), then Debian's checks on it: lintian, and desktop-file-validate and
# appstreamcli on the desktop entry and the metainfo as the package installs them. Each must
# pass without an error or a warning (desktop-file-validate without even a hint). Reports
# every check that failed.
check_package() {
  local dir=$1 deb root log failed=()
  rm -f "$dir"/lumtrell_*.deb
  log=$(mktemp)
  if ! (cd "$dir" && cpack -G DEB >"$log" 2>&1); then
    cat "$log" >&2
    rm -f "$log"
    echo "Package: cpack FAILED" >&2
    return 1
  fi
  rm -f "$log"
  deb=$(ls "$dir"/lumtrell_*.deb)
  echo "Package: $deb"
  root=$(mktemp -d)
  dpkg-deb -x "$deb" "$root"

  echo "lintian:"
  lintian --fail-on error,warning "$deb" || failed+=(lintian)
  local desktop out
  for desktop in "$root"/usr/share/applications/*.desktop; do
    echo "desktop-file-validate: ${desktop#"$root"}"
    if ! out=$(desktop-file-validate "$desktop" 2>&1) || [ -n "$out" ]; then
      echo "$out"
      failed+=(desktop-file-validate)
    fi
  done
  echo "appstreamcli validate:"
  appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml ||
    failed+=(appstreamcli)
  # The changelog and the metainfo are written by hand: each must have the package's version
  # as its latest release.
  local version
  version=$(dpkg-deb -f "$deb" Version)
  if ! zcat "$root/usr/share/doc/lumtrell/changelog.gz" | head -n 1 | grep -qF "($version)"; then
    echo "packaging/changelog: no entry for $version at the top"
    failed+=(changelog)
  fi
  if ! grep -qF "<release version=\"$version\"" "$root"/usr/share/metainfo/*.metainfo.xml; then
    echo "packaging/*.metainfo.xml: no release $version"
    failed+=(metainfo)
  fi
  rm -rf "$root"

  if [ ${#failed[@]} -gt 0 ]; then
    echo "Package checks FAILED: ${failed[*]}" >&2
    return 1
  fi
  echo "Package checks: lintian, desktop-file-validate, appstreamcli validate and the" \
    "release notes' version passed"
}

start_xvfb() {
  local n
  for n in $(seq 90 130); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    trap 'kill $XVFB_PID 2>/dev/null || true' EXIT
    for _ in $(seq 50); do
      [ -e "/tmp/.X11-unix/X$n" ] && break
      sleep 0.1
    done
    export DISPLAY=":$n"
    return 0
  done
  echo "no free X display number for Xvfb" >&2
  return 1
}

# The fuzz targets of fuzz/: clang with libFuzzer, AddressSanitizer and UBSan, in a build
# directory of their own. Only the fuzz targets and the libraries they test are built.
build_fuzzers() {
  local dir=$1
  cmake -S "$here" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
    -DLUMTRELL_BUILD_FUZZERS=ON -DLUMTRELL_BUILD_TESTS=OFF -DLUMTRELL_BUILD_BENCH=OFF >/dev/null
  cmake --build "$dir" --target lumtrell_fuzzers -j2
}

# The short fuzz runs: every seed and kept crash input of fuzz/corpus/, then a few seconds
# of mutation per target (LUMTRELL_FUZZ_SECONDS in the fuzz build's cache).
run_fuzzers_briefly() {
  ctest --test-dir "$1" --output-on-failure -j2 -L fuzz
}

# The unit tests of the GUI-free units, once more under AddressSanitizer and UBSan (g++).
# Widget and browser tests stay out of this build.
LUMTRELL_ASAN_TESTS=(text_tests config_tests version_tests version_embedded_tests signin_tests plan_tests
  autostart_tests)

build_asan_tests() {
  local dir=$1
  cmake -S "$here" -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DLUMTRELL_BUILD_BENCH=OFF \
    "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined" \
    >/dev/null
  cmake --build "$dir" --target "${LUMTRELL_ASAN_TESTS[@]}" -j2
}

# Runs each test executable straight (the build holds only some of ctest's tests), with
# the data folder that ctest would give it. Reports every failing executable.
run_asan_tests() {
  local dir=$1 name exe failed=()
  for name in "${LUMTRELL_ASAN_TESTS[@]}"; do
    exe=$(find "$dir/tests" -type f -name "$name" -perm -u+x | head -n 1)
    if [ -z "$exe" ]; then
      failed+=("$name (not built)")
      continue
    fi
    echo "ASan + UBSan: $name"
    if ! (cd "$(dirname "$exe")" &&
          LUMTRELL_TEST_DATA="$here/tests/$(basename "$(dirname "$exe")")" \
          ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
          "$exe" --gtest_brief=1); then
      failed+=("$name")
    fi
  done
  if [ ${#failed[@]} -gt 0 ]; then
    echo "ASan + UBSan: FAILED: ${failed[*]}" >&2
    return 1
  fi
  echo "ASan + UBSan: all ${#LUMTRELL_ASAN_TESTS[@]} test programs passed"
}
