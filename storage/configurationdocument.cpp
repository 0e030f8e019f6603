/*
 * Keeps one configuration together with where it came from, whether it differs from what was last
 * kept, and its undo history. Table and settings signals only start a zero-interval single-shot
 * timer. When that timer fires, commitStep hands what changed to the history as one step, unless
 * the deferral callback asks to wait or a step opened by beginStep is still open. Loading,
 * building, saving, undo and redo stop or bypass that timer and update the history themselves.
 * Each then recomputes the modified flag, so modifiedChanged fires only when the flag actually
 * flips.
 */
#include <storage/configurationdocument.h>

#include <QDir>
#include <QFileInfo>
#include <QMetaMethod>

QString DocumentSource::name() const
{
    // Start gives an empty name, which the header uses for what the program starts with. A panel
    // read shows its read time in day.month.year hours:minutes form.
    switch (kind) {
    case Kind::Start:
        return QString();
    case Kind::File:
        return QDir::toNativeSeparators(fileName);
    case Kind::Factory:
        return QStringLiteral("Заводские настройки");
    case Kind::Panel:
        return QStringLiteral("Прочитано из прибора %1").arg(readAt.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
    }
    // Reached only if kind holds a value outside the four enumerators.
    return QString();
}

// m_files, m_unsaved and m_history each take m_configuration, which is declared first and is
// therefore constructed before them.
ConfigurationDocument::ConfigurationDocument(Notifier &notifier, QObject *parent)
    : QObject(parent),
      m_notifier(notifier),
      m_files(m_configuration, notifier),
      m_unsaved(m_configuration),
      m_history(m_configuration)
{
    m_commitTimer.setSingleShot(true);
    // A zero interval fires once control is back in the event loop. Every change made while
    // handling one event therefore falls into the same step.
    m_commitTimer.setInterval(0);
    connect(&m_commitTimer, &QTimer::timeout, this, [this] {
        // When the deferral callback returns true, the timer simply lapses with nothing committed.
        // The next change calls scheduleCommit and starts it again.
        if (!m_deferred || !m_deferred())
            commitStep();
    });
    // Every kind of table change funnels into scheduleCommit, so an edit, an insert, a removal or
    // a whole reset each ends up in the history.
    for (MemTable *table : m_configuration.tables()) {
        connect(table, &MemTable::rowChanged, this, &ConfigurationDocument::scheduleCommit);
        connect(table, &MemTable::rowInserted, this, &ConfigurationDocument::scheduleCommit);
        connect(table, &MemTable::rowRemoved, this, &ConfigurationDocument::scheduleCommit);
        connect(table, &MemTable::reset, this, &ConfigurationDocument::scheduleCommit);
        // No step, but where the next one starts: its undo puts the row back.
        connect(table, &MemTable::currentRowChanged, this, &ConfigurationDocument::scheduleCommit);
    }
    connect(&m_configuration.notices(), &ConfigurationNotices::settingsChanged, this,
            &ConfigurationDocument::scheduleCommit);
    connect(&m_history, &EditHistory::changed, this, &ConfigurationDocument::historyChanged);
}

bool ConfigurationDocument::open(const QString &fileName)
{
    // A report names the file wherever the program was started from.
    const QString path = QFileInfo(fileName).absoluteFilePath();
    // The source is built before the load but assigned only after it succeeds, so a failed open
    // keeps the previous name.
    return load([&] { return m_files.openFile(path); }, { DocumentSource::Kind::File, path, {} });
}

bool ConfigurationDocument::openFactorySettings(const QString &applicationDir)
{
    return load([&] { return m_files.restoreFactorySettings(applicationDir); }, { DocumentSource::Kind::Factory, {}, {} });
}

bool ConfigurationDocument::loadFromPanel(const QString &transferFile, const QDateTime &readAt)
{
    // A panel read is loaded like any file. Its source keeps only the read time, not the transfer
    // file's path, so the name never shows that path.
    return load([&] { return m_files.openFile(transferFile); }, { DocumentSource::Kind::Panel, {}, readAt });
}

bool ConfigurationDocument::load(const std::function<bool()> &load, const DocumentSource &source)
{
    // A failed load returns before the source, the timer or the flag are touched. FileCommands has
    // already told the user why.
    if (!load())
        return false;
    // The history and the unsaved state started afresh as the configuration was replaced.
    m_commitTimer.stop();
    m_source = source;
    followModified();
    emit replaced();
    return true;
}

void ConfigurationDocument::build()
{
    // Whatever was pending becomes its own step first. rebase runs only after the image is built,
    // so the build's changes are not offered as a step.
    commitStep();
    m_files.buildImage();
    m_history.rebase();
}

bool ConfigurationDocument::save(const std::function<QString()> &chooseFileName)
{
    build();
    // An empty name from the chooser, for example a cancelled dialog, returns false, but the build
    // above still stands.
    const QString name = chooseFileName();
    if (name.isEmpty() || !m_files.saveFile(name))
        return false;
    // The document now names the saved file, and only after the write succeeded.
    m_source = { DocumentSource::Kind::File, QFileInfo(name).absoluteFilePath(), {} };
    markKept();
    return true;
}

void ConfigurationDocument::markKept()
{
    m_unsaved.markKept();
    followModified();
}

void ConfigurationDocument::nameNextStep(const QString &name)
{
    m_history.nameNextStep(name);
}

void ConfigurationDocument::beginStep(const QString &name)
{
    // Committing first keeps earlier unrelated changes out of the step that is about to open.
    commitStep(); // what came before is a step of its own
    // Steps nest as a count. After two beginStep calls, only the second endStep brings the count
    // to 0 and commits.
    ++m_openSteps;
    if (!name.isEmpty())
        m_history.nameNextStep(name);
}

void ConfigurationDocument::endStep()
{
    // An unmatched endStep asserts in debug builds. In release builds the check below keeps the
    // count from going negative.
    Q_ASSERT(m_openSteps > 0);
    if (m_openSteps > 0)
        --m_openSteps;
    commitStep();
}

void ConfigurationDocument::commitStep()
{
    // While a step is open nothing is committed. The endStep that brings the count back to 0 calls
    // this again and takes everything at once.
    if (m_openSteps > 0)
        return;
    m_commitTimer.stop();
    // The modified state is rechecked only when commit reports that the history took something.
    if (m_history.commit())
        followModified();
}

void ConfigurationDocument::scheduleCommit()
{
    if (m_openSteps == 0)
        m_commitTimer.start();
}

bool ConfigurationDocument::undo()
{
    // Any scheduled commit is cancelled before the history changes the tables.
    m_commitTimer.stop();
    const bool undone = m_history.undo();
    followModified();
    return undone;
}

bool ConfigurationDocument::redo()
{
    m_commitTimer.stop();
    const bool redone = m_history.redo();
    followModified();
    return redone;
}

// Content is compared, which is not free: only for whoever listens.
void ConfigurationDocument::followModified()
{
    // isModified() asks m_unsaved directly, so skipping the comparison here only affects the
    // signal.
    if (!isSignalConnected(QMetaMethod::fromSignal(&ConfigurationDocument::modifiedChanged)))
        return;
    const bool modified = m_unsaved.exist();
    // std::exchange stores the new value and returns the old one. The signal therefore fires only
    // on a flip, for example false to true after the first committed edit.
    if (modified != std::exchange(m_modified, modified))
        emit modifiedChanged(modified);
}
