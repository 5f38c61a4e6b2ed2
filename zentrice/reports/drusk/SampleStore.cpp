/*
 * Files each sample under its key and keeps the accepted, discarded and per-id counts in step with
 * what the sets hold.
 */
#include "zentrice/reports/drusk/SampleStore.h"

long CSampleSet::GetValue(int sampleId) const
{
    const auto found = m_Values.find(sampleId);
    return found == m_Values.end() ? -1 : found->second;
}

bool CSampleStore::Add(std::int64_t key, int sampleId, long value)
{
    if (sampleId < 0 || sampleId >= kSampleIds) {
        ++m_nDiscarded;
        return false;
    }
    // A set is built only when the key is new; otherwise the existing one comes back, so the
    // duplicate check sees earlier samples.
    CSampleSet& set = m_Sets.try_emplace(key, key).first->second;
    if (set.Has(sampleId)) {
        ++m_nDiscarded;
        return false;
    }
    set.Add(sampleId, value);
    ++m_nAccepted;
    ++m_PerId[static_cast<std::size_t>(sampleId)];
    return true;
}

int CSampleStore::GetCountOfId(int sampleId) const
{
    return sampleId >= 0 && sampleId < kSampleIds ? m_PerId[static_cast<std::size_t>(sampleId)] : 0;
}
