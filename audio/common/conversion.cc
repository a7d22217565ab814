#include "audio/common/conversion.h"

namespace audio {

namespace av = platform::av;

std::optional<std::vector<std::int16_t>> convertBuffer(const std::shared_ptr<av::PCMBuffer>& buffer,
                                                       const std::shared_ptr<const av::Format>& target,
                                                       av::Converter& converter, std::string* error) {
  std::shared_ptr<av::PCMBuffer> output = av::PCMBuffer::make(target, buffer->frameLength());
  if (!output) return std::vector<std::int16_t>();
  bool given = false;  // the buffer goes in once per conversion
  std::optional<av::Error> failure;
  const av::OutputStatus status = converter.convert(*output, &failure, [&](std::uint32_t, av::InputStatus* in) {
    if (given) {
      *in = av::InputStatus::noDataNow;
      return std::shared_ptr<av::PCMBuffer>();
    }
    given = true;
    *in = av::InputStatus::haveData;
    return buffer;
  });
  if (status == av::OutputStatus::error || failure) {
    *error = failure ? failure->localizedDescription : std::string("unknown");
    return std::nullopt;
  }
  const std::uint32_t frames = output->frameLength();
  const std::int16_t* samples = output->int16ChannelData();
  if (frames == 0 || !samples) return std::vector<std::int16_t>();
  return std::vector<std::int16_t>(samples, samples + frames);
}

}  // namespace audio
