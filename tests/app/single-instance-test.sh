#!/usr/bin/env bash
# A second start of the desk must leave the first as it is and go away by itself.
# Runs on the display ctest was started under.
#
# The single-instance lock is one file for the whole machine: while a desk that
# this test did not start runs (a developer's, another test's), the test's
# "first" desk is a second one and goes at once. It then skips (exit 77).
set -u
desk="$1"
lock_holder="$2"
lock_file="/var/tmp/juceAppLock_Norvane Tavix"
[ -d /var/tmp ] || lock_file="/tmp/juceAppLock_Norvane Tavix"
skip=77

window_count() { xwininfo -root -tree 2>/dev/null | grep -c '"Norvane Tavix"'; }

# Skips when a process other than the ones given holds the lock.
skip_if_held_by_another() {
    local holder
    holder=$("$lock_holder" "$lock_file") || return 0
    [ -n "$holder" ] || return 0
    for ours in "$@"; do
        [ "$holder" = "$ours" ] && return 0
    done
    echo "another desk (process $holder) holds the single-instance lock: skipped"
    exit "$skip"
}

skip_if_held_by_another

"$desk" --some ignored arguments & first=$!
trap 'kill "$first" 2>/dev/null; wait "$first" 2>/dev/null' EXIT

for _ in $(seq 1 100); do
    [ "$(window_count)" -ge 1 ] && break
    kill -0 "$first" 2>/dev/null || break
    sleep 0.1
done
if [ "$(window_count)" -ne 1 ]; then
    skip_if_held_by_another "$first"
    echo "first desk did not open its window"
    exit 1
fi

timeout 20 "$desk"; second=$?
[ "$second" -ne 124 ] || { echo "second desk kept running"; exit 1; }

kill -0 "$first" 2>/dev/null || { echo "first desk went away"; exit 1; }
[ "$(window_count)" -eq 1 ] || { echo "expected exactly one desk window"; exit 1; }
echo "second start left the first desk alone"
