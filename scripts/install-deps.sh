#!/usr/bin/env bash
# Installs the Debian packages Rigsmith builds and runs with. Idempotent: quick when
# everything is present, runs apt-get update once when something is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev
  libgl-dev libegl-dev libgl1-mesa-dri mesa-utils-bin
  libglm-dev nlohmann-json3-dev libsimdjson-dev libboost1.81-dev
  libcurl4-openssl-dev libssl-dev libcpp-httplib-dev
  libsqlite3-dev libsqlitecpp-dev libfmt-dev libpng-dev zlib1g-dev
  postgresql-15 libpq-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core xvfb xauth
  clang-format-14 python3
)
# Other scripts name their own packages (install-clang.sh): then only those.
if (($# > 0)); then packages=("$@"); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
