#!/usr/bin/env bash
# ./run in a clone, then in the same clone moved elsewhere: the second ./run sets the build
# directory up afresh for the new place (CMake refuses a cache made for another path),
# points the INI's paths at the new place and starts the program there; a third ./run
# configures nothing. The clone carries the real ./run and scripts/configure with a tiny
# stand-in project, so no test builds the whole program.
set -euo pipefail
src="$(cd "$(dirname "$0")/../.." && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

a="$tmp/a/quendel"
mkdir -p "$a/scripts"
cp "$src/run" "$a/run"
cp "$src/scripts/configure" "$a/scripts/configure"
printf '#!/usr/bin/env bash\nexit 0\n' >"$a/scripts/setup" # the packages are the real setup's business
chmod +x "$a/run" "$a/scripts/configure" "$a/scripts/setup"
cat >"$a/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(standin LANGUAGES CXX)
add_executable(quendel main.cpp)
CMAKE
cat >"$a/main.cpp" <<'CPP'
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
int main()
{
    std::ifstream ini("MITGLIED.INI");
    std::string line, dbf;
    while (std::getline(ini, line))
        if (line.rfind("DBF=", 0) == 0)
            dbf = line.substr(4);
    std::cout << "quendel gestartet in " << std::filesystem::current_path().string() << " mit " << dbf << "\n";
}
CPP
(cd "$a" && git init -q && git add -A && git -c user.name=t -c user.email=t@t commit -qm clone)
git clone -q "$a" "$tmp/clone"
a="$tmp/clone"

out="$("$a/run" 2>&1)" || fail "first ./run: $out"
grep -q "Neue Einstellungsdatei $a/arbeit/MITGLIED.INI" <<<"$out" || fail "no new INI: $out"
grep -q "quendel gestartet in $a/arbeit mit $a/daten/" <<<"$out" || fail "not started on the data: $out"

b="$tmp/elsewhere/quendel"
mkdir -p "$(dirname "$b")"
mv "$a" "$b"
out="$("$b/run" 2>&1)" || fail "./run after the move: $out"
grep -q "Das Build-Verzeichnis build/ wurde für $a angelegt; es wird für $b neu eingerichtet." <<<"$out" ||
    fail "no fresh build directory: $out"
grep -q "Die Pfade in $b/arbeit/MITGLIED.INI zeigen jetzt auf $b (vorher $a)." <<<"$out" || fail "no INI rewrite: $out"
grep -q "quendel gestartet in $b/arbeit mit $b/daten/" <<<"$out" || fail "not started on the moved data: $out"
grep -q "^DBF=$b/daten/$" "$b/arbeit/MITGLIED.INI" || fail "INI: $(cat "$b/arbeit/MITGLIED.INI")"
grep -q "^Ueberga=$b/arbeit/uebergabe/$" "$b/arbeit/MITGLIED.INI" || fail "INI: $(cat "$b/arbeit/MITGLIED.INI")"

# A warm start configures nothing: the cache stays as it was.
touch -d '2000-01-01' "$b/build/CMakeCache.txt"
out="$("$b/run" 2>&1)" || fail "warm ./run: $out"
grep -q "quendel gestartet in $b/arbeit" <<<"$out" || fail "warm start: $out"
[ "$(stat -c %Y "$b/build/CMakeCache.txt")" = "$(date -d '2000-01-01' +%s)" ] || fail "the warm ./run configured again"
if grep -q "Build-Verzeichnis\|Die Pfade" <<<"$out"; then fail "warm start said more: $out"; fi
echo "ok"
