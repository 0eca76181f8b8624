// Resampling works in integers per channel; the box filter weighs each source texel by the
// share of the target texel it covers, measured in units of 1/(source size x target size).
#include "Platform/Gfx/ImageChain.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>

namespace Platform {

namespace {

// Builds the levels of a texture from a decoded image. BuildTextureChain settles the top size and
// level count, then either keeps the file's own levels or applies the color key and resizes the
// top one, and halves the last level until the count is reached. ResizeImage picks one of four
// resamplers, each writing into a fresh blank image, and HalveImage takes a shortcut for even
// sides. The resamplers expect a source that holds all its texels, as they read it unchecked.
GfxPixels PlaceInCorner(const GfxPixels& source, int width, int height) {
  GfxPixels target = MakeBlankImage(width, height);
  const int columns = std::min(width, source.width);
  for (int y = 0; y < std::min(height, source.height); ++y)
    std::copy_n(TexelBytes(source, 0, y), columns * 4, TexelBytes(target, 0, y));
  return target;
}

// The source texel under the center of a target texel along one axis.
int NearestSource(int target, int targetSize, int sourceSize) {
  // This is (target + 0.5) * sourceSize / targetSize in whole numbers, with both sides doubled to
  // avoid the half. Going from 4 texels to 2 gives 1 * 4 / 4 = 1 and 3 * 4 / 4 = 3, so the second
  // texel of each pair is taken. The result stays below sourceSize because 2 * target + 1 is less
  // than 2 * targetSize.
  return static_cast<int>((2 * std::int64_t{target} + 1) * sourceSize / (2 * targetSize));
}

GfxPixels ResizePoint(const GfxPixels& source, int width, int height) {
  GfxPixels target = MakeBlankImage(width, height);
  for (int y = 0; y < height; ++y) {
    const int sourceY = NearestSource(y, height, source.height);
    for (int x = 0; x < width; ++x) {
      const int sourceX = NearestSource(x, width, source.width);
      std::copy_n(TexelBytes(source, sourceX, sourceY), 4, TexelBytes(target, x, y));
    }
  }
  return target;
}

// Where a target texel center falls between two source texels along one axis.
struct LinearTap {
  int first = 0;
  int second = 0;
  float weight = 0;  // of the second
};

LinearTap LinearTapAt(int target, int targetSize, int sourceSize) {
  // Texel centers lie at half positions, so 0.5 is added before scaling and taken off after it.
  // From 2 texels to 4, target 1 lands at 1.5 * 2 / 4 - 0.5 = 0.25: a quarter of the way from
  // texel 0 to texel 1.
  const float position = (static_cast<float>(target) + 0.5f) * sourceSize / targetSize - 0.5f;
  // Target texels near the border can fall outside the outermost source centers (target 0 above
  // gives -0.25); clamping repeats the edge texel there.
  const float clamped = std::clamp(position, 0.0f, static_cast<float>(sourceSize - 1));
  LinearTap tap;
  tap.first = static_cast<int>(clamped);
  // On the last texel both taps are the same one, which keeps the read inside the image.
  tap.second = std::min(tap.first + 1, sourceSize - 1);
  tap.weight = clamped - static_cast<float>(tap.first);
  return tap;
}

GfxPixels ResizeLinear(const GfxPixels& source, int width, int height) {
  GfxPixels target = MakeBlankImage(width, height);
  for (int y = 0; y < height; ++y) {
    const LinearTap rows = LinearTapAt(y, height, source.height);
    for (int x = 0; x < width; ++x) {
      const LinearTap columns = LinearTapAt(x, width, source.width);
      const std::uint8_t* topLeft = TexelBytes(source, columns.first, rows.first);
      const std::uint8_t* topRight = TexelBytes(source, columns.second, rows.first);
      const std::uint8_t* bottomLeft = TexelBytes(source, columns.first, rows.second);
      const std::uint8_t* bottomRight = TexelBytes(source, columns.second, rows.second);
      std::uint8_t* out = TexelBytes(target, x, y);
      for (int c = 0; c < 4; ++c) {
        const float top = topLeft[c] + (topRight[c] - topLeft[c]) * columns.weight;
        const float bottom = bottomLeft[c] + (bottomRight[c] - bottomLeft[c]) * columns.weight;
        // The blend stays between 0 and 255, so adding 0.5 before the cut rounds to nearest
        // without overflowing the byte.
        out[c] = static_cast<std::uint8_t>(top + (bottom - top) * rows.weight + 0.5f);
      }
    }
  }
  return target;
}

// The source texels that target texel t covers along one axis, with their overlap lengths in
// units where a source texel is targetSize long and a target texel sourceSize long.
struct BoxSpan {
  int first = 0;
  std::vector<std::int64_t> weights;
};

// From 3 texels to 2, target 0 spans units 0 to 3 and source texels are 2 long, giving first 0 and
// weights 2, 1; target 1 spans 3 to 6, giving first 1 and weights 1, 2. The weights of a span add
// up to sourceSize, which ResizeBox relies on for its divisor.
BoxSpan BoxSpanAt(int target, int targetSize, int sourceSize) {
  const std::int64_t start = std::int64_t{target} * sourceSize;
  const std::int64_t end = start + sourceSize;
  BoxSpan span;
  span.first = static_cast<int>(start / targetSize);
  // The end is exclusive and at most targetSize * sourceSize, so the loop stops before a texel
  // past the source's edge.
  for (std::int64_t s = span.first; s * targetSize < end; ++s) {
    const std::int64_t overlap =
        std::min(end, (s + 1) * targetSize) - std::max(start, s * targetSize);
    span.weights.push_back(overlap);
  }
  return span;
}

GfxPixels ResizeBox(const GfxPixels& source, int width, int height) {
  GfxPixels target = MakeBlankImage(width, height);
  std::vector<BoxSpan> columnSpans;
  // Column spans are the same for every row, so they are worked out once.
  for (int x = 0; x < width; ++x) columnSpans.push_back(BoxSpanAt(x, width, source.width));
  // Each target texel is source width x source height units in area.
  const std::int64_t total = std::int64_t{source.width} * source.height;
  for (int y = 0; y < height; ++y) {
    const BoxSpan rows = BoxSpanAt(y, height, source.height);
    for (int x = 0; x < width; ++x) {
      const BoxSpan& columns = columnSpans[x];
      std::array<std::int64_t, 4> sums{};
      for (std::size_t j = 0; j < rows.weights.size(); ++j) {
        for (std::size_t i = 0; i < columns.weights.size(); ++i) {
          const std::uint8_t* texel = TexelBytes(source, columns.first + static_cast<int>(i),
                                                 rows.first + static_cast<int>(j));
          const std::int64_t weight = rows.weights[j] * columns.weights[i];
          for (int c = 0; c < 4; ++c) sums[c] += texel[c] * weight;
        }
      }
      std::uint8_t* out = TexelBytes(target, x, y);
      // Row and column weights each sum to the source's side, so their products sum to total;
      // adding half of it rounds to nearest, and a uniform color comes out unchanged.
      for (int c = 0; c < 4; ++c) out[c] = static_cast<std::uint8_t>((sums[c] + total / 2) / total);
    }
  }
  return target;
}

// The box filter for the common case of a level whose sides are even (or 1): each target texel
// is the rounded mean of the 2 x 2 (or 2 x 1) texels under it.
GfxPixels AverageTexelPairs(const GfxPixels& source, int width, int height) {
  GfxPixels target = MakeBlankImage(width, height);
  // A step of 0 marks a side already at 1, which has no neighbor to average with. A 4 x 1 source
  // thus gives stepX 1, stepY 0 and a count of 2.
  const int stepX = source.width > 1 ? 1 : 0;
  const int stepY = source.height > 1 ? 1 : 0;
  const int count = (1 + stepX) * (1 + stepY);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int sourceX = x * (1 + stepX);
      const int sourceY = y * (1 + stepY);
      const std::uint8_t* topLeft = TexelBytes(source, sourceX, sourceY);
      const std::uint8_t* topRight = TexelBytes(source, sourceX + stepX, sourceY);
      const std::uint8_t* bottomLeft = TexelBytes(source, sourceX, sourceY + stepY);
      const std::uint8_t* bottomRight = TexelBytes(source, sourceX + stepX, sourceY + stepY);
      std::uint8_t* out = TexelBytes(target, x, y);
      for (int c = 0; c < 4; ++c) {
        // With a side of 1 the same texels are read twice; count tells how many differ.
        const int sum = topLeft[c] + (stepX ? topRight[c] : 0) + (stepY ? bottomLeft[c] : 0) +
                        (stepX && stepY ? bottomRight[c] : 0);
        // Texels 10, 11, 11, 11 sum to 43, and (43 + 2) / 4 gives 11.
        out[c] = static_cast<std::uint8_t>((sum + count / 2) / count);
      }
    }
  }
  return target;
}

// The comparison covers alpha too, so a key with alpha 255 leaves a translucent texel of the same
// color alone.
void ApplyColorKey(GfxPixels& pixels, GfxColor key) {
  for (int y = 0; y < pixels.height; ++y)
    for (int x = 0; x < pixels.width; ++x)
      if (ImageTexel(pixels, x, y) == key) SetImageTexel(pixels, x, y, 0);
}

std::uint32_t RoundedSide(std::uint32_t asked, int imageSide) {
  const std::uint32_t side = asked != 0 ? asked : static_cast<std::uint32_t>(imageSide);
  // Clamping comes first so that bit_ceil gets a value it can represent. As the limit 4096 is
  // itself a power of two, rounding up cannot pass it: 300 becomes 512, 5000 becomes 4096.
  return std::bit_ceil(std::clamp<std::uint32_t>(side, 1, kMaxTextureSide));
}

bool IsNextLevelOf(const GfxPixels& smaller, const GfxPixels& larger) {
  return smaller.width == std::max(1, larger.width / 2) &&
         smaller.height == std::max(1, larger.height / 2);
}

}  // namespace

std::uint32_t FullMipLevelCount(std::uint32_t width, std::uint32_t height) {
  // The longer side decides: 256 x 64 has a bit width of 9, for sides 256 down to 1. The 1u makes
  // a zero size count as one level.
  return static_cast<std::uint32_t>(std::bit_width(std::max({width, height, 1u})));
}

GfxPixels ResizeImage(const GfxPixels& source, int width, int height, ImageFilter filter) {
  if (source.width == width && source.height == height) return source;
  switch (filter) {
    case ImageFilter::None: return PlaceInCorner(source, width, height);
    case ImageFilter::Point: return ResizePoint(source, width, height);
    case ImageFilter::Linear: return ResizeLinear(source, width, height);
    case ImageFilter::Box: break;
  }
  return ResizeBox(source, width, height);
}

GfxPixels HalveImage(const GfxPixels& source, ImageFilter filter) {
  const int width = std::max(1, source.width / 2);
  const int height = std::max(1, source.height / 2);
  // An odd side above 1 does not split into pairs: 5 texels halve to 2, each covering 2.5, so such
  // levels go through the weighted box filter.
  const bool exactHalves = source.width % 2 == 0 || source.width == 1;
  if (filter == ImageFilter::Box && exactHalves && (source.height % 2 == 0 || source.height == 1))
    return AverageTexelPairs(source, width, height);
  // None would cut out the top-left quarter instead of shrinking the image, so Point stands in for
  // it.
  return ResizeImage(source, width, height,
                     filter == ImageFilter::None ? ImageFilter::Point : filter);
}

std::vector<GfxPixels> BuildTextureChain(const DecodedImage& image,
                                         const TextureChainOptions& options) {
  if (image.levels.empty()) return {};
  const GfxPixels& top = image.levels.front();
  const int width = static_cast<int>(RoundedSide(options.width, top.width));
  const int height = static_cast<int>(RoundedSide(options.height, top.height));
  const std::uint32_t fullChain = FullMipLevelCount(width, height);
  const std::uint32_t levelCount =
      options.mipLevels == 0 ? fullChain : std::min(options.mipLevels, fullChain);

  std::vector<GfxPixels> chain;
  // A color key rules out the file's smaller levels, since they may already have the key color
  // blended into their texels.
  const bool keepFileLevels = options.colorKey == 0 && top.width == width && top.height == height;
  if (keepFileLevels) {
    chain.push_back(top);
    for (std::size_t i = 1; i < image.levels.size() && chain.size() < levelCount; ++i) {
      // The first level of the wrong size ends the copying, and the rest are made from the last
      // good one. After 8 x 2 the file must supply 4 x 1, then 2 x 1.
      if (!IsNextLevelOf(image.levels[i], chain.back())) break;
      chain.push_back(image.levels[i]);
    }
  } else {
    GfxPixels keyed = top;
    // Keying comes before resizing because filtering mixes key texels with their neighbors, and
    // the exact comparison would then miss them. It works on a copy, as the decoded image is
    // const.
    if (options.colorKey != 0) ApplyColorKey(keyed, options.colorKey);
    chain.push_back(ResizeImage(keyed, width, height, options.filter));
  }
  while (chain.size() < levelCount) chain.push_back(HalveImage(chain.back(), options.mipFilter));
  return chain;
}

}  // namespace Platform
