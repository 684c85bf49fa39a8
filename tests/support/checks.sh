# Shell helpers of the tests that run the programs and scripts as a user
# does: failures counted, the tools a test needs, a PNG's size, the texts of
# an SVG picture, a Dask scheduler.

failures=${failures:-0}
fail() {
  printf 'FAIL: %s\n' "$*" >&2
  failures=$((failures + 1))
}

# source_tar SRC: the source tree as a clone has it, as a tar on standard
# output: the files git knows, and untracked ones it would not ignore, so
# that a change not yet committed is tested; outside git, all but build*.
source_tar() {
  (cd "$1" && if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
      git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done | tar --null -T - -cf -
    else
      tar --exclude='./build*' -cf - .
    fi)
}

# needs TOOL...: the test cannot run without these programs.
needs() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed" >&2; exit 1; }
  done
}

# is_png_of FILE WIDTH HEIGHT BYTES WHAT: a PNG of that size (the signature,
# then the IHDR chunk with the width and height) and more than BYTES long,
# more than a blank canvas, enough to hold WHAT.
is_png_of() {
  local png=$1 want head
  [ -f "$png" ] || { fail "$png was not written"; return; }
  want=89504e470d0a1a0a0000000d49484452$(printf '%08x%08x' "$2" "$3")
  head=$(od -An -tx1 -N24 "$png" | tr -d ' \n')
  [ "$head" = "$want" ] || fail "$png is not a $2x$3 PNG (starts with $head)"
  [ "$(wc -c <"$png")" -gt "$4" ] || fail "$png is too small to hold $5 ($(wc -c <"$png") bytes)"
}

# The texts of an SVG picture that gnuplot wrote, one a line, the pieces of
# an enhanced text (Ω_H) joined.
svg_texts() {
  awk '/<text/ { t = $0; while (t !~ /<\/text>/ && (getline l) > 0) t = t l
      gsub(/<[^>]*>/, "", t); gsub(/^[ \t]+|[ \t]+$/, "", t); print t }' "$1"
}

# start_dask DIR [WORKER_PYTHONPATH]: a dask-scheduler on 127.0.0.1 with its
# files in DIR and, given a PYTHONPATH, one worker of two threads; each in a
# session of its own, gone with the test (stop_dask, or the test's death).
# Sets dask_address.
dask_pids=()
start_dask() {
  local dir=$1 guard=() tries=0
  command -v dask-scheduler >/dev/null && command -v dask-worker >/dev/null || return 1
  [ -x /usr/bin/setpriv ] && guard=(/usr/bin/setpriv --pdeathsig KILL --)
  mkdir -p "$dir"
  (cd "$dir" && HOME=$dir exec setsid "${guard[@]}" dask-scheduler --host 127.0.0.1 --port 0 --no-dashboard \
    --scheduler-file "$dir/scheduler.json" >scheduler.log 2>&1) &
  dask_pids+=($!)
  while [ ! -s "$dir/scheduler.json" ] && [ $tries -lt 600 ]; do sleep 0.1; tries=$((tries + 1)); done
  dask_address=$(/usr/bin/python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["address"])' \
    "$dir/scheduler.json" 2>/dev/null) || return 1
  [ $# -lt 2 ] && return 0
  (cd "$dir" && HOME=$dir PYTHONPATH=$2 exec setsid "${guard[@]}" dask-worker "$dask_address" --nthreads 2 \
    --no-nanny --no-dashboard --host 127.0.0.1 --death-timeout 60 >worker.log 2>&1) &
  dask_pids+=($!)
}
stop_dask() {
  local p
  for p in "${dask_pids[@]}"; do kill -- "-$p" 2>/dev/null; done
  for p in "${dask_pids[@]}"; do wait "$p" 2>/dev/null; done
  dask_pids=()
}

# The last line of a test: its failures, or that all passed.
finish() {
  if [ "$failures" -gt 0 ]; then
    echo "$failures failures" >&2
    exit 1
  fi
  echo "$1: all checks passed"
}
