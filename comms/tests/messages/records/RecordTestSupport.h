// Helpers of the record tests: building frames and reading the log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "comms/messages/Message.h"
#include "comms/messages/MsgDiscriminator.h"

namespace records_test {

// A time stamp as the debug texts show it (the locale's date and time).
std::string DebugTime(int year, int month, int day, int hour, int minute, int second);

// How many lines of the application log contain `text`.
int LogLinesContaining(const std::string& text);

// The record's bytes as a frame, after its checksum has been updated.
std::vector<std::uint8_t> FrameOf(CMessage& record);

// The record as it comes out of the frame factory.
MessagePtr ThroughFrameFactory(CMessage& record, bool& bad);

}  // namespace records_test
