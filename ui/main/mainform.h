#pragma once

#include <exchange/panelconnection.h>
#include <model/pages/pagelogic.h>
#include <storage/configurationdocument.h>
#include <storage/useroptions.h>
#include <ui/help/helplauncher.h>
#include <ui/main/documentexports.h>
#include <ui/main/exitguard.h>
#include <ui/main/mainmenu.h>
#include <ui/main/messageboxnotifier.h>
#include <ui/progress/progresswindow.h>

#include <QMainWindow>

#include <optional>

class QAction;
class QShortcut;
class QLabel;
class QTabWidget;
struct FoundRow;
enum class MessageId;

// Where the window finds what lies outside it; tests point these at their own folders.
struct MainFormEnvironment
{
    QString applicationDir; // holds "adjustments"; the executable's folder when empty
    QString portSettingsFile; // an INI file instead of the user's store when not empty
    QString backupFolder; // the copies of what was read and written; the user's when empty
    QString traceFile {}; // every frame exchanged with the panel, for a fault report; none when empty
};

// The program's one main window: it binds its menu, tool bar, pages and status bar to the
// document, the panel connection and the pages' logic it owns.
class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int ClientWidth = 874;
    static constexpr int ClientHeight = 672;
    static constexpr int ToolBarHeight = 68;
    static constexpr int StatusBarHeight = 19;

    explicit TMainForm(const MainFormEnvironment &environment = {}, QWidget *parent = nullptr);

    ConfigurationDocument &document() { return m_document; }
    PanelConnection &connection() { return m_connection; }
    QString statusText() const;

    // As the program ends with no one to ask (a signal): an exchange under way is ended first.
    void endExchange() { m_exit.endExchange(); }

    // The commands, each called alike from its menu item and its tool-bar button.
    void N3Click(); // open file
    // "Открыть файл" for a file named beforehand, as on the command line.
    void openFileNamed(const QString &name);
    void N4Click(); // save file
    void N6Click(); // exit
    void N7Click(); // factory settings
    void N8Click(); // write to the panel
    void N9Click(); // read from the panel
    void COM1Click(); // port setup
    void N14Click(); // working mode
    void N12Click(); // about box
    void openManual(); // "Руководство пользователя"
    void N10Click() { } // "Помощь": the item is there and does nothing
    void openBackup(); // "Резервные копии…"
    void compareWithPanel(); // "Сравнить с прибором"
    void saveReport(); // "Отчёт…"
    void exportCsv(); // "Экспорт в CSV…"
    void importZoneNames(); // "Импорт имён зон из CSV…"
    void BitBtn1Click(); // zones page: the zone's devices
    void BitBtn2Click(); // zones page: the zone's outputs
    void BitBtn7Click(); // modules page: search for new devices
    // "Правка"
    void undoStep();
    void redoStep();
    void findText();
    void findNext();

    // Re-applies the filters of the page shown.
    void PageControlChange();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    // Each action is one step: a box being typed into is one step when the focus leaves it.
    void followChanges();
    void updateEditMenu();
    void showFound(const std::optional<FoundRow> &match, const QString &text);
    void createToolBar(QWidget *client);
    void createPages(QWidget *client);
    void createStatusBar();
    void setStatusText(const QString &text);
    // Asks whether to save first; false when the user chose to stay (or the save failed).
    bool unsavedChangesSettled();
    bool saveFile();
    // What the image cannot hold, asked about with `question`; true when there is none or
    // the user goes on all the same.
    bool writeCheckAccepted(MessageId question);
    void transferFinished();

    QString m_applicationDir; // holds "adjustments"
    MessageBoxNotifier m_notifier;
    UserOptions m_options;
    ConfigurationDocument m_document;
    PageLogic m_logic;
    PanelConnection m_connection;
    DocumentExports m_exports;
    ExitGuard m_exit;
    ProgressWindow m_progress;
    std::optional<QStringList> m_comparison; // what the comparison under way found
    HelpLauncher m_help;

    QTabWidget *m_pages = nullptr;
    QLabel *m_statusPanel = nullptr;
    QShortcut *m_cancel = nullptr;
    MainMenu::Actions m_menu;
};
