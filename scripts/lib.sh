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

# Qt Charts' CMake package needs Qt's OpenGL one as well. Qt's Linguist tools turn the
# translations into the program's; Qt's own translations give its boxes' buttons in the
# operator's language. nlohmann's JSON writes the files' keys in the order a person reads. The
# reports are set in DejaVu Sans. Boost.Math's headers give the study's t distribution.
BUILD_PACKAGES=(cmake ninja-build g++ qt6-base-dev qt6-connectivity-dev libqt6bluetooth6 libgl-dev dbus
                qt6-charts-dev libqt6opengl6-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
                nlohmann-json3-dev fonts-dejavu-core libboost-math-dev)

# What building and checking the Debian package needs beyond the build itself.
PACKAGE_PACKAGES=(dpkg-dev lintian desktop-file-utils appstream file)

# Configures and builds one of the presets in CMakePresets.json: the targets named after it, or
# all of the preset's.
configure_and_build() {
    local preset=$1
    shift
    local targets=()
    if [ $# -gt 0 ]; then
        targets=(--target "$@")
    fi
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" "${targets[@]}" -- -j"$(nproc)"
}

# configure_and_build with what it prints kept aside: when the configure step or the build fails,
# it says which build failed, its errors and its last lines, and fails.
configure_and_build_quietly() {
    local log status=0
    log=$(mktemp)
    configure_and_build "$@" >"$log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        {
            echo "The build of the preset $1${2:+ (${*:2})} failed (exit status $status)."
            if grep -q -E 'error:|Error' "$log"; then
                echo "Its errors:"
                grep -E 'error:|Error' "$log" | head -n 10
            fi
            echo "Its last lines:"
            tail -n 25 "$log"
        } >&2
    fi
    rm -f "$log"
    return "$status"
}

# Starts a private D-Bus bus in the folder $1 and the simulated sensor of the build folder $2 on
# it, with the arguments after those two; exports DBUS_SYSTEM_BUS_ADDRESS for the program and
# sets SIM_PID. stop_simulated_sensor ends both.
start_simulated_sensor() {
    local work=$1 build=$2
    shift 2
    "$build/sim/simulated-sensor" --print-bus-config "$work" >"$work/bus.conf"
    dbus-daemon --config-file="$work/bus.conf" --fork --print-address=3 --print-pid=4 \
        3>"$work/bus.address" 4>"$work/bus.pid"
    export DBUS_SYSTEM_BUS_ADDRESS
    DBUS_SYSTEM_BUS_ADDRESS=$(head -n 1 "$work/bus.address")
    "$build/sim/simulated-sensor" --bus "$DBUS_SYSTEM_BUS_ADDRESS" "$@" &
    SIM_PID=$!
    for _ in $(seq 50); do
        if dbus-send --bus="$DBUS_SYSTEM_BUS_ADDRESS" --print-reply --dest=org.freedesktop.DBus / \
            org.freedesktop.DBus.NameHasOwner string:org.bluez 2>/dev/null | grep -q 'boolean true'; then
            return 0
        fi
        kill -0 "$SIM_PID" 2>/dev/null || { echo "The simulated sensor did not start." >&2; return 1; }
        sleep 0.1
    done
    echo "The simulated sensor did not appear on its bus." >&2
    return 1
}

stop_simulated_sensor() {
    local work=$1
    [ -n "${SIM_PID:-}" ] && kill "$SIM_PID" 2>/dev/null || true
    [ -s "$work/bus.pid" ] && kill "$(cat "$work/bus.pid")" 2>/dev/null || true
    SIM_PID=""
}
