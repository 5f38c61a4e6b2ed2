// Lays out an event's rich-text description for a window: the reader's
// paragraphs of styled runs become a QTextDocument, and the info window's
// width is fitted to it without any window shown.
#pragma once

#include "platform/text/RtfReader.h"

#include <string_view>

class QTextDocument;

namespace lumvex::events {

// Replaces the document's content with the paragraphs read from `rtf`
// (untrusted; Windows-1252 text).
void FillTextDocument(QTextDocument& document, std::string_view rtf);

// The narrowest width, at most `screenWidth`, at which the document needs
// no more height than at half that width (a binary search as the info
// window has always done it). Leaves the document at that width.
int FitTextWidth(QTextDocument& document, int screenWidth);

}  // namespace lumvex::events
