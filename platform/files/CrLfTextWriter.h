// A text file writer whose lines end in CR LF, as the Windows text files the
// system exchanges do.
//
// Like a Windows text-mode file, every line feed written becomes CR LF;
// WriteLine adds one. Output is buffered and goes to the file when the buffer
// fills, on Flush and on Close.
//
// Invariants:
// - The first failure (a failed Open included) sticks: after it every call
//   gives false and Close reports it, so a caller checking only Close still
//   learns of it.
// - Close gives true only when every byte reached the file and the file was
//   closed without error. The destructor closes but cannot report.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

class CrLfTextWriter {
public:
    enum class Mode { Truncate, Append };

    CrLfTextWriter() = default;
    ~CrLfTextWriter();
    CrLfTextWriter(const CrLfTextWriter&) = delete;
    CrLfTextWriter& operator=(const CrLfTextWriter&) = delete;

    // Creates the file or opens it to be emptied or appended to. An already
    // open file is closed first.
    bool Open(const std::filesystem::path& path, Mode mode = Mode::Truncate);
    bool IsOpen() const { return m_fd >= 0; }

    bool Write(std::string_view text);
    bool WriteLine(std::string_view text = {});
    bool Flush();
    bool Close();

private:
    bool Ok() const { return m_fd >= 0 && !m_failed; }

    int m_fd = -1;
    bool m_failed = false;
    std::string m_buffer;
};

}  // namespace platform
