#pragma once

class Notifier;
class PanelConnection;
class QSessionManager;
class QWidget;
class UserOptions;

#include <functional>

// How the program ends while it talks to the panel. Whoever ends it (the window's close,
// the progress window's, the desktop session, a signal), an exchange under way is first
// ended as Esc ends it, so that the panel is sent back to work; one that could not be is
// told at the next start.
class ExitGuard
{
public:
    ExitGuard(QWidget *window, PanelConnection &connection, const UserOptions &options, Notifier &notifier);

    // Before the window closes: asks whether to end an exchange under way, and ends it.
    // False when the user chose to let it run.
    bool exchangeEnded();
    // With no one to ask.
    void endExchange();
    // The desktop session ends: as a close where the session lets the user be asked,
    // otherwise without a question; `unsavedSettled` asks about unsaved changes.
    void commitData(QSessionManager &manager, const std::function<bool()> &unsavedSettled);
    // At start: what the last exit could not end cleanly.
    void tellLastExit();

private:
    QWidget *m_window;
    PanelConnection &m_connection;
    const UserOptions &m_options;
    Notifier &m_notifier;
};
