#!/usr/bin/env bash
# Installs what is missing, builds, starts a local Firebird server for the
# network tests and runs every test: first the normal build (build/), then
# the same tests built with AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/), and runs each fuzzing target for 15 seconds (build-fuzz/).
# `scripts/test.sh --quick` runs only the first.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-domain.sh
scripts/build.sh
ISC_PASSWORD="$(scripts/fbserver.sh)"
export ISC_PASSWORD
export ORBANTA_FB_SERVER=localhost
ctest --test-dir build --output-on-failure -j2
if [ "${1:-}" != "--quick" ]; then
  scripts/build-sanitized.sh
  ctest --test-dir build-asan --output-on-failure -j2
  scripts/fuzz.sh 15
fi
