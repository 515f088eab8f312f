#!/usr/bin/env bash
# Installs what is missing, builds and starts Orbanta on a demonstration
# database of its own: the folder demo/ of this repository, made with
# `orbanta-cli seed-demo --demo-passwords` on the first run. The plant's own
# data folder is not touched (build/orbanta started directly uses it).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh

demo="$PWD/demo"
db="$demo/veltrasoft/orbanta/bazy/ORBANTA_DB.FDB"
if [ ! -f "$db" ]; then
  mkdir -p "$(dirname "$db")"
  echo "Tworzenie bazy pokazowej: $db"
  if ! build/orbanta-cli seed-demo --database "$db" --demo-passwords >"$demo/konta.json"; then
    rm -f "$db"
    exit 1
  fi
fi

# "Pomoc" opens the user guide from the program folder, demo/ here.
if [ -f build/orbanta_podrecznik.pdf ]; then
  mkdir -p "$demo"
  ln -sf "$PWD/build/orbanta_podrecznik.pdf" "$demo/orbanta_podrecznik.pdf"
fi

# The demo's settings files and database live under demo/; no serwer.ini of
# the program folder can point it at the plant's server.
export ORBANTA_DATA_DIR="$demo"
export ORBANTA_PROGRAM_DIR="$demo"
exec build/orbanta "$@"
