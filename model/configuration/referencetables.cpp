/*
 * Builds nine fixed tables of key and label rows, each with a name, and returns them from one
 * shared object. The object is constructed on the first call to instance and reused after that.
 * channelTypes and sensorTypes share the run of sixteen analogue loop rows that analogueLoops
 * makes, and both end with the same four keys, 193 to 196. Every sensor row has a short label; no
 * channel row has one.
 */
#include <model/configuration/referencetables.h>

namespace {

QVector<ReferenceTable::Row> analogueLoops(const QString &prefix, bool withShortLabel)
{
    QVector<ReferenceTable::Row> rows;
    // Loop n gets key 15 + n, so the keys run from 16 to 31. They follow the five fixed channel
    // rows and the thirteen fixed sensor rows, and stay below 193. Example: loop 1 is key 16,
    // labelled prefix + "1", and with a short label also "ШС1".
    for (int loop = 1; loop <= 16; ++loop) {
        const QString number = QString::number(loop);
        rows.append({ 15 + loop, prefix + number,
                      withShortLabel ? QStringLiteral("ШС") + number : QString() });
    }
    return rows;
}

QVector<ReferenceTable::Row> channelTypes()
{
    QVector<ReferenceTable::Row> rows {
        { 1, QStringLiteral("Дымовой оптический"), {} },
        { 2, QStringLiteral("Тепловой "), {} },
        { 3, QStringLiteral("Тепловой диффер."), {} },
        { 4, QStringLiteral("Ручной"), {} },
        { 5, QStringLiteral("Сирена"), {} },
    };
    // Channel rows carry no short label, so the loops are added without one.
    rows += analogueLoops(QStringLiteral("Аналоговый  ШС"), false);
    rows += {
        { 193, QStringLiteral("Выход без контроля"), {} },
        { 194, QStringLiteral("Вход"), {} },
        { 195, QStringLiteral("Выход с контролем"), {} },
        { 196, QStringLiteral("Выход пожаротушения"), {} },
    };
    return rows;
}

QVector<ReferenceTable::Row> sensorTypes()
{
    QVector<ReferenceTable::Row> rows {
        { 1, QStringLiteral("Дымовой оптический"), QStringLiteral("ЛОР-1") },
        { 2, QStringLiteral("Тепловой"), QStringLiteral("ЛОР-2") },
        { 3, QStringLiteral("Ручной"), QStringLiteral("ЛОР-3") },
        { 4, QStringLiteral("Комбинированный"), QStringLiteral("ЛОР-4") },
        { 5, QStringLiteral("Адресная метка КВ-1"), QStringLiteral("КВ-1") },
        { 6, QStringLiteral("Адресная метка КВ-3"), QStringLiteral("КВ-3") },
        { 7, QStringLiteral("Адресная метка КВ-3"), QStringLiteral("КВ-3") },
        { 8, QStringLiteral("Адресная сирена"), QStringLiteral("СИРЕНА") },
        { 9, QStringLiteral("ППКП Ворсен - 8П"), QStringLiteral("Ворсен-8П") },
        { 10, QStringLiteral("ППКП Ворсен - 16П"), QStringLiteral("Ворсен-16П") },
        { 11, QStringLiteral("ППКП Ворсен - 4П"), QStringLiteral("Ворсен-4П") },
        { 12, QStringLiteral("ЗНК - 8"), QStringLiteral("ЗНК-8") },
        { 13, QStringLiteral("ПУиЗ Ворсен - 1"), QStringLiteral("Ворсен-1") },
    };
    // Here each loop also gets a short label.
    rows += analogueLoops(QStringLiteral("Аналоговый ШС"), true);
    rows += {
        { 193, QStringLiteral("Выход без контроля"), QStringLiteral("Выход") },
        { 194, QStringLiteral("Вход"), QStringLiteral("Вход") },
        { 195, QStringLiteral("Выход с контролем"), QStringLiteral("КВ-3") },
        { 196, QStringLiteral("Выход пожаротушения"), QStringLiteral("Выход пож.") },
    };
    return rows;
}

} // namespace

// Keys do not always count from 0: mtDevType uses only 2 and 3.
ReferenceTables::ReferenceTables()
    : mtBeing(QStringLiteral("mtBeing"),
              { { 0, QStringLiteral("Подкл."), {} }, { 1, QStringLiteral("Откл."), {} } }),
      mtVeriff(QStringLiteral("mtVeriff"),
               { { 0, QStringLiteral("Без верификации"), {} },
                 { 1, QStringLiteral("Повторная сработка"), {} },
                 { 2, QStringLiteral("Два извещателя"), {} } }),
      mtTemp(QStringLiteral("mtTemp"),
             { { 0, QStringLiteral("Отключен"), {} },
               { 1, QStringLiteral("Профиль 1"), {} },
               { 2, QStringLiteral("Профиль 2"), {} },
               { 3, QStringLiteral("Профиль 3"), {} },
               { 4, QStringLiteral("Профиль 4"), {} } }),
      mtMode(QStringLiteral("mtMode"),
             { { 0, QStringLiteral("Пожар"), {} },
               { 1, QStringLiteral("Пожаротушение"), {} },
               { 2, QStringLiteral("Оповещение"), {} } }),
      mtDevType(QStringLiteral("mtDevType"),
                { { 2, QStringLiteral("КЛМ"), {} }, { 3, QStringLiteral("КВ-8"), {} } }),
      mtTypeChain(QStringLiteral("mtTypeChain"),
                  { { 0, QStringLiteral("кольцевая цепь"), {} },
                    { 1, QStringLiteral("радиальная цепь"), {} } }),
      mtTypeMode(QStringLiteral("mtTypeMode"),
                 { { 0, QStringLiteral("A1    ( 65 C )"), {} },
                   { 1, QStringLiteral("A2    ( 70 C )"), {} },
                   { 2, QStringLiteral("B      ( 85 C )"), {} },
                   { 3, QStringLiteral("A1R ( 65 C ) "), {} },
                   { 4, QStringLiteral("A2R ( 70 C )"), {} },
                   { 5, QStringLiteral("BR   ( 85 C )"), {} } }),
      mtChanType(QStringLiteral("mtChanType"), channelTypes()),
      mtSensorType(QStringLiteral("mtSensorType"), sensorTypes())
{
}

const ReferenceTables &ReferenceTables::instance()
{
    // A function-local static is constructed once on the first call, even when first calls run
    // concurrently, and it lives until the program exits. The private constructor leaves this the
    // only instance.
    static const ReferenceTables tables;
    return tables;
}
