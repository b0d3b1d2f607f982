#!/bin/bash
# The layers point one way: shell -> render -> world -> files. Nothing
# includes the shell; the world does not include the drawing; the file
# helpers at the bottom include none of the three.
# Usage: bash tests/layers.sh [BUILD_DIR] (from the repo root; the build
# directory is not needed).
set -u
failures=0
check() {
    local folder=$1 pattern=$2
    local found
    found=$(grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($pattern)/" "$folder"/*.h "$folder"/*.cpp 2>/dev/null)
    if [ -n "$found" ]; then
        echo "FAIL: $folder/ includes what lies above it:"
        echo "$found"
        failures=$((failures + 1))
    fi
}
check world 'shell|render'
check render 'shell'
check files 'shell|world|render'
[ $failures -eq 0 ] && echo "layers: every include points down"
exit $((failures > 0))
