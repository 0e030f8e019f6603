#pragma once

#include <model/table/referencetable.h>

// The nine reference tables, the same for the whole program.
struct ReferenceTables
{
    ReferenceTable mtBeing;
    ReferenceTable mtVeriff;
    ReferenceTable mtTemp;
    ReferenceTable mtMode;
    ReferenceTable mtDevType;
    ReferenceTable mtTypeChain;
    ReferenceTable mtTypeMode;
    ReferenceTable mtChanType;
    ReferenceTable mtSensorType;

    static const ReferenceTables &instance();

private:
    ReferenceTables();
};
