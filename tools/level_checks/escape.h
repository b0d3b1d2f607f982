// Escape: the body can leave every screen both ways from wherever a player
// can put it, and nowhere jams.
//
// Starts are every free spot of an 8-pixel grid below the story that open
// space joins to an edge (the body
// dropped there at rest) and the states a player passes through rolling in
// from each edge towards the other with the jump button never, always or now
// and then down (a sample every quarter second, moving as it was). From each
// start the body must get off the left and the right edge within a minute
// with the stick held that way and the jump button held, never pressed or
// pressed for a third of each second, straight away or after backing up for
// half a second or a second first. And from each rolled-in sample the stick
// and jump held towards the far edge must not leave the body jittering in
// place: moving, but inside a 6-pixel square for three seconds (a wedge
// between two shapes, not a wall it stands against).
#pragma once

#include "tools/level_checks/screens.h"

#include <string>
#include <vector>

namespace quill {

struct EscapeFault {
    int screen;
    float x, y, vx, vy;
    std::string what; // "cannot get off the left edge", "jams under right and jump", ...
};

struct EscapeResult {
    int starts = 0;
    std::vector<EscapeFault> faults;
};

EscapeResult check_escapes(ScreenBoxes *screens, int screen, int frame_ms);

} // namespace quill
