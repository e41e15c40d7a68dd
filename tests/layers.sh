#!/usr/bin/env bash
# The layers of src/ point one way: each folder includes only its own headers
# and those of the folders below it. From the bottom up:
#
#   platform  the only code that talks to the host
#   fields    texts, numbers and dates
#   trace     the debug log
#   log       node addresses, the classifier of messages, the log reader, the day scan, sessions
#   day       a day's figures from its sessions and calls, for the report and the summary
#   report    the report file and its three sections
#   main      the driver and the entry point; nothing includes it
#   view      the report viewer, a program of its own; nothing includes it
#   summary   the summary of a period, a program of its own; nothing includes it
#
# A generated header without a folder (version.h) stands below them all;
# headers from outside src/ (gtest/) are not looked at. Of the DOS program's
# layers only platform includes a header of the host system (POSIX's or
# Windows'); the host's own tools (view, summary) may.
#
#   layers.sh [SRCDIR]   (default: the src/ beside this script's folder)
#
# Exit status: 0 when every include points down or sideways within a folder,
# 1 with one line per include that points up.

set -u
export LC_ALL=C
src=${1:-"$(dirname "${BASH_SOURCE[0]}")/../src"}

rank() {
  case "$1" in
    platform) echo 0 ;;
    fields) echo 1 ;;
    trace) echo 2 ;;
    log) echo 3 ;;
    day) echo 4 ;;
    report) echo 5 ;;
    main | view | summary) echo 6 ;;
    *) echo -1 ;;
  esac
}

bad=0
while IFS= read -r file; do
  folder=${file#"$src"/}
  folder=${folder%%/*}
  own=$(rank "$folder")
  if [ "$own" -lt 0 ]; then
    printf '%s: a folder of no known layer\n' "$file"
    bad=1
    continue
  fi
  while IFS= read -r line; do
    included=$(printf '%s\n' "$line" | sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/')
    case "$included" in
      */*) layer=${included%%/*} ;;
      *) continue ;;  # a generated header of the build
    esac
    [ -d "$src/$layer" ] || continue  # not ours (gtest/gtest.h)
    theirs=$(rank "$layer")
    if [ "$theirs" -lt 0 ] || [ "$theirs" -gt "$own" ] ||
      { [ "$theirs" -eq "$own" ] && [ "$layer" != "$folder" ]; }; then
      printf '%s: includes %s, which is not below %s/\n' "$file" "$included" "$folder"
      bad=1
    fi
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file")
  case "$folder" in
    platform | view | summary) ;;
    *)
      while IFS= read -r line; do
        printf '%s: includes %s, a header of the host system, which only platform/ may\n' "$file" "$line"
        bad=1
      done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(unistd|fcntl|dirent|windows|io|direct|pthread|poll|termios|dlfcn|signal|sys/[a-z_]+)\.h>' "$file" |
        sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*//')
      ;;
  esac
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cc' \) | sort)

exit "$bad"
