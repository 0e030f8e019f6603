/*
 * Handles the document's exchanges with files other than its own. Each action asks for a file or
 * folder first, returns at once on cancel and remembers the folder in the user options. It then
 * does the work and reports the outcome through the notifier.
 */
#include <ui/main/documentexports.h>

#include <messages/messages.h>
#include <model/configuration/notifier.h>
#include <report/handoverreport.h>
#include <report/reportdocument.h>
#include <storage/configurationdocument.h>
#include <storage/csvlists.h>
#include <storage/imagebuilder.h>
#include <storage/useroptions.h>
#include <ui/main/filedialogs.h>
#include <ui/main/questions.h>

#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>

using namespace Qt::StringLiterals;

namespace {

// Refused lines beyond this count are left out of the refusal message by shownLines.
constexpr int ShownLines = 15; // what fits on the screen

} // namespace

DocumentExports::DocumentExports(QWidget *parent, ConfigurationDocument &document, Notifier &notifier,
                                 const UserOptions &options)
    : m_parent(parent), m_document(document), m_notifier(notifier), m_options(options)
{
}

void DocumentExports::saveReport()
{
    const QDateTime now = QDateTime::currentDateTime();
    // The suggested name carries the current date in yyyy-MM-dd form; the same `now` also goes
    // into the report.
    const QString name = FileDialogs::reportFileName(m_parent, u"Отчёт %1.pdf"_s.arg(now.toString(u"yyyy-MM-dd"_s)),
                                                     m_options.lastFolder());
    if (name.isEmpty())
        return;
    // The folder is remembered as soon as a name is chosen, even if saving then fails.
    m_options.rememberFolderOf(name);
    Configuration &configuration = m_document.configuration();
    const ReportContent report = handoverReport(
            configuration,
            { m_document.name(), ImageBuilder::builtAside(configuration), now, m_document.isModified() });
    QString error;
    // On failure, save fills `error`, which is shown as a warning, and no print question follows.
    if (!ReportDocument::save(report, name, &error)) {
        m_notifier.warning(error);
        return;
    }
    if (!Questions::askYesNo(m_parent, QMessageBox::Question, u"PrintReport"_s,
                             message(MessageId::ReportSavedPrint).arg(QDir::toNativeSeparators(name))))
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(ReportDocument::a4());
    QPrintDialog dialog(&printer, m_parent);
    // A failure is told only when the dialog was accepted and paint returned 0; a cancelled print
    // dialog says nothing.
    if (dialog.exec() == QDialog::Accepted && ReportDocument::paint(report, printer) == 0)
        m_notifier.warning(message(MessageId::ReportNotPrinted));
}

void DocumentExports::exportCsv()
{
    const QString folder = FileDialogs::csvFolder(m_parent, m_options.lastFolder());
    if (folder.isEmpty())
        return;
    m_options.rememberFolder(folder);
    // Lists kept there may have been edited by hand since: they are replaced only when asked.
    QStringList present;
    for (const QString &name : CsvLists::listFileNames()) {
        if (QFileInfo::exists(QDir(folder).filePath(name)))
            present << name;
    }
    // The question names every list file already in the folder; declining writes nothing.
    if (!present.isEmpty()
        && !Questions::askYesNo(
                m_parent, QMessageBox::Question, u"ReplaceCsv"_s,
                message(MessageId::ReplaceLists).arg(QDir::toNativeSeparators(folder), present.join(u", "_s))))
        return;
    QString error;
    const QStringList written = CsvLists::exportLists(m_document.configuration(), folder, &error);
    // An empty result means nothing was written, and `error` holds the reason.
    if (written.isEmpty()) {
        m_notifier.warning(error);
        return;
    }
    QStringList names;
    // The message lists only file names, without the folder.
    for (const QString &path : written)
        names << QFileInfo(path).fileName();
    m_notifier.information(
            message(MessageId::ListsWritten).arg(QDir::toNativeSeparators(folder), names.join(u", "_s)));
}

bool DocumentExports::importZoneNames()
{
    const QString name = FileDialogs::csvFileName(m_parent, m_options.lastFolder());
    if (name.isEmpty())
        return false;
    m_options.rememberFolderOf(name);
    QStringList refusals;
    QString error;
    // The document's next step is named before the import makes its change.
    m_document.nameNextStep(u"Импорт имён зон"_s);
    const std::optional<int> named =
            CsvLists::importZoneNames(m_document.configuration(), name, &refusals, &error);
    // No value means the import was refused: either `error` says why, or at most 15 refused lines
    // are listed.
    if (!named) {
        m_notifier.warning(!error.isEmpty()
                                   ? error
                                   : message(MessageId::ZoneNamesRefused)
                                             .arg(shownLines(refusals, ShownLines).join(u'\n')));
        return false;
    }
    m_notifier.information(message(MessageId::ZoneNamesTaken).arg(*named));
    return true;
}
