# Shared by the scripts: installs what is missing from Debian's packages, quietly when nothing is.
ensure_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages: ${missing[*]}. Install them as root: apt-get install ${missing[*]}" >&2
        return 1
    fi
    echo "Installing ${missing[*]} ..."
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# Qt Charts' CMake package needs Qt's OpenGL one as well.
BUILD_PACKAGES=(cmake ninja-build g++ qt6-base-dev qt6-connectivity-dev libqt6bluetooth6 libgl-dev dbus
                qt6-charts-dev libqt6opengl6-dev)

# What building and checking the Debian package needs beyond the build itself.
PACKAGE_PACKAGES=(dpkg-dev lintian desktop-file-utils appstream file)

# Configures and builds one of the presets in CMakePresets.json.
configure_and_build() {
    local preset=$1
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -- -j"$(nproc)"
}
