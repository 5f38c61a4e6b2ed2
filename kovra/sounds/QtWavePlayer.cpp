// The wave player of Qt Multimedia, built as the module the frame's sounds
// load on first use (see WavePlayer.h). A wave's samples are kept in a
// buffer of the player's own and played through a QAudioSink on the
// desktop's default output, read on the thread that plays them: nothing is
// handed to a loader thread of Qt's. Without an output device there is
// nobody to hear a sound and nothing is started.
#include "kovra/sounds/WavePlayer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>

#include <cstdint>
#include <map>
#include <memory>

namespace {

// The 16-bit mono WAV the frame renders: a 44-byte header, its sample rate
// at byte 24 (little-endian), then the samples.
constexpr qsizetype kWaveHeaderSize = 44;
constexpr qsizetype kSampleRateOffset = 24;

struct Samples {
    int rate = 0;
    QByteArray data;
};

Samples FromWave(const QByteArray& wave)
{
    if (wave.size() <= kWaveHeaderSize) {
        return {};
    }
    std::uint32_t rate = 0;
    for (int i = 3; i >= 0; --i) {
        rate = (rate << 8) | static_cast<unsigned char>(wave[kSampleRateOffset + i]);
    }
    return {static_cast<int>(rate), wave.mid(kWaveHeaderSize)};
}

QAudioFormat SampleFormat(int rate)
{
    QAudioFormat format;
    format.setSampleRate(rate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

// One sound on the output; a looping sound starts again each time it has
// played.
class CPlayingSound {
public:
    CPlayingSound(const QAudioDevice& device, const Samples& samples, bool looping)
        : m_looping(looping), m_sink(device, SampleFormat(samples.rate))
    {
        m_buffer.setData(samples.data);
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
    QAudioSink m_sink;  // declared last, so it stops before its buffer goes
};

class CQtWavePlayer final : public kovra::IWavePlayer {
public:
    void Play(const std::string& name, const QByteArray& wave, bool looping) override
    {
        Samples& samples = m_samples[name];
        if (!wave.isEmpty()) {
            samples = FromWave(wave);
        }
        m_playing.erase(name);
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull() || samples.data.isEmpty()) {
            return;
        }
        m_playing[name] = std::make_unique<CPlayingSound>(device, samples, looping);
    }
    void Stop(const std::string& name) override { m_playing.erase(name); }

private:
    std::map<std::string, Samples> m_samples;
    std::map<std::string, std::unique_ptr<CPlayingSound>> m_playing;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) kovra::IWavePlayer* KovraCreateWavePlayer()
{
    return new CQtWavePlayer;
}
