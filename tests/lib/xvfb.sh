# Sourced by every check that needs an X display (and bench/footprint.sh):
# an Xvfb of its own on a display number Xvfb picks itself (-displayfd), so
# checks running side by side never meet, and the game's window found by its
# title.
#
#   start_xvfb WIDTHxHEIGHT   starts Xvfb, waits until it serves, exports
#                             DISPLAY; false (with a FAIL line) when it does not
#   game_window [OPTION...]   the id of the window titled Quillomere, waiting up
#                             to 10 s; the options go to xdotool search
#                             (--pid PID); empty when there is none
#   stop_xvfb                 stops it; the caller's EXIT trap calls it
xvfb_pid=""

start_xvfb() {
    local folder fd
    folder=$(mktemp -d)
    exec {fd}> "$folder/display"
    Xvfb -displayfd "$fd" -screen 0 "$1x24" -nolisten tcp > /dev/null 2>&1 &
    xvfb_pid=$!
    exec {fd}>&-
    # Xvfb writes the number once it accepts clients.
    for _ in $(seq 100); do
        [ -s "$folder/display" ] && break
        kill -0 "$xvfb_pid" 2> /dev/null || break
        sleep 0.1
    done
    DISPLAY=":$(head -1 "$folder/display")"
    rm -rf "$folder"
    if [ "$DISPLAY" = ":" ]; then
        echo "FAIL: Xvfb did not start"
        stop_xvfb
        return 1
    fi
    export DISPLAY
}

game_window() { timeout 10 xdotool search --sync "$@" --name '^Quillomere$' 2> /dev/null | head -1; }

stop_xvfb() {
    [ -n "$xvfb_pid" ] || return 0
    kill "$xvfb_pid" 2> /dev/null
    wait "$xvfb_pid" 2> /dev/null
    xvfb_pid=""
}
