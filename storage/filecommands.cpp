/*
 * Moves whole configurations between files and the in-memory tables and reports failures through
 * the Notifier. Both opening paths run a loader inside one update of the zone table. The tables
 * are filled from the image only if the loader succeeded, and the code then either announces the
 * replacement or warns with the loader's error. Saving writes the current image as it stands;
 * ConfigurationDocument::save builds the image before calling saveFile.
 */
#include <storage/filecommands.h>

#include <messages/messages.h>
#include <model/configuration/configuration.h>
#include <model/configuration/notifier.h>
#include <storage/imagebuilder.h>
#include <storage/imageloader.h>
#include <storage/tabfile.h>

#include <QDir>
#include <QFileInfo>

FileCommands::FileCommands(Configuration &config, Notifier &notifier)
    : m_config(config), m_notifier(notifier)
{
}

bool FileCommands::openFile(const QString &fileName)
{
    return open([&](QString *error) { return TabFile::RecordFileToArray(m_config, fileName, error); });
}

bool FileCommands::openImage(const SettingsImage &image, const QString &name)
{
    return open([&](QString *error) { return TabFile::RecordImageToArray(m_config, image, name, error); });
}

bool FileCommands::open(const std::function<bool(QString *error)> &load)
{
    MemTable &zones = m_config.mtArea();
    // beginUpdate is matched by the endUpdate below on success and on failure alike.
    zones.beginUpdate();
    QString error;
    const bool loaded = load(&error);
    if (loaded) {
        // The file was checked before anything changed, so this stage cannot refuse.
        ImageLoader::FillByDataFromMemory(m_config);
        // The zone cursor is reset to the first row only after a successful fill.
        zones.first();
    }
    zones.endUpdate();
    // The module table's cursor moves to its first row whether or not the load succeeded.
    m_config.mtDev().first();
    if (loaded)
        emit m_config.notices().replaced();
    else
        m_notifier.warning(error);
    return loaded;
}

void FileCommands::buildImage()
{
    ImageBuilder::build(m_config);
}

bool FileCommands::saveFile(const QString &fileName)
{
    QString error;
    if (TabFile::RecordArrayToFile(m_config.image(), fileName, &error))
        return true;
    m_notifier.warning(error);
    return false;
}

QString FileCommands::factoryFilePath(const QString &applicationDir)
{
    // Resolved against the application folder, not the current directory.
    return QDir(applicationDir).filePath(QStringLiteral("adjustments/заводские.tab"));
}

bool FileCommands::restoreFactorySettings(const QString &applicationDir)
{
    const QString path = factoryFilePath(applicationDir);
    // A missing file gives an information message rather than a warning, and nothing is loaded.
    if (!QFileInfo::exists(path)) {
        m_notifier.information(message(MessageId::NoFactoryFile));
        return false;
    }
    return openFile(path);
}
