#!/bin/sh
# Installs what a step of the build needs and this machine lacks (Debian and its derivatives).
#
#   tools/setup.sh STEP...     run | test | sanitize | package | windows | page | tsan
#
#   run       CMake, a C++ compiler, iconv, zlib's headers: `make run`
#   test      what run needs, GoogleTest, faketime, strace, the time zone data, the en_US locale
#             or its sources (the nightly job under it), Python 3 and its jsonschema (the
#             summary's tests): `make test`
#   sanitize  clang with the sanitizer and libFuzzer runtimes: `make test SANITIZE=1`, `make fuzz`
#   package   dpkg-dev, lintian, binutils, file, man and groff: `make test-install`, `make test-package`
#   windows   the mingw-w64 cross compiler, its zlib and Wine: `make windows`, `make test-windows`
#   page      Chromium and a monospace font that draws box characters: `make test-page`, `make screenshot`
#   tsan      GCC's ThreadSanitizer runtime: `make test-tsan`
#
# Says nothing when all is there. Otherwise one line names what it installs, then apt-get does it,
# as root directly, else through sudo; apt's own output goes to a log that is shown only when it
# fails. Where it can do neither (no apt-get, not root and no sudo), it says what is missing and
# stops with status 1.
set -u

missing=""
lack() { missing="$missing $1"; }
have() { command -v "$1" >/dev/null 2>&1; }

for step in "$@"; do
  case $step in
    run | test)
      have cmake || lack cmake
      have c++ || have g++ || lack g++
      have iconv || lack libc-bin
      [ -f /usr/include/zlib.h ] || lack zlib1g-dev
      if [ "$step" = test ]; then
        [ -f /usr/include/gtest/gtest.h ] || lack libgtest-dev
        have faketime || lack faketime
        have strace || lack strace
        [ -f /usr/share/zoneinfo/Europe/Berlin ] || lack tzdata
        locale -a 2>/dev/null | grep -qix 'en_US\.utf-\{0,1\}8' || [ -f /usr/share/i18n/locales/en_US ] || lack locales
        have python3 || lack python3
        python3 -c 'import jsonschema' >/dev/null 2>&1 || lack python3-jsonschema
      fi
      ;;
    sanitize)
      have clang++ || lack clang
      if have clang++ && ! printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' |
        clang++ -x c++ -fsanitize=fuzzer,address,undefined -o /dev/null - >/dev/null 2>&1; then
        lack libclang-rt-dev
      fi
      ;;
    package)
      have dpkg-shlibdeps || lack dpkg-dev
      have lintian || lack lintian
      have readelf || lack binutils
      have file || lack file
      have man || lack man-db
      have groff || lack groff-base
      ;;
    windows)
      have x86_64-w64-mingw32-g++-posix || lack g++-mingw-w64-x86-64-posix
      [ -f /usr/x86_64-w64-mingw32/include/zlib.h ] || lack libz-mingw-w64-dev
      have wine || have wine64 || [ -x /usr/lib/wine/wine64 ] || lack wine64
      ;;
    tsan)
      if ! printf 'int main() { return 0; }\n' | g++ -x c++ -fsanitize=thread -o /dev/null - >/dev/null 2>&1; then
        lack libtsan2
      fi
      ;;
    page)
      have chromium || lack chromium
      [ -f /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf ] || lack fonts-dejavu-core
      ;;
    *)
      echo "setup.sh: unknown step '$step' (run, test, sanitize, package, windows, page, tsan)" >&2
      exit 2
      ;;
  esac
done
[ -z "$missing" ] && exit 0
missing=${missing# }

if [ "$(id -u)" -eq 0 ]; then
  as_root=""
elif have sudo; then
  as_root="sudo"
else
  as_root="none"
fi
if ! have apt-get || [ "$as_root" = none ]; then
  echo "setup.sh: missing: $missing. Install them (Debian: sudo apt-get install $missing) and run again." >&2
  exit 1
fi

echo "setup: installing $missing${as_root:+ (through sudo)}"
log=$(mktemp "${TMPDIR:-/tmp}/vornex-setup.XXXXXX") || exit 1
# shellcheck disable=SC2086 # the packages are words
if $as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q >"$log" 2>&1 &&
  $as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing >>"$log" 2>&1; then
  rm -f "$log"
  exit 0
fi
tail -n 30 "$log" >&2
echo "setup.sh: could not install $missing (apt-get's output above, all of it in $log)" >&2
exit 1
