// The in-cab terminal's logged records: the driver logging on and off with
// a PIN, and the fuel-card terminal's deliveries, loads and fuelling in a
// first and a second ("_v2", with a trip reference) form.
//
//   class                           id   wire  size  own fields
//   CGsmDownloadLogin               500  100   30    reference, odometer
//   CGsmDownloadLogout              503  103   30    as Login
//   CGsmDownloadTankroDelivery      501  101   36    grade, customer, reference, volume
//   CGsmDownloadTankroLoad          504  104   32    site, pot, grade, volume
//   CGsmDownloadTankroFuel          502  102   26    site, volume
//   CGsmDownloadTankroDelivery_v2   505  105   48    as Delivery, trip reference
//   CGsmDownloadTankroLoad_v2       507  107   48    as Load, trip reference
//   CGsmDownloadTankroFuel_v2       506  106   48    as Fuel, trip reference
//
// Common layout: "$$", wire type, reserved word, sequence number at 6 (0xFFFF
// in the template), PIN word at 8 (bits 0-14 the PIN, bit 15 the shift flag),
// the record's own fields, then the last 12 bytes: the UTC time stamp, the
// fuel-card terminal's own transaction counter (Tankro sequence), checksum,
// 0x0A and the radix byte. The trip reference is four characters with no
// terminating zero ("0000" in the template).
//
// The records differ only in layout and texts: each class is its fields
// plus one row of texts (descriptor, debug, export and report formats); the
// family templates below put each format's values in order.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <type_traits>

#include "comms/messages/InCabMessage.h"
#include "comms/messages/LoggedRecord.h"
#include "comms/messages/MessageClassTable.h"
#include "comms/messages/MessageText.h"
#include "comms/messages/OrbelGlobals.h"
#include "comms/messages/RecordText.h"

#pragma pack(push, 1)
template <class Own>
struct SInCabRaw {
    SGsmHead head;
    std::uint16_t reserved4;
    std::uint16_t sequence;
    std::uint16_t pin;
    Own own;
    SFixTimeStamp time;
    std::uint8_t tankroSequence;
    SGsmTail tail;
};

struct SInCabPinFields {
    std::uint32_t reference;
    std::uint32_t odometer;  // 0xFFFFFFFF: not known
};
struct SInCabDeliveryFields {
    std::uint16_t grade;
    std::uint32_t customerId;
    std::uint32_t reference;
    std::uint32_t volume;
};
struct SInCabLoadFields {
    std::uint16_t siteId;
    std::uint8_t pot;
    std::uint8_t reserved;
    std::uint16_t grade;
    std::uint32_t volume;
};
struct SInCabFuelFields {
    std::uint16_t siteId;
    std::uint16_t volume;
};
// The second forms: the first form's fields, the trip reference, reserved
// bytes up to offset 36.
template <class First, std::size_t Reserved>
struct SInCabTripFields : First {
    char tripReference[4];
    std::uint8_t reserved2[Reserved];
};
#pragma pack(pop)

// The texts of one record class. Formats are printf formats over the values
// of the record's family (see CInCabRecord below); the debug text follows the
// class name padded to `debugColumn`.
struct SInCabTexts {
    const char* descriptor;
    std::size_t debugColumn;
    const char* debugFormat;
    const char* exportFormat;
    const char* reportFormat;
};

namespace InCabText {
// printf of a row format over a tuple of values (texts as std::string).
template <class Tuple>
std::string Apply(const char* format, const Tuple& values) {
    return std::apply(
        [format](const auto&... value) {
            auto pass = [](const auto& v) {
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) {
                    return v.c_str();
                } else {
                    return v;
                }
            };
            return FormatMessageText(format, pass(value)...);
        },
        values);
}
}  // namespace InCabText

// What every in-cab record has. The family class (Derived's base) gives
// CorrectedValues() (export and report, after the PIN) and RawValues()
// (debug, after the PIN); Derived gives kTexts and kDateBeforeTankro.
template <class Derived, class Own, std::uint16_t ClassId>
class CInCabRecord : public CLoggedRecordImpl<Derived, CGsmInCabMessage, SInCabRaw<Own>, ClassId> {
    using Base = CLoggedRecordImpl<Derived, CGsmInCabMessage, SInCabRaw<Own>, ClassId>;

public:
    static constexpr bool kHasTrip = requires(Own own) { own.tripReference; };

    using Base::Base;

    static void SetTemplateFields(SInCabRaw<Own>& raw) {
        Base::SetTemplateFields(raw);
        if constexpr (kHasTrip) {
            std::memcpy(raw.own.tripReference, "0000", sizeof raw.own.tripReference);
        }
    }

    std::uint8_t GetTankroSequenceNumber() const override { return this->m_raw.tankroSequence; }
    std::uint16_t GetNumericPin() const { return this->m_raw.pin; }
    std::string GetPinString() const { return this->FormatInCabPin(this->m_raw.pin); }
    std::string GetTripReference() const
        requires kHasTrip
    {
        return RecordText::Read(this->m_raw.own.tripReference);
    }

    std::string GetInCabMessageDescriptor() const override { return Derived::kTexts.descriptor; }

    std::string FormatDataForASCIIExport(int local) const override {
        return InCabText::Apply(Derived::kTexts.exportFormat,
                                std::tuple_cat(std::make_tuple(this->FormatInCabDateTime(local), GetPinString()),
                                               Self().CorrectedValues(), TripValues()));
    }
    std::string FormatInCabDataForReportExport() const override {
        return InCabText::Apply(Derived::kTexts.reportFormat,
                                std::tuple_cat(std::make_tuple(GetPinString()), Self().CorrectedValues(),
                                               TripValues()));
    }
    std::string FormatDebugData() const override {
        const std::string name(MessageClassTable::FindByClassId(ClassId)->name);
        return NOrbelGlobals::FormatDebugClassName(name.c_str(), Derived::kTexts.debugColumn) +
               InCabText::Apply(Derived::kTexts.debugFormat,
                                std::tuple_cat(HeadValues(), std::make_tuple(GetPinString()), Self().RawValues(),
                                               TripValues(),
                                               std::make_tuple(CSeqNumber::FormatRadixForDebugOutput(
                                                   this->GetSequencingRadix()))));
    }

protected:
    const Own& Fields() const { return this->m_raw.own; }

private:
    const Derived& Self() const { return static_cast<const Derived&>(*this); }
    auto TripValues() const {
        if constexpr (kHasTrip) {
            return std::make_tuple(GetTripReference());
        } else {
            return std::tuple<>();
        }
    }
    // Sequence number, then the time stamp and the Tankro sequence in the
    // class's order.
    auto HeadValues() const {
        const unsigned short sequence = this->m_raw.sequence;
        const unsigned tankro = this->m_raw.tankroSequence;
        const std::string date = FixRecordFields::FormatDebugTime(this->m_raw.time);
        if constexpr (Derived::kDateBeforeTankro) {
            return std::make_tuple(sequence, date, tankro);
        } else {
            return std::make_tuple(sequence, tankro, date);
        }
    }
};

// Log on and log off: reference and odometer.
template <class Derived, std::uint16_t ClassId>
class CInCabPinRecord : public CInCabRecord<Derived, SInCabPinFields, ClassId> {
public:
    using CInCabRecord<Derived, SInCabPinFields, ClassId>::CInCabRecord;
    static constexpr bool kDateBeforeTankro = true;

    std::uint16_t GetNumericPinWithoutShift() const { return this->m_raw.pin & 0x7FFF; }
    std::uint32_t GetRawReference() const { return this->Fields().reference; }
    std::uint32_t GetCorrectedReference() const { return this->CorrectReference(GetRawReference()); }
    std::uint32_t GetOdometer() const { return this->Fields().odometer; }

    auto CorrectedValues() const {
        return std::make_tuple(static_cast<unsigned long>(GetCorrectedReference()),
                               static_cast<unsigned long>(GetOdometer()));
    }
};

// Deliveries to customers.
template <class Derived, class Own, std::uint16_t ClassId>
class CInCabDeliveryRecord : public CInCabRecord<Derived, Own, ClassId> {
public:
    using CInCabRecord<Derived, Own, ClassId>::CInCabRecord;
    static constexpr bool kDateBeforeTankro = false;

    std::uint16_t GetRawGrade() const { return this->Fields().grade; }
    std::uint16_t GetCorrectedGrade() const { return this->CorrectGrade(this->Fields().grade); }
    std::uint32_t GetCustomerId() const { return this->Fields().customerId; }
    std::uint32_t GetRawReference() const { return this->Fields().reference; }
    std::uint32_t GetCorrectedReference() const { return this->CorrectReference(GetRawReference()); }
    std::uint32_t GetVolume() const { return this->Fields().volume; }

    auto CorrectedValues() const {
        return std::make_tuple(static_cast<unsigned long>(GetCustomerId()),
                               static_cast<unsigned long>(GetCorrectedReference()),
                               static_cast<unsigned short>(GetCorrectedGrade()),
                               static_cast<unsigned long>(GetVolume()));
    }
    auto RawValues() const {
        return std::make_tuple(static_cast<unsigned long>(GetCustomerId()),
                               static_cast<unsigned long>(GetRawReference()),
                               static_cast<unsigned short>(GetRawGrade()), static_cast<unsigned long>(GetVolume()));
    }
};

// Loads taken at a depot.
template <class Derived, class Own, std::uint16_t ClassId>
class CInCabLoadRecord : public CInCabRecord<Derived, Own, ClassId> {
public:
    using CInCabRecord<Derived, Own, ClassId>::CInCabRecord;
    static constexpr bool kDateBeforeTankro = false;

    std::uint16_t GetSiteId() const { return this->Fields().siteId; }
    std::uint16_t GetRawGrade() const { return this->Fields().grade; }
    std::uint16_t GetCorrectedGrade() const { return this->CorrectGrade(this->Fields().grade); }
    std::uint8_t GetPot() const { return this->Fields().pot; }
    std::uint32_t GetVolume() const { return this->Fields().volume; }

    auto CorrectedValues() const {
        return std::make_tuple(static_cast<unsigned short>(GetSiteId()),
                               static_cast<unsigned short>(GetCorrectedGrade()),
                               static_cast<unsigned long>(GetVolume()));
    }
    auto RawValues() const {
        return std::make_tuple(static_cast<unsigned short>(GetSiteId()), static_cast<unsigned short>(GetRawGrade()),
                               static_cast<unsigned long>(GetVolume()));
    }
};

// Fuel drawn at a site.
template <class Derived, class Own, std::uint16_t ClassId>
class CInCabFuelRecord : public CInCabRecord<Derived, Own, ClassId> {
public:
    using CInCabRecord<Derived, Own, ClassId>::CInCabRecord;
    static constexpr bool kDateBeforeTankro = false;

    std::uint16_t GetSiteId() const { return this->Fields().siteId; }
    std::uint16_t GetVolume() const { return this->Fields().volume; }

    auto CorrectedValues() const {
        return std::make_tuple(static_cast<unsigned short>(GetSiteId()), static_cast<unsigned short>(GetVolume()));
    }
    auto RawValues() const { return CorrectedValues(); }
};

namespace InCabColumns {
inline constexpr std::size_t kPin = 26;
inline constexpr std::size_t kFuelCard = 30;
}  // namespace InCabColumns

class CGsmDownloadLogin final : public CInCabPinRecord<CGsmDownloadLogin, 500> {
public:
    using CInCabPinRecord::CInCabPinRecord;
    static constexpr std::uint32_t kUnknownOdometer = 0xFFFFFFFF;
    static constexpr SInCabTexts kTexts{
        "0-Log On PIN", InCabColumns::kPin, "%05hu %s Tankroseq=%03u Pin=%s Ref=%08lu Odometer=%s Rx=%s",
        "%s%s%08lu%07lu", "Pin=%s, Ref=%08lu, Odometer=%07lu"};

    // The odometer as "%07lu", or "Unknown".
    auto RawValues() const {
        return std::make_tuple(static_cast<unsigned long>(GetRawReference()),
                               GetOdometer() == kUnknownOdometer
                                   ? std::string("Unknown")
                                   : FormatMessageText("%07lu", static_cast<unsigned long>(GetOdometer())));
    }
};

class CGsmDownloadLogout final : public CInCabPinRecord<CGsmDownloadLogout, 503> {
public:
    using CInCabPinRecord::CInCabPinRecord;
    static constexpr SInCabTexts kTexts{
        "0-Log Off PIN", InCabColumns::kPin, "%05hu %s Tankroseq=%03u Pin=%s Ref=%08lu Odometer=%07lu Rx=%s",
        "%s%s%08lu%07lu", "Pin=%s, Ref=%08lu, Odometer=%07lu"};

    auto RawValues() const {
        return std::make_tuple(static_cast<unsigned long>(GetRawReference()),
                               static_cast<unsigned long>(GetOdometer()));
    }
};

class CGsmDownloadTankroDelivery final
    : public CInCabDeliveryRecord<CGsmDownloadTankroDelivery, SInCabDeliveryFields, 501> {
public:
    using CInCabDeliveryRecord::CInCabDeliveryRecord;
    static constexpr SInCabTexts kTexts{
        "0-Delivery", InCabColumns::kFuelCard,
        "%05hu %03u %s Pin=%s Customer=%06lu Ref=%08lu Grade=%hu Volume=%05lu Rx=%s", "%s%s%06lu%08lu%04hu%05lu",
        "Pin=%s, Customer=%06lu, Ref=%08lu, Grade=%hu, Volume=%05lu"};
};

class CGsmDownloadTankroLoad final : public CInCabLoadRecord<CGsmDownloadTankroLoad, SInCabLoadFields, 504> {
public:
    using CInCabLoadRecord::CInCabLoadRecord;
    static constexpr SInCabTexts kTexts{"0-Load", InCabColumns::kFuelCard,
                                        "%05hu %03u %s Pin=%s SiteId=%04hu Grade=%hu Volume=%05lu Rx=%s",
                                        "%s%s%04hu%04hu%05lu", "Pin=%s, SiteId=%04hu, Grade=%hu, Volume=%05lu"};
};

class CGsmDownloadTankroFuel final : public CInCabFuelRecord<CGsmDownloadTankroFuel, SInCabFuelFields, 502> {
public:
    using CInCabFuelRecord::CInCabFuelRecord;
    static constexpr SInCabTexts kTexts{"0-Fuel", InCabColumns::kFuelCard,
                                        "%05hu %03u %s Pin=%s SiteId=%04hu Volume=%03hu Rx=%s", "%s%s%04hu%03hu",
                                        "Pin=%s, SiteId=%04hu, Volume=%03hu"};
};

class CGsmDownloadTankroDelivery_v2 final
    : public CInCabDeliveryRecord<CGsmDownloadTankroDelivery_v2, SInCabTripFields<SInCabDeliveryFields, 8>, 505> {
public:
    using CInCabDeliveryRecord::CInCabDeliveryRecord;
    static constexpr SInCabTexts kTexts{
        "1-Delivery", InCabColumns::kFuelCard,
        "%05hu %03u %s Pin=%s Customer=%06lu Ref=%08lu Grade=%hu Volume=%05lu Trip Ref=%s Rx=%s",
        "%s%s%06lu%08lu%04hu+%05lu%s", "Pin=%s, Customer=%06lu, Ref=%08lu, Grade=%hu, Volume=%05lu, Trip Ref=%s"};
};

class CGsmDownloadTankroLoad_v2 final
    : public CInCabLoadRecord<CGsmDownloadTankroLoad_v2, SInCabTripFields<SInCabLoadFields, 12>, 507> {
public:
    using CInCabLoadRecord::CInCabLoadRecord;
    static constexpr SInCabTexts kTexts{
        "1-Load", InCabColumns::kFuelCard,
        "%05hu %03u %s Pin=%s SiteId=%04hu Grade=%hu Volume=%05lu TripRef=%s Rx=%s", "%s%s%04hu%04hu+%05lu%s",
        "Pin=%s, SiteId=%04hu, Grade=%hu, Volume=%05lu, Trip Ref=%s"};
};

class CGsmDownloadTankroFuel_v2 final
    : public CInCabFuelRecord<CGsmDownloadTankroFuel_v2, SInCabTripFields<SInCabFuelFields, 18>, 506> {
public:
    using CInCabFuelRecord::CInCabFuelRecord;
    static constexpr SInCabTexts kTexts{"1-Fuel", InCabColumns::kFuelCard,
                                        "%05hu %03u %s Pin=%s SiteId=%04hu Volume=%03hu Trip Ref=%s Rx=%s",
                                        "%s%s%04hu+%03hu%s", "Pin=%s, SiteId=%04hu, Volume=%03hu, Trip Ref=%s"};
};
