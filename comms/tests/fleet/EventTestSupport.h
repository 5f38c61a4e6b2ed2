// Shared pieces of the event tests: saving and loading persistent records
// through in-memory archives, a sample fix and sample event data, and a
// document double.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "comms/fleet/IOrbelDoc.h"
#include "comms/fleet/OrbelEvent.h"
#include "comms/messages/FixRecords.h"

namespace events_test {

// The saved record's bytes (the test fails when Save does not succeed).
std::vector<std::uint8_t> SaveRecord(const CPersistent& object);
// A new object loaded from the bytes through the factory list; null with
// the error when the load fails.
std::unique_ptr<CPersistent> LoadRecord(const std::vector<std::uint8_t>& bytes,
                                        CPersistent::eError* error = nullptr);
// The loaded record as an event; null when it is none.
std::unique_ptr<COrbelEvent> LoadEvent(const std::vector<std::uint8_t>& bytes);

// 2006-03-15 13:05:09 at 51.5 N 0.12 W, 20 m/s, course 1.5 rad.
CGsmDownloadFix SampleFix();
// Unit "VAN7", raised 2006-03-15 13:05:09 UTC, local times one hour on.
COrbelEventData SampleData(const std::string& source = "VAN7");

// The little-endian value at an offset of a byte vector.
template <class T>
T ValueAt(const std::vector<std::uint8_t>& bytes, std::size_t offset);

// The document as tests need it: the collections they set, null otherwise.
class CDocumentDouble : public IOrbelDoc {
public:
    CUserPlaceCollection* GetUserPlaceCollection() override { return m_pUserPlaces; }
    CRealTimeEventCollection* GetRealTimeEventCollection() override { return m_pEventNames; }

    CUserPlaceCollection* m_pUserPlaces = nullptr;
    CRealTimeEventCollection* m_pEventNames = nullptr;
};

}  // namespace events_test
