#!/usr/bin/env bash
# Installs what is missing, builds and starts Orbanta on its embedded default
# database (created on the first start).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec build/orbanta "$@"
