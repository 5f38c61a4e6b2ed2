// How back-end code asks the operator for one line of text (the string
// dialog) without depending on a user interface. The front end installs an
// implementation over its dialog; without one, every question is answered
// as cancelled, so nothing is ever saved under a name nobody typed.
#pragma once

#include <optional>
#include <string>

namespace drevant::histories {

class IStringEntry {
public:
    virtual ~IStringEntry() = default;
    // The text entered, nullopt when the operator cancelled.
    virtual std::optional<std::string> AskForString(const std::string& prompt) = 0;
};

// The installed string entry; never null.
IStringEntry& StringEntry();
// Null puts back the one that answers every question as cancelled.
void SetStringEntry(IStringEntry* entry);

}  // namespace drevant::histories
