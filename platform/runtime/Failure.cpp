/*
 * Builds the error object and composes its what() text once, as in "53: File not found".
 */
#include "platform/runtime/Failure.h"

namespace platform {

// The text uses the member Description, since the parameter has been moved from; Description is
// declared before what_ and so is ready by then.
Failure::Failure(int number, QString description)
    : Number(number), Description(std::move(description)),
      what_(QStringLiteral("%1: %2").arg(number).arg(Description).toStdString()) {}

} // namespace platform
