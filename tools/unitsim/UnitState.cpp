// The shared file of the units' acknowledged fixes.
#include "tools/unitsim/UnitState.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <map>
#include <sstream>

namespace unitsim {
namespace {

// The file open and locked for the lifetime of the object.
class LockedFile {
public:
    LockedFile(const std::string& path, int flags, int lock) : m_fd(::open(path.c_str(), flags | O_CLOEXEC, 0644)) {
        // flock waits here while another holder has a conflicting lock. If locking fails, the
        // descriptor is closed and set to -1, so Ok is false and the destructor does not close it
        // twice.
        if (m_fd >= 0 && ::flock(m_fd, lock) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~LockedFile() {
        if (m_fd >= 0) ::close(m_fd);  // closing releases the lock
    }
    // A copy would close the same descriptor a second time.
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

    bool Ok() const { return m_fd >= 0; }

    // Rewinds and reads the whole file. Parsing stops at the first pair that does not fit, and for
    // a repeated number the last line wins.
    std::map<std::string, int> Read() const {
        std::string text;
        char buffer[4096];
        ::lseek(m_fd, 0, SEEK_SET);
        for (ssize_t got; (got = ::read(m_fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
        std::map<std::string, int> units;
        std::istringstream lines(text);
        std::string number;
        int acknowledged = 0;
        while (lines >> number >> acknowledged) units[number] = acknowledged;
        return units;
    }

    void Write(const std::map<std::string, int>& units) const {
        std::string text;
        for (const auto& [number, acknowledged] : units) text += number + " " + std::to_string(acknowledged) + "\n";
        // Emptied first so that a shorter text leaves no old tail: writing "9" over "10" would
        // otherwise keep a stray character.
        if (::ftruncate(m_fd, 0) != 0) return;
        ::lseek(m_fd, 0, SEEK_SET);
        // write may take only part of the text, so the loop goes on from where it stopped.
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t wrote = ::write(m_fd, text.data() + done, text.size() - done);
            if (wrote <= 0) return;
            done += static_cast<std::size_t>(wrote);
        }
    }

private:
    int m_fd;
};

}  // namespace

int UnitState::Acknowledged(const std::string& number) const {
    if (!Kept()) return 0;
    // Opened without O_CREAT, so asking never creates the file, and the shared lock lets several
    // readers in together.
    LockedFile file(m_path, O_RDONLY, LOCK_SH);
    if (!file.Ok()) return 0;
    const auto units = file.Read();
    const auto found = units.find(number);
    return found == units.end() ? 0 : found->second;
}

void UnitState::SetAcknowledged(const std::string& number, int acknowledged) const {
    if (!Kept()) return;
    LockedFile file(m_path, O_RDWR | O_CREAT, LOCK_EX);
    if (!file.Ok()) return;
    // Reading and rewriting happen under one exclusive lock. Releasing it in between could let two
    // processes each overwrite the other's update.
    auto units = file.Read();
    units[number] = acknowledged;
    file.Write(units);
}

}  // namespace unitsim
