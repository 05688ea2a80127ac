#!/usr/bin/env bash
# Runs the updater's main job, a manual update check ("-updater -type "Update List""), against the
# local sample update service: nginx on 127.0.0.1 over HTTPS with a certificate made here and
# trusted through the platform settings, offering one add-on package made with the zelpak tool.
# Everything lives in build/sample-service/; the system installer is the project's stand-in.
# Without a display the windows go to a virtual one (xvfb-run).
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD

bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target updater zelpak zelvar-installer

port=${SAMPLE_SERVICE_PORT:-18443}
base="https://127.0.0.1:$port"
work=$top/build/sample-service
rm -rf "$work"
mkdir -p "$work/www/files" "$work/package" "$work/temp" "$work/data" "$work/markers"

# The package and the reply that offers it.
cp tools/sample-service/Setup.xml tools/sample-service/SampleAddOn.pkg "$work/package/"
build/tools/zelpak pack "$work/package" "$work/www/files/sample-addon.zpk" >/dev/null
size=$(stat -c %s "$work/www/files/sample-addon.zpk")
md5=$(md5sum "$work/www/files/sample-addon.zpk" | cut -d' ' -f1)
sed -e "s|@BASE@|$base|" -e "s|@SIZE@|$size|" -e "s|@MD5@|$md5|" tools/sample-service/reply.xml.in > "$work/www/reply.xml"

# A self-signed certificate for 127.0.0.1, trusted by the updater through tls/caFile only.
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj "/CN=127.0.0.1" \
  -addext "subjectAltName=IP:127.0.0.1" -addext "basicConstraints=critical,CA:TRUE" \
  -keyout "$work/server.key" -out "$work/server.pem" 2>/dev/null

cat > "$work/nginx.conf" <<CONF
daemon off;
master_process off;
worker_processes 1;
pid "$work/nginx.pid";
error_log "$work/error.log" warn;
events { worker_connections 64; }
http {
    default_type application/octet-stream;
    access_log "$work/access.log";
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
        location = /check { alias "$work/www/reply.xml"; }
        location = /addons/get_addons.php { alias "$work/www/reply.xml"; }
    }
}
CONF
nginx -c "$work/nginx.conf" -p "$work" &
nginx_pid=$!
trap 'kill $nginx_pid 2>/dev/null || true' EXIT

cat > "$work/platform.ini" <<INI
[services]
updateBase=$base
addonsBase=$base
[tls]
caFile=$work/server.pem
[updater]
dataFolder=$work/data
[reader]
markerFolder=$work/markers
settingsFile=$work/reader-settings.ini
preferencesFile=$work/preferences.ini
layoutSwitchFile=$work/no-layout-switch.plist
[installer]
historyFile=$work/InstallHistory.plist
INI
# The reader's debug mode is on, so the updater keeps its log.
printf '[Preferences]\nGeneral\\bDebugMode=1\n' > "$work/reader-settings.ini"
export ZELVAR_PLATFORM_CONFIG=$work/platform.ini

run=(build/updater/updater -updater -type "Update List" -version 11.0.0.1)
if [ -z "${DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ]; then
  run=(xvfb-run -a "${run[@]}")
fi
echo "== ${run[*]}"
"${run[@]}" && status=0 || status=$?
echo "== the updater ended with $status; its log and downloads are under $work/data, the service's log is $work/access.log"
exit "$status"
