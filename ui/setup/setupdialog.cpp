/*
 * Builds a dialog of combo boxes for a serial port and its line settings, each seeded from the
 * given settings. The two public constructors differ only in how the port list is made, and both
 * delegate to the private one. chosen reads every list back, keeping the given value where a list
 * has no selection, and accept stores that in m_result before closing, so a cancelled dialog
 * leaves m_result as given.
 */
#include <ui/setup/setupdialog.h>

#include <link/portsettingtexts.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Wide enough for every offered value and a typical port name in Tahoma 8.
constexpr int ListMinimumWidth = 110;

// A list left without a choice (a value it does not offer) keeps what was there.
template <typename Value>
Value choiceOr(const QComboBox *list, const SettingTexts<Value> &offered, Value kept)
{
    // An index of -1 means nothing is selected, as when the stored value was not found among the
    // texts, so the kept value is returned instead of one looked up.
    return list->currentIndex() < 0 ? kept : offered.valueAt(list->currentIndex());
}

} // namespace

SetupDialog::SetupDialog(const PortSettings &current, QWidget *parent)
    : SetupDialog(current, PortChoices::available(current.port), parent)
{
}

SetupDialog::SetupDialog(const PortSettings &current, const QStringList &portNames, QWidget *parent)
    : SetupDialog(current, PortChoices::choices(portNames, {}, current.port), parent)
{
}

// m_result starts as current, so settings() returns the given values until OK is pressed.
SetupDialog::SetupDialog(const PortSettings &current, const QList<PortChoice> &ports, QWidget *parent)
    : QDialog(parent), m_current(current), m_result(current)
{
    setObjectName(u"SetupDialog"_s);
    setWindowTitle(u"Setup"_s);

    auto *group = new QGroupBox(u" Settings "_s);
    group->setObjectName(u"Settings"_s);
    auto *grid = new QGridLayout(group);
    grid->setColumnMinimumWidth(1, ListMinimumWidth);
    // The port list starts empty with no selection; each item's text is the caption and its data
    // the port name.
    m_port = addList(grid, u"Port"_s, u"cbPort"_s, {}, -1);
    for (const PortChoice &port : ports)
        m_port->addItem(port.caption, port.name);
    // Selects by port name; findData gives -1 for a name not offered, leaving no selection so
    // chosen keeps current.port.
    m_port->setCurrentIndex(m_port->findData(current.port));
    // chosen maps indexes back through these same tables, so a list position stands for the table
    // entry at that position.
    const auto &baudRates = PortSettingTexts::baudRates();
    const auto &dataBits = PortSettingTexts::dataBits();
    const auto &stopBits = PortSettingTexts::stopBits();
    const auto &parities = PortSettingTexts::parities();
    const auto &flowControls = PortSettingTexts::flowControls();
    m_baudRate = addList(grid, u"Baud rate"_s, u"cbBaudRate"_s, baudRates.texts(),
                         baudRates.indexOf(current.baudRate));
    m_dataBits = addList(grid, u"Data bits"_s, u"cbDataBits"_s, dataBits.texts(),
                         dataBits.indexOf(current.dataBits));
    m_stopBits = addList(grid, u"Stop bits"_s, u"cbStopBits"_s, stopBits.texts(),
                         stopBits.indexOf(current.stopBits));
    m_parity = addList(grid, u"Parity"_s, u"cbParity"_s, parities.texts(), parities.indexOf(current.parity));
    m_flowControl = addList(grid, u"Flow control"_s, u"cbFlowControl"_s, flowControls.texts(),
                            flowControls.indexOf(current.flowControl()));

    auto *buttons = new QDialogButtonBox;
    // As the default button, OK takes Enter.
    QPushButton *ok = buttons->addButton(u"OK"_s, QDialogButtonBox::AcceptRole);
    ok->setObjectName(u"OK"_s);
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(u"Cancel"_s, QDialogButtonBox::RejectRole);
    cancel->setObjectName(u"Cancel"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &SetupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SetupDialog::reject);

    auto *layout = new QVBoxLayout(this);
    // Fixes the dialog's size to its layout's size hint.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(group);
    layout->addWidget(buttons);

    // On the screen, not over the main window; a moved dialog is not re-centred by Qt.
    adjustSize();
    const QScreen *screen = parent ? parent->window()->screen() : QGuiApplication::primaryScreen();
    // Puts the dialog's centre on the centre of the screen's free area: a free-area centre at
    // (960, 520) and a dialog rect centred at (150, 100) put the top-left corner at (810, 420).
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
}

QComboBox *SetupDialog::addList(QGridLayout *grid, const QString &caption, const QString &name,
                                const QStringList &values, qsizetype current)
{
    // Each call appends its caption and list on a new row after those already in the grid.
    const int row = grid->rowCount();
    auto *label = new QLabel(caption);
    auto *list = new QComboBox;
    list->setObjectName(name);
    list->setAccessibleName(caption);
    list->addItems(values);
    // A current of -1 leaves the list with no selection.
    list->setCurrentIndex(int(current));
    label->setBuddy(list);
    grid->addWidget(label, row, 0);
    grid->addWidget(list, row, 1);
    return list;
}

PortSettings SetupDialog::chosen() const
{
    PortSettings settings = m_current;
    // The port comes from the item's data, the name, not from its shown caption.
    settings.port = m_port->currentIndex() < 0 ? m_current.port : m_port->currentData().toString();
    settings.baudRate = choiceOr(m_baudRate, PortSettingTexts::baudRates(), m_current.baudRate);
    settings.dataBits = choiceOr(m_dataBits, PortSettingTexts::dataBits(), m_current.dataBits);
    settings.stopBits = choiceOr(m_stopBits, PortSettingTexts::stopBits(), m_current.stopBits);
    settings.parity = choiceOr(m_parity, PortSettingTexts::parities(), m_current.parity);
    settings.setFlowControl(choiceOr(m_flowControl, PortSettingTexts::flowControls(), m_current.flowControl()));
    return settings;
}

void SetupDialog::accept()
{
    // Set before QDialog::accept, so settings() already holds the choice when exec returns.
    m_result = chosen();
    QDialog::accept();
}
