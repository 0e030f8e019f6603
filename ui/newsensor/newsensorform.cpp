/*
 * Shows the devices a panel search finds in a fixed-size modal dialog, with a one-line label under
 * the grid for the reason the search halted. runSearch drives it. It starts the connection's
 * search and arranges for stopSearch to run however the function leaves. It then wires the
 * search's halted and fellSilent signals to the label and blocks in exec until the user closes the
 * dialog. The form is a local object, so its connections end with it.
 */
#include <ui/newsensor/newsensorform.h>

#include <ui/grid/datagrid.h>

#include <exchange/panelconnection.h>
#include <model/configuration/configuration.h>
#include <model/pages/dialoggrids.h>

#include <QGuiApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace {

constexpr int HaltLineHeight = 18;
constexpr int HaltIndent = 4;

} // namespace

TNewSensorForm::TNewSensorForm(Configuration &configuration, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                      | Qt::WindowCloseButtonHint)
{
    setObjectName(u"NewSensorForm"_s);
    setModal(true);
    setFixedSize(ClientWidth, ClientHeight);

    m_found = new DataGrid(DialogGrids::dbgNewSensor(), configuration.mtSensorNew(), this);
    // The grid takes all but the bottom strip the halt label fills: 373 − 18 gives a grid 355
    // pixels high.
    m_found->setGeometry(0, 0, ClientWidth, ClientHeight - HaltLineHeight);

    m_halt = new QLabel(this);
    m_halt->setObjectName(u"lbHalt"_s);
    m_halt->setGeometry(0, ClientHeight - HaltLineHeight, ClientWidth, HaltLineHeight);
    m_halt->setIndent(HaltIndent);
    m_halt->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // On the screen, not over the main window; a moved dialog is not re-centred by Qt.
    const QScreen *screen = parent ? parent->window()->screen() : QGuiApplication::primaryScreen();
    // With no screen found, the dialog keeps the position Qt gives it.
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
}

void TNewSensorForm::showHalt(const QString &reason)
{
    m_halt->setText(reason);
}

void TNewSensorForm::runSearch(PanelConnection &connection, int module, const QString &technologicalAddress,
                               Configuration &configuration, QWidget *parent, std::function<void()> beforeShow)
{
    // A search that did not start leaves no guard to undo and opens no window.
    if (!connection.startSearch(module, technologicalAddress))
        return;
    // The guard is declared before the form, so the form is destroyed first and its slots are
    // disconnected. Only then is the search stopped, on an exception as well.
    const auto stopped = qScopeGuard([&connection] { connection.stopSearch(); });
    DeviceSearch &search = connection.search();
    TNewSensorForm form(configuration, parent);
    // Why the exchange stopped (as a message has told) or that the module fell silent.
    connect(&search, &DeviceSearch::halted, &form, &TNewSensorForm::showHalt);
    connect(&search, &DeviceSearch::fellSilent, &form, &TNewSensorForm::showHalt);
    if (beforeShow)
        beforeShow();
    form.exec();
}
