/*
 * Describes, as GridSpec values, how each grid of the main window's pages lays out its table:
 * column order, title text, width, alignment, icons and editing options. Small helpers build a
 * plain column, an icon column, and a whole grid from a list of shown columns followed by a list
 * of hidden fields. allReadOnly and outputZones layer shared rules on top of grid. Each public
 * function picks only a name, an indicator style and its columns, and returns a new spec on every
 * call.
 */
#include <model/pages/maingrids.h>

#include <model/configuration/tablefields.h>

#include <initializer_list>

using namespace Qt::StringLiterals;

namespace MainGrids {

namespace {

using Option = ColumnSpec::Option;
using Options = ColumnSpec::Options;
using Icons = ColumnSpec::Icons;
constexpr int Natural = ColumnSpec::NaturalWidth;
constexpr Qt::Alignment Left = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment Centre = Qt::AlignCenter;
constexpr Qt::Alignment Right = Qt::AlignRight | Qt::AlignVCenter;
constexpr int TitleArrow = 1; // the blue curved arrow over a type column
constexpr int TitleCheck = 0; // the green check mark over a mark column

// Alignment defaults to Left, vertically centred. Callers pass Centre only for the zone number,
// the module type and address, and the profile columns, and Right only for serial numbers.
ColumnSpec column(int field, const QString &title, int width, Options options = {}, Qt::Alignment alignment = Left)
{
    ColumnSpec spec;
    spec.field = field;
    spec.title = title;
    spec.width = width;
    spec.options = options;
    spec.alignment = alignment;
    return spec;
}

// The caller's options are kept and Icon is always added. The title icon is always TitleArrow, so
// every icon column built here gets the same heading picture.
ColumnSpec iconColumn(int field, const QString &title, int width, Icons icons, Options options = {})
{
    ColumnSpec spec = column(field, title, width, options | Option::Icon);
    spec.icons = icons;
    spec.titleIcon = TitleArrow;
    return spec;
}

// Shown columns come first in the given order, then one column per hidden field, in order. For
// example, dbGridTableArea ends with five shown and six hidden columns, eleven in all. A hidden
// column carries only its field and the Hidden option, so it has no title, width or alignment.
GridSpec grid(const char *name, GridSpec::Indicator indicator, std::initializer_list<ColumnSpec> shown,
              std::initializer_list<int> hidden)
{
    GridSpec spec;
    spec.name = QString::fromLatin1(name);
    spec.indicator = indicator;
    spec.columns = shown;
    for (const int field : hidden) {
        ColumnSpec column;
        column.field = field;
        column.options = Option::Hidden;
        spec.columns.append(column);
    }
    return spec;
}

// Every column read-only, as in the lists only their dialogs or other grids change.
GridSpec allReadOnly(GridSpec spec)
{
    for (ColumnSpec &column : spec.columns)
        column.options |= Option::ReadOnly;
    return spec;
}

// The two zone lists of the outputs page differ in their band and the name's width.
GridSpec outputZones(const char *name, const QString &band, int nameWidth)
{
    // The mark column's caption is "Тип" under the band, and it is the only shown column here
    // without ReadOnly, so it is the only one left open to change.
    ColumnSpec mark = column(ZoneField::boolarea, band + u"|Тип"_s, 25, Option::Mark);
    mark.titleIcon = TitleCheck;
    GridSpec spec = grid(name, GridSpec::Indicator::Numbered,
                         { column(ZoneField::name, band + u"|Имя зона"_s, nameWidth, Option::ReadOnly),
                           column(ZoneField::bname, band + u"|Состояние"_s, 58, Option::Lookup | Option::ReadOnly),
                           column(ZoneField::vname, band + u"|Тип верификации"_s, 72, Option::Lookup | Option::ReadOnly),
                           column(ZoneField::tname, band + u"|Временной профиль"_s, 69, Option::Lookup | Option::ReadOnly),
                           mark },
                         { ZoneField::id, ZoneField::num, ZoneField::id_being, ZoneField::id_verif,
                           ZoneField::id_temp, ZoneField::id_return });
    // The zone's link fields r(1) to r(16) follow the six other hidden fields, in slot order,
    // giving twenty-two hidden and five shown columns.
    for (int slot = 1; slot <= 16; ++slot) {
        ColumnSpec hidden;
        hidden.field = ZoneField::r(slot);
        hidden.options = Option::Hidden;
        spec.columns.append(hidden);
    }
    // Set on the finished spec, since grid leaves wholeRows untouched.
    spec.wholeRows = true;
    return spec;
}

} // namespace

// The zone number is centred and takes NoTyping, and the three lookup columns also take
// DoubleClickSteps. boolarea stays hidden here, unlike in the outputs page's zone lists, where it
// is the mark column.
GridSpec dbGridTableArea()
{
    const QString band = u"Список зон"_s;
    return grid("dbGridTableArea", GridSpec::Indicator::Plain,
                { column(ZoneField::num, band + u"|№ зоны"_s, 71, Option::NoTyping, Centre),
                  column(ZoneField::name, band + u"|Имя зоны"_s, 403),
                  column(ZoneField::bname, band + u"|Состояние"_s, 79, Option::Lookup | Option::DoubleClickSteps),
                  column(ZoneField::vname, band + u"|Тип верификации"_s, 133, Option::Lookup | Option::DoubleClickSteps),
                  column(ZoneField::tname, band + u"|Временной профиль"_s, 113,
                         Option::Lookup | Option::DoubleClickSteps) },
                { ZoneField::id, ZoneField::id_being, ZoneField::id_verif, ZoneField::id_temp, ZoneField::id_return,
                  ZoneField::boolarea });
}

// Indicator None, and every column read-only through allReadOnly. Only the device name takes the
// natural width. boolarea and id_area are among the eleven hidden fields.
GridSpec dbgTableSensor()
{
    const QString band = u"Список извещателей зоны"_s;
    return allReadOnly(grid(
            "dbgTableSensor", GridSpec::Indicator::None,
            { iconColumn(SensorField::id_sen, band + u"|Тип"_s, 24, Icons::DeviceType),
              column(SensorField::mname, band + u"|Модуль"_s, 60, Option::Lookup),
              column(SensorField::name, band + u"|Устройство"_s, Natural, Option::Lookup),
              column(SensorField::cname, band + u"|Тип канала"_s, 156, Option::Lookup),
              column(SensorField::addr, band + u"|Адрес"_s, 54),
              column(SensorField::mode, band + u"|Режим работы"_s, 92, Option::Lookup),
              column(SensorField::bname, band + u"|Состояние"_s, 65, Option::Lookup),
              column(SensorField::ver, band + u"|Версия"_s, 48),
              column(SensorField::year, band + u"|Год выпуска"_s, 52),
              column(SensorField::month, band + u"|Месяц выпуска"_s, 60),
              column(SensorField::snum, band + u"|Серийный номер"_s, 57, {}, Right) },
            { SensorField::id_chan, SensorField::id_mode, SensorField::time, SensorField::id_being,
              SensorField::offset, SensorField::id_area, SensorField::saddrh, SensorField::saddrl,
              SensorField::id_dev, SensorField::boolarea, SensorField::index }));
}

// Each shown column carries ReadOnly itself, so the hidden columns keep only Hidden. vname, mode
// and state take the natural width. The module caption starts with a space, and cname and vname
// share one title string.
GridSpec dbgTableReturn()
{
    const QString band = u"Список выходов зоны"_s;
    // Lookup joined with ReadOnly, used by the module, channel-type, mode and state columns.
    const Options lookup = Option::Lookup | Option::ReadOnly;
    return grid("dbgTableReturn", GridSpec::Indicator::Numbered,
                { column(OutputField::mname, band + u"| Модуль"_s, 93, lookup),
                  column(OutputField::cname, band + u"|Тип канала| "_s, 128, lookup),
                  column(OutputField::vname, band + u"|Тип канала| "_s, Natural, Option::ReadOnly),
                  column(OutputField::addr, band + u"|Адрес"_s, 47, Option::ReadOnly),
                  column(OutputField::mode, band + u"|Режим работы"_s, Natural, lookup),
                  column(OutputField::bname, band + u"|Состояние"_s, Natural, lookup),
                  column(OutputField::ver, band + u"|Версия"_s, 55, Option::ReadOnly),
                  column(OutputField::year, band + u"|Год выпуска"_s, 53, Option::ReadOnly),
                  column(OutputField::month, band + u"|Месяц выпуска"_s, 77, Option::ReadOnly),
                  column(OutputField::snum, band + u"|Серийный номер"_s, 69, Option::ReadOnly, Right) },
                { OutputField::id_chan, OutputField::id_mode, OutputField::time, OutputField::id_being,
                  OutputField::offset, OutputField::id_area, OutputField::saddrh, OutputField::saddrl,
                  OutputField::id_dev, OutputField::boolarea, OutputField::id_return, OutputField::index });
}

// The icon column and the name column share the caption "Тип". Name, address-chain type and state
// are lookups that also take DoubleClickSteps. Icon and address are read-only and centred apart
// from the icon, and three fields are hidden.
GridSpec DBGridEh3()
{
    const QString band = u"Список модулей"_s;
    return grid("DBGridEh3", GridSpec::Indicator::Numbered,
                { iconColumn(ModuleField::id_name, band + u"|Тип"_s, 28, Icons::ModuleType, Option::ReadOnly),
                  column(ModuleField::name, band + u"|Тип"_s, 55, Option::Lookup | Option::DoubleClickSteps, Centre),
                  column(ModuleField::addr, band + u"|Адрес"_s, 34, Option::ReadOnly, Centre),
                  column(ModuleField::tname, band + u"|Тип адресной цепи"_s, 119,
                         Option::Lookup | Option::DoubleClickSteps),
                  column(ModuleField::bname, band + u"|Состояние"_s, 66, Option::Lookup | Option::DoubleClickSteps) },
                { ModuleField::mname, ModuleField::id_tname, ModuleField::id_being });
}

// Fields the other output lists show, such as address, version, year, month, serial number and
// module name, are hidden here: seventeen hidden fields in all. Mode and state are lookups without
// ReadOnly, and id_area is shown read-only under its own caption. Every caption starts with a
// space.
GridSpec DBGridEh12()
{
    const QString band = u"Список выходов модуля"_s;
    return grid("DBGridEh12", GridSpec::Indicator::Numbered,
                { column(OutputField::cname, band + u"| Тип канала| "_s, 107, Option::Lookup | Option::ReadOnly),
                  column(OutputField::vname, band + u"| Тип канала| "_s, Natural, Option::ReadOnly),
                  column(OutputField::mode, band + u"| Режим работы"_s, 84, Option::Lookup),
                  column(OutputField::bname, band + u"| Состояние"_s, Natural, Option::Lookup),
                  column(OutputField::id_area, band + u"| Номер зоны"_s, 45, Option::ReadOnly) },
                { OutputField::id_chan, OutputField::addr, OutputField::ver, OutputField::year, OutputField::month,
                  OutputField::snum, OutputField::id_mode, OutputField::time, OutputField::id_being,
                  OutputField::offset, OutputField::saddrh, OutputField::saddrl, OutputField::id_dev,
                  OutputField::mname, OutputField::boolarea, OutputField::id_return, OutputField::index });
}

GridSpec DBGridEh11()
{
    const QString band = u"Список устройств модуля"_s;
    // Lookup joined with DoubleClickSteps; mode and state are the only columns here without
    // ReadOnly.
    const Options steps = Option::Lookup | Option::DoubleClickSteps;
    // id_area is shown here as the zone number, while mname and boolarea are among the eleven
    // hidden fields.
    return grid("DBGridEh11", GridSpec::Indicator::Numbered,
                { iconColumn(SensorField::id_sen, band + u"|Тип"_s, 26, Icons::DeviceType, Option::ReadOnly),
                  column(SensorField::name, band + u"|Тип"_s, 76, Option::Lookup | Option::ReadOnly),
                  column(SensorField::cname, band + u"|Тип канала"_s, 125, Option::Lookup | Option::ReadOnly),
                  column(SensorField::addr, band + u"|Адрес"_s, Natural, Option::ReadOnly),
                  column(SensorField::mode, band + u"|Режим работы"_s, 91, steps),
                  column(SensorField::bname, band + u"|Состояние"_s, 70, steps),
                  column(SensorField::ver, band + u"|Версия"_s, 76, Option::ReadOnly),
                  column(SensorField::year, band + u"|Год выпуска"_s, 59, Option::ReadOnly),
                  column(SensorField::month, band + u"|Месяц выпуска"_s, 77, Option::ReadOnly),
                  column(SensorField::snum, band + u"|Серийный номер"_s, 74, Option::ReadOnly, Right),
                  column(SensorField::id_area, band + u"|Номер зоны"_s, 51, Option::ReadOnly) },
                { SensorField::id_chan, SensorField::id_mode, SensorField::time, SensorField::id_being,
                  SensorField::offset, SensorField::saddrh, SensorField::saddrl, SensorField::id_dev,
                  SensorField::mname, SensorField::boolarea, SensorField::index });
}

GridSpec DBGridEh7()
{
    const QString band = u"Список выходов"_s;
    // As in DBGridEh11, only mode and state take steps and every other shown column is ReadOnly.
    // State, version, year and month take the natural width.
    const Options steps = Option::Lookup | Option::DoubleClickSteps;
    return grid("DBGridEh7", GridSpec::Indicator::Numbered,
                { column(OutputField::mname, band + u"|Модуль"_s, 98, Option::Lookup | Option::ReadOnly),
                  column(OutputField::cname, band + u"|Тип канала| "_s, 119, Option::Lookup | Option::ReadOnly),
                  column(OutputField::vname, band + u"|Тип канала| "_s, 48, Option::ReadOnly),
                  column(OutputField::addr, band + u"|Адрес"_s, 91, Option::ReadOnly),
                  column(OutputField::mode, band + u"|Режим работы"_s, 113, steps),
                  column(OutputField::bname, band + u"|Состояние"_s, Natural, steps),
                  column(OutputField::ver, band + u"|Версия"_s, Natural, Option::ReadOnly),
                  column(OutputField::year, band + u"|Год выпуска"_s, Natural, Option::ReadOnly),
                  column(OutputField::month, band + u"|Месяц выпуска"_s, Natural, Option::ReadOnly),
                  column(OutputField::snum, band + u"|Серийный номер"_s, 82, Option::ReadOnly, Right) },
                { OutputField::id_chan, OutputField::id_mode, OutputField::time, OutputField::id_being,
                  OutputField::offset, OutputField::id_area, OutputField::saddrh, OutputField::saddrl,
                  OutputField::id_dev, OutputField::boolarea, OutputField::id_return, OutputField::index });
}

GridSpec dbgAreaReturn()
{
    // The two output-page zone lists differ only in name, band and zone-name width: 121 here, 129
    // in dbgAreaReturnAcc.
    return outputZones("dbgAreaReturn", u"Список зон выхода"_s, 121);
}

GridSpec dbgAreaReturnAcc()
{
    return outputZones("dbgAreaReturnAcc", u"Список доступных зон"_s, 129);
}

GridSpec DBGridEh8()
{
    const QString band = u"Список входов"_s;
    // Plain indicator. The icon column reads InputField::id with module-type icons and shares the
    // caption " Тип" with the module name. Module name, address and number take NoTyping, while
    // level, state and message carry no restricting option, the last two as lookups. id_being and
    // id_repent are hidden.
    return grid("DBGridEh8", GridSpec::Indicator::Plain,
                { iconColumn(InputField::id, band + u"| Тип"_s, 36, Icons::ModuleType, Option::ReadOnly),
                  column(InputField::mname, band + u"| Тип"_s, 92, Option::Lookup | Option::NoTyping),
                  column(InputField::addr, band + u"| Адрес"_s, Natural, Option::NoTyping),
                  column(InputField::num, band + u"| № "_s, Natural, Option::NoTyping),
                  column(InputField::level, band + u"| Уровень нормального состояния"_s, 80),
                  column(InputField::bname, band + u"| Состояние"_s, 91, Option::Lookup),
                  column(InputField::rname, band + u"| Сообщение"_s, 391, Option::Lookup) },
                { InputField::id_being, InputField::id_repent });
}

GridSpec DBGridEh10()
{
    // A single shown column whose title is the band text alone, with no '|' caption;
    // MessageField::id is hidden.
    return grid("DBGridEh10", GridSpec::Indicator::Numbered,
                { column(MessageField::name, u"Список сообщений входов"_s, 354) }, { MessageField::id });
}

GridSpec DBGridEh5()
{
    const QString band = u"Настройка режима ДЕНЬ/НОЧЬ"_s;
    // No hidden fields. The profile id is centred and read-only, while the day and night start
    // times are centred and carry no editing restriction.
    return grid("DBGridEh5", GridSpec::Indicator::Plain,
                { column(ProfileField::id, band + u"|Временной профиль"_s, 149, Option::ReadOnly, Centre),
                  column(ProfileField::begin_day, band + u"|Начало дня"_s, 79, {}, Centre),
                  column(ProfileField::begin_night, band + u"|Начало ночи"_s, 71, {}, Centre) },
                {});
}

GridSpec DBGridEh6()
{
    const QString band = u"Список оповещений"_s;
    // Two columns and no hidden fields: the code carries no option, and the message text is
    // read-only.
    return grid("DBGridEh6", GridSpec::Indicator::Numbered,
                { column(EventCodeField::code, band + u"| Код"_s, 83),
                  column(EventCodeField::name, band + u"|Информационное сообщение"_s, 272, Option::ReadOnly) },
                {});
}

} // namespace MainGrids
