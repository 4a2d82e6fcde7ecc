# Installs the Debian packages the build needs when any is missing.
# Sourced by scripts/run and scripts/test.
tessary_install_missing() {
    local missing=()
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq </dev/null
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
}

# help2man writes the manual pages from the programs' --help.
TESSARY_BUILD_PACKAGES=(cmake g++ make qt6-base-dev libgl-dev zlib1g-dev help2man)
# The package check: cpack's dependency search (dpkg-dev, file) and Debian's
# checks of the package, its launchers and its software centre description.
TESSARY_TEST_PACKAGES=(libgtest-dev dpkg-dev file lintian desktop-file-utils appstream)
# scripts/fuzz: clang with libFuzzer and the sanitizer runtimes.
TESSARY_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

# TESSARY_JOBS, when set, caps the parallel jobs (several builds sharing one machine).
tessary_jobs() { echo "${TESSARY_JOBS:-$(nproc 2>/dev/null || echo 2)}"; }
