#include "kovra/frame/FrameSounds.h"

#include <QDir>
#include <QFile>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QUrl>

#include <cmath>
#include <map>
#include <numbers>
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

class CQtSoundSink final : public ISoundSink {
public:
    void Play(Sound sound, bool looping) override
    {
        QSoundEffect& effect = Effect(sound);
        effect.setLoopCount(looping ? QSoundEffect::Infinite : 1);
        effect.play();
    }
    void Stop(Sound sound) override
    {
        if (auto found = m_effects.find(sound); found != m_effects.end()) {
            found->second->stop();
        }
    }
    void Beep(const std::vector<Tone>& tones) override
    {
        m_beep = std::make_unique<QSoundEffect>();
        m_beep->setSource(Write("beep-" + std::to_string(++m_beeps % 2) + ".wav", RenderWave(tones)));
        m_beep->play();
    }

private:
    QSoundEffect& Effect(Sound sound)
    {
        auto& effect = m_effects[sound];
        if (!effect) {
            effect = std::make_unique<QSoundEffect>();
            effect->setSource(Write(sound == Sound::Alarm ? "alarm.wav" : "incoming.wav",
                                    RenderWave(SoundTones(sound))));
        }
        return *effect;
    }
    QUrl Write(const std::string& name, const QByteArray& wave)
    {
        const QString path = QDir(m_folder.path()).filePath(QString::fromStdString(name));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(wave);
        }
        return QUrl::fromLocalFile(path);
    }

    QTemporaryDir m_folder;
    std::map<Sound, std::unique_ptr<QSoundEffect>> m_effects;
    std::unique_ptr<QSoundEffect> m_beep;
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
