/* The console's music decoder alone: Tremor, Debian's integer Vorbis, as
 * SDL_mixer uses it on the console, decoding an Ogg file to raw 16-bit
 * samples. Built for ARM by tests/arm_music.sh.
 *
 *   decode_tremor IN.ogg OUT.raw */
#include <tremor/ivorbisfile.h>
#include <stdio.h>
int main(int argc, char **argv)
{
    if (argc != 3) return 2;
    FILE *in = fopen(argv[1], "rb");
    OggVorbis_File vf;
    if (!in || ov_open(in, &vf, NULL, 0) < 0) return 1;
    FILE *out = fopen(argv[2], "wb");
    if (!out) return 1;
    char block[4096];
    int section;
    long n;
    while ((n = ov_read(&vf, block, sizeof block, &section)) != 0) {
        if (n < 0) return 1;
        fwrite(block, 1, (size_t)n, out);
    }
    ov_clear(&vf);
    return fclose(out) != 0;
}
