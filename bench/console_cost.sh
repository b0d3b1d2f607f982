#!/bin/bash
# What the console's program costs on the console's core: guest instructions
# counted under qemu-arm -cpu arm926 (ARMv5TE, no FPU), and its size.
#
#   bench/console_cost.sh [BUILD [BASE]]     (after tools/cross_armel.sh)
#
# BUILD is an ARM build (default build-armel); BASE, another one (an older
# commit's, say) measured in the same run, each figure then beside its
# baseline with the ratio. Reports:
# - a frame: the instructions inside each run_pass of the replay runner
#   playing SCRIPT (default tests/replays/forward.txt, every screen) at 16 ms
#   a pass: mean, 99th percentile and the costliest pass, with its time and
#   screens from the replay's trace;
# - the music: the instructions of the audio thread between its first and
#   last mixing callback while the game itself runs for SECONDS (default 8),
#   per second of music and per 60 Hz frame, and the most between two
#   callbacks (one buffer of 256 samples, 11.6 ms);
# - start-up: the game's main thread up to its first pass;
# - the budget of a 200 MHz core at 1.3 and 2.0 cycles an instruction;
# - the stripped program's size, split by library from the link map the
#   static build writes (quillomere.map).
#
# The counter is a TCG plugin (bench/insn_count_plugin.c) built against
# qemu-plugin.h, taken from Debian's source package of the qemu installed
# here (fetched once from the Debian mirror into BUILD/console-cost; Debian
# ships no plugins). Needs gcc, qemu-user, the cross binutils.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build-armel}" && pwd)
base=${2:-}
[ -z "$base" ] || base=$(cd "$base" && pwd)
script=${SCRIPT:-$repo/tests/replays/forward.txt}
script=$(cd "$(dirname "$script")" && pwd)/$(basename "$script")
seconds=${SECONDS_OF_MUSIC:-8}
cpu=${QUILLOMERE_ARM_CPU:-arm926}
cache=$build/console-cost
mkdir -p "$cache"

# The plugin header, from the source of the installed qemu-user.
header=$cache/qemu-plugin.h
if [ ! -f "$header" ]; then
    bash "$repo/tools/need_packages.sh" "the console cost (qemu, a C compiler, the source tools)" \
        qemu-user gcc dpkg-dev binutils-arm-linux-gnueabi
    suite=${QUILLOMERE_DEBIAN_SUITE:-bookworm}
    mirror=${QUILLOMERE_DEBIAN_MIRROR:-$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 2>/dev/null |
        awk -v suite="$suite" '$2 == suite { print $1; exit }')}
    [ -n "$mirror" ] || { echo "console_cost: no Debian mirror in apt's sources" >&2; exit 1; }
    version=$(dpkg-query -W -f '${source:Version}' qemu-user)
    apt=$cache/apt
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$cache/src"
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $suite main" \
        > "$apt/sources.list"
    # apt with a source list and state of its own, checked against Debian's key.
    options=(-o Dir::State="$apt" -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache"
        -o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts=/nonexistent
        -o Dir::State::status=/var/lib/dpkg/status -o APT::Sandbox::User="$(id -un)")
    log=$cache/fetch.log
    apt-get "${options[@]}" update > "$log" 2>&1 || { tail -20 "$log"; exit 1; }
    (cd "$cache/src" && apt-get "${options[@]}" source --download-only "qemu=$version") >> "$log" 2>&1 ||
        { tail -20 "$log"; exit 1; }
    tar -xJf "$cache"/src/qemu_*.orig.tar.xz -C "$cache/src" --wildcards '*/include/qemu/qemu-plugin.h'
    cp "$cache"/src/qemu-*/include/qemu/qemu-plugin.h "$header"
    rm -rf "$cache/src" "$apt"
fi
plugin=$cache/insn_count.so
if [ ! -f "$plugin" ] || [ "$repo/bench/insn_count_plugin.c" -nt "$plugin" ]; then
    gcc -O2 -Wall -Wextra -shared -fPIC -I "$cache" "$repo/bench/insn_count_plugin.c" -o "$plugin"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$repo/Media" "$work/Media"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

symbol() { arm-linux-gnueabi-nm "$1" | awk -v name="$2" '$3 == name { print $1; exit }'; }
# The instructions right after each call of run_pass: where a pass ends.
after_calls() {
    arm-linux-gnueabi-objdump -d --no-show-raw-insn "$1" |
        awk '/\tbl\t[0-9a-f]+ <_ZN5quill8run_passEv>/ { sub(":", "", $1); print $1 }' |
        while read -r at; do printf 'leave=%x,' $((0x$at + 4)); done
}
# The plugin and its marks for BINARY, its counts written to OUT.
plugin_for() {
    echo "$plugin,enter=$(symbol "$1" _ZN5quill8run_passEv),$(after_calls "$1")tick=$(symbol "$1" mix_channels),out=$2"
}

# One build's figures, as "name value" lines in $work/NAME.txt.
measure() {
    local dir=$1 name=$2
    local out=$work/$name
    mkdir -p "$out"
    (cd "$work" && qemu-arm -cpu "$cpu" -plugin "$(plugin_for "$dir/quillomere-replay" "$out/replay.txt")" \
        "$dir/quillomere-replay" "$script" --trace "$out/trace.csv" > /dev/null)
    # The game as the console runs it, ended as the launcher's shell would end it.
    local game_plugin
    game_plugin=$(plugin_for "$dir/quillomere" "$out/game.txt")
    (cd "$work" && rm -f volume.setting &&
        exec qemu-arm -cpu "$cpu" -plugin "$game_plugin" "$dir/quillomere" > /dev/null 2>&1) &
    local game=$!
    sleep "$seconds"
    kill -TERM "$game" 2> /dev/null || true
    wait "$game" || true
    local stripped=$work/$name.stripped
    arm-linux-gnueabi-strip -o "$stripped" "$dir/quillomere"
    python3 - "$out" "$dir/quillomere" "$dir/quillomere.map" "$stripped" > "$work/$name.txt" <<'EOF'
import math, os, re, subprocess, sys
out, binary, map_path, stripped = sys.argv[1:5]

def threads(path):
    rows, windows = {}, []
    for line in open(path):
        f = line.split()
        if f[0] == 'thread':
            rows[int(f[1])] = {f[i]: int(f[i + 1]) for i in range(2, len(f), 2)}
        elif f[0] == 'window':
            windows.append(int(f[2]))
    return rows, windows

_, passes = threads(out + '/replay.txt')
trace = [line.rstrip('\n').split(',') for line in open(out + '/trace.csv')][1:]
ordered = sorted(passes)
worst = max(range(len(passes)), key=lambda i: passes[i])
print('passes', len(passes))
print('frame_mean', round(sum(passes) / len(passes)))
print('frame_p99', ordered[math.ceil(0.99 * len(ordered)) - 1])
print('frame_max', passes[worst])
before = trace[worst - 1][1] if worst > 0 else '1'
row = trace[worst]
what = 'pass %d at %s ms, screen %s' % (worst + 1, row[0], row[1])
if row[1] != before:
    what += ' (entered from screen %s: a screen change)' % before
elif worst == 0:
    what += ' (the first pass)'
print('frame_max_what', what)

game, _ = threads(out + '/game.txt')
main = min(game)
print('startup', game[main]['first_enter'])
audio = max(game.values(), key=lambda t: t['ticks'])
callbacks = audio['ticks'] - 1
# 256 samples a callback at 22050 Hz: the console's mixer format.
music_seconds = callbacks * 256 / 22050
print('music_seconds', '%.2f' % music_seconds)
per_second = audio['between_ticks'] / music_seconds if callbacks > 0 else 0
print('music_per_second', round(per_second))
print('music_per_frame', round(per_second / 60))
print('music_max_callback', audio['most_between_ticks'])

# Size: every allocated input section that takes room in the file, by the
# archive (or object) it came from.
sections = subprocess.run(['arm-linux-gnueabi-readelf', '-SW', binary], capture_output=True,
                          text=True, check=True).stdout
kept = set()
for line in sections.splitlines():
    m = re.match(r'\s*\[\s*\d+\]\s+(\S+)\s+(\S+)\s+\S+\s+\S+\s+\S+\s+\S+\s+(\S*)', line)
    if m and m.group(2) != 'NOBITS' and 'A' in m.group(3):
        kept.add(m.group(1))
groups = [('game', r'CMakeFiles/|libquillomere'), ('SDL_image', r'libSDL_image\.a'),
          ('SDL_mixer', r'libSDL_mixer\.a'), ('SDL', r'libSDL\.a'),
          ('Vorbis (float)', r'libvorbis(file)?\.a'), ('Vorbis (Tremor, integer)', r'libvorbisidec\.a'),
          ('Ogg', r'libogg\.a'), ('PNG', r'libpng'), ('zlib', r'libz\.a'),
          ('JPEG', r'libjpeg|libturbojpeg'), ('TIFF', r'libtiff'), ('WebP', r'libwebp|libsharpyuv'),
          ('other image codecs', r'libjbig|libLerc|libdeflate|liblzma|libzstd'),
          ('C++ library', r'libstdc\+\+|libsupc\+\+'), ('libgcc (soft float, unwinding)', r'libgcc'),
          ('C library', r'libc\.a|libm\.a|libpthread|librt|libdl|crt\w*\.o')]
sizes = {}
section = pending = None
for line in open(map_path):
    if re.match(r'^\S', line):
        section, pending = line.split()[0], None
        continue
    if section not in kept:
        continue
    f = line.split()
    if line.startswith(' .') or line.startswith(' COMMON'):
        if len(f) == 1:
            pending = f[0] # the address, size and file follow on the next line
            continue
        entry = f
    elif pending and f and f[0].startswith('0x'):
        entry = [pending] + f
    else:
        pending = None
        continue
    pending = None
    if len(entry) < 4 or not entry[1].startswith('0x'):
        continue
    source = ' '.join(entry[3:])
    name = next((g for g, pattern in groups if re.search(pattern, source)),
                'other: ' + os.path.basename(source.split('(')[0]))
    sizes[name] = sizes.get(name, 0) + int(entry[2], 16)
total = os.path.getsize(stripped)
print('size_stripped', total)
for name, size in sorted(sizes.items(), key=lambda kv: -kv[1]):
    if size:
        print('size:' + name.replace(' ', '_'), size)
print('size:headers_and_alignment', total - sum(sizes.values()))
EOF
}

measure "$build" now
[ -z "$base" ] || measure "$base" base

python3 - "$work" "$base" <<'EOF'
import sys
work, base = sys.argv[1], sys.argv[2]
def load(name):
    values, order = {}, []
    for line in open('%s/%s.txt' % (work, name)):
        key, value = line.rstrip('\n').split(' ', 1)
        values[key] = value
        order.append(key)
    return values, order
now, order = load('now')
old = load('base')[0] if base else None

def row(label, key, unit=''):
    value = now.get(key, '0')
    if old is None:
        print('%-44s %14s%s' % (label, value, unit))
        return
    before = old.get(key, '0')
    ratio = ''
    if float(before or 0):
        ratio = '  x%.3f' % (float(value) / float(before))
    print('%-44s %14s  (baseline %s)%s%s' % (label, value, before, ratio, unit))

print('instructions under qemu-arm -cpu arm926')
row('frame: mean over %s passes' % now['passes'], 'frame_mean')
row('frame: 99th percentile', 'frame_p99')
row('frame: costliest', 'frame_max')
print('  costliest: %s' % now['frame_max_what'] + ('; baseline: %s' % old['frame_max_what'] if old else ''))
row('music: per second (over %s s of music)' % now['music_seconds'], 'music_per_second')
row('music: per 60 Hz frame', 'music_per_frame')
row('music: most between two callbacks', 'music_max_callback')
row('start-up: to the first pass', 'startup')

print('\n200 MHz budget of a 60 Hz frame (16.67 ms)')
for name, values in [('now', now)] + ([('baseline', old)] if old else []):
    frame = int(values['frame_mean'])
    music = int(values['music_per_frame'])
    worst = int(values['frame_max']) + int(values['music_max_callback'])
    for cpi in (1.3, 2.0):
        ms = lambda n: n * cpi / 200e6 * 1000
        print('%-8s CPI %.1f: frame %.2f ms + music %.2f ms = %.2f ms (%.0f %%); costliest pass with a callback %.2f ms'
              % (name, cpi, ms(frame), ms(music), ms(frame + music), 100 * ms(frame + music) / (1000 / 60), ms(worst)))

print('\nstripped program, bytes')
row('whole', 'size_stripped')
for key in order:
    if key.startswith('size:'):
        row('  ' + key[5:].replace('_', ' '), key)
if old:
    for key in old:
        if key.startswith('size:') and key not in now:
            print('%-44s %14s  (baseline %s)' % ('  ' + key[5:].replace('_', ' '), 0, old[key]))
EOF
