# Sourced by the checks: need_Tools NAME... ends the check when a judge is missing, as a failure in CI
# (CI=true) and as a skip (status 77) elsewhere.
need_Tools() {
  local missing=()
  for tool in "$@"; do command -v "$tool" >/dev/null || missing+=("$tool"); done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "missing judge: ${missing[*]} (install it with scripts/setup)"
  [ "${CI:-}" = "true" ] && exit 1
  exit 77
}
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
failures=0
