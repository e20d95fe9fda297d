#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) in build-fuzz and runs
# each for SECONDS seconds from its seed corpus in fuzz/corpus/<target>/.
# Usage: scripts/fuzz.sh SECONDS [target...]   (targets: the names in fuzz/)
# New inputs go to build-fuzz/corpus/, crashes to build-fuzz/artifacts/; the
# script fails when any target finds one.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source scripts/build-tree.sh
seconds=${1:?usage: scripts/fuzz.sh SECONDS [target...]}
shift
dir=${QUILLBOX_FUZZ_DIR:-build-fuzz}
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(preference_document tool_handle source_text styling_pass index_file include_rename)

ensure_packages "${BUILD_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"
configure_quillbox "$dir" RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DQUILLBOX_FUZZ=ON -DQUILLBOX_BUILD_TESTS=OFF -DQUILLBOX_BUILD_BENCH=OFF
cmake --build "$dir" --parallel "$(nproc)" --target "${targets[@]/#/fuzz-}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0}
mkdir -p "$dir/artifacts"
failed=()
for target in "${targets[@]}"; do
  mkdir -p "$dir/corpus/$target"
  echo "== fuzz-$target for ${seconds}s"
  if ! "$dir/fuzz/fuzz-$target" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$dir/artifacts/$target-" "$dir/corpus/$target" "fuzz/corpus/$target" \
      >"$dir/fuzz-$target.log" 2>&1; then
    failed+=("$target")
    tail -n 40 "$dir/fuzz-$target.log"
  fi
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$dir/fuzz-$target.log" | tr '\n' ' ' || true
  echo
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found faults in: ${failed[*]} (inputs in $dir/artifacts/)" >&2
  exit 1
fi
echo "fuzzing: nothing found"
