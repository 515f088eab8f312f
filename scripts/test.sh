#!/usr/bin/env bash
# Installs what is missing, builds, starts a local Firebird server for the
# network tests and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
ISC_PASSWORD="$(scripts/fbserver.sh)"
export ISC_PASSWORD
export ORBANTA_FB_SERVER=localhost
ctest --test-dir build --output-on-failure -j2
