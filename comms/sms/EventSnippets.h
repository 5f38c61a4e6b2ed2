// The event items of a snippet SMS: a real-time event reported by number,
// or a temperature alarm. Each can raise one event of the event history,
// with the unit as source and, when the SMS had one, the unit's fix.
//
// Times: the snippet's time (UTC) is the raised time; the received time is
// now, or the snippet's time when that lies in the future, so an event is
// never received before it was raised. Every event made here opens its
// more-info pane at once.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/datetime/COleDateTime.h"

class COrbelEvent;
class CGPSFix;

class IOrbelSingleEventable {
public:
    virtual ~IOrbelSingleEventable() = default;
    // A new event owned by the caller, or null. `fix` may be null.
    virtual std::unique_ptr<COrbelEvent> CreateOrbelEvent(const std::string& source, const CGPSFix* fix) const = 0;
};

class CSnippet : public IOrbelSingleEventable {
public:
    explicit CSnippet(const COleDateTime& time) : m_time(time) {}
    ~CSnippet() override = default;

    virtual std::string GetDescription() const;
    virtual std::string GetInfo() const { return "No Info"; }
    virtual std::string GetDiagnosticString() const;

    const COleDateTime& GetTime() const { return m_time; }

protected:
    // The later of now (UTC) and the snippet's time.
    COleDateTime GetReceivedTime() const;

private:
    COleDateTime m_time;
};

// A real-time event: its id and its name as the unit's SMS was read.
class CSnippetSimple final : public CSnippet {
public:
    CSnippetSimple(const COleDateTime& time, int eventId, const std::string& name)
        : CSnippet(time), m_nEventId(eventId), m_strName(name)
    {
    }

    std::unique_ptr<COrbelEvent> CreateOrbelEvent(const std::string& source, const CGPSFix* fix) const override;

    int GetEventId() const { return m_nEventId; }
    const std::string& GetName() const { return m_strName; }

private:
    int m_nEventId;
    std::string m_strName;
};

// A temperature alarm: temperatures in Kelvin, the sensor 0-based.
class CSnippetTempalm final : public CSnippet {
public:
    CSnippetTempalm(const COleDateTime& time, const double& alarmTemperature, const double& lowLimit,
                    const double& highLimit, int sensor)
        : CSnippet(time),
          m_dblAlarmTemperature(alarmTemperature),
          m_dblLowLimit(lowLimit),
          m_dblHighLimit(highLimit),
          m_nSensor(sensor)
    {
    }

    std::unique_ptr<COrbelEvent> CreateOrbelEvent(const std::string& source, const CGPSFix* fix) const override;

private:
    double m_dblAlarmTemperature;
    double m_dblLowLimit;
    double m_dblHighLimit;
    int m_nSensor;
};

// The snippets of one SMS in the order they were read; owns them.
class CSnippetCollection {
public:
    using Items = std::vector<std::unique_ptr<CSnippet>>;

    CSnippetCollection() = default;
    CSnippetCollection(const CSnippetCollection&) = delete;
    CSnippetCollection& operator=(const CSnippetCollection&) = delete;

    // Takes the snippet; a null one is not added.
    void Add(std::unique_ptr<CSnippet> snippet);
    int GetCount() const { return static_cast<int>(m_snippets.size()); }
    Items::const_iterator begin() const { return m_snippets.begin(); }
    Items::const_iterator end() const { return m_snippets.end(); }

private:
    Items m_snippets;
};
