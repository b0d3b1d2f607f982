/*
 * Formats the game's state after a pass as one CSV row: clock, level, player motion, volume and
 * box count, printed with %.9g so each float comes back to the same bits, then one digit per
 * button.
 */
#include "shell/trace.h"

#include "shell/keys.h"
#include "shell/volume.h"
#include "world/world.h"

#include <cstdio>

namespace quill {

const char trace_header[] = "ms,level,x,y,vx,vy,angle,sides,volume,boxes,keys\n";

std::string trace_row(Uint32 now_ms)
{
    char row[256];
    std::snprintf(row, sizeof row, "%lu,%d,%.9g,%.9g,%.9g,%.9g,%.9g,%d,%.9g,%d,",
                  static_cast<unsigned long>(now_ms), world.level,
                  static_cast<double>(world.player_x), static_cast<double>(world.player_y),
                  static_cast<double>(world.player_vx), static_cast<double>(world.player_vy),
                  static_cast<double>(world.player_angle), world.player_sides,
                  static_cast<double>(audio.volume), world.box_count);
    std::string text = row;
    // Each button's key state becomes one digit; any value outside 0..9 is written as 9, so a
    // state of -1 shows as '9'.
    for (int key : buttons.keys) text += static_cast<char>('0' + (key >= 0 && key <= 9 ? key : 9));
    text += '\n';
    return text;
}

} // namespace quill
