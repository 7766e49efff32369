#!/bin/sh
# Installs the built library into a scratch prefix, compiles the C host against what
# was installed and runs it on the repository's data folder.
set -e
build=$1; here=$2; data=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
pc=$(find "$prefix" -name qxbcr.pc | head -n1)
export PKG_CONFIG_PATH=$(dirname "$pc")
flags=""
# A library built with the sanitizers needs a host built with them.
if grep -q 'QX_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
  flags="-fsanitize=address,undefined"
fi
cc -std=c11 -Wall -Wextra -Werror $flags "$here/host.c" -o "$prefix/host" $(pkg-config --cflags --libs qxbcr)
libdir=$(pkg-config --variable=libdir qxbcr)
LD_LIBRARY_PATH="$libdir" "$prefix/host" "$(pkg-config --variable=datadir qxbcr)" "$prefix"
