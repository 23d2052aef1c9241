#!/usr/bin/env bash
# Runs a Windows program under Wine and prints, after its output (line ends
# as on Linux), "status N" with its exit status.
"$(dirname "$0")/wine-run.sh" "$@" | tr -d '\r'
echo "status ${PIPESTATUS[0]}"
