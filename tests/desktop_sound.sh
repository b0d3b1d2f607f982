#!/bin/bash
# The desktop game's sound, captured with SDL's disk audio driver (what the
# mixer hands the sound server, written to a file) and held against the
# track decoded on its own:
#   - it is 16-bit stereo: the channels agree and the samples are not 8-bit
#     values widened;
#   - the 6.5-10 kHz band, where 8-bit output and the mixer's piecewise rate
#     conversion hiss, sits within 3 dB of the track's own (relative to the
#     whole);
#   - the first 100 ms already play at the stored volume (30: mixer 38/128),
#     in each of three starts.
# Usage: bash tests/desktop_sound.sh BUILD_DIR (from the repo root).
set -u
build=$(cd "$1" && pwd)
repo=$(pwd)
for tool in sox oggdec; do
    command -v $tool > /dev/null || { echo "FAIL: $tool is missing (tools/build.sh test installs it)"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
ln -s "$repo/Media" Media
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The game's mixer runs at the track's 22050 Hz, 16-bit stereo; SDL 2 (under
# sdl12-compat) runs its disk device at 44100 Hz and takes the mixer's
# stream there itself, in one piece: the capture is at 44100 Hz.
rate=44100

# heard FILE: seconds of the game's output from the first sound on.
heard() {
    sox -t raw -r $rate -e signed -b 16 -c 2 "$1" -n remix - silence 1 1s 0.05% stat 2>&1 |
        awk '/Length/ { print $3 + 0 }'
}
# play VOLUME SECONDS OUT: the game from a stored volume, ended by SIGTERM
# (a quit event to SDL) once OUT holds SECONDS of sound (start-up takes
# longer on a loaded machine; at most 30 s).
play() {
    printf '%s\n\n' "$1" > volume.setting
    rm -f "$3"
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/$3" \
        "$build/quillomere" 2> game.err &
    local pid=$! waited
    for waited in $(seq 60); do
        sleep 0.5
        [ -s "$3" ] && awk -v h="$(heard "$3")" -v n="$2" 'BEGIN { exit !(h >= n) }' && break
    done
    kill -TERM $pid
    wait $pid || fail "the game ended with status $? ($(head -2 game.err))"
}
# rms RATE CHANNELS FILE START SECONDS [EFFECT...]: the RMS level of SECONDS
# of raw signed 16-bit FILE from START seconds after the first sound,
# channels averaged.
rms() {
    sox -t raw -r "$1" -e signed -b 16 -c "$2" "$3" -n remix - silence 1 1s 0.05% \
        trim "$4" "$5" "${@:6}" stat 2>&1 | awk '/RMS *amplitude/ { print $3 }'
}
db() { awk -v a="$1" -v b="$2" 'BEGIN { if (a <= 0 || b <= 0) print "nan"; else printf "%.2f", 20 * log(a / b) / log(10) }'; }
within() { awk -v x="$1" -v lo="$2" -v hi="$3" 'BEGIN { exit !(x != "nan" && x >= lo && x <= hi) }'; }

oggdec -Q -R -b 16 -e 0 -s 1 -o track.raw "Media/Ethereal Winds.ogg" || fail "oggdec"

play 100 2.5 full.raw
# Stereo from a mono track: both channels carry the same samples. 8-bit
# output widened to 16 bits would leave every sample a multiple of 256.
od -An -v -td2 -w4 -j 8820 -N 176400 full.raw > pairs.txt
awk '$1 != $2 { bad++ } END { exit bad > 0 }' pairs.txt || fail "the channels differ"
awk '$1 % 256 != 0 { fine++ } END { exit !(fine > 1000) }' pairs.txt ||
    fail "the samples are 8-bit values"
# Seconds 0.25 to 2.25 of the track, well clear of where the capture ends.
track_ratio=$(db "$(rms 22050 1 track.raw 0.25 2 sinc 6500-10000)" "$(rms 22050 1 track.raw 0.25 2)")
game_ratio=$(db "$(rms $rate 2 full.raw 0.25 2 sinc 6500-10000)" "$(rms $rate 2 full.raw 0.25 2)")
above=$(awk -v g="$game_ratio" -v t="$track_ratio" 'BEGIN { printf "%.2f", g - t }')
echo "6.5-10 kHz band: track $track_ratio dB, game $game_ratio dB of the whole ($above dB)"
within "$above" -3 3 || fail "the hiss band is $above dB off the track's"

expected=$(db 38 128)
for start in 1 2 3; do
    play 30 0.5 start$start.raw
    level=$(db "$(rms $rate 2 start$start.raw 0 0.1)" "$(rms 22050 1 track.raw 0 0.1)")
    echo "start $start: first 100 ms at $level dB of the track (stored volume: $expected dB)"
    within "$level" "$(awk -v e="$expected" 'BEGIN { print e - 1.5 }')" \
        "$(awk -v e="$expected" 'BEGIN { print e + 1.5 }')" ||
        fail "start $start: the first 100 ms play at $level dB, not $expected dB"
done

if [ $failures -eq 0 ]; then echo "desktop sound: all checks passed"; else exit 1; fi
