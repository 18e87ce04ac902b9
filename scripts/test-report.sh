#!/usr/bin/env bash
# The checker's HTML report seen in a real browser: a page of fixture cases
# (a clean crown, a crown whose margin line runs round its cap with a
# spike, hostile names), and the checker's own report of examples/ and of
# the spiked and swapped geometry fixtures, each validated (tidy, each SVG
# parsed by xmllint, its structure parsed), rendered by headless Chromium,
# and the picture itself checked: the margin line's colour where the margin
# points project, the finding colour at points with findings, the spike 50 m
# off held at its frame's edge in the finding colour while the crown keeps
# a fair share of its frame, nothing outside the frames. Then the figures: writing
# 1 000 cases, the page and drawing time of a product of 200 000 facets,
# and the checker on a folder of 1 000 cases with the report and without
# (the aim is at most twice the time; more than three times fails). The files stay in build/report-test/out.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/install-deps.sh chromium tidy libxml2-utils
# shellcheck source=scripts/lib/chromium.sh
. scripts/lib/chromium.sh

build_dir=build/report-test
jobs=$(( $(nproc) < 2 ? $(nproc) : 2 ))
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DDAZ_BUILD_TESTS=ON \
  -DDAZ_BUILD_BENCHMARKS=OFF -DDAZ_WERROR=ON >/dev/null
cmake --build "$build_dir" --target report_tests report_page_fixture report_case_points \
  daz-izezovivadezurid-check --parallel "$jobs"
"$build_dir/tests/report_tests" --gtest_brief=1

out=$PWD/$build_dir/out
rm -rf "$out"
mkdir -p "$out"
fixture=$build_dir/tests/report_page_fixture
checker=$build_dir/src/check/daz-izezovivadezurid-check
check=(python3 tests/report/report_page_check.py)

# check_page PAGE POINTS [--held] [--texts TEXT...]: valid HTML (tidy),
# every SVG well-formed XML (xmllint), links and labels; then the page
# rendered by Chromium and the picture checked against the margin points of
# POINTS (--held: some point lies far off and must be held at the edge of
# its frame in the finding colour, the mesh keeping its size).
check_page() {
  local page=$1 points=$2 held=()
  shift 2
  if [ "${1:-}" = --held ]; then
    held=(--held)
    shift
  fi
  local svgs=$page.svgs
  mkdir -p "$svgs"
  if ! tidy -q -e "$page" >"$page.tidy.log" 2>&1 || [ -s "$page.tidy.log" ]; then
    cat "$page.tidy.log"
    echo "tidy finds faults in $page" >&2
    exit 1
  fi
  "${check[@]}" svgs "$page" "$svgs" >/dev/null
  xmllint --noout "$svgs"/*.svg
  "${check[@]}" structure "$page" "$@"
  # The same width for both runs, so that the layout read from the probed
  # page is the layout of the screenshot, whose window takes the whole page.
  "${check[@]}" probe "$page" "$page.probe.html"
  chromium_render --window-size=1000,1000 --dump-dom "file://$page.probe.html" >"$page.dom.html"
  local height
  height=$(sed -n 's/.*data-page-height="\([0-9]*\)".*/\1/p' "$page.dom.html")
  chromium_render --window-size="1000,${height:?the probe gave no page height}" \
    --screenshot="$page.png" "file://$page" >/dev/null
  "${check[@]}" picture "$page.dom.html" "$page.png" "$points" "${held[@]}"
}

echo "== the fixture page: markup, then the picture in Chromium"
page=$out/fixture.html
"$fixture" "$page"
check_page "$page" "$page.points.json"

echo "== the checker's report of examples/ and of a spiked and a swapped case"
geometry=(tests/fixtures/geometry/spike tests/fixtures/geometry/swapped-pts)
for set in examples geometry; do
  # The spike lies 50 m off: its views are framed on the crowns, the spike
  # held at their edge.
  held=()
  if [ "$set" = examples ]; then paths=(examples); else paths=("${geometry[@]}") held=(--held); fi
  page=$out/checker-$set.html
  status=0
  "$checker" --report "$page" "${paths[@]}" >"$out/checker-$set.txt" || status=$?
  if ((status > 1)); then
    echo "the checker failed (status $status) on ${paths[*]}" >&2
    exit 1
  fi
  "$build_dir/tests/report_case_points" "${paths[@]}" >"$page.points.json"
  check_page "$page" "$page.points.json" "${held[@]}" --texts
done
# Once the checker finds the spike, its point must be drawn in the finding
# colour (the picture check then looks for it); until then the fixture
# page above is what shows the finding colour at a spike.
if grep -q 'margin-line-spike' "$out/checker-geometry.txt"; then
  python3 -c 'import json, sys
marked = [p for p in json.load(open(sys.argv[1])) if p["marked"]]
sys.exit(0 if marked else "the spike found, but no margin point marked in the drawing")' \
    "$out/checker-geometry.html.points.json"
  echo "the spike's point checked in the finding colour on the checker's page"
else
  echo "the checker finds no margin-line-spike yet: the finding colour checked on the fixture page only"
fi

echo "== figures"
"$fixture" "$out/1000-cases.html" 1000 20000
"$fixture" "$out/200000-facets.html" 1 200000
size=$(stat -c %s "$out/200000-facets.html")
echo "a product of 200 000 facets: page of $size bytes"
if ((size >= 2 * 1024 * 1024)); then
  echo "the page of one product of 200 000 facets passes 2 MiB" >&2
  exit 1
fi
# Chromium's own clock, read by the probe once the page is parsed and laid
# out; painting the drawings follows.
layout_ms() {
  "${check[@]}" probe "$1" "$1.probe.html"
  chromium_render --window-size=1000,1000 --dump-dom "file://$1.probe.html" |
    sed -n 's/.*data-layout-ms="\([0-9]*\)".*/\1/p'
}
echo "Chromium: the fixture page laid out in $(layout_ms "$out/fixture.html") ms, the product of 200 000 facets" \
  "in $(layout_ms "$out/200000-facets.html") ms, the 1 000 cases in $(layout_ms "$out/1000-cases.html") ms"
seconds() { date +%s.%N; }
start=$(seconds)
chromium_render --window-size=1000,1000 --screenshot="$out/200000-facets.png" \
  "file://$out/200000-facets.html" >/dev/null
end=$(seconds)
awk -v a="$start" -v b="$end" \
  'BEGIN { printf "Chromium: the product of 200 000 facets opened and drawn in %.2f s, start included\n", b - a }'

echo "== the checker on 1 000 cases, with and without the report"
# One crown each, of a mesh of 8 000 facets (a scan has some 50 000 to
# 200 000, whose reading then outweighs the report more), linked to one file.
many=$out/1000-case-folder
mkdir -p "$many"
python3 tests/report/make_cap_stl.py 8000 "$many/cap.stl"
for i in $(seq -w 1 1000); do
  mkdir -p "$many/$i"
  ln "$many/cap.stl" "$many/$i/11.stl"
  cp tests/fixtures/geometry/spike/11.pts "$many/$i/11.pts"
  cat >"$many/$i/case.json" <<'CASE'
{"case_name": "Crown", "machine": "WNC", "material": "ZIRCONIUM", "material_brand_reference": "zige",
 "products": [{"product_type": "Crown", "tooth_iso_number": [11], "color": "A2",
  "bounding_box": [-5, -5, 0, 5, 5, 8], "stl": "11.stl", "pts": "11.pts"}]}
CASE
done
cases=$(find "$many" -name '*.json' | wc -l)
# The better of two runs each, so that a neighbour's burst of work on a
# shared machine does not decide.
best_of_two() {
  local best="" t
  for _ in 1 2; do
    start=$(seconds)
    "$@" >/dev/null || (($? == 1))
    end=$(seconds)
    t=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')
    if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
  done
  echo "$best"
}
plain=$(best_of_two "$checker" "$many")
with_report=$(best_of_two "$checker" --report "$out/1000-case-folder.html" "$many")
report_size=$(stat -c %s "$out/1000-case-folder.html")
echo "$cases cases: checked in $plain s, with the report ($report_size bytes) in $with_report s"
# The aim is at most twice the check alone: about 1.5 times for these
# crowns on a quiet machine of two cores, 2.1 for copies of the small
# example case. Timings on a shared machine vary by more than the
# difference, so the ratio is shown, and only a page that costs more than
# three times the check fails the stage, as a regression.
ratio=$(awk -v a="$plain" -v b="$with_report" 'BEGIN { printf "%.2f", b / a }')
if awk -v r="$ratio" 'BEGIN { exit !(r <= 2) }'; then
  echo "the report takes $ratio times the check alone: within twice"
else
  echo "the report takes $ratio times the check alone: NOT within twice, the aim"
fi
if ! awk -v r="$ratio" 'BEGIN { exit !(r <= 3) }'; then
  echo "writing the report takes more than three times the time of the check alone" >&2
  exit 1
fi
"${check[@]}" structure "$out/1000-case-folder.html" --texts >/dev/null
echo "report test passed"
