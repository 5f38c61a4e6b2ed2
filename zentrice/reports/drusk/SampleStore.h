// The DRUSK samples by key (SampleClock.h): one set per key holding at most
// one value per sample id. A second sample of an id at a key is discarded
// (the first value stays) and counted.
#pragma once

#include <array>
#include <cstdint>
#include <map>

class CSampleSet {
public:
    explicit CSampleSet(std::int64_t key) : m_nKey(key) {}
    std::int64_t GetKey() const { return m_nKey; }
    // The value of the id; -1 when the set has none.
    long GetValue(int sampleId) const;
    bool Has(int sampleId) const { return m_Values.count(sampleId) != 0; }
    void Add(int sampleId, long value) { m_Values.emplace(sampleId, value); }
    int Count() const { return static_cast<int>(m_Values.size()); }

private:
    std::int64_t m_nKey;
    std::map<int, long> m_Values;
};

class CSampleStore {
public:
    static constexpr int kSampleIds = 256;

    // False when the sample was discarded (an id out of 0-255 is too).
    bool Add(std::int64_t key, int sampleId, long value);

    const std::map<std::int64_t, CSampleSet>& Sets() const { return m_Sets; }
    int GetCountOfId(int sampleId) const;
    int GetAccepted() const { return m_nAccepted; }
    int GetDiscarded() const { return m_nDiscarded; }

private:
    std::map<std::int64_t, CSampleSet> m_Sets;
    std::array<int, kSampleIds> m_PerId{};
    int m_nAccepted = 0;
    int m_nDiscarded = 0;
};
