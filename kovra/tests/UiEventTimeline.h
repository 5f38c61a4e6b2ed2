// The user-interface thread's own timeline: every event it hands to an
// object (timers, queued calls, paints, socket notices) and every time it
// goes to sleep waiting for more, with the moment it began. An event lasts,
// as far as the thread can tell, until the next entry: the time went to it
// or to what it did before the next event began (its own nested events are
// entries of their own). A hold of the thread then shows as one entry that
// lasted, or as a run of many short ones with no sleep between them.
//
// Invariants:
// - Made, fed and read on the thread it records (the application's main
//   thread); it takes no lock.
// - Keeps the last kKept entries in a ring allocated whole at the start, so
//   that recording costs no memory as the run goes on.
#pragma once

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QMetaEnum>
#include <QObject>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace kovra::loadrun {

class UiEventTimeline final : public QObject {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t kKept = 1 << 16;
    // An entry at least this long is shown on its own; shorter ones are summed.
    static constexpr std::chrono::microseconds kShownFrom {2000};
    static constexpr std::size_t kMostShown = 12;

    UiEventTimeline() : m_entries(kKept)
    {
        QCoreApplication::instance()->installEventFilter(this);
        if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
            connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { Add(kAsleep, nullptr); },
                    Qt::DirectConnection);
        }
    }
    ~UiEventTimeline() override
    {
        if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeEventFilter(this);
    }

    // What the thread did between the two moments: first how much of the
    // time it was busy (the rest it slept: a hold it slept through was the
    // machine's, not the program's), then the longest entries (with the
    // receiver's class and the event's type) and the rest summed.
    std::vector<std::string> Between(Clock::time_point from, Clock::time_point to) const
    {
        struct Span {
            Clock::duration length;
            const Entry* entry;
        };
        std::vector<Span> spans;
        const std::size_t count = std::min(m_next, kKept);
        for (std::size_t back = count; back > 0; --back) {
            const std::size_t i = (m_next - back) % kKept;
            const Entry& entry = m_entries[i];
            const Clock::time_point end = back > 1 ? m_entries[(i + 1) % kKept].at : Clock::now();
            if (end < from || entry.at > to) continue;
            if (entry.type != kAsleep) spans.push_back({std::min(end, to) - std::max(entry.at, from), &entry});
        }
        std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.length > b.length; });
        Clock::duration busy {};
        for (const Span& span : spans) busy += span.length;
        char text[160];
        std::snprintf(text, sizeof text, "busy %.1f ms of %.1f ms, in %zu events", Ms(busy), Ms(to - from),
                      spans.size());
        std::vector<std::string> lines {text};
        Clock::duration rest {};
        std::size_t restCount = 0;
        for (const Span& span : spans) {
            if (span.length >= kShownFrom && lines.size() < kMostShown) {
                lines.push_back(Line(*span.entry, span.length, from));
            } else {
                rest += span.length;
                ++restCount;
            }
        }
        std::snprintf(text, sizeof text, "%zu other events, %.1f ms together", restCount, Ms(rest));
        lines.emplace_back(text);
        return lines;
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        Add(event->type(), receiver->metaObject()->className());
        return false;
    }

private:
    static constexpr int kAsleep = -1;

    struct Entry {
        Clock::time_point at {};
        int type = kAsleep;
        const char* receiver = nullptr;  // a class name: static text
    };

    void Add(int type, const char* receiver)
    {
        m_entries[m_next % kKept] = Entry {Clock::now(), type, receiver};
        ++m_next;
    }

    static double Ms(Clock::duration length) { return std::chrono::duration<double, std::milli>(length).count(); }

    static std::string Line(const Entry& entry, Clock::duration length, Clock::time_point from)
    {
        const char* type = QMetaEnum::fromType<QEvent::Type>().valueToKey(entry.type);
        char text[256];
        std::snprintf(text, sizeof text, "%6.1f ms at +%.1f ms: %s to %s", Ms(length), Ms(entry.at - from),
                      type != nullptr ? type : "event", entry.receiver != nullptr ? entry.receiver : "?");
        return text;
    }

    std::vector<Entry> m_entries;
    std::size_t m_next = 0;
};

}  // namespace kovra::loadrun
