// Opens the files that the Help and Tools items name. The desktop's own
// viewer comes first; an HTML page that the desktop cannot open (a machine
// without a browser) is shown in a help window of the program's own, so
// the user guide always opens. Anything else the desktop cannot open is
// left to the caller to report.
//
// Invariants:
// - One help window per parent: opening another page shows it in the same
//   window, raised.
// - A file that cannot be read opens nothing and answers false.
#pragma once

#include <string>

class QTextBrowser;
class QWidget;

namespace kovra {

bool OpenDocument(const std::string& path, QWidget* parent);
// The help window over an HTML page; null when the file cannot be read.
QTextBrowser* ShowHelpWindow(const std::string& path, QWidget* parent);

}  // namespace kovra
