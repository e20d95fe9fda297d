# Configures and builds a CMake tree of this checkout, whatever already lies
# in it: a tree a developer or an IDE made with another generator, of another
# build type or from another checkout. Sourced by run.sh, test.sh, bench.sh
# and the scripts, from the top of the checkout.
# shellcheck shell=bash

# The value of a cache entry NAME in CACHE, or nothing.
_cache_value() {
  awk -v name="$2" 'index($0, name ":") == 1 { sub(/^[^=]*=/, ""); print; exit }' "$1"
}

# Succeeds when the tree DIR may be configured again as it is: its cache was
# made from this checkout by a single-configuration generator whose build
# tool is here. Multi-configuration generators put the programs where none of
# the scripts look for them.
_tree_is_reusable() {
  local cache=$1/CMakeCache.txt home generator
  home=$(_cache_value "$cache" CMAKE_HOME_DIRECTORY)
  [ -n "$home" ] && [ "$home" -ef . ] || return 1
  generator=$(_cache_value "$cache" CMAKE_GENERATOR)
  case $generator in
    Ninja) command -v ninja >/dev/null ;;
    "Unix Makefiles") command -v make >/dev/null ;;
    *) return 1 ;;
  esac
}

# Succeeds when the tree DIR must run CMake's configure step for the
# definitions given (-DNAME=VALUE): it has no build files yet or one of them
# differs from its cache.
_tree_needs_configure() {
  local dir=$1 cache=$1/CMakeCache.txt arg name value cached
  shift
  [ -f "$dir/build.ninja" ] || [ -f "$dir/Makefile" ] || return 0
  for arg in "$@"; do
    case $arg in
      -D*=*) ;;
      *) continue ;;
    esac
    name=${arg#-D}
    value=${name#*=}
    name=${name%%=*}
    name=${name%%:*}
    cached=$(_cache_value "$cache" "$name")
    # The cache keeps compilers by their full path.
    case $name in
      CMAKE_*_COMPILER) [ "$value" = "${value#/}" ] && value=$(command -v "$value" || echo "$value") ;;
    esac
    [ "$cached" = "$value" ] || return 0
  done
  return 1
}

# configure_quillbox DIR TYPE [CMAKE-ARGUMENTS...]: makes DIR a configured tree
# of build type TYPE. A tree that cannot be reused loses its cache and is
# configured anew with Ninja; nothing else in it is removed.
configure_quillbox() {
  local dir=$1 type=$2
  shift 2
  local definitions=(-DCMAKE_BUILD_TYPE="$type" "$@")
  if [ -f "$dir/CMakeCache.txt" ] && ! _tree_is_reusable "$dir"; then
    echo "$dir: made by '$(_cache_value "$dir/CMakeCache.txt" CMAKE_GENERATOR)' from" \
      "$(_cache_value "$dir/CMakeCache.txt" CMAKE_HOME_DIRECTORY); configuring it anew with Ninja" >&2
    rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
  fi
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    echo "Configuring $dir ($type)..." >&2
    cmake -S . -B "$dir" -G Ninja "${definitions[@]}" >/dev/null || return 1
  elif _tree_needs_configure "$dir" "${definitions[@]}"; then
    echo "Configuring $dir ($type) again..." >&2
    # The tree's own generator, as its cache records it.
    cmake -S . -B "$dir" "${definitions[@]}" >/dev/null || return 1
  fi
}

# "about N minutes": how long a first build of CPU_MINUTES of compiling
# takes on this machine's cores.
_first_build_time() {
  local minutes=$((($1 + $(nproc) - 1) / $(nproc)))
  [ "$minutes" -eq 1 ] && echo "about a minute" || echo "about $minutes minutes"
}

# Configures and builds a tree; BUILD_DIR and BUILD_TYPE pick which, and
# BUILD_TARGETS what to build (everything when empty). Further arguments go
# to CMake's configure step.
build_quillbox() {
  local dir=${BUILD_DIR:-build} type=${BUILD_TYPE:-Release} targets=()
  read -r -a targets <<<"${BUILD_TARGETS:-}"
  # Measured: the program and its screenshot tool take 2.5 minutes of CPU
  # time, everything with the tests and benchmarks 7.
  local first='' cpu=7
  [ ${#targets[@]} -eq 0 ] || cpu=3
  [ -f "$dir/CMakeCache.txt" ] || first=" ($(_first_build_time "$cpu") the first time)"
  configure_quillbox "$dir" "$type" "$@" || return 1
  # On standard error: the callers that want quiet send the build's own output away.
  echo "Building ${targets[*]:-everything} in $dir$first..." >&2
  cmake --build "$dir" --parallel "$(nproc)" ${targets[@]:+--target "${targets[@]}"}
}
