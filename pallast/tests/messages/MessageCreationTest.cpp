// Composition of the MPTP messages of one phone: order, packing within one
// SMS text, headers and numbering, waypoint messages by model, and sending.
#include "pallast/messages/MptpMessageCreation.h"

#include "pallast/tests/PallastTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pallast_test::RecordingHost;
using Settings = CMptpBenefonSettings;

// A unit with nothing pending (the pins a new unit sends are taken as sent).
CMptpBenefonUnit QuietUnit(Settings::E_UnitType type)
{
    CMptpBenefonUnit unit("G", "Van 1", "0700", type);
    // Without this call the 1101 and 1102 texts would join every expected message.
    unit.MarkSent();
    return unit;
}

std::vector<std::string> Texts(const CMptpMessageCreation& messages)
{
    std::vector<std::string> texts;
    for (const CMptpMessageInfo& message : messages.GetMessages()) texts.push_back(message.GetText());
    return texts;
}

std::vector<int> Types(const CMptpMessageCreation& messages)
{
    std::vector<int> types;
    for (const CMptpMessageInfo& message : messages.GetMessages()) types.push_back(message.GetType());
    return types;
}

// The payload of a framed message: what follows "?XXX" or "?XXX_nn/nn".
std::string Payload(const std::string& message)
{
    // Numbered headers take ten characters, ?CNF_01/01 for example, while ?WPT messages carry no
    // numbering and have only four. Both leave the underscore that opens the first field, so
    // ?CNF_01/01_0041_1 gives _0041_1.
    return message.compare(0, 4, "?WPT") == 0 ? message.substr(4) : message.substr(10);
}

void EditWaypoint(CMptpTBIWayPoints& point, const std::string& name, int arrival, int departure, int del)
{
    // The coordinates are unpadded and use spaces and a point; messages show them as N12.34.56,5
    // and E098.07.06,5, so one input covers both padding and separators.
    point.SetValues("N12 34 56.5", "E98 7 6.5", name, 250, arrival, departure, del);
}

TEST(MessageCreationTest, ChangedParametersMakeOneNumberedConfigurationMessage)
{
    CMptpBenefonUnit unit = QuietUnit(Settings::eTrackPro);
    unit.GetInfo().m_Feature0041.SetValue(1);
    unit.GetInfo().m_Feature0043.SetValue(2);
    const CMptpMessageCreation messages(unit, nullptr);
    EXPECT_EQ(messages.GetMessageCount(), 1);
    EXPECT_EQ(Texts(messages), std::vector<std::string>{"?CNF_01/01_0041_1_0043_2"});
    EXPECT_EQ(Types(messages), std::vector<int>{Settings::eConfiguration});

    // No changed parameter means no message at all, not an empty one.
    EXPECT_EQ(CMptpMessageCreation(QuietUnit(Settings::eTrackPro), nullptr).GetMessageCount(), 0);
}

TEST(MessageCreationTest, TextsAreGatheredInTheFixedOrder)
{
    CMptpBenefonUnit unit = QuietUnit(Settings::eTrackPro);
    CMptpBenefonInfo& info = unit.GetInfo();
    // Set in another order than they are sent, one per gathering step.
    info.m_Feature1102[0].SetEnabled(1);
    info.m_Feature1101[0].SetEnabled(1);
    info.m_Feature0200.SetValue(1);
    info.m_Feature0152.SetValue(5);
    info.m_Feature0113.SetValues("+441", "+442");
    info.m_Feature0112[0].SetStatus(1);
    info.m_Feature0112[0].SetValues(10, 1, 2.0, 1.0, 1);
    info.m_Feature0100.SetValue(1);
    info.m_Feature0076.SetValue(1);
    info.m_Feature0075[0].SetValues("Boss", "+443", 1);
    info.m_Feature0074D[0].SetValues("", "+444", "Door");
    info.m_Feature0072.SetValue(1);
    info.m_Feature0060.SetValue(1);
    info.m_Feature0050[0].SetValue("+445");
    info.m_Feature0045.SetValue("+446");
    info.m_Feature0044[0].SetValues("+447", "+448", 1, 0);
    info.m_Feature0041.SetValue(1);
    const CMptpMessageCreation messages(unit, nullptr);

    std::string payload;
    // Joined without headers, so that the order is checked across message borders and a code next
    // to a cut is still found.
    for (const std::string& text : Texts(messages)) payload += Payload(text);
    // The underscores on both sides keep a code from matching part of a phone number or another
    // value.
    std::vector<std::string> codes{"_0041_", "_0044_", "_0045_", "_0050_", "_0060_", "_0072_", "_0074_",
                                   "_0075_", "_0076_", "_0100_", "_0112_", "_0113_", "_0152_", "_0200_",
                                   "_1101_", "_1102_"};
    std::size_t last = 0;
    for (const std::string& code : codes) {
        const std::size_t at = payload.find(code);
        ASSERT_NE(at, std::string::npos) << code << " in " << payload;
        // Rising first positions prove the order; the assertion before this keeps npos out of the
        // comparison.
        EXPECT_GE(at, last) << code;
        last = at;
    }
}

// Every message of a new unit (seventeen pins pending) and of long lists
// fits one SMS text and is cut only between whole texts.
TEST(MessageCreationTest, NoMessageIsLongerThanAnSmsAndNoTextIsSplit)
{
    // Built directly, not through QuietUnit, so the pins of the new unit are still pending.
    CMptpBenefonUnit unit("G", "Van 1", "0700", Settings::eTrackPro);
    std::vector<std::string> wholeTexts;
    for (const auto& pin : unit.GetInfo().m_Feature1101) wholeTexts.push_back(pin.GetParameterText());
    for (const auto& pin : unit.GetInfo().m_Feature1102) wholeTexts.push_back(pin.GetParameterText());
    const CMptpMessageCreation messages(unit, nullptr);

    // With a single message there would be no cut to examine.
    ASSERT_GT(messages.GetMessageCount(), 1);
    std::string joined;
    for (const std::string& text : Texts(messages)) {
        EXPECT_LE(text.size(), CMptpMessageCreation::kMaxMessageLength) << text;
        const std::string payload = Payload(text);
        // Each payload begins with one of the whole texts.
        bool startsWhole = false;
        // rfind with position 0 tests only for a prefix. A message opening in the middle of a text
        // would match none of them.
        for (const std::string& whole : wholeTexts) startsWhole = startsWhole || payload.rfind(whole, 0) == 0;
        EXPECT_TRUE(startsWhole) << payload;
        joined += payload;
    }
    std::string all;
    for (const std::string& whole : wholeTexts) all += whole;
    // Equality shows that no text was lost, repeated or moved between messages.
    EXPECT_EQ(joined, all);
}

TEST(MessageCreationTest, PackingAtTheLimitOfOneMessage)
{
    struct Case {
        const char* what;
        int firstValue;  // 0041 before the name, or -1 for none
        std::size_t nameLength;
        std::vector<std::string> payloads;
    };
    // The header takes 10 characters and _0073_ takes 6, so 144 letters give 160 and fill one
    // message, while 145 would give 161. The value then moves to a second message with its
    // underscore, 10 + 1 + 145 = 156. With 140 letters the text needs 146 and would fit a message
    // alone, but after _0041_1 the total would be 10 + 7 + 146 = 163.
    const std::string n144(144, 'n'), n145(145, 'n'), n140(140, 'n');
    const std::vector<Case> cases{
        {"a text that fills the payload exactly", -1, 144, {"_0073_" + n144}},
        {"a single field too long for one message is cut before its value", -1, 145, {"_0073", "_" + n145}},
        {"a text that does not fit the room left starts the next message", 1, 140, {"_0041_1", "_0073_" + n140}},
    };
    for (const Case& c : cases) {
        CMptpBenefonUnit unit = QuietUnit(Settings::eTrackPro);
        if (c.firstValue >= 0) unit.GetInfo().m_Feature0041.SetValue(c.firstValue);
        unit.GetInfo().m_Feature0073.SetValue(std::string(c.nameLength, 'n'));
        const CMptpMessageCreation messages(unit, nullptr);
        std::vector<std::string> payloads;
        for (const std::string& text : Texts(messages)) {
            EXPECT_LE(text.size(), CMptpMessageCreation::kMaxMessageLength) << c.what;
            payloads.push_back(Payload(text));
        }
        EXPECT_EQ(payloads, c.payloads) << c.what;
        if (payloads.size() == 2) {
            EXPECT_EQ(Texts(messages)[1].substr(0, 10), "?CNF_02/02") << c.what;
        }
    }
}

TEST(MessageCreationTest, EachKindIsNumberedOnItsOwnAndEveryCreationMessageOpensWithTheMarker)
{
    CMptpBenefonUnit unit = QuietUnit(Settings::eDudorOdo);
    unit.GetInfo().m_Feature0041.SetValue(1);
    // Every slot is filled so that the creation texts need more than one message, which the
    // assertion on the count below requires.
    for (int i = 0; i < CMptpTBIWayPoints::kCount; ++i)
        EditWaypoint(unit.GetInfo().m_WayPoints[i], "WAYPT" + std::to_string(100 + i), 0, 0, 0);
    const CMptpMessageCreation messages(unit, nullptr);

    const std::vector<std::string> texts = Texts(messages);
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], "?CNF_01/01_0041_1");
    const std::size_t creations = texts.size() - 1;
    // texts[0] is the configuration message, so index i is also the creation number: texts[1] has
    // to start with ?WPC_01 although it is the second message.
    for (std::size_t i = 1; i < texts.size(); ++i) {
        char header[64];
        std::snprintf(header, sizeof header, "?WPC_%02zu/%02zu", i, creations);
        EXPECT_EQ(texts[i].substr(0, 10), header);
        EXPECT_EQ(texts[i].substr(10, 3), "_2_") << texts[i];
        EXPECT_LE(texts[i].size(), CMptpMessageCreation::kMaxMessageLength);
        EXPECT_EQ(messages.GetMessages()[i].GetType(), Settings::eWaypointCreation);
    }
}

TEST(MessageCreationTest, WaypointMessagesDependOnTheModel)
{
    // Builds one unit with four waypoints, one for each kind of activity, and composes it for the
    // given model, so that only the model differs between the checks.
    const auto compose = [](Settings::E_UnitType type) {
        CMptpBenefonUnit unit = QuietUnit(type);
        CMptpBenefonInfo& info = unit.GetInfo();
        info.m_WayPoints[0].SetArrival(1);     // code 1
        info.m_WayPoints[0].UpdateActivity();
        info.m_WayPoints[1].SetArrival(1);     // code 2, set directly
        info.m_WayPoints[1].SetActivity(2);
        info.m_WayPoints[2].SetDelete(1);      // code 4
        info.m_WayPoints[2].UpdateActivity();
        EditWaypoint(info.m_WayPoints[3], "DEPOT", 0, 0, 0);
        const CMptpMessageCreation messages(unit, nullptr);
        return std::make_pair(Texts(messages), Types(messages));
    };
    // The last field, 004, is the one-based number of m_WayPoints[3].
    const std::string creation = "?WPC_01/01_2_DEPOT_A3_N12.34.56,5_E098.07.06,5_250_004";

    // Codes 1 and 2 share one message as pairs of code and waypoint number: 01_001 for the first
    // point, 02_002 for the second. Code 4 for the third point stands in a message of its own.
    EXPECT_EQ(compose(Settings::eDudorOdo).first,
              (std::vector<std::string>{creation, "?WPT_01_001_02_002", "?WPT_04_003"}));
    EXPECT_EQ(compose(Settings::eDudorOdo).second, (std::vector<int>{0, 3, 6}));
    EXPECT_EQ(compose(Settings::eUnknown).first.size(), 3u);
    // This model gets only the edited point, in another layout: name, coordinates, A3. The pending
    // codes 1, 2 and 4 produce nothing.
    EXPECT_EQ(compose(Settings::eZir).first,
              std::vector<std::string>{"?SWP_01/01_DEPOT_N12.34.56,5_E098.07.06,5_A3"});
    EXPECT_EQ(compose(Settings::eZir).second, std::vector<int>{Settings::eWaypointSending});
    // No waypoint message for this model, even with all four points changed.
    EXPECT_TRUE(compose(Settings::eVuvozOzizaz).first.empty());
}

TEST(MessageCreationTest, SendOffersEveryMessageAndAnswersWhetherAllWereAccepted)
{
    CMptpBenefonUnit unit = QuietUnit(Settings::eDudorOdo);
    unit.GetInfo().m_Feature0041.SetValue(1);
    unit.GetInfo().m_WayPoints[0].SetArrival(1);
    unit.GetInfo().m_WayPoints[0].UpdateActivity();
    EditWaypoint(unit.GetInfo().m_WayPoints[1], "DEPOT", 0, 0, 0);

    RecordingHost host;
    const CMptpMessageCreation messages(unit, &host);
    ASSERT_EQ(messages.GetMessageCount(), 3);

    // Without a host, or with an empty name or number, Send answers false. The empty record shows
    // that nothing was offered in the two calls that have a host.
    EXPECT_FALSE(CMptpMessageCreation(unit, nullptr).Send("Van 1", "0700"));
    EXPECT_FALSE(messages.Send("", "0700"));
    EXPECT_FALSE(messages.Send("Van 1", ""));
    EXPECT_TRUE(host.sent.empty());

    // The first message is refused and the others accepted. Three recorded messages show that Send
    // goes on after a refusal and yet answers false.
    host.answers = {false, true, true};
    EXPECT_FALSE(messages.Send("Van 1", "0700"));
    ASSERT_EQ(host.sent.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(host.sent[i].name, "Van 1");
        EXPECT_EQ(host.sent[i].phone, "0700");
        EXPECT_EQ(host.sent[i].text, messages.GetMessages()[i].GetText());
        EXPECT_EQ(host.sent[i].type, messages.GetMessages()[i].GetType());
    }
    host.sent.clear();
    // The queued answers are used up, so the recorder now accepts everything.
    EXPECT_TRUE(messages.Send("Van 1", "0700"));
    EXPECT_EQ(host.sent.size(), 3u);

    host.sent.clear();
    // Nothing to send counts as success.
    EXPECT_TRUE(CMptpMessageCreation(QuietUnit(Settings::eTrackPro), &host).Send("Van 1", "0700"));
    EXPECT_TRUE(host.sent.empty());
}

}  // namespace
