// The table of stored preferences: one row per registry value.
//
// A row names the value (section and name), how the stored number or text
// is read, how it becomes its member, its default when the value is missing,
// its initial value, whether a save writes it, and the engine setting it
// feeds. Load, save, initialisation and the engine's settings all walk these
// rows; nothing else names a stored value.
//
// Invariants:
// - The user rows are in the order of writing; the machine rows in the order
//   of loading.
// - A row is in exactly one hive: Version1, Reports and ReportCentre are the
//   current user's, MachinePrefs and ModemSettings the local machine's.
// - Every member of COrbelPrefs that is stored has exactly one row.
#pragma once

#include "drevant/engine/EngineServices.h"
#include "drevant/facade/prefs/OrbelPrefs.h"
#include "platform/registry/RegistryStore.h"

#include <optional>
#include <span>
#include <string>
#include <variant>

namespace drevant::prefs {

enum class Section { Version1, Reports, ReportCentre, MachinePrefs, ModemSettings };

// How the stored value is read: a DWORD cut to its low 16 bits taken as
// signed, a whole DWORD taken as signed, or a text.
enum class ReadAs { Short, Int, Text };

// How the stored form becomes the member and back.
enum class Form {
    Number,         // as it is
    Flag,           // 1 when not 0, else 0
    Secret,         // kept in the secret store; a clear text value is read once
    DateSince1970,  // a date-time member, stored as seconds since 1970
    SecondsOfDay,   // a time-of-day member, stored as seconds since midnight
    WholeNumber,    // a double member, stored cut toward zero
};

enum class Saving {
    Written,           // written by every save
    ReadOnly,          // read, never written (set outside the program)
    WrittenWhenMadeUp, // machine texts: written back by the load when missing
};

// Values that are known only when used.
enum class Moment {
    Now,            // the current local time (a DateSince1970 row)
    Today,          // today's day number
    Untouched,      // an initial value that the initialisation leaves alone
};

using Preset = std::variant<long, const char*, Moment>;

using Member = std::variant<COrbelPrefs::Int COrbelPrefs::*, COrbelPrefs::Short COrbelPrefs::*,
                            COrbelPrefs::Double COrbelPrefs::*, COrbelPrefs::Text COrbelPrefs::*,
                            COrbelPrefs::DateTime COrbelPrefs::*>;

// The engine setting a row feeds, if any.
struct EngineField {
    std::variant<std::monostate, std::uint32_t EngineSettings::*, std::int32_t EngineSettings::*,
                 bool EngineSettings::*>
        field;
    bool trueOnlyAtOne = false;  // a bool that is true only for 1 (else: not 0)
};

struct PrefRow {
    Section section;
    const char* name;
    Member member;
    ReadAs readAs;
    Form form;
    Preset missing;  // the default when the value is missing
    Preset initial;  // the value the initialisation gives
    Saving saving = Saving::Written;
    EngineField engine = {};
    // Where an earlier version kept the value (read when it is missing here).
    std::optional<Section> formerlyIn = std::nullopt;
};

std::span<const PrefRow> UserRows();
std::span<const PrefRow> MachineRows();

platform::Hive HiveOf(Section section);
// The key: the stem, a backslash and the section's name.
std::string KeyOf(Section section);

// The stored form of a value: a number (DWORD) or a text.
using Stored = std::variant<long, std::string>;

// A preset in the stored form (not for Moment::Untouched).
Stored Resolve(const Preset& preset);
// The member's value in the stored form (for a Secret row, the password).
Stored Held(const COrbelPrefs& prefs, const PrefRow& row);
// Sets the member from a value in the stored form.
void Assign(COrbelPrefs& prefs, const PrefRow& row, const Stored& value);

}  // namespace drevant::prefs
