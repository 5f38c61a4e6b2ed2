// What the frame's sounds play through: WAV files by name, played by Qt
// Multimedia in a module of its own (libkovra_waveplayer.so), which the
// program loads when it first plays a sound, so that Qt Multimedia and the
// sound system's libraries are not loaded before the first window.
//
// Invariants: one player per name, so stopping a name stops its only
// instance; Play with a wave (re)loads the name's sound from it, without a
// wave plays what the name holds; a name never loaded plays nothing.
#pragma once

#include <QByteArray>

#include <string>

namespace kovra {

class IWavePlayer {
public:
    virtual ~IWavePlayer() = default;
    virtual void Play(const std::string& name, const QByteArray& wave, bool looping) = 0;
    virtual void Stop(const std::string& name) = 0;
};

// The module's one entry: a new player, owned by the caller.
using CreateWavePlayerFunction = IWavePlayer*();
constexpr const char* kWavePlayerModule = "libkovra_waveplayer.so";
constexpr const char* kCreateWavePlayer = "KovraCreateWavePlayer";

}  // namespace kovra
