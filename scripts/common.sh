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

# apt_sources_in FILE...: the package archives (deb) the apt source files name, in the one-line
# (.list) or the deb822 (.sources) form, one line for each URI and suite:
#   URI SUITE KEYRING COMPONENT...
# KEYRING is what Signed-By names (commas between several), or - for apt's own keys or a key
# written into the entry.
apt_sources_in() {
    local file
    for file in "$@"; do
        if [[ $file == *.sources ]]; then
            awk '
                function trim(s) { sub(/^[ \t]+/, "", s); sub(/[ \t]+$/, "", s); return s }
                BEGIN { RS = "" }
                {
                    split("", field)
                    key = ""
                    n = split($0, lines, "\n")
                    for (k = 1; k <= n; k++) {
                        if (lines[k] ~ /^[ \t]/) {
                            if (key != "") field[key] = field[key] " " lines[k]
                        } else if (match(lines[k], /^[A-Za-z-]+:/)) {
                            key = tolower(substr(lines[k], 1, RLENGTH - 1))
                            field[key] = substr(lines[k], RLENGTH + 1)
                        }
                    }
                    if (tolower(trim(field["enabled"])) == "no") next
                    if (field["types"] !~ /(^|[ \t])deb([ \t]|$)/) next
                    keyring = trim(field["signed-by"])
                    gsub(/[ \t,]+/, ",", keyring)
                    if (keyring == "" || keyring ~ /BEGIN/) keyring = "-"
                    components = trim(field["components"])
                    gsub(/[ \t]+/, " ", components)
                    split(field["uris"], uris, " ")
                    split(field["suites"], suites, " ")
                    for (u = 1; u in uris; u++)
                        for (s = 1; s in suites; s++)
                            print trim(uris[u] " " suites[s] " " keyring " " components)
                }' "$file"
        else
            awk '
                { sub(/#.*/, "") }
                $1 == "deb" {
                    i = 2
                    keyring = "-"
                    if ($i ~ /^\[/) {
                        options = ""
                        for (; i <= NF; i++) { options = options " " $i; if ($i ~ /\]$/) break }
                        i++
                        gsub(/[\[\]]/, " ", options)
                        split(options, option, " ")
                        for (k = 1; k in option; k++)
                            if (option[k] ~ /^signed-by=/) keyring = substr(option[k], 11)
                    }
                    if (i + 1 > NF) next
                    line = $i " " $(i + 1) " " keyring
                    for (k = i + 2; k <= NF; k++) line = line " " $k
                    print line
                }' "$file"
        fi
    done
}

# apt_sources: apt_sources_in the files apt reads on this machine, in its order.
apt_sources() {
    local source_files=() file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*; do
        [[ -f $file && ($file == *.list || $file == *.sources) ]] && source_files+=("$file")
    done
    [[ ${#source_files[@]} -eq 0 ]] || apt_sources_in "${source_files[@]}"
}

# machine_release OS_RELEASE: the codename of the release an os-release file names;
# /etc/os-release names this machine's.
machine_release() {
    local release
    release=$(sed -n 's/^VERSION_CODENAME=//p' "$1" | tr -d '"')
    [[ -n $release ]] || { echo "$1 names no VERSION_CODENAME" >&2; return 1; }
    echo "$release"
}

# release_sources: of the apt_sources, the first for this machine's release, its updates and its
# security fixes each; backports are not the release. Another vendor's archive that names the
# release as well is left out when Debian's comes first, as it usually does.
release_sources() {
    local release
    release=$(machine_release /etc/os-release) || return
    apt_sources | awk -v release="$release" '
        ($2 == release || $2 == release "-updates" || $2 == release "-security") && !seen[$2]++'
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
