// CRecordImpl: what every concrete record class has, written once.
//
// A concrete class names its packed raw layout, its base and its class id:
//
//   #pragma pack(push, 1)
//   struct SGsmEndDownloadRaw { SGsmHead head; SGsmTail tail; ... };
//   #pragma pack(pop)
//   class CGsmEndDownload final
//       : public CRecordImpl<CGsmEndDownload, CGSMMessage, SGsmEndDownloadRaw, 413> { ... };
//
// and gets its record, the template (framing from the class table plus the
// class's own SetTemplateFields), SetToDefault, copy, Clone, CreateSimilar,
// GetThisMessageType, GetSize and GetMessagePointer. The raw layout's size is
// checked against the class table at compile time. Register the class with
// the stored-record and frame factories in its .cpp (MessageRegistry.h).
#pragma once

#include <cstring>
#include <type_traits>

#include "comms/messages/Message.h"
#include "comms/messages/MessageClassTable.h"

// Fills the framing bytes of a template as the class table gives them: GSM
// "$$", wire type, checksum placeholder 0xFFFF, 0x0A 0x0D; radio sync 0x5555,
// type, end word 0xFFFF; the rest zero.
void FillFramingTemplate(std::uint8_t* record, std::size_t size, const MessageClassInfo& info);

template <class Derived, class Base, class Raw, std::uint16_t ClassId>
class CRecordImpl : public Base {
public:
    using RawRecord = Raw;
    static constexpr std::uint16_t kClassId = ClassId;

    static_assert(std::is_trivially_copyable_v<Raw>, "a raw record is plain bytes");
    static_assert(MessageClassTable::IndexOfClassId(ClassId) >= 0, "class id missing from the class table");
    static_assert(sizeof(Raw) == MessageClassTable::SizeOf(ClassId), "raw record size differs from the class table");

    CRecordImpl() { m_raw = Template(); }
    CRecordImpl(const CRecordImpl&) = default;
    CRecordImpl& operator=(const CRecordImpl& other) {
        Base::operator=(other);
        m_raw = other.m_raw;
        return *this;
    }

    void SetToDefault() override { m_raw = Template(); }
    MessagePtr Clone() const override { return MakeMessage<Derived>(static_cast<const Derived&>(*this)); }
    MessagePtr CreateSimilar() const override { return MakeMessage<Derived>(); }
    std::uint16_t GetThisMessageType() const override { return ClassId; }
    std::uint16_t GetSize() const override { return sizeof(Raw); }
    std::uint8_t* GetMessagePointer() override { return reinterpret_cast<std::uint8_t*>(&m_raw); }
    const std::uint8_t* GetMessagePointer() const override { return reinterpret_cast<const std::uint8_t*>(&m_raw); }

    // The class's constant default content.
    static const Raw& Template() {
        static const Raw s_template = MakeTemplate();
        return s_template;
    }

    Raw& GetRaw() { return m_raw; }
    const Raw& GetRaw() const { return m_raw; }

protected:
    // Default field values beyond the framing; a class hides this with its own.
    static void SetTemplateFields(Raw&) {}

    Raw m_raw;

private:
    static Raw MakeTemplate() {
        Raw raw;
        std::memset(static_cast<void*>(&raw), 0, sizeof raw);
        FillFramingTemplate(reinterpret_cast<std::uint8_t*>(&raw), sizeof raw,
                            *MessageClassTable::FindByClassId(ClassId));
        Derived::SetTemplateFields(raw);
        return raw;
    }
};
