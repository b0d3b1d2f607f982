// make_music: synthesises the game's music track, "Ethereal Winds", as a mono
// 22050 Hz 16-bit WAV, and measures WAV files.
//
//   make_music OUT.wav           write the 64-second loop
//   make_music --measure IN.wav  print length, peak (dBFS), clipped samples and
//                                the sample step across the loop point against
//                                the largest step elsewhere
//
// tools/make_music.sh builds the Ogg from it (oggenc from vorbis-tools) and
// measures the decoded result. The track is one loop that is periodic by
// construction: every note is added into the loop buffer modulo its length, so
// a pad or bell tail that rings past the end comes back in at the start, and
// the wind's filter runs three times round the loop with the last lap kept.
// Nothing depends on a random seed of the machine: the noise is our own
// generator, so the same program always writes the same samples.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int rate = 22050;
constexpr double pi = 3.14159265358979323846;
constexpr double beat = 1.0; // seconds; 60 beats a minute
constexpr int beats_per_chord = 8;
constexpr int chord_count = 8;
constexpr double loop_seconds = beat * beats_per_chord * chord_count; // 64 s
constexpr int loop_samples = static_cast<int>(loop_seconds * rate);

double midi_hz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// The loop buffer: everything is added modulo its length.
struct Loop {
    std::vector<double> s = std::vector<double>(loop_samples, 0.0);
    void add(long long index, double value)
    {
        long long i = index % loop_samples;
        if (i < 0) i += loop_samples;
        s[static_cast<size_t>(i)] += value;
    }
};

struct Chord {
    int bass;
    std::vector<int> pad;
};

// Dmaj7, Bm7, Gmaj7, A(add9), F#m7, Em9, Gmaj7#11, Asus4: slow and open, no
// dominant pull, so the loop has no place that sounds like an ending.
const Chord chords[chord_count] = {
    {38, {50, 57, 61, 66}}, {47, {50, 54, 57, 62}}, {43, {55, 59, 62, 66}},
    {45, {57, 61, 64, 71}}, {42, {54, 57, 61, 64}}, {40, {52, 55, 59, 62, 66}},
    {43, {55, 59, 61, 66}}, {45, {57, 62, 64, 69}},
};

struct Bell {
    double beat; // from the start of the chord
    int note;
};

// The melody, a few bell notes to each chord, high and sparse.
const std::vector<Bell> melody[chord_count] = {
    {{0, 78}, {1.5, 81}, {3, 85}, {6, 81}},
    {{0, 83}, {2, 81}, {3, 78}, {6, 74}},
    {{0, 83}, {1.5, 81}, {3, 78}, {6, 76}},
    {{0, 76}, {2, 85}, {4, 83}, {6, 81}},
    {{0, 85}, {1.5, 81}, {3, 76}, {6, 78}},
    {{0, 83}, {2, 79}, {3, 78}, {6, 76}},
    {{0, 86}, {1.5, 85}, {3, 83}, {4.5, 81}, {6, 78}},
    {{0, 76}, {2, 81}, {4, 74}, {6, 73}},
};

// A raised-cosine crossfade envelope: rises over fade seconds from start,
// holds, falls over fade seconds to end. Neighbouring chords overlap by one
// fade, so their envelopes sum to one.
double crossfade(double t, double start, double end, double fade)
{
    if (t <= start || t >= end) return 0.0;
    if (t < start + fade) {
        double x = std::sin(0.5 * pi * (t - start) / fade);
        return x * x;
    }
    if (t > end - fade) {
        double x = std::sin(0.5 * pi * (end - t) / fade);
        return x * x;
    }
    return 1.0;
}

// Soft pads: a few harmonics falling off fast, three voices detuned a little
// for width, a slow swell inside each chord.
void add_pads(Loop *loop)
{
    const double fade = 3.0;
    const double harmonics[] = {1.0, 0.32, 0.12, 0.05};
    const double detune[] = {-0.0021, 0.0, 0.0023};
    for (int c = 0; c < chord_count; c++) {
        const double start = c * beats_per_chord * beat - fade / 2;
        const double end = start + beats_per_chord * beat + fade;
        const long long first = std::llround(start * rate);
        const long long count = std::llround((end - start) * rate);
        for (int note : chords[c].pad) {
            const double hz = midi_hz(note);
            const double gain = 0.055 / std::sqrt(static_cast<double>(chords[c].pad.size()) / 4.0);
            for (long long i = 0; i < count; i++) {
                const double t = start + static_cast<double>(i) / rate;
                const double local = static_cast<double>(i) / rate;
                const double env = crossfade(t, start, end, fade) *
                                   (0.8 + 0.2 * std::sin(2 * pi * local / (end - start)));
                double v = 0.0;
                for (double d : detune)
                    for (int h = 0; h < 4; h++)
                        v += harmonics[h] * std::sin(2 * pi * hz * (1.0 + d) * (h + 1) * local +
                                                     h * 0.7 + d * 900.0);
                loop->add(first + i, gain * env * v);
            }
        }
        // The bass: a plain sine an octave or two down, very soft.
        const double hz = midi_hz(chords[c].bass);
        for (long long i = 0; i < count; i++) {
            const double t = start + static_cast<double>(i) / rate;
            const double local = static_cast<double>(i) / rate;
            loop->add(first + i,
                      0.10 * crossfade(t, start, end, fade) * std::sin(2 * pi * hz * local));
        }
    }
}

// A bell: inharmonic partials, the high ones dying first, a 6 ms attack so
// no note starts with a click; echoed a few times at a dotted beat.
void add_bells(Loop *loop)
{
    struct Partial {
        double ratio, gain, decay; // decay in seconds to 1/e
    };
    const Partial partials[] = {
        {1.0, 1.0, 1.6},    {2.0, 0.25, 0.9},   {2.76, 0.30, 0.6},
        {5.40, 0.06, 0.25}, {8.93, 0.05, 0.12},
    };
    const double ring = 7.0; // seconds rendered per note; the tail is far below audible by then
    const double attack = 0.006;
    const double echo_delay = 0.75 * beat;
    const double echo_gains[] = {1.0, 0.38, 0.16, 0.07};
    for (int c = 0; c < chord_count; c++) {
        for (const Bell &bell : melody[c]) {
            const double t0 = (c * beats_per_chord + bell.beat) * beat;
            const double hz = midi_hz(bell.note);
            const long long count = std::llround(ring * rate);
            for (int e = 0; e < 4; e++) {
                const long long first = std::llround((t0 + e * echo_delay) * rate);
                const double gain = 0.10 * echo_gains[e];
                for (long long i = 0; i < count; i++) {
                    const double t = static_cast<double>(i) / rate;
                    const double rise = t < attack ? std::sin(0.5 * pi * t / attack) : 1.0;
                    // Fade the last second to exactly zero so the rendered length does not cut.
                    const double tail = t > ring - 1.0 ? (ring - t) : 1.0;
                    double v = 0.0;
                    for (const Partial &p : partials)
                        if (hz * p.ratio < 6000.0) // nothing shrill near the top of the band
                            v += p.gain * std::exp(-t / p.decay) *
                                 std::sin(2 * pi * hz * p.ratio * t);
                    loop->add(first + i, gain * rise * tail * v);
                }
            }
        }
    }
}

// Our own noise, the same on every machine: xorshift32 mapped to -1..1.
struct Noise {
    std::uint32_t state = 0x9e3779b9u;
    double next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483647.5 - 1.0;
    }
};

// Wind: one loop's worth of noise, repeated, through a gentle band-pass whose
// centre drifts with slow sweeps that all fit a whole number of times into
// the loop. The filter runs three laps and the last is kept, so its state at
// the loop's end is the state its start was computed from.
void add_wind(Loop *loop)
{
    std::vector<double> noise(loop_samples);
    Noise gen;
    for (double &n : noise) n = gen.next();
    double y1 = 0.0, y2 = 0.0; // band-pass state
    double low = 0.0;          // one-pole smoothing of the output
    for (int lap = 0; lap < 3; lap++) {
        for (int i = 0; i < loop_samples; i++) {
            const double phase = static_cast<double>(i) / loop_samples; // 0..1 over the loop
            const double centre = 520.0 + 260.0 * std::sin(2 * pi * 2 * phase) +
                                  140.0 * std::sin(2 * pi * 5 * phase + 1.3);
            const double q = 1.8;
            const double w = 2 * pi * centre / rate;
            const double r = std::exp(-w / (2 * q));
            const double a1 = 2 * r * std::cos(w);
            const double a2 = -r * r;
            const double y = (1 - r) * noise[static_cast<size_t>(i)] + a1 * y1 + a2 * y2;
            y2 = y1;
            y1 = y;
            low += 0.35 * (y - low);
            // Gusts: the level swells and falls a few times round the loop.
            const double gust = 0.55 + 0.45 * std::sin(2 * pi * 3 * phase - 0.4) *
                                           std::sin(2 * pi * 1 * phase + 0.9);
            if (lap == 2) loop->add(i, 0.11 * gust * low);
        }
    }
}

void put_u16(std::FILE *f, unsigned v)
{
    std::fputc(static_cast<int>(v & 0xff), f);
    std::fputc(static_cast<int>((v >> 8) & 0xff), f);
}

void put_u32(std::FILE *f, std::uint32_t v)
{
    put_u16(f, v & 0xffff);
    put_u16(f, v >> 16);
}

bool write_wav(const char *path, const std::vector<std::int16_t> &samples)
{
    std::FILE *f = std::fopen(path, "wb");
    if (!f) return false;
    const std::uint32_t bytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    put_u32(f, 36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put_u32(f, 16);
    put_u16(f, 1); // PCM
    put_u16(f, 1); // mono
    put_u32(f, rate);
    put_u32(f, rate * 2);
    put_u16(f, 2);
    put_u16(f, 16);
    std::fwrite("data", 1, 4, f);
    put_u32(f, bytes);
    for (std::int16_t s : samples) put_u16(f, static_cast<std::uint16_t>(s));
    return std::fclose(f) == 0;
}

std::uint32_t get_u32(const unsigned char *p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Reads a 16-bit PCM WAV (first channel only); false when it is not one.
bool read_wav(const char *path, std::vector<int> *samples, int *sample_rate, int *channels)
{
    std::FILE *f = std::fopen(path, "rb");
    if (!f) return false;
    std::vector<unsigned char> data;
    unsigned char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
    std::fclose(f);
    if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) || std::memcmp(&data[8], "WAVE", 4))
        return false;
    int bits = 0;
    size_t pos = 12;
    while (pos + 8 <= data.size()) {
        const std::uint32_t size = get_u32(&data[pos + 4]);
        const size_t body = pos + 8;
        if (!std::memcmp(&data[pos], "fmt ", 4) && size >= 16 && body + 16 <= data.size()) {
            *channels = data[body + 2] | (data[body + 3] << 8);
            *sample_rate = static_cast<int>(get_u32(&data[body + 4]));
            bits = data[body + 14] | (data[body + 15] << 8);
        } else if (!std::memcmp(&data[pos], "data", 4)) {
            if (bits != 16 || *channels < 1) return false;
            const size_t end = std::min(data.size(), body + size);
            const size_t frame = 2 * static_cast<size_t>(*channels);
            for (size_t p = body; p + frame <= end; p += frame)
                samples->push_back(static_cast<std::int16_t>(data[p] | (data[p + 1] << 8)));
            return true;
        }
        pos = body + size + (size & 1);
    }
    return false;
}

int measure(const char *path)
{
    std::vector<int> s;
    int sample_rate = 0, channels = 0;
    if (!read_wav(path, &s, &sample_rate, &channels) || s.size() < 2) {
        std::fprintf(stderr, "make_music: %s is not a 16-bit PCM WAV\n", path);
        return 1;
    }
    int peak = 0, clipped = 0, largest_step = 0;
    for (size_t i = 0; i < s.size(); i++) {
        peak = std::max(peak, std::abs(s[i]));
        if (s[i] >= 32767 || s[i] <= -32768) clipped++;
        if (i > 0) largest_step = std::max(largest_step, std::abs(s[i] - s[i - 1]));
    }
    const int wrap_step = std::abs(s.front() - s.back());
    // The steps just before and after the wrap, for scale: a click would stand
    // out against its own neighbourhood, not only against the loudest moment.
    int near_step = 0;
    for (size_t i = 1; i < 2205 && i < s.size(); i++) {
        near_step = std::max(near_step, std::abs(s[i] - s[i - 1]));
        near_step = std::max(near_step, std::abs(s[s.size() - i] - s[s.size() - i - 1]));
    }
    std::printf("file: %s\n", path);
    std::printf("rate: %d Hz, channels: %d, samples: %zu, duration: %.3f s\n", sample_rate,
                channels, s.size(), static_cast<double>(s.size()) / sample_rate);
    std::printf("peak: %d (%.2f dBFS), clipped samples: %d\n", peak,
                20.0 * std::log10(std::max(peak, 1) / 32768.0), clipped);
    std::printf("step across the loop point: %d; largest step elsewhere: %d; "
                "largest within 0.1 s of the loop point: %d\n",
                wrap_step, largest_step, near_step);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::string(argv[1]) == "--measure") return measure(argv[2]);
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: make_music OUT.wav | make_music --measure IN.wav\n");
        return 2;
    }
    Loop loop;
    add_pads(&loop);
    add_bells(&loop);
    add_wind(&loop);
    double peak = 0.0;
    for (double v : loop.s) peak = std::max(peak, std::fabs(v));
    // Leave headroom for the encoder's ringing: -4 dBFS before encoding.
    const double scale = peak > 0.0 ? std::pow(10.0, -4.0 / 20.0) / peak : 0.0;
    std::vector<std::int16_t> out(loop.s.size());
    for (size_t i = 0; i < out.size(); i++)
        out[i] = static_cast<std::int16_t>(std::lround(loop.s[i] * scale * 32767.0));
    if (!write_wav(argv[1], out)) {
        std::fprintf(stderr, "make_music: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("wrote %s: %d samples, %.1f s, unscaled peak %.3f\n", argv[1], loop_samples,
                loop_seconds, peak);
    return 0;
}
