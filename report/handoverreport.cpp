/*
 * Builds the handover report of a configuration as a ReportContent: a title, facts about the
 * source file and the SHA-256 of its image, then one section per area in fixed order (system,
 * communicator, modules, zones, devices, outputs, inputs, day/night profiles, pre-write check) and
 * a closing signature line. handoverReport creates one CrossReferences and passes it to the
 * writers that link zones, devices, outputs and modules. Each writer reads its tables row by row,
 * trims padded text, shows empty values as a dash and adds blocks in the order they should appear.
 */
#include <report/handoverreport.h>

#include <image/cp1251.h>
#include <image/devicecodes.h>
#include <model/configuration/configuration.h>
#include <model/configuration/crossreferences.h>
#include <storage/writecheck.h>

#include <QCryptographicHash>
#include <QTime>

#include <algorithm>
#include <array>

namespace {

// The dash every writer shows in place of an empty value, an invalid time or an empty list.
const QString none = QStringLiteral("—");

// Names and lookups come padded from the image and the reference lists.
QString trimmed(const QVariant &value)
{
    return Cp1251::withoutTrailingBlanks(value.toString());
}

// Only an empty string becomes the dash, so callers trim padding first.
QString shownOrNone(const QString &text)
{
    return text.isEmpty() ? none : text;
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("да") : QStringLiteral("нет");
}

// The number with the noun in its Russian plural: 1 знак, 2 знака, 5 знаков.
QString counted(int count, const std::array<QString, 3> &forms)
{
    // Russian plural chosen by the last digit and last two digits: 1 and 21 take forms[0], 2–4 and
    // 22 take forms[1], 0, 5–20 and 11–14 take forms[2]; e.g. 21 has last 1 and lastTwo 21, so "21
    // знак", while 12 gives "12 знаков".
    const int lastTwo = count % 100;
    const int last = count % 10;
    const QString &form = last == 1 && lastTwo != 11                                  ? forms[0]
                        : last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14) ? forms[1]
                                                                                     : forms[2];
    return QStringLiteral("%1 %2").arg(count).arg(form);
}

QString timeOfDay(const QVariant &value)
{
    // A value that does not convert to a valid time, such as a null cell, shows as the dash.
    const QTime time = value.toTime();
    return time.isValid() ? time.toString(QStringLiteral("HH:mm")) : none;
}

// An output as "module.output", counted from 1 as the outputs list counts them.
QString outputName(const Configuration &config, const CrossReferences &references, int key)
{
    // A key the cross references cannot place is split by the code itself, thousands as module and
    // remainder plus one as output, so key 3016 shows as "3.17 (нет такого)".
    const std::optional<int> row = references.outputRow(key);
    if (!row)
        return QStringLiteral("%1.%2 (нет такого)").arg(key / 1000).arg(key % 1000 + 1);
    const MemTable &outputs = config.mtReturn();
    // A placed key takes module and offset from the outputs row instead, the offset counted from 1
    // as writeOutputs counts it.
    return QStringLiteral("%1.%2")
            .arg(outputs.rowInteger(*row, OutputField::id_dev))
            .arg(outputs.rowInteger(*row, OutputField::offset) + 1);
}

// One zone row as the report shows it; state, verification and profile already carry the dash, but
// the name is kept unfilled so inUse can test it.
struct Zone
{
    int number = 0;
    QString name;
    QString state;
    QString verification;
    QString profile;
    QList<int> outputKeys; // ascending
    int devices = 0;

    // A zone failing this goes only into the closing note of writeZones, not into its table.
    bool inUse() const { return !name.isEmpty() || devices > 0 || !outputKeys.isEmpty(); }
};

// One Zone per row of the zone table, in table order; outputsOf is asked by row index while
// devicesIn is asked by zone number.
QVector<Zone> zonesOf(const Configuration &config, const CrossReferences &references)
{
    const MemTable &table = config.mtArea();
    QVector<Zone> zones;
    zones.reserve(table.rowCount());
    for (int row = 0; row < table.rowCount(); ++row) {
        Zone zone;
        zone.number = table.rowInteger(row, ZoneField::id);
        zone.name = trimmed(table.rowValue(row, ZoneField::name));
        zone.state = shownOrNone(trimmed(table.rowValue(row, ZoneField::bname)));
        zone.verification = shownOrNone(trimmed(table.rowValue(row, ZoneField::vname)));
        zone.profile = shownOrNone(trimmed(table.rowValue(row, ZoneField::tname)));
        zone.outputKeys = references.outputsOf(row);
        zone.devices = references.devicesIn(zone.number);
        zones << zone;
    }
    return zones;
}

// "1–4, 7, 9–500": the zones a note speaks of, short enough to read.
QString ranges(const QVector<int> &numbers)
{
    QStringList parts;
    for (int i = 0; i < numbers.size();) {
        int j = i;
        // j advances to the last number of the current run; the loop then resumes right after it.
        while (j + 1 < numbers.size() && numbers.at(j + 1) == numbers.at(j) + 1)
            ++j;
        parts << (j == i ? QString::number(numbers.at(i))
                         : QStringLiteral("%1–%2").arg(numbers.at(i)).arg(numbers.at(j)));
        i = j + 1;
    }
    return parts.join(QStringLiteral(", "));
}

// Access codes appear only masked; .at(i) needs each code list to hold at least AdminCodeCount or
// MasterCodeCount entries.
void writeSystem(ReportContent &page, const SystemSettings &s)
{
    page.add(ReportBlock::Kind::Section, QStringLiteral("Конфигурация системы"));
    page.addFacts({
            { QStringLiteral("Информационное сообщение"), shownOrNone(s.edInfMessage.trimmed()) },
            { QStringLiteral("Включить реле \"Пожар\""), yesNo(s.ckbFire) },
            { QStringLiteral("Включить реле \"Неисправность\""), yesNo(s.ckbNeisp) },
            { QStringLiteral("Включить коммуникатор"), yesNo(s.ckbComm) },
            { QStringLiteral("Включить вторую АПК"), yesNo(s.ckbAPK) },
            { QStringLiteral("Повторное включение оповещения"), yesNo(s.ckbNotiv) },
    });
    page.add(ReportBlock::Kind::Subsection, QStringLiteral("Пользователи"));
    QList<QStringList> codes;
    for (int i = 0; i < SystemSettings::AdminCodeCount; ++i)
        codes << QStringList { QStringLiteral("Администраторы"), QStringLiteral("Код доступа %1").arg(i + 1),
                               maskedCode(s.edAdminPass.at(i)) };
    for (int i = 0; i < SystemSettings::MasterCodeCount; ++i)
        codes << QStringList { QStringLiteral("Установщики"), QStringLiteral("Код доступа %1").arg(i + 1),
                               maskedCode(s.edMasterPass.at(i)) };
    page.addTable({ QStringLiteral("Группа"), QStringLiteral("Код"), QStringLiteral("Значение") }, codes);
}

void writeCommunicator(ReportContent &page, const SystemSettings &s, const MemTable &eventCodes)
{
    page.add(ReportBlock::Kind::Section, QStringLiteral("Настройки коммуникатора"));
    // The dialling mode is 0 for ИЛИ and 1 for И; any other value is reported as not chosen.
    const QString mode = s.cbModeAndOr == 0 ? QStringLiteral("ИЛИ")
                       : s.cbModeAndOr == 1 ? QStringLiteral("И")
                                            : QStringLiteral("не выбран");
    page.addFacts({
            { QStringLiteral("Первый регистрационный номер"), shownOrNone(s.edNumReg1) },
            { QStringLiteral("Второй регистрационный номер"), shownOrNone(s.edNumReg2) },
            { QStringLiteral("Первый телефонный номер"), dialledNumber(s.edTelNum1Raw) },
            { QStringLiteral("Второй телефонный номер"), dialledNumber(s.edTelNum2Raw) },
            { QStringLiteral("Режим дозвона"), mode },
            { QStringLiteral("Количество попыток"), shownOrNone(s.edCount) },
            { QStringLiteral("Время первого теста"), QStringLiteral("%1 час %2 мин").arg(s.ud6).arg(s.ud7) },
            { QStringLiteral("Интервал тестов"), QStringLiteral("%1 час").arg(s.ud8) },
    });
    page.add(ReportBlock::Kind::Subsection, QStringLiteral("Коды оповещения (%1)").arg(eventCodes.rowCount()));
    QList<QStringList> rows;
    // Event codes are numbered by row from 1 and their code padded to three digits, so code 7
    // prints as "007".
    for (int row = 0; row < eventCodes.rowCount(); ++row) {
        rows << QStringList { QString::number(row + 1), trimmed(eventCodes.rowValue(row, EventCodeField::name)),
                              QStringLiteral("%1").arg(eventCodes.rowInteger(row, EventCodeField::code), 3, 10,
                                                       QLatin1Char('0')) };
    }
    page.addTable({ QStringLiteral("№"), QStringLiteral("Событие"), QStringLiteral("Код") }, rows);
}

void writeModules(ReportContent &page, const Configuration &config)
{
    const MemTable &modules = config.mtDev();
    int present = 0;
    QList<QStringList> rows;
    for (int row = 0; row < modules.rowCount(); ++row) {
        // Empty module slots still get a row, with type "нет", but are left out of the present
        // count.
        const int type = modules.rowInteger(row, ModuleField::id_name);
        if (type != DeviceCodes::NoModule)
            ++present;
        rows << QStringList { QString::number(modules.rowInteger(row, ModuleField::addr)),
                              type == DeviceCodes::NoModule ? QStringLiteral("нет")
                                                            : trimmed(modules.rowValue(row, ModuleField::name)),
                              shownOrNone(trimmed(modules.rowValue(row, ModuleField::mname))),
                              shownOrNone(trimmed(modules.rowValue(row, ModuleField::tname))),
                              shownOrNone(trimmed(modules.rowValue(row, ModuleField::bname))) };
    }
    // The heading is added after the loop because it carries the count, yet still before the
    // table, since blocks appear in the order they are added.
    page.add(ReportBlock::Kind::Section, QStringLiteral("Модули (%1 из %2)").arg(present).arg(modules.rowCount()));
    page.addTable({ QStringLiteral("Адрес"), QStringLiteral("Тип"), QStringLiteral("Название"), QStringLiteral("Цепь"),
                 QStringLiteral("Состояние") },
               rows);
    page.addFacts({ { QStringLiteral("Адрес технологического модуля"), shownOrNone(config.settings().edAddrKLM) } });
}

void writeZones(ReportContent &page, const Configuration &config, const QVector<Zone> &zones,
                const CrossReferences &references)
{
    QList<QStringList> rows;
    QVector<int> unused;
    // Unused zones are collected by number for the closing note instead of taking a table row.
    for (const Zone &zone : zones) {
        if (!zone.inUse()) {
            unused << zone.number;
            continue;
        }
        QStringList driven;
        // Outputs are named in outputKeys order through outputName, so a key with no output row
        // still appears, marked as missing.
        for (const int key : zone.outputKeys)
            driven << outputName(config, references, key);
        rows << QStringList { QString::number(zone.number), shownOrNone(zone.name), zone.state, zone.verification,
                              zone.profile, QString::number(zone.devices),
                              driven.isEmpty() ? none : driven.join(QStringLiteral(", ")) };
    }
    // The heading counts zones shown against all zones, e.g. "Зоны (12 из 500)".
    page.add(ReportBlock::Kind::Section, QStringLiteral("Зоны (%1 из %2)").arg(rows.size()).arg(zones.size()));
    page.addTable({ QStringLiteral("Зона"), QStringLiteral("Имя"), QStringLiteral("Состояние"),
                 QStringLiteral("Верификация"), QStringLiteral("Профиль"), QStringLiteral("Устройств"),
                 QStringLiteral("Выходы") },
               rows);
    page.add(ReportBlock::Kind::Note, QStringLiteral("Выходы названы номером модуля и номером выхода на нём, "
                                                     "как в списке выходов."));
    // The note appears only when some zone was skipped; unused {4,5,6} gives "Без имени, устройств
    // и выходов: 3 зоны — зоны 4–6.".
    if (!unused.isEmpty())
        page.add(ReportBlock::Kind::Note, QStringLiteral("Без имени, устройств и выходов: %1 — зоны %2.")
                          .arg(counted(unused.size(), { QStringLiteral("зона"), QStringLiteral("зоны"),
                                                        QStringLiteral("зон") }),
                               ranges(unused)));
}

// One sensor row with its sort key and its already formatted cells.
struct Device
{
    int zone;
    int module;
    int address;
    int row; // table order among a device's channels
    QStringList cells;
};

// Devices in zone order, then by module and address; `inZones` picks which side.
QVector<Device> devicesOf(const MemTable &sensors, const CrossReferences &references, bool inZones)
{
    QVector<Device> devices;
    for (int row = 0; row < sensors.rowCount(); ++row) {
        const int zone = sensors.rowInteger(row, SensorField::id_area);
        if ((zone != 0) != inZones)
            continue;
        const int module = sensors.rowInteger(row, SensorField::id_dev);
        const int address = sensors.rowInteger(row, SensorField::addr);
        QStringList cells;
        if (inZones)
            cells << QString::number(zone);
        cells << references.moduleLabel(module) << QString::number(address)
              << shownOrNone(trimmed(sensors.rowValue(row, SensorField::name)))
              << shownOrNone(trimmed(sensors.rowValue(row, SensorField::cname)))
              << shownOrNone(trimmed(sensors.rowValue(row, SensorField::mode)))
              << shownOrNone(trimmed(sensors.rowValue(row, SensorField::snum)))
              << shownOrNone(trimmed(sensors.rowValue(row, SensorField::bname)));
        devices.push_back({ zone, module, address, row, cells });
    }
    // The row index ends the key because std::sort is not stable; with it, channels at one module
    // and address keep their table order.
    std::sort(devices.begin(), devices.end(), [](const Device &a, const Device &b) {
        return std::tie(a.zone, a.module, a.address, a.row) < std::tie(b.zone, b.module, b.address, b.row);
    });
    return devices;
}

void writeDevices(ReportContent &page, const Configuration &config, const CrossReferences &references)
{
    const QStringList titles { QStringLiteral("Модуль"), QStringLiteral("Адрес"), QStringLiteral("Тип"),
                               QStringLiteral("Канал"), QStringLiteral("Режим"), QStringLiteral("Серийный номер"),
                               QStringLiteral("Состояние") };
    // Devices in zones come first, then those outside; both sections and tables are added even
    // when empty, with a count of 0.
    for (const bool inZones : { true, false }) {
        const QVector<Device> devices = devicesOf(config.mtSensor(), references, inZones);
        QList<QStringList> rows;
        rows.reserve(devices.size());
        for (const Device &device : devices)
            rows << device.cells;
        page.add(ReportBlock::Kind::Section, (inZones ? QStringLiteral("Устройства в зонах (%1)") : QStringLiteral("Устройства вне зон (%1)"))
                                .arg(rows.size()));
        page.addTable(inZones ? QStringList { QStringLiteral("Зона") } + titles : titles, rows);
    }
}

// Each output row, in table order, lists the zones driving it, found by its id_return and
// collapsed by ranges; the output number adds one to the offset as outputName does, so zone and
// output sections name outputs alike.
void writeOutputs(ReportContent &page, const Configuration &config, const CrossReferences &references)
{
    const MemTable &outputs = config.mtReturn();
    QList<QStringList> rows;
    for (int row = 0; row < outputs.rowCount(); ++row) {
        const QList<int> driving = references.zonesDriving(outputs.rowInteger(row, OutputField::id_return));
        rows << QStringList { references.moduleLabel(outputs.rowInteger(row, OutputField::id_dev)),
                              QString::number(outputs.rowInteger(row, OutputField::offset) + 1),
                              shownOrNone(trimmed(outputs.rowValue(row, OutputField::vname))),
                              shownOrNone(trimmed(outputs.rowValue(row, OutputField::cname))),
                              shownOrNone(trimmed(outputs.rowValue(row, OutputField::mode))),
                              shownOrNone(trimmed(outputs.rowValue(row, OutputField::bname))),
                              driving.isEmpty() ? none : ranges(driving) };
    }
    page.add(ReportBlock::Kind::Section, QStringLiteral("Выходы (%1)").arg(rows.size()));
    page.addTable({ QStringLiteral("Модуль"), QStringLiteral("Выход"), QStringLiteral("Обозначение"), QStringLiteral("Тип"),
                 QStringLiteral("Режим"), QStringLiteral("Состояние"), QStringLiteral("Зоны") },
               rows);
}

void writeInputs(ReportContent &page, const Configuration &config, const CrossReferences &references)
{
    const MemTable &inputs = config.mtEntrance();
    QList<QStringList> rows;
    for (int row = 0; row < inputs.rowCount(); ++row) {
        // The module label is taken from the input's addr field, not from id_dev as for devices
        // and outputs.
        rows << QStringList { references.moduleLabel(inputs.rowInteger(row, InputField::addr)),
                              QString::number(inputs.rowInteger(row, InputField::num)),
                              shownOrNone(trimmed(inputs.rowValue(row, InputField::bname))),
                              QString::number(inputs.rowInteger(row, InputField::level)),
                              shownOrNone(trimmed(inputs.rowValue(row, InputField::rname))) };
    }
    page.add(ReportBlock::Kind::Section, QStringLiteral("Входы (%1)").arg(rows.size()));
    page.addTable({ QStringLiteral("Модуль"), QStringLiteral("Вход"), QStringLiteral("Состояние"), QStringLiteral("Уровень"),
                 QStringLiteral("Сообщение") },
               rows);

    // Input message texts follow in their own subsection, from a separate table, numbered by their
    // id rather than by row.
    const MemTable &messages = config.mtRepEnt();
    QList<QStringList> texts;
    for (int row = 0; row < messages.rowCount(); ++row)
        texts << QStringList { QString::number(messages.rowInteger(row, MessageField::id)),
                               shownOrNone(trimmed(messages.rowValue(row, MessageField::name))) };
    page.add(ReportBlock::Kind::Subsection, QStringLiteral("Сообщения входов (%1)").arg(texts.size()));
    page.addTable({ QStringLiteral("№"), QStringLiteral("Текст") }, texts);
}

// One row per profile with its day and night start as HH:mm, or the dash when the cell holds no
// valid time.
void writeProfiles(ReportContent &page, const MemTable &profiles)
{
    QList<QStringList> rows;
    for (int row = 0; row < profiles.rowCount(); ++row)
        rows << QStringList { QStringLiteral("Профиль %1").arg(profiles.rowInteger(row, ProfileField::id)),
                              timeOfDay(profiles.rowValue(row, ProfileField::begin_day)),
                              timeOfDay(profiles.rowValue(row, ProfileField::begin_night)) };
    page.add(ReportBlock::Kind::Section, QStringLiteral("Настройка режима ДЕНЬ/НОЧЬ (%1)").arg(rows.size()));
    page.addTable({ QStringLiteral("Профиль"), QStringLiteral("Начало дня"), QStringLiteral("Начало ночи") }, rows);
}

void writeCheck(ReportContent &page, const Configuration &config)
{
    // The heading shows the problem count even when it is 0; with no problems only a note follows,
    // otherwise a table numbered from 1.
    const QStringList problems = WriteCheck::problems(config);
    page.add(ReportBlock::Kind::Section, QStringLiteral("Проверка перед записью (%1)").arg(problems.size()));
    if (problems.isEmpty()) {
        page.add(ReportBlock::Kind::Note, QStringLiteral("Замечаний нет: образ вмещает всю конфигурацию."));
        return;
    }
    QList<QStringList> rows;
    for (int i = 0; i < problems.size(); ++i)
        rows << QStringList { QString::number(i + 1), problems.at(i) };
    page.addTable({ QStringLiteral("№"), QStringLiteral("Что не попадёт в прибор") }, rows);
}

} // namespace

// Turns a stored dial string into readable form: everything from the first D on is dropped, a
// leading E means tone dialling and is removed, digit runs stay together, B becomes a pause, C a
// wait for signal, any other symbol is named; e.g. "E8B495C12D00" gives "8 · пауза · 495 ·
// ожидание сигнала · 12 (тоновый набор)".
QString dialledNumber(const QString &raw)
{
    QString symbols = raw.toUpper();
    const qsizetype end = symbols.indexOf(QLatin1Char('D'));
    if (end >= 0)
        symbols.truncate(end);
    const bool tone = symbols.startsWith(QLatin1Char('E'));
    if (tone)
        symbols.remove(0, 1);
    // As a load reads it: nothing but zeros is no number.
    if (std::all_of(symbols.cbegin(), symbols.cend(), [](QChar c) { return c == QLatin1Char('0'); }))
        return QStringLiteral("не задан");
    // Reaching here means some symbol is not a zero; an empty remainder has already returned "не
    // задан", since all_of holds on an empty range.
    QStringList parts;
    QString digits;
    // Moves the gathered digits into parts and empties the buffer, so a digit run becomes one part
    // and a missing run adds nothing.
    const auto flush = [&] {
        if (!digits.isEmpty())
            parts << std::exchange(digits, QString());
    };
    for (const QChar symbol : std::as_const(symbols)) {
        if (symbol.isDigit()) {
            digits += symbol;
            continue;
        }
        // Each non-digit ends the current digit run before it is shown itself.
        flush();
        if (symbol == QLatin1Char('B'))
            parts << QStringLiteral("пауза");
        else if (symbol == QLatin1Char('C'))
            parts << QStringLiteral("ожидание сигнала");
        else
            parts << QStringLiteral("символ %1").arg(symbol);
    }
    // The last digit run has no following symbol to flush it.
    flush();
    return parts.join(QStringLiteral(" · "))
            + (tone ? QStringLiteral(" (тоновый набор)") : QStringLiteral(" (импульсный набор)"));
}

// Shows one bullet per character and the length in words, e.g. "1234" as four bullets and "(4
// знака)", so the code itself never reaches the report; an empty code reads "не задан".
QString maskedCode(const QString &code)
{
    if (code.isEmpty())
        return QStringLiteral("не задан");
    return QString(code.size(), QChar(0x2022)) + QStringLiteral(" (")
            + counted(int(code.size()), { QStringLiteral("знак"), QStringLiteral("знака"), QStringLiteral("знаков") })
            + QLatin1Char(')');
}

// Assembles the whole report; the order of the calls below is the order of its sections.
ReportContent handoverReport(const Configuration &config, const ReportSource &source)
{
    ReportContent page;
    // The title is stored on the content and also added as its first block.
    page.title = QStringLiteral("Конфигурация прибора «Ворсен-А»");
    page.add(ReportBlock::Kind::Title, page.title);
    // The SHA-256 is taken over source.image as given and shown in lower-case hex; the unsaved
    // flag adds a warning that the named file lacks the current changes.
    page.addFacts({
            { QStringLiteral("Файл"),
              shownOrNone(source.fileName)
                      + (source.unsaved ? QStringLiteral(" (есть несохранённые изменения: файл их не содержит)")
                                        : QString()) },
            { QStringLiteral("SHA-256 образа конфигурации"),
              QString::fromLatin1(QCryptographicHash::hash(source.image, QCryptographicHash::Sha256).toHex()) },
            { QStringLiteral("Составлен"), source.madeAt.toString(QStringLiteral("dd.MM.yyyy HH:mm")) },
    });

    // Built once and shared, so the zone, device, output and input sections all read the same
    // cross references.
    const CrossReferences references(config);
    const QVector<Zone> zones = zonesOf(config, references);
    writeSystem(page, config.settings());
    writeCommunicator(page, config.settings(), config.mtRepComm());
    writeModules(page, config);
    writeZones(page, config, zones, references);
    writeDevices(page, config, references);
    writeOutputs(page, config, references);
    writeInputs(page, config, references);
    writeProfiles(page, config.mtTempType());
    writeCheck(page, config);
    // A blank line for the signatures of whoever hands over and accepts, and the date, closes the
    // report.
    page.add(ReportBlock::Kind::Signatures,
             QStringLiteral("Передал: ______________________    Принял: ______________________    "
                            "Дата: ______________"));
    return page;
}
