#!/usr/bin/env bash
# Runs scripts/setup as a new machine would meet it: stand-ins for dpkg-query,
# apt-get, sudo and id come first on PATH, a small file plays the package
# database, and the stand-in installer records what it was asked for. PATH
# holds only those and the few tools the script uses, so the commands it
# looks for (npm) are absent unless a case puts them there. Each case checks
# that exactly the missing packages are asked for.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
setup="$here/../setup"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0

# The script's own package list, read from its PACKAGES=( ... ) block.
mapfile -t all_packages < <(bash -c 'eval "$(sed -n "/^PACKAGES=(/,/^)/p" "$1")"; printf "%s\n" "${PACKAGES[@]}"' _ "$setup")
# Its commands wanted on PATH, as "command package" lines.
mapfile -t all_commands < <(bash -c 'eval "$(sed -n "/^COMMANDS=(/,/^)/p" "$1")"; printf "%s\n" "${COMMANDS[@]}"' _ "$setup")
command_packages=(); for entry in "${all_commands[@]}"; do command_packages+=("${entry#* }"); done
bash_path=$(command -v bash)
mkdir -p "$work/sys"
for tool in bash awk grep; do ln -s "$(command -v "$tool")" "$work/sys/$tool"; done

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
# Package names in $SETUP_ARGS are passed to the script; $EXTRA_PATH is a
# folder of further commands on PATH.
run_setup() {
  printf '%s\n' "$@" > "$work/db"
  rm -f "$work/apt.log" "$work/apt.log.sudo"; touch "$work/apt.log"
  # shellcheck disable=SC2086 # SETUP_ARGS holds several words on purpose
  FAKE_DPKG_DB="$work/db" FAKE_APT_LOG="$work/apt.log" PATH="$work/bin:$work/sys${EXTRA_PATH:+:$EXTRA_PATH}" \
    "$bash_path" "$setup" ${SETUP_ARGS:-} > "$work/out" 2> "$work/err"
}

# The packages the stand-in installer was asked to install, sorted.
asked() { sed -n 's/^apt-get install -y -q --no-install-recommends //p' "$work/apt.log" | tr ' ' '\n' | sed '/^$/d' | sort; }

check() {
  local name=$1 ok=$2
  if [ "$ok" = yes ]; then passed=$((passed + 1)); echo "ok: $name"
  else failed=$((failed + 1)); echo "FAILED: $name"; sed 's/^/  out: /' "$work/out"; sed 's/^/  err: /' "$work/err"; sed 's/^/  apt: /' "$work/apt.log"; fi
}

# A database that knows none of the packages and no npm on PATH: every
# package is asked for, and those of the commands.
run_setup; status=$?
want=$(printf '%s\n' "${all_packages[@]}" "${command_packages[@]}" | sort)
[ $status -eq 0 ] && [ "$(asked)" = "$want" ] && grep -q '^apt-get update' "$work/apt.log" \
  && check "unknown packages are all installed" yes || check "unknown packages are all installed" no

mkdir -p "$work/node"; printf '#!/bin/sh\n' > "$work/node/npm"; chmod +x "$work/node/npm"

# Half installed, one removed with its configuration left, npm on PATH: the
# rest is asked for.
db=(); rest=()
for i in "${!all_packages[@]}"; do
  p=${all_packages[$i]}
  if [ $((i % 2)) -eq 0 ]; then db+=("$p install ok installed"); else rest+=("$p"); fi
done
db+=("${rest[0]} deinstall ok config-files")
EXTRA_PATH="$work/node" run_setup "${db[@]}"; status=$?
want=$(printf '%s\n' "${rest[@]}" | sort)
[ $status -eq 0 ] && [ "$(asked)" = "$want" ] \
  && check "only missing packages are installed" yes || check "only missing packages are installed" no

# Everything installed, npm from elsewhere (a Node.js of its own, whose
# package is not Debian's npm): no package tool is run and nothing is printed.
db=(); for p in "${all_packages[@]}"; do db+=("$p install ok installed"); done
EXTRA_PATH="$work/node" run_setup "${db[@]}"; status=$?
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

# Every tool the base map checks for is on a machine that ran the setup:
# from a package of the list, a command of the setup, or the base system.
basemap_tools=$(sed -n 's/^for tool in \(.*\); do$/\1/p' "$here/../basemap")
ok=yes; [ -n "$basemap_tools" ] || ok=no
for tool in $basemap_tools; do
  case $tool in
    ogr2ogr) printf '%s\n' "${all_packages[@]}" | grep -qx gdal-bin || ok=no ;;
    tar) ;;  # essential in Debian
    *) printf '%s\n' "${all_commands[@]}" | grep -q "^$tool " || ok=no ;;
  esac
done
check "the base map's tools are installed by the setup" $ok

# The report tests read their PDFs back with pdftotext and pdftoppm.
printf '%s\n' "${all_packages[@]}" | grep -qx poppler-utils \
  && check "the PDF readers of the tests are in the list" yes || check "the PDF readers of the tests are in the list" no

echo "setup: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
