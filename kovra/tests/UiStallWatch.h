// What the user-interface thread was doing when it was held up. The
// thread beats (Beat(), from a timer on it); a watcher thread of its own
// notices when the last beat is older than half the limit and, while the
// beat stays away, takes the thread's stack every kSampleEvery: it signals
// the thread, whose handler only copies return addresses into a fixed
// buffer. A beat within the limit throws those samples away; a later one
// makes them a stall. The addresses are named after the run (addr2line over
// each module), never inside the handler.
//
// Invariants:
// - One watch at a time per process (the signal handler has one buffer).
// - The handler does nothing but backtrace() into that buffer and a flag;
//   the watcher waits for the flag with a bound, so a thread that never
//   takes the signal cannot hold the watcher.
// - A sample counts for the stall of the beat it was taken after, never
//   for the next one.
// - Only the worst kKeptStalls stalls keep their stacks.
#pragma once

#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace kovra::loadrun {

struct Stall {
    double atSeconds = 0.0;  // from the watch's start
    double lengthMs = 0.0;   // from the last beat before it to the beat that ended it
    // The most frequent stack among the samples taken during the stall,
    // innermost frame first, each "function (file:line)", and how many
    // samples of how many showed it.
    std::vector<std::string> stack;
    int samplesShowing = 0;
    int samples = 0;
    // Samples the thread did not answer in time, with its scheduler state
    // and wait channel then ("D io_schedule": waiting on the disk; "R": not
    // given a processor).
    std::map<std::string, int> unanswered;
    // What the thread handled meanwhile, as the watch's describer told it.
    std::vector<std::string> timeline;
};

class UiStallWatch {
public:
    static constexpr int kFrames = 48;
    static constexpr std::size_t kKeptStalls = 8;
    static constexpr std::chrono::milliseconds kSampleEvery {5};

    using Clock = std::chrono::steady_clock;
    // Tells, on the watched thread, what it handled between two moments.
    using Describer = std::function<std::vector<std::string>(Clock::time_point, Clock::time_point)>;

    // Call on the thread to watch. A gap between beats longer than the
    // limit is a stall.
    explicit UiStallWatch(std::chrono::milliseconds limit, Describer describe = {})
        : m_limit(limit), m_describe(std::move(describe)), m_thread(pthread_self()), m_threadId(gettid()),
          m_start(Clock::now())
    {
        void* warm[1];
        backtrace(warm, 1);  // loads the unwinder before any signal
        struct sigaction action {};
        action.sa_handler = &UiStallWatch::OnSignal;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(Signal(), &action, &m_previous);
        m_lastBeat.store(Now());
        m_watcher = std::thread([this] { Watch(); });
    }

    ~UiStallWatch()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_watcher.join();
        sigaction(Signal(), &m_previous, nullptr);
    }

    UiStallWatch(const UiStallWatch&) = delete;
    UiStallWatch& operator=(const UiStallWatch&) = delete;

    // From the watched thread: it is running its event loop.
    void Beat()
    {
        const auto now = Now();
        const auto last = m_lastBeat.exchange(now);
        if (now - last > m_limit.count()) {
            EndStall(last, now);
        } else {
            std::lock_guard lock(m_mutex);
            m_current = RawStall {};
        }
    }

    // The worst stalls, longest first, their stacks named.
    std::vector<Stall> Worst()
    {
        std::lock_guard lock(m_mutex);
        std::vector<Stall> stalls;
        for (const RawStall& raw : m_stalls) stalls.push_back(Named(raw));
        return stalls;
    }

private:
    using Trace = std::vector<void*>;

    struct RawStall {
        double atSeconds = 0.0;
        double lengthMs = 0.0;
        std::map<Trace, int> traces;
        int samples = 0;
        std::map<std::string, int> unanswered;
        std::vector<std::string> timeline;
    };

    static int Signal() { return SIGRTMIN + 5; }

    static inline std::array<void*, kFrames> s_frames {};
    static inline std::atomic<int> s_depth {-1};

    static void OnSignal(int)
    {
        s_depth.store(backtrace(s_frames.data(), kFrames));
    }

    long Now() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_start).count();
    }

    void Watch()
    {
        std::unique_lock lock(m_mutex);
        while (!m_wake.wait_for(lock, kSampleEvery, [this] { return m_stop; })) {
            const long beat = m_lastBeat.load();
            if (Now() - beat <= m_limit.count() / 2) continue;
            lock.unlock();
            Trace trace = Sample();
            const std::string state = trace.empty() ? ThreadState() : std::string();
            lock.lock();
            if (m_lastBeat.load() != beat) continue;  // the stall it belonged to is over
            if (!trace.empty()) {
                ++m_current.traces[trace];
                ++m_current.samples;
            } else {
                ++m_current.unanswered[state];
            }
        }
    }

    // The watched thread's stack now; empty when it did not answer in time.
    Trace Sample()
    {
        s_depth.store(-1);
        if (pthread_kill(m_thread, Signal()) != 0) return {};
        const auto until = Clock::now() + std::chrono::milliseconds(50);
        while (s_depth.load() < 0 && Clock::now() < until) std::this_thread::sleep_for(std::chrono::microseconds(200));
        const int depth = s_depth.load();
        if (depth <= 0) return {};
        // The first two frames are the handler and the signal trampoline.
        return Trace(s_frames.begin() + std::min(depth, 2), s_frames.begin() + depth);
    }

    // The watched thread's scheduler state and wait channel, from /proc.
    std::string ThreadState() const
    {
        const std::string task = "/proc/self/task/" + std::to_string(m_threadId);
        std::ifstream stat(task + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const auto close = text.rfind(')');
        std::string state = close != std::string::npos && close + 2 < text.size() ? text.substr(close + 2, 1) : "?";
        std::ifstream wchan(task + "/wchan");
        std::string channel;
        wchan >> channel;
        return channel.empty() || channel == "0" ? state : state + " " + channel;
    }

    void EndStall(long last, long now)
    {
        std::vector<std::string> timeline;
        if (m_describe) {
            timeline = m_describe(m_start + std::chrono::milliseconds(last), m_start + std::chrono::milliseconds(now));
        }
        std::lock_guard lock(m_mutex);
        m_current.timeline = std::move(timeline);
        m_current.atSeconds = static_cast<double>(last) / 1000.0;
        m_current.lengthMs = static_cast<double>(now - last);
        m_stalls.push_back(std::move(m_current));
        m_current = RawStall {};
        std::sort(m_stalls.begin(), m_stalls.end(),
                  [](const RawStall& a, const RawStall& b) { return a.lengthMs > b.lengthMs; });
        if (m_stalls.size() > kKeptStalls) m_stalls.resize(kKeptStalls);
    }

    static Stall Named(const RawStall& raw)
    {
        Stall stall;
        stall.atSeconds = raw.atSeconds;
        stall.lengthMs = raw.lengthMs;
        stall.samples = raw.samples;
        stall.unanswered = raw.unanswered;
        stall.timeline = raw.timeline;
        const auto most = std::max_element(raw.traces.begin(), raw.traces.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        if (most == raw.traces.end()) return stall;
        stall.samplesShowing = most->second;
        stall.stack = NamesOf(most->first);
        return stall;
    }

    // Each address as "function (file:line)", by one addr2line per module.
    static std::vector<std::string> NamesOf(const Trace& trace)
    {
        std::vector<std::string> names(trace.size(), "?");
        std::map<std::string, std::vector<std::pair<std::size_t, std::uintptr_t>>> byModule;
        for (std::size_t i = 0; i < trace.size(); ++i) {
            Dl_info info {};
            if (dladdr(trace[i], &info) == 0 || info.dli_fname == nullptr) continue;
            // The program itself may be named relative to a folder left since.
            const std::string module = info.dli_fname[0] == '/'
                                           ? info.dli_fname
                                           : std::filesystem::read_symlink("/proc/self/exe").string();
            names[i] = module.substr(module.rfind('/') + 1);
            // A return address points after the call: step back into it.
            byModule[module].emplace_back(i, reinterpret_cast<std::uintptr_t>(trace[i]) -
                                                 reinterpret_cast<std::uintptr_t>(info.dli_fbase) - 1);
        }
        for (const auto& [module, addresses] : byModule) NameInModule(module, addresses, names);
        return names;
    }

    static void NameInModule(const std::string& module,
                             const std::vector<std::pair<std::size_t, std::uintptr_t>>& addresses,
                             std::vector<std::string>& names)
    {
        std::ostringstream command;
        command << "addr2line -f -C -e '" << module << "'" << std::hex;
        for (const auto& [index, offset] : addresses) command << " 0x" << offset;
        FILE* pipe = popen(command.str().c_str(), "r");
        if (pipe == nullptr) return;
        char function[2048];
        char place[2048];
        for (const auto& [index, offset] : addresses) {
            if (std::fgets(function, sizeof function, pipe) == nullptr || std::fgets(place, sizeof place, pipe) == nullptr)
                break;
            std::string name(function);
            std::string where(place);
            name.erase(name.find_last_not_of('\n') + 1);
            where.erase(where.find_last_not_of('\n') + 1);
            if (name[0] != '?') names[index] = name + " (" + where + ")";
        }
        pclose(pipe);
    }

    std::chrono::milliseconds m_limit;
    Describer m_describe;
    pthread_t m_thread;
    pid_t m_threadId;
    Clock::time_point m_start;
    std::atomic<long> m_lastBeat {0};
    struct sigaction m_previous {};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    RawStall m_current;
    std::vector<RawStall> m_stalls;
    std::thread m_watcher;
};

}  // namespace kovra::loadrun
