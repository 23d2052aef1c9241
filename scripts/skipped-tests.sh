#!/usr/bin/env bash
# Names each test that a ctest run skipped, with its reason, from the JUnit
# file that `ctest --output-junit FILE` wrote:
#   scripts/skipped-tests.sh FILE [STAGE]
# A GoogleTest skip gives the message after its "Skipped" line; any other
# test (a script with SKIP_RETURN_CODE) the last line it printed. Prints
# nothing when no test was skipped.
set -euo pipefail
file=$1
stage=${2:-this stage}
[ -f "$file" ] || exit 0
awk -v stage="$stage" '
  function unxml(s) {
    gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s); gsub(/&apos;/, "\047", s)
    gsub(/&amp;/, "\\&", s)
    return s
  }
  function attr(line, name,   m) {
    if (match(line, name "=\"[^\"]*\"")) return unxml(substr(line, RSTART + length(name) + 2, RLENGTH - length(name) - 3))
    return ""
  }
  /<testcase / { name = attr($0, "name"); notrun = ($0 ~ /status="notrun"/); why = ""; last = ""; after = 0; next }
  notrun && /<skipped / { why = attr($0, "message") }
  notrun && /<system-out>/ { sub(/.*<system-out>/, ""); out = 1 }
  notrun && out {
    line = $0
    if (line ~ /<\/system-out>/) { sub(/<\/system-out>.*/, "", line); out = 0 }
    line = unxml(line)
    if (after && line != "" && gtest == "") gtest = line
    after = (line ~ /: Skipped$/)
    if (line != "" && line !~ /^\[/ && line !~ /^Note: Google Test filter/) last = line
  }
  /<\/testcase>/ {
    if (notrun) {
      reason = gtest != "" ? gtest : (last != "" ? last : why)
      if (n++ == 0) print "Skipped in " stage ":"
      print "  " name ": " reason
    }
    notrun = 0; gtest = ""; out = 0
  }
  END { if (n > 0) print n " skipped" }
' "$file"
