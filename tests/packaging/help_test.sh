#!/usr/bin/env bash
# Every program answers --help and --version on standard output without a display and without starting
# a window, and its manual page, its help and the README agree: each option a help names is in the
# manual page and in the README, the page reads without warnings and carries the program's version.
# usage: help_test.sh BIN_DIR MAN_DIR README      exit 77: skipped (no man)
set -euo pipefail

bin=$1
man_dir=$2
readme=$3
command -v man >/dev/null || { echo "SKIP: man (man-db) is needed"; exit 77; }

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# No display of any kind: a program that reached for one would abort.
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$@"; }
# Every option a help describes is in its usage lines (one of its names, for "-r, --recursive").
check_synopsis() {
  local what=$1 text=$2 usage term names found name
  usage=$(sed '/^$/q' <<<"$text")
  while IFS= read -r term; do
    names=$(grep -oE -- '(^|[ ,])--?[a-z][a-z-]*' <<<"$term" | tr -d ' ,')
    found=0
    for name in $names; do
      grep -qE -- "(^|[^a-z-])$name([^a-z-]|\$)" <<<"$usage" && found=1
    done
    [ "$found" -eq 1 ] || fail "$what: the usage lines lack $(xargs <<<"$names")"
  done < <(sed -n 's/^  \(-[^ ].*\)/\1/p' <<<"$text" | sed 's/   *.*//')
}

for program in retrievo-cli retrievo undelete; do
  [ -x "$bin/$program" ] || continue
  page=$man_dir/$program.1.gz
  [ -f "$page" ] || { fail "$program has no manual page $page"; continue; }

  version=$(run "$bin/$program" --version) || fail "$program --version ended with $?"
  [[ $version =~ ^$program\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "$program --version printed: $version"
  helps=$(run "$bin/$program" --help) || fail "$program --help ended with $?"
  [[ $helps == "usage: $program "* ]] || fail "$program --help printed: $helps"
  [ "$(run "$bin/$program" -h)" = "$helps" ] || fail "$program -h differs from --help"
  # The command line's commands have their own help, listed in its overview (whose usage line stands
  # for them all).
  commands=$(sed -n 's/^  \([a-z][a-z]*\)  .*/\1/p' <<<"$helps")
  [ -n "$commands" ] || check_synopsis "$program --help" "$helps"
  for command in $commands; do
    command_help=$(run "$bin/$program" "$command" --help) || fail "$program $command --help ended with $?"
    check_synopsis "$program $command --help" "$command_help"
    helps+=$'\n'$command_help
  done

  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$program.1 has warnings: $warnings"
  text=$(LC_ALL=C.UTF-8 MANWIDTH=1000 man -l "$page" 2>/dev/null | col -b)
  grep -q "retrievo ${version##* }" <<<"$text" || fail "$program.1 does not carry version ${version##* }"
  for command in $commands; do
    grep -q "^ *$program $command\$" <<<"$text" || fail "$program.1 has no section on $command"
  done
  for option in $(grep -oE -- '(^|[^a-z-])--[a-z][a-z-]*' <<<"$helps" | grep -oE -- '--[a-z-]+' | sort -u); do
    grep -qE -- "$option([^a-z-]|\$)" <<<"$text" || fail "$program.1 lacks $option"
    grep -qE -- "$option([^a-z-]|\$)" "$readme" || fail "README.md lacks $program's $option"
  done
done

# Text that groff once mangled or advice that was wrong.
cli_text=$(LC_ALL=C.UTF-8 MANWIDTH=1000 man -l "$man_dir/retrievo-cli.1.gz" 2>/dev/null | col -b)
grep -qF '{"operation": "scan", "percent": 37' <<<"$cli_text" || fail "retrievo-cli.1 lost the JSON example's quotes"
grep -q 'partscan' <<<"$cli_text" && fail "retrievo-cli.1 still sends partitioned images through losetup"

[ "$failures" -eq 0 ] || exit 1
echo "help, --version and manual pages agree for: $(cd "$bin" && ls retrievo-cli retrievo undelete 2>/dev/null | xargs)"
