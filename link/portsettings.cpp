/*
 * Turns the four handshake flags into one flow-control choice and back, picks the baud rate
 * actually used, and compares two settings field by field.
 */
#include <link/portsettings.h>

PortSettings::FlowControl PortSettings::flowControl() const
{
    const bool hardware = rtsHandshake && ctsOutputFlow;
    const bool software = xonXoffInput && xonXoffOutput;
    const bool anyHardware = rtsHandshake || ctsOutputFlow;
    const bool anySoftware = xonXoffInput || xonXoffOutput;
    // Example: RTS and CTS on with both XON/XOFF flags off gives Hardware; RTS on alone is some
    // hardware but not both, so it falls through to Custom.
    if (hardware && !anySoftware)
        return FlowControl::Hardware;
    if (software && !anyHardware)
        return FlowControl::Software;
    if (!anyHardware && !anySoftware)
        return FlowControl::None;
    return FlowControl::Custom;
}

void PortSettings::setFlowControl(FlowControl flowControl)
{
    switch (flowControl) {
    case FlowControl::Hardware:
        rtsHandshake = ctsOutputFlow = true;
        xonXoffInput = xonXoffOutput = false;
        break;
    case FlowControl::Software:
        rtsHandshake = ctsOutputFlow = false;
        xonXoffInput = xonXoffOutput = true;
        break;
    case FlowControl::None:
        rtsHandshake = ctsOutputFlow = xonXoffInput = xonXoffOutput = false;
        break;
    // Custom changes nothing, so setFlowControl(flowControl()) always leaves the flags as they
    // were.
    case FlowControl::Custom:
        break;
    }
}

int PortSettings::effectiveBaudRate() const
{
    // Example: baudRate 0 with customBaudRate 31250 gives 31250; baudRate 9600 gives 9600 whatever
    // customBaudRate holds.
    return baudRate == CustomRate ? customBaudRate : baudRate;
}

bool PortSettings::operator==(const PortSettings &other) const
{
    return port == other.port && baudRate == other.baudRate
            && customBaudRate == other.customBaudRate && dataBits == other.dataBits
            && stopBits == other.stopBits && parity == other.parity
            && rtsHandshake == other.rtsHandshake && ctsOutputFlow == other.ctsOutputFlow
            && xonXoffInput == other.xonXoffInput && xonXoffOutput == other.xonXoffOutput;
}
