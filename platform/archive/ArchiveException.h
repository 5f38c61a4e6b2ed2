// The error an archive raises when it cannot write or read what it is asked.
//
// Reading a damaged or foreign file ends in one of these, never in a crash:
// the cause says what was wrong (the numbering is the framework's, so stored
// or logged causes keep their meaning). A loading archive also says where
// the value or object that did not read starts, as a byte offset into the
// archive; an exception raised elsewhere (a class's own Serialize) has none.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

class CArchiveException : public std::exception {
public:
    enum Cause {
        none = 0,
        generic = 1,    // anything else, e.g. objects nested too deeply
        readOnly = 2,   // writing to a loading archive
        endOfFile = 3,  // the data ends before what is being read
        writeOnly = 4,  // reading from a storing archive
        badIndex = 5,   // a reference to an index that holds no such thing
        badClass = 6,   // an unknown class, or not the class asked for
        badSchema = 7,  // a schema the class cannot read
    };

    explicit CArchiveException(Cause cause, std::optional<std::uint64_t> offset = std::nullopt)
        : m_cause(cause), m_offset(offset)
    {
    }

    Cause GetCause() const { return m_cause; }
    // Where in the archive the failed read starts, when the archive knows.
    std::optional<std::uint64_t> GetOffset() const { return m_offset; }
    const char* what() const noexcept override;

    Cause m_cause;
    std::optional<std::uint64_t> m_offset;
};

// A null object record where the file's writer always writes an object.
class CMissingObjectException : public CArchiveException {
public:
    explicit CMissingObjectException(std::uint64_t offset) : CArchiveException(generic, offset) {}
    const char* what() const noexcept override { return "an entry that is always there is missing (a null object)"; }
};

// Bytes after the last item of a file whose writer writes nothing after it:
// its end was overwritten, or two files ran together.
class CTrailingBytesException : public CArchiveException {
public:
    CTrailingBytesException(std::uint64_t offset, std::uint64_t count)
        : CArchiveException(generic, offset), m_text(std::to_string(count) + " bytes follow the last item it holds")
    {
    }
    const char* what() const noexcept override { return m_text.c_str(); }

private:
    std::string m_text;
};
