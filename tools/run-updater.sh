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
mkdir -p "$work/www/files" "$work/package" "$work/data" "$work/markers"

# The package and the reply that offers it.
cp tools/sample-service/Setup.xml tools/sample-service/SampleAddOn.pkg "$work/package/"
build/tools/zelpak pack "$work/package" "$work/www/files/sample-addon.zpk" >/dev/null
size=$(stat -c %s "$work/www/files/sample-addon.zpk")
md5=$(md5sum "$work/www/files/sample-addon.zpk" | cut -d' ' -f1)
sed -e "s|@BASE@|$base|" -e "s|@SIZE@|$size|" -e "s|@MD5@|$md5|" tools/sample-service/reply.xml.in > "$work/www/reply.xml"

# nginx with a certificate made here, trusted by the updater through tls/caFile only.
source tools/local-https-server.sh
nginx_pid=""
trap '[ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null || true' EXIT
start_local_https_server "$work" "$port" "
    location = /check { alias \"$work/www/reply.xml\"; }
    location = /addons/get_addons.php { alias \"$work/www/reply.xml\"; }"

cat > "$work/platform.ini" <<INI
[services]
updateBase=$base
addonsBase=$base
[tls]
caFile=$work/ca.pem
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
