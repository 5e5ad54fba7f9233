# Shared by the install tests (sourced): named checks that count failures, and the tools a
# test needs. The test ends with `[ "$fails" -eq 0 ]`.
fails=0

# check "what" command...: runs the command and reports it by name.
check() {
  local what="$1"; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what" >&2; fails=$((fails + 1)); fi
}

# need tool...: stops the test when one is missing.
need() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$tool is missing; run scripts/deps.sh" >&2; exit 1; }
  done
}
