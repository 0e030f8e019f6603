/*
 * Qt Test suite for SetupDialog that finds the dialog's six combo boxes by object name and uses
 * them as a user would. Each test builds a dialog from a PortSettings and a list of reported
 * ports, reads or picks items, then confirms or cancels and compares dialog.settings() with the
 * expected value. The helpers unusual() and customLines() give settings that differ from the start
 * values in every field, so a field that is wrongly kept or wrongly overwritten shows up in the
 * comparison. initTestCase runs before every test: it installs the program font and exports
 * XDG_RUNTIME_DIR, which the panel test needs to be set before any panel starts.
 */
#include "portsettingstostring.h"
#ifdef MIRVANE_PANEL
#include "panelprocess.h"
#endif

#include <ui/font/programfont.h>
#include <ui/setup/setupdialog.h>

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Registers PortSettings as a metatype so it can be used as a QTest::addColumn type and fetched
// with QFETCH in the data-driven tests.
Q_DECLARE_METATYPE(PortSettings)


namespace {

// Given out of order, with COM10 included, so natural ordering (COM2 before COM10) differs from
// plain string ordering: the dialog must offer COM1, COM2, COM3, COM10.
const QStringList Ports { u"COM3"_s, u"COM1"_s, u"COM10"_s, u"COM2"_s };

// The six lists in the order the dialog shows them, with their captions.
const QList<std::pair<QString, QString>> Lists {
    { u"cbPort"_s, u"Port"_s },           { u"cbBaudRate"_s, u"Baud rate"_s },
    { u"cbDataBits"_s, u"Data bits"_s },  { u"cbStopBits"_s, u"Stop bits"_s },
    { u"cbParity"_s, u"Parity"_s },       { u"cbFlowControl"_s, u"Flow control"_s },
};

// Unlike the start values in every field, so a field left alone or overwritten shows.
PortSettings unusual()
{
    PortSettings settings;
    settings.port = u"COM2"_s;
    settings.baudRate = 115200;
    // The baud list has no 4321 item, so this value survives only if the dialog leaves
    // customBaudRate alone whenever "Custom" is not chosen.
    settings.customBaudRate = 4321;
    settings.dataBits = QSerialPort::Data7;
    settings.stopBits = QSerialPort::OneAndHalfStop;
    settings.parity = QSerialPort::EvenParity;
    // Set after the other fields, so Hardware's handshake lines are what customLines() then partly
    // switches off.
    settings.setFlowControl(PortSettings::FlowControl::Hardware);
    return settings;
}

// Only RTS handshake: a mix that none of the three named flow controls describes.
PortSettings customLines()
{
    PortSettings settings = unusual();
    // The other lines stay as Hardware set them, so the flow control list can only show this mix
    // as "Custom".
    settings.ctsOutputFlow = false;
    return settings;
}

QComboBox *list(const SetupDialog &dialog, const QString &name)
{
    // A missing name stops the whole run with qFatal, because QVERIFY returns without a value and
    // so cannot be used in a function that returns a pointer.
    auto *box = dialog.findChild<QComboBox *>(name);
    if (!box)
        qFatal("no list %s", qPrintable(name));
    return box;
}

QStringList itemsOf(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}

// What a person does: picks each value from its list.
void choose(const SetupDialog &dialog, const QStringList &values)
{
    // values is indexed in the order of Lists, so it must hold exactly six entries: port, baud
    // rate, data bits, stop bits, parity, flow control.
    for (qsizetype i = 0; i < Lists.size(); ++i) {
        QComboBox *box = list(dialog, Lists.at(i).first);
        const int index = box->findText(values.at(i));
        // QVERIFY2 returns only from this helper; the calling test is already marked failed and
        // the message names the value that was not found.
        QVERIFY2(index >= 0, qPrintable(values.at(i)));
        // Selects by index, as the lists are not editable and no text can be typed into them.
        box->setCurrentIndex(index);
    }
}

} // namespace

class tst_SetupDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void eachListOffersExactlyItsValues_data();
    void eachListOffersExactlyItsValues();
    void portList_eachNameOnceInNaturalOrder_currentKept_data();
    void portList_eachNameOnceInNaturalOrder_currentKept();
    void opening_showsTheCurrentSettings_data();
    void opening_showsTheCurrentSettings();
    void confirming_appliesAllSixAtOnce_data();
    void confirming_appliesAllSixAtOnce();
    void confirmingUnchanged_returnsWhatWasGiven_data();
    void confirmingUnchanged_returnsWhatWasGiven();
    void cancelling_appliesNone_data();
    void cancelling_appliesNone();
    void captions_labelsAndAccessibleNames();
    void layout_fixedCentredOnScreen_nothingClipped();
#ifdef MIRVANE_PANEL
    void virtualPanel_offeredWhileItRuns();
#endif

private:
    // The virtual panels' announcements of this suite alone, not of panels other suites run.
    QTemporaryDir m_runtime;
};

void tst_SetupDialog::initTestCase()
{
    installProgramFont();
    // The directory must exist before its path is exported for the panels to use.
    QVERIFY(m_runtime.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
}

void tst_SetupDialog::eachListOffersExactlyItsValues_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("port") << u"cbPort"_s << QStringList { u"COM1"_s, u"COM2"_s, u"COM3"_s, u"COM10"_s };
    // "Custom" comes first, then the standard rates in ascending order; 115200 from unusual() is
    // among them, 4321 is not.
    QTest::newRow("baud rate") << u"cbBaudRate"_s
                               << QStringList { u"Custom"_s, u"110"_s,    u"300"_s,    u"600"_s,
                                                u"1200"_s,   u"2400"_s,   u"4800"_s,   u"9600"_s,
                                                u"14400"_s,  u"19200"_s,  u"38400"_s,  u"56000"_s,
                                                u"57600"_s,  u"115200"_s, u"128000"_s, u"256000"_s };
    QTest::newRow("data bits") << u"cbDataBits"_s << QStringList { u"5"_s, u"6"_s, u"7"_s, u"8"_s };
    QTest::newRow("stop bits") << u"cbStopBits"_s << QStringList { u"1"_s, u"1.5"_s, u"2"_s };
    QTest::newRow("parity") << u"cbParity"_s
                            << QStringList { u"None"_s, u"Odd"_s, u"Even"_s, u"Mark"_s, u"Space"_s };
    QTest::newRow("flow control") << u"cbFlowControl"_s
                                  << QStringList { u"Hardware"_s, u"Software"_s, u"None"_s, u"Custom"_s };
}

void tst_SetupDialog::eachListOffersExactlyItsValues()
{
    QFETCH(QString, name);
    QFETCH(QStringList, values);
    const SetupDialog dialog(unusual(), Ports);
    const QComboBox *box = list(dialog, name);
    QCOMPARE(itemsOf(box), values);
    // A non-editable list guarantees the user can only pick one of the listed values.
    QVERIFY(!box->isEditable());
}

void tst_SetupDialog::portList_eachNameOnceInNaturalOrder_currentKept_data()
{
    QTest::addColumn<QStringList>("reported");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("offered");
    // Sorted by the number after the common prefix: 1, 2, 10, not the string order 1, 10, 2.
    QTest::newRow("numbers by value") << QStringList { u"COM10"_s, u"COM2"_s, u"COM1"_s } << u"COM1"_s
                                      << QStringList { u"COM1"_s, u"COM2"_s, u"COM10"_s };
    // Text prefixes compare alphabetically first, then the numbers: ttyACM0, then ttyS2 before
    // ttyS10, then ttyUSB0.
    QTest::newRow("device names") << QStringList { u"ttyUSB0"_s, u"ttyS10"_s, u"ttyS2"_s, u"ttyACM0"_s }
                                  << u"ttyS2"_s
                                  << QStringList { u"ttyACM0"_s, u"ttyS2"_s, u"ttyS10"_s, u"ttyUSB0"_s };
    // A name reported twice appears only once.
    QTest::newRow("reported twice") << QStringList { u"COM4"_s, u"COM3"_s, u"COM4"_s } << u"COM3"_s
                                    << QStringList { u"COM3"_s, u"COM4"_s };
    // The current port is kept even when not reported, inserted at its sorted place between COM1
    // and COM5.
    QTest::newRow("current unplugged") << QStringList { u"COM1"_s, u"COM5"_s } << u"COM3"_s
                                       << QStringList { u"COM1"_s, u"COM3"_s, u"COM5"_s };
    // No empty item is added, and currentText must then be empty, so the dialog must leave no item
    // selected rather than falling back to the first.
    QTest::newRow("none chosen yet") << QStringList { u"COM2"_s, u"COM1"_s } << QString()
                                     << QStringList { u"COM1"_s, u"COM2"_s };
    // With nothing reported, the current port is the only item.
    QTest::newRow("no ports") << QStringList() << u"COM1"_s << QStringList { u"COM1"_s };
}

void tst_SetupDialog::portList_eachNameOnceInNaturalOrder_currentKept()
{
    QFETCH(QStringList, reported);
    QFETCH(QString, current);
    QFETCH(QStringList, offered);
    // Every field except the port keeps its start value; only the port list is under test here.
    PortSettings settings;
    settings.port = current;
    const SetupDialog dialog(settings, reported);
    QCOMPARE(itemsOf(list(dialog, u"cbPort"_s)), offered);
    QCOMPARE(list(dialog, u"cbPort"_s)->currentText(), current);
}

void tst_SetupDialog::opening_showsTheCurrentSettings_data()
{
    QTest::addColumn<PortSettings>("current");
    QTest::addColumn<QStringList>("shown");
    PortSettings start;
    start.port = u"COM1"_s;
    // The start values appear as 9600 baud, 8 data bits, 1 stop bit, no parity and no flow
    // control.
    QTest::newRow("start values") << start
                                  << QStringList { u"COM1"_s, u"9600"_s, u"8"_s, u"1"_s, u"None"_s, u"None"_s };
    QTest::newRow("every field changed")
            << unusual() << QStringList { u"COM2"_s, u"115200"_s, u"7"_s, u"1.5"_s, u"Even"_s, u"Hardware"_s };
    PortSettings software = unusual();
    // CustomRate is shown as the "Custom" item rather than as a number.
    software.baudRate = PortSettings::CustomRate;
    software.stopBits = QSerialPort::TwoStop;
    software.parity = QSerialPort::SpaceParity;
    software.setFlowControl(PortSettings::FlowControl::Software);
    QTest::newRow("custom rate, software flow")
            << software << QStringList { u"COM2"_s, u"Custom"_s, u"7"_s, u"2"_s, u"Space"_s, u"Software"_s };
    QTest::newRow("mixed lines")
            << customLines() << QStringList { u"COM2"_s, u"115200"_s, u"7"_s, u"1.5"_s, u"Even"_s, u"Custom"_s };
}

void tst_SetupDialog::opening_showsTheCurrentSettings()
{
    QFETCH(PortSettings, current);
    QFETCH(QStringList, shown);
    const SetupDialog dialog(current, Ports);
    for (qsizetype i = 0; i < Lists.size(); ++i)
        QCOMPARE(list(dialog, Lists.at(i).first)->currentText(), shown.at(i));
    // Opening alone must not change any field, including customBaudRate, which no list displays.
    QCOMPARE(dialog.settings(), current);
}

void tst_SetupDialog::confirming_appliesAllSixAtOnce_data()
{
    QTest::addColumn<PortSettings>("current");
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<PortSettings>("expected");

    PortSettings start;
    start.port = u"COM1"_s;
    PortSettings hardware = unusual();
    hardware.port = u"COM10"_s;
    hardware.baudRate = 256000;
    hardware.dataBits = QSerialPort::Data5;
    hardware.stopBits = QSerialPort::TwoStop;
    hardware.parity = QSerialPort::MarkParity;
    // Choosing a listed rate leaves customBaudRate as it was, so the expected value takes the
    // start value rather than 4321 from unusual().
    hardware.customBaudRate = start.customBaudRate;
    hardware.setFlowControl(PortSettings::FlowControl::Hardware);
    QTest::newRow("start values, hardware flow")
            << start << QStringList { u"COM10"_s, u"256000"_s, u"5"_s, u"2"_s, u"Mark"_s, u"Hardware"_s }
            << hardware;

    PortSettings software = unusual();
    software.port = u"COM1"_s;
    // Choosing "Custom" keeps customBaudRate at 4321 from the current settings.
    software.baudRate = PortSettings::CustomRate;
    software.dataBits = QSerialPort::Data6;
    software.stopBits = QSerialPort::OneStop;
    software.parity = QSerialPort::OddParity;
    software.setFlowControl(PortSettings::FlowControl::Software);
    QTest::newRow("custom rate kept, software flow")
            << unusual() << QStringList { u"COM1"_s, u"Custom"_s, u"6"_s, u"1"_s, u"Odd"_s, u"Software"_s }
            << software;

    PortSettings none = unusual();
    // Only the rate and the flow control differ from the current settings; the other four choices
    // match them.
    none.baudRate = 110;
    none.setFlowControl(PortSettings::FlowControl::None);
    QTest::newRow("hardware to none")
            << unusual() << QStringList { u"COM2"_s, u"110"_s, u"7"_s, u"1.5"_s, u"Even"_s, u"None"_s } << none;

    // "Custom" summarises the lines rather than setting them: they stay exactly as they were.
    PortSettings custom = customLines();
    // Port and parity are still applied; only the handshake lines are left untouched.
    custom.port = u"COM3"_s;
    custom.parity = QSerialPort::NoParity;
    QTest::newRow("custom keeps the four lines")
            << customLines() << QStringList { u"COM3"_s, u"115200"_s, u"7"_s, u"1.5"_s, u"None"_s, u"Custom"_s }
            << custom;
    // Picking "Custom" while the lines describe Hardware changes nothing, so the result equals the
    // settings given.
    QTest::newRow("custom chosen over hardware keeps them too")
            << unusual() << QStringList { u"COM2"_s, u"115200"_s, u"7"_s, u"1.5"_s, u"Even"_s, u"Custom"_s }
            << unusual();
}

void tst_SetupDialog::confirming_appliesAllSixAtOnce()
{
    QFETCH(PortSettings, current);
    QFETCH(QStringList, chosen);
    QFETCH(PortSettings, expected);
    SetupDialog dialog(current, Ports);
    // Shown so the mouse click reaches a visible OK button.
    dialog.show();
    choose(dialog, chosen);
    QCOMPARE(dialog.settings(), current); // nothing applies before "OK"
    // The OK button is found by its object name "OK".
    QTest::mouseClick(dialog.findChild<QPushButton *>(u"OK"_s), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.settings(), expected);
}

void tst_SetupDialog::confirmingUnchanged_returnsWhatWasGiven_data()
{
    QTest::addColumn<PortSettings>("current");
    QTest::addColumn<bool>("byReturnKey");
    QTest::newRow("every field changed") << unusual() << false;
    QTest::newRow("by the Return key") << unusual() << true;
    QTest::newRow("mixed lines") << customLines() << false;
    PortSettings unplugged = unusual();
    // COM7 is not in Ports, so it must stay through the item the dialog adds for the current port.
    unplugged.port = u"COM7"_s;
    QTest::newRow("port not reported") << unplugged << false;
    PortSettings noPort = unusual();
    // An empty port must come back empty, not as the first item in the list.
    noPort.port.clear();
    QTest::newRow("no port chosen yet") << noPort << false;
    PortSettings foreign = unusual();
    // 1234 is neither a listed rate nor CustomRate.
    foreign.baudRate = 1234;
    // Only a cast makes these, but the lists must still leave them alone.
    foreign.parity = QSerialPort::Parity(1);
    foreign.dataBits = QSerialPort::DataBits(9);
    foreign.stopBits = QSerialPort::StopBits(0);
    QTest::newRow("values the lists do not offer") << foreign << false;
}

void tst_SetupDialog::confirmingUnchanged_returnsWhatWasGiven()
{
    QFETCH(PortSettings, current);
    QFETCH(bool, byReturnKey);
    SetupDialog dialog(current, Ports);
    dialog.show();
    // Waits for exposure so the key or mouse event goes to a window that is on screen; Return
    // confirms through the default button.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    if (byReturnKey)
        QTest::keyClick(&dialog, Qt::Key_Return);
    else
        QTest::mouseClick(dialog.findChild<QPushButton *>(u"OK"_s), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.settings(), current);
}

void tst_SetupDialog::cancelling_appliesNone_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << u"Cancel"_s;
    QTest::newRow("Escape") << u"Escape"_s;
    QTest::newRow("frame") << u"frame"_s;
}

void tst_SetupDialog::cancelling_appliesNone()
{
    QFETCH(QString, how);
    SetupDialog dialog(unusual(), Ports);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Every choice differs from unusual(), so any value applied despite cancelling would show up
    // in the last comparison.
    choose(dialog, { u"COM10"_s, u"300"_s, u"5"_s, u"2"_s, u"Odd"_s, u"Software"_s });
    if (how == u"Cancel")
        QTest::mouseClick(dialog.findChild<QPushButton *>(u"Cancel"_s), Qt::LeftButton);
    else if (how == u"Escape")
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else
        dialog.close();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // The settings given at construction come back untouched after any of the three ways of
    // cancelling.
    QCOMPARE(dialog.settings(), unusual());
}

void tst_SetupDialog::captions_labelsAndAccessibleNames()
{
    const SetupDialog dialog(unusual(), Ports);
    QCOMPARE(dialog.windowTitle(), u"Setup"_s);
    const auto *group = dialog.findChild<QGroupBox *>();
    QVERIFY(group);
    // The spaces around the title are part of the expected text.
    QCOMPARE(group->title(), u" Settings "_s);
    for (const auto &[name, caption] : Lists) {
        const QComboBox *box = list(dialog, name);
        QVERIFY2(group->isAncestorOf(box), qPrintable(name));
        QCOMPARE(box->accessibleName(), caption);
        const QList<QLabel *> labels = group->findChildren<QLabel *>();
        // Each list must have a label whose buddy is that list, so clicking the label focuses it.
        const auto label = std::find_if(labels.cbegin(), labels.cend(),
                                        [box](const QLabel *l) { return l->buddy() == box; });
        QVERIFY2(label != labels.cend(), qPrintable(name));
        // The label text equals the caption exactly, so it carries no '&' mnemonic marker.
        QCOMPARE((*label)->text(), caption);
    }
    const auto *ok = dialog.findChild<QPushButton *>(u"OK"_s);
    const auto *cancel = dialog.findChild<QPushButton *>(u"Cancel"_s);
    QCOMPARE(ok->text(), u"OK"_s);
    QCOMPARE(cancel->text(), u"Cancel"_s);
    // Making OK the default is what lets the Return key confirm in the earlier test.
    QVERIFY(ok->isDefault());
    QVERIFY(!cancel->isDefault());
}

void tst_SetupDialog::layout_fixedCentredOnScreen_nothingClipped()
{
    // The longest name a Linux machine is likely to report.
    SetupDialog dialog(unusual(), { u"ttyUSB10"_s });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Equal minimum and maximum sizes mean the user cannot resize the dialog.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint offset = dialog.frameGeometry().center() - screen.center();
    // Compares frame centres, for example a frame centred at (970,548) on a screen centred at
    // (960,540) gives an offset of (10,8) and passes.
    QVERIFY2(qAbs(offset.x()) <= 10 && qAbs(offset.y()) <= 20,
             qPrintable(u"%1,%2 off the centre"_s.arg(offset.x()).arg(offset.y())));

    const QList<QWidget *> controls = dialog.findChildren<QWidget *>();
    for (const QWidget *control : controls) {
        // Hidden widgets and top-level children, such as a combo box's popup, are not laid out
        // inside the dialog and are skipped.
        if (!control->isVisible() || control->isWindow())
            continue;
        // A control smaller than its size hint would clip its text or frame; the message names the
        // offending control.
        QVERIFY2(control->width() >= control->sizeHint().width()
                         && control->height() >= control->sizeHint().height(),
                 qPrintable(control->objectName() + u' ' + control->metaObject()->className()));
    }
    for (const auto &[name, caption] : Lists) {
        const QComboBox *box = list(dialog, name);
        for (int i = 0; i < box->count(); ++i) {
            const int needed = box->fontMetrics().horizontalAdvance(box->itemText(i));
            // Each item must be narrower than the box less 24 pixels; a 120-pixel box allows text
            // up to 95 pixels wide.
            QVERIFY2(needed < box->width() - 24, qPrintable(box->itemText(i)));
        }
    }
}

#ifdef MIRVANE_PANEL
void tst_SetupDialog::virtualPanel_offeredWhileItRuns()
{
    PortSettings current = unusual();
    // Builds a fresh dialog on each call, so the answer reflects the panels running at that
    // moment.
    const auto offered = [&current](const QString &caption) {
        const SetupDialog dialog(current);
        return list(dialog, u"cbPort"_s)->findText(caption) >= 0;
    };

    PanelProcess panel({});
    // The panel's port is an absolute path, which the caption then wraps in parentheses.
    QVERIFY(panel.port().startsWith(u'/'));
    const QString caption = u"виртуальный прибор (%1)"_s.arg(panel.port());
    {
        SetupDialog dialog(current);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QComboBox *ports = list(dialog, u"cbPort"_s);
        // While a panel runs, the current port COM2 is still offered alongside it.
        QVERIFY(ports->findText(u"COM2"_s) >= 0); // the current port, kept
        const int index = ports->findText(caption);
        QVERIFY2(index >= 0, qPrintable(caption));
        ports->setCurrentIndex(index);
        QTest::mouseClick(dialog.findChild<QPushButton *>(u"OK"_s), Qt::LeftButton);
        // Choosing the caption stores the bare path, not the caption text.
        QCOMPARE(dialog.settings().port, panel.port());
        // Carried forward so the later dialogs open with the panel's path as the current port.
        current = dialog.settings();
    }
    {
        const SetupDialog reopened(current);
        // While the panel runs, the stored path is shown under its caption.
        QCOMPARE(list(reopened, u"cbPort"_s)->currentText(), caption);
    }

    QVERIFY(panel.terminate());
    // Once the panel has terminated, its caption is no longer offered.
    QVERIFY(!offered(caption));
    // The port chosen is kept, under its own name now.
    {
        const SetupDialog reopened(current);
        // The stored path falls back to the rule for an unreported current port and is shown as
        // its plain path.
        QCOMPARE(list(reopened, u"cbPort"_s)->currentText(), panel.port());
    }

    // One that could not take its announcement away is not offered either.
    PanelProcess killed({});
    QVERIFY(!killed.port().isEmpty());
    const QString killedCaption = u"виртуальный прибор (%1)"_s.arg(killed.port());
    // Checked before the kill, so the absence afterwards can only come from the kill.
    QVERIFY(offered(killedCaption));
    killed.kill();
    // A killed panel cannot remove its announcement, yet the dialog must still stop offering it.
    QVERIFY(!offered(killedCaption));
}
#endif

// QTEST_MAIN creates the application object the widgets need and runs every private slot as a
// test.
QTEST_MAIN(tst_SetupDialog)
#include "tst_setupdialog.moc"
