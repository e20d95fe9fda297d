#!/usr/bin/env bash
# build_quillbox on trees that someone else configured first: each case makes
# a build/ the way a developer or an IDE might, builds a tiny project in it
# and checks that the build ran and which generator the tree ends up with.
set -uo pipefail
scripts=$(cd "$(dirname "$0")/../../scripts" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

make_project() {
  mkdir -p "$1"
  cat >"$1/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(tiny LANGUAGES NONE)
add_custom_target(stamp ALL COMMAND ${CMAKE_COMMAND} -E echo ${CMAKE_BUILD_TYPE} > built)
CMAKE
}

# A PATH without make, for the tree whose build tool is gone.
no_make=$work/no-make-bin
mkdir -p "$no_make"
for tool in cmake ninja awk sed rm grep cat nproc mkdir; do
  ln -s "$(command -v "$tool")" "$no_make/$tool"
done

failed=0
# name | how build/ is made beforehand | PATH for build_quillbox | expected generator
cases=(
  "plain cmake, Unix Makefiles|cmake -S . -B build -G 'Unix Makefiles'|$PATH|Unix Makefiles"
  "Makefiles tree, make not installed|cmake -S . -B build -G 'Unix Makefiles'|$no_make|Ninja"
  "Ninja Multi-Config|cmake -S . -B build -G 'Ninja Multi-Config'|$PATH|Ninja"
  "Ninja, Debug|cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug|$PATH|Ninja"
  "cache only, build files gone|cmake -S . -B build -G Ninja && rm build/build.ninja|$PATH|Ninja"
  "tree copied from another checkout|cmake -S ../other -B build -G Ninja|$PATH|Ninja"
  "empty folder|mkdir build|$PATH|Ninja"
  "no folder|true|$PATH|Ninja"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name prepare path generator <<<"$row"
  project=$work/case-$RANDOM$RANDOM
  make_project "$project/src"
  make_project "$project/other"
  (cd "$project/src" && eval "$prepare") >/dev/null 2>&1 || { echo "FAIL $name: could not prepare"; failed=1; continue; }
  output=$(cd "$project/src" && source "$scripts/build-tree.sh" &&
    PATH=$path BUILD_DIR=build BUILD_TYPE=Release build_quillbox 2>&1)
  status=$?
  got=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$project/src/build/CMakeCache.txt" 2>/dev/null)
  built=$(cat "$project/src/build/built" 2>/dev/null)
  # What it does is said before it is done: a first build is long and quiet.
  said=$(grep -c '^Building everything in build' <<<"$output")
  if [ $status -ne 0 ] || [ "$got" != "$generator" ] || [ "$built" != Release ] || [ "$said" != 1 ]; then
    echo "FAIL $name: exit $status, generator '$got' (want '$generator'), built '$built' (want 'Release')," \
      "$said lines saying what is built (want 1)"
    echo "$output" | tail -n 5
    failed=1
  else
    echo "ok   $name"
  fi
done
exit $failed
