#!/usr/bin/env bash
# Starts the Firebird server on localhost (port 3050) unless it is running,
# and prints the administrator password the package set at installation.
set -euo pipefail
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

listening() { (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; }

if ! listening; then
  $sudo sh -c '/usr/sbin/firebird >/tmp/orbanta-fbserver.log 2>&1 &'
  for _ in $(seq 1 50); do
    listening && break
    sleep 0.2
  done
fi
listening || { echo "Serwer Firebird nie wystartował (zob. /tmp/orbanta-fbserver.log)" >&2; exit 1; }
$sudo sed -n 's/^ISC_PASSWORD="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' /etc/firebird/3.0/SYSDBA.password
