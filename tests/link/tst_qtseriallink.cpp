/*
 * Tests QtSerialLink against a Linux pseudo-terminal whose far end the test writes to, reads from
 * and closes. Pseudo-terminals have no modem lines, so an ioctl defined in the test keeps DTR and
 * RTS in one process-wide value. Tests reset that value before opening and afterwards check which
 * lines the link left high. Data-driven rows are built with make and settingsFor and checked in
 * four ways: the QSerialPort fields applyPortSettings sets, the termios the device ends up with,
 * byte-exact transfer in both directions, and the exact text of open errors. init creates a fresh
 * pseudo-terminal for each test and turns unexpected warnings into failures; off Linux the class
 * only skips.
 */
#include "unexpectedwarnings.h"

#include <link/qtseriallink.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Lets PortSettings be a QTest data column and pass through QFETCH.
Q_DECLARE_METATYPE(PortSettings)

#ifdef Q_OS_LINUX

#include "pseudoterminal.h"

#include <cerrno>
#include <cstdarg>
#include <dlfcn.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/ioctl.h>
#include <termios.h>

namespace {

// Pseudo-terminals have no modem lines, so the test keeps them: the port's requests for
// DTR and RTS reach the ioctl below before the C library's. A port opens with both high.
struct ModemLines
{
    // Both lines start high. Tests assign this before each open so that an earlier test's changes
    // cannot leak into the check.
    static constexpr int OnOpening = TIOCM_DTR | TIOCM_RTS;
    // A function-local static is set up on first use, so the value is ready even if ioctl runs
    // before other static initialisers.
    static int &lines()
    {
        static int value = OnOpening;
        return value;
    }
};

} // namespace

// Because this definition is in the test binary, calls to ioctl reach it before the C library's.
// The four modem-line requests are answered from ModemLines; every other request goes on to the
// real call.
extern "C" int ioctl(int fd, unsigned long request, ...)
{
    va_list arguments;
    va_start(arguments, request);
    void *const argument = va_arg(arguments, void *);
    va_end(arguments);
    switch (request) {
    case TIOCMGET:
        *static_cast<int *>(argument) = ModemLines::lines();
        return 0;
    case TIOCMSET:
        ModemLines::lines() = *static_cast<const int *>(argument);
        return 0;
    case TIOCMBIS:
        ModemLines::lines() |= *static_cast<const int *>(argument);
        return 0;
    case TIOCMBIC:
        // TIOCMBIC clears only the given bits. For example, with DTR|RTS held and the argument
        // RTS, only DTR stays set.
        ModemLines::lines() &= ~*static_cast<const int *>(argument);
        return 0;
    default:
        break;
    }
    using Ioctl = int (*)(int, unsigned long, ...);
    // RTLD_NEXT finds the next ioctl in lookup order, the C library's. The static means it is
    // looked up once.
    static const auto next = reinterpret_cast<Ioctl>(dlsym(RTLD_NEXT, "ioctl"));
    return next(fd, request, argument);
}

namespace {

// Returns the values 0 to 255 in order, repeated times times, so 16 gives 4096 bytes. Zero and the
// XON and XOFF codes are included, and with flow control off they must pass untouched.
QByteArray everyByteValue(int times)
{
    QByteArray bytes;
    for (int t = 0; t < times; ++t)
        for (int value = 0; value < 256; ++value)
            bytes.append(char(value));
    return bytes;
}

// The four flow-control lines as bits, so tables can list them compactly.
enum Line { Rts = 1, Cts = 2, XonIn = 4, XonOut = 8 };

// lines is a Line bitmask. For example, Rts | Cts sets rtsHandshake and ctsOutputFlow and leaves
// both XON/XOFF flags false.
PortSettings make(int baudRate, int customBaudRate, QSerialPort::DataBits dataBits,
                  QSerialPort::StopBits stopBits, QSerialPort::Parity parity, int lines)
{
    PortSettings settings;
    settings.baudRate = baudRate;
    settings.customBaudRate = customBaudRate;
    settings.dataBits = dataBits;
    settings.stopBits = stopBits;
    settings.parity = parity;
    settings.rtsHandshake = lines & Rts;
    settings.ctsOutputFlow = lines & Cts;
    settings.xonXoffInput = lines & XonIn;
    settings.xonXoffOutput = lines & XonOut;
    return settings;
}

// Only the port and the flow control are set here; every other field keeps its PortSettings
// default.
PortSettings settingsFor(const QString &port)
{
    PortSettings settings;
    settings.port = port;
    settings.setFlowControl(PortSettings::FlowControl::None);
    return settings;
}

// Every open error checked here starts with this text, followed by the errno value, ")" and a
// newline.
const QString OpenFailurePrefix = QStringLiteral("Unable to open com port (Error: ");

} // namespace

// Each slot pairs with a _data table of rows; QTest runs the slot once per row.
class TestQtSerialLink : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void applyPortSettings_data();
    void applyPortSettings();
    void open_settingsReachTheDevice_data();
    void open_settingsReachTheDevice();
    void bytes_passUnchanged_data();
    void bytes_passUnchanged();
    void open_fails_data();
    void open_fails();
    void open_refusedToAnotherUser_data();
    void open_refusedToAnotherUser();
    void open_dropsWhatArrivedWhileClosed();
    void panelGone_closesAndReportsOnce();

private:
    // Replaced in init for every test function, so no test sees bytes or state left by another.
    std::unique_ptr<PseudoTerminal> m_pty;
};

void TestQtSerialLink::init()
{
    // Set before the pseudo-terminal is made, so that warnings raised while creating it also fail
    // the test.
    failOnUnexpectedWarnings();
    m_pty = std::make_unique<PseudoTerminal>();
    QVERIFY(m_pty->isValid());
}

void TestQtSerialLink::cleanup()
{
    m_pty.reset();
}

// Maps each PortSettings row to what the QSerialPort then reports. The flow-control rows fix the
// mapping: RTS or CTS, alone or mixed with XON output, gives HardwareControl, and XON input alone
// gives SoftwareControl.
void TestQtSerialLink::applyPortSettings_data()
{
    QTest::addColumn<PortSettings>("settings");
    QTest::addColumn<int>("baudRate");
    QTest::addColumn<QSerialPort::DataBits>("dataBits");
    QTest::addColumn<QSerialPort::Parity>("parity");
    QTest::addColumn<QSerialPort::StopBits>("stopBits");
    QTest::addColumn<QSerialPort::FlowControl>("flowControl");

    // A default PortSettings must come out as 9600 baud, 8 data bits, no parity, one stop bit and
    // no flow control.
    QTest::newRow("start values")
            << PortSettings() << 9600 << QSerialPort::Data8 << QSerialPort::NoParity
            << QSerialPort::OneStop << QSerialPort::NoFlowControl;
    QTest::newRow("hardware, 7 bits, odd, 2 stop")
            << make(19200, 0, QSerialPort::Data7, QSerialPort::TwoStop,
                    QSerialPort::OddParity, Rts | Cts)
            << 19200 << QSerialPort::Data7 << QSerialPort::OddParity << QSerialPort::TwoStop
            << QSerialPort::HardwareControl;
    QTest::newRow("software, 5 bits, even, 1.5 stop")
            << make(110, 0, QSerialPort::Data5, QSerialPort::OneAndHalfStop,
                    QSerialPort::EvenParity, XonIn | XonOut)
            << 110 << QSerialPort::Data5 << QSerialPort::EvenParity
            << QSerialPort::OneAndHalfStop << QSerialPort::SoftwareControl;
    // The CustomRate marker makes customBaudRate the rate, so 250000 is expected.
    QTest::newRow("custom rate, 6 bits, mark")
            << make(PortSettings::CustomRate, 250000, QSerialPort::Data6, QSerialPort::OneStop,
                    QSerialPort::MarkParity, 0)
            << 250000 << QSerialPort::Data6 << QSerialPort::MarkParity << QSerialPort::OneStop
            << QSerialPort::NoFlowControl;
    // 256000 is given as a plain baudRate, not through CustomRate, and still passes through
    // unchanged.
    QTest::newRow("space, custom flow with rts only")
            << make(256000, 0, QSerialPort::Data8, QSerialPort::OneStop,
                    QSerialPort::SpaceParity, Rts)
            << 256000 << QSerialPort::Data8 << QSerialPort::SpaceParity << QSerialPort::OneStop
            << QSerialPort::HardwareControl;
    // A hardware line mixed with XON output still yields HardwareControl.
    QTest::newRow("custom flow with cts and xon out")
            << make(9600, 0, QSerialPort::Data8, QSerialPort::OneStop,
                    QSerialPort::NoParity, Cts | XonOut)
            << 9600 << QSerialPort::Data8 << QSerialPort::NoParity << QSerialPort::OneStop
            << QSerialPort::HardwareControl;
    QTest::newRow("custom flow with xon in only")
            << make(9600, 0, QSerialPort::Data8, QSerialPort::OneStop,
                    QSerialPort::NoParity, XonIn)
            << 9600 << QSerialPort::Data8 << QSerialPort::NoParity << QSerialPort::OneStop
            << QSerialPort::SoftwareControl;
}

void TestQtSerialLink::applyPortSettings()
{
    QFETCH(PortSettings, settings);
    QFETCH(int, baudRate);
    QFETCH(QSerialPort::DataBits, dataBits);
    QFETCH(QSerialPort::Parity, parity);
    QFETCH(QSerialPort::StopBits, stopBits);
    QFETCH(QSerialPort::FlowControl, flowControl);

    // The port is never opened; only configuration is checked, so the name need not exist.
    settings.port = QStringLiteral("ttyS7");
    QSerialPort port;
    ::applyPortSettings(port, settings);
    QCOMPARE(port.portName(), QStringLiteral("ttyS7"));
    QCOMPARE(port.baudRate(), baudRate);
    QCOMPARE(port.dataBits(), dataBits);
    QCOMPARE(port.parity(), parity);
    QCOMPARE(port.stopBits(), stopBits);
    QCOMPARE(port.flowControl(), flowControl);
}

// Each row gives the termios speed constant, the bits set within the checked c_cflag and c_iflag
// masks, and which of DTR and RTS stay high after opening.
void TestQtSerialLink::open_settingsReachTheDevice_data()
{
    QTest::addColumn<PortSettings>("settings");
    QTest::addColumn<uint>("speed");
    QTest::addColumn<uint>("cflagsOn");
    QTest::addColumn<uint>("iflagsOn");
    QTest::addColumn<int>("linesHigh");

    QTest::newRow("9600, one stop bit, no flow control")
            << make(9600, 0, QSerialPort::Data8, QSerialPort::OneStop,
                    QSerialPort::NoParity, 0)
            << uint(B9600) << 0u << 0u << 0;
    // linesHigh is 0 in the other rows, so opening leaves DTR and RTS low. Under hardware flow
    // control RTS stays high and DTR is still dropped.
    QTest::newRow("19200, odd, two stop bits, hardware") // RTS is the driver's
            << make(19200, 0, QSerialPort::Data7, QSerialPort::TwoStop,
                    QSerialPort::OddParity, Rts | Cts)
            << uint(B19200) << uint(PARODD | CSTOPB | CRTSCTS) << 0u << int(TIOCM_RTS);
    // A custom 38400 must reach the device as the standard B38400. Space parity shows as CMSPAR
    // with PARODD clear.
    QTest::newRow("custom 38400, space, software")
            << make(PortSettings::CustomRate, 38400, QSerialPort::Data8, QSerialPort::OneStop,
                    QSerialPort::SpaceParity, XonIn | XonOut)
            << uint(B38400) << uint(CMSPAR) << uint(IXON | IXOFF) << 0;
}

void TestQtSerialLink::open_settingsReachTheDevice()
{
    QFETCH(PortSettings, settings);
    QFETCH(uint, speed);
    QFETCH(uint, cflagsOn);
    QFETCH(uint, iflagsOn);
    QFETCH(int, linesHigh);

    settings.port = m_pty->portPath();
    QtSerialLink link;
    QString error;
    // Restores the opening state, since an earlier row's open may have lowered lines.
    ModemLines::lines() = ModemLines::OnOpening;
    QVERIFY2(link.open(settings, &error), qPrintable(error));
    // Only DTR and RTS are compared, so other modem bits cannot affect the result.
    QCOMPARE(ModemLines::lines() & (TIOCM_DTR | TIOCM_RTS), linesHigh);

    // Linux pseudo-terminals force 8 bits without parity, so only these flags show.
    const termios tio = m_pty->portTermios();
    QCOMPARE(uint(cfgetospeed(&tio)), speed);
    QCOMPARE(uint(tio.c_cflag & (PARODD | CMSPAR | CSTOPB | CRTSCTS)), cflagsOn);
    QCOMPARE(uint(tio.c_iflag & (IXON | IXOFF)), iflagsOn);
}

// Both directions are covered, once with 256 bytes and once with 4096.
void TestQtSerialLink::bytes_passUnchanged_data()
{
    QTest::addColumn<bool>("fromPanel");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("to the panel, every byte value") << false << everyByteValue(1);
    QTest::newRow("to the panel, every byte value 16 times") << false << everyByteValue(16);
    QTest::newRow("from the panel, every byte value") << true << everyByteValue(1);
    QTest::newRow("from the panel, every byte value 16 times") << true << everyByteValue(16);
}

void TestQtSerialLink::bytes_passUnchanged()
{
    QFETCH(bool, fromPanel);
    QFETCH(QByteArray, bytes);

    QtSerialLink link;
    QString error;
    QVERIFY2(link.open(settingsFor(m_pty->portPath()), &error), qPrintable(error));
    QVERIFY(link.isOpen());

    if (fromPanel) {
        QByteArray received;
        // One write may arrive in several batches, so batches are appended until the sizes match.
        // An empty batch fails the test.
        connect(&link, &SerialLink::received, this, [&](const QByteArray &batch) {
            QVERIFY(!batch.isEmpty());
            received += batch;
        });
        QVERIFY(m_pty->write(bytes));
        // QTRY_COMPARE runs the event loop while waiting, which lets the link read and emit
        // received.
        QTRY_COMPARE(received.size(), bytes.size());
        QCOMPARE(received, bytes);
    } else {
        // write returns before the bytes leave. written arrives later from the event loop, and
        // only then is the far end read.
        QSignalSpy written(&link, &SerialLink::written);
        QVERIFY2(link.write(bytes, &error), qPrintable(error));
        QVERIFY(written.wait());
        QCOMPARE(m_pty->read(bytes.size()), bytes);
    }
}

// The "pty" row makes the open fail because a holder link already has the port. The "{dir}" rows
// point at a folder and at a regular file inside it.
void TestQtSerialLink::open_fails_data()
{
    // "pty": the pseudo-terminal, already held by another link; "{dir}": a test folder
    QTest::addColumn<QString>("port");
    // The errno value expected in the message prefix.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("advice"); // a line after the reason; "{port}" is the port

    QTest::newRow("missing device") << "/dev/mirvane-no-such-port" << ENOENT << "Файл не найден" << QString();
    // An empty name is reported with ENOENT, using a reason of its own and no port name.
    QTest::newRow("empty port name") << QString() << ENOENT << "Порт не выбран: укажите его в настройке COM-порта."
                                     << QString();
    // Only the busy case adds a line of advice, with the port filled in for {port}.
    QTest::newRow("port in use") << "pty" << EBUSY << "Занято другой программой"
                                 << "Порт {port} открыт другой программой (быть может, другим окном Mirvane): "
                                    "закройте её и повторите.";
    QTest::newRow("a folder") << "{dir}" << EISDIR << "Это папка, а не файл" << QString();
    // A regular file opens but is not a terminal, so ENOTTY is expected.
    QTest::newRow("not a serial port") << "{dir}/file" << ENOTTY << "Это не последовательный порт" << QString();
}

void TestQtSerialLink::open_fails()
{
    QFETCH(QString, port);
    QFETCH(int, code);
    QFETCH(QString, reason);
    QFETCH(QString, advice);

    // Declared for every row so that, in the "pty" row, it keeps the port held until the failing
    // open below has run.
    QtSerialLink holder;
    if (port == QLatin1String("pty")) {
        port = m_pty->portPath();
        QString error;
        QVERIFY2(holder.open(settingsFor(port), &error), qPrintable(error));
    }
    // The folder and file are created for every row. Opening the QFile for writing is what creates
    // "{dir}/file".
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("file")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The substitution happens only after the temporary folder exists, so its path is known.
    port.replace(QLatin1String("{dir}"), dir.path());

    QtSerialLink link;
    QString error;
    QVERIFY(!link.open(settingsFor(port), &error));
    QVERIFY(!link.isOpen());
    // The port is named, so that a wrong choice shows; none is when none was chosen.
    const QString named = port.isEmpty() ? reason : QStringLiteral("Порт «%1»: %2").arg(port, reason);
    advice.replace(QLatin1String("{port}"), port);
    // The full layout is prefix, code, ")", newline, the named reason, and the advice on one more
    // line only when there is any.
    QCOMPARE(error, OpenFailurePrefix + QString::number(code) + QStringLiteral(")\n") + named
                     + (advice.isEmpty() ? QString() : QLatin1Char('\n') + advice));
}

// Each row gives the mode set on the pseudo-terminal, whether this root process holds it open, the
// errno expected and the full message after the prefix.
void TestQtSerialLink::open_refusedToAnotherUser_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("held"); // by this process, root
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message"); // "{port}" is the port

    // Mode 0660 with group dialout means a user outside the group gets EACCES, plus advice to join
    // the group.
    QTest::newRow("not in the group")
            << 0660 << false << EACCES
            << "Порт «{port}»: Нет доступа\nНет доступа к порту {port}: он открыт только для группы dialout. "
               "Добавьте себя в неё: sudo usermod -aG dialout $USER — и войдите в систему заново.";
    // The holder's lock file turns the user away after calls that leave a number of their own
    // (EPERM from asking after root's process): the user may use the device, so it is held.
    QTest::newRow("held by another program")
            << 0666 << true << EBUSY
            << "Порт «{port}»: Занято другой программой\nПорт {port} открыт другой программой (быть может, "
               "другим окном Mirvane): закройте её и повторите.";
}

void TestQtSerialLink::open_refusedToAnotherUser()
{
    QFETCH(int, mode);
    QFETCH(bool, held);
    QFETCH(int, code);
    QFETCH(QString, message);

    // Only root can change the device's owner and group, and only root can switch the child to
    // another user.
    if (geteuid() != 0)
        QSKIP("only root can hand the port to root:dialout and open it as another user");
    const group *dialout = getgrnam("dialout");
    if (!dialout)
        QSKIP("the system has no dialout group");
    const QString port = m_pty->portPath();
    const QByteArray path = QFile::encodeName(port);
    // The owner becomes root and the group dialout, so the mode alone decides whether the child
    // may open it.
    QCOMPARE(::chown(path.constData(), 0, dialout->gr_gid), 0);
    QCOMPARE(::chmod(path.constData(), mode_t(mode)), 0);
    QtSerialLink holder;
    QString error;
    if (held)
        QVERIFY2(holder.open(settingsFor(port), &error), qPrintable(error));

    // A child that has become "nobody", not in dialout, opens the port and tells what it got.
    int pipeEnds[2];
    QCOMPARE(::pipe(pipeEnds), 0);
    // The open is tried in a child with another identity, while the parent keeps the holder link
    // open.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::close(pipeEnds[0]);
        constexpr uid_t Nobody = 65534;
        QByteArray told = "could not become nobody";
        // Supplementary groups are dropped first, then the group ids, then the user ids, because
        // once the user ids are no longer root the group ids cannot be changed.
        if (::setgroups(0, nullptr) == 0 && ::setresgid(Nobody, Nobody, Nobody) == 0
            && ::setresuid(Nobody, Nobody, Nobody) == 0) {
            QtSerialLink link;
            QString refusal;
            // The child reports "opened" or the refusal text in UTF-8 over the pipe.
            told = link.open(settingsFor(port), &refusal) ? QByteArray("opened") : refusal.toUtf8();
        }
        // _exit skips the inherited exit handlers. A short write gives exit status 1, which the
        // parent treats as a failure.
        const ssize_t written = ::write(pipeEnds[1], told.constData(), size_t(told.size()));
        ::_exit(written == told.size() ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    QByteArray told;
    char chunk[1024];
    // Reads until end of file, which comes only after the child exits. The parent has already
    // closed its own write end, because otherwise read would never end.
    for (ssize_t n; (n = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0;)
        told.append(chunk, n);
    ::close(pipeEnds[0]);
    int status = 0;
    // The child is reaped and must exit with 0, so a crash or a lost message cannot pass as an
    // empty message.
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    message.replace(QLatin1String("{port}"), port);
    QCOMPARE(QString::fromUtf8(told), OpenFailurePrefix + QString::number(code) + QStringLiteral(")\n") + message);
}

// Bytes that reach the device while the link is closed must not be delivered after it reopens.
void TestQtSerialLink::open_dropsWhatArrivedWhileClosed()
{
    QtSerialLink link;
    QString error;
    QVERIFY2(link.open(settingsFor(m_pty->portPath()), &error), qPrintable(error));
    link.close();
    // A late reply to a frame sent before the port was closed.
    const QByteArray late = QByteArray::fromHex("c60107080000" "43");
    QVERIFY(m_pty->write(late));
    // Waits until the bytes sit on the port side, so they are really pending when the link
    // reopens.
    QVERIFY(m_pty->portHolds(late.size()));

    QByteArray received;
    connect(&link, &SerialLink::received, this, [&received](const QByteArray &batch) { received += batch; });
    // The handler is connected before the reopen, so anything delivered on reopening would be
    // counted.
    QVERIFY2(link.open(settingsFor(m_pty->portPath()), &error), qPrintable(error));
    const QByteArray answer = QByteArray::fromHex("c60109010030c01f" "98");
    QVERIFY(m_pty->write(answer));
    QTRY_COMPARE(received.size(), answer.size());
    // Equality with the answer alone shows the late bytes were discarded, not delivered ahead of
    // it.
    QCOMPARE(received, answer);
}

// Closing the far end hangs up the line; the link must close and emit failed exactly once.
void TestQtSerialLink::panelGone_closesAndReportsOnce()
{
    QtSerialLink link;
    QString error;
    QVERIFY2(link.open(settingsFor(m_pty->portPath()), &error), qPrintable(error));
    QSignalSpy failed(&link, &SerialLink::failed);

    m_pty->closeMaster();
    QTRY_COMPARE(failed.count(), 1);
    // Delivers any queued events, so that a second, queued failed would be counted before the
    // check.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(failed.count(), 1);
    QVERIFY(!link.isOpen());
    // The hung-up line reads as ended without a number of its own; whatever number an
    // earlier call left behind must not be shown as the reason.
    QCOMPARE(failed.first().first().toString(), QStringLiteral("порт перестал работать (отсоединён кабель?)"));
}

#else

// Pseudo-terminals stand in for the panel; only Linux is set up for them here.
class TestQtSerialLink : public QObject
{
    Q_OBJECT

private slots:
    // Skipping in initTestCase skips every test in the class.
    void initTestCase() { QSKIP("needs Linux pseudo-terminals"); }
};

#endif

// QCoreApplication supplies the event loop that the link's signals and QTRY waits depend on.
QTEST_GUILESS_MAIN(TestQtSerialLink)
#include "tst_qtseriallink.moc"
