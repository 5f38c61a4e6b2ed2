#include "kovra/frame/FrameSounds.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QFile>
#include <QMediaDevices>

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

// The size of RenderWave's header; the samples follow it.
constexpr qsizetype kWaveHeaderSize = 44;
constexpr int kSampleRate = 22050;

QAudioFormat SampleFormat()
{
    QAudioFormat format;
    format.setSampleRate(kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

// One sound on the output: its samples stay in a buffer of ours that the
// output reads on this thread as it plays, so nothing is handed to a
// loader thread. A looping sound starts again each time it has played.
class CPlayingSound {
public:
    CPlayingSound(const QAudioDevice& device, const QByteArray& samples, bool looping)
        : m_looping(looping), m_sink(device, SampleFormat())
    {
        m_buffer.setData(samples);
        m_buffer.open(QIODevice::ReadOnly);
        QObject::connect(&m_sink, &QAudioSink::stateChanged, &m_sink, [this](QAudio::State state) {
            if (state == QAudio::IdleState && m_looping) {
                // Not from inside the output's own notification.
                QMetaObject::invokeMethod(&m_sink, [this] { Restart(); }, Qt::QueuedConnection);
            }
        });
        m_sink.start(&m_buffer);
    }

private:
    void Restart()
    {
        m_sink.stop();
        m_buffer.seek(0);
        m_sink.start(&m_buffer);
    }

    bool m_looping;
    QBuffer m_buffer;
    QAudioSink m_sink;  // goes first: it stops before its buffer goes
};

// Plays on the desktop's default output; without one there is nobody to
// hear a sound and nothing is started.
class CQtSoundSink final : public ISoundSink {
public:
    void Play(Sound sound, bool looping) override
    {
        auto& samples = m_samples[sound];
        if (samples.isEmpty()) {
            samples = Samples(SoundTones(sound));
        }
        m_playing[sound] = Start(samples, looping);
    }
    void Stop(Sound sound) override { m_playing.erase(sound); }
    void Beep(const std::vector<Tone>& tones) override { m_beep = Start(Samples(tones), false); }

private:
    static QByteArray Samples(const std::vector<Tone>& tones)
    {
        return RenderWave(tones, kSampleRate).mid(kWaveHeaderSize);
    }
    static std::unique_ptr<CPlayingSound> Start(const QByteArray& samples, bool looping)
    {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull() || samples.isEmpty()) {
            return nullptr;
        }
        return std::make_unique<CPlayingSound>(device, samples, looping);
    }

    std::map<Sound, QByteArray> m_samples;
    std::map<Sound, std::unique_ptr<CPlayingSound>> m_playing;
    std::unique_ptr<CPlayingSound> m_beep;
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
