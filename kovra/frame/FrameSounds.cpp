#include "kovra/frame/FrameSounds.h"

#include "kovra/sounds/WavePlayer.h"
#include "shared/log/Log.h"

#include <QFile>

#include <dlfcn.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <set>
#include <sstream>

// The sounds are built into this static library; its resources need an
// explicit start.
static void InitSoundResources() { Q_INIT_RESOURCE(kovra_sounds); }

namespace kovra {

namespace {

constexpr double kAmplitude = 0.4 * 32767;
constexpr int kMaxToneMs = 10000;  // a longer line is a mistake, not a sound

void PutLittleEndian(QByteArray& bytes, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i) {
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

const char* ResourceName(Sound sound)
{
    return sound == Sound::Alarm ? ":/sounds/alarm.tones" : ":/sounds/incoming.tones";
}

// The named sounds and beeps through the wave player module, loaded on the
// first sound; without it the program stays silent, logged once.
class CQtSoundSink final : public ISoundSink {
public:
    void Play(Sound sound, bool looping) override
    {
        if (IWavePlayer* player = Player()) {
            const std::string name = sound == Sound::Alarm ? "alarm" : "incoming";
            const bool loaded = !m_loaded.insert(name).second;
            player->Play(name, loaded ? QByteArray() : RenderWave(SoundTones(sound)), looping);
        }
    }
    void Stop(Sound sound) override
    {
        if (m_player) {
            m_player->Stop(sound == Sound::Alarm ? "alarm" : "incoming");
        }
    }
    void Beep(const std::vector<Tone>& tones) override
    {
        if (IWavePlayer* player = Player()) {
            player->Play("beep-" + std::to_string(++m_beeps % 2), RenderWave(tones), false);
        }
    }

private:
    IWavePlayer* Player()
    {
        if (!m_player && !m_failed) {
            m_player.reset(LoadWavePlayer());
            m_failed = !m_player;
        }
        return m_player.get();
    }
    static IWavePlayer* LoadWavePlayer()
    {
        std::string errors;
        for (const char* path : {kWavePlayerModule, KOVRA_WAVE_PLAYER_BUILT}) {
            // Never closed: its Qt objects live as long as the program.
            if (void* module = ::dlopen(path, RTLD_NOW | RTLD_LOCAL)) {
                if (auto* create = reinterpret_cast<CreateWavePlayerFunction*>(::dlsym(module, kCreateWavePlayer))) {
                    return create();
                }
            }
            const char* error = ::dlerror();
            errors += std::string(errors.empty() ? "" : "; ") + (error != nullptr ? error : path);
        }
        CLog::AddToLog(CLog::Error, "CQtSoundSink: no sounds, the wave player cannot be loaded: %s", errors.c_str());
        return nullptr;
    }

    std::unique_ptr<IWavePlayer> m_player;
    bool m_failed = false;
    std::set<std::string> m_loaded;
    unsigned m_beeps = 0;
};

}  // namespace

std::vector<Tone> ParseTones(const std::string& text)
{
    std::vector<Tone> tones;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream fields(line);
        Tone tone;
        if (fields >> tone.hertz >> tone.milliseconds && tone.hertz > 0 && tone.milliseconds > 0 &&
            tone.milliseconds <= kMaxToneMs) {
            tones.push_back(tone);
        }
    }
    return tones;
}

QByteArray RenderWave(const std::vector<Tone>& tones, int sampleRate)
{
    QByteArray samples;
    for (const Tone& tone : tones) {
        const long count = static_cast<long>(sampleRate) * std::max(tone.milliseconds, 0) / 1000;
        for (long i = 0; i < count; ++i) {
            const double value = kAmplitude * std::sin(2 * std::numbers::pi * tone.hertz * i / sampleRate);
            PutLittleEndian(samples, static_cast<uint16_t>(static_cast<int16_t>(std::lround(value))), 2);
        }
    }
    QByteArray wave("RIFF");
    PutLittleEndian(wave, 36 + samples.size(), 4);
    wave.append("WAVEfmt ");
    PutLittleEndian(wave, 16, 4);  // format chunk size
    PutLittleEndian(wave, 1, 2);   // PCM
    PutLittleEndian(wave, 1, 2);   // mono
    PutLittleEndian(wave, sampleRate, 4);
    PutLittleEndian(wave, sampleRate * 2, 4);  // bytes per second
    PutLittleEndian(wave, 2, 2);               // block align
    PutLittleEndian(wave, 16, 2);              // bits per sample
    wave.append("data");
    PutLittleEndian(wave, samples.size(), 4);
    wave.append(samples);
    return wave;
}

std::vector<Tone> SoundTones(Sound sound)
{
    InitSoundResources();
    QFile file(ResourceName(sound));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return ParseTones(file.readAll().toStdString());
}

std::unique_ptr<ISoundSink> MakeQtSoundSink() { return std::make_unique<CQtSoundSink>(); }

}  // namespace kovra
