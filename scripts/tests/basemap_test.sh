#!/usr/bin/env bash
# Runs scripts/basemap over temporary data roots with a stand-in npm first on
# PATH: it records each call and packs a small hand-made topology in the
# package's form (or fails as an unreachable registry does). GDAL's own
# ogr2ogr clips and ogrinfo reads back what was written.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
basemap="$here/../basemap"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0

mkdir -p "$work/bin" "$work/package/package"
cp "$here/data/countries-small.json" "$work/package/package/countries-10m.json"
cp "$here/data/countries-small.json" "$work/package/package/countries-50m.json"
tar -czf "$work/world-atlas-2.0.2.tgz" -C "$work/package" package
cat > "$work/bin/npm" <<'STUB'
#!/usr/bin/env bash
echo "npm $*" >> "$FAKE_NPM_LOG"
if [ -n "${FAKE_NPM_FAIL:-}" ]; then
  echo "npm error code EAI_AGAIN" >&2
  echo "npm error request to the registry failed, reason: getaddrinfo EAI_AGAIN" >&2
  exit 1
fi
[ "$1" = pack ] && [ "$2" = world-atlas@2.0.2 ] && cp "$FAKE_NPM_TARBALL" .
STUB
chmod +x "$work/bin/npm"

# run_basemap <data root>: runs the script over that data root.
run_basemap() {
  rm -f "$work/npm.log"; touch "$work/npm.log"
  KOVRA_HOME="$1" FAKE_NPM_LOG="$work/npm.log" FAKE_NPM_TARBALL="$work/world-atlas-2.0.2.tgz" \
    PATH="$work/bin:$PATH" bash "$basemap" > "$work/out" 2> "$work/err"
}

# Every file under a folder with its checksum, hidden ones included.
snapshot() { (cd "$1" && find . -type f -exec md5sum {} + | sort; find . | sort); }

check() {
  local name=$1 ok=$2
  if [ "$ok" = yes ]; then passed=$((passed + 1)); echo "ok: $name"
  else failed=$((failed + 1)); echo "FAILED: $name"; sed 's/^/  out: /' "$work/out"; sed 's/^/  err: /' "$work/err"; sed 's/^/  npm: /' "$work/npm.log"; fi
}

# A new data root gets both geosets over clipped tables GDAL reads: the land
# inside the main map's box stays, the land beyond it is cut off (France at 47°N,
# India whole).
root="$work/new"
run_basemap "$root"; status=$?
maps="$root/Maps"
names=$(ogrinfo -ro -al -q "$maps/BaseMap/Land.tab" 2>/dev/null | sed -n 's/^ *name (String) = //p' | sort | tr '\n' ,)
extent=$(ogrinfo -ro -so "$maps/BaseMap/Land.tab" Land 2>/dev/null | sed -n 's/^Extent: //p')
[ $status -eq 0 ] && [ -f "$maps/MainMap.gst" ] && [ -f "$maps/Uk.gst" ] \
  && grep -qF '"\TABLE\1\FILE" = "BaseMap\Land.tab"' "$maps/MainMap.gst" \
  && grep -qF '"\TABLE\1\FILE" = "BaseMap\Overview.tab"' "$maps/Uk.gst" \
  && [ "$names" = "France,United Kingdom," ] && [ "$extent" = "(-5.700000, 47.000000) - (6.921569, 58.600000)" ] \
  && [ -z "$(find "$maps" -name '.basemap.*')" ] \
  && check "a data root without maps gets a clipped base map" yes || check "a data root without maps gets a clipped base map" no
echo "  tables: $names extent: $extent"

# Run again: the map is there, so nothing is fetched and nothing changes.
before=$(snapshot "$root")
run_basemap "$root"; status=$?
[ $status -eq 0 ] && [ ! -s "$work/npm.log" ] && [ "$(snapshot "$root")" = "$before" ] \
  && check "a second run changes nothing" yes || check "a second run changes nothing" no

# A user's own maps (any geoset, any case) are never touched, nor is anything fetched.
root="$work/user"
mkdir -p "$root/Maps/Roads"
printf '!GEOSET\n' > "$root/Maps/Mine.GST"
printf 'their table\n' > "$root/Maps/Roads/roads.tab"
before=$(snapshot "$root")
run_basemap "$root"; status=$?
[ $status -eq 0 ] && [ ! -s "$work/npm.log" ] && [ "$(snapshot "$root")" = "$before" ] \
  && check "a data root with maps is left as it was" yes || check "a data root with maps is left as it was" no

# A folder of the tables' name that the script did not make is not replaced.
root="$work/foreign"
mkdir -p "$root/Maps/BaseMap"
printf 'theirs\n' > "$root/Maps/BaseMap/Land.tab"
before=$(snapshot "$root")
run_basemap "$root"; status=$?
[ $status -ne 0 ] && [ "$(snapshot "$root")" = "$before" ] && grep -q "not one this script made" "$work/err" \
  && check "a foreign tables folder is left as it was" yes || check "a foreign tables folder is left as it was" no

# An unreachable registry: one clear line, a failing status, nothing left behind.
root="$work/offline"
FAKE_NPM_FAIL=1 run_basemap "$root"; status=$?
[ $status -ne 0 ] && [ "$(wc -l < "$work/err")" -eq 1 ] && grep -q "npm registry cannot be reached" "$work/err" \
  && grep -q "starts without a base map" "$work/err" && [ -z "$(find "$root/Maps" -mindepth 1)" ] \
  && check "an unreachable registry fails soft" yes || check "an unreachable registry fails soft" no

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
