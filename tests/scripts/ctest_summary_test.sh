#!/usr/bin/env bash
# ./test's report: a skipped test is listed with the reason it gave, and ctest's summary
# comes last, after the lists of skipped and failed tests.
set -euo pipefail
src="$(cd "$(dirname "$0")/../.." && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
cat >"$tmp/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(report NONE)
enable_testing()
add_test(NAME Fixture.Skips COMMAND sh -c "echo '[ RUN      ] Fixture.Skips'; echo 'x_test.cpp:3: Skipped'; echo 'Beispieldaten fehlen: ../shared/fixtures'; echo '[  SKIPPED ] Fixture.Skips'")
set_tests_properties(Fixture.Skips PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
add_test(NAME Plain.Passes COMMAND true)
add_test(NAME Plain.Fails COMMAND false)
CMAKE
cmake -S "$tmp" -B "$tmp/build" -G Ninja >/dev/null
cd "$tmp/build"
set +e
out="$(ctest -j 2 --output-junit "$PWD/ctest-junit.xml" 2>&1 | "$src/scripts/ctest-summary" ctest-junit.xml)"
set -e
grep -q "^  Fixture.Skips: Beispieldaten fehlen: ../shared/fixtures$" <<<"$out" || fail "no reason: $out"
grep -q "Plain.Fails" <<<"$out" || fail "the failed test is not named: $out"
last="$(grep -v '^$' <<<"$out" | tail -n 2)"
grep -q "^67% tests passed, 1 tests failed out of 3" <<<"$last" || fail "summary not last: $out"
grep -q "^Total Test time" <<<"$(tail -n 1 <<<"$last")" || fail "summary not last: $out"
echo ok
