/*
 * Resolves a port name in up to three steps. An existing path comes back unchanged. A COMn name is
 * tried as an entry of the dosdevices folder, and without one it becomes the serial device
 * numbered one lower. Any other name comes back as given.
 */
#include "platform/modem/port_name.h"

#include "platform/system/drive_type.h"

#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace port_name {

QString resolve(const QString& name, const QString& dosDevices) {
    if (QFileInfo::exists(name)) {
        return name;
    }
    // n runs from 1 to 9999 with no leading zero, so "COM0" and "COM01" do not match.
    static const QRegularExpression windowsPort(uR"(^(?:\\\\\.\\)?COM([1-9][0-9]{0,3})$)"_s,
                                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = windowsPort.match(name);
    if (!match.hasMatch()) {
        return name;
    }
    const QString folder =
        dosDevices.isEmpty() ? drive_type::Sources::fromEnvironment().dosDevices : dosDevices;
    const QString mapping = folder + u"/com"_s + match.captured(1);
    // A mapping that points nowhere still names the port: opening it says what is wrong.
    const QFileInfo mapped(mapping);
    if (mapped.exists() || mapped.isSymLink()) {
        return mapping;
    }
    // COM1 gives /dev/ttyS0 and COM12 /dev/ttyS11.
    return u"/dev/ttyS"_s + QString::number(match.captured(1).toInt() - 1);
}

} // namespace port_name
