#include "audio/common/access_request.h"

#include <future>
#include <memory>

namespace audio {

namespace authorization = platform::authorization;

authorization::Status requestAccessAndWait(authorization::Service service) {
  auto answered = std::make_shared<std::promise<void>>();
  std::future<void> done = answered->get_future();
  authorization::request(service, [answered](authorization::Status) { answered->set_value(); });
  done.wait();
  return authorization::status(service);
}

}  // namespace audio
