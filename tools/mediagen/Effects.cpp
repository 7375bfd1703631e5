// The two answer sounds, synthesised sample by sample.
#include "Media.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mediagen {
namespace {
constexpr int sampleRate = 44100;
constexpr double peak = 0.7079; // -3 dBFS
constexpr double twoPi = 2.0 * std::numbers::pi;

Sound silence(double seconds)
{
    Sound sound;
    sound.sampleRate = sampleRate;
    sound.samples.assign(static_cast<std::size_t>(seconds * sampleRate), 0.0);
    return sound;
}

// Short linear ramps at both ends so the sound starts and stops without a click, then scaling
// so the loudest sample sits at the target peak.
void finish(Sound& sound, double fadeInSeconds, double fadeOutSeconds)
{
    const std::size_t count = sound.samples.size();
    const auto fadeIn = static_cast<std::size_t>(fadeInSeconds * sampleRate);
    const auto fadeOut = static_cast<std::size_t>(fadeOutSeconds * sampleRate);
    for (std::size_t i = 0; i < fadeIn && i < count; ++i)
        sound.samples[i] *= static_cast<double>(i) / static_cast<double>(fadeIn);
    for (std::size_t i = 0; i < fadeOut && i < count; ++i)
        sound.samples[count - 1 - i] *= static_cast<double>(i) / static_cast<double>(fadeOut);
    double loudest = 0.0;
    for (double sample : sound.samples)
        loudest = std::max(loudest, std::abs(sample));
    if (loudest > 0.0) {
        for (double& sample : sound.samples)
            sample *= peak / loudest;
    }
}

struct Partial {
    double ratio;
    double amplitude;
    double decaySeconds;
};

// A struck bell-like tone: a few partials, each dying away at its own rate.
void addBell(Sound& sound, double startSeconds, double frequency, double level)
{
    static constexpr Partial partials[] = {
        { 1.0, 1.0, 0.16 },
        { 2.0, 0.35, 0.08 },
        { 3.0, 0.12, 0.05 },
        { 4.16, 0.06, 0.03 },
    };
    const auto first = static_cast<std::size_t>(startSeconds * sampleRate);
    for (std::size_t i = first; i < sound.samples.size(); ++i) {
        const double t = static_cast<double>(i - first) / sampleRate;
        const double attack = std::min(1.0, t / 0.002);
        double value = 0.0;
        for (const Partial& p : partials)
            value += p.amplitude * std::exp(-t / p.decaySeconds)
                * std::sin(twoPi * frequency * p.ratio * t);
        sound.samples[i] += level * attack * value;
    }
}
} // namespace

Sound correctAnswerChime()
{
    Sound sound = silence(0.42);
    addBell(sound, 0.0, 1318.51, 0.75); // E6
    addBell(sound, 0.075, 1760.0, 1.0); // A6, a fourth above
    finish(sound, 0.002, 0.03);
    return sound;
}

Sound wrongAnswerTone()
{
    Sound sound = silence(0.36);
    double phase = 0.0;
    double detunedPhase = 0.0;
    for (std::size_t i = 0; i < sound.samples.size(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        // A low square-ish buzz that sags slightly in pitch, built from its odd harmonics so
        // nothing folds back above the Nyquist limit.
        const double frequency = 175.0 - 30.0 * t / 0.36;
        phase += twoPi * frequency / sampleRate;
        detunedPhase += twoPi * frequency * 1.012 / sampleRate;
        double value = 0.0;
        for (int k = 1; k <= 15; k += 2) {
            const double weight = 1.0 / std::pow(k, 1.3);
            value += weight * (std::sin(k * phase) + 0.6 * std::sin(k * detunedPhase));
        }
        const double envelope = std::min(1.0, t / 0.006) * std::exp(-t / 0.16);
        sound.samples[i] = envelope * value;
    }
    finish(sound, 0.004, 0.04);
    return sound;
}

} // namespace mediagen
