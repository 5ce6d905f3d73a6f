#!/usr/bin/env bash
# A second start of the desk must leave the first as it is and go away by itself.
# Runs on the display ctest was started under.
set -u
desk="$1"

window_count() { xwininfo -root -tree 2>/dev/null | grep -c '"Norvane Tavix"'; }

"$desk" --some ignored arguments & first=$!
trap 'kill "$first" 2>/dev/null; wait "$first" 2>/dev/null' EXIT

for _ in $(seq 1 100); do
    [ "$(window_count)" -ge 1 ] && break
    sleep 0.1
done
[ "$(window_count)" -eq 1 ] || { echo "first desk did not open its window"; exit 1; }

timeout 20 "$desk"; second=$?
[ "$second" -ne 124 ] || { echo "second desk kept running"; exit 1; }

kill -0 "$first" 2>/dev/null || { echo "first desk went away"; exit 1; }
[ "$(window_count)" -eq 1 ] || { echo "expected exactly one desk window"; exit 1; }
echo "second start left the first desk alone"
