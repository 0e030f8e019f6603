/*
 * Gives every text shown to a person one MessageId and one catalogue entry at the same position,
 * so message() can fetch a text by indexing Catalogue with the id's value. The order is checked at
 * compile time: inIdOrder compares each entry's id with its index and the catalogue's size with
 * Count, and the static_assert stops the build on any mismatch. Texts keep their %1, %2
 * placeholders; callers fill them with arg(), so each entry's placeholder count is a contract with
 * its callers. A new message needs an enum value and an entry at the same spot, before Count.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstddef>
#include <iterator>

// Every text the program can show a person: in a message box, in a window's place for
// why something stopped, or on the command line; and the reasons that fill their
// placeholders. The manual's table of messages explains each, and a test keeps the two
// alike. Callers fill the placeholders with arg().
enum class MessageId {
    // Files
    FileNotOpened,
    // %1 the file name, %2 the reason; FileNotOpened and FileNotWritten take the same two.
    FileNotRead,
    FileNotWritten,
    // %1 the file, %2 its size in bytes, %3 the size expected.
    NotSettingsFile,
    // Four placeholders: the file, the value, its offset and one more shown in brackets; the text
    // says the settings stayed as before.
    ValueNotReadable,
    // Fills "%1 of profile %2"; DayStart and NightStart are lowercase fragments with no full stop,
    // so they sit inside another text.
    ProfileStartValue,
    DayStart,
    NightStart,
    EventCodeValue,
    NoFactoryFile,
    SaveChanges,
    // The check before writing
    WriteCheckFile,
    WriteCheckPanel,
    // %1 the module, %2 its devices; DisabledModuleDevices takes the same pair.
    UnknownModuleDevices,
    DisabledModuleDevices,
    // %1 the subject, %2 the detector channels, %3 how many fit, %4 the addresses left out.
    TooManyDetectors,
    // %1 the device, %2 its address, %3..%4 the range it missed.
    AddressOutsideLoop,
    DisabledModuleOutputs,
    MissingModuleOutputs,
    OutputOutsideRange,
    // Says the last of two settings of one output is the one written.
    OutputTwice,
    NoInputPair,
    // %3 stands twice; QString::arg replaces every occurrence of the lowest number left, so one
    // arg fills both.
    OutputOverInput,
    // %1 and %2 sit side by side with no space between them.
    ZoneOutputMissing,
    ModuleOutput,
    // The limits 15 and 14 are written into the text, not filled in.
    TelephoneTooLong,
    // %1 the code the panel will get.
    NoDiallingMode,
    // Report and lists
    ReportNotWritten,
    // A lowercase reason, fitting the %2 of a message such as ReportNotWritten.
    PagesNotPainted,
    // %1 the saved report; ends in a question whether to print.
    ReportSavedPrint,
    ReportNotPrinted,
    FolderNotCreated,
    ReplaceLists,
    ListsWritten,
    // %1 the refused lines; RefusedLine has the shape of one: line number and reason.
    ZoneNamesRefused,
    ZoneNamesTaken,
    RefusedLine,
    // From here to NameTooLong: lowercase reasons with no full stop, suited to RefusedLine's %2.
    QuoteNotClosed,
    NoZoneName,
    // %1 the text read, %2 the highest zone number.
    BadZoneNumber,
    // %1 the zone, %2 the line that named it first.
    ZoneNamedTwice,
    NameControlCharacter,
    NameForeignCharacters,
    // %1 the name, %2 the longest allowed.
    NameTooLong,
    // %1 is the count shownLines fills with lines.size() - most.
    MoreLines,
    // The port
    PortNotOpened,
    PortNotChosen,
    // %1 the port, %2 what the system said.
    PortReason,
    PortHeldByAnother,
    PortNoAccess,
    PortOwnerOnly,
    PortGroupSinceLogin,
    // %2 stands twice, once inside a shell command; one arg fills both.
    PortGroupOnly,
    // The reason lineFailure gives when no system number can be trusted.
    PortStopped,
    // %1 the system's text for the lost line, from SystemError::text.
    CableUnplugged,
    // Given when the write timer runs out.
    WriteTimedOut,
    PortClosed,
    // No placeholders; LoadSettings sets it for an unreadable store and for a Custom rate without
    // a number.
    PortSettingsNotLoaded,
    // %1 the key, %2 the stored text, %3 the text of the value taken; storedValue fills all three.
    PortSettingReplaced,
    // Set by StoreSettings when the store cannot be opened for writing or sync fails.
    PortSettingsNotStored,
    // Transfers
    SendFailed,
    // %1 the reason; the four after it add what was cut short.
    LinkLost,
    LinkLostWriting,
    LinkLostVerifying,
    LinkLostReading,
    LinkLostComparing,
    WrongPacket,
    WrongPacketAddress,
    // %1 the block, %2 the number of blocks; the WrongPacket and NoAnswer texts after it take the
    // same pair.
    WrongPacketWriting,
    WrongPacketReading,
    WrongPacketVerifying,
    WrongPacketComparing,
    NoAnswerWriting,
    NoAnswerVerifying,
    NoAnswerReading,
    NoAnswerComparing,
    // %1 the first block from which the panel's memory lacks the new configuration, %2 the total.
    WritingCancelled,
    VerifyingCancelled,
    ReadingCancelled,
    ComparingCancelled,
    // %1 the file, %2 the reason; the text adds that writing did not start.
    SourceNotRead,
    SourceTooShort,
    ReadFileNotCreated,
    ReadFileNotWritten,
    // %1 the differing blocks, %2 how many there are in all.
    VerifyDiffers,
    BackupNotKept,
    BackupFolderNotCreated,
    WorkingModeNotSent,
    WorkingModeNoAnswer,
    // Asks whether to cut the exchange and close.
    CloseDuringExchange,
    // %1 what was running at the time.
    ExchangeCutAtExit,
    // Searching for new devices
    SearchWarning,
    ChooseModule,
    // The range 1..16 is written into the text; BadSearchOptions states the same range.
    TechnologicalAddressRange,
    ModuleSilent,
    PanelSilent,
    // %1 the code that came, written straight after an equals sign.
    UnknownCommand,
    // Editing
    DigitsOnly,
    // Line breaks here are \r, not \n.
    TelephoneKeys,
    NotAnInteger,
    RemoveDevices,
    RemoveOutputs,
    // The command line
    NoCommand,
    UnknownCommandName,
    // %1 the command, %2 the files it needs, %3 the files given.
    WrongFileCount,
    // %1 the command; the text shows the --port option to add.
    PortMissing,
    BadLineNumbers,
    BadSearchOptions,
    JsonNotWritten,
    TraceNotOpened,
    CopyNotRead,
    NoSuchModule,
    ZoneNamesNotWritten,
    Interrupted,
    // What the operating system says
    SystemNotFound,
    SystemPathNotFound,
    SystemNoAccess,
    SystemNoSpace,
    SystemTooLarge,
    SystemReadOnlyDisk,
    SystemIsDirectory,
    SystemNameTooLong,
    SystemBadName,
    SystemBusy,
    SystemTooManyOpenFiles,
    SystemInputOutput,
    SystemNotConnected,
    SystemNotSerialPort,
    SystemNoMemory,
    SystemTimedOut,
    SystemBadParameter,
    SystemTryAgain,
    SystemAborted,
    // %1 and %2 describe a failure none of the texts above names.
    SystemOther,
    // From here on: file-operation texts with no placeholder.
    FileReadError,
    FileWriteError,
    FileResourceError,
    FileNotReplaced,
    FileOpenError,
    FileUnknownError,
    // Must stay last: its value is the number of messages, which inIdOrder checks the catalogue
    // against; it has no entry, so message() must not be given it.
    Count // not a message
};

namespace Messages {

// message() reads only text; id lets inIdOrder check the order.
struct Entry
{
    MessageId id;
    // Views a u"" literal, which lasts as long as the program; message() copies it into a QString.
    QStringView text;
};

// In the order of MessageId.
inline constexpr Entry Catalogue[] = {
    // Files
    { MessageId::FileNotOpened, u"Не удалось открыть файл «%1»: %2" },
    { MessageId::FileNotRead, u"Не удалось прочитать файл «%1»: %2" },
    { MessageId::FileNotWritten, u"Не удалось записать файл «%1»: %2" },
    { MessageId::NotSettingsFile, u"Файл «%1» не является файлом настроек прибора: в нём %2 байт, а должно быть %3." },
    { MessageId::ValueNotReadable,
      u"Файл «%1» не загружен: значение %2 по смещению %3 (%4) не может быть прочитано. Настройки "
      u"остались прежними." },
    { MessageId::ProfileStartValue, u"%1 профиля %2" },
    { MessageId::DayStart, u"начало дня" },
    { MessageId::NightStart, u"начало ночи" },
    { MessageId::EventCodeValue, u"код события %1" },
    { MessageId::NoFactoryFile, u"Не найдено файла заводских настроек!" },
    { MessageId::SaveChanges, u"Сохранить изменения в конфигурации?" },
    // The check before writing
    { MessageId::WriteCheckFile, u"В файл не попадёт:\n\n%1\n\nПродолжить?" },
    { MessageId::WriteCheckPanel, u"В прибор не будет записано:\n\n%1\n\nПродолжить?" },
    { MessageId::UnknownModuleDevices,
      u"Модуль %1: такого модуля нет в списке модулей; его устройства (%2) не будут записаны." },
    { MessageId::DisabledModuleDevices, u"Модуль %1 отключен: его устройства (%2) не будут записаны." },
    { MessageId::TooManyDetectors,
      u"%1: каналов извещателей %2, в прибор поместятся %3; не будут записаны адреса %4." },
    { MessageId::AddressOutsideLoop, u"%1: адрес %2 вне диапазона %3..%4; устройство не будет прочитано из прибора." },
    { MessageId::DisabledModuleOutputs, u"Модуль %1: выходы (%2) не будут записаны, модуль отключен." },
    { MessageId::MissingModuleOutputs, u"Модуль %1: выходы (%2) не будут записаны, модуль отсутствует." },
    { MessageId::OutputOutsideRange, u"%1: выход %2 вне 1..%3 не будет записан." },
    { MessageId::OutputTwice, u"%1: выход %2 задан дважды; записан будет последний." },
    { MessageId::NoInputPair, u"%1: нет пары входов 1 и 2; настройки входов не будут записаны." },
    { MessageId::OutputOverInput, u"%1: выход %2 занимает запись входа %3; настройки входа %3 не будут записаны." },
    { MessageId::ZoneOutputMissing, u"%1%2: назначенный выход (%3) не существует; зона не будет его включать." },
    { MessageId::ModuleOutput, u"модуль %1 выход %2" },
    { MessageId::TelephoneTooLong,
      u"%1: прибор хранит не больше 15 знаков (в тоновом наборе — 14); номер будет прочитан с лишними "
      u"нулями в конце." },
    { MessageId::NoDiallingMode,
      u"Режим дозвона: не выбран ни «ИЛИ», ни «И»; прибор получит код %1, а после чтения поле останется "
      u"пустым." },
    // Report and lists
    { MessageId::ReportNotWritten, u"Не удалось записать отчёт «%1»: %2" },
    { MessageId::PagesNotPainted, u"страницы не удалось нарисовать" },
    { MessageId::ReportSavedPrint, u"Отчёт сохранён: %1\n\nНапечатать его?" },
    { MessageId::ReportNotPrinted, u"Не удалось напечатать отчёт: принтер не принял страницы." },
    { MessageId::FolderNotCreated, u"Не удалось создать папку «%1»: %2" },
    { MessageId::ReplaceLists, u"В папке %1 уже есть %2. Заменить?" },
    { MessageId::ListsWritten, u"Списки записаны в папку %1: %2." },
    { MessageId::ZoneNamesRefused, u"Имена зон не изменены: в файле есть строки, которые нельзя принять.\n\n%1" },
    { MessageId::ZoneNamesTaken, u"Из файла взяты имена зон: %1." },
    { MessageId::RefusedLine, u"Строка %1: %2" },
    { MessageId::QuoteNotClosed, u"кавычка открыта и не закрыта до конца файла" },
    { MessageId::NoZoneName, u"нет имени зоны — номер и имя разделяются знаком «;»" },
    { MessageId::BadZoneNumber, u"номер зоны «%1» — не число от 1 до %2" },
    { MessageId::ZoneNamedTwice, u"зона %1 уже названа в строке %2" },
    { MessageId::NameControlCharacter, u"в имени перевод строки, табуляция или другой управляющий символ" },
    { MessageId::NameForeignCharacters, u"в имени «%1» есть символы, которых прибор не хранит: «%2»" },
    { MessageId::NameTooLong, u"имя «%1» длиннее %2 символов" },
    { MessageId::MoreLines, u"… и ещё %1" },
    // The port
    { MessageId::PortNotOpened, u"Unable to open com port (Error: %1)\n%2" },
    { MessageId::PortNotChosen, u"Порт не выбран: укажите его в настройке COM-порта." },
    { MessageId::PortReason, u"Порт «%1»: %2" },
    { MessageId::PortHeldByAnother,
      u"Порт %1 открыт другой программой (быть может, другим окном Mirvane): закройте её и повторите." },
    { MessageId::PortNoAccess, u"Нет доступа к порту %1." },
    { MessageId::PortOwnerOnly,
      u"Нет доступа к порту %1: он открыт только для пользователя %2. Попросите администратора дать вам "
      u"доступ к нему." },
    { MessageId::PortGroupSinceLogin,
      u"Нет доступа к порту %1: он открыт только для группы %2. Вы уже в ней, но вошли в систему раньше: "
      u"войдите в систему заново." },
    { MessageId::PortGroupOnly,
      u"Нет доступа к порту %1: он открыт только для группы %2. Добавьте себя в неё: sudo usermod -aG %2 "
      u"$USER — и войдите в систему заново." },
    { MessageId::PortStopped, u"порт перестал работать (отсоединён кабель?)" },
    { MessageId::CableUnplugged, u"%1 (отсоединён кабель?)" },
    { MessageId::WriteTimedOut, u"истекло время записи" },
    { MessageId::PortClosed, u"порт закрыт" },
    { MessageId::PortSettingsNotLoaded, u"Failed to load settings" },
    { MessageId::PortSettingReplaced, u"Настройка порта %1 сохранена как «%2» и не читается; взято «%3»." },
    { MessageId::PortSettingsNotStored, u"Failed to store settings" },
    // Transfers
    { MessageId::SendFailed, u"Не удалось передать данные в порт: %1" },
    { MessageId::LinkLost, u"Связь с прибором потеряна: %1" },
    { MessageId::LinkLostWriting, u"Связь с прибором потеряна: %1. Запись прервана." },
    { MessageId::LinkLostVerifying, u"Связь с прибором потеряна: %1. Проверка записи прервана." },
    { MessageId::LinkLostReading,
      u"Связь с прибором потеряна: %1. Чтение прервано. Настройки в программе не изменены." },
    { MessageId::LinkLostComparing, u"Связь с прибором потеряна: %1. Сравнение с прибором прервано." },
    { MessageId::WrongPacket, u"Пришел неверный пакет!" },
    { MessageId::WrongPacketAddress, u"Пришел неверный пакет! Прибор не принял адрес: запись не начата." },
    { MessageId::WrongPacketWriting, u"Пришел неверный пакет! Запись прервана: прибор не подтвердил блок %1 из %2." },
    { MessageId::WrongPacketReading,
      u"Пришел неверный пакет! Чтение прервано на блоке %1 из %2. Настройки в программе не изменены." },
    { MessageId::WrongPacketVerifying,
      u"Пришел неверный пакет! Проверка записи прервана на блоке %1 из %2; записано всё, но не "
      u"проверено." },
    { MessageId::WrongPacketComparing, u"Пришел неверный пакет! Сравнение с прибором прервано на блоке %1 из %2." },
    { MessageId::NoAnswerWriting, u"Прибор не отвечает. Запись прервана на блоке %1 из %2." },
    { MessageId::NoAnswerVerifying,
      u"Прибор не отвечает. Проверка записи прервана на блоке %1 из %2; записано всё, но не проверено." },
    { MessageId::NoAnswerReading,
      u"Прибор не отвечает. Чтение прервано на блоке %1 из %2. Настройки в программе не изменены." },
    { MessageId::NoAnswerComparing, u"Прибор не отвечает. Сравнение с прибором прервано на блоке %1 из %2." },
    { MessageId::WritingCancelled,
      u"Запись отменена: с блока %1 из %2 память прибора не содержит новую конфигурацию." },
    { MessageId::VerifyingCancelled, u"Проверка записи отменена; записано всё, но не проверено." },
    { MessageId::ReadingCancelled, u"Чтение отменено. Настройки в программе не изменены." },
    { MessageId::ComparingCancelled, u"Сравнение с прибором отменено." },
    { MessageId::SourceNotRead, u"Не удалось прочитать файл «%1»: %2. Запись не начата." },
    { MessageId::SourceTooShort, u"Файл «%1» короче образа настроек. Запись не начата." },
    { MessageId::ReadFileNotCreated, u"Не удалось создать файл «%1»: %2. Чтение не начато." },
    { MessageId::ReadFileNotWritten,
      u"Не удалось записать файл «%1»: %2. Чтение прервано. Настройки в программе не изменены." },
    { MessageId::VerifyDiffers,
      u"Проверка записи: прибор хранит не то, что было записано. Отличаются блоки %1 из %2." },
    { MessageId::BackupNotKept, u"Не удалось сохранить резервную копию: %1" },
    { MessageId::BackupFolderNotCreated, u"не удалось создать папку «%1»" },
    { MessageId::WorkingModeNotSent, u"Не удалось передать команду перехода в рабочий режим: %1" },
    { MessageId::WorkingModeNoAnswer, u"Прибор не ответил на команду перехода в рабочий режим." },
    { MessageId::CloseDuringExchange, u"Идёт обмен с прибором. Прервать его и закрыть программу?" },
    { MessageId::ExchangeCutAtExit,
      u"Программа была закрыта во время обмена с прибором (%1), и прибор не подтвердил переход в рабочий "
      u"режим. Прибор мог остаться в режиме программирования с неполной конфигурацией: прочитайте его или "
      u"запишите конфигурацию заново и переведите его в рабочий режим." },
    // Searching for new devices
    { MessageId::SearchWarning,
      u"ВНИМАНИЕ!\n"
      u"Сейчас будет произведен поиск и добавление новых устройств к %1.\n"
      u"Убедитесь, что технологический КЛМ с адресом %2 подключен к линии H3L3-H4L4 ППК, а сам ППК - к "
      u"компьютеру с помощью USB-кабеля!" },
    { MessageId::ChooseModule, u"Выберите модуль, к которому добавлять устройства." },
    { MessageId::TechnologicalAddressRange, u"Диапазон технологического адреса 1..16" },
    { MessageId::ModuleSilent, u"Нет ответа от модуля" },
    { MessageId::PanelSilent, u"Прибор не отвечает!" },
    { MessageId::UnknownCommand, u"Непонятная команда =%1" },
    // Editing
    { MessageId::DigitsOnly, u"Потрібно вводити цифри" },
    { MessageId::TelephoneKeys,
      u"Потрібно вводити цифри або\r \"+\" для встановлення паузи\rчи \"*\" для встановлення пошуку "
      u"сигналу." },
    { MessageId::NotAnInteger, u"«%1» не является целым числом" },
    { MessageId::RemoveDevices, u"Вы действительо хотите удалить выделенные устройства ???" },
    { MessageId::RemoveOutputs, u"Вы действительно хотите удалить выделенные выходы ???" },
    // The command line
    { MessageId::NoCommand, u"Не указана команда." },
    { MessageId::UnknownCommandName, u"Неизвестная команда «%1»." },
    { MessageId::WrongFileCount, u"Команде %1 нужно файлов: %2, а указано: %3." },
    { MessageId::PortMissing, u"Команде %1 нужен порт: --port ПОРТ." },
    { MessageId::BadLineNumbers, u"Скорость и время ожидания задаются положительными числами." },
    { MessageId::BadSearchOptions, u"Команде search нужны --module 1..16 и --seconds больше 0." },
    { MessageId::JsonNotWritten, u"Не удалось вывести JSON: %1" },
    { MessageId::TraceNotOpened, u"Не удалось открыть файл трассировки %1: %2" },
    { MessageId::CopyNotRead, u"Не удалось прочитать «%1»: %2" },
    { MessageId::NoSuchModule, u"Нет модуля с адресом %1." },
    { MessageId::ZoneNamesNotWritten, u"Имена зон не изменены, файл «%1» не записан." },
    { MessageId::Interrupted, u"Прервано, не дождавшись прибора." },
    // What the operating system says
    { MessageId::SystemNotFound, u"Файл не найден" },
    { MessageId::SystemPathNotFound, u"Путь не найден" },
    { MessageId::SystemNoAccess, u"Нет доступа" },
    { MessageId::SystemNoSpace, u"Нет места на диске" },
    { MessageId::SystemTooLarge, u"Файл слишком большой" },
    { MessageId::SystemReadOnlyDisk, u"Диск защищён от записи" },
    { MessageId::SystemIsDirectory, u"Это папка, а не файл" },
    { MessageId::SystemNameTooLong, u"Слишком длинное имя файла" },
    { MessageId::SystemBadName, u"Недопустимое имя файла" },
    { MessageId::SystemBusy, u"Занято другой программой" },
    { MessageId::SystemTooManyOpenFiles, u"Открыто слишком много файлов" },
    { MessageId::SystemInputOutput, u"Ошибка ввода-вывода" },
    { MessageId::SystemNotConnected, u"Устройство не подключено" },
    { MessageId::SystemNotSerialPort, u"Это не последовательный порт" },
    { MessageId::SystemNoMemory, u"Недостаточно памяти" },
    { MessageId::SystemTimedOut, u"Истекло время ожидания" },
    { MessageId::SystemBadParameter, u"Недопустимый параметр" },
    { MessageId::SystemTryAgain, u"Ресурс временно недоступен" },
    { MessageId::SystemAborted, u"Операция прервана" },
    { MessageId::SystemOther, u"Ошибка системы %1 (%2)" },
    { MessageId::FileReadError, u"Ошибка чтения" },
    { MessageId::FileWriteError, u"Ошибка записи" },
    { MessageId::FileResourceError, u"Не хватает ресурсов системы" },
    { MessageId::FileNotReplaced, u"Не удалось заменить файл" },
    { MessageId::FileOpenError, u"Файл не открывается" },
    { MessageId::FileUnknownError, u"Неизвестная ошибка" },
};

// True when each entry's id equals its index and there is one entry per id.
constexpr bool inIdOrder()
{
    for (std::size_t i = 0; i < std::size(Catalogue); ++i) {
        // Example: swapping two entries puts a wrong id at the first of them, and the build stops.
        if (Catalogue[i].id != MessageId(i))
            return false;
    }
    // Catches a catalogue one entry short at the end, which the loop alone would pass.
    return std::size(Catalogue) == std::size_t(MessageId::Count);
}
static_assert(inIdOrder(), "every message once, in the order of MessageId");

} // namespace Messages

// Returns the text for id with its placeholders unfilled.
QString message(MessageId id);

// A list as a message shows it: the first `most` lines, then how many more there are.
QStringList shownLines(const QStringList &lines, int most);
