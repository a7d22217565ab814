// AVFAudio engine seam: the audio engine and its input node, with a tap on the input. The
// stand-in's input node hears the default input device; its format is the world's "engine"
// format, else the device's nominal rate and channels. A tap is called on a thread of its own
// with buffers of the size asked for, paced in real time divided by the world's time scale.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/av_audio.h"

namespace platform::audio_engine {

using TapBlock = std::function<void(const std::shared_ptr<av::PCMBuffer>& buffer)>;

struct EngineState;

class InputNode {
 public:
  std::shared_ptr<const av::Format> outputFormat(std::uint32_t bus) const;
  void installTap(std::uint32_t bus, std::uint32_t bufferSize, std::shared_ptr<const av::Format> format,
                  TapBlock block);
  // No tap call runs once this returns.
  void removeTap(std::uint32_t bus);

  EngineState* state_ = nullptr;
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  InputNode& inputNode();
  void prepare();
  // False with the error's description when the engine does not start.
  bool start(std::string* errorDescription);
  // No tap call runs once this returns.
  void stop();

 private:
  std::unique_ptr<EngineState> state_;
  InputNode input_;
};

}  // namespace platform::audio_engine
