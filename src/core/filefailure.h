// The German reason why a file operation failed, never the system's English text.
#pragma once

#include <QFileDevice>
#include <QString>

namespace core {

// One sentence with its full stop: from the system's error number where it says more, else
// from the kind of the device's error.
QString fileFailureReason(int systemError, QFileDevice::FileError error);

} // namespace core
