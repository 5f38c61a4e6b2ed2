# Sourced by the scripts: runs one named stage of the work and, when its
# command fails, says which stage and command failed and with what status,
# so that no run ever ends in a silent exit.
stage() {
  local name=$1; shift
  echo "${KOVRA_SCRIPT:-kovra}: ${name}"
  local status=0
  "$@" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "${KOVRA_SCRIPT:-kovra}: ${name} failed: '$*' exited with status ${status}" >&2
    exit "$status"
  fi
}
