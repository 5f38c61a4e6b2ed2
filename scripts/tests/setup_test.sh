#!/usr/bin/env bash
# Runs scripts/setup as a new machine would meet it: stand-ins for dpkg-query,
# apt-get, sudo and id come first on PATH, a small file plays the package
# database, and the stand-in installer records what it was asked for. Each
# case checks that exactly the missing packages are asked for.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
setup="$here/../setup"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0

# The script's own package list, read from its PACKAGES=( ... ) block.
mapfile -t all_packages < <(bash -c 'eval "$(sed -n "/^PACKAGES=(/,/^)/p" "$1")"; printf "%s\n" "${PACKAGES[@]}"' _ "$setup")

mkdir -p "$work/bin"
cat > "$work/bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
# Known packages are lines "name status words" in $FAKE_DPKG_DB; like the
# real tool, an unknown name is reported and makes the exit status 1.
status=0
for arg in "$@"; do
  case $arg in -*) continue ;; esac
  line=$(grep -m1 "^$arg " "$FAKE_DPKG_DB" 2>/dev/null)
  if [ -n "$line" ]; then echo "$line"
  else echo "dpkg-query: no packages found matching $arg" >&2; status=1; fi
done
exit $status
STUB
cat > "$work/bin/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "apt-get $*" >> "$FAKE_APT_LOG"
[ "${1:-}" = install ] && exit "${FAKE_APT_INSTALL_STATUS:-0}"
exit 0
STUB
cat > "$work/bin/sudo" <<'STUB'
#!/usr/bin/env bash
echo "sudo $1" >> "$FAKE_APT_LOG.sudo"
exec "$@"
STUB
cat > "$work/bin/id" <<'STUB'
#!/usr/bin/env bash
echo "${FAKE_UID:-0}"
STUB
chmod +x "$work/bin/"*

# run_setup <db lines...>: runs the script against that database.
# Package names in $SETUP_ARGS are passed to the script.
run_setup() {
  printf '%s\n' "$@" > "$work/db"
  rm -f "$work/apt.log" "$work/apt.log.sudo"; touch "$work/apt.log"
  # shellcheck disable=SC2086 # SETUP_ARGS holds several words on purpose
  FAKE_DPKG_DB="$work/db" FAKE_APT_LOG="$work/apt.log" PATH="$work/bin:$PATH" \
    bash "$setup" ${SETUP_ARGS:-} > "$work/out" 2> "$work/err"
}

# The packages the stand-in installer was asked to install, sorted.
asked() { sed -n 's/^apt-get install -y -q --no-install-recommends //p' "$work/apt.log" | tr ' ' '\n' | sed '/^$/d' | sort; }

check() {
  local name=$1 ok=$2
  if [ "$ok" = yes ]; then passed=$((passed + 1)); echo "ok: $name"
  else failed=$((failed + 1)); echo "FAILED: $name"; sed 's/^/  out: /' "$work/out"; sed 's/^/  err: /' "$work/err"; sed 's/^/  apt: /' "$work/apt.log"; fi
}

# A database that knows none of the packages: every one is asked for.
run_setup; status=$?
want=$(printf '%s\n' "${all_packages[@]}" | sort)
[ $status -eq 0 ] && [ "$(asked)" = "$want" ] && grep -q '^apt-get update' "$work/apt.log" \
  && check "unknown packages are all installed" yes || check "unknown packages are all installed" no

# Half installed, one removed with its configuration left: the rest is asked for.
db=(); rest=()
for i in "${!all_packages[@]}"; do
  p=${all_packages[$i]}
  if [ $((i % 2)) -eq 0 ]; then db+=("$p install ok installed"); else rest+=("$p"); fi
done
db+=("${rest[0]} deinstall ok config-files")
run_setup "${db[@]}"; status=$?
want=$(printf '%s\n' "${rest[@]}" | sort)
[ $status -eq 0 ] && [ "$(asked)" = "$want" ] \
  && check "only missing packages are installed" yes || check "only missing packages are installed" no

# Everything installed: no package tool is run and nothing is printed.
db=(); for p in "${all_packages[@]}"; do db+=("$p install ok installed"); done
run_setup "${db[@]}"; status=$?
[ $status -eq 0 ] && [ ! -s "$work/apt.log" ] && [ ! -s "$work/out" ] \
  && check "a complete machine installs nothing" yes || check "a complete machine installs nothing" no

# A failing installer: the script fails and names the command.
FAKE_APT_INSTALL_STATUS=100 run_setup; status=$?
[ $status -ne 0 ] && grep -q "apt-get install" "$work/err" \
  && check "a failed install is reported" yes || check "a failed install is reported" no

# Not root: the package tools run through sudo.
FAKE_UID=1000 run_setup; status=$?
[ $status -eq 0 ] && grep -q '^sudo apt-get' "$work/apt.log.sudo" 2>/dev/null \
  && check "a user installs through sudo" yes || check "a user installs through sudo" no

# Named packages: only those that are missing are asked for, nothing of the list.
SETUP_ARGS="fonts-noto-mono fonts-noto-core" run_setup "fonts-noto-mono install ok installed"; status=$?
[ $status -eq 0 ] && [ "$(asked)" = "fonts-noto-core" ] \
  && check "named packages are installed in place of the list" yes || check "named packages are installed in place of the list" no

# The report tests read their PDFs back with pdftotext and pdftoppm.
printf '%s\n' "${all_packages[@]}" | grep -qx poppler-utils \
  && check "the PDF readers of the tests are in the list" yes || check "the PDF readers of the tests are in the list" no

echo "setup: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
