// Indexed draws: vertices numbered from a base vertex through 16- and 32-bit index buffers, one
// vertex buffer drawn through several index buffers in turn, several ranges in one draw, and
// draws refused (nothing drawn) whose indices or ranges leave their buffers.
#include <cstring>

#include "GfxDrawFixture.h"

namespace Platform::DrawTest {
namespace {

// Draws two separate rectangles from one shared vertex buffer through different index buffers and
// reads the back buffer to see which of them appeared. The fixture fills the buffer and binds it
// with its format once, so a test only has to clear, set indices, draw and probe. Index buffers
// belong to the tests and the device is handed plain pointers to them. Refused draws are checked
// both by their result and by a target that stays black.
constexpr GfxColor kBlack = 0xFF000000;
constexpr GfxColor kRed = 0xFFFF0000;
constexpr GfxColor kGreen = 0xFF00FF00;
// The packed colors above are written alpha, red, green, blue, while the pixels list red first.
// The channels are all 0 or 255, so they can be compared with no tolerance.
constexpr Rgba kRedPixel{255, 0, 0, 255};
constexpr Rgba kGreenPixel{0, 255, 0, 255};
constexpr Rgba kBlackPixel{0, 0, 0, 255};

class GfxDrawIndexedTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    // A fatal failure in the base only returns from the base's own SetUp, so without this check
    // the code below would use a device that was not created.
    if (HasFatalFailure()) return;
    // A red rectangle at vertices 0..3, a green one at 4..7, corners in strip order.
    std::vector<ScreenVertex> vertices = ScreenRect(0, 0, 16, 16, kRed);
    // Appending makes the green corners vertices 4 to 7, so adding 4 to a red index gives the
    // matching green corner.
    const auto green = ScreenRect(32, 24, 48, 40, kGreen);
    vertices.insert(vertices.end(), green.begin(), green.end());
    GfxResult result = GfxResult::Ok;
    vertices_ = Device().CreateVertexBuffer(8 * sizeof(ScreenVertex), kGfxUsageWriteOnly,
                                            kScreenFormat, GfxPool::Managed, result);
    ASSERT_EQ(result, GfxResult::Ok);
    void* data = nullptr;
    ASSERT_EQ(vertices_->Lock(0, 0, &data, 0), GfxResult::Ok);
    std::memcpy(data, vertices.data(), 8 * sizeof(ScreenVertex));
    vertices_->Unlock();
    // Format and stream stay bound for the whole test, and the indexed draws below rely on them.
    Device().SetFVF(kScreenFormat);
    Device().SetStreamSource(0, vertices_.get(), 0, sizeof(ScreenVertex));
  }

  void TearDown() override {
    vertices_.reset();  // buffers go before their device
    DrawTest::TearDown();
  }

  template <class Index>
  std::unique_ptr<GfxIndexBuffer> MakeIndices(GfxFormat format, const std::vector<Index>& indices) {
    GfxResult result = GfxResult::Ok;
    auto buffer =
        Device().CreateIndexBuffer(static_cast<std::uint32_t>(indices.size() * sizeof(Index)),
                                   kGfxUsageWriteOnly, format, GfxPool::Managed, result);
    EXPECT_EQ(result, GfxResult::Ok);
    if (buffer == nullptr) return buffer;
    void* data = nullptr;
    EXPECT_EQ(buffer->Lock(0, 0, &data, 0), GfxResult::Ok);
    std::memcpy(data, indices.data(), indices.size() * sizeof(Index));
    buffer->Unlock();
    return buffer;
  }

  // Which of the two rectangles show.
  void ExpectShown(bool red, bool green) {
    const GfxPixels pixels = Device().ReadBackBuffer();
    // The first two probes are the centers of the rectangles. The third lies in the gap between
    // them and must stay black in either case, which catches triangles that join corners of both.
    ExpectRgbNear(pixels, 8, 8, red ? kRedPixel : kBlackPixel, 0);
    ExpectRgbNear(pixels, 40, 32, green ? kGreenPixel : kBlackPixel, 0);
    ExpectRgbNear(pixels, 24, 20, kBlackPixel, 0);
  }

  // Owned here because the device's stream is given only a plain pointer; it must live as long as
  // tests draw.
  std::unique_ptr<GfxVertexBuffer> vertices_;
};

// Indices 0..3 of one quad twice over (0, 1, 2 and 2, 1, 3); the second from index 6.
constexpr std::uint16_t kTwoQuads[12] = {0, 1, 2, 2, 1, 3, 0, 1, 2, 2, 1, 3};

TEST_F(GfxDrawIndexedTest, IndicesNameVerticesFromTheBaseVertexInBothFormats) {
  struct Case {
    std::uint32_t baseVertex, startIndex;
    bool red, green;
  };
  const Case cases[] = {
      {0, 0, true, false}, {4, 0, false, true}, {4, 6, false, true}, {0, 6, true, false}};
  const std::vector<std::uint16_t> narrow(std::begin(kTwoQuads), std::end(kTwoQuads));
  const std::vector<std::uint32_t> wide(std::begin(kTwoQuads), std::end(kTwoQuads));
  auto indices16 = MakeIndices(GfxFormat::Index16, narrow);
  auto indices32 = MakeIndices(GfxFormat::Index32, wide);
  ASSERT_NE(indices16, nullptr);
  ASSERT_NE(indices32, nullptr);
  for (GfxIndexBuffer* indices : {indices16.get(), indices32.get()}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << indices->IndexSize() << " bytes, base " << c.baseVertex
                                      << ", start " << c.startIndex);
      Clear(kBlack);
      Device().SetIndices(indices);
      ASSERT_EQ(Device().DrawIndexedPrimitive(GfxPrimitiveType::TriangleList, c.baseVertex, 0, 4,
                                              c.startIndex, 2),
                GfxResult::Ok)
          << Device().LastProgramError();
      ExpectShown(c.red, c.green);
    }
  }
}

// Two index buffers over one vertex buffer, drawn in turn and then after the first is freed and
// another made in its place: each draw reads the index buffer set at the time.
TEST_F(GfxDrawIndexedTest, EachDrawReadsTheIndexBufferSetThen) {
  // These indices name the vertices outright, so the base stays 0 and the range spans all 8
  // vertices. Both triangles of a quad wind the same way, so culling treats them alike.
  auto redQuad = MakeIndices<std::uint16_t>(GfxFormat::Index16, {0, 1, 2, 2, 1, 3});
  auto greenQuad = MakeIndices<std::uint16_t>(GfxFormat::Index16, {4, 5, 6, 6, 5, 7});
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Clear(kBlack);
    Device().SetIndices(redQuad.get());
    ASSERT_EQ(Device().DrawIndexedPrimitive(GfxPrimitiveType::TriangleList, 0, 0, 8, 0, 2),
              GfxResult::Ok);
    ExpectShown(true, false);
    Clear(kBlack);
    Device().SetIndices(greenQuad.get());
    ASSERT_EQ(Device().DrawIndexedPrimitive(GfxPrimitiveType::TriangleList, 0, 0, 8, 0, 2),
              GfxResult::Ok);
    ExpectShown(false, true);
    // Freeing a buffer that is not set leaves the current one in place, while freeing the one that
    // is set must clear the device's pointer to it.
    redQuad.reset();
    EXPECT_EQ(Device().Indices(), greenQuad.get());
    greenQuad.reset();
    EXPECT_EQ(Device().Indices(), nullptr);
    // Made in the opposite order from the start, so a new buffer may take over the memory or
    // handle the other one had. The second round would then show stale indices if anything were
    // remembered by that identity.
    greenQuad = MakeIndices<std::uint16_t>(GfxFormat::Index16, {4, 5, 6, 6, 5, 7});
    redQuad = MakeIndices<std::uint16_t>(GfxFormat::Index16, {0, 1, 2, 2, 1, 3});
  }
}

TEST_F(GfxDrawIndexedTest, RefusesDrawsThatLeaveTheirBuffers) {
  auto indices = MakeIndices<std::uint16_t>(GfxFormat::Index16, {0, 1, 2, 2, 1, 3, 0, 1, 9});
  struct Case {
    const char* what;
    std::uint32_t baseVertex, minIndex, vertexCount, startIndex, primitives;
  };
  const Case cases[] = {
      {"an index past the vertex range", 0, 0, 3, 0, 2},
      {"an index past the stream", 0, 0, 10, 6, 1},
      {"a vertex range past the stream", 5, 0, 4, 0, 2},
      {"indices past the index buffer", 0, 0, 4, 6, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clear(kBlack);
    Device().SetIndices(indices.get());
    EXPECT_EQ(Device().DrawIndexedPrimitive(GfxPrimitiveType::TriangleList, c.baseVertex,
                                            c.minIndex, c.vertexCount, c.startIndex, c.primitives),
              GfxResult::InvalidCall);
    ExpectShown(false, false);
  }
  Device().SetIndices(nullptr);
  EXPECT_EQ(Device().DrawIndexedPrimitive(GfxPrimitiveType::TriangleList, 0, 0, 4, 0, 2),
            GfxResult::InvalidCall);
  GfxResult result = GfxResult::Ok;
  EXPECT_EQ(Device().CreateIndexBuffer(64, 0, GfxFormat::A8R8G8B8, GfxPool::Managed, result),
            nullptr);
  EXPECT_EQ(result, GfxResult::InvalidCall);
}

// The range check keeps what it found of a buffer only until the buffer is written again.
TEST_F(GfxDrawIndexedTest, AnIndexWrittenPastTheRangeIsRefusedAtTheNextDraw) {
  auto indices = MakeIndices<std::uint16_t>(GfxFormat::Index16, {0, 1, 2, 2, 1, 3, 0, 1, 7});
  Device().SetIndices(indices.get());
  const auto drawQuad = [this](std::uint32_t vertexCount) {
    return Device().DrawIndexedPrimitive(GfxPrimitiveType::TriangleList, 0, 0, vertexCount, 0, 2);
  };
  EXPECT_EQ(drawQuad(4), GfxResult::Ok) << "the buffer's 7 lies outside the drawn indices";
  EXPECT_EQ(drawQuad(8), GfxResult::Ok) << "every index of the buffer lies below 8";
  const auto writeFirst = [&](std::uint16_t index) {
    void* data = nullptr;
    ASSERT_EQ(indices->Lock(0, 2, &data, 0), GfxResult::Ok);
    std::memcpy(data, &index, sizeof index);
    indices->Unlock();
  };
  writeFirst(4);
  EXPECT_EQ(drawQuad(4), GfxResult::InvalidCall);
  writeFirst(8);
  EXPECT_EQ(drawQuad(8), GfxResult::InvalidCall) << "the buffer now holds an index of 8";
  writeFirst(0);
  EXPECT_EQ(drawQuad(4), GfxResult::Ok);
}

// Several index ranges in one draw: each range's primitives, in both index formats and with the
// base vertex; one range that breaks the rules of a draw keeps all of them from drawing.
TEST_F(GfxDrawIndexedTest, RangesDrawTheirPrimitivesInOneDraw) {
  // The red quad, a triangle naming vertex 9, then the green quad.
  const std::vector<std::uint16_t> narrow{0, 1, 2, 2, 1, 3, 9, 9, 9, 4, 5, 6, 6, 5, 7};
  const std::vector<std::uint32_t> wide(narrow.begin(), narrow.end());
  struct Case {
    const char* what;
    std::vector<GfxIndexRange> ranges;
    GfxResult result;
    bool red, green;
  };
  const Case cases[] = {
      {"both quads", {{0, 2}, {9, 2}}, GfxResult::Ok, true, true},
      {"the green quad alone", {{9, 2}}, GfxResult::Ok, false, true},
      {"a range of no primitives", {{0, 0}, {9, 2}}, GfxResult::Ok, false, true},
      {"no ranges", {}, GfxResult::Ok, false, false},
      {"a range naming a vertex past the range",
       {{0, 2}, {6, 1}},
       GfxResult::InvalidCall,
       false,
       false},
      {"a range past the index buffer", {{0, 2}, {9, 3}}, GfxResult::InvalidCall, false, false},
  };
  auto indices16 = MakeIndices(GfxFormat::Index16, narrow);
  auto indices32 = MakeIndices(GfxFormat::Index32, wide);
  for (GfxIndexBuffer* indices : {indices16.get(), indices32.get()}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << indices->IndexSize() << " bytes, " << c.what);
      Clear(kBlack);
      Device().SetIndices(indices);
      EXPECT_EQ(Device().DrawIndexedRanges(GfxPrimitiveType::TriangleList, 0, 0, 8, c.ranges),
                c.result);
      ExpectShown(c.red, c.green);
    }
  }
  // The base vertex moves every range: the red quad's indices then name the green quad.
  Clear(kBlack);
  const std::vector<GfxIndexRange> redTwice{{0, 2}, {0, 2}};
  EXPECT_EQ(Device().DrawIndexedRanges(GfxPrimitiveType::TriangleList, 4, 0, 4, redTwice),
            GfxResult::Ok);
  ExpectShown(false, true);
}

}  // namespace
}  // namespace Platform::DrawTest
