// The frame's sounds: tone lists from text, rendered as WAV, the
// program's two named sounds built in, and Qt Multimedia loaded for them
// only when the first sound plays.
#include "kovra/frame/FrameSounds.h"

#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>

namespace kovra {
namespace {

uint32_t Le32(const QByteArray& bytes, int at)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.constData() + at, 4);
    return value;
}

TEST(FrameSoundsTest, TonesAreReadFromLinesAndBadLinesAreSkipped)
{
    struct Case {
        const char* text;
        std::vector<Tone> tones;
    };
    for (const Case& c : {Case {"960 250\n770 250\n", {{960, 250}, {770, 250}}},
                          Case {"# a comment\n440 100 # trailing\n\n", {{440, 100}}},
                          Case {"abc\n-5 100\n440 0\n440 99999\n300", {}}}) {
        EXPECT_EQ(ParseTones(c.text), c.tones) << c.text;
    }
}

TEST(FrameSoundsTest, AWaveHoldsEveryToneAtTheRate)
{
    const QByteArray wave = RenderWave({{2000, 100}, {1000, 100}, {500, 100}}, 8000);
    ASSERT_GE(wave.size(), 44);
    EXPECT_EQ(wave.left(4), "RIFF");
    EXPECT_EQ(wave.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(Le32(wave, 24), 8000u);
    EXPECT_EQ(Le32(wave, 40), 3u * 800u * 2u);  // 3 tones x 800 samples x 2 bytes
    EXPECT_EQ(Le32(wave, 4), static_cast<uint32_t>(wave.size() - 8));
    EXPECT_EQ(RenderWave({}).size(), 44);
}

TEST(FrameSoundsTest, TheAlarmAndTheChimeAreBuiltIn)
{
    EXPECT_FALSE(SoundTones(Sound::Alarm).empty());
    EXPECT_FALSE(SoundTones(Sound::IncomingMessage).empty());
    EXPECT_NE(SoundTones(Sound::Alarm), SoundTones(Sound::IncomingMessage));
}

// The Qt sink plays through its wave player, which brings Qt Multimedia
// along on the first sound (it is not linked into the program).
TEST(FrameSoundsTest, TheQtSinkLoadsQtMultimediaForItsFirstSound)
{
    uitest::App();
    auto sink = MakeQtSoundSink();
    sink->Beep({{880, 20}});
    EXPECT_NE(::dlopen("libQt6Multimedia.so.6", RTLD_LAZY | RTLD_NOLOAD), nullptr);
    sink->Play(Sound::Alarm, true);
    sink->Stop(Sound::Alarm);
    sink->Play(Sound::IncomingMessage, false);
}

}  // namespace
}  // namespace kovra
