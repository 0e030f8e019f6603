/*
 * Keeps per-user options in QSettings. store() opens a fresh settings object for every read and
 * write, so the only state held between calls is the INI path. Each option has its own key in the
 * Options group, and reads fall back to a default when the key is absent.
 */
#include <storage/useroptions.h>

#include <QFileInfo>
#include <QSettings>

namespace {

const QString VerifyAfterWriteKey = QStringLiteral("Options/VerifyAfterWrite");
const QString LastFolderKey = QStringLiteral("Options/LastFolder");
const QString ExchangeCutKey = QStringLiteral("Options/ExchangeCutAtExit");

} // namespace

UserOptions::UserOptions(QString iniFileName) : m_iniFileName(std::move(iniFileName)) { }

// Read afresh each time, so that two windows of the program leave each other's choices be.
std::unique_ptr<QSettings> UserOptions::store() const
{
    if (!m_iniFileName.isEmpty())
        return std::make_unique<QSettings>(m_iniFileName, QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Mirvane"),
                                       QStringLiteral("Options"));
}

bool UserOptions::verifyAfterWrite() const
{
    // Returns true when the key was never written, so writes are checked until the user turns this
    // off.
    return store()->value(VerifyAfterWriteKey, true).toBool();
}

void UserOptions::setVerifyAfterWrite(bool verify) const
{
    store()->setValue(VerifyAfterWriteKey, verify);
}

void UserOptions::rememberExchangeCutAtExit(const QString &exchange) const
{
    store()->setValue(ExchangeCutKey, exchange);
}

QString UserOptions::takeExchangeCutAtExit() const
{
    const std::unique_ptr<QSettings> options = store();
    const QString exchange = options->value(ExchangeCutKey).toString();
    // The key is removed through the same object that read it, so a second call returns an empty
    // string.
    options->remove(ExchangeCutKey);
    return exchange;
}

QString UserOptions::lastFolder() const
{
    return store()->value(LastFolderKey).toString();
}

void UserOptions::rememberFolder(const QString &folder) const
{
    if (!folder.isEmpty())
        store()->setValue(LastFolderKey, folder);
}

void UserOptions::rememberFolderOf(const QString &fileName) const
{
    // Stores the file's directory as an absolute path, e.g. /data/site.bin gives /data.
    if (!fileName.isEmpty())
        rememberFolder(QFileInfo(fileName).absolutePath());
}
