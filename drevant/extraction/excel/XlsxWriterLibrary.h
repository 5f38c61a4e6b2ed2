// libxlsxwriter, which writes the workbooks of the Excel export and of the
// report viewer's export, loaded by the first workbook made rather than at
// exec: an export is rare, and the library brings in libminizip and
// libcrypto (thousands of symbol bindings a start would pay for nothing).
//
// Every call of the writer goes through the one table below, whichever
// library makes the workbook; its header stays included for the types,
// constants and macros.
//
// Invariants:
// - The library is loaded at most once, by the first LoadXlsxWriter
//   (whichever thread calls it); XlsxWriter() is used only after a
//   LoadXlsxWriter that answered true.
// - A library that cannot be loaded, or lacks a function, is a false answer
//   with a text naming the library and the loader's reason; no workbook is
//   begun.
#pragma once

#include "platform/loader/LazyLibrary.h"

#include <xlsxwriter.h>

#include <string>

// What the exports call of the writer.
#define KOVRA_XLSXWRITER_FUNCTIONS(X)                                                                                  \
    X(workbook_new)                                                                                                    \
    X(workbook_add_worksheet)                                                                                          \
    X(workbook_add_format)                                                                                             \
    X(workbook_add_chart)                                                                                              \
    X(workbook_close)                                                                                                  \
    X(worksheet_write_string)                                                                                          \
    X(worksheet_write_number)                                                                                          \
    X(worksheet_write_datetime)                                                                                        \
    X(worksheet_set_column)                                                                                            \
    X(worksheet_set_row)                                                                                               \
    X(worksheet_insert_chart_opt)                                                                                      \
    X(format_set_bold)                                                                                                 \
    X(format_set_font_size)                                                                                            \
    X(format_set_underline)                                                                                            \
    X(format_set_text_wrap)                                                                                            \
    X(format_set_align)                                                                                                \
    X(format_set_num_format)                                                                                           \
    X(chart_add_series)                                                                                                \
    X(chart_series_set_categories)                                                                                     \
    X(chart_series_set_values)                                                                                         \
    X(chart_title_set_name)                                                                                            \
    X(chart_axis_set_name)                                                                                             \
    X(chart_axis_set_crossing)                                                                                         \
    X(chart_axis_set_interval_unit)                                                                                    \
    X(chart_axis_set_interval_tick)                                                                                    \
    X(chart_axis_set_position)                                                                                         \
    X(chart_axis_set_major_unit)                                                                                       \
    X(chart_legend_set_position)                                                                                       \
    X(lxw_strerror)

namespace drevant::excel {

struct SXlsxWriterFunctions {
    KOVRA_XLSXWRITER_FUNCTIONS(KOVRA_LAZY_FUNCTION)
};

// Loads the writer on the first call; later calls answer the first call's
// outcome. False, with the reason in error, when it cannot be used.
bool LoadXlsxWriter(std::string& error);

// The writer's functions, after a LoadXlsxWriter that answered true.
const SXlsxWriterFunctions& XlsxWriter();

}  // namespace drevant::excel
