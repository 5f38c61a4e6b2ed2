// The daily in-cab extraction's source in the running program: the
// document's units and resources, and the log database's text export.
#pragma once

#include "lumvex/facade/extraction/InCabExtraction.h"

class IOrbelDoc;

namespace lumvex {

class IFacadeBackEnd;

class CDocumentExtractionSource : public IInCabExtractionSource {
public:
    // The back end's document at each call (a new document may replace it).
    explicit CDocumentExtractionSource(IFacadeBackEnd& backEnd) : m_backEnd(backEnd) {}

    std::vector<std::string> UnitIds() override;
    COleDateTime GetLastExtracted(const std::string& unitId) override;
    void NotifyExtractionComplete(const COleDateTime& when,
                                  const std::map<std::string, COleDateTime>& marks) override;
    COleDateTime Extract(const std::string& unitId, const COleDateTime& from, const COleDateTime& to, bool local,
                         platform::ExclusiveFile& file, NOrbelDatabase::ExportStatus& status) override;

private:
    IOrbelDoc* Document();

    IFacadeBackEnd& m_backEnd;
};

}  // namespace lumvex
