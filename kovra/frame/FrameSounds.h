// The frame's sounds: the looping alarm, the incoming driver message chime
// and the beeps of the alarm timer and of a new message.
//
// A sound is a list of tones (frequency and length); the named sounds come
// from resources/sounds/*.tones, beeps are generated at the pitches and
// lengths asked. ISoundSink is what the frame plays through; the Qt sink
// renders tones to 16-bit mono WAV and plays them through the wave player
// module of Qt Multimedia (loaded on the first sound), which plays them from
// a buffer of its own on the default output (none: silence); tests record.
// The system volume is never changed.
//
// Invariants: RenderWave gives a valid WAV header for any tone list (an
// empty list or a tone of no length gives no samples); the sink plays one
// effect per named sound, so stopping a sound stops its only instance.
#pragma once

#include <QByteArray>

#include <memory>
#include <string>
#include <vector>

namespace kovra {

struct Tone {
    int hertz = 0;
    int milliseconds = 0;
    bool operator==(const Tone&) const = default;
};

enum class Sound { Alarm, IncomingMessage };

class ISoundSink {
public:
    virtual ~ISoundSink() = default;
    virtual void Play(Sound sound, bool looping) = 0;
    virtual void Stop(Sound sound) = 0;
    // The tones one after the other, without waiting for them.
    virtual void Beep(const std::vector<Tone>& tones) = 0;
};

// Tones from "Hz ms" lines; '#' starts a comment; other lines are skipped.
std::vector<Tone> ParseTones(const std::string& text);
// The tones as a 16-bit mono PCM WAV file at the given rate.
QByteArray RenderWave(const std::vector<Tone>& tones, int sampleRate = 22050);
// The named sound's tones from the program's resources.
std::vector<Tone> SoundTones(Sound sound);

// Plays through Qt Multimedia, loaded when the first sound plays.
std::unique_ptr<ISoundSink> MakeQtSoundSink();

}  // namespace kovra
