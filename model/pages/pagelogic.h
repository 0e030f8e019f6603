#pragma once

#include <model/pages/availablezones.h>
#include <model/pages/configurationfind.h>
#include <model/pages/outputassignment.h>
#include <model/pages/pagefilters.h>
#include <model/pages/zonemembership.h>

// What the pages and their dialogs do with one configuration: the filters of each page, the
// outputs page's assignment and zone list, the zone dialogs, and find.
struct PageLogic
{
    explicit PageLogic(Configuration &configuration)
        : filters(configuration),
          assignment(configuration),
          availableZones(configuration),
          zoneDevices(configuration),
          zoneOutputs(configuration),
          find(configuration)
    {
    }

    PageFilters filters;
    OutputAssignment assignment;
    AvailableZones availableZones; // keeps the outputs page's list of zones up to date
    ZoneDevices zoneDevices;
    ZoneOutputs zoneOutputs;
    ConfigurationFind find;
};
