#!/usr/bin/env bash
# Checks an HTML reference of the public headers, as the `doc` target writes
# it or as it is installed: Doxygen warned about nothing (an undocumented
# public member is a warning), every header in HEADERS has its page, titled
# as a program includes it (Prozel/NAME.h; a header without a file comment
# would have none, and its functions would go unchecked), every class page
# names its header as <Prozel/NAME.h>, and what a first program needs has
# its page.
#   scripts/check-reference.sh HTML HEADERS WARNINGS_LOG
# The build's are BUILD/doc/reference/html, BUILD/doc/include/Prozel and
# BUILD/doc/reference-warnings.log; an install's PREFIX/share/doc/prozel/reference
# and PREFIX/include/Prozel.
set -euo pipefail
html=$1
headers=$2
log=$3
failed=0
fail() {
  echo "check-reference: $*" >&2
  failed=1
}

[ -f "$html/index.html" ] || { echo "check-reference: no reference in $html (build the doc target)" >&2; exit 1; }
[ -f "$log" ] || { echo "check-reference: no Doxygen log $log" >&2; exit 1; }
if [ -s "$log" ]; then
  cat "$log" >&2
  fail "Doxygen warnings (above): document each public member with a /// comment"
fi

# Doxygen's page of a file: '_' doubled, then '.' as "_8".
page_of() { printf '%s.html' "$(printf '%s' "$1" | sed 's/_/__/g; s/\./_8/g')"; }

n=0
for h in "$headers"/*.h; do
  name=${h##*/}
  page=$html/$(page_of "$name")
  n=$((n + 1))
  if [ ! -f "$page" ]; then
    fail "$name has no page: its first comment must be a /// @file comment"
  elif ! grep -q "<title>[^<]*: Prozel/$name File Reference</title>" "$page"; then
    fail "$(page_of "$name") is not titled Prozel/$name"
  fi
done
[ "$n" -gt 0 ] || fail "no headers in $headers"

# Every class or struct page shows the include a program writes.
for page in "$html"/class*.html "$html"/struct*.html; do
  case ${page##*/} in *-members.html | classes.html) continue ;; esac
  inc=$(grep -o '#include &lt;[^&]*&gt;' "$page" || true)
  case $inc in
    "#include &lt;Prozel/"*.h"&gt;") ;;
    *) fail "${page##*/} shows '${inc:-no include line}' instead of #include <Prozel/...>" ;;
  esac
done

# need PAGE HEADER TEXT: PAGE exists, includes <Prozel/HEADER>, and has TEXT.
need() {
  local page=$html/$1
  if [ ! -f "$page" ]; then
    fail "no page $1"
    return
  fi
  grep -q "Prozel/$2" "$page" || fail "$1 does not name <Prozel/$2>"
  grep -q "$3" "$page" || fail "$1 does not have '$3'"
}
need classTForm.html Forms.h OnKeyDown
need structTFormDescription.html Forms.h Icon
need classTTimer.html ExtCtrls.h OnTimer
need classTApplication.html Forms.h Title
need structtextures_1_1Status.html load_status.h reason
need load__status_8h.html load_status.h kNotFound
need Messages_8h.html Messages.h VK_ESCAPE
need classTProzel.html Prozel.h MaKontekstGrafiki
need TextureDecoder_8h.html TextureDecoder.h ReadPicture
need Mipmapy_8h.html Mipmapy.h BudujMipmapy

[ "$failed" = 0 ] || exit 1
echo "check-reference: $html: $n headers, no warnings, every page with its <Prozel/...> include"
