#pragma once

#include <model/configuration/configuration.h>
#include <model/configuration/edithistory.h>
#include <model/configuration/unsavedchanges.h>
#include <storage/filecommands.h>

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class Notifier;

// Where the configuration in hand came from, as a report names it.
struct DocumentSource
{
    enum class Kind { Start, File, Factory, Panel };

    Kind kind = Kind::Start;
    QString fileName; // a file's absolute path
    QDateTime readAt; // when it was read from the panel

    // Empty for what the program starts with.
    QString name() const;
};

// The configuration a person works on: where it came from, whether it holds anything not
// kept, and the steps taken on it. Opening, saving and reading from the panel go through
// here, so that the source, the unsaved state and the history always move together.
//
// Every change is one step once control is back in the event loop; beginStep()/endStep()
// make all that happens between them (a dialog, a search) one step instead.
class ConfigurationDocument : public QObject
{
    Q_OBJECT

public:
    explicit ConfigurationDocument(Notifier &notifier, QObject *parent = nullptr);

    Configuration &configuration() { return m_configuration; }
    const Configuration &configuration() const { return m_configuration; }
    const DocumentSource &source() const { return m_source; }
    QString name() const { return m_source.name(); }
    bool isModified() const { return m_unsaved.exist(); }
    const EditHistory &history() const { return m_history; }

    // Each loads a configuration, or tells the user why not and changes nothing.
    bool open(const QString &fileName);
    bool openFactorySettings(const QString &applicationDir);
    // "temp.tab" as a read from the panel left it; a failure names that file.
    bool loadFromPanel(const QString &transferFile, const QDateTime &readAt);

    // The image brought up to date from the tables, as a save or a write sends it. What was
    // pending is a step of its own first; the build itself is no step.
    void build();
    // Builds, then asks for the file's name (the build stands also when none is given),
    // writes it and counts it as kept. False when not saved.
    bool save(const std::function<QString()> &chooseFileName);
    // What the configuration holds now is kept elsewhere (the panel took it).
    void markKept();

    // What the next step is called; the first name given before it is taken holds.
    void nameNextStep(const QString &name);
    void beginStep(const QString &name = QString());
    void endStep();
    // Takes what changed as a step now, unless a step is open.
    void commitStep();
    // A commit once control is back in the event loop; changes call this themselves.
    void scheduleCommit();
    // While this says so (a box still being typed into), a scheduled commit waits for the
    // next change or focus move.
    void setCommitDeferred(std::function<bool()> deferred) { m_deferred = std::move(deferred); }
    bool undo();
    bool redo();
    bool canUndo() const { return m_history.canUndo(); }
    bool canRedo() const { return m_history.canRedo(); }
    QString undoName() const { return m_history.undoName(); }
    QString redoName() const { return m_history.redoName(); }
    // What the configuration holds now is where the history starts.
    void forgetSteps() { m_history.clear(); }

signals:
    // A whole configuration came in its place (open, factory settings, a read).
    void replaced();
    // Whether it holds anything not kept may have changed.
    void modifiedChanged(bool modified);
    // What undo and redo would do, or whether they can, may have changed.
    void historyChanged();

private:
    bool load(const std::function<bool()> &load, const DocumentSource &source);
    void followModified();

    Configuration m_configuration;
    Notifier &m_notifier;
    FileCommands m_files;
    UnsavedChanges m_unsaved;
    EditHistory m_history;
    DocumentSource m_source;
    QTimer m_commitTimer;
    int m_openSteps = 0;
    std::function<bool()> m_deferred;
    bool m_modified = false;
};
