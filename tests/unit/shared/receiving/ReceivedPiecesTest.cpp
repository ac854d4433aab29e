// One receive cut into the pieces that reads of one piece each would have taken.
#include "shared/receiving/ReceivedPieces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Cut {
  const char* name;
  int received;
  // An empty receive still expects one entry, {0}, since the callback is run once with size zero.
  std::vector<std::size_t> sizes;  // of the pieces handed out, in order
};

class ReceivedPiecesTest : public ::testing::TestWithParam<Cut> {};

TEST_P(ReceivedPiecesTest, PiecesAreFullThenTheRestAndJoinUpExactly) {
  const Cut& cut = GetParam();
  // The error result -1 would become a huge length as std::size_t, so it is raised to zero first.
  std::string bytes(static_cast<std::size_t>(std::max(cut.received, 0)), '\0');
  // The alphabet repeats every 26 bytes and 1024 is no multiple of 26, so the second piece starts
  // at 'k' and not at 'a'. A piece handed out twice or in the wrong order therefore shows in the
  // joined text.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);

  std::vector<std::size_t> sizes;
  std::string joined;
  const bool whole = ForEachReceivedPiece(bytes.data(), cut.received, 1024, [&](const char* piece, std::size_t size) {
    sizes.push_back(size);
    joined.append(piece, size);
    return true;
  });
  EXPECT_TRUE(whole);
  EXPECT_EQ(sizes, cut.sizes);
  EXPECT_EQ(joined, bytes);
  // The count must agree with the calls really made, including the single call for zero or
  // negative results.
  EXPECT_EQ(ReceivedPieceCount(cut.received, 1024), cut.sizes.size());
}

INSTANTIATE_TEST_SUITE_P(Receives, ReceivedPiecesTest,
                         ::testing::Values(Cut{"ErrorResult", -1, {0}}, Cut{"Nothing", 0, {0}}, Cut{"OneByte", 1, {1}},
                                           Cut{"JustShort", 1023, {1023}}, Cut{"OnePiece", 1024, {1024}},
                                           Cut{"OneOver", 1025, {1024, 1}},
                                           Cut{"ThreeAndABit", 3 * 1024 + 7, {1024, 1024, 1024, 7}}),
                         [](const ::testing::TestParamInfo<Cut>& info) { return std::string(info.param.name); });

TEST(ReceivedPiecesStopTest, StopsAtThePieceThatSaysSo) {
  const std::string bytes(4096, 'x');
  int calls = 0;
  // The first call returns true (1 < 2) and the second false (2 < 2), so two of the four possible
  // pieces are left undelivered.
  EXPECT_FALSE(ForEachReceivedPiece(bytes.data(), 4096, 1024, [&](const char*, std::size_t) { return ++calls < 2; }));
  EXPECT_EQ(calls, 2);
}

}  // namespace
