#!/usr/bin/env bash
# The Debian package as a user gets it: made by CPack from this build, its files, its
# dependencies and its metadata checked with Debian's own validators and lintian, then unpacked
# into a throw-away root whose command line engraves a text.
# Usage: package_test.sh BUILD-FOLDER SOURCE-FOLDER VERSION
set -uo pipefail
build=$1 source=$2 version=$3

if ! command -v dpkg-deb >/dev/null; then
    echo "SKIPPED: dpkg-deb is not installed, so the Debian package is neither made nor checked"
    echo "(scripts/setup-debian test installs it)"
    exit 77
fi

work=$(mktemp -d "$build/package-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

architecture=$(dpkg --print-architecture)
package=$work/scrivafresa_${version}_$architecture.deb
if ! cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
    [[ ! -f $package ]]; then
    cat "$work/cpack.log"
    echo "FAILED: cpack made no $(basename "$package")"
    exit 1
fi
echo "package: $(basename "$package"), $(stat -c %s "$package") bytes"

# Exactly these files, nothing more.
expected_files="./usr/bin/scrivafresa
./usr/bin/scrivafresa-cli
./usr/share/applications/scrivafresa.desktop
./usr/share/bash-completion/completions/scrivafresa-cli
./usr/share/doc/scrivafresa/changelog.gz
./usr/share/doc/scrivafresa/copyright
./usr/share/icons/hicolor/128x128/apps/scrivafresa.png
./usr/share/icons/hicolor/16x16/apps/scrivafresa.png
./usr/share/icons/hicolor/256x256/apps/scrivafresa.png
./usr/share/icons/hicolor/32x32/apps/scrivafresa.png
./usr/share/icons/hicolor/48x48/apps/scrivafresa.png
./usr/share/icons/hicolor/64x64/apps/scrivafresa.png
./usr/share/icons/hicolor/scalable/apps/scrivafresa.svg
./usr/share/man/man1/scrivafresa-cli.1.gz
./usr/share/man/man1/scrivafresa.1.gz
./usr/share/metainfo/io.github.scrivafresa.scrivafresa.metainfo.xml"
files=$(dpkg-deb --fsys-tarfile "$package" | tar -t | grep -v '/$' | LC_ALL=C sort)
[[ $files == "$(LC_ALL=C sort <<<"$expected_files")" ]] ||
    fail "the package holds other files than expected:$(diff <(LC_ALL=C sort <<<"$expected_files") <(echo "$files"))"
owners=$(dpkg-deb --fsys-tarfile "$package" | tar -tv | awk '{print $2}' | sort -u)
[[ $owners == root/root ]] || fail "files are owned by $owners, not root/root"

# Its control fields: the version of the build, the libraries found by dpkg-shlibdeps and the
# data the programs read.
field() { dpkg-deb --field "$package" "$1"; }
[[ $(field Package) == scrivafresa ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version: $(field Version), not $version"
[[ $(field Architecture) == "$architecture" ]] || fail "Architecture: $(field Architecture)"
depends=$(field Depends)
depended_on=$(sed -E 's/ \([^)]*\)//g; s/, /\n/g' <<<"$depends")
for dependency in libc6 libstdc++6 libfreetype6 libfontconfig1 libqt6widgets6 libqt6gui6 \
    libqt6core6 hershey-fonts-data fonts-dejavu-core; do
    grep -qxF "$dependency" <<<"$depended_on" || fail "Depends lacks $dependency: $depends"
done
[[ $(field Recommends) == qt6-translations-l10n ]] || fail "Recommends: $(field Recommends)"
echo "Depends: $depends"

# Unpacked as dpkg would lay it out, checked with the validators of the desktop and of
# software centres.
root=$work/root
dpkg -x "$package" "$root" || fail "dpkg -x"
desktop-file-validate "$root/usr/share/applications/scrivafresa.desktop" ||
    fail "desktop-file-validate"
metainfo=$root/usr/share/metainfo/io.github.scrivafresa.scrivafresa.metainfo.xml
validation=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1)
grep -q '^✔ Validation was successful\.$' <<<"$validation" && ! grep -q '^[EWIP]:' <<<"$validation" ||
    fail "appstreamcli validate --pedantic: $validation"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
zcat "$root/usr/share/doc/scrivafresa/changelog.gz" | head -1 | grep -q "^scrivafresa ($version)" ||
    fail "the changelog does not start with $version"
for size in 16 32 48 64 128 256; do
    png=$root/usr/share/icons/hicolor/${size}x$size/apps/scrivafresa.png
    # Width and height are the big-endian words at bytes 16 and 20 of a PNG.
    read -r width height < <(od -An -tu4 --endian=big -j16 -N8 "$png")
    [[ "$width x $height" == "$size x $size" ]] || fail "$png is $width x $height"
done
for page in scrivafresa-cli scrivafresa; do
    text=$(zcat "$root/usr/share/man/man1/$page.1.gz")
    grep -q "^\.TH ${page^^} \"1\" .* \"$page $version\"" <<<"$text" ||
        fail "the manual page of $page is not for $version"
    grep -q '^\.SH "SEE ALSO"' <<<"$text" || fail "the manual page of $page has no SEE ALSO"
done
bash -n "$root/usr/share/bash-completion/completions/scrivafresa-cli" || fail "completion syntax"

# Lintian: no error, and every warning explained in the README.
lintian --tag-display-limit 0 "$package" >"$work/lintian.log" 2>&1
cat "$work/lintian.log"
grep -q '^E:' "$work/lintian.log" && fail "lintian reports errors"
for tag in $(sed -nE 's/^W: [^ ]+: ([^ ]+).*/\1/p' "$work/lintian.log" | sort -u); do
    grep -qF "\`$tag\`" "$source/README.md" || fail "lintian's warning $tag is not explained in the README"
done

# The unpacked programs run from there: they print this version, and the command line engraves
# a text with the system's fonts.
cli=$root/usr/bin/scrivafresa-cli
[[ $("$cli" --version) == "scrivafresa-cli $version" ]] || fail "scrivafresa-cli --version: $("$cli" --version)"
[[ $(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/scrivafresa" --version) == \
    "scrivafresa $version" ]] || fail "scrivafresa --version"
if "$cli" --font "DejaVu Sans" -o "$work/hi.gc" Hi 2>"$work/hi.err"; then
    grep -q '^G1 X' "$work/hi.gc" || fail "the unpacked command line wrote no cut: $(head -5 "$work/hi.gc")"
    grep -q '^-x=' "$work/hi.err" || fail "no extents line: $(cat "$work/hi.err")"
else
    fail "the unpacked command line failed: $(cat "$work/hi.err")"
fi
"$cli" --list-fonts | grep -qx 'Hershey Roman Simplex' || fail "the unpacked command line lists no Hershey face"

if ((failures > 0)); then
    echo "$failures failures"
    exit 1
fi
echo "the package installs, validates and runs"
