/*
 * Wraps Qt's file dialogs behind the Windows calling style: filters and flags are translated when
 * the dialog is built, texts pass through ToQt and FromQt, and the outcome comes back as IDOK,
 * IDCANCEL or an optional path. CFileDialogEx is set up, run with DoModal and then asked for its
 * path, while CFolderBrowser builds a new dialog for each Browse.
 */
#include "platform/ui/FileDialogs.h"

#include "platform/ui/QtText.h"

#include <QStringList>

namespace platform::ui {

// Fields are read in pairs of name and patterns. "Text|*.txt;*.log||" splits into "Text",
// "*.txt;*.log" and two empty fields, which gives "Text (*.txt *.log)"; the empty pair ends the
// loop.
QString QtFileFilter(const std::string& windowsFilter)
{
    QString text = ToQt(windowsFilter);
    text.replace(QChar(u'\0'), QChar(u'|'));
    const QStringList fields = text.split(u'|');
    QStringList filters;
    auto add = [&](QString name, QString patterns) {
        patterns = patterns.split(u';', Qt::SkipEmptyParts).join(u' ').simplified();
        name = name.simplified();
        if (patterns.isEmpty()) {
            return;
        }
        if (name.isEmpty()) {
            name = patterns;
        }
        if (!name.contains(u'(')) {
            name += QStringLiteral(" (%1)").arg(patterns);
        }
        filters << name;
    };
    // Without a separator the whole text is the pattern, and the loop below has no pair to read:
    // "*.mdb" becomes "*.mdb (*.mdb)".
    if (fields.size() == 1) {
        add(QString(), fields.front());
    }
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
        if (fields[i].isEmpty() && fields[i + 1].isEmpty()) {
            break;  // the closing "||"
        }
        add(fields[i], fields[i + 1]);
    }
    return filters.join(QStringLiteral(";;"));
}

CFileDialogEx::CFileDialogEx(bool openFileDialog, const std::string& defaultExtension, const std::string& fileName,
                             std::uint32_t flags, const std::string& filter, QWidget* parent)
    : QFileDialog(parent)
{
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(openFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    if (openFileDialog) {
        setFileMode(QFileDialog::ExistingFile);
    } else {
        setFileMode(QFileDialog::AnyFile);
        // Qt's option is the negative of the Windows flag, so it is set when the flag is absent.
        setOption(QFileDialog::DontConfirmOverwrite, (flags & OFN_OVERWRITEPROMPT) == 0);
    }
    const QString qtFilter = QtFileFilter(filter);
    if (!qtFilter.isEmpty()) {
        setNameFilter(qtFilter);
    }
    std::string extension = defaultExtension;
    if (!extension.empty() && extension.front() == '.') {
        extension.erase(0, 1);
    }
    setDefaultSuffix(ToQt(extension));
    if (!fileName.empty()) {
        selectFile(ToQt(fileName));
    }
}

void CFileDialogEx::SetTitle(const std::string& title)
{
    setWindowTitle(ToQt(title));
}

void CFileDialogEx::SetInitialFolder(const std::string& folder)
{
    setDirectory(ToQt(folder));
}

int CFileDialogEx::DoModal()
{
    return exec() == QDialog::Accepted && !selectedFiles().isEmpty() ? IDOK : IDCANCEL;
}

std::string CFileDialogEx::GetPathName() const
{
    // selectedFiles can already name a preselected file before the user accepts, so the dialog's
    // result is checked as well.
    const QStringList files = selectedFiles();
    return result() == QDialog::Accepted && !files.isEmpty() ? FromQt(files.front()) : std::string();
}

CFolderBrowser::CFolderBrowser(std::string prompt, QWidget* parent) : m_prompt(std::move(prompt)), m_parent(parent) {}

std::optional<std::string> CFolderBrowser::Browse()
{
    QFileDialog dialog(m_parent, ToQt(m_prompt), ToQt(m_initial));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setObjectName(QStringLiteral("CFolderBrowser"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return FromQt(dialog.selectedFiles().front());
}

}  // namespace platform::ui
