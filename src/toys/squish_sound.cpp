/*
 * Synthesizes a short mono sound once, when the shared instance is built, and keeps it as an
 * in-memory WAV file of 16-bit samples. Each play hands that same buffer to the desktop's sound
 * output under this class's name. The sound is a falling tone mixed with a product of two sines,
 * both faded out by one envelope.
 */
#include "toys/squish_sound.h"

#include <cmath>
#include <numbers>

#include "platform/base/wave_file.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/sound_output.h"
#include "platform/runtime/app_context.h"
#include "platform/ui/desktop_link.h"

namespace tallowmere {

SquishSound& SquishSound::shared() { return platform::AppContext::current().shared<SquishSound>(); }

// The WAV is built once here and held as a const shared buffer, so `play` never regenerates it.
SquishSound::SquishSound() : wav_(std::make_shared<const std::vector<std::uint8_t>>(makeWAV())) {}

std::vector<std::uint8_t> SquishSound::makeWAV() {
    std::vector<std::int16_t> samples(sampleCount);
    for (int i = 0; i < sampleCount; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double p = static_cast<double>(i) / sampleCount;
        // Falls from 1 at the first sample towards 0 at the last; halfway (p = 0.5) it is 0.5^2.8
        // ≈ 0.14, so most of the energy is at the start.
        const double envelope = std::pow(1 - p, 2.8);
        // The pitch glides down from 92 Hz at p = 0 towards 54 Hz (92 − 38) at the end.
        const double tone = std::sin(2 * std::numbers::pi * t * (92 - 38 * p));
        const double buzz = std::sin(t * 10869.910581420685) * std::sin(t * 1551.9467708733578);
        samples[static_cast<std::size_t>(i)] = platform::waveSample(envelope * (0.34 * buzz + 0.72 * tone));
    }
    return platform::monoWaveFile(samples, sampleRate);
}

void SquishSound::play() { platform::DesktopLink::desktop().sounds().playWave(name, wav_); }

}  // namespace tallowmere
