// The least a content-less libretro core can be: a black 320x240 picture a
// frame, no sound, nothing else. bench/libretro_cost.sh times RetroArch's
// start-up with it next to the game's core, so the figure says what the
// game's core adds, not what RetroArch itself takes.
#include <libretro.h>

#include <cstring>

namespace {
retro_environment_t environment;
retro_video_refresh_t video;
unsigned short black[320 * 240];
} // namespace

extern "C" {
unsigned retro_api_version(void) { return RETRO_API_VERSION; }
void retro_set_environment(retro_environment_t e)
{
    environment = e;
    bool no_game = true;
    e(RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME, &no_game);
}
void retro_set_video_refresh(retro_video_refresh_t v) { video = v; }
void retro_set_audio_sample(retro_audio_sample_t) {}
void retro_set_audio_sample_batch(retro_audio_sample_batch_t) {}
void retro_set_input_poll(retro_input_poll_t) {}
void retro_set_input_state(retro_input_state_t) {}
void retro_init(void) {}
void retro_deinit(void) {}
void retro_get_system_info(retro_system_info *info)
{
    std::memset(info, 0, sizeof *info);
    info->library_name = "Baseline";
    info->library_version = "1";
    info->valid_extensions = "";
}
void retro_get_system_av_info(retro_system_av_info *info)
{
    std::memset(info, 0, sizeof *info);
    info->geometry = {320, 240, 320, 240, 4.0f / 3.0f};
    info->timing = {60.0, 22050.0};
}
void retro_set_controller_port_device(unsigned, unsigned) {}
void retro_reset(void) {}
void retro_run(void) { video(black, 320, 240, 640); }
size_t retro_serialize_size(void) { return 0; }
bool retro_serialize(void *, size_t) { return false; }
bool retro_unserialize(const void *, size_t) { return false; }
void retro_cheat_reset(void) {}
void retro_cheat_set(unsigned, bool, const char *) {}
bool retro_load_game(const retro_game_info *)
{
    retro_pixel_format format = RETRO_PIXEL_FORMAT_RGB565;
    return environment(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format);
}
bool retro_load_game_special(unsigned, const retro_game_info *, size_t) { return false; }
void retro_unload_game(void) {}
unsigned retro_get_region(void) { return RETRO_REGION_NTSC; }
void *retro_get_memory_data(unsigned) { return nullptr; }
size_t retro_get_memory_size(unsigned) { return 0; }
}
