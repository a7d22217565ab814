#include "audio/processAudioTap/wav_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/testing.h"

namespace audio::process_audio_tap {
namespace {

namespace fs = std::filesystem;
using platform::testing::stderrOf;

std::uint32_t le32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}
std::uint16_t le16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}

TEST(WavFileTest, HeaderFields) {
  struct Case {
    std::size_t samples;
    std::int64_t rate;
    std::size_t fileSize;
    std::uint32_t chunkSize, byteRate, dataSize;
  };
  const std::vector<Case> cases = {
      {0, 48000, 44, 36, 96000, 0},
      {10, 48000, 64, 56, 96000, 20},
      {10, 11025, 64, 56, 22050, 20},
  };
  for (const Case& c : cases) {
    const std::vector<std::int16_t> samples(c.samples, 3);
    const auto bytes = wavFileBytes(samples, c.rate);
    ASSERT_TRUE(bytes);
    const std::string& b = *bytes;
    ASSERT_EQ(b.size(), c.fileSize);
    EXPECT_EQ(b.substr(0, 4), "RIFF");
    EXPECT_EQ(le32(b, 4), c.chunkSize);
    EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(le32(b, 16), 16u);
    EXPECT_EQ(le16(b, 20), 1u);  // integer PCM
    EXPECT_EQ(le16(b, 22), 1u);  // mono
    EXPECT_EQ(le32(b, 24), static_cast<std::uint32_t>(c.rate));
    EXPECT_EQ(le32(b, 28), c.byteRate);
    EXPECT_EQ(le16(b, 32), 2u);
    EXPECT_EQ(le16(b, 34), 16u);
    EXPECT_EQ(b.substr(36, 4), "data");
    EXPECT_EQ(le32(b, 40), c.dataSize);
  }
}

TEST(WavFileTest, SamplesLittleEndianInOrder) {
  const std::vector<std::int16_t> samples = {-32768, 1, -2, 32767};
  EXPECT_EQ(wavFileBytes(samples, 8000)->substr(44), std::string("\x00\x80\x01\x00\xFE\xFF\xFF\x7F", 8));
}

TEST(WavFileTest, ValuesBeyondTheHeaderAreRefused) {
  const std::vector<std::int16_t> samples(1, 0);
  EXPECT_FALSE(wavFileBytes(samples, 1'073'741'824));  // byte rate past 32 bits
  EXPECT_TRUE(wavFileBytes(samples, 1'073'741'823));
  EXPECT_FALSE(wavFileBytes(samples, -1));
}

class WavWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/wav_writer_test.XXXXXX";
    folder_ = ::mkdtemp(name);
    world_ = std::make_unique<platform::testing::ScopedWorld>(R"({"temporaryFolder": ")" + folder_.string() + R"("})");
  }
  void TearDown() override {
    world_.reset();
    fs::remove_all(folder_);
  }
  std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder_)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  fs::path folder_;
  std::unique_ptr<platform::testing::ScopedWorld> world_;
};

// The file lands at the desktop's /tmp, readable by its owner only whatever the umask, replacing
// an earlier one; nothing else is left behind.
TEST_F(WavWriteTest, ReplacesTheFileWithOneOfMode0600) {
  const mode_t old = ::umask(0);
  const std::vector<std::int16_t> first(5, 1), second(3, 2);
  const std::string err = stderrOf([&] {
    EXPECT_TRUE(writeWavFile(first, 8000, "/tmp/out.wav"));
    EXPECT_TRUE(writeWavFile(second, 8000, "/tmp/out.wav"));
  });
  ::umask(old);
  EXPECT_EQ(err, "");
  EXPECT_EQ(read(folder_ / "out.wav"), *wavFileBytes(second, 8000));
  struct stat st {};
  ASSERT_EQ(::stat((folder_ / "out.wav").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(names(), std::vector<std::string>{"out.wav"});
}

// A link planted at the path is replaced; the file it points to is left alone.
TEST_F(WavWriteTest, APlantedLinkIsNotFollowed) {
  const fs::path victim = folder_ / "victim";
  std::ofstream(victim) << "keep";
  fs::create_symlink(victim, folder_ / "out.wav");
  const std::vector<std::int16_t> samples(4, 7);
  writeWavFile(samples, 8000, "/tmp/out.wav");
  EXPECT_EQ(read(victim), "keep");
  EXPECT_FALSE(fs::is_symlink(folder_ / "out.wav"));
  EXPECT_EQ(read(folder_ / "out.wav"), *wavFileBytes(samples, 8000));
}

TEST_F(WavWriteTest, AFailureIsOneLineOnStandardError) {
  const std::vector<std::int16_t> samples(4, 7);
  EXPECT_EQ(stderrOf([&] { EXPECT_FALSE(writeWavFile(samples, 8000, "/tmp/missing/out.wav")); }),
            "Failed to write WAV file: /tmp/missing/out.wav: No such file or directory\n");
  // A folder in the way of the target: the temporary file is written, the rename fails, and the
  // temporary file goes again.
  fs::create_directory(folder_ / "taken.wav");
  EXPECT_EQ(stderrOf([&] { EXPECT_FALSE(writeWavFile(samples, 8000, "/tmp/taken.wav")); }),
            "Failed to write WAV file: /tmp/taken.wav: Is a directory\n");
  EXPECT_EQ(names(), std::vector<std::string>{"taken.wav"});
}

}  // namespace
}  // namespace audio::process_audio_tap
