# Shared set-up of scripts/run and scripts/test: Debian packages, configure, incremental build.
# Sourced, not run.

LUMETRA4_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
LUMETRA4_BUILD=${LUMETRA4_BUILD:-$LUMETRA4_ROOT/build}

# What the build, the tests and the program need; cmake/Dependencies.cmake names the same
# packages when configure misses one.
LUMETRA4_PACKAGES=(
    build-essential cmake ninja-build ccache pkg-config
    qt6-base-dev libqt6sql6-sqlite libsqlite3-dev qt6-svg-dev
    fonts-dejavu-core poppler-utils qt6-translations-l10n
    libfreexl-dev libzip-dev libshp-dev mdbtools-dev
    libqt6sql6-psql libpq-dev postgresql
    xdg-utils
)

lumetra4_missing_packages() {
    local package
    for package in "${LUMETRA4_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
            || echo "$package"
    done
}

# Installs what is missing. Stops with the list of packages it could not install, before
# anything is configured, so no later run trusts a half set-up build folder.
lumetra4_install_packages() {
    local missing
    mapfile -t missing < <(lumetra4_missing_packages)
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing Debian packages: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq || true
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" || true
    mapfile -t missing < <(lumetra4_missing_packages)
    if [ ${#missing[@]} -ne 0 ]; then
        echo "Set-up stopped: these Debian packages could not be installed: ${missing[*]}" >&2
        echo "Check the network and the apt sources, then run the command again." >&2
        exit 1
    fi
}

# Builds the given targets, or everything without any.
lumetra4_build() {
    lumetra4_install_packages
    if [ ! -f "$LUMETRA4_BUILD/build.ninja" ]; then
        # A configure that fails leaves no build.ninja, so the next run configures again.
        cmake -S "$LUMETRA4_ROOT" -B "$LUMETRA4_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    fi
    if [ $# -gt 0 ]; then
        cmake --build "$LUMETRA4_BUILD" -j "$(nproc)" --target "$@"
    else
        cmake --build "$LUMETRA4_BUILD" -j "$(nproc)"
    fi
}

# What a user runs: the program, the command line, the simulator, the libraries the program
# loads at run time and the user guide the help opens. The tests and benchmarks are left to
# scripts/test.
LUMETRA4_RUN_TARGETS=(Lumetra4Desktop lumetra4 lumetra4-sim vlm_bus vlm_mem user_guide)
