#include "platform/av_audio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform::av {

namespace {

bool goodRate(double rate) { return std::isfinite(rate) && rate > 0; }

}  // namespace

std::shared_ptr<const Format> Format::fromStreamDescription(const core_audio::StreamDescription& d) {
  if (d.formatID != core_audio::kFormatLinearPCM || !goodRate(d.sampleRate) || d.channelsPerFrame == 0) return nullptr;
  const bool isFloat = d.formatFlags & core_audio::kFormatFlagIsFloat;
  const bool interleaved = !(d.formatFlags & core_audio::kFormatFlagIsNonInterleaved);
  if (isFloat && d.bitsPerChannel == 32)
    return make(CommonFormat::float32, d.sampleRate, d.channelsPerFrame, interleaved);
  if (!isFloat && d.bitsPerChannel == 16)
    return make(CommonFormat::int16, d.sampleRate, d.channelsPerFrame, interleaved);
  return nullptr;
}

std::shared_ptr<const Format> Format::make(CommonFormat common, double sampleRate, std::uint32_t channels,
                                           bool interleaved) {
  if (!goodRate(sampleRate) || channels == 0) return nullptr;
  // A single channel is the same either way; the platform calls it interleaved.
  return std::make_shared<const Format>(common, sampleRate, channels, interleaved || channels == 1);
}

std::string Format::description() const {
  char rate[64];
  std::snprintf(rate, sizeof rate, "%g", rate_);
  return std::to_string(channels_) + " ch, " + rate + " Hz, " +
         (common_ == CommonFormat::float32 ? "Float32" : "Int16") +
         (channels_ > 1 ? (interleaved_ ? ", interleaved" : ", deinterleaved") : "");
}

std::shared_ptr<PCMBuffer> PCMBuffer::make(std::shared_ptr<const Format> format, std::uint32_t frameCapacity) {
  if (!format || frameCapacity == 0) return nullptr;
  std::shared_ptr<PCMBuffer> b(new PCMBuffer());
  b->capacity_ = frameCapacity;
  const std::uint32_t channels = format->channelCount();
  if (format->commonFormat() == CommonFormat::int16) {
    b->ownInts_.assign(static_cast<std::size_t>(frameCapacity) * channels, 0);
  } else {
    b->ownFloats_.assign(static_cast<std::size_t>(frameCapacity) * channels, 0.0f);
    for (std::uint32_t c = 0; c < channels; ++c)
      b->floats_.push_back(format->interleaved() ? b->ownFloats_.data() + c
                                                 : b->ownFloats_.data() + static_cast<std::size_t>(c) * frameCapacity);
  }
  b->format_ = std::move(format);
  return b;
}

std::shared_ptr<PCMBuffer> PCMBuffer::wrapNoCopy(std::shared_ptr<const Format> format,
                                                 const core_audio::AudioBufferList& list) {
  if (!format || format->commonFormat() != CommonFormat::float32 || list.buffers.empty()) return nullptr;
  const std::uint32_t channels = format->channelCount();
  std::shared_ptr<PCMBuffer> b(new PCMBuffer());
  if (format->interleaved()) {
    const auto& only = list.buffers[0];
    if (list.buffers.size() != 1 || only.numberChannels != channels || !only.data) return nullptr;
    b->capacity_ = only.dataByteSize / (4 * channels);
    for (std::uint32_t c = 0; c < channels; ++c) b->floats_.push_back(static_cast<float*>(only.data) + c);
  } else {
    if (list.buffers.size() != channels) return nullptr;
    b->capacity_ = list.buffers[0].dataByteSize / 4;
    for (const auto& buffer : list.buffers) {
      if (buffer.numberChannels != 1 || !buffer.data || buffer.dataByteSize / 4 != b->capacity_) return nullptr;
      b->floats_.push_back(static_cast<float*>(buffer.data));
    }
  }
  b->length_ = b->capacity_;
  b->format_ = std::move(format);
  return b;
}

std::shared_ptr<PCMBuffer> PCMBuffer::copyOf(std::shared_ptr<const Format> format,
                                             const core_audio::AudioBufferList& list) {
  auto view = wrapNoCopy(format, list);
  if (!view || view->frameLength() == 0) return nullptr;
  auto copy = make(format, view->frameLength());
  const std::uint32_t stride = view->floatStride();
  for (std::uint32_t c = 0; c < format->channelCount(); ++c) {
    const float* from = view->floatChannelData(c);
    float* to = copy->floatChannelData(c);
    for (std::uint32_t f = 0; f < view->frameLength(); ++f) to[f * stride] = from[f * stride];
  }
  copy->setFrameLength(view->frameLength());
  return copy;
}

const float* PCMBuffer::floatChannelData(std::uint32_t c) const { return c < floats_.size() ? floats_[c] : nullptr; }
float* PCMBuffer::floatChannelData(std::uint32_t c) { return c < floats_.size() ? floats_[c] : nullptr; }
std::uint32_t PCMBuffer::floatStride() const { return format_->interleaved() ? format_->channelCount() : 1; }
std::int16_t* PCMBuffer::int16ChannelData() { return ownInts_.empty() ? nullptr : ownInts_.data(); }
const std::int16_t* PCMBuffer::int16ChannelData() const { return ownInts_.empty() ? nullptr : ownInts_.data(); }

std::unique_ptr<Converter> Converter::make(std::shared_ptr<const Format> from, std::shared_ptr<const Format> to) {
  if (!from || !to || from->commonFormat() != CommonFormat::float32 || to->commonFormat() != CommonFormat::int16 ||
      to->channelCount() != 1 || from->sampleRate() != to->sampleRate())
    return nullptr;
  return std::make_unique<Converter>(std::move(from), std::move(to));
}

OutputStatus Converter::convert(PCMBuffer& output, std::optional<Error>* error, const InputBlock& input) {
  if (error) error->reset();
  std::int16_t* out = output.int16ChannelData();
  if (!out || output.format().channelCount() != 1) {
    if (error) *error = Error{"The output buffer does not match the converter's format."};
    return OutputStatus::error;
  }
  std::uint32_t written = 0;
  OutputStatus result = OutputStatus::haveData;
  while (written < output.frameCapacity()) {
    InputStatus status = InputStatus::noDataNow;
    std::shared_ptr<PCMBuffer> in = input(output.frameCapacity() - written, &status);
    if (status != InputStatus::haveData || !in) {
      result = status == InputStatus::endOfStream ? OutputStatus::endOfStream
                                                  : (written ? OutputStatus::haveData : OutputStatus::inputRanDry);
      break;
    }
    const float* samples = in->floatChannelData(0);
    const std::uint32_t stride = in->floatStride();
    const std::uint32_t n = std::min(in->frameLength(), output.frameCapacity() - written);
    if (!samples) {
      if (error) *error = Error{"The input buffer does not match the converter's format."};
      return OutputStatus::error;
    }
    for (std::uint32_t f = 0; f < n; ++f) {
      float v = samples[f * stride];
      v = std::isnan(v) ? 0.0f : std::clamp(v, -1.0f, 1.0f);
      const long scaled = std::lround(static_cast<double>(v) * 32768.0);
      out[written + f] = static_cast<std::int16_t>(std::clamp<long>(scaled, -32768, 32767));
    }
    written += n;
  }
  output.setFrameLength(written);
  return result;
}

}  // namespace platform::av
