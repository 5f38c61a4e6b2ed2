/*
 * Serves the daily extraction from the back end's document, looked up anew in each method that
 * needs it. Unit names come from the vehicle collection, marks are read from and handed back to
 * the resource collection, and records go through the log database's text export. A missing
 * document or collection gives an empty or invalid answer.
 */
#include "lumvex/facade/extraction/DocumentExtractionSource.h"

#include "comms/fleet/IOrbelDoc.h"
#include "comms/fleet/VehicleCollection.h"
#include "drevant/engine/scheduling/ResourceCollection.h"
#include "lumvex/facade/FacadeBackEnd.h"

namespace lumvex {

IOrbelDoc* CDocumentExtractionSource::Document() { return m_backEnd.Document(); }

std::vector<std::string> CDocumentExtractionSource::UnitIds()
{
    std::vector<std::string> ids;
    if (CVehicleCollection* units = Document() ? Document()->GetVehicleCollection() : nullptr)
        units->GetAllVehicleNames(ids);
    return ids;
}

COleDateTime CDocumentExtractionSource::GetLastExtracted(const std::string& unitId)
{
    CResourceCollection* resources = Document() ? Document()->GetResourceCollection() : nullptr;
    if (resources == nullptr) {
        COleDateTime none;
        // An invalid time makes PeriodStart go back the full number of days the preferences allow.
        none.SetStatus(COleDateTime::invalid);
        return none;
    }
    return resources->GetLastMsgTimeTankroExtracted(unitId);
}

void CDocumentExtractionSource::NotifyExtractionComplete(const COleDateTime& when,
                                                         const std::map<std::string, COleDateTime>& marks)
{
    // Without resources the marks are dropped, as there is nowhere to keep them.
    if (CResourceCollection* resources = Document() ? Document()->GetResourceCollection() : nullptr)
        resources->NotifyTankroPeriodicExtractionComplete(when, marks);
}

COleDateTime CDocumentExtractionSource::Extract(const std::string& unitId, const COleDateTime& from,
                                                const COleDateTime& to, bool local, platform::ExclusiveFile& file,
                                                NOrbelDatabase::ExportStatus& status)
{
    // The returned time, when valid, becomes the unit's new mark in the run.
    return NOrbelDatabase::ExtractLogToTextFile(unitId, from, to, local, true, file, &status);
}

}  // namespace lumvex
