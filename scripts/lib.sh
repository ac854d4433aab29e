# shellcheck shell=bash
# Shared by scripts/run, scripts/test and .ci/run: the package check and the build.
# Sourced, not run.

KD_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

kd_log() { printf '==> %s\n' "$*" >&2; }

# The packages of the given groups (build, test) from scripts/packages.
kd_packages() {
  local groups=" $* "
  awk -v groups="$groups" '!/^#/ && NF >= 2 && index(groups, " " $2 " ") { print $1 }' \
    "$KD_ROOT/scripts/packages"
}

# Installs whichever of the groups' packages are missing. Asks apt nothing when none are.
kd_ensure_packages() {
  local wanted missing=() pkg
  mapfile -t wanted < <(kd_packages "$@")
  local -A installed=()
  while read -r pkg; do
    installed[$pkg]=1
  done < <(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${wanted[@]}" 2>/dev/null |
           awk '$2 == "installed" { print $1 }')
  for pkg in "${wanted[@]}"; do
    [[ -n ${installed[$pkg]:-} ]] || missing+=("$pkg")
  done
  ((${#missing[@]})) || return 0

  kd_log "installing ${missing[*]}"
  local sudo=()
  if ((EUID != 0)); then
    command -v sudo >/dev/null || { kd_log "not root and no sudo: install ${missing[*]}"; return 1; }
    sudo=(sudo)
  fi
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Configures (always: quick when nothing changed, and it picks up folders that appeared since).
# The build in build/ that scripts/run starts and scripts/test tests: optimised as the package is,
# with the debug information a developer needs kept.
kd_developer_build=(Release "-DCMAKE_CXX_FLAGS_RELEASE=-O3 -g -DNDEBUG")

# kd_configure <dir> <build type> [cmake -D options...]
kd_configure() {
  local dir=$1 type=$2
  shift 2
  local generator=()
  [[ -f $dir/CMakeCache.txt ]] || generator=(-G Ninja)
  cmake -S "$KD_ROOT" -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
}

# Builds the given targets, or everything. kd_build <dir> [targets...]
kd_build() {
  local dir=$1
  shift
  local targets=()
  (($#)) && targets=(--target "$@")
  cmake --build "$dir" -j "${KD_JOBS:-$(nproc)}" "${targets[@]}"
}
