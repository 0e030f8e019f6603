/*
 * Describes, as GridSpec values, the five grids of the zone dialogs and the new-device window,
 * leaving their drawing to whatever reads the specs. Two shared builders fill in column order,
 * titles, options and hidden fields: sensors for device lists and outputs for output lists. Each
 * public function therefore supplies only a grid name, a title band and a set of widths. Both
 * builders pass their columns to markList, which adds the row and numbering settings the marked
 * lists share. The found-devices grid is built by hand and does not go through markList.
 */
#include <model/pages/dialoggrids.h>

#include <model/configuration/tablefields.h>

using namespace Qt::StringLiterals;

namespace DialogGrids {

namespace {

using Option = ColumnSpec::Option;
using Options = ColumnSpec::Options;
// Columns given this width take ColumnSpec's natural width instead of a fixed number; the builders
// below give some columns this width whatever the caller passes.
constexpr int Natural = ColumnSpec::NaturalWidth;
constexpr int TitleArrow = 1;
constexpr int TitleCheck = 0;

// Callers build each title from the band text, a '|' and the column's caption. column() stores it
// as given and leaves alignment, icons and title icon at ColumnSpec's defaults.
ColumnSpec column(int field, const QString &title, int width, Options options = {})
{
    ColumnSpec spec;
    spec.field = field;
    spec.title = title;
    spec.width = width;
    spec.options = options;
    return spec;
}

// A hidden column carries only its field and the Hidden option, with no title or width.
ColumnSpec hidden(int field)
{
    ColumnSpec spec;
    spec.field = field;
    spec.options = Option::Hidden;
    return spec;
}

// The dialogs' lists select whole rows, are numbered, and change only through marks.
GridSpec markList(const char *name, QVector<ColumnSpec> columns)
{
    GridSpec spec;
    spec.name = QString::fromLatin1(name);
    spec.indicator = GridSpec::Indicator::Numbered;
    spec.wholeRows = true;
    spec.movableColumns = true;
    spec.columns = std::move(columns);
    return spec;
}

// One width per shown sensor column, matched to the callers' braces in declaration order: { 24,
// Natural, 77, Natural, … } gives type 24, module Natural, device 77 and channel Natural. Address,
// mode and year have no entry here and always take Natural.
struct SensorWidths
{
    int type, module, device, channel, state, version, month, serial, mark;
};

GridSpec sensors(const char *name, const QString &band, const SensorWidths &w)
{
    // The type column gets the Icon option, device-type icons and the TitleArrow picture in its
    // heading.
    ColumnSpec type = column(SensorField::id_sen, band + u"|Тип"_s, w.type, Option::Icon);
    type.icons = ColumnSpec::Icons::DeviceType;
    type.titleIcon = TitleArrow;
    // The mark column uses the same "Тип" caption under the band as the type column. It shows the
    // Boolean boolarea field as a mark, headed by the TitleCheck picture.
    ColumnSpec mark = column(SensorField::boolarea, band + u"|Тип"_s, w.mark, Option::Mark);
    mark.titleIcon = TitleCheck;
    // Only the serial number is given an alignment here; every other column keeps ColumnSpec's
    // default.
    ColumnSpec serial = column(SensorField::snum, band + u"|Серийный номер"_s, w.serial);
    serial.alignment = Qt::AlignRight | Qt::AlignVCenter;
    QVector<ColumnSpec> columns {
        type,
        column(SensorField::mname, band + u"|Модуль"_s, w.module, Option::Lookup),
        column(SensorField::name, band + u"|Устройство"_s, w.device, Option::Lookup),
        column(SensorField::cname, band + u"|Тип канала"_s, w.channel, Option::Lookup),
        column(SensorField::addr, band + u"|Адрес"_s, Natural),
        column(SensorField::mode, band + u"|Режим работы"_s, Natural, Option::Lookup),
        column(SensorField::bname, band + u"|Состояние"_s, w.state, Option::Lookup),
        column(SensorField::ver, band + u"|Версия"_s, w.version),
        column(SensorField::year, band + u"|Год выпуска"_s, Natural),
        column(SensorField::month, band + u"|Месяц выпуска"_s, w.month),
        serial,
        mark,
    };
    // The ten hidden fields are appended after the twelve shown columns, in this order.
    for (const int field : { SensorField::id_chan, SensorField::id_mode, SensorField::time, SensorField::id_being,
                             SensorField::offset, SensorField::id_area, SensorField::saddrh, SensorField::saddrl,
                             SensorField::id_dev, SensorField::index })
        columns << hidden(field);
    return markList(name, columns);
}

// One width per shown output column in brace order. dbgeReturnZone's { Natural, 121, Natural, 48,
// 68, 48, 63, 71, 68, 32 } gives module Natural, channel 121, shortType Natural, address 48, mode
// 68, version 48, year 63, month 71, serial 68 and mark 32. The state column has no entry and
// always takes Natural.
struct OutputWidths
{
    int module, channel, shortType, address, mode, version, year, month, serial, mark;
};

// markHint is stored as the mark column's titleHint, so each output list supplies its own wording
// for that title.
GridSpec outputs(const char *name, const QString &band, const OutputWidths &w, const QString &markHint)
{
    ColumnSpec mark = column(OutputField::boolarea, band + u"|Отметка"_s, w.mark, Option::Mark);
    mark.titleIcon = TitleCheck;
    mark.titleHint = markHint;
    ColumnSpec serial = column(OutputField::snum, band + u"|Серийный номер"_s, w.serial);
    serial.alignment = Qt::AlignRight | Qt::AlignVCenter;
    // cname and vname have identical title strings, each ending in "| "; unlike the sensor lists,
    // the module column comes first and there is no icon column.
    QVector<ColumnSpec> columns {
        column(OutputField::mname, band + u"|Модуль"_s, w.module, Option::Lookup),
        column(OutputField::cname, band + u"|Тип канала| "_s, w.channel, Option::Lookup),
        column(OutputField::vname, band + u"|Тип канала| "_s, w.shortType),
        column(OutputField::addr, band + u"|Адрес"_s, w.address),
        column(OutputField::mode, band + u"|Режим работы"_s, w.mode, Option::Lookup),
        column(OutputField::bname, band + u"|Состояние"_s, Natural, Option::Lookup),
        column(OutputField::ver, band + u"|Версия"_s, w.version),
        column(OutputField::year, band + u"|Год выпуска"_s, w.year),
        column(OutputField::month, band + u"|Месяц выпуска"_s, w.month),
        serial,
        mark,
    };
    // The same hidden fields as the sensor lists plus id_return, the output's key, eleven in all.
    for (const int field : { OutputField::id_chan, OutputField::id_mode, OutputField::time, OutputField::id_being,
                             OutputField::offset, OutputField::id_area, OutputField::saddrh, OutputField::saddrl,
                             OutputField::id_dev, OutputField::id_return, OutputField::index })
        columns << hidden(field);
    return markList(name, columns);
}

} // namespace

GridSpec dbgeSensorZone()
{
    // Five of the nine widths are Natural here: module, channel, version, month and mark.
    return sensors("dbgeSensorZone", u"Список устройств зоны"_s,
                   { 24, Natural, 77, Natural, 69, Natural, Natural, 63, Natural });
}

GridSpec dbgeSensorAcc()
{
    // Every one of the nine widths is fixed in this list, for example channel 127 and mark 32.
    return sensors("dbgeSensorAcc", u"Список доступных устройств"_s, { 27, Natural, 70, 127, 70, 65, 59, 71, 32 });
}

GridSpec dbgeReturnZone()
{
    return outputs("dbgeReturnZone", u"Список выходов зоны"_s, { Natural, 121, Natural, 48, 68, 48, 63, 71, 68, 32 },
                   u"Отметить все  выходы зоны"_s);
}

GridSpec dbgeReturnAcc()
{
    // All ten widths are fixed here, and the mark hint names the available outputs rather than the
    // zone's.
    return outputs("dbgeReturnAcc", u"Список доступный выходов"_s, { 60, 117, 45, 43, 68, 51, 63, 72, 74, 30 },
                   u"Отметить все доступные выходы"_s);
}

// Built without markList: it has no mark column and sets neither wholeRows nor movableColumns, so
// both keep GridSpec's defaults. Every shown column takes the natural width. Four fields are
// hidden, among them mname, which the zone dialogs' lists show.
GridSpec dbgNewSensor()
{
    const QString band = u"Обнаружены новые устройства модуля"_s;
    // Same icon set-up as the sensors' type column, keyed on FoundField::id_sen. Several captions
    // below start with a space and are used exactly as written.
    ColumnSpec type = column(FoundField::id_sen, band + u"|Тип"_s, Natural, Option::Icon);
    type.icons = ColumnSpec::Icons::DeviceType;
    type.titleIcon = TitleArrow;
    GridSpec spec;
    spec.name = u"dbgNewSensor"_s;
    spec.indicator = GridSpec::Indicator::Numbered;
    spec.columns = {
        type,
        column(FoundField::name, band + u"| Тип"_s, Natural, Option::Lookup),
        column(FoundField::addr, band + u"| Адрес"_s, Natural),
        column(FoundField::ver, band + u"|Версия"_s, Natural),
        column(FoundField::year, band + u"|Год выпуска"_s, Natural),
        column(FoundField::month, band + u"|Месяц выпуска"_s, Natural),
        column(FoundField::snum, band + u"|Серийный номер"_s, Natural),
        column(FoundField::id_area, band + u"|№ зоны"_s, Natural),
        column(FoundField::note, band + u"| Примечание"_s, Natural),
        hidden(FoundField::saddrh),
        hidden(FoundField::saddrl),
        hidden(FoundField::id_dev),
        hidden(FoundField::mname),
    };
    return spec;
}

} // namespace DialogGrids
