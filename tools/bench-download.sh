#!/usr/bin/env bash
# Compares the updater's downloader with curl: one file (256 MiB by default) over loopback HTTPS from a
# local nginx, whole-process wall time and peak resident memory, best of several runs each.
#   bash tools/bench-download.sh [build folder]      (default: build)
#   RUNS=5 SIZE_MIB=512 bash tools/bench-download.sh
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
runs=${RUNS:-3}
size_mib=${SIZE_MIB:-256}

cmake --build "$build" --target fetchurl >/dev/null
fetchurl="$build/tools/fetchurl"

work=$(mktemp -d)
nginx_pid=""
cleanup() {
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/www" "$work/home"
head -c $((size_mib * 1024 * 1024)) /dev/urandom >"$work/www/big.bin"

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
source tools/local-https-server.sh
start_local_https_server "$work" "$port"
url="https://127.0.0.1:$port/big.bin"

# The downloader trusts the server through the platform's extra CA; its log stays in the work folder.
printf '[tls]\ncaFile=%s\n' "$work/ca.pem" >"$work/platform.ini"
export ZELVAR_PLATFORM_CONFIG="$work/platform.ini" HOME="$work/home" XDG_DATA_HOME="$work/home/data"
export XDG_CONFIG_HOME="$work/home/config" QT_LOGGING_RULES="*.debug=false"

# Prints "<seconds> <peak KiB>" of one run and checks the file.
measure() {
  rm -f "$work/out.bin"
  /usr/bin/time -f "%e %M" -o "$work/time.txt" "$@" >/dev/null 2>&1
  cmp -s "$work/out.bin" "$work/www/big.bin" || { echo "download differs: $*" >&2; exit 1; }
  cat "$work/time.txt"
}

best() { sort -n | head -1; }

curl_times=() fetch_times=()
for _ in $(seq "$runs"); do
  curl_times+=("$(measure curl -s --cacert "$work/ca.pem" -o "$work/out.bin" "$url")")
  fetch_times+=("$(measure "$fetchurl" "$url" "$work/out.bin")")
done

curl_best=$(printf '%s\n' "${curl_times[@]}" | best)
fetch_best=$(printf '%s\n' "${fetch_times[@]}" | best)
curl_mem=$(printf '%s\n' "${curl_times[@]}" | awk '{print $2}' | sort -n | tail -1)
fetch_mem=$(printf '%s\n' "${fetch_times[@]}" | awk '{print $2}' | sort -n | tail -1)
echo "file: $size_mib MiB over https://127.0.0.1 from nginx, best of $runs runs"
echo "curl:          ${curl_best%% *} s, peak ${curl_mem} KiB"
echo "QHttpDownLoadS: ${fetch_best%% *} s, peak ${fetch_mem} KiB"
awk -v a="${fetch_best%% *}" -v b="${curl_best%% *}" -v m="$fetch_mem" -v n="$curl_mem" \
  'BEGIN { printf "time ratio %.2f, memory ratio %.2f\n", (b > 0 ? a / b : 0), (n > 0 ? m / n : 0) }'
