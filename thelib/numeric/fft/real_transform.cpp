#include "numeric/fft/real_transform.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <new>
#include <numbers>
#include <span>
#include <vector>

#include "numeric/fft/digit_reversal.h"
#include "numeric/fft/lanes.h"
#include "numeric/fft/twiddle.h"
#include "platform/large_memory.h"

namespace korvane {
namespace {

template <typename Row>
[[gnu::always_inline]] inline std::array<Row, 2> Dft(const std::array<Row, 2>& z) {
  return {z[0] + z[1], z[0] - z[1]};
}

template <typename Row>
[[gnu::always_inline]] inline std::array<Row, 4> Dft(const std::array<Row, 4>& z) {
  const Row even_sum = z[0] + z[2], even_difference = z[0] - z[2];
  // -j (z1 - z3), by the signs of the sums.
  const Row odd_sum = z[1] + z[3], odd_difference{z[1].im - z[3].im, z[3].re - z[1].re};
  return {even_sum + odd_sum, even_difference + odd_difference, even_sum - odd_sum, even_difference - odd_difference};
}

/// Bins 1 and 3 of Dft() of the four rows from `first` on, two apart, with the same sums.
template <typename Load>
[[gnu::always_inline]] inline auto OddBinsOfFour(const Load& load, std::size_t first) {
  using Row = decltype(load(0));
  const Row a = load(first), b = load(first + 2), c = load(first + 4), d = load(first + 6);
  const Row difference = a - c, odd_difference{b.im - d.im, d.re - b.re};
  return std::array{difference + odd_difference, difference - odd_difference};
}

/// Half the bins of the transform of eight rows, the even ones (0, 2, 4, 6) or the odd ones, with the same sums. Each
/// half reads the rows anew through `load`: all eight rows and the bins of both halves at once fill more registers than
/// there are, and the values put aside cost more stores than the bins themselves.
template <bool kOdd, typename Load>
[[gnu::always_inline]] inline auto DftHalf(const Load& load) {
  using Row = decltype(load(0));
  if constexpr (!kOdd) {
    const Row even_sum = load(0) + load(4), even_odd_sum = load(2) + load(6);
    const Row odd_sum = load(1) + load(5), odd_odd_sum = load(3) + load(7);
    const Row even0 = even_sum + even_odd_sum, even2 = even_sum - even_odd_sum;
    const Row odd0 = odd_sum + odd_odd_sum, odd2 = odd_sum - odd_odd_sum;
    return std::array{even0 + odd0, Row{even2.re + odd2.im, even2.im - odd2.re}, even0 - odd0,
                      Row{even2.re - odd2.im, even2.im + odd2.re}};
  } else {
    constexpr double kHalfRoot2 = std::numbers::sqrt2 / 2;
    const auto [even1, even3] = OddBinsOfFour(load, 0);
    const auto [odd1, odd3] = OddBinsOfFour(load, 1);
    const auto sum1 = odd1.re + odd1.im, difference1 = odd1.im - odd1.re;
    const auto sum3 = odd3.re + odd3.im, difference3 = odd3.im - odd3.re;
    return std::array{Row{sum1 * kHalfRoot2 + even1.re, difference1 * kHalfRoot2 + even1.im},
                      Row{difference3 * kHalfRoot2 + even3.re, even3.im - sum3 * kHalfRoot2},
                      Row{even1.re - sum1 * kHalfRoot2, even1.im - difference1 * kHalfRoot2},
                      Row{even3.re - difference3 * kHalfRoot2, sum3 * kHalfRoot2 + even3.im}};
  }
}

/// Room for a transform's arrays, on a cache line. Where they take at least two huge pages, it is made of them: in a
/// live spectrum the arrays are out of the cache at every frame, and on pages of 4 KiB each page of them then costs a
/// walk of the page tables, read from memory too, before its first line comes.
std::shared_ptr<std::byte[]> AllocateArrays(std::size_t bytes) {
  if (bytes >= 2 * kLargeMemoryBytes) return AllocateLarge(bytes);
  constexpr std::align_val_t kLine{64};
  return {static_cast<std::byte*>(::operator new(bytes, kLine)),
          [](std::byte* start) { ::operator delete(start, kLine); }};
}

/// Hands out the arrays of one block of memory in turn, each value-initialised.
class ArrayCarver {
 public:
  explicit ArrayCarver(std::byte* start) : next_(start) {}

  /// The bytes that `count` values of T take, and so how far the next array begins after them.
  template <typename T>
  static constexpr std::size_t Bytes(std::size_t count) {
    return (count * sizeof(T) + kAlignment - 1) / kAlignment * kAlignment;
  }

  template <typename T>
  std::span<T> Take(std::size_t count) {
    static_assert(alignof(T) <= kAlignment);
    T* const values = std::uninitialized_value_construct_n(reinterpret_cast<T*>(next_), count) - count;
    next_ += Bytes<T>(count);
    return {values, count};
  }

 private:
  static constexpr std::size_t kAlignment = 64;
  std::byte* next_;
};

/// The samples are read as M rows of 2 * kLanes columns. A row counts as kLanes complex numbers, so one complex
/// transform of M rows works on all columns at once, with the same factors in every lane and no shuffling. A last pass
/// tells the columns apart by their symmetry and joins them, straight into the caller's arrays.
template <std::size_t kLanes>
class RowTransform : public RealTransform {
 public:
  explicit RowTransform(std::size_t length) : rows_(length / kColumns), leaf_size_(IsPowerOfFour(rows_) ? 4 : 8) {
    // At most one lone row for each leaf, and one block of lone rows for each (RunPasses()).
    const std::size_t leaves = rows_ / leaf_size_;
    std::size_t twiddles = 0;
    for (std::size_t size = 4 * leaf_size_; size <= rows_; size *= 4) twiddles += size / 4;
    const std::size_t turns = (rows_ / 2 + kLanes - 1) / kLanes * (kColumns - 1);
    memory_ = AllocateArrays(ArrayCarver::Bytes<Row>(rows_ + 1) + ArrayCarver::Bytes<Row>(turns) +
                             ArrayCarver::Bytes<Row>(leaves) + ArrayCarver::Bytes<Twiddles>(twiddles) +
                             2 * ArrayCarver::Bytes<std::size_t>(leaves));
    ArrayCarver carver(memory_.get());
    work_ = carver.Take<Row>(rows_ + 1);
    turns_ = carver.Take<Row>(turns);
    read_rows_ = carver.Take<Row>(leaves);
    join_twiddles_ = carver.Take<Twiddles>(twiddles);
    leaf_places_ = carver.Take<std::size_t>(leaves);
    lone_rows_ = carver.Take<std::size_t>(leaves);

    for (std::size_t row = 0; row < leaves; ++row) leaf_places_[row] = ReverseDigits<4>(row, leaves) * leaf_size_;
    Twiddles* twiddle = join_twiddles_.data();
    for (std::size_t size = 4 * leaf_size_; size <= rows_; size *= 4) {
      twiddles_below_.push_back(static_cast<std::size_t>(twiddle - join_twiddles_.data()));
      for (std::size_t k = 0; k < size / 4; ++k) {
        *twiddle++ = {Twiddle(k, size), Twiddle(2 * k, size), Twiddle(3 * k, size)};
      }
    }
    // Tables cost less than products here, where the multiplications are the most.
    Row* turn = turns_.data();
    for (std::size_t k = 0; k < rows_ / 2; k += kLanes) {
      for (std::size_t c = 1; c < kColumns; ++c, ++turn) {
        for (std::size_t l = 0; l < kLanes; ++l) {
          const std::complex<double> w = Twiddle(c * (k + l), length);
          turn->re[l] = w.real();
          turn->im[l] = w.imag();
        }
      }
    }
    for (std::size_t c = 0; c < kColumns; ++c) {
      for (std::size_t m = 0; m < kLanes; ++m) {
        const std::complex<double> w = 2.0 * Twiddle(c * (2 * m + 1), 2 * kColumns);
        middle_turns_[c].re[m] = w.real();
        middle_turns_[c].im[m] = w.imag();
      }
    }
  }

  void Run(const double* samples, const double* window, double* re, double* im, double factor,
           std::size_t zeros_from) final {
    Bins bins{.re = re, .im = im};
    Passes(samples, window, bins, factor, zeros_from);
  }
  double RunRms(const double* samples, const double* window, double* rms, double factor, double rms_factor,
                std::size_t zeros_from) final {
    Bins bins{.rms = rms, .rms_factor = rms_factor};
    Passes(samples, window, bins, factor, zeros_from);
    return bins.dc;
  }

 protected:
  /// Where the last pass puts bins 0 to N/2: as they are, into `re` and `im`; or, where `rms` is set, as the RMS value
  /// of each times `rms_factor` into `rms`, for bins 0 to N/2 - 1, with bin 0 as it is in `dc`.
  struct Bins {
    double* re = nullptr;
    double* im = nullptr;
    double* rms = nullptr;
    double rms_factor = 1;
    double dc = 0;
  };

  [[gnu::always_inline]] void RunPasses(const double* samples, const double* window, Bins& bins, double factor,
                                        std::size_t zeros_from) {
    // The factor, and the halves that belong to the separation of the columns at the end, are applied as the samples
    // are read, where there are multiplications to spare.
    scale_ = factor / 2;
    window_ = window;
    const std::size_t filled_rows = (zeros_from + kColumns - 1) / kColumns;
    // The row that the zeros begin in is read from a copy, so that nothing from `zeros_from` on is read.
    if (const std::size_t first = zeros_from / kColumns * kColumns; zeros_from % kColumns != 0) {
      for (std::size_t i = 0; i < kColumns; ++i) {
        last_row_[i] = first + i >= zeros_from ? 0
                       : window                ? samples[first + i] * window[first + i]
                                               : samples[first + i];
      }
    }
    std::size_t done = leaf_size_;
    while (4 * done <= rows_ && 4 * done * filled_rows <= rows_) done *= 4;
    if (done * filled_rows <= rows_ && 4 * done <= rows_) {
      // The blocks of lone rows are joined as they are taken, rather than written out first, each group of them just
      // before the stages above take it, while it is in the cache. They are taken in the order of the blocks, from all
      // over the record: read in the order of the samples first, they come at the pace of the memory and not at its
      // delay, which on a record out of the cache cost more than their sums.
      ReadFilledRows(samples, filled_rows, zeros_from);
      JoinLeaves<0>(16 * done, LoneRows{this, PlaceLoneRows(done), done, filled_rows});
      return JoinAll(bins);
    } else if (done * filled_rows <= rows_) {
      SpreadLoneRows(samples, done, filled_rows, zeros_from);
    } else {
      if (window) {
        leaf_size_ == 4 ? TransformLeaves<4, true>(samples, zeros_from) : TransformLeaves<8, true>(samples, zeros_from);
      } else {
        leaf_size_ == 4 ? TransformLeaves<4, false>(samples, zeros_from)
                        : TransformLeaves<8, false>(samples, zeros_from);
      }
      done = leaf_size_;
    }
    if (done != leaf_size_) {
      JoinLeaves<0>(4 * done, RowsFilled{});
    } else if (leaf_size_ == 4) {
      JoinLeaves<4>(4 * done, RowsFilled{});
    } else {
      JoinLeaves<8>(4 * done, RowsFilled{});
    }
    JoinAll(bins);
  }

 private:
  /// Four lanes need the AVX2 and FMA instructions, which the passes get only when inlined into a function compiled
  /// for them.
  void Passes(const double* samples, const double* window, Bins& bins, double factor, std::size_t zeros_from) {
#if defined(__x86_64__)
    if constexpr (kLanes == 4) {
      WidePasses(samples, window, bins, factor, zeros_from);
      return;
    }
#endif
    RunPasses(samples, window, bins, factor, zeros_from);
  }
#if defined(__x86_64__)
  [[gnu::target("avx2,fma")]] void WidePasses(const double* samples, const double* window, Bins& bins, double factor,
                                              std::size_t zeros_from) {
    RunPasses(samples, window, bins, factor, zeros_from);
  }
#endif

  /// The last pass, from the work rows into the caller's arrays.
  [[gnu::always_inline]] void JoinAll(Bins& bins) {
    work_[rows_] = work_[0];
    if (bins.rms != nullptr) {
      JoinAllColumns<true>(bins);
      JoinMiddleRow<true>(bins);
    } else {
      JoinAllColumns<false>(bins);
      JoinMiddleRow<false>(bins);
    }
  }

  using Row = Lanes<kLanes>;
  /// W^k, W^2k and W^3k of a radix-4 butterfly.
  using Twiddles = std::array<std::complex<double>, 3>;

  static constexpr std::size_t kColumns = 2 * kLanes;

  /// One whole row of samples, windowed and scaled.
  template <bool kWindowed>
  [[gnu::always_inline]] Row LoadRow(const double* samples, std::size_t row) const {
    const double* const start = samples + row * kColumns;
    Row values = Row::Load(start, start + kLanes);
    if constexpr (kWindowed) {
      const double* const factors = window_ + row * kColumns;
      values = values.Times(Row::Load(factors, factors + kLanes));
    }
    return values * scale_;
  }

  /// Any row, the one in which the zeros begin included.
  [[gnu::always_inline]] Row LoadRow(const double* samples, std::size_t row, std::size_t zeros_from) const {
    if (row == zeros_from / kColumns && zeros_from % kColumns != 0) {
      return Row::Load(last_row_.data(), last_row_.data() + kLanes) * scale_;
    }
    return window_ ? LoadRow<true>(samples, row) : LoadRow<false>(samples, row);
  }

  /// The first stage: short transforms of far-apart rows, read in the order of the samples.
  template <std::size_t kLeafSize, bool kWindowed>
  [[gnu::always_inline]] void TransformLeaves(const double* samples, std::size_t zeros_from) {
    zeros_from == rows_* kColumns ? TransformLeaves<kLeafSize, kWindowed, false>(samples, zeros_from)
                                  : TransformLeaves<kLeafSize, kWindowed, true>(samples, zeros_from);
  }

  template <std::size_t kLeafSize, bool kWindowed, bool kPadded>
  [[gnu::always_inline]] void TransformLeaves(const double* samples, std::size_t zeros_from) {
    const std::size_t stride = rows_ / kLeafSize;
    const std::size_t filled_rows = (zeros_from + kColumns - 1) / kColumns;
    Row* const work = work_.data();
    for (std::size_t leaf = 0; leaf < leaf_places_.size(); ++leaf) {
      Row* const place = work + leaf_places_[leaf];
      if constexpr (kLeafSize == 8) {
        const LeafRows<kWindowed, kPadded> rows{this, samples, leaf, stride, filled_rows, zeros_from};
        const auto even = DftHalf<false>(rows);
#pragma GCC unroll 4
        for (std::size_t i = 0; i < 4; ++i) even[i].Store(place[2 * i]);
        const auto odd = DftHalf<true>(rows);
#pragma GCC unroll 4
        for (std::size_t i = 0; i < 4; ++i) odd[i].Store(place[2 * i + 1]);
      } else {
        std::array<Row, kLeafSize> z;
#pragma GCC unroll 8
        for (std::size_t i = 0; i < kLeafSize; ++i) {
          const std::size_t row = leaf + i * stride;
          if (!kPadded || row + 1 < filled_rows) {
            LoadRow<kWindowed>(samples, row).Store(z[i]);
          } else if (row < filled_rows) {
            LoadRow(samples, row, zeros_from).Store(z[i]);
          } else {
            Row{}.Store(z[i]);
          }
        }
        const auto bins = Dft(z);
#pragma GCC unroll 8
        for (std::size_t i = 0; i < kLeafSize; ++i) bins[i].Store(place[i]);
      }
    }
  }

  /// Row i of a leaf, for DftHalf(). Held, so that the compiler does not fuse the scaling of a row with the one sum
  /// that it takes part in there.
  template <bool kWindowed, bool kPadded>
  struct LeafRows {
    const RowTransform* transform;
    const double* samples;
    std::size_t leaf, stride, filled_rows, zeros_from;

    [[gnu::always_inline]] Row operator()(std::size_t i) const {
      const std::size_t row = leaf + i * stride;
      if (!kPadded || row + 1 < filled_rows) return transform->template LoadRow<kWindowed>(samples, row).Held();
      if (row < filled_rows) return transform->LoadRow(samples, row, zeros_from).Held();
      return Row{}.Held();
    }
  };

  /// When the rows from `filled_rows` on are zero, each transform of `size` rows that are rows_ / size apart holds at
  /// most its first row, and all its bins are that row.
  [[gnu::always_inline]] void SpreadLoneRows(const double* samples, std::size_t size, std::size_t filled_rows,
                                             std::size_t zeros_from) {
    for (std::size_t row = 0; row < rows_ / size; ++row) {
      Row value{};
      if (row < filled_rows) {
        LoadRow(samples, row, zeros_from).Store(value);
      }
      Row* const block = &work_[leaf_places_[row]];
      for (std::size_t i = 0; i < size; ++i) value.Store(block[i]);
    }
  }

  /// For JoinLeaves(), whose rows are all written before.
  struct RowsFilled {
    [[gnu::always_inline]] void operator()(std::size_t /*first_row*/, std::size_t /*end_row*/) const {}
  };

  /// Where the first stage is over blocks of lone rows, each spread over `size` rows: the stage of 4 * size rows reads
  /// one row for each quarter of its blocks. For JoinLeaves(), which has it write the work rows of each of its blocks
  /// just before it joins them.
  struct LoneRows {
    RowTransform* transform;
    const Twiddles* twiddles;
    std::size_t size, filled_rows;

    [[gnu::always_inline]] void operator()(std::size_t first_row, std::size_t end_row) const {
      const std::span<const std::size_t> lone_rows = transform->lone_rows_;
      for (std::size_t block = first_row / (4 * size); block < end_row / (4 * size); ++block) {
        std::array<Row, 4> lone;
#pragma GCC unroll 4
        for (std::size_t i = 0; i < 4; ++i) {
          const std::size_t row = lone_rows[4 * block + i];
          Row{}.Store(lone[i]);
          if (row < filled_rows) transform->read_rows_[row].Store(lone[i]);
        }
        Row* const z = &transform->work_[4 * block * size];
        // The work rows are written here first in each transform, and out of the cache they wait for their lines one
        // after the other: those of the next block are asked for while this one is formed.
        if (const std::size_t next = 4 * (block + 1) * size; next < transform->rows_) {
          for (std::size_t row = 0; row < 4 * size; ++row) __builtin_prefetch(&transform->work_[next + row], 1);
        }
        for (std::size_t k = 0; k < size; ++k) {
          const auto bins = k == 0          ? Dft(lone)
                            : 2 * k <= size ? Turned(lone, twiddles[k])
                                            : TurnedBack(lone, twiddles[size - k]);
#pragma GCC unroll 4
          for (std::size_t i = 0; i < 4; ++i) bins[i].Store(z[k + i * size]);
        }
      }
    }
  };

  /// The rows that hold samples, windowed and scaled as LoadRow() gives them, into read_rows_ in their order.
  [[gnu::always_inline]] void ReadFilledRows(const double* samples, std::size_t filled_rows, std::size_t zeros_from) {
    Row* const rows = read_rows_.data();
    const std::size_t whole_rows = zeros_from / kColumns;
    if (window_) {
      for (std::size_t row = 0; row < whole_rows; ++row) LoadRow<true>(samples, row).Store(rows[row]);
    } else {
      for (std::size_t row = 0; row < whole_rows; ++row) LoadRow<false>(samples, row).Store(rows[row]);
    }
    if (whole_rows < filled_rows) LoadRow(samples, whole_rows, zeros_from).Store(rows[whole_rows]);
  }

  /// Sets out which row each block of `size` rows holds, by the order of the blocks in `work_`, and returns the factors
  /// of the stage over them.
  const Twiddles* PlaceLoneRows(std::size_t size) {
    for (std::size_t row = 0; row < rows_ / size; ++row) lone_rows_[leaf_places_[row] / size] = row;
    return join_twiddles_.data() + twiddles_below_[std::countr_zero(size / leaf_size_) / 2];
  }

  /// The radix-4 stages from blocks of `smallest` rows up, depth first: a block is joined as soon as its quarters are
  /// done and still in the cache. Where the stages start from the leaves, the quarters of the first two are known
  /// here, kFirstQuarter rows and four times as many: theirs are the most blocks, and the counting in the loops of a
  /// block of any size cost them nearly as much as their sums.
  ///
  /// `fill` (first row, end row) writes the rows of each block of `smallest` before the stages join them.
  template <std::size_t kFirstQuarter, typename Fill>
  [[gnu::always_inline]] void JoinLeaves(std::size_t smallest, const Fill& fill) {
    if (smallest > rows_) return fill(0, rows_);
    const std::size_t first_twiddle = twiddles_below_[std::countr_zero(smallest / (4 * leaf_size_)) / 2];
    for (std::size_t done = smallest; done <= rows_; done += smallest) {
      fill(done - smallest, done);
      const Twiddles* w = join_twiddles_.data() + first_twiddle;
      std::size_t size = smallest;
      if constexpr (kFirstQuarter != 0) {
        JoinQuarters<kFirstQuarter>(&work_[done - size], kFirstQuarter, w);
        w += kFirstQuarter;
        size *= 4;
        if ((done & (size - 1)) != 0) continue;
        JoinQuarters<4 * kFirstQuarter>(&work_[done - size], 4 * kFirstQuarter, w);
        w += 4 * kFirstQuarter;
        size *= 4;
      }
      for (; (done & (size - 1)) == 0; size *= 4) {
        JoinQuarters<0>(&work_[done - size], size / 4, w);
        w += size / 4;
      }
    }
  }

  /// The radix-4 butterflies of one block of 4 * `quarter` rows, with `quarter` fixed to kQuarter where that is not 0.
  template <std::size_t kQuarter>
  [[gnu::always_inline]] static void JoinQuarters(Row* z, std::size_t quarter, const Twiddles* w) {
    if constexpr (kQuarter != 0) quarter = kQuarter;
    const auto read = [z, quarter](std::size_t k) {
      return std::array{z[k].Held(), z[k + quarter].Held(), z[k + 2 * quarter].Held(), z[k + 3 * quarter].Held()};
    };
    const auto write = [z, quarter](std::size_t k, const std::array<Row, 4>& bins) {
#pragma GCC unroll 4
      for (std::size_t i = 0; i < 4; ++i) bins[i].Store(z[k + i * quarter]);
    };
    write(0, Dft(read(0)));
    // Quarters k and quarter - k share their factors, up to signs. Laid out whole, the loop would hold the factors of
    // several butterflies at once and spill them.
#pragma GCC unroll 1
    for (std::size_t k = 1; 2 * k < quarter; ++k) {
      write(k, Turned(read(k), w[k]));
      write(quarter - k, TurnedBack(read(quarter - k), w[k]));
    }
    write(quarter / 2, Turned(read(quarter / 2), w[quarter / 2]));
  }

  /// The butterfly of quarter k of a radix-4 stage, with the factors W^k, W^2k and W^3k of that quarter.
  [[gnu::always_inline]] static std::array<Row, 4> Turned(const std::array<Row, 4>& z, const Twiddles& w) {
    return Dft(std::array{z[0], z[1] * w[0], z[2] * w[1], z[3] * w[2]});
  }

  /// The butterfly of quarter Q - k, where W^(Q - k) = -j W^-k and so on for the powers, from the factors of quarter k.
  [[gnu::always_inline]] static std::array<Row, 4> TurnedBack(const std::array<Row, 4>& z, const Twiddles& w) {
    const Row first = z[1].TimesConjugate(w[0]), second = z[2].TimesConjugate(w[1]);
    const Row third = z[3].TimesConjugate(w[2]);
    const Row even_sum = z[0] - second, even_difference = z[0] + second;
    const Row odd_sum{first.im - third.im, third.re - first.re}, odd_difference = first + third;
    return {even_sum + odd_sum, even_difference - odd_difference, even_sum - odd_sum, even_difference + odd_difference};
  }

  /// All rows but the middle one, with the members read once: as far as the compiler knows, the stores into `re` and
  /// `im` might change them. With four lanes, the falling bins of every other row block would straddle two cache
  /// lines, which costs more than a store on one line and a lone value (JoinColumns<true>).
  template <bool kRms>
  [[gnu::always_inline]] void JoinAllColumns(Bins& out) const {
    // A local copy, which the stores of the bins cannot change either.
    Bins bins = out;
    const std::size_t rows = rows_;
    const Row* const work = work_.data();
    const Row* turns = turns_.data();
    std::size_t k = 0;
    if constexpr (kLanes == 4) {
      for (; k + 2 * kLanes <= rows / 2; k += 2 * kLanes, turns += 2 * (kColumns - 1)) {
        JoinColumns<true, kRms>(k, rows, work, bins, turns);
        JoinColumns<false, kRms>(k + kLanes, rows, work, bins, turns + kColumns - 1);
      }
      if (k < rows / 2) JoinColumns<true, kRms>(k, rows, work, bins, turns);
    } else {
      for (; k < rows / 2; k += kLanes, turns += kColumns - 1) JoinColumns<false, kRms>(k, rows, work, bins, turns);
    }
    out.dc = bins.dc;
  }

  /// Rows k and M - k give the bins k + qM and M - k + qM for each q below kLanes. Here the lanes are successive k.
  /// The even columns are joined apart from the odd ones, each from its own lanes of the rows, so that fewer values are
  /// held at once.
  ///
  /// With kSplit, the falling bins but the last are stored one place lower, from a line boundary on, and the last one
  /// alone. The place below them gets a spare value: it belongs to the next rows k + kLanes, or to the middle row,
  /// which are joined later. With kRms, bin N/2, the highest of the falling ones at k = 0, is left out.
  template <bool kSplit, bool kRms>
  [[gnu::always_inline]] static void JoinColumns(std::size_t k, std::size_t rows, const Row* work, Bins& bins,
                                                 const Row* turns) {
    const auto even = JoinedColumns<0>(k, rows, work, turns);
    const auto odd = JoinedColumns<1>(k, rows, work, turns);
#pragma GCC unroll 4
    for (std::size_t m = 0; m < kLanes; ++m) {
      // Bin k + mM rises with the lanes, and bin k + (m + kLanes) M is the mirror of one that falls.
      const std::size_t rising = m * rows + k, falling = (kLanes - m) * rows - k - (kLanes - 1);
      const auto [sum, mirror] = Butterfly(even[m], odd[m], m);
      if constexpr (kRms) {
        if (m == 0 && k == 0) bins.dc = sum.re[0];
        double* const rms = bins.rms;
        sum.Rms(bins.rms_factor).StoreReal(rms + rising);
        const Row falling_rms = mirror.Rms(bins.rms_factor);
        if constexpr (kSplit) {
          Row::template Shuffle<0, 3, 2, 1>(falling_rms, falling_rms).StoreReal(rms + falling - 1);
          if (m != 0 || k != 0) rms[falling + kLanes - 1] = falling_rms.re[0];
        } else if (m == 0 && k == 0) {
          for (std::size_t lane = 1; lane < kLanes; ++lane) rms[falling + kLanes - 1 - lane] = falling_rms.re[lane];
        } else {
          falling_rms.Reverse().StoreReal(rms + falling);
        }
      } else if constexpr (kSplit) {
        sum.Store(bins.re + rising, bins.im + rising);
        Row::template Shuffle<0, 3, 2, 1>(mirror, mirror).Store(bins.re + falling - 1, bins.im + falling - 1);
        bins.re[falling + kLanes - 1] = mirror.re[0];
        bins.im[falling + kLanes - 1] = mirror.im[0];
      } else {
        sum.Store(bins.re + rising, bins.im + rising);
        mirror.Reverse().Store(bins.re + falling, bins.im + falling);
      }
    }
  }

  /// Row M/2 is its own mirror, so its columns are real: 2 Re and 2 Im of its lanes. Its bins M/2 + mM, one for each
  /// lane m, are their sums with the factors of a transform over the columns that is turned by half a step.
  template <bool kRms>
  [[gnu::always_inline]] void JoinMiddleRow(Bins& bins) const {
    const Row& middle = work_[rows_ / 2];
    Row sums{};
#pragma GCC unroll 8
    for (std::size_t c = 0; c < kColumns; ++c) {
      const double column = c < kLanes ? middle.re[c] : middle.im[c - kLanes];
      sums = sums + middle_turns_[c] * column;
    }
    const Row rms = kRms ? sums.Rms(bins.rms_factor) : Row{};
    for (std::size_t m = 0; m < kLanes; ++m) {
      if constexpr (kRms) {
        bins.rms[rows_ / 2 + m * rows_] = rms.re[m];
      } else {
        bins.re[rows_ / 2 + m * rows_] = sums.re[m];
        bins.im[rows_ / 2 + m * rows_] = sums.im[m];
      }
    }
  }

  /// e + W^m o and the conjugate of e - W^m o, for W of a transform over the kColumns columns. The factors of W are
  /// fused with the sums, and the conjugate is formed by the signs of the sums.
  [[gnu::always_inline]] static std::pair<Row, Row> Butterfly(const Row& e, const Row& o, std::size_t m) {
    constexpr double kHalfRoot2 = std::numbers::sqrt2 / 2;
    if (m == 0) return {Row{e.re + o.re, e.im + o.im}, Row{e.re - o.re, o.im - e.im}};
    if (2 * m == kLanes) return {Row{e.re + o.im, e.im - o.re}, Row{e.re - o.im, -(e.im + o.re)}};
    const auto sum = o.re + o.im, difference = o.im - o.re;
    if (m == 1) {
      return {Row{sum * kHalfRoot2 + e.re, difference * kHalfRoot2 + e.im},
              Row{e.re - sum * kHalfRoot2, difference * kHalfRoot2 - e.im}};
    }
    return {Row{difference * kHalfRoot2 + e.re, e.im - sum * kHalfRoot2},
            Row{e.re - difference * kHalfRoot2, -(sum * kHalfRoot2 + e.im)}};
  }

  /// The transform over the columns of one parity, each turned by W^(ck) for column c.
  template <std::size_t kParity>
  [[gnu::always_inline]] static std::array<Row, kLanes> JoinedColumns(std::size_t k, std::size_t rows, const Row* work,
                                                                      const Row* turns) {
    // Reading the rows again costs less than keeping them: hide that they are the same.
    if constexpr (kParity == 1) asm("" : "+r"(work));
    const auto ahead = Row::template TransposeHalf<kParity>(work + k, 1);
    const auto behind = Row::template TransposeHalf<kParity>(work + rows - k, -1);
    std::array<Row, kLanes> columns;
#pragma GCC unroll 4
    for (std::size_t i = 0; i < kLanes; ++i) {
      const std::size_t c = kParity + 2 * i;
      // a + conj(b), or -j (a - conj(b)).
      const Row &a = ahead[i % (kLanes / 2)], &b = behind[i % (kLanes / 2)];
      const Row joined = c < kLanes ? Row{a.re + b.re, a.im - b.im} : Row{a.im + b.im, b.re - a.re};
      (c == 0 ? joined : joined * turns[c - 1]).Store(columns[i]);
    }
    return Dft(columns);
  }

  std::size_t rows_;
  std::size_t leaf_size_;
  double scale_ = 1;                         ///< What every sample is multiplied by.
  const double* window_ = nullptr;           ///< What each sample is multiplied by too, if anything.
  std::shared_ptr<std::byte[]> memory_;      ///< Holds the arrays below but twiddles_below_.
  std::span<std::size_t> leaf_places_;       ///< Where in `work_` the leaf that starts at each row goes.
  std::span<Twiddles> join_twiddles_;        ///< For blocks of 4, 16, ... leaves in turn.
  std::vector<std::size_t> twiddles_below_;  ///< Where those of each size begin.
  std::span<Row> turns_;                     ///< W^(ck) for columns c from 1 and the lanes' k, of each JoinColumns().
  std::array<Row, kColumns> middle_turns_;   ///< 2 exp(-pi j c (2m + 1) / kColumns) for column c and lane m.
  std::span<Row> work_;                      ///< M rows and the first one again.
  std::array<double, kColumns> last_row_{};  ///< The row in which the zeros begin, filled up with them.
  std::span<std::size_t> lone_rows_;         ///< For LoneRows: the row that each block holds, for the most blocks.
  std::span<Row> read_rows_;                 ///< For LoneRows: the rows that hold samples, for the most of them.
};

}  // namespace

std::unique_ptr<RealTransform> RealTransform::MakeFastest(std::size_t length) {
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return std::make_unique<RowTransform<4>>(length);
#endif
  return MakePortable(length);
}

std::unique_ptr<RealTransform> RealTransform::MakePortable(std::size_t length) {
  return std::make_unique<RowTransform<2>>(length);
}

}  // namespace korvane
