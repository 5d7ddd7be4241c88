#!/usr/bin/env bash
# scripts/install-desktop-entry writes an entry that handles "belura:" links with the given
# executable, and refuses an executable path that the Exec line cannot carry as is.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_DATA_HOME="$tmp/data" HOME="$tmp"

"$root/scripts/install-desktop-entry" --exec /opt/rivo/bin/rivo >/dev/null
entry="$tmp/data/applications/com.belura.rivo.desktop"
grep -qx 'Exec=/opt/rivo/bin/rivo %u' "$entry" || { echo "wrong Exec line"; cat "$entry"; exit 1; }
grep -qx 'MimeType=x-scheme-handler/belura;' "$entry" || { echo "no scheme handler"; exit 1; }
grep -qx 'Name=RIVO' "$entry" || { echo "no name"; exit 1; }

for bad in 'relative/rivo' '/opt/my rivo/rivo' '/opt/$(id)/rivo' '/opt/a%u'; do
  if "$root/scripts/install-desktop-entry" --exec "$bad" >/dev/null 2>&1; then
    echo "accepted $bad"; exit 1
  fi
done
echo ok
