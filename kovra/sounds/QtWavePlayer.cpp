// The wave player of Qt Multimedia, built as the module the frame's sounds
// load on first use (see WavePlayer.h). Waves are written to a temporary
// folder of the player's own and played with QSoundEffect.
#include "kovra/sounds/WavePlayer.h"

#include <QDir>
#include <QFile>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QUrl>

#include <map>
#include <memory>

namespace {

class CQtWavePlayer final : public kovra::IWavePlayer {
public:
    void Play(const std::string& name, const QByteArray& wave, bool looping) override
    {
        auto& effect = m_effects[name];
        if (!wave.isEmpty()) {
            effect = std::make_unique<QSoundEffect>();
            effect->setSource(Write(name + ".wav", wave));
        }
        if (!effect) {
            return;
        }
        effect->setLoopCount(looping ? QSoundEffect::Infinite : 1);
        effect->play();
    }
    void Stop(const std::string& name) override
    {
        if (auto found = m_effects.find(name); found != m_effects.end() && found->second) {
            found->second->stop();
        }
    }

private:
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
    std::map<std::string, std::unique_ptr<QSoundEffect>> m_effects;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) kovra::IWavePlayer* KovraCreateWavePlayer()
{
    return new CQtWavePlayer;
}
