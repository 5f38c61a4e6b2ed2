#include "drevant/extraction/excel/XlsxWriterLibrary.h"

namespace drevant::excel {

namespace {

bool Fill(platform::CLazyLibrary& library, SXlsxWriterFunctions& table, std::string& error)
{
    return KOVRA_XLSXWRITER_FUNCTIONS(KOVRA_LAZY_RESOLVE) true;
}

// The writer's functions, filled by the first workbook's making.
platform::CLazyFunctions<SXlsxWriterFunctions> g_xlsxWriter(KOVRA_XLSXWRITER_SONAME, &Fill);

}  // namespace

bool LoadXlsxWriter(std::string& error)
{
    return g_xlsxWriter.Load(error);
}

const SXlsxWriterFunctions& XlsxWriter()
{
    return g_xlsxWriter.Functions();
}

}  // namespace drevant::excel
