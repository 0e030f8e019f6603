#pragma once

class ConfigurationDocument;
class Notifier;
class QWidget;
class UserOptions;

// "Отчёт…", "Экспорт в CSV…" and "Импорт имён зон из CSV…": what the document gives out
// and takes in besides its ".tab" files, with the dialogs that ask where.
class DocumentExports
{
public:
    DocumentExports(QWidget *parent, ConfigurationDocument &document, Notifier &notifier,
                    const UserOptions &options);

    // Saved as PDF or HTML, then printed if the user wishes.
    void saveReport();
    void exportCsv();
    // All or nothing: a file with any line refused changes no name. True when names were taken.
    bool importZoneNames();

private:
    QWidget *m_parent;
    ConfigurationDocument &m_document;
    Notifier &m_notifier;
    const UserOptions &m_options;
};
