#!/usr/bin/env bash
# The card, figure, user and framework code outside the window folders shows
# no dialog and reaches for no program-wide object: what it needs is handed
# to it (a database, a configuration, the messages or pickers interface, a
# record to note failures in). Lists every line that breaks this and exits
# with 1; nothing printed and 0 when the code keeps it.
set -euo pipefail
cd "$(dirname "$0")/.."

# Program-wide objects reached for, dialogs shown, window headers included,
# and the process-wide singletons and globals these replaced.
pattern='XDP\(\)|TXDorskPlus|TZeph_Dialog\b|QMessageBox|QFileDialog|QInputDialog|QDialog\b|\.exec\(\)'
pattern+='|#include "[^"]*/ui/|#include <QWidget>|#include <QtWidgets'
pattern+='|\blast_(esql|error|ecmt)\b|\bVS\(\)|\bAnalizaFiltr\(\)|\bAGTool\(\)|\bTMSCh\(\)|\bFR_Tool\(\)'

found=$(find cards oee users framework -type f \( -name '*.cpp' -o -name '*.h' \) -not -path '*/ui/*' -print0 \
    | sort -z | xargs -0 grep -nE "$pattern" || true)
if [ -n "$found" ]; then
    echo "Domain code reaching for the program or showing a dialog:" >&2
    echo "$found" >&2
    exit 1
fi
