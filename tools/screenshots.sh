#!/usr/bin/env bash
# Renders every updater dialog, filled with sample modules, in the light and in the dark
# appearance into build/screenshots/<dialog>-light.png and <dialog>-dark.png, for a person to
# look at. Runs offscreen: no display is needed.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target dialogshots

out=$top/build/screenshots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

for appearance in light dark; do
  style=Light
  [ "$appearance" = dark ] && style=Dark
  printf '[General]\nAppleInterfaceStyle=%s\n' "$style" >"$work/GlobalPreferences-$appearance.ini"
  cat >"$work/platform-$appearance.ini" <<INI
[appearance]
styleFile=$work/GlobalPreferences-$appearance.ini
[updater]
dataFolder=$work/data
[reader]
settingsFile=$work/reader-settings.ini
preferencesFile=$work/preferences.plist
INI
  # A private HOME keeps the run away from the user's own settings.
  HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/share QT_QPA_PLATFORM=offscreen \
    ZELVAR_PLATFORM_CONFIG=$work/platform-$appearance.ini \
    build/tools/dialogshots "$out" "$appearance"
done
