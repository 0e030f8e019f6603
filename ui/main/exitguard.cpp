/*
 * Ends a running panel exchange on every way out. exchangeEnded asks first, endExchange does not,
 * and commitData chooses between them by whether the session allows interaction. tellLastExit
 * reports, at the next start, an exchange that endExchange could not end, through a name kept in
 * the user options.
 */
#include <ui/main/exitguard.h>

#include <exchange/panelconnection.h>
#include <messages/messages.h>
#include <model/configuration/notifier.h>
#include <storage/useroptions.h>
#include <ui/main/questions.h>

#include <QSessionManager>

ExitGuard::ExitGuard(QWidget *window, PanelConnection &connection, const UserOptions &options, Notifier &notifier)
    : m_window(window), m_connection(connection), m_options(options), m_notifier(notifier)
{
}

bool ExitGuard::exchangeEnded()
{
    if (!m_connection.isExchanging())
        return true;
    if (!Questions::askYesNo(m_window, QMessageBox::Question, QStringLiteral("CloseDuringExchange"),
                             message(MessageId::CloseDuringExchange)))
        return false;
    endExchange();
    return true;
}

void ExitGuard::endExchange()
{
    // Taken before ending, so it can be stored if ending fails.
    const QString exchange = m_connection.exchangeName();
    if (!m_connection.endExchange())
        m_options.rememberExchangeCutAtExit(exchange);
}

void ExitGuard::commitData(QSessionManager &manager, const std::function<bool()> &unsavedSettled)
{
    // Without interaction, the exchange is ended silently and the session is never cancelled.
    if (!manager.allowsInteraction()) {
        endExchange();
        return;
    }
    // Unsaved changes are asked about only when the exchange question did not stop the exit.
    const bool settled = exchangeEnded() && unsavedSettled();
    // Interaction is released before a possible cancel.
    manager.release();
    if (!settled)
        manager.cancel();
}

void ExitGuard::tellLastExit()
{
    // An empty name means the last exit ended cleanly, and nothing is shown.
    const QString exchange = m_options.takeExchangeCutAtExit();
    if (!exchange.isEmpty())
        m_notifier.warning(message(MessageId::ExchangeCutAtExit).arg(exchange));
}
