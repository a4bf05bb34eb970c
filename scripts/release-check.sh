#!/usr/bin/env bash
# The release check. Builds the Debian package in a build folder of its own,
# installs it with apt-get into a fresh Debian 12 root made by debootstrap,
# starts the installed brivela the way the menu entry does under Xvfb with a
# window manager until its first description is on screen (screenshot), asks it
# to close as a task bar does, runs the installed brivela-base check on the
# installed word base, removes the package and shows that nothing of it is
# left. Then it installs dict-brivela with dictd and dict, asks a dictd run on
# a free port of 127.0.0.1 (the root's own configuration, with the database
# list that dictdconfig wrote) for "ребут", removes dict-brivela and shows
# that nothing of it is left. Runs as root (debootstrap, chroot, mounts):
#   sudo bash scripts/release-check.sh
# The bare Debian root and the downloaded packages are kept in
# BRIVELA_RELEASE_CACHE (default /var/tmp/brivela-release), so a second run
# skips debootstrap and downloads; each run installs into a fresh copy.
# The screenshots and logs land in build-release/release-check/.
set -euo pipefail
cd "$(dirname "$0")/.."
[[ $(id -u) -eq 0 ]] || { echo "release-check: run as root (debootstrap, chroot)" >&2; exit 2; }

cache="${BRIVELA_RELEASE_CACHE:-/var/tmp/brivela-release}"
mirror="${DEBIAN_MIRROR:-http://deb.debian.org/debian}"
build="$PWD/build-release"
out="$build/release-check"
root="$cache/root"
display=":${BRIVELA_RELEASE_DISPLAY:-77}"
user=tester
step() { printf '\n== %s\n' "$*"; }

step "Tools"
bash scripts/install-deps.sh --release-tools

step "Build and package"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIVELA_BUILD_TESTS=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)" >"$build/build.log" 2>&1 || { tail -50 "$build/build.log"; exit 1; }
bash scripts/check-package.sh "$build"
deb="$(ls "$build"/package/brivela_*.deb)"
dictdeb="$(ls "$build"/package/dict-brivela_*.deb)"
rm -rf "$out"
mkdir -p "$out"

step "Fresh Debian 12 root"
if [[ ! -f "$cache/base/.complete" ]]; then
  rm -rf "$cache/base" "$cache/base.tmp"
  mkdir -p "$cache"
  debootstrap --variant=minbase bookworm "$cache/base.tmp" "$mirror" >"$cache/debootstrap.log" 2>&1 \
    || { tail -20 "$cache/debootstrap.log"; exit 1; }
  mv "$cache/base.tmp" "$cache/base"
  touch "$cache/base/.complete"
fi
cat >"$cache/base/etc/apt/sources.list" <<SOURCES
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main
SOURCES
rm -rf "$root"
cp -a "$cache/base" "$root"
rm "$root/.complete"

mounts=()
cleanup() {
  [[ -n "${app_pid:-}" ]] && kill "$app_pid" 2>/dev/null || true
  [[ -n "${wm_pid:-}" ]] && kill "$wm_pid" 2>/dev/null || true
  [[ -n "${xvfb_pid:-}" ]] && kill "$xvfb_pid" 2>/dev/null || true
  [[ -n "${dictd_pid:-}" ]] && kill "$dictd_pid" 2>/dev/null || true
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -l "${mounts[i]}" 2>/dev/null || true; done
}
trap cleanup EXIT
bind() { mkdir -p "$2"; mount --bind "$1" "$2"; mounts+=("$2"); }
mount -t proc proc "$root/proc"; mounts+=("$root/proc")
bind /dev "$root/dev"
bind /dev/pts "$root/dev/pts"
mkdir -p "$cache/archives/partial" /tmp/.X11-unix
bind "$cache/archives" "$root/var/cache/apt/archives"
bind /tmp/.X11-unix "$root/tmp/.X11-unix"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# The root shares the machine's network: no service its packages bring may
# start there (dictd would take port 2628). The check starts what it asks.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }
as_user() {
  chroot --userspec="$user:$user" "$root" env -i PATH=/usr/bin:/bin HOME="/home/$user" LANG=C.UTF-8 \
    XDG_RUNTIME_DIR="/tmp/runtime-$user" DISPLAY="$display" "$@"
}
in_root apt-get -o Acquire::Retries=3 update -qq
in_root apt-get install -y -qq --no-install-recommends ca-certificates >/dev/null
in_root useradd --create-home "$user"
mkdir -p "$root/tmp/runtime-$user"
chroot "$root" chown "$user:$user" "/tmp/runtime-$user"
chmod 700 "$root/tmp/runtime-$user"

# What the root holds: fresh, with the package installed, after its removal and
# after the removal of what it pulled in. Users' homes are left out (apt never
# touches them), and so are caches that dpkg triggers rebuild.
snapshot() {
  chroot "$root" find / -xdev \( -path /proc -o -path /dev -o -path /tmp -o -path /run -o -path /var/cache \
    -o -path /var/lib/apt -o -path /var/lib/dpkg -o -path /var/log -o -path /home \) -prune \
    -o ! -name icon-theme.cache -print | LC_ALL=C sort
}
snapshot >"$out/before.txt"

step "apt-get install ./$(basename "$deb")"
cp "$deb" "$root/tmp/"
in_root apt-get install -y -q "/tmp/$(basename "$deb")" >"$out/install.log" 2>&1 || { tail -30 "$out/install.log"; exit 1; }
grep -E "^(Setting up|The following NEW)" "$out/install.log" | grep -c "^Setting up" | sed 's/^/Packages set up: /'
in_root dpkg -L brivela | LC_ALL=C sort >"$out/files.txt"
snapshot >"$out/installed.txt"
in_root dpkg-query -W -f='Installed:    ${Package} ${Version}, ${Installed-Size} KiB\n' brivela
echo "Files installed:"
while read -r f; do [[ -d "$root$f" && ! -L "$root$f" ]] || echo "  $f"; done <"$out/files.txt"

step "Start it as the menu does, under Xvfb with a window manager"
# Room for the window at 200 %.
Xvfb "$display" -screen 0 2560x1600x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [[ -S "/tmp/.X11-unix/X${display#:}" ]] && break; sleep 0.1; done
DISPLAY="$display" openbox >"$out/openbox.log" 2>&1 &
wm_pid=$!
sleep 1

# The command of the installed menu entry, run as an ordinary user.
exec_line="$(sed -n 's/^Exec=//p' "$root/usr/share/applications/brivela.desktop")"
echo "Exec of brivela.desktop: $exec_line"

# Waits until the window is mapped and its description pane shows text, then
# takes a screenshot. Arguments: scale, screenshot file.
shoot() {
  local scale="$1" file="$2" id="" ink=0
  for _ in $(seq 150); do
    id="$(DISPLAY="$display" wmctrl -lx | awk '$3 == "brivela.Brivela" {print $1; exit}')"
    if [[ -n "$id" ]]; then
      read -r x y < <(DISPLAY="$display" xwininfo -id "$id" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {print x, $NF}')
      DISPLAY="$display" import -window root "$file"
      # The description pane: 369 x 305 at (200, 96) of the window's inside.
      ink="$(convert "$file" -crop "$((369 * scale))x$((305 * scale))+$((x + 200 * scale))+$((y + 96 * scale))" \
        -colorspace gray -threshold 50% -format '%[fx:round(1000*(1-mean))]' info:)"
      ((ink > 5)) && break
    fi
    sleep 0.2
  done
  [[ -n "$id" ]] || { echo "no Brivela window appeared" >&2; return 1; }
  ((ink > 5)) || { echo "the description pane stayed empty" >&2; return 1; }
  echo "Window $id: $(DISPLAY="$display" xprop -id "$id" WM_CLASS _NET_WM_NAME | tr '\n' ' ')"
  echo "Icon sizes:   $(DISPLAY="$display" xprop -id "$id" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr -d 'Icon()' | paste -sd, -)"
  echo "Description on screen (ink $ink per mille of the pane): $file"
}

# Closes the window as a task bar does (the window manager sends
# WM_DELETE_WINDOW) and waits for the program to end by itself.
close_window() {
  DISPLAY="$display" wmctrl -x -c brivela.Brivela
  for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$app_pid" 2>/dev/null; then echo "brivela did not end after its window was closed" >&2; return 1; fi
  local rc=0
  wait "$app_pid" || rc=$?
  app_pid=""
  echo "Closed from the window manager: exit code $rc"
  ((rc == 0))
}

for scale in 1 2; do
  # shellcheck disable=SC2086 # the Exec line is a command with arguments
  as_user env QT_SCALE_FACTOR="$scale" $exec_line >"$out/brivela-$scale.log" 2>&1 &
  app_pid=$!
  shoot "$scale" "$out/installed-$((scale * 100)).png"
  close_window
done

step "brivela-base check /usr/lib/brivela/brivela.dat"
as_user brivela-base check /usr/lib/brivela/brivela.dat 2>"$out/check-warnings.txt"
echo "($(wc -l <"$out/check-warnings.txt") warning lines on standard error, in $out/check-warnings.txt)"

# Whether removing a package left nothing, from the root's files with the
# package installed (INSTALLED), after its removal (REMOVED) and the package's
# own paths (FILES): only its own paths went away (folders that other
# packages own stay), no file came in the meantime, and none of its files is
# left. Prints what is wrong; sets left (0 when nothing is) and gone (the
# paths that went away).
removal_check() {
  local installed="$1" removed="$2" files="$3" extra new_files f
  left=0
  gone="$(LC_ALL=C comm -23 "$installed" "$removed")"
  extra="$(LC_ALL=C comm -23 <(echo "$gone") "$files" | sed '/^$/d')"
  [[ -z "$extra" ]] || { echo "removed, though not of the package:"; echo "$extra"; left=1; }
  new_files="$(LC_ALL=C comm -13 "$installed" "$removed")"
  [[ -z "$new_files" ]] || { echo "new since the install:"; echo "$new_files"; left=1; }
  while read -r f; do
    [[ -e "$root$f" || -L "$root$f" ]] || continue
    [[ -d "$root$f" && ! -L "$root$f" ]] && chroot "$root" dpkg -S "$f" >/dev/null 2>&1 && continue
    echo "left behind: $f"
    left=1
  done <"$files"
}

step "apt-get remove brivela"
in_root apt-get remove -y -q brivela >"$out/remove.log" 2>&1 || { tail -30 "$out/remove.log"; exit 1; }
state="$(in_root dpkg-query -W -f='${db:Status-Abbrev}' brivela 2>/dev/null || true)"
echo "dpkg state of brivela: '${state:-unknown to dpkg}'"
snapshot >"$out/removed.txt"
removal_check "$out/installed.txt" "$out/removed.txt" "$out/files.txt"
((left == 0)) && echo "Nothing is left: $(wc -l <<<"$gone") paths of the package are gone, no other file changed."

step "apt-get autoremove --purge: what the package pulled in"
in_root apt-get autoremove --purge -y -q >"$out/autoremove.log" 2>&1
echo "$(grep -c '^Removing' "$out/autoremove.log") dependency packages removed again."
snapshot >"$out/after.txt"
echo "Paths that differ from the fresh root (made by the dependencies' own scripts):"
LC_ALL=C comm -3 "$out/before.txt" "$out/after.txt" | sed 's/^\t*/  /'
if grep -qi brivela <(LC_ALL=C comm -3 "$out/before.txt" "$out/after.txt"); then left=1; fi
echo "Left in the user's home (their own data, never removed by apt):"
(cd "$root/home/$user" && find . -mindepth 1 | sed 's/^/  /')
((left == 0))

step "apt-get install dictd dict ./$(basename "$dictdeb")"
cp "$dictdeb" "$root/tmp/"
in_root apt-get install -y -q --no-install-recommends dictd dict "/tmp/$(basename "$dictdeb")" \
  >"$out/dict-install.log" 2>&1 || { tail -30 "$out/dict-install.log"; exit 1; }
in_root dpkg -L dict-brivela | LC_ALL=C sort >"$out/dict-files.txt"
snapshot >"$out/dict-installed.txt"
in_root dpkg-query -W -f='Installed:    ${Package} ${Version}, ${Installed-Size} KiB\n' dict-brivela
echo "Registered by dictdconfig: $(grep -c 'brivela' "$root/var/lib/dictd/db.list") lines of /var/lib/dictd/db.list name it"
# A port of 127.0.0.1 that nothing answers on.
port=""
for candidate in $(shuf -i 20000-60000 -n 50); do
  if ! (exec 3<>"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null; then port="$candidate"; break; fi
done
[[ -n "$port" ]] || { echo "no free port on 127.0.0.1" >&2; exit 1; }
# Started without a function's subshell, so that $! is dictd itself (chroot
# and env each run the next program in their place) and kill reaches it.
chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
  dictd -p "$port" --listen-to 127.0.0.1 --locale C.UTF-8 --pid-file /tmp/dictd.pid -d nodetach \
  >"$out/dictd.log" 2>&1 &
dictd_pid=$!
for _ in $(seq 100); do in_root dict -h 127.0.0.1 -p "$port" -D >/dev/null 2>&1 && break; sleep 0.1; done
echo "dict -h 127.0.0.1 -p $port -d brivela ребут:"
in_root dict -h 127.0.0.1 -p "$port" -d brivela ребут | tee "$out/dict-define.txt"
grep -q 'Ребу́т' "$out/dict-define.txt" || { echo "dictd did not answer with the card" >&2; exit 1; }
kill "$dictd_pid"
wait "$dictd_pid" 2>/dev/null || true
dictd_pid=""

step "apt-get remove dict-brivela"
in_root apt-get remove -y -q dict-brivela >"$out/dict-remove.log" 2>&1 || { tail -30 "$out/dict-remove.log"; exit 1; }
snapshot >"$out/dict-removed.txt"
removal_check "$out/dict-installed.txt" "$out/dict-removed.txt" "$out/dict-files.txt"
if grep -q brivela "$root/var/lib/dictd/db.list"; then echo "dictd's database list still names brivela"; left=1; fi
((left == 0)) && echo "Nothing is left: $(wc -l <<<"$gone") paths of the package are gone, dictd no longer lists it."
((left == 0))
step "Release check passed"
