/*
 * Checks the recorder that answers message boxes, file dialogs and cancel checks from queued
 * answers and keeps a list of the calls made to it. Each kind of answer has its own queue, used up
 * in order; once it is empty a default applies. The last test covers the process-wide accessor,
 * which gives a recorder until another service is set.
 */
#include "platform/dispatch/UserServices.h"

#include <gtest/gtest.h>

namespace {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;
using platform::RecordingUserServices;
using CallKind = RecordingUserServices::CallKind;

TEST(UserServicesTest, RecorderAnswersFromItsScriptThenByDefault)
{
    RecordingUserServices services;
    services.QueueMessageAnswer(MessageAnswer::No);
    services.QueuePath("/tmp/export.csv");
    services.QueuePath(std::nullopt);
    services.QueueCancelled(true);

    EXPECT_EQ(services.MessageBox("Delete", "Delete unit?", MessageIcon::Question, MessageButtons::YesNo),
              MessageAnswer::No);
    // The one queued answer is used up, so the default now follows the buttons: Yes for
    // YesNoCancel here, Ok for OkCancel below.
    EXPECT_EQ(services.MessageBox("Delete", "Again?", MessageIcon::Question, MessageButtons::YesNoCancel),
              MessageAnswer::Yes);
    EXPECT_EQ(services.MessageBox("Note", "Done", MessageIcon::Information, MessageButtons::OkCancel),
              MessageAnswer::Ok);
    EXPECT_EQ(services.SaveFileDialog("Export", "units.csv", "CSV (*.csv)|*.csv||"), "/tmp/export.csv");
    // Save and open dialogs draw on the same queue: the save took the first path, this call takes
    // the queued nullopt, and the next finds the queue empty and gets nullopt by default.
    EXPECT_EQ(services.OpenFileDialog("Import", "", "*.*"), std::nullopt);
    EXPECT_EQ(services.OpenFileDialog("Import", "", "*.*"), std::nullopt);
    EXPECT_TRUE(services.IsCancelled());
    EXPECT_FALSE(services.IsCancelled());
}

TEST(UserServicesTest, RecorderRecordsEveryCallWithItsTexts)
{
    RecordingUserServices services;
    // The byte 0x80 is not valid UTF-8 on its own; it has to come back from the record unchanged.
    services.MessageBox("Title", "Text\x80", MessageIcon::Error, MessageButtons::Ok);
    services.BeginWait("Loading");
    services.EndWait();
    services.BeginProgress("Copying", 0, 10);
    services.SetProgressPosition(3);
    services.SetProgressText("file 3");
    services.EndProgress();
    services.PumpMessages();
    services.SaveFileDialog("Save", "a.txt", "*.txt");

    std::vector<RecordingUserServices::Call> calls = services.Calls();
    // Fatal on a mismatch, because the checks below index the list up to 8.
    ASSERT_EQ(calls.size(), 9u);
    EXPECT_EQ(calls[0].kind, CallKind::MessageBox);
    EXPECT_EQ(calls[0].texts, (std::vector<std::string> {"Title", "Text\x80"}));
    EXPECT_EQ(calls[0].icon, MessageIcon::Error);
    EXPECT_EQ(calls[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(calls[1].texts, std::vector<std::string> {"Loading"});
    EXPECT_EQ(calls[2].kind, CallKind::EndWait);
    EXPECT_EQ(calls[3].numbers, (std::vector<int> {0, 10}));
    EXPECT_EQ(calls[4].numbers, std::vector<int> {3});
    EXPECT_EQ(calls[5].texts, std::vector<std::string> {"file 3"});
    EXPECT_EQ(calls[6].kind, CallKind::EndProgress);
    EXPECT_EQ(calls[7].kind, CallKind::PumpMessages);
    EXPECT_EQ(calls[8].kind, CallKind::SaveFileDialog);
    EXPECT_EQ(calls[8].texts, (std::vector<std::string> {"Save", "a.txt", "*.txt"}));

    services.Clear();
    EXPECT_TRUE(services.Calls().empty());
}

TEST(UserServicesTest, RecorderKeepsOnlyTheLatestCalls)
{
    RecordingUserServices services;
    for (std::size_t i = 0; i < RecordingUserServices::kMaxCalls + 5; ++i) {
        services.SetProgressPosition(static_cast<int>(i));
    }
    std::vector<RecordingUserServices::Call> calls = services.Calls();
    ASSERT_EQ(calls.size(), RecordingUserServices::kMaxCalls);
    // Five calls too many push out positions 0 to 4, so the oldest one left is 5.
    EXPECT_EQ(calls.front().numbers, std::vector<int> {5});
}

TEST(UserServicesTest, ProcessWideServicesDefaultToTheRecorder)
{
    platform::IUserServices& fallback = platform::UserServices();
    EXPECT_NE(dynamic_cast<RecordingUserServices*>(&fallback), nullptr);
    RecordingUserServices mine;
    platform::SetUserServices(&mine);
    platform::UserServices().PumpMessages();
    EXPECT_EQ(mine.Calls().size(), 1u);
    // Must come before mine is destroyed. Null brings back the very same default object, as the
    // address check shows.
    platform::SetUserServices(nullptr);
    EXPECT_EQ(&platform::UserServices(), &fallback);
}

}  // namespace
