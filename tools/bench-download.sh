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

# A certificate authority and a server certificate for 127.0.0.1, made for this run only.
cat >"$work/openssl.cnf" <<'CNF'
[req]
distinguished_name = dn
prompt = no
x509_extensions = authority
[dn]
CN = bench local authority
[authority]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
[server]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = serverAuth
subjectAltName = IP:127.0.0.1
CNF
ec=(-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes)
openssl req -x509 -config "$work/openssl.cnf" "${ec[@]}" -keyout "$work/ca.key" -out "$work/ca.pem" -days 1 2>/dev/null
openssl req -new -config "$work/openssl.cnf" -subj /CN=127.0.0.1 "${ec[@]}" \
  -keyout "$work/server.key" -out "$work/server.csr" 2>/dev/null
openssl x509 -req -in "$work/server.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" -set_serial 2 -days 1 \
  -extfile "$work/openssl.cnf" -extensions server -out "$work/server.pem" 2>/dev/null

mkdir -p "$work/www" "$work/temp" "$work/home"
head -c $((size_mib * 1024 * 1024)) /dev/urandom >"$work/www/big.bin"

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat >"$work/nginx.conf" <<CONF
daemon off;
master_process off;
worker_processes 1;
pid "$work/nginx.pid";
error_log "$work/error.log" warn;
events { worker_connections 64; }
http {
  default_type application/octet-stream;
  access_log off;
  client_body_temp_path "$work/temp/body";
  proxy_temp_path "$work/temp/proxy";
  fastcgi_temp_path "$work/temp/fastcgi";
  uwsgi_temp_path "$work/temp/uwsgi";
  scgi_temp_path "$work/temp/scgi";
  server {
    listen 127.0.0.1:$port ssl;
    ssl_certificate "$work/server.pem";
    ssl_certificate_key "$work/server.key";
    root "$work/www";
  }
}
CONF
nginx_program=$(command -v nginx || echo /usr/sbin/nginx)
"$nginx_program" -p "$work/" -c "$work/nginx.conf" -e "$work/error.log" &
nginx_pid=$!
url="https://127.0.0.1:$port/big.bin"
for _ in $(seq 100); do
  curl -s --cacert "$work/ca.pem" -o /dev/null -r 0-0 "$url" && break
  sleep 0.1
done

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
