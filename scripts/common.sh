# Sourced by the scripts beside it.
# shellcheck shell=bash disable=SC2034 # the scripts that source this file use what it sets

# The Debian packages the scripts install, by what they are for; each script installs the
# lists it needs.
# CMake, Ninja and the Qt the programs are built on; Qt's CMake files ask for OpenGL's headers.
qt_build_packages=(cmake ninja-build qt6-base-dev qt6-serialport-dev qt6-svg-dev libgl-dev)
# The same with GCC, which makes every build but the fuzz one.
build_packages=("${qt_build_packages[@]}" g++)
# A virtual display for real windows.
display_packages=(xvfb xauth)
# The windows as the installers see them: Wine's Tahoma, the metric twins of the Windows fonts
# and Qt's own texts in Russian.
window_packages=(fonts-wine fonts-liberation2 qt6-translations-l10n)
# The report tests read the PDFs they write back as text.
test_packages=(poppler-utils)
# libclang-rt-dev carries the libFuzzer runtime that -fsanitize=fuzzer links.
fuzz_packages=(clang libclang-rt-dev)
# The manual's PDF needs a font with Cyrillic letters.
pdf_font_packages=(fonts-liberation2)
# dpkg-shlibdeps (dpkg-dev) and file find the .deb's dependencies, rpmbuild (rpm) makes the .rpm.
packing_packages=(dpkg-dev file fakeroot rpm)
# What looks into the packages: the desktop entry's and metainfo's validators, lintian, rpm.
package_check_packages=(desktop-file-utils appstream lintian rpm)
# debootstrap makes the chroot the .deb is tried in; the chroot gets what the checks there use.
chroot_packages=(debootstrap)
chroot_check_packages=("${display_packages[@]}" man-db)
# The MinGW-w64 cross compiler and NSIS; Qt's host tools (moc, rcc, uic), which the cross build
# of Qt runs, and Qt's Russian texts for the installer; dpkg-dev unpacks apt-get source's
# qtbase, xz-utils the modules kept beside the project.
windows_packages=(g++-mingw-w64-x86-64-posix nsis qt6-base-dev-tools qt6-translations-l10n dpkg-dev xz-utils)
wine_packages=(wine wine64)
# xdotool works the window under Wine.
windows_test_packages=(xdotool)

# Put before a command, runs it on a virtual display of its own.
virtual_display=(xvfb-run -a -s "-screen 0 1280x1024x24")

# pass/fail <what>: a check's outcome. Failures are counted and the script goes on, so that one
# run tells every check that fails; exit_on_failures ends it at the last.
failures=0
pass() {
    echo "PASS: $*"
}
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# check <what> <command>...: passes <what> if the command succeeds, else fails it.
check() {
    local what=$1
    shift
    if "$@"; then
        pass "$what"
    else
        fail "$what"
    fi
}

exit_on_failures() {
    if [[ $failures -ne 0 ]]; then
        echo "FAIL: $failures check(s)" >&2
        exit 1
    fi
}

stage() {
    printf '\n===== %s =====\n' "$*"
}

# install_missing <package>...: installs those of the Debian packages that are not installed.
install_missing() {
    local missing=() package
    for package in "$@"; do
        if [[ $(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true) != installed ]]; then
            missing+=("$package")
        fi
    done
    if [[ ${#missing[@]} -eq 0 ]]; then
        stage "All required packages are installed"
        return
    fi

    local as_root=()
    if [[ $EUID -ne 0 ]]; then
        if ! command -v sudo >/dev/null; then
            echo "Missing packages (${missing[*]}); run as root or install sudo." >&2
            exit 1
        fi
        as_root=(sudo)
    fi

    stage "Installing ${missing[*]}"
    "${as_root[@]}" apt-get update
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y --no-install-recommends "${missing[@]}"
}
