// A main window for the place tests: a loop dispatcher that records the map
// symbol requests it receives and, like the map view, gives a place new map
// identifiers when asked to draw it. Also a recorder of the user services.
#pragma once

#include "platform/archive/Archive.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/Dispatcher.h"
#include "platform/dispatch/UserServices.h"
#include "shared/places/PlacePayloads.h"
#include "shared/places/UserPlace.h"
#include "shared/tests/places/UserDataTestSupport.h"

#include <mutex>
#include <string>
#include <vector>

namespace kovra_test {

struct SymbolRequest {
    uint32_t message;
    std::string label;
    long symbolId;
};

class PlaceTest : public UserDataTest {
public:
    PlaceTest()
        : map_([this](const platform::AppMessage& m) { return OnMessage(m); })
    {
        platform::SetMainWindowDispatcher(&map_);
        platform::SetUserServices(&services_);
    }
    ~PlaceTest() override
    {
        platform::SetMainWindowDispatcher(nullptr);
        platform::SetUserServices(nullptr);
        map_.Stop();
    }

    std::vector<SymbolRequest> Requests()
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    int MessageBoxes() const
    {
        int count = 0;
        for (const auto& call : services_.Calls())
            count += call.kind == platform::RecordingUserServices::CallKind::MessageBox;
        return count;
    }

    static CUserPlace Place(uint32_t low, const std::string& label)
    {
        CUserPlace place;
        place.SetItemId(Cint64(0, low));
        place.SetMapLabelText(label);
        place.SetLatitude(51.5);
        place.SetLongitude(-0.1);
        return place;
    }

    // The bytes of a place's fields as Serialize writes them.
    static std::vector<uint8_t> Fields(CUserPlace place)
    {
        CArchive ar;
        place.Serialize(ar);
        return ar.GetBytes();
    }

    // The fields of a place as a record of an older schema holds them: the
    // schema-6 form cut after the fields that schema had.
    static std::vector<uint8_t> FieldsOfSchema(const CUserPlace& place, uint16_t schema)
    {
        std::vector<uint8_t> fields = Fields(place);
        if (schema >= 6) return fields;
        size_t size = 4 + 4 + 8 + 8 + 1 + place.GetMapLabelText().size() + 1 +
                      place.GetReportLabelText().size() + 1 + 4 + 4;  // short labels only
        if (schema >= 2) size += 12;
        if (schema >= 3) size += 4;
        if (schema >= 4) size += 4;
        if (schema >= 5) size += 8;
        fields.resize(size);
        return fields;
    }

private:
    intptr_t OnMessage(const platform::AppMessage& m)
    {
        CUserPlace* place = PlaceIn(m);
        EXPECT_NE(place, nullptr) << std::hex << m.id;
        if (place == nullptr) return 0;
        std::lock_guard lock(mutex_);
        if (m.id == platform::WM_APP_CREATE_NEW_PLACE_SYMBOL) {
            place->SetSymbolId(++nextMapId_);
            place->SetGeofenceRegionId(++nextMapId_);
            place->SetAddressRegionId(++nextMapId_);
        }
        requests_.push_back({m.id, place->GetMapLabelText(), place->GetSymbolId()});
        return 0;
    }

    // The sender's copy of the place that a symbol request carries.
    static CUserPlace* PlaceIn(const platform::AppMessage& m)
    {
        using namespace platform;
        for (const auto* shared : {PayloadIn<WM_APP_CREATE_NEW_PLACE_SYMBOL>(m),
                                   PayloadIn<WM_APP_DELETE_PLACE_SYMBOL>(m),
                                   PayloadIn<WM_APP_MODIFY_PLACE_SYMBOL>(m)}) {
            if (shared != nullptr) return shared->get();
        }
        return nullptr;
    }

    std::mutex mutex_;
    std::vector<SymbolRequest> requests_;
    long nextMapId_ = 100;
    platform::RecordingUserServices services_;
    platform::LoopDispatcher map_;
};

}  // namespace kovra_test
