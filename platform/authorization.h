// Authorization seam: the user's answers to the microphone (capture-device access for audio) and
// speech-recognition permissions. A request while the permission is still undecided asks the
// user, whose answer the world gives; otherwise the answer comes at once.
#pragma once

#include <functional>

#include "platform/value.h"

namespace platform::authorization {

// Status of a permission. The two platform services number them differently (capture devices:
// not determined 0, restricted 1, denied 2, authorized 3; speech recognition: not determined 0,
// denied 1, restricted 2, authorized 3); rawValue() gives each service's number.
int rawValue(Service service, Status status);

Status status(Service service);

// Asks for the permission. The completion gets the status after the request and runs on a
// thread of the platform's choosing, once; the caller waits for it as the platform's callers do.
void request(Service service, std::function<void(Status)> completion);

}  // namespace platform::authorization
