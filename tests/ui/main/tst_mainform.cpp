/*
 * Drives the program's main window through Qt Test as a user would: its layout, menus, tool-bar
 * buttons, keyboard routes, file dialogs, port setup, backups, reports, CSV lists and exchanges
 * with a simulated panel. Before each test function and data row, init makes a fresh temporary
 * folder, makes it current, gives it an "adjustments" subfolder and shows a new form. cleanup
 * destroys the form first and only then restores the working folder and deletes the temporary one.
 * Modal windows are answered by handlers registered with whenModalOpens before the command that
 * opens them; a handler can register the next one for a box its own dialog raises. Tests that need
 * the panel process are built only with MIRVANE_PANEL, skip otherwise, choose the panel's port
 * through the setup dialog, and reset the form before the panel goes away.
 */
#include "mainformfixture.h"
#include "configurationsnapshot.h"
#include "modalanswers.h"
#include "programstart.h"
#include "testfiles.h"
#include "testimages.h"

#include <link/frames.h>
#include <storage/backupstore.h>
#include <storage/imagebuilder.h>
#include <storage/tabfile.h>
#include <storage/useroptions.h>
#include <ui/comparison/comparisonform.h>
#include <ui/controls/abutton.h>
#include <ui/main/filedialogs.h>
#include <ui/main/mainform.h>
#include <ui/progress/progressform.h>
#include <ui/setup/setupdialog.h>

#ifdef MIRVANE_PANEL
#include "panelprocess.h"
#endif

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>
#include <QTimer>
#include <QToolTip>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Lists a menu's items in order, with each separator written as "-". This lets the rows in
// menus_data show where the separators fall as well as the captions.
QStringList menuCaptions(const QMenu *menu)
{
    QStringList captions;
    for (const QAction *action : menu->actions())
        captions << (action->isSeparator() ? u"-"_s : action->text());
    return captions;
}

// The status bar once an exchange is over: `text`, then the time it ended, taken between
// `before` and now.
bool endedWith(const QString &status, const QString &text, const QTime &before)
{
    // The current minute is taken here, after the exchange has ended. Both it and the start minute
    // are accepted, because the clock can turn over in between: an exchange started at 14:59 and
    // checked at 15:00 matches either " text 14:59" or " text 15:00".
    const QString now = QTime::currentTime().toString(u"HH:mm"_s);
    return status == u' ' + text + u' ' + before.toString(u"HH:mm"_s) || status == u' ' + text + u' ' + now;
}

// The lines a label takes on the screen, from its height.
int shownLines(const QLabel &label)
{
    // Divides the label's height in pixels by one line's spacing and rounds, so margins don't tip
    // the count. For example, a 50-pixel label with 16-pixel spacing gives 3.1, which counts as 3
    // lines.
    return qRound(double(label.height()) / label.fontMetrics().lineSpacing());
}

} // namespace

// QTest runs these private slots in declaration order. initTestCase runs once, and init and
// cleanup run around every test function and around every row of a test that has a _data function.
// Each _data slot fills the rows of the test with the same name.
class TestMainForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startUp_state();
    void menus_data();
    void menus();
    void toolBar_buttonsAndHints_data();
    void toolBar_buttonsAndHints();
    void menuAndButton_reachTheSameCommand();
    void shortcuts_reachTheirCommands_data();
    void shortcuts_reachTheirCommands();
    void menuBar_reachedByAltAndF10_data();
    void menuBar_reachedByAltAndF10();
    void menuBar_reachedByAltAlone();
    void pages_turnedByCtrlTab();
    void toolBar_reachedByTabAndPressedBySpace();
    void unsavedChanges_askedBeforeTheyAreLost_data();
    void unsavedChanges_askedBeforeTheyAreLost();
    void saveAndOpen_throughTheFileDialogs();
    void fileNamedAtStart_showsItsZones();
    void fileNamedAtStart_badFileToldAsByTheOpenCommand_data();
    void fileNamedAtStart_badFileToldAsByTheOpenCommand();
    void writeCheck_asksBeforeSavingOrWriting_data();
    void writeCheck_asksBeforeSavingOrWriting();
    void fileDialogs_showTheirExactFilters_data();
    void fileDialogs_showTheirExactFilters();
    void fileDialogs_addTabAndStartInTheFolderLastUsed();
    void portSetup_cancelStillStores();
    void portSetup_unreadableStoredValuesTold();
    void verifyAfterWrite_onByDefaultAndKept();
    void backups_listedAndOpened();
    void backups_unsavedAskedOnlyWhenACopyReplacesThem_data();
    void backups_unsavedAskedOnlyWhenACopyReplacesThem();
    void about_closesOnRelease();
    void writeAndRead_throughTheWindow();
    void closeDuringExchange_data();
    void closeDuringExchange();
    void exchangeCutAtExit_toldAtTheNextStart();
    void escape_cancelsAWrite_data();
    void escape_cancelsAWrite();
    void lostLine_statusSaysWhereTheReadStopped();
    void write_thatCannotStart_keepsTheEditsUnsaved_data();
    void write_thatCannotStart_keepsTheEditsUnsaved();
    void compareWithPanel_showsTheDifferences_data();
    void compareWithPanel_showsTheDifferences();
    void traceFile_writesEveryFrame();
    void report_savedThenPrintOffered_data();
    void report_savedThenPrintOffered();
    void csv_exportedAndZoneNamesTakenBack();
    void keyMessages_showTheirLineBreaks_data();
    void keyMessages_showTheirLineBreaks();

private:
    // Replaces m_form with a freshly shown window for m_dir. A failed QVERIFY inside returns only
    // from this helper, after it has already marked the test failed.
    void createForm();
#ifdef MIRVANE_PANEL
    // The port set to the panel's through the setup dialog, as a user would.
    void choosePort(const PanelProcess &panel);
#endif

    // The temporary folder for the current test. It is also the current folder while the test
    // runs, so relative names such as "temp.tab" resolve into it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The window under test. It is reset before the working folder is restored, and in panel tests
    // before the panel process ends.
    std::unique_ptr<TMainForm> m_form;
    // The current folder from before init, put back by cleanup.
    QString m_savedCurrent;
};

void TestMainForm::initTestCase()
{
    // Runs once, before the first init.
    startAsTheProgram();
}

void TestMainForm::init()
{
    // A new folder for each function and row, so files and stored settings written by one test are
    // never seen by the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // "temp.tab" goes to the current folder.
    m_savedCurrent = QDir::currentPath();
    // The form is created only after this, so anything it resolves against the current folder
    // lands inside the temporary one.
    QDir::setCurrent(m_dir->path());
    // The factory-settings command looks for its file at "adjustments/заводские.tab". Tests that
    // need that command write the file there.
    QVERIFY(QDir(m_dir->path()).mkpath(u"adjustments"_s));
    // Comes last, once the folder and its subfolder exist, because the window is built for this
    // folder.
    createForm();
}

void TestMainForm::createForm()
{
    m_form = shownMainForm(*m_dir);
    QVERIFY(m_form);
}

#ifdef MIRVANE_PANEL
void TestMainForm::choosePort(const PanelProcess &panel)
{
    // An empty port name would make the comparison at the end prove nothing.
    QVERIFY(!panel.port().isEmpty());
    PortSettings settings;
    settings.port = panel.port();
    QString error;
    // The panel's port is stored in the folder's port.ini. The setup command then reads it back,
    // as it would read a value the user saved.
    QVERIFY(PortSettingsStore(m_dir->filePath(u"port.ini"_s)).StoreSettings(settings, &error));
    // Registered before COM1Click, because the setup dialog is modal and the call does not return
    // until the dialog is closed.
    whenModalOpens([](QWidget *dialog) { pressButton(dialog, u"OK"_s); });
    m_form->COM1Click();
    // This proves the connection took the stored port once the dialog was accepted.
    QCOMPARE(m_form->connection().portSettings().port, panel.port());
}
#endif

void TestMainForm::cleanup()
{
    // The form goes first, so it lets go of its port and files inside the temporary folder before
    // that folder is left and deleted.
    m_form.reset();
    QDir::setCurrent(m_savedCurrent);
    // Deleting the QTemporaryDir removes the folder and everything the test wrote in it.
    m_dir.reset();
}

void TestMainForm::startUp_state()
{
    // This is an exact match, including the trailing space after the quoted name.
    QCOMPARE(m_form->windowTitle(), u"Mirvane программа для чтения, записи настроек прибора \"Ворсен-А\" "_s);
    QCOMPARE(m_form->centralWidget()->width(), 874);
    QCOMPARE(m_form->height() - m_form->menuBar()->height(), 672);
    // Equal minimum and maximum sizes fix the window's size. Together with the missing maximize
    // button, this keeps the window from being resized.
    QCOMPARE(m_form->minimumSize(), m_form->maximumSize());
    QVERIFY(!(m_form->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(m_form->windowFlags() & Qt::WindowMinimizeButtonHint);

    auto *pages = m_form->findChild<QTabWidget *>(u"PageControl"_s);
    QVERIFY(pages);
    QCOMPARE(pages->currentIndex(), 0);
    // The pages start at y 68, below the tool-bar buttons, which sit at y 3 and are 64 pixels
    // high. The pages also span the central widget's full 874-pixel width.
    QCOMPARE(pages->geometry(), QRect(0, 68, 874, 585));
    const QStringList captions { u"Конфигурация зон"_s, u"Конфигурация модулей"_s, u"Конфигурация выходов"_s,
                                 u"Конфигурация входов"_s, u"Конфигурация системы"_s, u"Настройки коммуникатора"_s };
    // The tab captions are compared in order, so a page that is reordered or renamed fails here.
    for (int i = 0; i < captions.size(); ++i)
        QCOMPARE(pages->tabText(i), captions.at(i));
    QCOMPARE(m_form->statusBar()->height(), 19);
    // An idle status bar holds a single space, the same leading space that every status text
    // carries.
    QCOMPARE(m_form->statusText(), u" "_s);
    // At start the zone table stands on its first record, zone 1, and is unfiltered. The sensor
    // and output tables are filtered to that zone and to unlinked outputs. Each filter string is
    // compared character for character, spacing included.
    QCOMPARE(m_form->document().configuration().mtArea().recNo(), 1);
    QCOMPARE(m_form->document().configuration().mtArea().asInteger(ZoneField::id), 1);
    QCOMPARE(m_form->document().configuration().mtArea().filter(), u""_s);
    QCOMPARE(m_form->document().configuration().mtSensor().filter(), u"id_area =1"_s);
    QCOMPARE(m_form->document().configuration().mtReturn().filter(), u"id_return=0"_s);

    // Choosing a page re-applies its filters.
    pages->setCurrentIndex(1);
    // On the modules page, both the sensor and the output tables filter by module 1 instead of
    // zone 1.
    QCOMPARE(m_form->document().configuration().mtSensor().filter(), u"id_dev =1"_s);
    QCOMPARE(m_form->document().configuration().mtReturn().filter(), u"id_dev =1"_s);
}

void TestMainForm::menus_data()
{
    // Each row gives a QMenu's object name, its title without the access-key marker, and its items
    // in order, with "-" for each separator.
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("items");

    QTest::newRow("file") << "A1" << "Файл"
                          << QStringList { "Открыть файл", "Записать файл", "-",
                                           // the program's own, after a separator before "Выход"
                                           "Отчёт…", "Экспорт в CSV…", "Импорт имён зон из CSV…", "-", "Выход" };
    QTest::newRow("options") << "N1" << "Опции"
                             << QStringList { "Заводские настройки", "Загрузить в прибор", "Прочитать из прибора", "-",
                                              "Настройка COM порта", "Переход в рабочий режим",
                                              // the program's own, after a separator at the end
                                              "-", "Проверять после записи", "Резервные копии…",
                                              "Сравнить с прибором" };
    QTest::newRow("help") << "N2" << "Помощь"
                          << QStringList { "Помощь", "-", "О програме",
                                           // the program's own, after a separator at the end
                                           "-", "Руководство пользователя" };
}

void TestMainForm::menus()
{
    QFETCH(QString, menu);
    QFETCH(QString, caption);
    QFETCH(QStringList, items);

    // The menu is looked up by object name under the menu bar, so a menu that is renamed or moved
    // out of the bar gives null here.
    auto *found = m_form->menuBar()->findChild<QMenu *>(menu);
    QVERIFY(found);
    QCOMPARE(found->title(), u'&' + caption); // the caption, its first letter the access key
    QCOMPARE(menuCaptions(found), items);
}

void TestMainForm::toolBar_buttonsAndHints_data()
{
    // Each row gives a button's object name, its expected left edge in pixels, and the hint it
    // shows.
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("x");
    QTest::addColumn<QString>("hint");

    // The left edges are not evenly spaced. The wider gaps after "save" (78 to 220) and after
    // "read" (340 to 548) split the bar into groups.
    QTest::newRow("open") << "AButton1" << 8 << "Открыть файл";
    QTest::newRow("save") << "AButton2" << 78 << "Записать файл";
    QTest::newRow("factory") << "AButton3" << 220 << "Заводские настройки";
    QTest::newRow("write") << "AButton4" << 280 << "Загрузить в прибор";
    QTest::newRow("read") << "AButton5" << 340 << "Прочитать из прибора";
    QTest::newRow("port") << "AButton7" << 548 << "Настройка COM-порта";
    QTest::newRow("working mode") << "AButton8" << 609 << "Переход в рабочий режим";
}

void TestMainForm::toolBar_buttonsAndHints()
{
    QFETCH(QString, button);
    QFETCH(int, x);
    QFETCH(QString, hint);

    auto *found = m_form->findChild<TAButton *>(button);
    QVERIFY(found);
    // Every button is 64 by 64 and sits at y 3, so only x differs from row to row.
    QCOMPARE(found->geometry(), QRect(x, 3, 64, 64));
    // The hint also serves as the button's accessible name.
    QCOMPARE(found->accessibleName(), hint);
    QVERIFY(!found->image().isNull());

    // Point 32,32 is the centre of the 64-pixel button. Hovering there puts the hint in the status
    // bar, after the usual leading space.
    QTest::mouseMove(found, QPoint(32, 32));
    QTRY_COMPARE(m_form->statusText(), u' ' + hint);
    QTest::qWait(800); // a balloon would be up by now
    // The hint is shown only in the status bar. No tooltip balloon may come up.
    QVERIFY(!QToolTip::isVisible());
    // Moving onto the page control clears the status bar back to a single space.
    QTest::mouseMove(m_form->findChild<QTabWidget *>(u"PageControl"_s), QPoint(400, 300));
    QTRY_COMPARE(m_form->statusText(), u" "_s);
}

void TestMainForm::menuAndButton_reachTheSameCommand()
{
    // Writing a default image to the file the command reads lets the factory-settings command
    // succeed.
    const QString factory = m_dir->filePath(u"adjustments/заводские.tab"_s);
    QString error;
    QVERIFY2(TabFile::RecordArrayToFile(SettingsImage(), factory, &error), qPrintable(error));
    // Each successful load replaces the configuration once, so the spy's count tells how many
    // loads happened.
    QSignalSpy replaced(&m_form->document().configuration().notices(), &ConfigurationNotices::replaced);

    // The menu item N7 and the button AButton3 each add one load, which brings the count to 1 and
    // then 2.
    m_form->findChild<QAction *>(u"N7"_s)->trigger();
    QCOMPARE(replaced.size(), 1);
    QTest::mouseClick(m_form->findChild<TAButton *>(u"AButton3"_s), Qt::LeftButton);
    QCOMPARE(replaced.size(), 2);

    // Once the file is gone, the same command only shows a message, and the count stays at 2.
    QVERIFY(QFile::remove(factory));
    bool told = false;
    // told becomes true only if the box shows exactly the missing-file text.
    whenModalOpens([&](QWidget *box) {
        told = box->findChild<QLabel *>(u"qt_msgbox_label"_s)->text() == u"Не найдено файла заводских настроек!"_s;
        pressButton(box, u"OK"_s);
    });
    m_form->findChild<QAction *>(u"N7"_s)->trigger();
    QVERIFY(told);
    QCOMPARE(replaced.size(), 2);
}

void TestMainForm::shortcuts_reachTheirCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QKeySequence>("key");

    // Each row pairs a command's QAction object name with the shortcut expected to start it.
    QTest::newRow("open file") << "N3" << QKeySequence(Qt::CTRL | Qt::Key_O);
    QTest::newRow("save file") << "N4" << QKeySequence(Qt::CTRL | Qt::Key_S);
    QTest::newRow("read from the panel") << "N9" << QKeySequence(Qt::Key_F5);
    QTest::newRow("write to the panel") << "N8" << QKeySequence(Qt::CTRL | Qt::Key_F5);
    QTest::newRow("port setup") << "COM1" << QKeySequence(Qt::Key_F9);
}

// Pressed in the zone grid; whatever the command opens is closed unanswered.
void TestMainForm::shortcuts_reachTheirCommands()
{
    QFETCH(QString, command);
    QFETCH(QKeySequence, key);

    // All five commands are spied on. The test then proves a key reaches only its own command and
    // none of the others.
    const QStringList commands { u"N3"_s, u"N4"_s, u"N9"_s, u"N8"_s, u"COM1"_s };
    std::vector<std::unique_ptr<QSignalSpy>> triggered;
    for (const QString &name : commands) {
        auto *action = m_form->findChild<QAction *>(name);
        QVERIFY(action);
        if (name == command)
            QCOMPARE(action->shortcut(), key); // shown beside the item
        triggered.push_back(std::make_unique<QSignalSpy>(action, &QAction::triggered));
    }
    // Shortcuts act only in the active window, so the test waits until the form is active.
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    // The zone grid takes the focus, because a table view could consume keys before they reach the
    // window's shortcuts.
    auto *focus = m_form->findChild<QTableView *>(u"dbGridTableArea"_s);
    QVERIFY(focus);
    focus->setFocus();

    int opened = 0;
    // The command sits in its own modal loop while its dialog is open. This timer checks every 20
    // ms, rejects any visible modal dialog, and counts it, which lets keySequence return.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget()); modal && modal->isVisible()) {
            ++opened;
            modal->reject();
        }
    });
    closer.start(20);
    QTest::keySequence(focus, key);
    // Exactly one dialog must open for one key press.
    QTRY_COMPARE(opened, 1);
    // Only the command that matches this row's key may have fired. The rest must show zero
    // triggers.
    for (int i = 0; i < commands.size(); ++i)
        QCOMPARE(triggered.at(i)->size(), commands.at(i) == command ? 1 : 0);

    // Held down, the key starts its command once.
    const QKeyCombination held = key[0];
    // The last argument marks the press as auto-repeated, as a key held down sends it. The
    // repeated press and release must not trigger the command a second time, so its count stays at
    // 1.
    QTest::simulateEvent(focus, true, held.key(), held.keyboardModifiers(), QString(), true);
    QTest::simulateEvent(focus, false, held.key(), held.keyboardModifiers(), QString(), true);
    QCOMPARE(triggered.at(commands.indexOf(command))->size(), 1);
}

void TestMainForm::menuBar_reachedByAltAndF10_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("letter"); // with Alt; empty: F10

    QTest::newRow("Alt+Ф: file") << "A1" << "ф";
    QTest::newRow("Alt+О: options") << "N1" << "о";
    QTest::newRow("Alt+П: help") << "N2" << "п";
    // F10 with no letter must open the first menu, "file".
    QTest::newRow("F10: the first menu") << "A1" << "";
}

void TestMainForm::menuBar_reachedByAltAndF10()
{
    QFETCH(QString, menu);
    QFETCH(QString, letter);

    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    // Keys go to whichever widget holds the start focus, as real typing would.
    QWidget *focus = QApplication::focusWidget();
    if (letter.isEmpty()) {
        QTest::keyClick(focus, Qt::Key_F10);
    } else {
        // QTest's own clicks know Latin keys only; a Cyrillic key's code is its capital letter.
        const auto key = Qt::Key(letter.toUpper().at(0).unicode());
        // The text stays the lower-case letter, so anything matching on the typed text sees what
        // the keyboard would send.
        QTest::sendKeyEvent(QTest::Press, focus, key, letter, Qt::AltModifier);
        QTest::sendKeyEvent(QTest::Release, focus, key, letter, Qt::AltModifier);
    }
    auto *opened = m_form->menuBar()->findChild<QMenu *>(menu);
    // The menu opened must be this row's menu, not just any popup.
    QTRY_COMPARE(QApplication::activePopupWidget(), opened);
    // The popup is closed with Escape, so no menu stays open into the next row.
    QTest::keyClick(opened, Qt::Key_Escape);
    QTRY_VERIFY(!opened->isVisible());
}

// Alt pressed and let go: the bar takes the keyboard, its first menu marked and not yet open.
void TestMainForm::menuBar_reachedByAltAlone()
{
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    // Alt is pressed and released with no other key in between, which hands the keyboard to the
    // menu bar.
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Alt);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Alt);
    QTRY_COMPARE(QApplication::focusWidget(), m_form->menuBar());
    // The first menu is marked as active, but no popup is open yet.
    QCOMPARE(m_form->menuBar()->activeAction(), m_form->menuBar()->findChild<QMenu *>(u"A1"_s)->menuAction());
    QVERIFY(!QApplication::activePopupWidget());
    QTest::keyClick(m_form->menuBar(), Qt::Key_Down); // then opens it
    QTRY_COMPARE(QApplication::activePopupWidget(), m_form->menuBar()->findChild<QMenu *>(u"A1"_s));
    // The opened menu is closed, so no popup outlives the test.
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
}

// Wherever the focus is: here in a grid of the page, which would keep Ctrl+Tab to itself.
void TestMainForm::pages_turnedByCtrlTab()
{
    auto *pages = m_form->findChild<QTabWidget *>(u"PageControl"_s);
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    // This finds the first table view on the current page, with the start page showing.
    auto *grid = pages->currentWidget()->findChild<QTableView *>();
    QVERIFY(grid);
    grid->setFocus();
    QVERIFY(grid->hasFocus());
    // The key let go where the focus has gone, as the keyboard does.
    const auto turn = [](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QTest::keyPress(QApplication::focusWidget(), key, modifiers);
        QTest::keyRelease(QApplication::focusWidget(), key, modifiers);
    };

    // Ctrl+Tab turns from page 0 to page 1 even though the grid has the focus.
    turn(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(pages->currentIndex(), 1);
    QCOMPARE(m_form->document().configuration().mtSensor().filter(), u"id_dev =1"_s); // the page's filters, as by a click
    // The focus moves into the page now showing, rather than staying in the grid that was hidden.
    QVERIFY(pages->currentWidget()->isAncestorOf(QApplication::focusWidget()));

    // As X11 delivers Ctrl+Shift+Tab.
    turn(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(pages->currentIndex(), 0);
    QCOMPARE(m_form->document().configuration().mtSensor().filter(), u"id_area =1"_s);
    // Going back from page 0 wraps round to the last page. With six pages, that is index 5.
    turn(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(pages->currentIndex(), pages->count() - 1); // round to the last
    // Going forward from the last page wraps round to page 0.
    turn(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(pages->currentIndex(), 0);
}

// The tool bar comes before the page tabs, where the focus starts; the grids keep Tab to
// themselves, to go from cell to cell.
void TestMainForm::toolBar_reachedByTabAndPressedBySpace()
{
    // The factory-settings file is needed because pressing AButton3 later must complete a load.
    QString error;
    QVERIFY2(TabFile::RecordArrayToFile(SettingsImage(), m_dir->filePath(u"adjustments/заводские.tab"_s), &error),
             qPrintable(error));
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    auto *pages = m_form->findChild<QTabWidget *>(u"PageControl"_s);
    // The focus starts on the page tab bar.
    QCOMPARE(QApplication::focusWidget(), pages->tabBar());

    // This is the expected order of the tool-bar buttons from left to right.
    const QStringList buttons { "AButton1", "AButton2", "AButton3", "AButton4", "AButton5", "AButton7", "AButton8" };
    // Sends the key to whatever holds the focus and returns the name of the widget that holds it
    // afterwards. It returns an empty string if nothing has the focus.
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    };
    QStringList reached;
    // Seven Shift+Tab presses from the tab bar walk the seven buttons backwards. Prepending each
    // name gives left-to-right order, and the last press lands on AButton1.
    for (int i = 0; i < buttons.size(); ++i)
        reached.prepend(press(Qt::Key_Backtab, Qt::ShiftModifier));
    QCOMPARE(reached, buttons);
    reached.clear();
    // From AButton1, six Tab presses reach AButton2 through AButton8 in order.
    for (int i = 1; i < buttons.size(); ++i)
        reached << press(Qt::Key_Tab);
    QCOMPARE(reached, buttons.mid(1));
    // One more Tab returns the focus to the tab bar without turning the page.
    QCOMPARE(press(Qt::Key_Tab), pages->tabBar()->objectName());
    QCOMPARE(pages->currentIndex(), 0);

    // Five Shift+Tab presses from the tab bar go through AButton8, 7, 5 and 4 to AButton3.
    for (int i = 0; i < 5; ++i)
        press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), u"AButton3"_s);
    QSignalSpy replaced(&m_form->document().configuration().notices(), &ConfigurationNotices::replaced);
    // Space presses the focused button, which starts one factory load. Return presses it again,
    // for a second load.
    press(Qt::Key_Space);
    QCOMPARE(replaced.size(), 1);
    press(Qt::Key_Return);
    QCOMPARE(replaced.size(), 2);
}

void TestMainForm::unsavedChanges_askedBeforeTheyAreLost_data()
{
    // Each row gives the answer to the save question and whether the factory settings were loaded
    // after it.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("loaded");

    QTest::newRow("no: the factory settings replace the edit") << "Нет" << true;
    QTest::newRow("cancel: nothing happens") << "Отмена" << false;
}

void TestMainForm::unsavedChanges_askedBeforeTheyAreLost()
{
    QFETCH(QString, answer);
    QFETCH(bool, loaded);

    QString error;
    QVERIFY(TabFile::RecordArrayToFile(SettingsImage(), m_dir->filePath(u"adjustments/заводские.tab"_s), &error));
    QSignalSpy replaced(&m_form->document().configuration().notices(), &ConfigurationNotices::replaced);
    // Changing a setting makes the configuration unsaved, so the factory command has to ask first.
    m_form->document().configuration().changeSettings([](SystemSettings &s) { s.ud6 = 5; });

    QString asked;
    whenModalOpens([&](QWidget *box) {
        asked = box->findChild<QLabel *>(u"qt_msgbox_label"_s)->text();
        pressButton(box, answer);
    });
    m_form->findChild<QAction *>(u"N7"_s)->trigger();
    QCOMPARE(asked, u"Сохранить изменения в конфигурации?"_s);
    QCOMPARE(replaced.size(), loaded ? 1 : 0);
    // The factory image written here leaves ud6 at 0. A cancelled load keeps the edited value, 5.
    QCOMPARE(m_form->document().configuration().settings().ud6, loaded ? 0 : 5);

    // Once kept (here by the load), nothing is asked.
    if (loaded) {
        // No handler is registered here, because nothing is expected to be asked once the load has
        // replaced the edits.
        m_form->findChild<QAction *>(u"N7"_s)->trigger();
        QCOMPARE(replaced.size(), 2);
    }
}

void TestMainForm::saveAndOpen_throughTheFileDialogs()
{
    // The file is placed in the temporary folder, under a Cyrillic name.
    const QString name = m_dir->filePath(u"объект.tab"_s);
    m_form->document().configuration().changeSettings([](SystemSettings &s) { s.ud6 = 5; });
    // The save dialog is answered with the full path.
    whenModalOpens([&](QWidget *dialog) { answerFileDialog(dialog, name); });
    m_form->findChild<QAction *>(u"N4"_s)->trigger();
    QVERIFY(QFileInfo::exists(name));

    // Saved, so opening asks nothing; the file brings back what was saved.
    m_form->document().configuration().changeSettings([](SystemSettings &s) { s.ud6 = 7; });
    // The "Нет" answers the save question raised by the unsaved 7. The file-dialog handler is
    // registered inside it, so it is in place for the open dialog that comes next.
    whenModalOpens([&](QWidget *box) {
        pressButton(box, u"Нет"_s);
        whenModalOpens([&](QWidget *dialog) { answerFileDialog(dialog, name); });
    });
    QSignalSpy replaced(&m_form->document().configuration().notices(), &ConfigurationNotices::replaced);
    m_form->findChild<QAction *>(u"N3"_s)->trigger();
    QCOMPARE(replaced.size(), 1);
    // The file brings back the saved value, 5, instead of the unsaved 7.
    QCOMPARE(m_form->document().configuration().settings().ud6, 5);
    // After the load, the sensor table is filtered to zone 1 again, as it is at start.
    QCOMPARE(m_form->document().configuration().mtSensor().filter(), u"id_area =1"_s);

    // Saving over it asks first; "No" goes back to the dialog, which is then cancelled.
    const QByteArray saved = readFile(name);
    m_form->document().configuration().changeSettings([](SystemSettings &s) { s.ud6 = 9; });
    QString asked;
    // The save dialog gets the existing name. Its overwrite question is answered "&No", which is
    // the file dialog's own button, access-key marker included. The dialog's reject is queued, so
    // it runs only after the question has closed and the dialog is back in its own loop.
    whenModalOpens([&](QWidget *dialog) {
        answerFileDialog(dialog, name);
        whenModalOpens([&, dialog = qobject_cast<QDialog *>(dialog)](QWidget *question) {
            asked = question->findChild<QLabel *>(u"qt_msgbox_label"_s)->text();
            pressButton(question, u"&No"_s);
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        });
    });
    m_form->findChild<QAction *>(u"N4"_s)->trigger();
    // The overwrite question must name the file it would replace.
    QVERIFY2(asked.contains(u"объект.tab"_s), qPrintable(asked));
    // The file's bytes are unchanged, so nothing was written after the refusal.
    QCOMPARE(readFile(name), saved);
}

// `mirvane FILE.tab`: a name relative to the folder the program was started in.
void TestMainForm::fileNamedAtStart_showsItsZones()
{
    QFile file(m_dir->filePath(u"объект.tab"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The image names zone 2, so the name can be looked for in the grid after opening.
    QVERIFY(file.write(imageWithZoneName(2, u"СКЛАД"_s)) > 0);
    file.close();

    // A relative name resolves against the current folder, which is the temporary one.
    m_form->openFileNamed(u"объект.tab"_s);
    const auto *zones = m_form->findChild<QTableView *>(u"dbGridTableArea"_s);
    QVERIFY(zones);
    QStringList shown;
    // Every cell is read and trimmed, so the name is found whatever column it sits in and however
    // it is padded.
    for (int row = 0; row < zones->model()->rowCount(); ++row) {
        for (int column = 0; column < zones->model()->columnCount(); ++column)
            shown << zones->model()->index(row, column).data().toString().trimmed();
    }
    // On failure, all the cells are shown joined with '|'.
    QVERIFY2(shown.contains(u"СКЛАД"_s), qPrintable(shown.join(u'|')));
}

void TestMainForm::fileNamedAtStart_badFileToldAsByTheOpenCommand_data()
{
    QTest::addColumn<QByteArray>("contents"); // empty: no such file
    QTest::newRow("no such file") << QByteArray();
    // A hundred zero bytes is too short a file to be read as an image.
    QTest::newRow("too short") << QByteArray(100, '\0');
}

void TestMainForm::fileNamedAtStart_badFileToldAsByTheOpenCommand()
{
    QFETCH(QByteArray, contents);
    const QString name = m_dir->filePath(u"плохой.tab"_s);
    // An empty row leaves the file uncreated, which gives the "no such file" case.
    if (!contents.isEmpty()) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(contents) == contents.size());
    }
    // Registers a handler that stores the box's text through the pointer and closes the box with
    // OK.
    const auto messageOf = [](QString *text) {
        whenModalOpens([text](QWidget *box) {
            *text = box->findChild<QLabel *>(u"qt_msgbox_label"_s)->text();
            pressButton(box, u"OK"_s);
        });
    };

    // A snapshot taken first proves that the failed open changed nothing in the configuration.
    const ConfigurationSnapshot startUp = ConfigurationSnapshot::of(m_form->document().configuration());
    QString atStart;
    messageOf(&atStart);
    // A bad file named at start gives a message and leaves the window open, instead of ending the
    // program.
    m_form->openFileNamed(name);
    QVERIFY(!atStart.isEmpty());
    QVERIFY(m_form->isVisible());
    QVERIFY(ConfigurationSnapshot::of(m_form->document().configuration()) == startUp);

    QString byCommand;
    // The same file is opened again through the open command's dialog. The message handler is
    // registered inside, for the box the dialog then causes.
    whenModalOpens([&](QWidget *dialog) {
        answerFileDialog(dialog, name);
        messageOf(&byCommand);
    });
    m_form->N3Click();
    // Both routes must tell the same words.
    QCOMPARE(atStart, byCommand);
}

void TestMainForm::writeCheck_asksBeforeSavingOrWriting_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("heading");

    QTest::newRow("save") << u"N4"_s << u"В файл не попадёт:"_s;
    QTest::newRow("write") << u"N8"_s << u"В прибор не будет записано:"_s;
}

void TestMainForm::writeCheck_asksBeforeSavingOrWriting()
{
    QFETCH(QString, command);
    QFETCH(QString, heading);

    // Module 1 gets a ninth output, which no channel record can hold.
    MemTable &outputs = m_form->document().configuration().mtReturn();
    // The new record is filled with setValueSilently and then committed by post. Offset 8 is shown
    // one-based in the warning, as "выход 9".
    outputs.append();
    outputs.setValueSilently(OutputField::id_dev, 1);
    outputs.setValueSilently(OutputField::offset, 8);
    outputs.post();
    // The spy counts finished transfers. Zero after the refusal proves that none ran.
    QSignalSpy started(&m_form->connection().transfer(), &MemoryTransfer::finished);

    QString asked;
    // "Нет" refuses to go on.
    whenModalOpens([&](QWidget *box) {
        asked = box->findChild<QLabel *>(u"qt_msgbox_label"_s)->text();
        pressButton(box, u"Нет"_s);
    });
    m_form->findChild<QAction *>(command)->trigger();

    // The warning is laid out as a heading, a blank line, the problem, a blank line and the
    // question.
    QCOMPARE(asked, heading + u"\n\nКЛМ № 1: выход 9 вне 1..8 не будет записан.\n\nПродолжить?"_s);
    // No modal window and no progress window are left, so neither the file dialog nor the transfer
    // followed the refusal.
    QVERIFY(!QApplication::activeModalWidget()); // no file dialog, no transfer after "Нет"
    QVERIFY(m_form->findChildren<TProgressForm *>().isEmpty());
    QCOMPARE(started.size(), 0);
}

void TestMainForm::fileDialogs_showTheirExactFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("shown");

    // The open filter's first shown text keeps a trailing space before the bar, and it is compared
    // exactly.
    QTest::newRow("open: a space before the first bar") << FileDialogs::OpenFilter
                                                        << QStringList { "Файлы прибора (*.tab) ", "Все файлы (*.*)" };
    QTest::newRow("save: none") << FileDialogs::SaveFilter << QStringList { "Файлы прибора (*.tab)", "Все файлы (*.*)" };
}

void TestMainForm::fileDialogs_showTheirExactFilters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, shown);

    QStringList texts;
    // Each parsed entry pairs the text the dialog shows with its pattern. Only the two patterns
    // "*.tab" and "*.*" may come out.
    for (const FileDialogs::NameFilter &f : FileDialogs::parse(filter)) {
        texts << f.shown;
        QVERIFY(f.patterns == u"*.tab"_s || f.patterns == u"*.*"_s);
    }
    QCOMPARE(texts, shown);
}

// A name saved without ".tab" would be hidden by the open dialog's filter.
void TestMainForm::fileDialogs_addTabAndStartInTheFolderLastUsed()
{
    const QString folder = m_dir->filePath(u"объекты"_s);
    QVERIFY(QDir().mkpath(folder));
    // The name is given without an extension.
    whenModalOpens([&](QWidget *dialog) { answerFileDialog(dialog, folder + u"/obj1"_s); });
    m_form->findChild<QAction *>(u"N4"_s)->trigger();
    // ".tab" was appended, and no file was made under the bare name.
    QVERIFY(QFileInfo::exists(folder + u"/obj1.tab"_s));
    QVERIFY(!QFileInfo::exists(folder + u"/obj1"_s));

    // Kept per user: a window started anew opens there.
    m_form.reset();
    createForm();
    QString opened;
    whenModalOpens([&](QWidget *dialog) {
        // The folder the open dialog starts in, read before the dialog is closed.
        opened = qobject_cast<QFileDialog *>(dialog)->directory().absolutePath();
        // The reject is queued, so the dialog's own event loop delivers it.
        QMetaObject::invokeMethod(qobject_cast<QDialog *>(dialog), &QDialog::reject, Qt::QueuedConnection);
    });
    m_form->findChild<QAction *>(u"N3"_s)->trigger();
    QCOMPARE(opened, folder);
}

void TestMainForm::portSetup_cancelStillStores()
{
    // The handler checks that the setup dialog is the one that opened, then cancels it.
    whenModalOpens([](QWidget *dialog) {
        QVERIFY(qobject_cast<SetupDialog *>(dialog));
        QCOMPARE(dialog->windowTitle(), u"Setup"_s);
        pressButton(dialog, u"Cancel"_s);
    });
    m_form->findChild<QAction *>(u"COM1"_s)->trigger();
    // Nothing was stored before: what was loaded (the start values) is stored now.
    QSettings stored(m_dir->filePath(u"port.ini"_s), QSettings::IniFormat);
    // The stored values are the start values: 9600 baud and no flow control.
    QCOMPARE(stored.value(u"ComPort1/BaudRate"_s).toString(), u"9600"_s);
    QCOMPARE(stored.value(u"ComPort1/FlowControl"_s).toString(), u"None"_s);
}

// The dialog then offers what was taken instead, and closing it stores that.
void TestMainForm::portSetup_unreadableStoredValuesTold()
{
    {
        QSettings stored(m_dir->filePath(u"port.ini"_s), QSettings::IniFormat);
        stored.setValue(u"ComPort1/Port"_s, u"COM3"_s);
        // The port "COM3" is readable, but the baud rate and parity are not.
        stored.setValue(u"ComPort1/BaudRate"_s, u"1234"_s);
        stored.setValue(u"ComPort1/Parity"_s, u"Weird"_s);
    }
    QString told;
    QString baudRateShown;
    // If the setup dialog comes first, it has no message label and is cancelled. told then stays
    // empty, and the comparison below fails.
    whenModalOpens([&](QWidget *box) {
        const auto *label = box->findChild<QLabel *>(u"qt_msgbox_label"_s);
        if (!label) { // the dialog came first: nothing was told
            pressButton(box, u"Cancel"_s);
            return;
        }
        told = label->text();
        // Registered before OK is pressed, so it is in place for the setup dialog that follows the
        // message.
        whenModalOpens([&](QWidget *dialog) {
            baudRateShown = dialog->findChild<QComboBox *>(u"cbBaudRate"_s)->currentText();
            pressButton(dialog, u"Cancel"_s);
        });
        pressButton(box, u"OK"_s);
    });
    m_form->findChild<QAction *>(u"COM1"_s)->trigger();
    // Each unreadable key gets its own line, naming the stored text and the value used instead.
    // The readable port is kept, as the check for "COM3" shows.
    QCOMPARE(told, u"Настройка порта BaudRate сохранена как «1234» и не читается; взято «9600».\n"
                   u"Настройка порта Parity сохранена как «Weird» и не читается; взято «None»."_s);
    QCOMPARE(baudRateShown, u"9600"_s);
    QCOMPARE(m_form->connection().portSettings().port, u"COM3"_s);
    QSettings stored(m_dir->filePath(u"port.ini"_s), QSettings::IniFormat);
    // Cancelling still stored what the dialog offered, so the unreadable values are replaced on
    // disk.
    QCOMPARE(stored.value(u"ComPort1/BaudRate"_s).toString(), u"9600"_s);
    QCOMPARE(stored.value(u"ComPort1/Parity"_s).toString(), u"None"_s);
}

void TestMainForm::verifyAfterWrite_onByDefaultAndKept()
{
    // "Verify after write" is a checkable menu item that starts checked.
    auto *verify = m_form->findChild<QAction *>(u"VerifyAfterWrite"_s);
    QVERIFY(verify->isCheckable());
    QVERIFY(verify->isChecked());
    verify->trigger();
    QVERIFY(!verify->isChecked());
    // The next start finds it as it was left.
    m_form = std::make_unique<TMainForm>(environmentIn(*m_dir));
    QVERIFY(!m_form->findChild<QAction *>(u"VerifyAfterWrite"_s)->isChecked());
}

void TestMainForm::backups_listedAndOpened()
{
    // A copy of what a panel held, with zone 12 named, and a newer one without.
    Configuration named;
    // Zone 12 is given a name, and an image is built from this configuration.
    named.mtArea().setRecNo(12);
    named.mtArea().setValue(ZoneField::name, u"склад"_s);
    ImageBuilder::build(named);
    BackupStore store(m_dir->filePath(u"backups"_s));
    QString error;
    const QDateTime when(QDate(2026, 12, 10), QTime(14, 3, 22));
    // The named image is kept as a copy read from the panel. A default image is kept 60 seconds
    // later as a copy written to it.
    QVERIFY(!store.keep(named.image().Bytes(), BackupStore::Direction::Read, when, &error).isEmpty());
    QVERIFY(!store.keep(SettingsImage().Bytes(), BackupStore::Direction::Written, when.addSecs(60), &error).isEmpty());

    QStringList listed;
    // The list shows the newest copy first, so the written copy is row 0 and the read copy is row
    // 1.
    whenModalOpens([&](QWidget *dialog) {
        auto *list = dialog->findChild<QTableWidget *>(u"BackupList"_s);
        for (int row = 0; row < list->rowCount(); ++row)
            listed << list->item(row, 0)->text() + u' ' + list->item(row, 1)->text();
        list->selectRow(1); // the older: the read
        pressButton(dialog, u"Открыть"_s);
    });
    m_form->findChild<QAction *>(u"Backups"_s)->trigger();
    // The two rows show times 60 seconds apart, each with its direction.
    QCOMPARE(listed, (QStringList { u"10.12.2026 14:04:22 записано в прибор"_s,
                                    u"10.12.2026 14:03:22 прочитано из прибора"_s }));
    QVERIFY(m_form->document().configuration().mtArea().locate(ZoneField::id, 12));
    // The name set in lower case reads back in upper case from the opened copy.
    QCOMPARE(m_form->document().configuration().mtArea().asString(ZoneField::name).trimmed(), u"СКЛАД"_s);
}

void TestMainForm::backups_unsavedAskedOnlyWhenACopyReplacesThem_data()
{
    // Each row gives the list button pressed, the answer to the save question, and whether the
    // copy replaced the edits.
    QTest::addColumn<QString>("listButton");
    QTest::addColumn<QString>("answer"); // to "Сохранить изменения?"; empty: not asked
    QTest::addColumn<bool>("opened");
    QTest::newRow("looked at only") << u"Отмена"_s << QString() << false;
    QTest::newRow("a copy chosen, then the edit kept") << u"Открыть"_s << u"Отмена"_s << false;
    QTest::newRow("a copy chosen, the edit given up") << u"Открыть"_s << u"Нет"_s << true;
}

void TestMainForm::backups_unsavedAskedOnlyWhenACopyReplacesThem()
{
    QFETCH(QString, listButton);
    QFETCH(QString, answer);
    QFETCH(bool, opened);

    QString error;
    // One read copy is kept now, with zone 12 named.
    QVERIFY(!BackupStore(m_dir->filePath(u"backups"_s))
                     .keep(imageWithZoneName(12, u"склад"_s), BackupStore::Direction::Read, QDateTime::currentDateTime(), &error)
                     .isEmpty());
    Configuration &config = m_form->document().configuration();
    // Zone 3 is renamed and posted, so the document becomes modified.
    config.mtArea().locate(ZoneField::id, 3);
    config.mtArea().setValue(ZoneField::name, u"ЦЕХ"_s);
    config.mtArea().post();
    QVERIFY(m_form->document().isModified());

    QStringList asked; // what opened, in order
    whenModalOpens([&](QWidget *list) {
        // The class name of each modal window is recorded, so the order in which they opened can
        // be checked.
        asked << list->metaObject()->className();
        // The only copy is selected.
        list->findChild<QTableWidget *>(u"BackupList"_s)->selectRow(0);
        // The question handler is registered only for rows that expect the question.
        if (!answer.isEmpty()) {
            whenModalOpens([&](QWidget *box) {
                asked << box->metaObject()->className();
                pressButton(box, answer);
            });
        }
        pressButton(list, listButton);
    });
    m_form->findChild<QAction *>(u"Backups"_s)->trigger();
    // Looking only opens one window. Choosing a copy opens the list and then the save question.
    QCOMPARE(asked.size(), answer.isEmpty() ? 1 : 2);
    QVERIFY(asked.first() != u"QMessageBox"_s); // the list comes first, unasked
    QVERIFY(config.mtArea().locate(ZoneField::id, 3));
    // An opened copy has no name for zone 3, so it reads as empty. Otherwise the edit "ЦЕХ"
    // survives.
    QCOMPARE(config.mtArea().asString(ZoneField::name).trimmed(), opened ? QString() : u"ЦЕХ"_s);
}

void TestMainForm::about_closesOnRelease()
{
    bool closed = false;
    whenModalOpens([&](QWidget *about) {
        QCOMPARE(about->windowTitle(), u"Mirvane программа для чтения, записи настроек прибора"_s);
        // A right-button release over the child at 150,150, or over the dialog itself if nothing
        // is there, must close it. qWaitFor polls for up to 2000 ms inside the handler.
        QTest::mouseRelease(about->childAt(150, 150) ? about->childAt(150, 150) : about, Qt::RightButton);
        closed = QTest::qWaitFor([about] { return !about->isVisible(); }, 2000);
    });
    m_form->findChild<QAction *>(u"N12"_s)->trigger();
    QVERIFY(closed);
}

#ifdef MIRVANE_PANEL
namespace {

// The panel's log line of a frame, as mirvane-panel writes it: command byte and length.
QString logLineOf(const QByteArray &frame)
{
    // Byte 3 is written as two lower-case hex digits, then the frame length in decimal. For
    // example, a 7-byte frame whose byte 3 is 0x0a gives "0a 7".
    return u"%1 %2"_s.arg(quint8(frame.at(3)), 2, 16, QLatin1Char('0')).arg(frame.size());
}

// Answers every box the program shows: the question about the exchange with `answer`,
// whatever else with its only button; what each said is kept.
struct BoxAnswers
{
    // Every 10 ms, checks the active modal message box. The "answered" property keeps one box from
    // being recorded and pressed twice while the click is still being handled.
    explicit BoxAnswers(const QString &answer)
    {
        QObject::connect(&timer, &QTimer::timeout, [this, answer] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || box->property("answered").toBool())
                return;
            box->setProperty("answered", true);
            texts << box->text();
            // The exchange question is found by its object name. The save question is declined,
            // and any other box is closed with its first button.
            if (box->objectName() == u"CloseDuringExchange")
                pressButton(box, answer);
            else if (box->text() == message(MessageId::SaveChanges))
                pressButton(box, u"Нет"_s);
            else
                box->buttons().constFirst()->click();
        });
        timer.start(10);
    }
    // Runs as long as the object lives, so boxes that open late, such as the one telling what was
    // cut short, are still answered.
    QTimer timer;
    // The boxes' texts, in the order they were shown.
    QStringList texts;
};

} // namespace
#endif

void TestMainForm::closeDuringExchange_data()
{
    QTest::addColumn<QString>("command"); // the menu item that starts it
    QTest::addColumn<bool>("verify");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("fromProgressWindow");
    // Each entry gives the exchange's name, the command that starts it, and whether verification
    // is on. "verify" reuses the write command with checking after it.
    const std::tuple<const char *, const char *, bool> exchanges[] = {
        { "read", "N9", false }, { "write", "N8", false }, { "verify", "N8", true }, { "compare", "CompareWithPanel", false }
    };
    for (const auto &[name, command, verify] : exchanges) {
        // Each exchange gets a "Да" and a "Нет" row, plus a row closing the progress window with
        // "Да", which makes twelve rows.
        for (const QString answer : { u"Да"_s, u"Нет"_s }) {
            QTest::addRow("%s, %s", name, qPrintable(answer)) << QString::fromLatin1(command) << verify << answer << false;
        }
        QTest::addRow("%s, progress window closed, Да", name) << QString::fromLatin1(command) << verify << u"Да"_s << true;
    }
}

// Closing while the panel is written or read: "Да" ends the exchange as Esc does, so the
// panel's last word is the working-mode command; "Нет" lets it run to its end.
void TestMainForm::closeDuringExchange()
{
#ifndef MIRVANE_PANEL
    QSKIP("needs mirvane-panel");
#else
    QFETCH(QString, command);
    QFETCH(bool, verify);
    QFETCH(QString, answer);
    QFETCH(bool, fromProgressWindow);

    const QString log = m_dir->filePath(u"panel.log"_s);
    // The panel logs its frames, at a fast baud rate.
    PanelProcess panel({ u"--log"_s, log, u"--baud"_s, u"460800"_s });
    choosePort(panel);
    m_form->findChild<QAction *>(u"VerifyAfterWrite"_s)->setChecked(verify);
    QSignalSpy finished(&m_form->connection().transfer(), &MemoryTransfer::finished);
    m_form->findChild<QAction *>(command)->trigger();
    // Closing must happen while the exchange runs, so the test waits for the progress window.
    QTRY_VERIFY(m_form->findChild<TProgressForm *>() && m_form->findChild<TProgressForm *>()->isVisible());
    // The verify rows wait until the transfer is checking, so the close lands during verification
    // rather than during the write.
    if (verify)
        QTRY_COMPARE_WITH_TIMEOUT(m_form->connection().transfer().mode(), MemoryTransfer::Mode::Verifying, 60000);

    // Set up before close, because close may block inside the question box.
    BoxAnswers boxes(answer);
    // The close comes either from the progress window or from the main window.
    QWidget *closing = fromProgressWindow ? static_cast<QWidget *>(m_form->findChild<TProgressForm *>()) : m_form.get();
    closing->close();
    QCOMPARE(boxes.texts.value(0), u"Идёт обмен с прибором. Прервать его и закрыть программу?"_s);
    // "Нет" keeps the window open and lets the transfer finish with success.
    if (answer == u"Нет") {
        QVERIFY(m_form->isVisible());
        QVERIFY(finished.wait(60000));
        QCOMPARE(finished.first().first().toBool(), true);
        return;
    }
    // "Да" ends the transfer once and hides the window, and no exchange is left running.
    QCOMPARE(finished.size(), 1);
    QVERIFY2(!m_form->isVisible(), qPrintable(boxes.texts.join(u'|')));
    QVERIFY(!m_form->connection().isExchanging());
    QVERIFY2(boxes.texts.size() >= 2, qPrintable(boxes.texts.join(u'|'))); // what was cut short is told
    // The log's last non-empty line must be the working-mode frame, which shows how the cut
    // exchange was ended.
    const QStringList lines = QString::fromLatin1(readFile(log)).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.last(), logLineOf(Frames::WriteModeWork()));
#endif
}

// An exchange the last exit could not end cleanly is told once, at the next start.
void TestMainForm::exchangeCutAtExit_toldAtTheNextStart()
{
#ifndef MIRVANE_PANEL
    QSKIP("needs mirvane-panel");
#else
    // The form is destroyed first, so the next createForm is a fresh start.
    m_form.reset();
    // Records the cut exchange in the user options in port.ini, as an exit during a write would.
    UserOptions(m_dir->filePath(u"port.ini"_s)).rememberExchangeCutAtExit(u"запись"_s);
    // With an empty answer, a box without the exchange question's name is closed with its first
    // button.
    BoxAnswers atStart { QString() };
    createForm();
    // One box is shown at start, naming the interrupted exchange.
    QCOMPARE(atStart.texts.size(), 1);
    QVERIFY2(atStart.texts.first().startsWith(u"Программа была закрыта во время обмена с прибором (запись)"_s),
             qPrintable(atStart.texts.first()));
    m_form.reset();
    // A second start shows nothing, so the record was cleared once it had been told.
    BoxAnswers again { QString() };
    createForm();
    QVERIFY(again.texts.isEmpty());
#endif
}

void TestMainForm::writeAndRead_throughTheWindow()
{
#ifndef MIRVANE_PANEL
    QSKIP("needs mirvane-panel");
#else
    PanelProcess panel({});
    choosePort(panel);

    QSignalSpy finished(&m_form->connection().transfer(), &MemoryTransfer::finished);
    // The bar's every value, from the window the transfer shows, and what the status bar said.
    int last = -1;
    int maximum = 0;
    QStringList statuses;
    QTimer watch;
    // Records each change of the status text. Each progress bar is hooked once, marked by the
    // "watched" property, to track its latest value and maximum.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (statuses.isEmpty() || statuses.last() != m_form->statusText())
            statuses << m_form->statusText();
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *bar = qobject_cast<TProgressForm *>(top) ? top->findChild<QProgressBar *>() : nullptr;
            if (bar && !bar->property("watched").toBool()) {
                bar->setProperty("watched", true);
                maximum = bar->maximum();
                QObject::connect(bar, &QProgressBar::valueChanged, [&, bar](int value) {
                    last = value;
                    maximum = bar->maximum();
                });
            }
        }
    });
    // Polls every millisecond, so short-lived status texts are not missed.
    watch.start(1);
    // An edit that the write carries to the panel.
    m_form->document().configuration().changeSettings([](SystemSettings &s) { s.edNumReg1 = u"1234"_s; });
    // The start time that endedWith accepts.
    QTime started = QTime::currentTime();
    m_form->findChild<QAction *>(u"N8"_s)->trigger();
    QVERIFY(finished.wait(120000));
    QCOMPARE(finished.first().first().toBool(), true);
    // The bar's maximum is 1600 blocks, and its last value is 1599.
    QCOMPARE(maximum, 1600);
    QCOMPARE(last, 1599);
    // The progress window is gone or hidden once the transfer has finished.
    QTRY_VERIFY(m_form->findChildren<TProgressForm *>().isEmpty()
                || !m_form->findChild<TProgressForm *>()->isVisible());
    // The check after the write is told as it runs; then how it all ended, not a caption
    // that would read as still running.
    QVERIFY2(statuses.contains(u"Идет запись в прибор"_s) && statuses.contains(u"Идет проверка записи"_s)
                     && statuses.indexOf(u"Идет запись в прибор"_s) < statuses.indexOf(u"Идет проверка записи"_s),
             qPrintable(statuses.join(u'|')));
    QVERIFY2(endedWith(m_form->statusText(), u"Записано в прибор и проверено"_s, started),
             qPrintable(m_form->statusText()));

    // What was written is kept: reading it back asks nothing and brings it back.
    m_form->document().configuration().changeSettings([](SystemSettings &s) { s.edNumReg1 = QString(); });
    m_form->document().configuration().changeSettings([](SystemSettings &s) { s.edNumReg1 = u"1234"_s; });
    statuses.clear();
    started = QTime::currentTime();
    m_form->findChild<QAction *>(u"N9"_s)->trigger();
    QVERIFY(finished.wait(120000));
    // This is the second finish, so it is the last entry.
    QCOMPARE(finished.last().first().toBool(), true);
    // The read brings back the value that was written.
    QCOMPARE(m_form->document().configuration().settings().edNumReg1, u"1234"_s);
    QVERIFY2(statuses.contains(u"Идет чтение из прибора"_s), qPrintable(statuses.join(u'|')));
    QVERIFY2(endedWith(m_form->statusText(), u"Прочитано из прибора"_s, started), qPrintable(m_form->statusText()));
    // A copy of each: what was written, then what was read.
    const QList<BackupStore::Entry> backups = BackupStore(m_dir->filePath(u"backups"_s)).entries();
    // Two copies: one written, one read.
    QCOMPARE(backups.size(), 2);
    QVERIFY(backups.at(0).direction == BackupStore::Direction::Read
            || backups.at(0).taken == backups.at(1).taken); // within one second the order is not known
    // The port closes before the panel frees its pseudo-terminal: a number freed while
    // the port's lock is still held would be busy for the next test that gets it.
    m_form.reset();
#endif
}

void TestMainForm::escape_cancelsAWrite_data()
{
    QTest::addColumn<QString>("focus"); // empty: where it is at start, on the page tabs
    QTest::addColumn<bool>("inProgressWindow");
    QTest::addColumn<bool>("button"); // "Отмена" clicked, else Esc

    QTest::newRow("Esc, the main window active") << "" << false << false;
    // whose key filter would otherwise take Esc for a wrong key
    QTest::newRow("Esc in an access code box") << "edAdminPass1" << false << false;
    QTest::newRow("Esc, the progress window active") << "" << true << false;
    QTest::newRow("\"Отмена\" in the progress window") << "" << false << true;
}

void TestMainForm::escape_cancelsAWrite()
{
#ifndef MIRVANE_PANEL
    QSKIP("needs mirvane-panel");
#else
    QFETCH(QString, focus);
    QFETCH(bool, inProgressWindow);
    QFETCH(bool, button);

    // The panel runs at a slower baud rate here.
    PanelProcess panel({ u"--baud"_s, u"115200"_s }); // about 12 ms a block: time to press Esc
    choosePort(panel);

    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    if (!focus.isEmpty()) {
        auto *box = m_form->findChild<QLineEdit *>(focus);
        QVERIFY(box);
        // Page 4 holds the access-code box, which must show before it can take the focus.
        m_form->findChild<QTabWidget *>(u"PageControl"_s)->setCurrentIndex(4);
        box->setFocus();
        QVERIFY(box->hasFocus());
    }
    QSignalSpy finished(&m_form->connection().transfer(), &MemoryTransfer::finished);
    QTimer watch;
    bool pressed = false;
    bool progressActive = false;
    // Acts only once the progress window is visible, and only once. In the progress-window rows it
    // first makes that window active and retries on the next tick until it is.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *progress = m_form->findChild<TProgressForm *>();
        if (pressed || !progress || !progress->isVisible())
            return;
        if (inProgressWindow) {
            // As when the user clicks on it.
            progress->activateWindow();
            if (!progress->isActiveWindow())
                return;
            progressActive = true;
        }
        // Presses at block 500 or later, leaving some way into the write before cancelling.
        if (progress->position() >= 500) {
            pressed = true;
            if (button) {
                QTest::mouseClick(progress->findChild<QPushButton *>(u"btnCancel"_s), Qt::LeftButton);
                return;
            }
            // Esc goes where the keyboard would send it: the focused widget, or else the active
            // window.
            QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
            QVERIFY(target);
            // In the access-code row, Esc must arrive in that box itself.
            if (!focus.isEmpty())
                QCOMPARE(target->objectName(), focus);
            QTest::keyClick(target, Qt::Key_Escape);
        }
    });
    watch.start(5);
    QString told;
    whenModalOpens([&](QWidget *box) {
        told = box->findChild<QLabel *>(u"qt_msgbox_label"_s)->text();
        pressButton(box, u"OK"_s);
    });
    const QTime started = QTime::currentTime();
    m_form->findChild<QAction *>(u"N8"_s)->trigger();
    QVERIFY(finished.wait(60000));
    // A cancelled write finishes without success.
    QCOMPARE(finished.first().first().toBool(), false);
    const QRegularExpressionMatch match =
            QRegularExpression(u"^Запись отменена: с блока (\\d+) из 1600 память прибора не содержит новую "
                               u"конфигурацию\\.$"_s)
                    .match(told);
    QVERIFY2(match.hasMatch(), qPrintable(told));
    // The block where the write was cancelled lies past 500, the block where Esc or the button was
    // pressed.
    QVERIFY(match.captured(1).toInt() > 500);
    // Proves that the progress window really was active in the rows that needed it.
    QCOMPARE(progressActive, inProgressWindow);
    // The status reads " Запись прервана на блоке N," with the time added as endedWith builds it.
    // N is the same block named in the message.
    QVERIFY2(endedWith(m_form->statusText(), u"Запись прервана на блоке %1,"_s.arg(match.captured(1)), started),
             qPrintable(m_form->statusText()));
    m_form.reset(); // the port closes before the panel frees its pseudo-terminal
#endif
}

void TestMainForm::lostLine_statusSaysWhereTheReadStopped()
{
#ifndef MIRVANE_PANEL
    QSKIP("needs mirvane-panel");
#else
    PanelProcess panel({ u"--baud"_s, u"115200"_s });
    choosePort(panel);
    QSignalSpy finished(&m_form->connection().transfer(), &MemoryTransfer::finished);
    QTimer watch;
    int stoppedAfter = 0;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *progress = m_form->findChild<TProgressForm *>();
        // When the progress reaches block 300, the panel is killed and the block reached is
        // recorded.
        if (!stoppedAfter && progress && progress->position() >= 300) {
            stoppedAfter = progress->position();
            panel.kill();
        }
    });
    watch.start(5);
    QString told;
    whenModalOpens([&](QWidget *box) {
        told = box->findChild<QLabel *>(u"qt_msgbox_label"_s)->text();
        pressButton(box, u"OK"_s);
    });
    m_form->findChild<QAction *>(u"N9"_s)->trigger();
    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.first().first().toBool(), false);
    QVERIFY2(told.contains(u"Чтение прервано"_s), qPrintable(told));
    // The status has a leading space, the block number, a comma and the time as HH:MM.
    const QRegularExpressionMatch match =
            QRegularExpression(u"^ Чтение прервано на блоке (\\d+), \\d\\d:\\d\\d$"_s).match(m_form->statusText());
    QVERIFY2(match.hasMatch(), qPrintable(m_form->statusText()));
    // The block where the read stopped lies past the one seen when the panel was killed.
    QVERIFY(match.captured(1).toInt() > stoppedAfter);
    m_form.reset();
#endif
}

void TestMainForm::write_thatCannotStart_keepsTheEditsUnsaved_data()
{
    QTest::addColumn<bool>("portOpens");
    QTest::addColumn<QString>("message"); // "{dir}": the test's folder, the current one

    // Each names what it is about, and why.
    QTest::newRow("the port cannot be opened")
            << false << u"Unable to open com port (Error: 2)\nПорт «{dir}/no-such-port»: Файл не найден"_s;
    QTest::newRow("\"temp.tab\" cannot be written")
            << true << u"Не удалось записать файл «{dir}/temp.tab»: Это папка, а не файл"_s;
}

// A later working-mode command that succeeds must not take the edits for written.
void TestMainForm::write_thatCannotStart_keepsTheEditsUnsaved()
{
#ifndef MIRVANE_PANEL
    QSKIP("needs mirvane-panel");
#else
    QFETCH(bool, portOpens);
    QFETCH(QString, message);

    // The panel runs in both rows, so the later working-mode command has a port to use.
    PanelProcess panel({});
    if (portOpens) {
        choosePort(panel);
        // A folder where "temp.tab" should go makes the file impossible to write.
        QVERIFY(QDir(m_dir->path()).mkdir(u"temp.tab"_s)); // a folder where the file should go
    } else {
        PortSettings settings;
        // The port is set to a path that does not exist, stored and confirmed through the setup
        // dialog.
        settings.port = m_dir->filePath(u"no-such-port"_s);
        QString error;
        QVERIFY(PortSettingsStore(m_dir->filePath(u"port.ini"_s)).StoreSettings(settings, &error));
        whenModalOpens([](QWidget *dialog) { pressButton(dialog, u"OK"_s); });
        m_form->COM1Click();
    }
    m_form->document().configuration().changeSettings([](SystemSettings &s) { s.edNumReg1 = u"1234"_s; });

    QString told;
    whenModalOpens([&](QWidget *box) {
        told = box->findChild<QLabel *>(u"qt_msgbox_label"_s)->text();
        pressButton(box, u"OK"_s);
    });
    m_form->findChild<QAction *>(u"N8"_s)->trigger();
    QTRY_VERIFY(!told.isEmpty());
    // "{dir}" becomes the current folder with native separators.
    QCOMPARE(told, message.replace(u"{dir}"_s, QDir::toNativeSeparators(QDir::currentPath())));

    // The row whose port would not open switches to the real panel for the working-mode command.
    if (!portOpens)
        choosePort(panel);
    QSignalSpy finished(&m_form->connection().transfer(), &MemoryTransfer::finished);
    // The working-mode command, N14, succeeds.
    m_form->findChild<QAction *>(u"N14"_s)->trigger();
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.first().first().toBool(), true);

    QString asked;
    whenModalOpens([&](QWidget *box) {
        asked = box->findChild<QLabel *>(u"qt_msgbox_label"_s)->text();
        pressButton(box, u"Отмена"_s);
    });
    // "Отмена" to the save question refuses the close, which proves the edits are still taken as
    // unsaved.
    QVERIFY(!m_form->close());
    QCOMPARE(asked, u"Сохранить изменения в конфигурации?"_s);
    m_form.reset(); // the port closes before the panel frees its pseudo-terminal
#endif
}

void TestMainForm::compareWithPanel_showsTheDifferences_data()
{
    QTest::addColumn<QString>("panelZoneName");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("differences"); // empty: no list

    // "ГАРАЖ" on the panel matches the program's "гараж", which is shown in upper case, so no
    // differences are listed.
    QTest::newRow("equal") << u"ГАРАЖ"_s << u"Прибор хранит ту же конфигурацию, что и программа."_s << QString();
    QTest::newRow("different") << u"СКЛАД"_s
                               << u"Конфигурация в программе отличается от прибора; отличий: 1. Слева от стрелки — что "
                                  u"в приборе, справа — что в программе."_s
                               << u"Зона 1: имя «СКЛАД» → «ГАРАЖ»"_s;
}

// Unsaved changes stay unsaved and unasked about: the comparison changes nothing.
void TestMainForm::compareWithPanel_showsTheDifferences()
{
#ifndef MIRVANE_PANEL
    QSKIP("needs mirvane-panel");
#else
    QFETCH(QString, panelZoneName);
    QFETCH(QString, summary);
    QFETCH(QString, differences);

    const QString memory = m_dir->filePath(u"panel.tab"_s);
    QFile file(memory);
    // The whole image must be written, byte count included, before the panel loads it as its
    // memory.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(imageWithZoneName(1, panelZoneName)) == 204800);
    file.close();
    PanelProcess panel({ u"--memory"_s, memory });
    choosePort(panel);
    MemTable &zones = m_form->document().configuration().mtArea();
    // Zone 1 is renamed in the program. The panel's zone 1 either has the same name or "СКЛАД".
    QVERIFY(zones.locate(u"id"_s, 1));
    zones.setValue(u"name"_s, u"гараж"_s);
    // The snapshot proves the comparison leaves the configuration untouched.
    const ConfigurationSnapshot before = ConfigurationSnapshot::of(m_form->document().configuration());

    QSignalSpy finished(&m_form->connection().transfer(), &MemoryTransfer::finished);
    m_form->findChild<QAction *>(u"CompareWithPanel"_s)->trigger();
    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.first().first().toBool(), true);
    TComparisonForm *found = nullptr;
    // Assigns found inside the retried condition, so it holds the form once the form is visible.
    QTRY_VERIFY((found = m_form->findChild<TComparisonForm *>()) && found->isVisible());
    QCOMPARE(found->windowTitle(), u"Сравнение с прибором"_s);
    QCOMPARE(found->findChild<QLabel *>(u"ComparisonSummary"_s)->text(), summary);
    auto *list = found->findChild<QPlainTextEdit *>(u"ComparisonDifferences"_s);
    // With no differences there is no list widget, which is read as an empty text.
    QCOMPARE(list ? list->toPlainText() : QString(), differences);
    QVERIFY(ConfigurationSnapshot::of(m_form->document().configuration()) == before);
    // The status begins with the completion text, followed by a time.
    QVERIFY2(m_form->statusText().startsWith(u" Сравнение с прибором завершено "_s), qPrintable(m_form->statusText()));

    // The comparison window closes through its own button and is then destroyed.
    pressButton(found, u"Закрыть"_s);
    QTRY_VERIFY(!m_form->findChild<TComparisonForm *>());
    m_form.reset(); // the port closes before the panel frees its pseudo-terminal
#endif
}

void TestMainForm::traceFile_writesEveryFrame()
{
#ifndef MIRVANE_PANEL
    QSKIP("needs mirvane-panel");
#else
    const QString trace = m_dir->filePath(u"trace.txt"_s);
    MainFormEnvironment environment = environmentIn(*m_dir);
    // The form is built directly from an environment that names the trace file.
    environment.traceFile = trace; // as the program's start takes it from MIRVANE_TRACE
    m_form = std::make_unique<TMainForm>(environment);
    PanelProcess panel({});
    choosePort(panel);

    QSignalSpy finished(&m_form->connection().transfer(), &MemoryTransfer::finished);
    // A single working-mode command, so the trace holds just one exchange.
    m_form->N14Click();
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.first().first().toBool(), true);
    m_form.reset(); // closes the trace too

    // The command and its echo, a line each.
    QFile file(trace);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Splitting on '\n' leaves an empty last element after the final newline. That gives three
    // parts: sent, echo, empty.
    const QStringList lines = QString::fromLatin1(file.readAll()).split(u'\n');
    // The frame is written as upper-case hex with spaces between the bytes.
    const QString command = QString::fromLatin1(Frames::WriteModeWork().toHex(' ').toUpper());
    QCOMPARE(lines.size(), 3);
    // Each line begins with digits. ">" marks the frame sent and "<" the frame received.
    QVERIFY2(QRegularExpression(u"^\\d+ > "_s + command + u'$').match(lines.at(0)).hasMatch(), qPrintable(lines.at(0)));
    QVERIFY2(QRegularExpression(u"^\\d+ < "_s + command + u'$').match(lines.at(1)).hasMatch(), qPrintable(lines.at(1)));
    QVERIFY(lines.at(2).isEmpty());
#endif
}

void TestMainForm::report_savedThenPrintOffered_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QByteArray>("starts");
    QTest::addColumn<bool>("editedSince");

    QTest::newRow("pdf") << u"отчёт.pdf"_s << u"отчёт.pdf"_s << QByteArray("%PDF-") << false;
    QTest::newRow("html") << u"отчёт.html"_s << u"отчёт.html"_s << QByteArray("<!DOCTYPE html>") << false;
    QTest::newRow("html, edited since the save")
            << u"отчёт.html"_s << u"отчёт.html"_s << QByteArray("<!DOCTYPE html>") << true;
    // A name typed without an extension gets ".pdf", the type chosen in the dialog.
    QTest::newRow("no extension: the type chosen") << u"отчёт"_s << u"отчёт.pdf"_s << QByteArray("%PDF-") << false;
}

// The report names the file the configuration was last saved to, and whether it holds
// edits that file does not.
void TestMainForm::report_savedThenPrintOffered()
{
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QFETCH(QByteArray, starts);
    QFETCH(bool, editedSince);

    const QString tab = m_dir->filePath(u"объект.tab"_s);
    // The configuration is saved first, so the report has a file to name.
    whenModalOpens([&](QWidget *dialog) { answerFileDialog(dialog, tab); });
    m_form->findChild<QAction *>(u"N4"_s)->trigger();
    QVERIFY(QFileInfo::exists(tab));
    // An edit after the save, which the report must mention.
    if (editedSince)
        m_form->document().configuration().changeSettings([](SystemSettings &s) { s.ud6 = 5; });

    QString asked;
    // The report dialog is found by object name. The print question that follows is answered
    // "Нет".
    whenModalOpens([&](QWidget *dialog) {
        QCOMPARE(dialog->objectName(), u"ReportFileDialog"_s);
        answerFileDialog(dialog, m_dir->filePath(typed));
        whenModalOpens([&](QWidget *box) {
            asked = box->findChild<QLabel *>(u"qt_msgbox_label"_s)->text();
            pressButton(box, u"Нет"_s);
        });
    });
    m_form->findChild<QAction *>(u"Report"_s)->trigger();
    QTRY_VERIFY(!asked.isEmpty());
    const QString path = m_dir->filePath(saved);
    // The message names the saved path with native separators, then offers to print.
    QCOMPARE(asked, u"Отчёт сохранён: %1\n\nНапечатать его?"_s.arg(QDir::toNativeSeparators(path)));
    const QByteArray bytes = readFile(path);
    QVERIFY(bytes.startsWith(starts));
    // The HTML report names the saved file and says whether there are unsaved changes.
    if (starts.startsWith('<')) {
        const QString html = QString::fromUtf8(bytes);
        QVERIFY(html.contains(QDir::toNativeSeparators(tab)));
        QCOMPARE(html.contains(u"есть несохранённые изменения"_s), editedSince);
    }
}

void TestMainForm::csv_exportedAndZoneNamesTakenBack()
{
    MemTable &zones = m_form->document().configuration().mtArea();
    const auto nameOfZone5 = [&zones] {
        // Zone 5 is row 4, because the rows are zero-based and the zones are numbered from 1.
        return zones.rowValue(4, ZoneField::name).toString().trimmed();
    };
    QVERIFY(zones.locate(u"id"_s, 5));
    zones.setValue(u"name"_s, u"щитовая"_s);

    QString told;
    // Stores the result box's text and closes the box with OK.
    const auto answerBox = [&told](QWidget *box) {
        told = box->findChild<QLabel *>(u"qt_msgbox_label"_s)->text();
        pressButton(box, u"OK"_s);
    };
    // Answers the file dialog with the given path and the box after it, then waits until the box
    // has been read.
    const auto run = [&](const QString &command, const QString &chosen) {
        told.clear();
        whenModalOpens([&, chosen](QWidget *dialog) {
            answerFileDialog(dialog, chosen);
            whenModalOpens(answerBox);
        });
        m_form->findChild<QAction *>(command)->trigger();
        QTRY_VERIFY(!told.isEmpty());
    };

    // The export is given a folder, not a file.
    run(u"ExportCsv"_s, m_dir->path());
    QCOMPARE(told, u"Списки записаны в папку %1: зоны.csv, устройства.csv, выходы.csv."_s
                           .arg(QDir::toNativeSeparators(m_dir->path())));

    zones.setValue(u"name"_s, u"другое"_s);
    run(u"ImportZoneNames"_s, m_dir->filePath(u"зоны.csv"_s));
    // All 500 zone names come back from the exported list, replacing the interim "другое".
    QCOMPARE(told, u"Из файла взяты имена зон: 500."_s);
    // The name returns in upper case.
    QCOMPARE(nameOfZone5(), u"ЩИТОВАЯ"_s);

    // One bad line: no name changes, and the line is named.
    QFile bad(m_dir->filePath(u"плохой.csv"_s));
    QVERIFY(bad.open(QIODevice::WriteOnly) && bad.write("5;склад\r\nпять;гараж\r\n") > 0);
    bad.close();
    run(u"ImportZoneNames"_s, bad.fileName());
    QVERIFY2(told.startsWith(u"Имена зон не изменены"_s) && told.contains(u"Строка 2"_s), qPrintable(told));
    QCOMPARE(nameOfZone5(), u"ЩИТОВАЯ"_s);

    // Lists already in the folder are replaced only when the user says so.
    const QString zonesFile = m_dir->filePath(u"зоны.csv"_s);
    const QByteArray exported = readFile(zonesFile);
    zones.setValue(u"name"_s, u"котельная"_s);
    // "Нет" must leave the file as it was. "Да" replaces it and then shows a result box.
    for (const QString &answer : { u"Нет"_s, u"Да"_s }) {
        QString asked;
        whenModalOpens([&](QWidget *dialog) {
            answerFileDialog(dialog, m_dir->path());
            whenModalOpens([&](QWidget *box) {
                asked = box->findChild<QLabel *>(u"qt_msgbox_label"_s)->text();
                pressButton(box, answer);
                if (answer == u"Да"_s)
                    whenModalOpens([](QWidget *told) { pressButton(told, u"OK"_s); });
            });
        });
        m_form->findChild<QAction *>(u"ExportCsv"_s)->trigger();
        QTRY_VERIFY(!asked.isEmpty());
        QCOMPARE(asked, u"В папке %1 уже есть зоны.csv, устройства.csv, выходы.csv. Заменить?"_s
                                .arg(QDir::toNativeSeparators(m_dir->path())));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        // The file is unchanged only after "Нет".
        QCOMPARE(readFile(zonesFile) == exported, answer == u"Нет"_s);
    }
}

// A refused key's message keeps the lines its text breaks with carriage returns, also
// where the style draws message texts as plain labels (the Windows style does).
void TestMainForm::keyMessages_showTheirLineBreaks_data()
{
    // Each row gives the line edit's name, its page, the style, and how many lines the message
    // must fill.
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("style");
    QTest::addColumn<int>("lines");

    // Both the Windows and Fusion styles must show the three lines of each telephone message.
    for (const QString &style : { u"Windows"_s, u"Fusion"_s }) {
        QTest::addRow("first telephone number, %s", qPrintable(style)) << u"edTelNum1"_s << 5 << style << 3;
        QTest::addRow("second telephone number, %s", qPrintable(style)) << u"edTelNum2"_s << 5 << style << 3;
    }
    // The access-code message is one line.
    QTest::newRow("access code: one line") << u"edAdminPass3"_s << 4 << u"Windows"_s << 1;
}

void TestMainForm::keyMessages_showTheirLineBreaks()
{
    QFETCH(QString, box);
    QFETCH(int, page);
    QFETCH(QString, style);
    QFETCH(int, lines);

    const QString before = QApplication::style()->name();
    // The style is restored when the function returns, even if a check fails first.
    const auto restore = qScopeGuard([&before] { QApplication::setStyle(before); });
    QVERIFY(QApplication::setStyle(style));
    m_form->findChild<QTabWidget *>(u"PageControl"_s)->setCurrentIndex(page);
    auto *edit = m_form->findChild<QLineEdit *>(box);
    QVERIFY(edit);
    edit->setFocus();
    int shown = -1;
    // Counts the message's lines from its label, then closes the box with OK, or closes any other
    // modal.
    whenModalOpens([&shown](QWidget *modal) {
        auto *message = qobject_cast<QMessageBox *>(modal);
        const auto *label = modal->findChild<QLabel *>(u"qt_msgbox_label"_s);
        if (label)
            shown = shownLines(*label);
        if (message)
            message->button(QMessageBox::Ok)->click();
        else
            modal->close();
    });
    // Typing "a" is refused. The message appears, and the box stays empty.
    QTest::keyClick(edit, Qt::Key_A);
    QCOMPARE(shown, lines);
    QVERIFY(edit->text().isEmpty());
}

QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
