// The transcribe command: the tapped audio goes to the speech recogniser (US English, partial
// results), and each result becomes a transcription line on standard output.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "audio/common/main_loop.h"
#include "audio/processAudioTap/recording_state.h"
#include "platform/av_audio.h"
#include "platform/core_audio.h"

namespace audio::process_audio_tap {

// True when speech recognition is authorized (raw value 3); never asks.
bool checkSpeechPermission();

// {"type":"transcription","text":...,"isFinal":...,"timestamp":...}, without the line feed.
std::optional<std::string> transcriptionLine(const std::string& text, bool isFinal, double timestamp);

// The I/O block's body: the cycle's samples, copied out of the platform's buffer (which it
// reuses for the next cycle), go to the request while transcription is on.
void feedRecognizer(RecordingState& state, const std::shared_ptr<const platform::av::Format>& format,
                    const platform::core_audio::AudioBufferList& input);

// startTranscription(pid:): the recipe with the recogniser as its consumer.
std::int32_t startTranscription(std::int32_t pid, RecordingState& state, MainLoop& loop);

}  // namespace audio::process_audio_tap
