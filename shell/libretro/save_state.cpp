// Save states: everything that decides the next passes (the world, the
// buttons, the clock, the volume, what the RetroPad holds, the music's place),
// in one fixed layout, so that a state loaded gives the very pictures, sound
// and trace that followed its saving. The front end's save states, rewind
// and run-ahead all stand on this. A state is of this build and this
// machine: it is refused whole when it is not one of ours or holds what the
// game could never reach.
#include "shell/libretro/core.h"

#include "shell/frame_loop.h"
#include "shell/keys.h"
#include "shell/volume.h"
#include "world/box_table.h"
#include "world/world.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace quill {

namespace {

constexpr Uint32 state_mark = 0x314C5551; // "QUL1" in memory on little-endian machines

// Walks the state's fields in their order, copying each into the state
// (reading), out of it (writing), or neither (counting).
struct Walk {
    Uint8 *out = nullptr;
    const Uint8 *in = nullptr;
    size_t at = 0;

    template <class T> void operator()(T &value)
    {
        if (out) std::memcpy(out + at, &value, sizeof value);
        if (in) std::memcpy(&value, in + at, sizeof value);
        at += sizeof value;
    }
    // A flag goes as a byte, and any byte but 0 reads as set.
    void operator()(bool &value)
    {
        Uint8 byte = value ? 1 : 0;
        (*this)(byte);
        value = byte != 0;
    }
};

// The one list of what a state holds. The music's place is passed in, as
// the decoder keeps it.
void walk(Walk &field, Uint32 &mark, Sint64 &music_sample)
{
    field(mark);
    field(core.pass);
    for (int &holders : core.input.holders) field(holders);
    for (bool &waiting : core.input.release_waiting) field(waiting);
    for (bool &down : core.binding_down) field(down);
    field(core.dpad_direction);
    field(core.stick_direction);
    field(world.player_x);
    field(world.player_y);
    field(world.player_vx);
    field(world.player_vy);
    field(world.player_angle);
    field(world.player_sides);
    field(world.level);
    for (int &key : buttons.keys) field(key);
    field(timing.last_ticks);
    field(timing.frame_ms);
    field(timing.fps);
    field(timing.shutdown);
    field(audio.volume);
    field(core.track.playing);
    field(core.track.looping);
    field(core.track.volume);
    field(music_sample);
}

size_t state_size()
{
    Walk count;
    Uint32 mark = state_mark;
    Sint64 sample = 0;
    walk(count, mark, sample);
    return count.at;
}

Sint64 music_place() { return core.track.loaded ? ov_pcm_tell(&core.track.file) : 0; }

void write_state(Uint8 *out)
{
    Walk write;
    write.out = out;
    Uint32 mark = state_mark;
    Sint64 sample = music_place();
    walk(write, mark, sample);
}

// What the game itself could have reached; anything else would make the
// next passes draw from nonsense.
bool reachable()
{
    const float values[] = {world.player_x,  world.player_y,     world.player_vx,
                            world.player_vy, world.player_angle, audio.volume};
    for (float value : values)
        if (!std::isfinite(value)) return false;
    for (int key : buttons.keys)
        if (key < key_up || key > key_pressed) return false;
    for (int holders : core.input.holders)
        if (holders < 0) return false;
    for (int direction : {core.dpad_direction, core.stick_direction})
        if (direction < -1 || direction >= key_count) return false;
    return world.level >= first_level && world.level <= last_level && !std::isnan(timing.fps) &&
           core.track.volume >= 0 && core.track.volume <= MIX_MAX_VOLUME;
}

} // namespace

} // namespace quill

using namespace quill;

extern "C" {

size_t retro_serialize_size(void) { return state_size(); }

bool retro_serialize(void *data, size_t size)
{
    if (!core.running || size < state_size()) return false;
    write_state(static_cast<Uint8 *>(data));
    return true;
}

bool retro_unserialize(const void *data, size_t size)
{
    const Uint8 *in = static_cast<const Uint8 *>(data);
    Uint32 mark = 0;
    if (!core.running || size < state_size()) return false;
    std::memcpy(&mark, in, sizeof mark);
    if (mark != state_mark) return false;

    std::vector<Uint8> before(state_size());
    write_state(before.data());
    const int level_before = world.level;
    Walk read;
    read.in = in;
    Sint64 sample = 0;
    walk(read, mark, sample);
    if (!reachable()) {
        Walk undo;
        undo.in = before.data();
        walk(undo, mark, sample);
        return false;
    }
    // The boxes follow from the screen, and are built again only when it changed.
    if (world.level != level_before) load_level();
    if (core.track.loaded && sample != music_place()) ov_pcm_seek(&core.track.file, sample);
    return true;
}

} // extern "C"
