/*
 * Writes the configuration's settings image to a file and reads one back. Writing copies the
 * image, zeroes the never-loaded byte ranges and writes through QSaveFile, so the file is replaced
 * only when the whole write commits. Reading insists on exactly SettingsImage::Size bytes and lets
 * findUnconvertibleValue refuse the file before anything changes. It then copies the file's bytes
 * into the configuration's image, except the never-loaded ranges and the zone names, and rebuilds
 * the tables from the file's image.
 */
#include <storage/tabfile.h>

#include <image/imagelayout.h>
#include <messages/messages.h>
#include <model/configuration/configuration.h>
#include <storage/filereading.h>
#include <storage/imageloader.h>
#include <systemerror/systemerror.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

QString shown(const QString &fileName)
{
    return QDir::toNativeSeparators(fileName);
}

// What a file may bring into the image: everything but the bytes that are never loaded
// and the zone names, which the zone rows write back. Written in place: an open makes
// no second image.
void bringIn(SettingsImage &image, const SettingsImage &file)
{
    // Copies the gaps between kept ranges in turn, so NeverLoaded must be in ascending,
    // non-overlapping order and lie wholly before the zone names. With one range 10..19 it copies
    // 0..9, resumes at 20, copies up to the zone names, then copies from the end of the last zone
    // slot to the end of the image.
    const ImageBytes target = image.Whole();
    const QByteArrayView bytes(file.Bytes());
    int from = 0;
    const auto copyUpTo = [&](int end) {
        target.write(from, bytes.sliced(from, end - from));
    };
    for (const ImageLayout::ByteRange &kept : ImageLayout::NeverLoaded) {
        copyUpTo(kept.first);
        from = kept.last + 1;
    }
    copyUpTo(SettingsImage::ZoneNameOffset);
    from = SettingsImage::ZoneNameOffset + SettingsImage::ZoneNameSize * SettingsImage::ZoneSlotCount;
    copyUpTo(SettingsImage::Size);
}

constexpr bool neverLoaded(int first, int last)
{
    // Inclusive ranges overlap when each starts no later than the other ends: 10..19 meets 19..25
    // but not 20..25.
    for (const ImageLayout::ByteRange &kept : ImageLayout::NeverLoaded) {
        if (kept.first <= last && first <= kept.last)
            return true;
    }
    return false;
}
// Checked at compile time: the profile starts and event codes a load refuses lie in bytes a file
// brings, so checking the file tests exactly what would be loaded.
static_assert(!neverLoaded(ImageLayout::DayStarts, ImageLayout::NightStarts + ImageLayout::TimeProfileCount - 1)
                      && !neverLoaded(ImageLayout::EventCodes,
                                      ImageLayout::EventCodes + 2 * ImageLayout::EventCodeCount - 1),
              "the values a load refuses must be ones a file brings");

} // namespace

namespace TabFile {

bool RecordArrayToFile(const SettingsImage &image, const QString &fileName, QString *error)
{
    QByteArray bytes = image.Bytes();
    // Never-loaded bytes go to the file as zeros, whatever the image holds there.
    for (const ImageLayout::ByteRange &range : ImageLayout::NeverLoaded) {
        for (int offset = range.first; offset <= range.last; ++offset)
            bytes[offset] = '\0';
    }
    QSaveFile file(fileName);
    int code = 0;
    // Each step runs only if the one before succeeded; code keeps the failure for the message.
    if (SystemError::attempt([&] { return file.open(QIODevice::WriteOnly); }, code)
        && SystemError::attempt([&] { return file.write(bytes) == bytes.size(); }, code)
        && SystemError::attempt([&] { return file.commit(); }, code))
        return true;
    if (error)
        *error = message(MessageId::FileNotWritten)
                         .arg(shown(fileName), SystemError::describe(file, code));
    return false;
}

std::optional<QByteArray> readImage(const QString &fileName, QString *error)
{
    const std::optional<QByteArray> read = readFileBytes(fileName, SettingsImage::Size, error);
    if (!read)
        return std::nullopt;
    const QByteArray &bytes = *read;
    // A file of any other length is refused; the message gives the actual and the expected size.
    if (bytes.size() != SettingsImage::Size) {
        if (error)
            *error = message(MessageId::NotSettingsFile)
                             .arg(shown(fileName), QString::number(bytes.size()),
                                  QString::number(SettingsImage::Size));
        return std::nullopt;
    }
    return bytes;
}

bool RecordFileToArray(Configuration &config, const QString &fileName, QString *error)
{
    const std::optional<QByteArray> file = readImage(fileName, error);
    if (!file)
        return false;
    // readImage has already ensured the length is exactly SettingsImage::Size.
    return RecordImageToArray(config, *SettingsImage::fromBytes(*file), fileName, error);
}

bool RecordImageToArray(Configuration &config, const SettingsImage &read, const QString &fileName,
                        QString *error)
{
    // The values checked all lie in what a file brings, so the file itself is checked.
    if (const auto problem = ImageLoader::findUnconvertibleValue(read)) {
        if (error)
            *error = message(MessageId::ValueNotReadable)
                             .arg(shown(fileName), problem->value, QString::number(problem->offset),
                                  problem->meaning);
        return false;
    }
    // The tables are filled from the file's image, which supplies the zone names that bringIn
    // leaves untouched in the configuration's image.
    bringIn(config.image(), read);
    ImageLoader::fillTables(config, read);
    return true;
}

} // namespace TabFile
