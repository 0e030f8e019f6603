/*
 * Drives the main form's pages as a user would, one fresh form per test. init builds the form
 * inside a temporary working directory and cleanup tears it down, so no state passes from one test
 * to the next. Widgets are found by object name through findChild. Pages are switched through the
 * "PageControl" tab widget, and grid cells are clicked at the centre of their visual rectangle.
 * Each test then checks what the configuration tables hold: their filters, current records and
 * image bytes. Modal windows are answered by callbacks registered with whenModalOpens before the
 * action that opens them.
 */
#include "mainformfixture.h"
#include "modalanswers.h"
#include "programstart.h"
#include "recordingnotifier.h"
#ifdef MIRVANE_PANEL
#include "panelprocess.h"
#endif
#include "richconfiguration.h"
#include "testfiles.h"

#include <image/records.h>
#include <link/portsettingsstore.h>
#include <model/pages/filterexpressions.h>
#include <storage/filecommands.h>
#include <ui/grid/bandedheader.h>
#include <ui/grid/datagrid.h>
#include <ui/main/mainform.h>

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The rows a grid shows, by the text of one column.
QStringList columnTexts(const QTableView *grid, int column)
{
    // Reads the display text of every row in model order, so an empty model gives an empty list.
    QStringList texts;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        texts << grid->model()->index(row, column).data().toString();
    return texts;
}

} // namespace

class TestMainPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void outputGrids_shareOneChannelTypeCell_data();
    void outputGrids_shareOneChannelTypeCell();
    void zoneGrid_clickFiltersTheListsBelow();
    void moduleGrid_downArrowMovesBothLists();
    void deviceGrid_keepsItsPlaceWhileASearchAddsRows();
    void outputsPage_titleButtonsAndAssignment();
    void inputsPage_messageChosenByKeys();
    void openingAFile_refreshesEveryPage();
    void zonesPage_opensTheZoneDialogs_data();
    void zonesPage_opensTheZoneDialogs();
    void modulesPage_searchFillsItsWindowUntilClosed();

private:
    // Searches the whole form, across every page, and gives null when no table view has that name.
    QTableView *grid(const char *name) const { return m_form->findChild<QTableView *>(QString::fromLatin1(name)); }
    void showPage(int index);
    void click(QTableView *view, int row, int column);

    // Owned by the test so the directory lives from init to cleanup; the form writes into it as
    // its current directory.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TMainForm> m_form;
    // Working directory from before init, put back in cleanup.
    QString m_savedCurrent;
};

void TestMainPages::initTestCase()
{
    // Runs once, before any init.
    startAsTheProgram();
}

void TestMainPages::init()
{
    // A new temporary directory per test, so files one test saves can't be seen by the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_savedCurrent = QDir::currentPath();
    // The directory becomes current before the form is built, so the form starts inside it.
    QDir::setCurrent(m_dir->path());
    // The "adjustments" folder must exist before the form is built.
    QVERIFY(QDir(m_dir->path()).mkpath(u"adjustments"_s));
    m_form = shownMainForm(*m_dir);
    QVERIFY(m_form);
}

void TestMainPages::cleanup()
{
    // The form goes first, then the working directory is restored, and only then is the temporary
    // directory removed, so it is never deleted while it is still current.
    m_form.reset();
    QDir::setCurrent(m_savedCurrent);
    m_dir.reset();
}

void TestMainPages::showPage(int index)
{
    // Page indexes match the layout data: 0 zones, 1 modules, 2 outputs, 3 inputs.
    m_form->findChild<QTabWidget *>(u"PageControl"_s)->setCurrentIndex(index);
    // Lets the page-change handlers run before the caller checks anything.
    QApplication::processEvents();
}

void TestMainPages::click(QTableView *view, int row, int column)
{
    const QModelIndex index = view->model()->index(row, column);
    // Without scrolling, a row below the fold would have a visual rect outside the viewport and
    // the click would miss.
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

void TestMainPages::layout_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");

    // Each widget name doubles as the row's tag, so a failure names the widget.
    const auto row = [](int page, const char *name, QRect geometry) {
        QTest::newRow(name) << page << QString::fromLatin1(name) << geometry;
    };
    // Rectangles are in the page panel's coordinates, e.g. the zone grid starts 4 pixels in from
    // the panel's left and top.
    row(0, "dbGridTableArea", { 4, 4, 855, 214 });
    row(0, "dbgTableSensor", { 4, 224, 774, 161 });
    row(0, "BitBtn1", { 784, 224, 77, 161 });
    row(0, "dbgTableReturn", { 2, 391, 774, 160 });
    row(0, "BitBtn2", { 782, 391, 77, 160 });
    row(1, "DBGridEh3", { 6, 11, 356, 215 });
    row(1, "BitBtn7", { 368, 10, 98, 78 });
    row(1, "Label1", { 368, 133, 96, 39 });
    row(1, "edAddrKLM", { 368, 178, 98, 21 });
    row(1, "DBGridEh12", { 476, 11, 383, 215 });
    row(1, "DBGridEh11", { 6, 232, 853, 319 });
    row(2, "DBGridEh7", { 0, 6, 860, 251 });
    row(2, "dbgAreaReturn", { 0, 264, 398, 288 });
    row(2, "BitBtn3", { 404, 270, 50, 52 });
    row(2, "BitBtn4", { 402, 328, 50, 52 });
    row(2, "dbgAreaReturnAcc", { 458, 263, 403, 288 });
    row(3, "DBGridEh8", { 4, 0, 855, 324 });
    row(3, "DBGridEh10", { 4, 345, 419, 210 });
    row(4, "DBGridEh5", { 519, 9, 339, 159 });
    row(5, "DBGridEh6", { 453, 8, 406, 547 });
}

void TestMainPages::layout()
{
    QFETCH(int, page);
    QFETCH(QString, name);
    QFETCH(QRect, geometry);

    auto *pages = m_form->findChild<QTabWidget *>(u"PageControl"_s);
    QWidget *pageWidget = pages->widget(page);
    auto *widget = pageWidget->findChild<QWidget *>(name);
    QVERIFY2(widget, qPrintable(name));
    // Positions count from the page's grey panel, which fills the page.
    QWidget *panel = pageWidget->findChild<QWidget *>(pageWidget->objectName() + u"Panel"_s);
    // Checked before the page is shown, so positions must already be right on pages that were
    // never opened.
    QCOMPARE(QRect(widget->mapTo(panel, QPoint(0, 0)), widget->size()), geometry);
    showPage(page);
    // The panel is measured after the page is shown, when it has been laid out to fill the page.
    QCOMPARE(panel->size(), QSize(866, 557));
    QVERIFY(widget->isVisible());
    // Every listed widget except a label must carry an accessible name.
    QVERIFY(!widget->accessibleName().isEmpty() || qobject_cast<QLabel *>(widget));
}

void TestMainPages::outputGrids_shareOneChannelTypeCell_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("page");
    // The index of the first of the two columns the shared title spans.
    QTest::addColumn<int>("nameColumn"); // the channel-type name; the short type text follows

    QTest::newRow("zone's outputs") << u"dbgTableReturn"_s << 0 << 1;
    QTest::newRow("module's outputs") << u"DBGridEh12"_s << 1 << 0;
    QTest::newRow("all outputs") << u"DBGridEh7"_s << 2 << 1;
}

void TestMainPages::outputGrids_shareOneChannelTypeCell()
{
    QFETCH(QString, name);
    QFETCH(int, page);
    QFETCH(int, nameColumn);

    showPage(page);
    auto *view = m_form->findChild<DataGrid *>(name);
    QVERIFY(view);
    const BandedHeader *header = view->bandedHeader();
    const QVector<TitleCell> cells = header->cells();
    // Looks up the title cell by its text, not by position.
    const auto shared = std::find_if(cells.cbegin(), cells.cend(),
                                     [](const TitleCell &cell) { return cell.text == u"Тип канала"_s; });
    QVERIFY(shared != cells.cend());
    // Exactly one cell may carry that text, so the two columns don't each get their own copy.
    QCOMPARE(std::count_if(cells.cbegin(), cells.cend(),
                           [](const TitleCell &cell) { return cell.text == u"Тип канала"_s; }),
             1);
    // The shared cell starts where the name column starts and is exactly as wide as it and the
    // next column together; for DBGridEh12 that is columns 0 and 1.
    QCOMPARE(shared->rect.x(), header->sectionPosition(nameColumn));
    QCOMPARE(shared->rect.width(), header->sectionSize(nameColumn) + header->sectionSize(nameColumn + 1));
    // Under it, each column keeps a blank cell of its own.
    QCOMPARE(std::count_if(cells.cbegin(), cells.cend(),
                           [&](const TitleCell &cell) {
                               // Only cells lower than the shared one count, so the shared cell
                               // itself is not counted.
                               return (cell.column == nameColumn || cell.column == nameColumn + 1)
                                       && cell.text.isEmpty() && cell.rect.y() > shared->rect.y();
                           }),
             2);
}

void TestMainPages::zoneGrid_clickFiltersTheListsBelow()
{
    Configuration &config = m_form->document().configuration();
    QTableView *zones = grid("dbGridTableArea");
    // The zone list always has 500 rows, zone 1 first, whether or not a zone holds anything.
    QCOMPARE(zones->model()->rowCount(), 500);
    QStringList expected;
    for (int zone = 1; zone <= 500; ++zone)
        expected << u"Зона %1"_s.arg(zone);
    QCOMPARE(columnTexts(zones, 0), expected);

    // Zone 7 holds output 1000; zone 8 none.
    config.mtArea().locate(ZoneField::id, 7);
    config.mtArea().setValue(ZoneField::r1, 1000);
    config.mtArea().post();
    // Moves the cursor off zone 7 again, so it is the click that makes zone 7 current.
    config.mtArea().first();

    // Rows are zero-based: row 6 is zone 7.
    click(zones, 6, 1);
    QCOMPARE(config.mtArea().asInteger(ZoneField::id), 7);
    QCOMPARE(config.mtSensor().filter(), u"id_area =7"_s);
    // The outputs filter takes the zone's first output field: 1000 for zone 7, 0 for zone 8, which
    // holds none.
    QCOMPARE(config.mtReturn().filter(), u"id_return=1000"_s);

    click(zones, 7, 1);
    QCOMPARE(config.mtSensor().filter(), u"id_area =8"_s);
    QCOMPARE(config.mtReturn().filter(), u"id_return=0"_s);
}

void TestMainPages::moduleGrid_downArrowMovesBothLists()
{
    showPage(1);
    Configuration &config = m_form->document().configuration();
    QTableView *modules = grid("DBGridEh3");
    // One row per module address, 1 to 16.
    QCOMPARE(modules->model()->rowCount(), 16);
    // Row 0 is module address 1, so the device filter becomes id_dev =1.
    click(modules, 0, 2);
    QCOMPARE(config.mtSensor().filter(), u"id_dev =1"_s);
    // The down arrow moves the module table's cursor, and both lists below follow it without a
    // click.
    QTest::keyClick(modules, Qt::Key_Down);
    QCOMPARE(config.mtDev().asInteger(ModuleField::addr), 2);
    QCOMPARE(config.mtSensor().filter(), u"id_dev =2"_s);
    QCOMPARE(config.mtReturn().filter(), u"id_dev =2"_s);
}

void TestMainPages::deviceGrid_keepsItsPlaceWhileASearchAddsRows()
{
    showPage(1);
    MemTable &devices = m_form->document().configuration().mtSensor();
    // Appends devices behind the current row, all on module 1, with their own addresses.
    const auto addDevice = [&devices](int address) {
        devices.appendBehind([address](MemTable &t) {
            t.setValue(SensorField::id_dev, 1);
            t.setValue(SensorField::addr, address);
        });
    };
    // Addresses 2 to 61 give 60 rows.
    for (int address = 2; address < 62; ++address)
        addDevice(address);
    // Called after the first 60 rows only; the next 100 get no such call, so the grid must follow
    // the appends by itself.
    m_form->PageControlChange();
    QTableView *grid = this->grid("DBGridEh11");
    QCOMPARE(grid->model()->rowCount(), 60);
    // Row 40 is far enough down that showing it scrolls the grid.
    click(grid, 40, 3);
    const int scrolled = grid->verticalScrollBar()->value();
    QVERIFY(scrolled > 0);

    for (int address = 62; address < 162; ++address)
        addDevice(address);

    // After 100 more appends (160 rows), the current row stays 40 (record 41, one-based) and the
    // scroll bar doesn't move.
    QCOMPARE(grid->model()->rowCount(), 160);
    QCOMPARE(grid->currentIndex().row(), 40);
    QCOMPARE(devices.recNo(), 41);
    QCOMPARE(grid->verticalScrollBar()->value(), scrolled);
}

void TestMainPages::outputsPage_titleButtonsAndAssignment()
{
    // A loaded configuration with outputs 1000, 1002 and 5001 and a snapshot of the zones.
    const QString file = m_dir->filePath(u"rich.tab"_s);
    {
        Configuration rich;
        fillRichConfiguration(rich);
        RecordingNotifier notifier;
        FileCommands commands(rich, notifier);
        commands.buildImage();
        QVERIFY(commands.saveFile(file));
    }
    QVERIFY(m_form->document().open(file));
    m_form->PageControlChange();
    showPage(2);
    Configuration &config = m_form->document().configuration();

    QTableView *outputs = grid("DBGridEh7");
    QTableView *listed = grid("dbgAreaReturn");
    QTableView *available = grid("dbgAreaReturnAcc");
    // Three outputs in the file; the available list holds every one of the 500 zones.
    QCOMPARE(outputs->model()->rowCount(), 3);
    QCOMPARE(available->model()->rowCount(), 500);
    click(outputs, 0, 0); // output 1000, which zone 7 holds
    QCOMPARE(config.mtReturn().asInteger(OutputField::id_return), 1000);
    // Output 1000 is held by one zone, zone 7.
    QCOMPARE(columnTexts(listed, 0).size(), 1);

    // Zones 3 and 4 marked in the available list and given the output.
    int mark = -1;
    // Picks the checkable column by its flags on row 0 rather than by a fixed index; if several
    // were checkable, the last would win.
    for (int column = 0; column < available->model()->columnCount(); ++column) {
        if (available->model()->index(0, column).flags() & Qt::ItemIsUserCheckable)
            mark = column;
    }
    QVERIFY(mark >= 0);
    // Rows 2 and 3 of the available list are zones 3 and 4.
    click(available, 2, mark);
    click(available, 3, mark);
    // BitBtn4 gives the marked zones the current output.
    QTest::mouseClick(m_form->findChild<QPushButton *>(u"BitBtn4"_s), Qt::LeftButton);
    QCOMPARE(config.mtArea().recordCount(), 3); // zones 3, 4 and 7
    // The zone's record in the image; its first output link now points at module 1, record 248.
    const ConstZoneRecord zone3(std::as_const(config).image().ZoneRecord(3));
    QCOMPARE(zone3.outputLink(0).module, 1);
    QCOMPARE(zone3.outputLink(0).record, 248);

    // The left title sets every mark, then clears them; the right one inverts each.
    const auto clickTitle = [](QTableView *view, int column) {
        QHeaderView *title = view->horizontalHeader();
        const QPoint at(title->sectionViewportPosition(column) + title->sectionSize(column) / 2,
                        title->height() - 4);
        QTest::mouseClick(title->viewport(), Qt::LeftButton, {}, at);
    };
    // One flag per row, true where the row's check state is Checked.
    const auto marks = [](QTableView *view, int column) {
        QVector<bool> marked;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            marked << (view->model()->index(row, column).data(Qt::CheckStateRole).toInt() == Qt::Checked);
        return marked;
    };
    // The listed zones are now 3, 4 and 7, so three marks are set, then cleared.
    clickTitle(listed, mark);
    QCOMPARE(marks(listed, mark), QVector<bool>(3, true));
    clickTitle(listed, mark);
    QCOMPARE(marks(listed, mark), QVector<bool>(3, false));
    // Only row 0 is marked before the titles. The first title click inverts every mark, so row 0
    // is cleared and the other 499 are set; the second click inverts them back.
    click(available, 0, mark);
    clickTitle(available, mark);
    clickTitle(available, mark);
    QVector<bool> before(500, false);
    before[0] = true;
    QCOMPARE(marks(available, mark), before);

    // Taken from all three marked zones at once, although each leaves the list.
    clickTitle(listed, mark);
    QTest::mouseClick(m_form->findChild<QPushButton *>(u"BitBtn3"_s), Qt::LeftButton);
    // Each zone leaves the list as it loses the output, yet all three lose it.
    QCOMPARE(listed->model()->rowCount(), 0);
    // zone3 reads the image again, so the cleared link shows here.
    QCOMPARE(zone3.outputLink(0).module, 0);
}

// A message retyped in its list is offered by that text in the inputs' message column,
// and choosing it there with the keyboard gives the input that message, in the image too.
void TestMainPages::inputsPage_messageChosenByKeys()
{
    Configuration &config = m_form->document().configuration();
    // Module 6 is made current before the inputs page opens, so its inputs are the ones listed.
    QVERIFY(config.mtDev().locate(ModuleField::addr, 6));
    config.mtDev().setValue(ModuleField::id_name, 3); // its two inputs appear
    showPage(3);
    const auto *inputs = m_form->findChild<DataGrid *>(u"DBGridEh8"_s);
    auto *messages = m_form->findChild<DataGrid *>(u"DBGridEh10"_s);
    QVERIFY(inputs && messages);
    QCOMPARE(inputs->model()->rowCount(), 2);
    // Reads one input's mode byte straight from the image, as module 6's channel record.
    const auto modeByte = [&config](int record) {
        return ConstChannelRecord(std::as_const(config).image().ChannelRecord(6, record)).mode();
    };
    // Record 254 is the input left alone; its byte is kept to show that nothing else changed.
    const int otherInput = modeByte(254);
    const auto commit = [](QWidget *editor) {
        QTest::keyClick(editor, Qt::Key_Return);
        // Without this, the editor's reply would not have reached the table when the checks run.
        QCoreApplication::sendPostedEvents(); // the editor's answer comes as a queued call
    };

    // Row 2 of the message list is message 3.
    click(messages, 2, 0);
    QTest::keyClick(messages, Qt::Key_F2);
    auto *text = qobject_cast<QLineEdit *>(messages->indexWidget(messages->model()->index(2, 0)));
    QVERIFY(text);
    text->selectAll();
    // Typed in lower case; the message is later offered in upper case.
    QTest::keyClicks(text, "alarm 3");
    commit(text);

    int column = 0;
    // The column is found by its field, so reordering the input grid's columns won't break the
    // test.
    while (inputs->grid().columns.at(column).field != InputField::rname)
        ++column;
    auto *inputGrid = grid("DBGridEh8");
    click(inputGrid, 1, column);
    // Row 1 is input 2.
    QCOMPARE(config.mtEntrance().asInteger(InputField::num), 2);
    QTest::keyClick(inputGrid, Qt::Key_F2);
    const QModelIndex cell = inputGrid->model()->index(1, column);
    auto *box = qobject_cast<QComboBox *>(inputGrid->indexWidget(cell));
    QVERIFY(box);
    QCOMPARE(box->currentText(), u"ВХІД 0 СПРАЦЮВАВ"_s);
    // Item 2 in the box is the retyped message.
    QCOMPARE(box->itemText(2), u"ALARM 3"_s);
    // Two Down presses move from the box's current item, item 0, to item 2.
    QTest::keyClick(box, Qt::Key_Down);
    QTest::keyClick(box, Qt::Key_Down);
    commit(box);

    // Committing removes the editor from the cell.
    QVERIFY(!inputGrid->indexWidget(cell));
    QCOMPARE(cell.data().toString(), u"ALARM 3"_s);
    // Item 2 stores message id 3 in input 2 only; input 1 keeps message 1.
    QCOMPARE(config.mtEntrance().visibleValue(1, InputField::id_repent).toInt(), 3);
    QCOMPARE(config.mtEntrance().visibleValue(0, InputField::id_repent).toInt(), 1);
    // Record 255 is input 2's channel, whose mode byte becomes the chosen message id, 3.
    QCOMPARE(modeByte(255), 3);
    QCOMPARE(modeByte(254), otherInput);
}

void TestMainPages::openingAFile_refreshesEveryPage()
{
    const QString file = m_dir->filePath(u"rich.tab"_s);
    {
        Configuration rich;
        fillRichConfiguration(rich);
        RecordingNotifier notifier;
        FileCommands commands(rich, notifier);
        commands.buildImage();
        QVERIFY(commands.saveFile(file));
    }
    // The file dialog that action N3 opens is answered with the saved file's path.
    whenModalOpens([&](QWidget *dialog) { answerFileDialog(dialog, file); });
    m_form->findChild<QAction *>(u"N3"_s)->trigger();

    // Zone 1, current after the open, has no outputs; all three show on the outputs page.
    QCOMPARE(grid("dbgTableReturn")->model()->rowCount(), 0);
    showPage(2);
    QCOMPARE(grid("DBGridEh7")->model()->rowCount(), 3);
    QCOMPARE(grid("dbgAreaReturnAcc")->model()->rowCount(), 500);
    // Fields on other pages must show the opened file's values as well.
    QCOMPARE(m_form->findChild<QLineEdit *>(u"edNumReg1"_s)->text(), u"1234"_s);
    QCOMPARE(m_form->findChild<QLineEdit *>(u"edAdminPass8"_s)->text(), u"0123456789"_s);
    QVERIFY(m_form->findChild<QCheckBox *>(u"ckbFire"_s)->isChecked());
    QVERIFY(!m_form->findChild<QCheckBox *>(u"ckbNeisp"_s)->isChecked());
    // Row 4 of the grid on page 5 must show the file's value.
    QCOMPARE(grid("DBGridEh6")->model()->index(4, 0).data().toInt(), 999);
}

void TestMainPages::zonesPage_opensTheZoneDialogs_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("dialog");
    // The table the dialog works on, and the filter it must leave in place once it closes.
    QTest::addColumn<QString>("filterLeft"); // the zones page's list of that table, as the dialog leaves it

    // The devices dialog leaves "id_area = 7", spaced differently from the "id_area =7" a zone
    // click sets.
    QTest::newRow("devices") << u"BitBtn1"_s << u"ZoneForm"_s << u"id_area = 7"_s;
    QTest::newRow("outputs") << u"BitBtn2"_s << u"ReturnForm"_s << u"id_return=0"_s;
}

void TestMainPages::zonesPage_opensTheZoneDialogs()
{
    QFETCH(QString, button);
    QFETCH(QString, dialog);
    QFETCH(QString, filterLeft);

    // Zone 7 becomes current before the button is pressed.
    click(grid("dbGridTableArea"), 6, 1); // zone 7, unnamed
    QString caption;
    // Checks the dialog's name and keeps its caption, then closes it, so the click below returns.
    whenModalOpens([&](QWidget *modal) {
        QCOMPARE(modal->objectName(), dialog);
        caption = modal->windowTitle();
        modal->close();
    });
    QTest::mouseClick(m_form->findChild<QPushButton *>(button), Qt::LeftButton);
    QCOMPARE(caption, u"Зона 7 "_s);
    const MemTable &table = button == u"BitBtn1"_s ? m_form->document().configuration().mtSensor()
                                                   : m_form->document().configuration().mtReturn();
    QCOMPARE(table.filter(), filterLeft);
    // The dialog must not move the zones table's cursor.
    QCOMPARE(m_form->document().configuration().mtArea().asInteger(ZoneField::id), 7);
}

void TestMainPages::modulesPage_searchFillsItsWindowUntilClosed()
{
#ifndef MIRVANE_PANEL
    // Without the panel program, there is nothing to answer the search.
    QSKIP("needs mirvane-panel");
#else
    // The scenario puts two devices on the line.
    QVERIFY(writeFile(m_dir->filePath(u"loop.json"_s),
                      R"({"klm": 1, "devices": [{"type": 1, "version": 18, "year": 24, "month": 3, "serial": 4660},
                                               {"type": 2, "version": 18, "year": 24, "month": 5, "serial": 4661}]})"));
    PanelProcess panel({ u"--scenario"_s, m_dir->filePath(u"loop.json"_s) });
    // An empty port means the panel didn't start.
    QVERIFY(!panel.port().isEmpty());
    PortSettings settings;
    settings.port = panel.port();
    QString error;
    // The port is saved where the form looks for it, in the current directory, before the port is
    // opened.
    QVERIFY(PortSettingsStore(m_dir->filePath(u"port.ini"_s)).StoreSettings(settings, &error));
    // The port setup window is accepted as it stands.
    whenModalOpens([](QWidget *setup) { pressButton(setup, u"OK"_s); });
    m_form->COM1Click();

    showPage(1);
    click(grid("DBGridEh3"), 0, 2); // module 1, the technological module's own loop
    QString warning;
    int rowsSeen = 0;
    bool activeWhileOpen = false;
    // The handler for the search window is registered inside the question's handler, before Yes is
    // pressed, so it is in place when the window opens.
    whenModalOpens([&](QWidget *question) {
        warning = question->windowTitle() + u'|' + question->findChild<QLabel *>(u"qt_msgbox_label"_s)->text();
        whenModalOpens([&](QWidget *window) {
            auto *found = window->findChild<QTableView *>(u"dbgNewSensor"_s);
            // Waits up to 20 seconds for both devices and for the second row's note, because the
            // panel answers through a real line.
            QTRY_COMPARE_WITH_TIMEOUT(found->model()->rowCount(), 2, 20000);
            QTRY_VERIFY_WITH_TIMEOUT(found->model()->index(1, 8).data().toString().contains(u"записано в базу"_s),
                                     20000);
            rowsSeen = found->model()->rowCount();
            // Read while the window is still open, before close() ends the search.
            activeWhileOpen = m_form->connection().search().isActive();
            window->close();
        });
        pressButton(question, u"&Yes"_s);
    });
    QTest::mouseClick(m_form->findChild<QPushButton *>(u"BitBtn7"_s), Qt::LeftButton);

    QVERIFY2(warning.startsWith(u"Warning|ВНИМАНИЕ!\nСейчас будет произведен поиск и добавление новых устройств к "_s),
             qPrintable(warning));
    QCOMPARE(rowsSeen, 2);
    QVERIFY(activeWhileOpen);
    // Closing the window must have stopped the search.
    QVERIFY(!m_form->connection().search().isActive());
    // What was found is in the module's device list.
    QCOMPARE(grid("DBGridEh11")->model()->rowCount(), 2);
    // The port closes before the panel frees its pseudo-terminal: a number freed while
    // the port's lock is still held would be busy for the next test that gets it.
    m_form.reset();
#endif
}

QTEST_MAIN(TestMainPages)
#include "tst_mainpages.moc"
