// Asking for a permission the way the streamers do: the request's answer is not used; the caller
// waits for the request to be done, with no time-out, and then reads the status.
#pragma once

#include "platform/authorization.h"

namespace audio {

// Requests `service` and waits until the platform has answered; then the status of `service`.
platform::authorization::Status requestAccessAndWait(platform::authorization::Service service);

}  // namespace audio
