// Fuzz target over the readers of the user's data files: the master
// phonebook's vCard text, the user place file and the set files. The first
// byte chooses the reader, the rest is the file.
#include "shared/log/ScratchLog.h"
#include "shared/phonebook/MasterPhonebook.h"
#include "shared/places/UserPlaceCollection.h"
#include "shared/sets/SetCollection.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SendLogToScratch();
    if (size == 0) return 0;
    const std::vector<uint8_t> file(data + 1, data + size);
    switch (data[0] % 3) {
    case 0: {
        CMasterPhonebook phonebook;
        phonebook.ReadFromVCardsText(std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
        phonebook.GetVCardsText();
        break;
    }
    case 1: {
        CUserPlaceCollection places;
        if (places.ReadCollectionBytes(file)) {
            places.GotoStart();
            while (places.GetNext() != nullptr) {}
        }
        break;
    }
    default: {
        CSetCollection sets;
        if (sets.ReadCollectionBytes(file)) {
            sets.ForEachSet([](const CSet& set) { return set.GetNumberOfItems() >= 0; });
        }
        break;
    }
    }
    return 0;
}
