#!/usr/bin/env bash
# Checks the Debian package: lintian finds no error and no warning in it; its control fields, that it depends on exactly the packages of the
# shared libraries the programs use, its file list, and what it installs (check_install.sh on the
# unpacked /usr). With DPKG_INSTALL=1 (the default in CI, as root) it is also installed with
# dpkg -i, the installed /usr/bin/vornex is run, and the package is removed again; a vornex
# package that was installed before is left alone.
#
#   check_package.sh DEB
#
# VORNEX_VERSION in the environment is the version of the build (make passes it).
#
# Needs dpkg, lintian, binutils (readelf) and what check_install.sh needs.
set -u
export LC_ALL=C
version_text=${VORNEX_VERSION:?the version text of the build}

[ $# -eq 1 ] || { echo "usage: check_package.sh DEB" >&2; exit 2; }
deb=$(cd "$(dirname -- "$1")" && pwd)/$(basename -- "$1")
[ -f "$deb" ] || { echo "check_package.sh: no such package: $1" >&2; exit 2; }
here=$(cd "$(dirname -- "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

# shellcheck source=tests/install/check.sh
. "$here/check.sh"
field() { dpkg-deb -f "$deb" "$1"; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vornex-package.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT

# Lintian, with its informational tags shown but not failing.
lintian --fail-on error,warning --info "$deb" >"$work/lintian" 2>&1
lintian_status=$?
check "lintian finds no error or warning ($(grep -c '^[EW]:' "$work/lintian") tags)" test "$lintian_status" = 0
grep -v '^N:' "$work/lintian" | grep -v 'running with root privileges' | sed 's/^/    lintian: /'

# Control fields. The package's version is the program's: 1.00.007 is 1.0.7.
version=$(awk -F. '{ printf "%d.%d.%d", $1, $2, $3 }' <<<"$version_text")
check "Package is vornex" test "$(field Package)" = vornex
check "Version is $version" test "$(field Version)" = "$version"
check "Architecture is $(dpkg --print-architecture)" test "$(field Architecture)" = "$(dpkg --print-architecture)"
check "Section is utils" test "$(field Section)" = utils
name_and_address() { [[ $1 =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]]; }
check "Maintainer is a name and an address" name_and_address "$(field Maintainer)"
check "Description has a summary and a long text" test "$(field Description | wc -l)" -gt 3

# Dependencies: one for each shared library that the programs need, named after the package that
# holds the library here, and nothing else.
dpkg-deb -x "$deb" "$work/root"
owner() {  # the package that holds a file, under its own name or the one it links to
  local path name
  for path in "$1" "$(readlink -f "$1")"; do
    name=$(dpkg -S "$path" 2>/dev/null | sed -n '1s/:.*//p')
    [ -n "$name" ] && { echo "$name"; return; }
  done
  echo "unowned:$1"
}
needed_packages() {
  local program lib path
  for program in "$work/root/usr/bin/vornex" "$work/root/usr/bin/vornex-pm" "$work/root/usr/bin/vornex-view" \
    "$work/root/usr/bin/vornex-summary"; do
    for lib in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
      path=$(ldd "$program" | awk -v lib="$lib" '$1 == lib { print $3 }')
      if [ -n "$path" ]; then owner "$path"; else echo "unresolved:$lib"; fi
    done
  done | sort -u
}
depends=$(field Depends | tr ',' '\n' | sed 's/^ *//; s/[ (].*//' | sort -u)
needed=$(needed_packages)
check "Depends ($(paste -sd, <<<"$depends")) are the packages of the libraries used ($(paste -sd, <<<"$needed"))" \
  test "$depends" = "$needed"
check "every dependency carries a lowest version" \
  bash -c "! dpkg-deb -f '$deb' Depends | tr ',' '\n' | grep -vq '(>= '"

# The files: exactly these, all under /usr.
cat >"$work/want" <<'EOF'
./usr/bin/vornex
./usr/bin/vornex-pm
./usr/bin/vornex-summary
./usr/bin/vornex-view
./usr/share/doc/vornex/README.md
./usr/share/doc/vornex/T-MAIL.LOG
./usr/share/doc/vornex/changelog.gz
./usr/share/doc/vornex/copyright
./usr/share/doc/vornex/summary.schema.json
./usr/share/man/man1/vornex-pm.1.gz
./usr/share/man/man1/vornex-summary.1.gz
./usr/share/man/man1/vornex-view.1.gz
./usr/share/man/man1/vornex.1.gz
./usr/share/vornex/nightly.sh
./usr/share/vornex/vornex.cron
EOF
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort >"$work/got"
check "the package holds exactly the programs, the manual page and the documents" \
  diff -u "$work/want" "$work/got"
check "the changelog is of this version" \
  bash -c "zcat '$work/root/usr/share/doc/vornex/changelog.gz' | head -n 1 | grep -q '^vornex ($version) '"

# What it installs works.
check "the unpacked package passes the install checks" bash "$here/check_install.sh" "$work/root/usr"

# Installed for real, when asked to and vornex is not installed already.
if [ "${DPKG_INSTALL:-$([ "${CI:-}" = true ] && [ "$(id -u)" = 0 ] && echo 1)}" = 1 ]; then
  if dpkg -s vornex >/dev/null 2>&1; then
    echo "check_package.sh: vornex is installed on this machine already; not installing over it"
  else
    check "dpkg -i installs the package" bash -c "dpkg -i '$deb' >'$work/dpkg.log' 2>&1 || { cat '$work/dpkg.log'; false; }"
    check "the installed vornex runs and shows its usage" \
      bash -c "(cd '$work' && /usr/bin/vornex >'$work/usage'); [ \$? = 1 ] && grep -q '^Usage: VORNEX \[keys\] \[logfile\]' '$work/usage'"
    check "the installed nightly job is where cron's example says" test -x /usr/share/vornex/nightly.sh
    if [ -f /usr/share/man/man1/vornex.1.gz ]; then
      check "man finds the installed page" test "$(man -w vornex 2>/dev/null)" = /usr/share/man/man1/vornex.1.gz
    else
      echo "check_package.sh: dpkg leaves out manual pages on this machine (path-exclude)"
    fi
    check "dpkg -r removes it again" bash -c "dpkg -r vornex >'$work/dpkg.log' 2>&1 && [ ! -e /usr/bin/vornex ]"
  fi
fi

printf 'package: %d passed, %d failed\n' "$passed" "$failed"
[ "$failed" -eq 0 ]
