// Archives come from files on disk: reading any bytes as objects must neither
// crash, leak nor read out of bounds, and what was read must write back in a
// form that reads and writes again to the same bytes.
//
// Input: a count (ReadCount), then that many objects of a small hierarchy:
//   CFuzzItem (not creatable)
//   ├── CFuzzLeaf    versionable schema 2: text, number, date-time, flag;
//   │                from schema 2 also a 64-bit value
//   └── CFuzzBranch  schema 1: name; owned children (a count, then objects);
//                    one leaf read through the untyped ReadObject, copied
//                    and destroyed
#include "platform/archive/Archive.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

class CFuzzItem : public CObject {
    DECLARE_DYNAMIC(CFuzzItem)
};

class CFuzzLeaf : public CFuzzItem {
    DECLARE_SERIAL(CFuzzLeaf)
public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << text << number << when << flag << big;
            return;
        }
        const uint32_t schema = ar.GetObjectSchema();
        ar >> text >> number >> when >> flag;
        if (schema >= 2)
            ar >> big;
    }

    std::string text;
    double number = 0;
    COleDateTime when;
    bool flag = false;
    int64_t big = 0;
};

class CFuzzBranch : public CFuzzItem {
    DECLARE_SERIAL(CFuzzBranch)
public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << name;
            ar.WriteCount(static_cast<uint32_t>(children.size()));
            for (const auto& child : children)
                ar << child;
            ar << &copied;
            return;
        }
        ar >> name;
        const uint32_t count = ar.ReadCount();
        for (uint32_t i = 0; i < count; ++i) {
            std::unique_ptr<CFuzzItem> child;
            ar >> child;
            children.push_back(std::move(child));
        }
        std::unique_ptr<CObject> leaf(ar.ReadObject(RUNTIME_CLASS(CFuzzLeaf)));
        if (leaf)
            copied = static_cast<const CFuzzLeaf&>(*leaf);
    }

    std::string name;
    std::vector<std::unique_ptr<CFuzzItem>> children;
    CFuzzLeaf copied;
};

IMPLEMENT_DYNAMIC(CFuzzItem, CObject)
IMPLEMENT_SERIAL(CFuzzLeaf, CFuzzItem, 2 | VERSIONABLE_SCHEMA)
IMPLEMENT_SERIAL(CFuzzBranch, CFuzzItem, 1)

using Items = std::vector<std::unique_ptr<CFuzzItem>>;

// The items in bytes, or false when the archive refuses them.
bool ReadItems(const std::vector<uint8_t>& bytes, Items& items)
{
    try {
        CArchive ar(bytes);
        const uint32_t count = ar.ReadCount();
        for (uint32_t i = 0; i < count; ++i) {
            std::unique_ptr<CFuzzItem> item;
            ar >> item;
            items.push_back(std::move(item));
        }
    } catch (const CArchiveException&) {
        return false;
    }
    return true;
}

std::vector<uint8_t> WriteItems(const Items& items)
{
    CArchive ar;
    ar.WriteCount(static_cast<uint32_t>(items.size()));
    for (const auto& item : items)
        ar << item;
    return ar.GetBytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Items items;
    if (!ReadItems(std::vector<uint8_t>(data, data + size), items))
        return 0;

    const std::vector<uint8_t> written = WriteItems(items);
    Items again;
    if (!ReadItems(written, again) || WriteItems(again) != written)
        std::abort();
    return 0;
}
