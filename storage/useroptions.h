#pragma once

#include <QString>

#include <memory>

class QSettings;

// The program's own options, kept per user: whether a write is checked, and the folder the
// file dialogs open in (where the user last chose something).
class UserOptions
{
public:
    // The user's store, or an INI file instead when `iniFileName` is not empty.
    explicit UserOptions(QString iniFileName = QString());

    bool verifyAfterWrite() const;
    void setVerifyAfterWrite(bool verify) const;

    // An exchange the program ended with could not be ended cleanly: the next start tells it.
    void rememberExchangeCutAtExit(const QString &exchange) const;
    // What was remembered, once: it is forgotten as it is taken.
    QString takeExchangeCutAtExit() const;

    QString lastFolder() const;
    void rememberFolder(const QString &folder) const;
    void rememberFolderOf(const QString &fileName) const;

private:
    std::unique_ptr<QSettings> store() const;

    QString m_iniFileName;
};
