# Shared by scripts/run, scripts/test and scripts/screenshot: installs what is
# missing and configures and builds the project. Source it; do not run it.

set -euo pipefail

TAVIX_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TAVIX_BUILD_DIR="${TAVIX_BUILD_DIR:-$TAVIX_ROOT/build}"
TAVIX_FUZZ_BUILD_DIR="${TAVIX_FUZZ_BUILD_DIR:-$TAVIX_ROOT/build-fuzz}"

TAVIX_PACKAGES=(
    build-essential cmake ninja-build pkg-config
    juce-modules-source
    libasound2-dev libjack-jackd2-dev jackd2
    libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev
    libcurl4-gnutls-dev libpng-dev libjpeg-dev libicu-dev
    fonts-jetbrains-mono fonts-dejavu-core
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth x11-apps x11-utils imagemagick xdotool openbox
    python3 chromium
    zbar-tools
    iproute2 ethtool
    clang libclang-rt-14-dev
)

tavix_as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

tavix_install_missing() {
    local missing=()
    local package
    for package in "${TAVIX_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done

    if [ "${#missing[@]}" -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        tavix_as_root apt-get update -qq
        tavix_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

# The phone page's browser tests: node with npm, and playwright-core pinned by
# tests/phone/browser/package-lock.json (it drives Debian's chromium above).
tavix_install_browser_test_tools() {
    if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
        echo "Installing: nodejs npm"
        tavix_as_root apt-get update -qq
        tavix_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends nodejs npm
    fi

    local dir="$TAVIX_ROOT/tests/phone/browser"
    if [ ! -f "$dir/node_modules/.package-lock.json" ] \
        || ! cmp -s <(sed -n '/"node_modules/,$p' "$dir/package-lock.json") \
                    <(sed -n '/"node_modules/,$p' "$dir/node_modules/.package-lock.json"); then
        (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
    fi
}

tavix_configure() {
    cmake -S "$TAVIX_ROOT" -B "$TAVIX_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
}

# Everything: the desk, the tests, their tools and the benchmarks.
tavix_build() {
    tavix_configure "$@"
    cmake --build "$TAVIX_BUILD_DIR" --parallel "$(nproc)"
}

# Only the desk and what it links, so a first start does not wait for the tests.
tavix_build_desk() {
    tavix_configure "$@"
    cmake --build "$TAVIX_BUILD_DIR" --parallel "$(nproc)" --target tavix
}

# The fuzz targets (tests/fuzz) are a clang project of their own, in their own
# folder: juce_core and the parsers' sources only.
tavix_build_fuzz() {
    cmake -S "$TAVIX_ROOT/tests/fuzz" -B "$TAVIX_FUZZ_BUILD_DIR" -G Ninja \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
    cmake --build "$TAVIX_FUZZ_BUILD_DIR" --parallel "$(nproc)"
}
