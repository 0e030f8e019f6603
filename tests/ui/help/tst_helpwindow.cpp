// The help window as F1 and "Помощь" open it: at the section of the page or dialog in use,
// over a modal dialog too; its contents, back and forward, and find in the text.

#include "mainformfixture.h"
#include "modalanswers.h"
#include "programstart.h"

#include <ui/comparison/comparisonform.h>
#include <ui/help/helpwindow.h>
#include <ui/main/mainform.h>
#include <ui/progress/progressform.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTreeWidget>

#include <functional>

using namespace Qt::StringLiterals;

using Opening = std::function<void(TMainForm &)>;
Q_DECLARE_METATYPE(Opening)

namespace {

// Scans every fragment of every block and returns the first block whose character format names the
// anchor, or an invalid block when no fragment carries it.
QTextBlock headingBlock(const QTextDocument *document, const QString &anchor)
{
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().anchorNames().contains(anchor))
                return block;
        }
    }
    return {};
}

// True only when the anchor exists and the cursor rectangle at the start of its block lies inside
// the viewport, so a heading scrolled out of sight or an absent anchor both give false.
bool headingInView(const QTextBrowser *browser, const QString &anchor)
{
    const QTextBlock block = headingBlock(browser->document(), anchor);
    return block.isValid() && browser->viewport()->rect().contains(browser->cursorRect(QTextCursor(block)));
}

// Walks the whole tree depth first and returns the first item whose column 0 user data equals the
// anchor, or nullptr; the const_cast is needed because the item iterator takes a non-const tree.
QTreeWidgetItem *contentsItem(const QTreeWidget *contents, const QString &anchor)
{
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(contents)); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() == anchor)
            return *it;
    }
    return nullptr;
}

} // namespace

class TestHelpWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void f1OnPage_opensItsSection_data();
    void f1OnPage_opensItsSection();
    void f1InDialog_opensItsSectionOverIt_data();
    void f1InDialog_opensItsSectionOverIt();
    void f1InProgressWindow_opensItsSection();
    void helpMenu_manualByF1_helpItemDoesNothing();
    void backAndForward_retraceTheSectionsVisited();
    void escDuringTransfer_closesTheManualOnly();
    void find_data();
    void find();

private:
    // Looked up among the main form's children on every call, so it is null until the window is
    // first opened and the same object afterwards.
    HelpWindow *help() const { return m_form->findChild<HelpWindow *>(); }
    void pressF1(QWidget *window);
    void checkShownAt(const QString &section);

    // Both are created anew in init for each test, so every test starts with no help window and no
    // navigation history.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TMainForm> m_form;
};

void TestHelpWindow::initTestCase()
{
    startAsTheProgram();
}

void TestHelpWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_form = shownMainForm(*m_dir);
    QVERIFY(m_form);
}

void TestHelpWindow::cleanup()
{
    // The form goes before the folder it was given, so it is destroyed while its files still
    // exist.
    m_form.reset();
    m_dir.reset();
}

// As the user does: the window in front, F1 on what has the focus there.
void TestHelpWindow::pressF1(QWidget *window)
{
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QWidget *focus = QApplication::focusWidget();
    // The focused widget gets the key only if it belongs to this window; otherwise, for example in
    // a dialog where nothing has the focus, the window itself receives F1.
    QTest::keyClick(focus && focus->window() == window ? focus : window, Qt::Key_F1);
}

void TestHelpWindow::checkShownAt(const QString &section)
{
    // Shown at a section means four things agree: the window is exposed, the URL fragment names
    // the section, its heading is in view and currentSection reports it.
    QVERIFY(help());
    QVERIFY(QTest::qWaitForWindowExposed(help()));
    QCOMPARE(help()->browser()->source().fragment(), section);
    QVERIFY(headingInView(help()->browser(), section));
    QCOMPARE(help()->currentSection(), section);
}

void TestHelpWindow::f1OnPage_opensItsSection_data()
{
    // Each row pairs a tab index of the main window with the section that F1 must open for it.
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("section");

    QTest::newRow("zones") << 0 << u"zones"_s;
    QTest::newRow("modules") << 1 << u"modules"_s;
    QTest::newRow("outputs") << 2 << u"outputs"_s;
    QTest::newRow("inputs") << 3 << u"inputs"_s;
    QTest::newRow("system") << 4 << u"system"_s;
    QTest::newRow("communicator") << 5 << u"communicator"_s;
}

void TestHelpWindow::f1OnPage_opensItsSection()
{
    QFETCH(int, page);
    QFETCH(QString, section);

    // F1 follows the current tab, so the tab is chosen by index before the key.
    m_form->findChild<QTabWidget *>(u"PageControl"_s)->setCurrentIndex(page);
    pressF1(m_form.get());
    checkShownAt(section);
    QVERIFY(help()->isActiveWindow());
    // Read at the side of the window, not under it.
    QVERIFY(help()->width() > TMainForm::ClientWidth);
    // Besides being wider than the main window's client area, the window keeps at least 880 pixels
    // for its contents.
    QVERIFY(help()->contentsRect().width() >= 880);
}

void TestHelpWindow::f1InDialog_opensItsSectionOverIt_data()
{
    // Each row gives a call that opens the dialog on the form, the object name that dialog must
    // have, and the section F1 must show over it.
    QTest::addColumn<Opening>("opening");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("section");

    QTest::newRow("port setup") << Opening(&TMainForm::COM1Click) << u"SetupDialog"_s << u"port"_s;
    QTest::newRow("zone's devices") << Opening(&TMainForm::BitBtn1Click) << u"ZoneForm"_s << u"zone-devices"_s;
    QTest::newRow("zone's outputs") << Opening(&TMainForm::BitBtn2Click) << u"ReturnForm"_s << u"zone-outputs"_s;
    QTest::newRow("backups") << Opening(&TMainForm::openBackup) << u"BackupsForm"_s << u"backups"_s;
    QTest::newRow("about") << Opening(&TMainForm::N12Click) << u"AboutForm"_s << u"about"_s;
    QTest::newRow("find") << Opening([](TMainForm &form) { form.findChild<QAction *>(u"Find"_s)->trigger(); })
                          << u"FindDialog"_s << u"find"_s;
    // Any message box: here, no factory settings beside the program.
    QTest::newRow("message") << Opening(&TMainForm::N7Click) << QString() << u"messages"_s;
    // Modal to the main window only, as a comparison's end opens it.
    QTest::newRow("comparison") << Opening([](TMainForm &form) {
        // Created with one difference, parented to the form and deleted on close; open() makes it
        // window modal and returns at once.
        auto *found = new TComparisonForm({ u"Зона 1: имя"_s }, &form);
        found->setAttribute(Qt::WA_DeleteOnClose);
        found->open();
    }) << u"ComparisonForm"_s << u"compare"_s;
}

void TestHelpWindow::f1InDialog_opensItsSectionOverIt()
{
    QFETCH(Opening, opening);
    QFETCH(QString, dialog);
    QFETCH(QString, section);

    // A window already open over the main window moves over the dialog.
    pressF1(m_form.get());
    QVERIFY(help());
    // Watched through QPointer so that, if the window were destroyed when the dialog closes, the
    // later check on it fails instead of touching a dead object.
    const QPointer<HelpWindow> window = help();
    bool answered = false;
    // The callback runs once the modal dialog is up, inside its event loop.
    whenModalOpens([&](QWidget *modal) {
        // The guard closes the modal and records the answer even when a check returns early from
        // the lambda, so the dialog's loop always ends and the test cannot hang.
        const auto close = qScopeGuard([&] {
            modal->close();
            answered = true;
        });
        QCOMPARE(modal->objectName(), dialog);
        pressF1(modal);
        checkShownAt(section);
        // F1 over the dialog reuses the one window instead of creating another.
        QCOMPARE(help(), window.data());
        // Not blocked by the dialog: a click, given to the window as the system gives it, reaches its contents.
        auto *contents = help()->findChild<QTreeWidget *>(u"Contents"_s);
        QTreeWidgetItem *item = contentsItem(contents, u"contents"_s);
        QVERIFY(item);
        // The click goes to the window handle at a position mapped from the tree's viewport into
        // the help window, so it passes the same route as a system click, where modality would
        // block it.
        QTest::mouseClick(help()->windowHandle(), Qt::LeftButton, {},
                          contents->viewport()->mapTo(help(), contents->visualItemRect(item).center()));
        QCOMPARE(help()->browser()->source().fragment(), u"contents"_s);
    });
    opening(*m_form);
    // A retry loop is needed because open() on a comparison form returns before the callback has
    // run.
    QTRY_VERIFY(answered);
    // Back over the main window once the dialog has gone, still open.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(window);
    // Once the dialog is gone the window is parented to the main form again, and F1 there shows
    // the section of tab 0.
    QCOMPARE(window->parentWidget(), m_form.get());
    QVERIFY(window->isVisible());
    pressF1(m_form.get());
    checkShownAt(u"zones"_s);
}

// Not modal: the main window goes on working beside it, so it is in use once it is in front.
void TestHelpWindow::f1InProgressWindow_opensItsSection()
{
    // Shown without modality on the stack, so the main window stays usable and F1 follows
    // whichever of the two is in front.
    TProgressForm progress(m_form.get());
    progress.show();
    pressF1(&progress);
    checkShownAt(u"progress"_s);
    pressF1(m_form.get());
    checkShownAt(u"zones"_s);
}

void TestHelpWindow::helpMenu_manualByF1_helpItemDoesNothing()
{
    auto *manual = m_form->findChild<QAction *>(u"Manual"_s);
    QVERIFY(manual);
    QCOMPARE(manual->shortcut(), QKeySequence(Qt::Key_F1));
    // The manual is reached by F1 and is the last item of the menu named N2.
    QCOMPARE(m_form->findChild<QMenu *>(u"N2"_s)->actions().constLast(), manual);

    // Triggering N10 must open no help window at all.
    m_form->findChild<QAction *>(u"N10"_s)->trigger();
    QVERIFY(!help());
    m_form->findChild<QTabWidget *>(u"PageControl"_s)->setCurrentIndex(4);
    manual->trigger();
    checkShownAt(u"system"_s);
    // Every control of the window has a name read aloud.
    for (const QWidget *control : help()->findChildren<QWidget *>()) {
        // Only focusable controls visible in the window are checked, and a failure reports the
        // control's class name.
        if (control->focusPolicy() != Qt::NoFocus && control->isVisibleTo(help()))
            QVERIFY2(!control->accessibleName().isEmpty(), control->metaObject()->className());
    }
}

void TestHelpWindow::backAndForward_retraceTheSectionsVisited()
{
    pressF1(m_form.get());
    checkShownAt(u"zones"_s);
    auto *back = help()->findChild<QAction *>(u"Back"_s);
    auto *forward = help()->findChild<QAction *>(u"Forward"_s);
    // The first section opened leaves nothing to go back or forward to.
    QVERIFY(!back->isEnabled());
    QVERIFY(!forward->isEnabled());

    m_form->findChild<QTabWidget *>(u"PageControl"_s)->setCurrentIndex(1);
    pressF1(m_form.get());
    checkShownAt(u"modules"_s);
    auto *contents = help()->findChild<QTreeWidget *>(u"Contents"_s);
    QTreeWidgetItem *outputs = contentsItem(contents, u"outputs"_s);
    QVERIFY(outputs);
    // The outputs entry is nested under the pages entry of the contents.
    QCOMPARE(outputs->parent()->data(0, Qt::UserRole).toString(), u"pages"_s);
    // Clicked in the tree's own viewport coordinates, this time with no dialog in the way.
    QTest::mouseClick(contents->viewport(), Qt::LeftButton, {}, contents->visualItemRect(outputs).center());
    checkShownAt(u"outputs"_s);
    // After zones, modules and outputs the history can only go back.
    QVERIFY(back->isEnabled());
    QVERIFY(!forward->isEnabled());

    QWidget *browser = help()->browser();
    // Each Alt+Left goes back one step: outputs, then modules, then zones.
    QTest::keyClick(browser, Qt::Key_Left, Qt::AltModifier);
    checkShownAt(u"modules"_s);
    QTest::keyClick(browser, Qt::Key_Left, Qt::AltModifier);
    checkShownAt(u"zones"_s);
    QVERIFY(!back->isEnabled());
    QVERIFY(forward->isEnabled());
    QTest::mouseClick(help()->findChild<QWidget *>(u"ForwardButton"_s), Qt::LeftButton);
    checkShownAt(u"modules"_s);

    // The contents follow the reading, section by section.
    for (int page = 0; page < 10 && help()->currentSection() == u"modules"_s; ++page)
        QTest::keyClick(browser, Qt::Key_PageDown);
    // At most ten PageDown presses are made, so the loop ends even if the section never changed;
    // the section after modules must be outputs.
    QCOMPARE(help()->currentSection(), u"outputs"_s);

    QTest::keyClick(browser, Qt::Key_Escape);
    // Esc hides the window; it stays a child of the form, so help() still finds it.
    QVERIFY(!help()->isVisible());
}

// A transfer takes Esc in every window of the program; in the manual Esc still only closes it.
void TestHelpWindow::escDuringTransfer_closesTheManualOnly()
{
    QShortcut *cancel = nullptr;
    for (QShortcut *shortcut : m_form->findChildren<QShortcut *>()) {
        // The form's application-wide Esc shortcut is searched for; if several match, the last one
        // is kept.
        if (shortcut->key() == QKeySequence(Qt::Key_Escape) && shortcut->context() == Qt::ApplicationShortcut)
            cancel = shortcut;
    }
    QVERIFY(cancel);
    pressF1(m_form.get());
    checkShownAt(u"zones"_s);
    cancel->setEnabled(true); // as while a transfer runs
    // The spy counts activations of the cancel shortcut, which must stay at zero while Esc closes
    // the manual.
    QSignalSpy cancelled(cancel, &QShortcut::activated);
    help()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(help()));
    QTest::keyClick(help()->browser(), Qt::Key_Escape);
    QVERIFY(!help()->isVisible());
    QCOMPARE(cancelled.count(), 0);
}

void TestHelpWindow::find_data()
{
    // Columns: the section the search starts from, the text sought, the key and modifiers that
    // start it, and the status line expected, empty for a plain hit ahead.
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("result");

    QTest::newRow("ahead, by Enter") << u"zones"_s << u"Конфигурация входов: строка 2."_s << int(Qt::Key_Return)
                                     << int(Qt::NoModifier) << QString();
    // The text lies before the compare section, so F3 runs to the end and wraps to the start,
    // which the status line reports.
    QTest::newRow("round from the end, by F3") << u"compare"_s << u"Настройка порта: строка 1."_s
                                               << int(Qt::Key_F3) << int(Qt::NoModifier)
                                               << u"Поиск продолжен с начала"_s;
    // Shift+F3 searches backwards from the contents section and wraps round from the end.
    QTest::newRow("back round from the beginning, by Shift+F3")
            << u"contents"_s << u"Сравнение с прибором: строка 40."_s << int(Qt::Key_F3) << int(Qt::ShiftModifier)
            << u"Поиск продолжен с конца"_s;
    // A failed search quotes the sought text in the status line.
    QTest::newRow("nowhere") << u"zones"_s << u"Такого текста нет"_s << int(Qt::Key_Return) << int(Qt::NoModifier)
                             << u"«Такого текста нет» не найдено"_s;
}

void TestHelpWindow::find()
{
    QFETCH(QString, from);
    QFETCH(QString, text);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, result);

    pressF1(m_form.get());
    QVERIFY(help());
    // F1 opens the window at the zones section, then openAt moves it to the section the row starts
    // from.
    help()->openAt(from);
    checkShownAt(from);
    QTextBrowser *browser = help()->browser();
    QTest::keyClick(browser, Qt::Key_F, Qt::ControlModifier);
    auto *box = help()->findChild<QLineEdit *>(u"FindBox"_s);
    QCOMPARE(QApplication::focusWidget(), box);
    // One key event carrying the whole string delivers the Cyrillic text as typed input, which
    // character-by-character clicks from a Latin key code would not.
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, text, Qt::NoModifier); // as typed, Cyrillic and all
    // The scroll position is kept to check that a failed search leaves the view where it was.
    const int shown = browser->verticalScrollBar()->value();
    QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(help()->findChild<QLabel *>(u"FindResult"_s)->text(), result);
    const QTextCursor found = browser->textCursor();
    if (result.endsWith(u"не найдено"_s)) {
        QVERIFY(!found.hasSelection());
        QCOMPARE(browser->verticalScrollBar()->value(), shown);
        return;
    }
    QCOMPARE(found.selectedText(), text);
    QVERIFY(browser->viewport()->rect().contains(browser->cursorRect(found)));
    // A hit after the starting heading is expected for a plain forward hit and for a backward
    // search that wrapped from the end; F3 from compare wraps to an earlier hit, so ahead is false
    // there.
    const bool ahead = found.position() > headingBlock(browser->document(), from).position();
    QCOMPARE(ahead, result.isEmpty() || modifiers == Qt::ShiftModifier);
}

QTEST_MAIN(TestHelpWindow)

#include "tst_helpwindow.moc"
