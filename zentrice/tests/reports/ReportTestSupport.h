// Shared pieces of the trip, logon and report-run tests: record builders
// for one test day and small collections made from them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "comms/messages/Message.h"
#include "zentrice/logdb/MessageCollection.h"

namespace report_test {

// 1 March 2005 (a Tuesday) at the time of day; day 2 is the next day.
COleDateTime At(int hour, int minute = 0, int day = 1);

// A GSM ignition record with its ignition sequence number and odometer.
MessagePtr IgnitionRecord(bool on, const COleDateTime& time, std::uint8_t sequence, double odometerKm = 0);
// A GPS fix at a position and speed.
MessagePtr FixRecord(const COleDateTime& time, double latitude = 51.5, double longitude = -0.1, double kph = 0);
// A real-time events record holding the event ids at a position.
MessagePtr EventsRecord(const COleDateTime& time, std::initializer_list<std::uint16_t> ids, double latitude = 52.0,
                        double longitude = -1.0);
MessagePtr LoginRecord(const COleDateTime& time, std::uint16_t pin);
MessagePtr LogoutRecord(const COleDateTime& time, std::uint16_t pin);

// A collection keeping every kind, holding the records in order.
std::unique_ptr<CMessageCollection> CollectionOf(std::vector<MessagePtr> records);

}  // namespace report_test
