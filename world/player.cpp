// PLACEHOLDER: replaced by the real player physics.
#include "world/player.h"
namespace quill {
float player_x, player_y, player_vx, player_vy, player_angle;
int player_sides = 4;
int level = 1;
void reset_player() { player_x = 160; player_y = 120; level = 1; }
void update_player(float) {}
} // namespace quill
