#pragma once

#include <cstddef>
#include <type_traits>

#if defined(__x86_64__)
#include <immintrin.h>

namespace korvane {

/// Eight values, four in each vector.
struct EightDoubles {
  __m256d low;
  __m256d high;
};

/// Eight 8-bit codes, `kStride` bytes apart from `first` on, each made a double, in two vectors of four: GCC 12 reads
/// the codes of a plain loop one by one. With a stride of 2 it reads the 16 bytes from `first` on, which end within the
/// instant after the eighth code, so a caller reads so only where one follows. For functions compiled for AVX2.
template <typename Sample, std::size_t kStride>
requires(sizeof(Sample) == 1 && (kStride == 1 || kStride == 2))
    [[gnu::target("avx2"), gnu::always_inline]] inline EightDoubles EightCodes(const std::byte* first) {
  __m128i codes;
  if constexpr (kStride == 2) {
    const __m128i pick = _mm_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, -1, -1, -1, -1, -1, -1, -1, -1);
    codes = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first)), pick);
  } else {
    codes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(first));
  }
  const __m128i upper = _mm_srli_si128(codes, 4);
  if constexpr (std::is_signed_v<Sample>) {
    return {_mm256_cvtepi32_pd(_mm_cvtepi8_epi32(codes)), _mm256_cvtepi32_pd(_mm_cvtepi8_epi32(upper))};
  } else {
    return {_mm256_cvtepi32_pd(_mm_cvtepu8_epi32(codes)), _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(upper))};
  }
}

}  // namespace korvane
#endif
