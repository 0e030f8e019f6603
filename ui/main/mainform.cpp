/*
 * Builds the program's fixed-size main window and routes every command from the menu, the tool bar
 * and the page buttons into the configuration document and the panel connection it owns. Members
 * are built in the header's declaration order, so the notifier comes before the document, and the
 * document comes before the page logic and connection that take it. The constructor then builds
 * the menu, tool bar, pages and status bar. Next it wires the transfer's progress, the Esc key and
 * the finish signals, and it sets up step tracking last. Commands that replace the document first
 * pass through unsavedChangesSettled, and writes pass through writeCheckAccepted. After a load,
 * save, transfer or find, PageControlChange re-applies the shown page's filters.
 */
#include <ui/main/mainform.h>

#include <messages/messages.h>
#include <model/table/memtablemodel.h>
#include <storage/writecheck.h>
#include <ui/about/aboutform.h>
#include <ui/backups/backupsform.h>
#include <ui/comparison/comparisonform.h>
#include <ui/controls/abutton.h>
#include <ui/controls/apanel.h>
#include <ui/controls/pagecontrol.h>
#include <ui/controls/svgpicture.h>
#include <ui/main/filedialogs.h>
#include <ui/main/mainmenu.h>
#include <ui/main/pagecontents.h>
#include <ui/main/questions.h>
#include <ui/newsensor/newsensorform.h>
#include <ui/return/returnform.h>
#include <ui/setup/setupdialog.h>
#include <ui/zone/zoneform.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSessionManager>
#include <QShortcut>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTime>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString Caption = u"Mirvane программа для чтения, записи настроек прибора \"Ворсен-А\" "_s;
const QColor PageColour(229, 229, 229);
// Fixed size of each page's panel; the grid rectangles in PageContents fit inside it, e.g. the
// widest ends at 4 + 855 = 859 and the lowest at 391 + 160 = 551.
constexpr int PageWidth = 866;
constexpr int PageHeight = 557;

// One tool-bar button: its object name, its left edge in pixels (every button sits 3 pixels from
// the top), its status hint, an SVG resource and the form's handler called on click.
struct ToolButton
{
    const char *component;
    int x;
    const char *hint;
    const char *picture;
    void (TMainForm::*handler)();
};

// The handlers are the same ones the matching menu items call, so a button and its item behave
// alike.
const ToolButton ToolButtons[] = {
    { "AButton1", 8, "Открыть файл", ":/toolbar/open.svg", &TMainForm::N3Click },
    { "AButton2", 78, "Записать файл", ":/toolbar/save.svg", &TMainForm::N4Click },
    { "AButton3", 220, "Заводские настройки", ":/toolbar/factory.svg", &TMainForm::N7Click },
    { "AButton4", 280, "Загрузить в прибор", ":/toolbar/write.svg", &TMainForm::N8Click },
    { "AButton5", 340, "Прочитать из прибора", ":/toolbar/read.svg", &TMainForm::N9Click },
    { "AButton7", 548, "Настройка COM-порта", ":/toolbar/port.svg", &TMainForm::COM1Click },
    { "AButton8", 609, "Переход в рабочий режим", ":/toolbar/workmode.svg", &TMainForm::N14Click },
};

// One tab: the object name of the tab's widget (its panel gets "Panel" appended), the tab caption,
// and the PageContents function that fills the panel.
struct Page
{
    const char *component;
    const char *caption;
    void (*fill)(QWidget *panel, PageServices services);
};

// Tab indices follow this order, e.g. 0 is zones and 2 is outputs; the filters' showPage and
// FoundRow::page() are read against these same indices.
const Page Pages[] = {
    { "TabSheet1", "Конфигурация зон", &PageContents::zones },
    { "TabSheet7", "Конфигурация модулей", &PageContents::modules },
    { "TabSheet2", "Конфигурация выходов", &PageContents::outputs },
    { "TabSheet3", "Конфигурация входов", &PageContents::inputs },
    { "TabSheet4", "Конфигурация системы", &PageContents::system },
    { "TabSheet6", "Настройки коммуникатора", &PageContents::communicator },
};

// Passed to shownLines to limit the write-check problems quoted in the question box.
constexpr int ShownLines = 15; // what fits on the screen

// An empty field falls back to the executable's folder.
QString applicationDir(const MainFormEnvironment &environment)
{
    return environment.applicationDir.isEmpty() ? QCoreApplication::applicationDirPath() : environment.applicationDir;
}

} // namespace

// The m_help lambda reads m_pages only when it is called, which is after createPages has set it;
// at construction m_pages is still null.
TMainForm::TMainForm(const MainFormEnvironment &environment, QWidget *parent)
    : QMainWindow(parent),
      m_applicationDir(applicationDir(environment)),
      m_notifier(this),
      m_options(environment.portSettingsFile), // beside the port settings a test points elsewhere
      m_document(m_notifier),
      m_logic(m_document.configuration()),
      m_connection(m_document, m_notifier,
                   { environment.portSettingsFile,
                     environment.backupFolder.isEmpty() ? BackupStore::defaultFolder() : environment.backupFolder,
                     environment.traceFile }),
      m_exports(this, m_document, m_notifier, m_options),
      m_exit(this, m_connection, m_options, m_notifier),
      m_progress(this, [this](const QString &text) { setStatusText(text); }),
      m_help(this, [this](const QWidget *window) {
          // The help topic is the current tab widget's object name, e.g. "TabSheet7" on the
          // modules page; any other window gets an empty string.
          return window == this ? m_pages->currentWidget()->objectName() : QString();
      })
{
    setObjectName(u"MainForm"_s);
    setWindowTitle(Caption);
    // Minimise and the system menu only: the pages are laid out for this one size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    // m_menu must hold the undo and redo actions before the first updateEditMenu call below.
    m_menu = MainMenu::create(*this);
    // The check mark is set before the toggled connection exists, so the transfer is told the
    // stored value directly on the next line.
    m_menu.verifyAfterWrite->setChecked(m_options.verifyAfterWrite());
    m_connection.transfer().setVerifyAfterWrite(m_menu.verifyAfterWrite->isChecked());
    connect(m_menu.verifyAfterWrite, &QAction::toggled, this, [this](bool on) {
        m_connection.transfer().setVerifyAfterWrite(on);
        m_options.setVerifyAfterWrite(on);
    });
    connect(&m_document, &ConfigurationDocument::historyChanged, this, &TMainForm::updateEditMenu);
    updateEditMenu();
    auto *client = new QWidget(this);
    client->setObjectName(u"ClientArea"_s);
    // The central area leaves out the status bar: 672 − 19 = 653 pixels high, holding the 68-pixel
    // tool bar and the page control under it.
    client->setFixedSize(ClientWidth, ClientHeight - StatusBarHeight);
    setCentralWidget(client);
    createToolBar(client);
    createPages(client);
    createStatusBar();
    // On the page tabs, not the tool bar before them: Shift+Tab reaches the tool bar from there.
    m_pages->setFocus();
    // The height adds the menu bar's own hint to ClientHeight, which already counts the status
    // bar, so the client area keeps its full size.
    setFixedSize(ClientWidth, menuBar()->sizeHint().height() + ClientHeight);
    // Centred on the primary screen's available area when a screen exists; otherwise the position
    // is left as it is.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // A trace file that cannot be written is only reported on the debug output; the program goes
    // on without it.
    if (!m_connection.traceFailure().isEmpty())
        qWarning("MIRVANE_TRACE: cannot write %s: %s", qPrintable(environment.traceFile),
                 qPrintable(m_connection.traceFailure()));
    MemoryTransfer &transfer = m_connection.transfer();
    // The progress window writes into the status bar through the constructor's lambda, and its
    // cancel ends the exchange the same way Esc does.
    transfer.setProgress(&m_progress);
    m_progress.setCancel([this] { m_connection.cancel(); });
    m_progress.setCloseRequested([this] { close(); }); // as closing the program
    // At session end the exit guard decides using the same unsaved-changes question as closing the
    // window.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &manager) {
        m_exit.commitData(manager, [this] { return unsavedChangesSettled(); });
    });
    // Esc ends a transfer; only while one runs, so that it keeps its usual meaning.
    m_cancel = new QShortcut(QKeySequence(Qt::Key_Escape), this, [this] { m_connection.cancel(); });
    m_cancel->setContext(Qt::ApplicationShortcut); // the progress window is in front
    // Enabled by exchangeStarted only when a transfer is really running, and disabled again in
    // transferFinished.
    m_cancel->setEnabled(false);
    // updateEditMenu runs here too, so undo and redo turn grey for the whole transfer.
    connect(&m_connection, &PanelConnection::exchangeStarted, this, [this] {
        m_cancel->setEnabled(m_connection.transfer().isTransferring());
        updateEditMenu();
    });
    connect(&transfer, &MemoryTransfer::finished, this, &TMainForm::transferFinished);
    // The differences are only stored here; transferFinished opens them once the exchange is over.
    connect(&transfer, &MemoryTransfer::compared, this,
            [this](const QStringList &differences) { m_comparison = differences; });
    connect(&transfer, &MemoryTransfer::finished, this, &TMainForm::updateEditMenu);
    FormCreate();
    // Runs last, so its forgetSteps drops whatever steps the table filling during construction
    // recorded.
    followChanges();
}

void TMainForm::FormCreate()
{
    // The transfer starts idle and the rows exist: the configuration made them as it came.
    m_pages->setCurrentIndex(0);
    // Called directly because setCurrentIndex(0) on a control already at 0 emits no
    // currentChanged, so the first page's filters would never be applied.
    PageControlChange();
    m_connection.loadPortSettings();
    // The exit guard's tellLastExit runs once, after the port settings are loaded.
    m_exit.tellLastExit();
}

// The list is only looked at; unsaved changes are asked about once a copy is to replace them.
void TMainForm::openBackup()
{
    TBackupsForm dialog(*m_connection.backups(), this);
    // Short-circuit order: no save question appears when the dialog is cancelled or nothing is
    // chosen.
    if (dialog.exec() != QDialog::Accepted || dialog.chosenFile().isEmpty() || !unsavedChangesSettled())
        return;
    m_document.open(dialog.chosenFile());
    PageControlChange();
}

void TMainForm::createToolBar(QWidget *client)
{
    // The tool bar spans the client's top 68 pixels; every button in ToolButtons gets a 48×48
    // picture.
    auto *toolBar = new TAPanel(client);
    toolBar->setObjectName(u"APanel1"_s);
    toolBar->setGeometry(0, 0, ClientWidth, ToolBarHeight);
    toolBar->setBackGround(QColor(255, 251, 240));
    toolBar->setBorderColor(QColor(192, 192, 192));
    toolBar->setGlowColor(QColor(0, 128, 255));
    toolBar->setRound(0);
    for (const ToolButton &spec : ToolButtons) {
        auto *button = new TAButton(toolBar);
        const QString hint = QString::fromUtf8(spec.hint);
        button->setObjectName(QString::fromLatin1(spec.component));
        button->move(spec.x, 3);
        button->setTrabsparent(true);
        button->setImage(svgPicture(QString::fromLatin1(spec.picture), QSize(48, 48)));
        // The hint reaches only the status bar: no balloon.
        button->setStatusTip(hint);
        // The hint doubles as the accessible name, since the buttons show only a picture.
        button->setAccessibleName(hint);
        connect(button, &TAButton::clicked, this, spec.handler);
    }
}

void TMainForm::createPages(QWidget *client)
{
    m_pages = new PageControl(client);
    m_pages->setObjectName(u"PageControl"_s);
    // The page control fills the client under the tool bar: 672 − 68 − 19 = 585 pixels high.
    m_pages->setGeometry(0, ToolBarHeight, ClientWidth, ClientHeight - ToolBarHeight - StatusBarHeight);
    // One services bundle is copied into each fill function; its references point at this window's
    // members, and its three callbacks send page buttons to BitBtn1Click, BitBtn2Click and
    // BitBtn7Click.
    const PageServices services { m_document.configuration(), m_logic.filters, m_logic.assignment, m_notifier,
                                  [this] { BitBtn1Click(); }, [this] { BitBtn2Click(); },
                                  [this] { BitBtn7Click(); } };
    for (const Page &spec : Pages) {
        auto *page = new QWidget;
        page->setObjectName(QString::fromLatin1(spec.component));
        auto *panel = new QFrame;
        panel->setObjectName(page->objectName() + u"Panel"_s);
        panel->setAutoFillBackground(true);
        QPalette palette = panel->palette();
        palette.setColor(QPalette::Window, PageColour);
        panel->setPalette(palette);
        // A zero-margin layout centres the fixed 866×557 panel, so any extra room the tab gives is
        // shared equally around it.
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        // The grids are placed for this page size, whatever frame the style draws around it.
        panel->setFixedSize(PageWidth, PageHeight);
        layout->addWidget(panel, 0, Qt::AlignCenter);
        spec.fill(panel, services);
        m_pages->addTab(page, QString::fromUtf8(spec.caption));
    }
    // A page chosen by mouse or keyboard alike.
    connect(m_pages, &QTabWidget::currentChanged, this, &TMainForm::PageControlChange);
    // Wherever the focus is in the window, not only on the page's tabs.
    const auto turnPage = [this](int by) {
        // Adding count before the modulo keeps a step back from the first tab in range: with 6
        // pages, (0 − 1 + 6) % 6 = 5, the last tab.
        m_pages->setCurrentIndex((m_pages->currentIndex() + by + m_pages->count()) % m_pages->count());
    };
    new QShortcut(Qt::CTRL | Qt::Key_Tab, this, [turnPage] { turnPage(1); });
    // Shift with Tab arrives as Backtab.
    new QShortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, this, [turnPage] { turnPage(-1); });
}

void TMainForm::createStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(u"StatusBar"_s);
    bar->setSizeGripEnabled(false);
    bar->setFixedHeight(StatusBarHeight);
    // All status text ends up in this one stretching label, written through setStatusText.
    m_statusPanel = new QLabel(u" "_s, bar);
    m_statusPanel->setObjectName(u"StatusPanel"_s);
    bar->addWidget(m_statusPanel, 1);
}

QString TMainForm::statusText() const
{
    return m_statusPanel->text();
}

void TMainForm::setStatusText(const QString &text)
{
    m_statusPanel->setText(text);
}

bool TMainForm::event(QEvent *event)
{
    // Tips from buttons and menu items are taken here and written to the label after a space;
    // returning true keeps QMainWindow from handling them itself.
    if (event->type() == QEvent::StatusTip) {
        setStatusText(u' ' + static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TMainForm::PageControlChange()
{
    // The index is the tab's position in Pages, e.g. 1 for the modules page.
    m_logic.filters.showPage(m_pages->currentIndex());
}

bool TMainForm::unsavedChangesSettled()
{
    // True when nothing is at stake: unmodified, saved successfully on Yes, or discarded on No;
    // Cancel or any other way of dismissing the box gives false.
    if (!m_document.isModified())
        return true;
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), message(MessageId::SaveChanges),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    // The button captions are set by hand, so they read in Russian whatever translation Qt has
    // loaded.
    box.button(QMessageBox::Yes)->setText(u"Да"_s);
    box.button(QMessageBox::No)->setText(u"Нет"_s);
    box.button(QMessageBox::Cancel)->setText(u"Отмена"_s);
    box.setDefaultButton(QMessageBox::Yes);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return saveFile();
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

void TMainForm::N3Click()
{
    // The question comes before the file dialog, so choosing to stay shows no dialog at all.
    if (!unsavedChangesSettled())
        return;
    const QString name = FileDialogs::openFileName(this, m_options.lastFolder());
    // rememberFolderOf runs before the empty check, so it also receives the empty name of a
    // cancelled dialog.
    m_options.rememberFolderOf(name);
    if (name.isEmpty())
        PageControlChange();
    else
        openFileNamed(name);
}

void TMainForm::openFileNamed(const QString &name)
{
    // Unlike N3Click, nothing is asked about unsaved changes before opening.
    m_document.open(name);
    PageControlChange();
}

bool TMainForm::writeCheckAccepted(MessageId question)
{
    const QStringList problems = WriteCheck::problems(m_document.configuration());
    if (problems.isEmpty())
        return true;
    // The problem list, cut by shownLines to ShownLines (15), fills the message's %1 placeholder,
    // one problem per line.
    return Questions::askYesNo(this, QMessageBox::Warning, u"WriteCheck"_s,
                               message(question).arg(shownLines(problems, ShownLines).join(u'\n')));
}

bool TMainForm::saveFile()
{
    // A refusal returns false, which also makes unsavedChangesSettled false, so the close, open or
    // read that asked is stopped.
    if (!writeCheckAccepted(MessageId::WriteCheckFile))
        return false;
    // The document gets a name provider; the save dialog opens only if the document calls it, and
    // the chosen folder is remembered.
    const bool saved = m_document.save([this] {
        const QString name = FileDialogs::saveFileName(this, m_options.lastFolder());
        m_options.rememberFolderOf(name);
        return name;
    });
    // The filters are re-applied whether or not the save succeeded.
    PageControlChange();
    return saved;
}

void TMainForm::N4Click()
{
    saveFile();
}

void TMainForm::N6Click()
{
    close();
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // Closing is refused while the exit guard reports an exchange still running, or when the user
    // stays with unsaved changes; only then is the connection closed.
    if (!m_exit.exchangeEnded() || !unsavedChangesSettled()) {
        event->ignore();
        return;
    }
    m_connection.close();
    event->accept();
}

void TMainForm::N7Click()
{
    if (!unsavedChangesSettled())
        return;
    // The factory file is looked for under m_applicationDir, so a test's environment can point it
    // elsewhere.
    m_document.openFactorySettings(m_applicationDir);
    PageControlChange();
}

void TMainForm::N8Click()
{
    // Writing leaves the document as it is, so only the write check is asked, not the
    // unsaved-changes question.
    if (writeCheckAccepted(MessageId::WriteCheckPanel))
        m_connection.write();
}

void TMainForm::N9Click()
{
    // Reading is treated like opening a file: unsaved changes are settled first.
    if (unsavedChangesSettled())
        m_connection.read();
}

// Nothing in the program changes, so unsaved changes need not be asked about.
void TMainForm::compareWithPanel()
{
    // Clearing first means transferFinished opens a window only when this comparison's compared
    // signal sets it anew.
    m_comparison.reset();
    m_connection.compare();
}

void TMainForm::transferFinished()
{
    m_cancel->setEnabled(false);
    // The caption of a transfer left standing would read as one still running.
    setStatusText(m_connection.transfer().outcome().statusText(QTime::currentTime()));
    if (m_comparison) {
        // Not modal from inside the port's delivery: the window opens once that is over.
        auto *found = new TComparisonForm(*std::exchange(m_comparison, std::nullopt), this);
        // open() rather than exec(), with deletion on close, so the form owns itself and the
        // finish handler returns at once.
        found->setAttribute(Qt::WA_DeleteOnClose);
        found->open();
    }
    // Re-applied after every transfer, since a read or write may have changed the tables.
    PageControlChange();
}

void TMainForm::saveReport()
{
    m_exports.saveReport();
}

void TMainForm::exportCsv()
{
    m_exports.exportCsv();
}

void TMainForm::importZoneNames()
{
    // Filters are re-applied only when the import reports that it did something.
    if (m_exports.importZoneNames())
        PageControlChange();
}

void TMainForm::BitBtn1Click()
{
    Configuration &configuration = m_document.configuration();
    // The whole modal session is one undo step named after the current zone's id, e.g. "Устройства
    // зоны 3" for zone 3.
    m_document.beginStep(u"Устройства зоны %1"_s.arg(configuration.mtArea().asInteger(ZoneField::id)));
    TZoneForm::runModal(configuration, m_logic.zoneDevices, this);
    m_document.endStep();
}

void TMainForm::BitBtn2Click()
{
    Configuration &configuration = m_document.configuration();
    m_document.beginStep(u"Выходы зоны %1"_s.arg(configuration.mtArea().asInteger(ZoneField::id)));
    TReturnForm::runModal(configuration, m_logic.zoneOutputs, this);
    m_document.endStep();
}

void TMainForm::BitBtn7Click()
{
    Configuration &configuration = m_document.configuration();
    // Opened without a name; the name is set after the search from the number of devices it
    // recorded.
    m_document.beginStep();
    // The window of a transfer left open goes before the search's own opens.
    TNewSensorForm::runSearch(m_connection, configuration.mtDev().asInteger(ModuleField::addr),
                              configuration.settings().edAddrKLM, configuration, this,
                              [this] { m_progress.finish(); });
    m_document.nameNextStep(EditHistory::searchStepName(m_connection.search().devicesRecorded()));
    m_document.endStep();
}

void TMainForm::followChanges()
{
    // What is typed into a settings box is one step, not one a key: it is taken when the
    // box loses the focus (or before an undo, a save, a write).
    m_document.setCommitDeferred([this] {
        // Committing waits only while the focus is in a line edit or spin box inside the pages;
        // focus in a menu or dialog does not count.
        const QWidget *focus = QApplication::focusWidget();
        return (qobject_cast<const QLineEdit *>(focus) || qobject_cast<const QAbstractSpinBox *>(focus))
                && m_pages->isAncestorOf(focus);
    });
    // Held by the document, so that the window's own closing, which moves the focus, finds it gone.
    connect(qApp, &QApplication::focusChanged, &m_document, &ConfigurationDocument::scheduleCommit);
    // The outputs page's two buttons.
    for (const auto &[button, name] : { std::pair(u"BitBtn4"_s, u"Выход зонам"_s), std::pair(u"BitBtn3"_s, u"Выход из зон"_s) }) {
        // Every button with that object name is hooked; name is captured by copy because the pair
        // list is a temporary that ends with the loop.
        for (QAbstractButton *found : m_pages->findChildren<QAbstractButton *>(button))
            connect(found, &QAbstractButton::clicked, &m_document, [this, name = name] { m_document.nameNextStep(name); });
    }
    // A grid's edit names its step after the cell.
    for (MemTableModel *model : findChildren<MemTableModel *>())
        connect(model, &MemTableModel::aboutToEdit, &m_document, &ConfigurationDocument::nameNextStep);
    m_document.forgetSteps(); // the rows the window made at start are no step
}

void TMainForm::updateEditMenu()
{
    // The texts always show the step names, but the items are enabled only while no transfer runs,
    // e.g. "Отменить: …" stays visible and greyed during a read.
    const bool idle = !m_connection.transfer().isTransferring();
    m_menu.undo->setEnabled(idle && m_document.canUndo());
    m_menu.undo->setText(m_document.canUndo() ? u"Отменить: "_s + m_document.undoName() : u"Отменить"_s);
    m_menu.redo->setEnabled(idle && m_document.canRedo());
    m_menu.redo->setText(m_document.canRedo() ? u"Повторить: "_s + m_document.redoName() : u"Повторить"_s);
}

void TMainForm::undoStep()
{
    // Checked again here, so a call made around the menu also does nothing during a transfer.
    if (!m_connection.transfer().isTransferring())
        m_document.undo();
}

void TMainForm::redoStep()
{
    if (!m_connection.transfer().isTransferring())
        m_document.redo();
}

void TMainForm::findText()
{
    QInputDialog dialog(this);
    dialog.setObjectName(u"FindDialog"_s); // F1 there opens the manual at find
    dialog.setWindowTitle(u"Найти"_s);
    dialog.setLabelText(u"Номер или часть имени зоны, серийный номер или модуль.адрес устройства,\n"
                        "модуль.выход или часть названия модуля:"_s);
    // Prefilled with the last search; an empty or blank entry is ignored and the previous search
    // is kept.
    dialog.setTextValue(m_logic.find.text());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString text = dialog.textValue();
    if (text.trimmed().isEmpty())
        return;
    showFound(m_logic.find.find(text), text);
}

void TMainForm::findNext()
{
    // With no search made yet, F3 behaves like Find.
    if (m_logic.find.text().isEmpty()) {
        findText();
        return;
    }
    showFound(m_logic.find.findNext(), m_logic.find.text());
}

void TMainForm::showFound(const std::optional<FoundRow> &match, const QString &text)
{
    if (!match) {
        setStatusText(ConfigurationFind::notFound(text));
        return;
    }
    // Changing the tab emits currentChanged, so the page's filters are applied before show picks
    // out the row.
    m_pages->setCurrentIndex(int(match->page()));
    ConfigurationFind::show(m_document.configuration(), m_logic.filters, *match);
}

void TMainForm::COM1Click()
{
    // Reloaded first so the dialog starts from the stored values; exec's result is not checked,
    // and the dialog's settings are applied either way.
    m_connection.loadPortSettings();
    SetupDialog dialog(m_connection.portSettings(), this);
    dialog.exec();
    m_connection.applyPortSettings(dialog.settings());
}

void TMainForm::N14Click()
{
    m_connection.switchToWorkingMode();
}

void TMainForm::openManual()
{
    // For this window the topic comes from the constructor's lambda, i.e. the current page's
    // object name.
    m_help.openForActiveWindow();
}

void TMainForm::N12Click()
{
    TAboutForm about(this);
    about.exec();
}
