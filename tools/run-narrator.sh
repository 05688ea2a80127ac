#!/usr/bin/env bash
# Builds the narrator plug-in and the stand-in reader and opens the reader's window with a sample
# document: the read-aloud menu is the Read button on the View page of the ribbon; Home holds the
# preferences (the narrator's Speech page) and Close Document. The narrator speaks through Qt's
# flite engine; without audio hardware it still reads, silently, and the window shows the reading
# state and the page being read. Arguments go to the host (--dark starts in the dark appearance).
# Without a display the window goes to a virtual one (xvfb-run).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target narratorhost

run=(build/platform/hostreader/app/narratorhost "$@")
if [ -z "${DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ]; then
  run=(xvfb-run -a "${run[@]}")
fi
echo "== ${run[*]}"
exec "${run[@]}"
