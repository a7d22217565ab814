# What the case runners under Wine share. Sourced, not run.

shopt -u patsub_replacement 2>/dev/null  # '&' in a replacement text stays '&'

passed=0
failed=0
pass() { passed=$((passed + 1)); echo "ok      $1"; }
fail() {
  failed=$((failed + 1))
  echo "FAILED  $1"
  shift
  printf '        %s\n' "$@"
}
finish() {
  echo "$passed passed, $failed failed"
  [ $failed -eq 0 ]
}

# The Windows form of an absolute Unix path: Wine's drive Z: is the Unix root.
winpath() {
  local p=${1//\//\\}
  printf 'Z:%s' "$p"
}

# wait_until SECONDS COMMAND...: polls COMMAND until it succeeds; fails after SECONDS.
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.05
  done
}
has_lines() { [ -f "$1" ] && [ "$(wc -l <"$1")" -ge "$2" ]; }

# stop PID: ends a program that this runner started and reaps it.
stop() {
  kill "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}
