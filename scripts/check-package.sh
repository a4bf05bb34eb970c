#!/usr/bin/env bash
# Builds the Debian packages from a finished build and checks them. brivela:
# the exact list of files it installs, where the brivela link points, the
# modes of the programs, and that its dependencies name the libraries it links
# and the fonts it is drawn with. dict-brivela: its two database files, its
# dependency on dictd and the maintainer scripts that run dictdconfig. Prints
# each package's name, size and dependencies.
#   bash scripts/check-package.sh [BUILD_DIR]
set -euo pipefail
build="$(realpath "${1:-build}")"
out="$build/package"
rm -rf "$out"
mkdir -p "$out"
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1; then
  cat "$out/cpack.log" >&2
  exit 1
fi
debs=("$out"/brivela_*.deb)
deb="${debs[0]}"
[[ -f "$deb" ]] || { echo "no package in $out" >&2; exit 1; }

fail=0
problem() { echo "package: $*" >&2; fail=1; }

expected="$(cat <<'LIST'
./usr/bin/brivela
./usr/bin/brivela-base
./usr/lib/brivela/brivela
./usr/lib/brivela/brivela.dat
./usr/share/applications/brivela.desktop
./usr/share/icons/hicolor/128x128/apps/brivela.png
./usr/share/icons/hicolor/16x16/apps/brivela.png
./usr/share/icons/hicolor/22x22/apps/brivela.png
./usr/share/icons/hicolor/24x24/apps/brivela.png
./usr/share/icons/hicolor/256x256/apps/brivela.png
./usr/share/icons/hicolor/32x32/apps/brivela.png
./usr/share/icons/hicolor/48x48/apps/brivela.png
./usr/share/icons/hicolor/64x64/apps/brivela.png
./usr/share/icons/hicolor/scalable/apps/brivela.svg
./usr/share/man/man1/brivela-base.1.gz
./usr/share/man/man1/brivela.1.gz
./usr/share/metainfo/example.quennic.Brivela.metainfo.xml
LIST
)"
listing="$(dpkg-deb -c "$deb")"
# Everything but the folders: mode owner size date time path [-> target].
actual="$(awk '$1 !~ /^d/ {print $6}' <<<"$listing" | LC_ALL=C sort)"
if [[ "$actual" != "$(LC_ALL=C sort <<<"$expected")" ]]; then
  problem "its files differ from the expected list:"
  diff <(LC_ALL=C sort <<<"$expected") <(echo "$actual") | sed -n 's/^[<>]/  &/p' >&2 || true
fi

link="$(awk '$6 == "./usr/bin/brivela" {print $1, $8}' <<<"$listing")"
[[ "$link" == "lrwxrwxrwx ../lib/brivela/brivela" ]] || problem "usr/bin/brivela is not a link to ../lib/brivela/brivela: $link"
for program in ./usr/lib/brivela/brivela ./usr/bin/brivela-base; do
  mode="$(awk -v p="$program" '$6 == p {print $1, $2}' <<<"$listing")"
  [[ "$mode" == "-rwxr-xr-x root/root" ]] || problem "$program has mode and owner '$mode'"
done
others="$(awk '$1 !~ /^[dl]/ && $6 !~ /\/(brivela|brivela-base)$/ && ($1 != "-rw-r--r--" || $2 != "root/root")' <<<"$listing")"
[[ -z "$others" ]] || problem "files not rw-r--r-- root/root:"$'\n'"$others"

depends="$(dpkg-deb -f "$deb" Depends)"
# One dependency (with its alternatives) a line, without version bounds.
names="$(sed 's/ ([^)]*)//g; s/, /\n/g' <<<"$depends")"
for needed in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 fonts-dejavu-core \
  "fonts-urw-base35 | fonts-liberation"; do
  grep -qxF "$needed" <<<"$names" || problem "Depends lacks $needed: $depends"
done

summary() {
  echo "Package:      $(basename "$1")"
  echo "Size:         $(du -h "$1" | cut -f1) ($(stat -c %s "$1") bytes), installed $(dpkg-deb -f "$1" Installed-Size) KiB"
  echo "Depends:      $(dpkg-deb -f "$1" Depends)"
}
summary "$deb"

dicts=("$out"/dict-brivela_*.deb)
dict="${dicts[0]}"
if [[ ! -f "$dict" ]]; then
  problem "no dict-brivela package in $out"
else
  files="$(dpkg-deb -c "$dict" | awk '$1 !~ /^d/ {print $1, $2, $6}' | LC_ALL=C sort)"
  wanted="-rw-r--r-- root/root ./usr/share/dictd/brivela.dict.dz
-rw-r--r-- root/root ./usr/share/dictd/brivela.index"
  [[ "$files" == "$wanted" ]] || problem "dict-brivela's files are not the database alone:"$'\n'"$files"
  [[ "$(dpkg-deb -f "$dict" Architecture)" == all ]] || problem "dict-brivela is not Architecture: all"
  grep -q '^dictd' <<<"$(dpkg-deb -f "$dict" Depends)" || problem "dict-brivela does not depend on dictd"
  control="$(mktemp -d)"
  dpkg-deb -e "$dict" "$control"
  for script in postinst postrm; do
    [[ -x "$control/$script" ]] && grep -q 'dictdconfig -w' "$control/$script" \
      || problem "dict-brivela's $script does not run dictdconfig -w"
  done
  rm -rf "$control"
  summary "$dict"
fi
exit "$fail"
