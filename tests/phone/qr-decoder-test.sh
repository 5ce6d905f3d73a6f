#!/usr/bin/env bash
# Encodes texts with the desk's QR encoder (through tavix-qr) and reads them
# back with an independent decoder (zbarimg): at both sides of every version's
# byte capacity at level M, up to the largest input, ASCII and UTF-8 alike.
# Usage: qr-decoder-test.sh path/to/tavix-qr
set -uo pipefail

tool="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Byte-mode capacity of versions 1 to 40 at level M, from the standard's table.
capacity=(14 26 42 62 84 106 122 152 180 213 251 287 331 362 412 450 504 560 624 666
          711 779 857 911 997 1059 1125 1190 1264 1370 1452 1538 1628 1722 1809 1911 1989 2099 2213 2331)

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A text of exactly $1 bytes: whole copies of a seed (UTF-8 for odd $2, ASCII
# for even), then ASCII up to the length, so no character is ever cut.
make_text() {
    local length="$1" seed text=""
    if (( $2 % 2 )); then seed="Grüße ✓ 音 — 10.0.0.5 "; else seed="norvanelisten://connect?host=192.168.1.20&port=8732&code=0427 "; fi
    local seed_bytes copies pad i
    seed_bytes=$(printf '%s' "$seed" | wc -c)
    copies=$((length / seed_bytes)); pad=$((length - copies * seed_bytes))
    for ((i = 0; i < copies; i++)); do text+="$seed"; done
    for ((i = 0; i < pad; i++)); do text+="x"; done
    printf '%s' "$text"
}

check() {
    local length="$1" expected_version="$2" variant="$3"
    local text output version side size scale factor image="$work/qr.png" decoded
    text="$(make_text "$length" "$variant")"
    output="$("$tool" "$text" "$image")" || { fail "$length bytes: tavix-qr failed: $output"; return; }
    version=$(awk '{print $2}' <<< "$output")
    side=$(awk '{print $6}' <<< "$output")
    [ "$version" = "$expected_version" ] || fail "$length bytes: version $version, expected $expected_version"

    # The decoder needs a few pixels per module; big symbols are drawn at one.
    # Repeating each pixel keeps the image exactly what the desk drew.
    size=$((4 * version + 17)); scale=$((side / (size + 8))); factor=$(((4 + scale - 1) / scale))
    if (( factor > 1 )); then
        convert "$image" -filter point -scale "$((factor * 100))%" "$work/big.png" && image="$work/big.png"
    fi

    decoded="$(zbarimg --raw -q "$image" 2>/dev/null; printf .)"
    decoded="${decoded%.}"; decoded="${decoded%$'\n'}"
    [ "$decoded" = "$text" ] || fail "$length bytes (version $version): decoded text differs"
}

check 0 1 0
for v in $(seq 1 40); do
    cap=${capacity[$((v - 1))]}
    check "$cap" "$v" "$v"
    (( v < 40 )) && check "$((cap + 1))" "$((v + 1))" "$((v + 1))"
done

output="$("$tool" "$(make_text 2332 0)" "$work/none.png")"; status=$?
[ "$status" = 2 ] && [ ! -e "$work/none.png" ] || fail "2332 bytes: expected no symbol, got status $status: $output"

if (( failures > 0 )); then echo "$failures failure(s)"; exit 1; fi
echo "all texts decoded"
