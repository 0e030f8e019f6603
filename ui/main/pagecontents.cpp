/*
 * Fills each main-window page's fixed panel with grids, picture buttons and settings widgets at
 * fixed pixel rectangles, and wires their signals to the shared page services. Each function
 * receives the PageServices bundle by value, and that copy ends when the function returns. The
 * references inside it point at the configuration, filters and output assignment the main window
 * owns, so the lambdas capture those references, not the bundle. Grids report "followed" to the
 * page filters, and buttons call either the window's callbacks or the output assignment.
 */
#include <ui/main/pagecontents.h>

#include <model/configuration/configuration.h>
#include <model/pages/maingrids.h>
#include <model/pages/outputassignment.h>
#include <model/pages/pagefilters.h>
#include <ui/controls/svgpicture.h>
#include <ui/grid/bandedheader.h>
#include <ui/grid/datagrid.h>
#include <ui/settings/communicatorpage.h>
#include <ui/settings/systempage.h>
#include <ui/settings/technologicaladdressbox.h>

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace PageContents {

void zones(QWidget *panel, PageServices services)
{
    Configuration &config = services.configuration;
    // Three grids stacked: zones at y 4–218, sensors at 224–385 with the devices button beside it
    // at x 784, and outputs at 391–551 with its own button.
    DataGrid *zoneGrid = placeGrid(panel, MainGrids::dbGridTableArea(), config.mtArea(), { 4, 4, 855, 214 });
    placeGrid(panel, MainGrids::dbgTableSensor(), config.mtSensor(), { 4, 224, 774, 161 });
    placeGrid(panel, MainGrids::dbgTableReturn(), config.mtReturn(), { 2, 391, 774, 160 });
    QPushButton *devices = pictureButton(panel, "BitBtn1", { 784, 224, 77, 161 }, ":/buttons/detectors.svg", 64,
                                         u"Приписать свободные извещатели в зону"_s);
    QPushButton *outputs = pictureButton(panel, "BitBtn2", { 782, 391, 77, 160 }, ":/buttons/modules.svg", 64,
                                         u"Приписать свободные выходы в зону"_s);
    // The panel is the context object, so the callbacks are disconnected when the panel is
    // destroyed.
    QObject::connect(devices, &QPushButton::clicked, panel, services.openZoneDevices);
    QObject::connect(outputs, &QPushButton::clicked, panel, services.openZoneOutputs);
    PageFilters &filters = services.filters;
    // The filters are captured by reference because services is a local copy.
    QObject::connect(zoneGrid, &DataGrid::followed, panel, [&filters] { filters.zoneListFollowed(); });
}

void modules(QWidget *panel, PageServices services)
{
    Configuration &config = services.configuration;
    // Module list and search button at the top left, outputs grid on the right from x 476, and
    // sensors across the bottom from y 232.
    DataGrid *moduleGrid = placeGrid(panel, MainGrids::DBGridEh3(), config.mtDev(), { 6, 11, 356, 215 });
    QPushButton *search = pictureButton(panel, "BitBtn7", { 368, 10, 98, 78 }, ":/buttons/search.svg", 48,
                                        u"Поиск новых устройств модуля"_s);
    QObject::connect(search, &QPushButton::clicked, panel, services.searchNewDevices);
    // The address box gets only the configuration, the notifier and the panel as parent; no
    // rectangle is given here.
    new TechnologicalAddressBox(config, services.notifier, panel);
    placeGrid(panel, MainGrids::DBGridEh12(), config.mtReturn(), { 476, 11, 383, 215 });
    placeGrid(panel, MainGrids::DBGridEh11(), config.mtSensor(), { 6, 232, 853, 319 });
    PageFilters &filters = services.filters;
    QObject::connect(moduleGrid, &DataGrid::followed, panel, [&filters] { filters.moduleListFollowed(); });
}

void outputs(QWidget *panel, PageServices services)
{
    Configuration &config = services.configuration;
    // Outputs list across the top; below it, the mtArea zones on the left and the mtAreaCopy zones
    // on the right, with the take and give arrows between them at x 402–454.
    DataGrid *outputGrid = placeGrid(panel, MainGrids::DBGridEh7(), config.mtReturn(), { 0, 6, 860, 251 });
    DataGrid *listed = placeGrid(panel, MainGrids::dbgAreaReturn(), config.mtArea(), { 0, 264, 398, 288 });
    QPushButton *take = pictureButton(panel, "BitBtn3", { 404, 270, 50, 52 }, ":/buttons/arrow-right.svg", 32,
                                      u"Убрать выход из отмеченых зон "_s);
    QPushButton *give = pictureButton(panel, "BitBtn4", { 402, 328, 50, 52 }, ":/buttons/arrow-left.svg", 32,
                                      u"Приписать выход к отмеченым зонам "_s);
    DataGrid *available = placeGrid(panel, MainGrids::dbgAreaReturnAcc(), config.mtAreaCopy(), { 458, 263, 403, 288 });

    PageFilters &filters = services.filters;
    OutputAssignment &assignment = services.assignment;
    QObject::connect(outputGrid, &DataGrid::followed, panel, [&filters] { filters.outputListFollowed(); });
    // Both arrows act on the zones marked in the lists, through the shared output assignment.
    QObject::connect(take, &QPushButton::clicked, panel, [&assignment] { assignment.takeFromMarkedZones(); });
    QObject::connect(give, &QPushButton::clicked, panel, [&assignment] { assignment.giveToMarkedZones(); });
    // A title remembers its state only in the picture it shows.
    for (DataGrid *list : { listed, available }) {
        const bool isAvailable = list == available;
        BandedHeader *title = list->bandedHeader();
        // A click passes the column's current icon to the assignment and shows the icon it
        // returns: the mtAreaCopy list inverts its marks, and the other list toggles them.
        QObject::connect(title, &BandedHeader::titleButtonClicked, list, [title, isAvailable, &assignment](int column) {
            const int shown = title->titleIcon(column);
            title->setTitleIcon(column, isAvailable ? assignment.invertAvailableZoneMarks(shown)
                                                    : assignment.toggleZoneMarks(shown));
        });
    }
}

void inputs(QWidget *panel, PageServices services)
{
    Configuration &config = services.configuration;
    // The inputs page holds only two grids, entrances over mtRepEnt, and no buttons or filter
    // hooks.
    placeGrid(panel, MainGrids::DBGridEh8(), config.mtEntrance(), { 4, 0, 855, 324 });
    placeGrid(panel, MainGrids::DBGridEh10(), config.mtRepEnt(), { 4, 345, 419, 210 });
}

void system(QWidget *panel, PageServices services)
{
    // The settings widgets take the left side; the temperature-type grid sits to their right from
    // x 519.
    new SystemPage(services.configuration, services.notifier, panel);
    placeGrid(panel, MainGrids::DBGridEh5(), services.configuration.mtTempType(), { 519, 9, 339, 159 });
}

void communicator(QWidget *panel, PageServices services)
{
    // The communicator settings take the left side; the mtRepComm grid fills the right from x 453
    // down almost the full panel height, 8 + 547 = 555 of 557.
    new CommunicatorPage(services.configuration, services.notifier, panel);
    placeGrid(panel, MainGrids::DBGridEh6(), services.configuration.mtRepComm(), { 453, 8, 406, 547 });
}

} // namespace PageContents
