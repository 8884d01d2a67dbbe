#!/usr/bin/env bash
# Runs the commands the README shows, on a built tree, as a user would type them:
#   tests/support/readme_commands.sh SOURCE_DIR BUILD_DIR
# - every command line of the README's code blocks runs as written (its optional [parts] given,
#   the first of a|b), in a folder holding the files it names, with the build's programs on PATH;
#   the commands that build the tree themselves (scripts/run, scripts/test, tools/fuzz/run.sh)
#   are checked to parse and to carry their run bit instead;
# - every path the README names in backquotes exists (build/ and build-run/ paths in BUILD_DIR),
#   and every script among them has its run bit in git;
# - the scripts the README names with their arguments start and finish at a tiny size.
# A command line added to a code block that this script does not know fails the test.
set -u
src=$(realpath "$1")
bin=$(realpath "$2")
readme=$src/README.md
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# A script the README names: tracked with its run bit (a fresh clone runs it as shown).
has_run_bit() {
  local mode
  if git -C "$src" rev-parse --git-dir >/dev/null 2>&1 && [ -n "$(git -C "$src" ls-files -- "$1")" ]; then
    mode=$(git -C "$src" ls-files -s -- "$1" | cut -d' ' -f1)
    [ "$mode" = 100755 ]
  else
    [ -x "$src/$1" ]
  fi
}

# 1. Paths in backquotes.
while IFS= read -r span; do
  whole=${span%/}
  [ -e "$src/$whole" ] && continue
  for word in $span; do
    case "$word" in
      build/bench/*|build-fuzz/*) continue ;; # built only with HVN_BENCH or by the fuzz script
      build/*|build-run/*) path=$bin/${word#*/} ;;
      scripts/*|bench/*|tests/*|tools/*|data/*|src/*|.ci/*) path=$src/$word ;;
      *) continue ;;
    esac
    [ -e "$path" ] || fail "the README names $word, which is not there"
    case "$word" in
      scripts/*|.ci/*|*.sh) has_run_bit "$word" || fail "$word has no run bit in git" ;;
    esac
  done
done < <(grep -o '`[^`]*`' "$readme" | tr -d '`' | sort -u)

# 2. The code blocks' command lines: four blanks in, after a blank line or another such line;
# a line ending in "\" or a deeper-indented line continues the command; comments go.
mapfile -t commands < <(awk '
  function flush() { if (cmd != "") print cmd; cmd = "" }
  /^    [^ ]/ && (inblock || prev == "") { flush(); cmd = substr($0, 5); inblock = 1; cont = 0; prev = $0; next }
  /^     +/ && inblock { line = $0; sub(/^ +/, "", line); if (line !~ /^#/) cmd = cmd " " line; prev = $0; next }
  { flush(); inblock = 0; prev = $0 }
  END { flush() }' "$readme" | sed -e 's/[[:space:]]#.*$//' -e 's/\\ / /g' -e 's/[[:space:]]*$//')
[ ${#commands[@]} -gt 0 ] || fail "no command found in the README's code blocks"

# The folder a command runs in: the files the README's examples name.
mkdir -p "$work/run/folder" "$work/home/.config"
cp "$src/data/sample-invoices.csv" "$work/run/invoices.csv"
cp "$src/data/sample-invoices map.dat" "$work/run/Invoice map.dat"
cp "$src/tests/fixtures/qif/abc.qif" "$work/run/EXPORT.qif"
# The header row saved ticked, as the README tells a user to do once in the wizard.
cat >"$work/home/.config/QWD_HVN5.ini" <<'INI'
[FileHasFieldNames]
FileHasFieldNames=1
[ItemSettings]
QBItemType=Service
QBAccount=Sales
INI
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config QT_QPA_PLATFORM=offscreen
export PATH=$bin:$bin/tools/companyfile:$bin/tools/screens:$PATH
"$bin/tools/companyfile/companyfile" new "$work/run/company.db" >/dev/null || fail "companyfile new for the examples"

for line in "${commands[@]}"; do
  # Optional parts given, the first of alternatives taken.
  cmd=$(printf '%s' "$line" | sed -E -e 's/\[([^]|]*)(\|[^]]*)?\]/\1/g')
  first=${cmd%% *}
  case "$first" in
    scripts/run|scripts/test|tools/fuzz/run.sh)
      # They install and build the tree; the build that runs this test came from them.
      bash -n "$src/$first" || fail "$first does not parse"
      has_run_bit "$first" || fail "$first has no run bit in git"
      continue ;;
    hvn|qif2csv|companyfile|screens|build/tools/screens/screens) ;;
    *) fail "the README shows a command this test does not know: $line"; continue ;;
  esac
  case "$first" in build/*) cmd="$bin/${cmd#build/}" ;; esac
  out=$( cd "$work/run" && eval "$cmd" 2>&1 )
  status=$?
  [ "$status" -eq 0 ] || fail "\"$line\" (run as: $cmd) exited $status: $(printf '%s' "$out" | tail -n 5)"
done

# 3. The scripts named with their arguments, at a tiny size.
run() {
  local what=$1
  shift
  out=$( cd "$src" && "$@" 2>&1 ) || fail "$what exited $?: $(printf '%s' "$out" | tail -n 5)"
}
run "two_runs_vendors.sh" tests/batch/two_runs_vendors.sh "$bin/hvn" "$bin/tools/companyfile/companyfile" 4 1
run "batch_import.sh" bench/batch_import.sh "$bin" --rows 8
run "every_type.sh" bench/every_type.sh "$bin" --rows "8 16" --types invoice
run "history.sh" bench/history.sh "$bin" --history 8 --rows 8
run "stock_dates.sh" bench/stock_dates.sh "$bin" --rows "8 16"
run "qif2csv_memory.sh" bench/qif2csv_memory.sh "$bin" --records "20 40"
run "qif_two_runs.sh" bench/qif_two_runs.sh "$bin" --records 20 --trials 1
# The profile lands in the caller's folder and the script ends well, where perf can record here
# (a container may forbid it; the script would install perf, which a test does not do).
if command -v perf >/dev/null && perf record -q -e cpu-clock -o "$work/probe.perf" true >/dev/null 2>&1; then
  out=$( cd "$work" && "$src/bench/profile.sh" "$bin" --rows 8 --out prof 2>&1 ) || fail "profile.sh exited $?: $(printf '%s' "$out" | tail -n 5)"
  [ -s "$work/prof/batch.perf" ] && [ -s "$work/prof/shares.txt" ] || fail "profile.sh left no profile in the caller's folder"
fi
for script in bench/same_result.sh bench/profile.sh scripts/build scripts/test-sanitize .ci/run; do
  bash -n "$src/$script" || fail "$script does not parse"
  has_run_bit "$script" || fail "$script has no run bit in git"
done

[ "$failed" -eq 0 ] && echo "every README command ran as shown (${#commands[@]} command lines)"
exit "$failed"
