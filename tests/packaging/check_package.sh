#!/usr/bin/env bash
# Checks the package that build_package.sh made: its files, their agreement with each other and
# with the sources, and its declared dependencies.
#   check_package.sh WORK_DIR SOURCE_DIR APP_ID VERSION
set -uo pipefail
work=$1
src=$2
id=$3
version=$4
deb=$work/rentcalc.deb
root=$work/root
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = rentcalc ] || fail "package name is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "version is '$(field Version)', the project's is $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] ||
  fail "architecture is '$(field Architecture)'"
[ -n "$(field Maintainer)" ] || fail "no maintainer"
[ -n "$(field Section)" ] || fail "no section"
[ -n "$(field Description)" ] || fail "no description"

exe=$root/usr/bin/rentcalc
if [ -x "$exe" ]; then
  file -b "$exe" | grep -q '^ELF .*executable' || fail "usr/bin/rentcalc is not an ELF executable"
  file -b "$exe" | grep -q 'not stripped' && fail "usr/bin/rentcalc is not stripped"
  missing=$(ldd "$exe" | grep 'not found')
  [ -z "$missing" ] || fail "libraries missing for usr/bin/rentcalc: $missing"
else
  fail "no executable usr/bin/rentcalc"
fi

# Bound at start-up (-z now) with read-only relocations (relro), as Debian links its programs.
if [ -x "$exe" ]; then
  dynamic=$(readelf -d "$exe")
  grep -q 'FLAGS_1.*NOW' <<<"$dynamic" || fail "usr/bin/rentcalc is not linked with -z now"
  program_headers=$(readelf -l "$exe")
  grep -q GNU_RELRO <<<"$program_headers" || fail "usr/bin/rentcalc is not linked with -z relro"
fi

# The documentation Debian asks of every package: a machine-readable copyright file whose
# licence is the repository's, and the changelog, compressed without name or time stamp, whose
# latest entry is this version, signed by the package's maintainer.
doc=$root/usr/share/doc/rentcalc
if [ -f "$doc/copyright" ]; then
  head -n 1 "$doc/copyright" |
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "usr/share/doc/rentcalc/copyright is not in the machine-readable format"
  # the stand-alone licence paragraph's text, unfolded, against LICENSE below its copyright line
  declared=$(awk '/^$/ { p = 0 } p { sub(/^ /, ""); sub(/^\.$/, ""); print } /^License: Expat$/ && prev == "" { p = 1 } { prev = $0 }' "$doc/copyright")
  licence=$(sed '1,/^Copyright/d' "$src/LICENSE" | sed '/./,$!d')
  [ "$declared" = "$licence" ] || fail "the copyright file's licence text is not that of LICENSE"
  grep -qx 'MIT License' <(head -n 1 "$src/LICENSE") || fail "LICENSE is not the MIT licence"
else
  fail "missing usr/share/doc/rentcalc/copyright"
fi
if [ -f "$doc/changelog.gz" ]; then
  header=$(od -An -tx1 -N10 "$doc/changelog.gz" | tr -d ' \n')
  # gzip's magic, deflate, no flags (no name), no time stamp, best compression (XFL 2)
  [ "${header:0:16}" = 1f8b080000000000 ] && [ "${header:16:2}" = 02 ] ||
    fail "changelog.gz was not made with gzip -9n (header $header)"
  changelog=$(gzip -dc "$doc/changelog.gz")
  [ "$(head -n 1 <<<"$changelog" | sed -E 's/^rentcalc \(([^)]*)\).*/\1/')" = "$version" ] ||
    fail "the changelog's latest entry is not version $version"
  signature=$(grep -m 1 '^ -- ' <<<"$changelog" | sed -E 's/^ -- (.*>)  .*/\1/')
  [ "$signature" = "$(field Maintainer)" ] ||
    fail "the changelog is signed by '$signature', the package's maintainer is '$(field Maintainer)'"
else
  fail "missing usr/share/doc/rentcalc/changelog.gz"
fi
for page in usr/share/man/man1/rentcalc.1.gz usr/share/man/ru/man1/rentcalc.1.gz; do
  if [ -f "$root/$page" ]; then
    name=$(gzip -dc "$root/$page" | sed -n '/^\.SH /{n;p;q}')
    grep -q '^rentcalc \\- ' <<<"$name" || fail "$page does not name rentcalc: $name"
  else
    fail "missing $page"
  fi
done

desktop=$root/usr/share/applications/$id.desktop
icon=$root/usr/share/icons/hicolor/scalable/apps/$id.svg
metainfo=$root/usr/share/metainfo/$id.metainfo.xml
for f in "$desktop" "$icon" "$metainfo"; do
  [ -f "$f" ] || fail "missing ${f#"$root"/}"
done
if [ -f "$desktop" ]; then
  cmp -s "$desktop" "$src/packaging/$id.desktop" || fail "the installed desktop entry differs from the source"
  grep -qx "Exec=rentcalc" "$desktop" || fail "the desktop entry does not run rentcalc"
  grep -qx "Icon=$id" "$desktop" || fail "the desktop entry's icon is not $id"
fi
if [ -f "$icon" ]; then
  cmp -s "$icon" "$src/packaging/$id.svg" || fail "the installed icon differs from the source"
  file -b "$icon" | grep -q 'SVG' || fail "the icon is not an SVG image"
fi
if [ -f "$metainfo" ]; then
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metadata does not launch $id.desktop"
  grep -q "<release version=\"$version\"" "$metainfo" || fail "the metadata's release is not $version"
fi
# The tree as installed: the metadata must agree with the desktop entry and the icon beside it.
out=$(appstreamcli validate-tree --no-net --strict "$root" 2>&1) || fail "appstreamcli validate-tree: $out"
out=$(desktop-file-validate --no-hints "$desktop" 2>&1)
[ -z "$out" ] || fail "desktop-file-validate: $out"

depends=$(field Depends)
echo "Depends: $depends"
declared=$(tr ',' '\n' <<<"$depends" | sed -E 's/^ +//; s/[ (].*//')
for pkg in libc6 libqt6core6 libqt6widgets6 qt6-translations-l10n fonts-dejavu-core; do
  grep -qx "$pkg" <<<"$declared" || fail "Depends lacks $pkg"
done
# The xcb platform plugin is loaded at run time, so no library names it: the package that holds
# it has to come in through a declared dependency, directly or through a declared package's own.
plugin=$(find /usr/lib -path '*/qt6/plugins/platforms/libqxcb.so' | head -n 1)
if [ -z "$plugin" ]; then
  fail "the xcb platform plugin is not installed here"
else
  owner=$(dpkg -S "$plugin" | sed 's/:.*//' | sed 's/,.*//')
  reached=$declared
  for pkg in $declared; do
    reached+=$'\n'$(dpkg-query -W -f='${Depends}' "$pkg" 2>/dev/null | tr ',' '\n' | sed -E 's/^ +//; s/[ (].*//')
  done
  grep -qx "$owner" <<<"$reached" || fail "nothing declared brings in $owner, which holds $plugin"
fi
# The packages named by hand have to supply what they are there for: Qt's own Russian texts where
# Qt looks for them, and a font that covers Russian.
translations=$(/usr/lib/qt6/bin/qtpaths6 --query QT_INSTALL_TRANSLATIONS 2>/dev/null || echo /usr/share/qt6/translations)
# (the list is read whole first: grep -q stops reading at the match, and under pipefail the
# writer's broken pipe would fail the check at random)
files=$(dpkg -L qt6-translations-l10n 2>/dev/null)
grep -qx "$translations/qtbase_ru.qm" <<<"$files" ||
  fail "qt6-translations-l10n does not hold $translations/qtbase_ru.qm"
cyrillic=$(comm -12 <(fc-list :lang=ru file | sed 's/: *$//' | sort -u) \
  <(dpkg -L fonts-dejavu-core 2>/dev/null | sort -u) | head -n 1)
[ -n "$cyrillic" ] || fail "fonts-dejavu-core holds no font with Russian letters"

[ "$failures" -eq 0 ] || exit 1
echo "package contents and dependencies are as expected"
