#!/bin/bash
# Times `brivela-base import-dsl` on generated DSL files: 5,000 cards in each
# encoding, then 25,000, 50,000 and 100,000 cards in UTF-16LE, and builds the
# largest import to show that it fits in a word base.
# Usage: bench/time-dsl-import.sh path/to/brivela-base [WORKDIR]
set -euo pipefail
tool=$(realpath "$1")
work=${2:-$(mktemp -d)}
here=$(dirname "$(realpath "$0")")
mkdir -p "$work" && cd "$work"
run() { # name file
    rm -rf "out-$1"
    /usr/bin/time -f "%e %U %S %M" -o "time-$1" "$tool" import-dsl "$2" -o "out-$1" > /dev/null 2> "warn-$1"
    read -r wall user sys rss < "time-$1"
    printf '%-12s %10d bytes  %6.2f s elapsed  %6.2f s CPU  %7d KB peak\n' "$1" "$(stat -c %s "$2")" \
        "$wall" "$(echo "$user + $sys" | bc)" "$rss"
}
for e in utf-16le utf-16be utf-8 cp1251; do
    python3 "$here/make-dsl.py" 5000 "$e" "5k-$e.dsl"
    run "5k-$e" "5k-$e.dsl"
done
for n in 25000 50000 100000; do
    python3 "$here/make-dsl.py" "$n" utf-16le "$n.dsl"
    run "$n" "$n.dsl"
done
"$tool" build out-100000 -o 100000.dat
echo "100000.dat: $(stat -c %s 100000.dat) bytes"
