// The radial fill: a fan of triangle pairs around the centre, drawn row by row from the
// exact crossings and lines of its spokes and chords.

#include "GradientRows.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>
#include <vector>

namespace qtk::gradient {

namespace {

// floor(N / M) and ceil(N / M) for N = N0 + k * Step as k counts up (M > 0).
class TDivStepper {
 public:
  void Start(Int128 n, std::int64_t step, std::int64_t m) {
    m_ = m;
    const Int128 q = FloorDiv(n, m);
    q_ = static_cast<std::int64_t>(q);
    r_ = static_cast<std::int64_t>(n - q * m);
    const Int128 sq = FloorDiv(step, m);
    stepQ_ = static_cast<std::int64_t>(sq);
    stepR_ = static_cast<std::int64_t>(step - sq * m);
  }
  void Next() {
    r_ += stepR_;
    const std::int64_t carry = r_ >= m_;  // no branch: carries come at random
    q_ += stepQ_ + carry;
    r_ -= carry * m_;
  }
  std::int64_t Floor() const { return q_; }
  std::int64_t Ceil() const { return q_ + (r_ != 0); }

 private:
  std::int64_t m_ = 1, q_ = 0, r_ = 0, stepQ_ = 0, stepR_ = 0;
};

constexpr std::int64_t kNoCrossing = std::numeric_limits<std::int64_t>::min();

// Where a polygon edge enters the fill on each row it crosses, from a first row on: the
// first pixel at or right of the crossing ceil(x0 + (y - y0) * dx / dy), the rasteriser's rule.
class TEdgeCrossings {
 public:
  TEdgeCrossings(TPoint p, TPoint q, int firstRow) {
    const TPoint lo = p.Y <= q.Y ? p : q, hi = p.Y <= q.Y ? q : p;
    top_ = std::max(lo.Y, firstRow);
    bottom_ = hi.Y;
    if (top_ >= bottom_) return;
    const std::int64_t d = std::int64_t{hi.Y} - lo.Y, dx = std::int64_t{hi.X} - lo.X;
    x_.Start(Int128{lo.X} * d + (Int128{top_} - lo.Y) * dx, dx, d);
  }
  // Rows [Top, Bottom) that the edge crosses, from the first row on.
  std::int64_t Top() const { return top_; }
  std::int64_t Bottom() const { return bottom_; }
  // The crossing on the next of those rows.
  std::int64_t Next() {
    const std::int64_t x = x_.Ceil();
    x_.Next();
    return x;
  }

 private:
  std::int64_t top_ = 0, bottom_ = 0;
  TDivStepper x_;
};

// The pixels of Line(from, to) on each row from a first row on, by the rasteriser's line
// rule: step k of n along the major axis sets the minor coordinate to
// b0 + floor((2 * db * k + n - 1) / 2n). A closed line also holds its end pixel (step n).
class TLineRows {
 public:
  TLineRows(TPoint from, TPoint to, bool closed, int firstRow)
      : x0_(from.X), dx_(std::int64_t{to.X} - from.X), dy_(std::int64_t{to.Y} - from.Y),
        xMajor_(std::abs(dx_) >= std::abs(dy_)), n_(xMajor_ ? std::abs(dx_) : std::abs(dy_)),
        count_(n_ + (closed ? 1 : 0)) {
    if (count_ == 0) return;
    std::int64_t last = from.Y;
    if (n_ != 0 && xMajor_)
      last = from.Y + static_cast<std::int64_t>(FloorDiv(2 * Int128{dy_} * (count_ - 1) + n_ - 1, 2 * Int128{n_}));
    else if (n_ != 0)
      last = from.Y + (dy_ > 0 ? count_ - 1 : 1 - count_);
    top_ = std::max<std::int64_t>(std::min<std::int64_t>(from.Y, last), firstRow);
    bottom_ = std::max<std::int64_t>(from.Y, last) + 1;
    if (top_ >= bottom_ || n_ == 0) return;
    const Int128 y = top_, twoN = 2 * Int128{n_};
    if (!xMajor_) {
      // One pixel per row, at k = |y - y0| steps along the line.
      const Int128 k = dy_ > 0 ? y - from.Y : from.Y - y;
      minor_.Start(2 * Int128{dx_} * k + n_ - 1, dy_ > 0 ? 2 * dx_ : -2 * dx_, 2 * n_);
    } else if (dy_ > 0) {
      // First step on row y: ceil((2n(y - y0) - n + 1) / 2dy); a row ends where the next starts.
      minor_.Start(twoN * (y - from.Y) - n_ + 1, 2 * n_, 2 * dy_);
      k_ = minor_.Ceil();
      minor_.Next();
    } else if (dy_ < 0) {
      // First step on row y: floor((n - 1 - 2n(y - y0 + 1)) / 2|dy|) + 1; a row ends where the one above starts.
      minor_.Start(n_ - 1 - twoN * (y - from.Y), -2 * n_, -2 * dy_);
      k_ = minor_.Floor() + 1;
      minor_.Next();
    }
  }

  // Rows [Top, Bottom) that the line touches, from the first row on.
  std::int64_t Top() const { return top_; }
  std::int64_t Bottom() const { return bottom_; }
  // The line's pixels x1 <= x < x2 on the next of those rows (none: x1 >= x2).
  std::pair<std::int64_t, std::int64_t> Next() {
    if (n_ == 0) return {x0_, x0_ + 1};
    if (!xMajor_) {
      const std::int64_t x = x0_ + minor_.Floor();
      minor_.Next();
      return {x, x + 1};
    }
    std::int64_t k1 = 0, k2 = count_;
    if (dy_ > 0) {
      k1 = k_;
      k2 = k_ = minor_.Ceil();
      minor_.Next();
    } else if (dy_ < 0) {
      k2 = k_;
      k1 = k_ = minor_.Floor() + 1;
      minor_.Next();
    }
    k1 = std::max<std::int64_t>(k1, 0);
    k2 = std::min(k2, count_);
    if (k1 >= k2) return {0, 0};
    return dx_ > 0 ? std::pair{x0_ + k1, x0_ + k2} : std::pair{x0_ - k2 + 1, x0_ - k1 + 1};
  }

 private:
  std::int64_t x0_, dx_, dy_;
  bool xMajor_;
  std::int64_t n_, count_;
  std::int64_t top_ = 0, bottom_ = 0;
  TDivStepper minor_;
  std::int64_t k_ = 0;  // a step bounding the current row's steps
};

using TRun = std::pair<std::int64_t, std::int64_t>;  // pixels first <= x < second

// A radial edge of the fan from the centre C to outer point P, and its mirror from C to
// P' = (2 * C.X - P.X, P.Y), on any row of their line, d = |y - C.Y| rows from the centre,
// with dx = P.X - C.X >= 0 and D = |P.Y - C.Y|. The fill crosses the rows between C and P
// at C.X + ceil(dx * d / D) on the right and C.X - floor(dx * d / D) on the left. A steep
// edge (D > dx) has one line pixel a row: C.X + floor((2dx * d + D - 1) / 2D) on the
// right and C.X - floor((2dx * d + D) / 2D) on the left. A flat one has a run, steps k of
// (2dx * d - dx) / 2D < k <= (2dx * d + dx) / 2D going down and
// (2dx * d - dx) / 2D <= k < (2dx * d + dx) / 2D going up, mirrored on the left.
class TFanSpoke {
 public:
  TFanSpoke(TPoint centre, TPoint outer)
      : centre_(centre), outer_(outer), cx_(centre.X), dx_(std::int64_t{outer.X} - centre.X),
        d_(std::abs(std::int64_t{outer.Y} - centre.Y)), steep_(d_ > dx_), down_(outer.Y > centre.Y),
        crossBottom_(std::max(centre.Y, outer.Y)) {}

  // The crossings (kNoCrossing for none) and the line's pixels on row y, a row of its line.
  void At(int y, std::int64_t& rightX, std::int64_t& leftX, TRun& rightRun, TRun& leftRun) const {
    const std::int64_t d = std::abs(std::int64_t{y} - centre_.Y);
    rightX = leftX = kNoCrossing;
    if (y < crossBottom_ && d_ > 0) {
      const std::int64_t q = FloorDivOf(dx_ * d, d_);
      rightX = cx_ + q + (q * d_ != dx_ * d);
      leftX = cx_ - q;
    }
    if (steep_) {
      const std::int64_t right = cx_ + FloorDivOf(2 * dx_ * d + d_ - 1, 2 * d_);
      const std::int64_t left = cx_ - FloorDivOf(2 * dx_ * d + d_, 2 * d_);
      rightRun = {right, right + 1};
      leftRun = {left, left + 1};
      return;
    }
    rightRun = d_ == 0 ? TLineRows(centre_, outer_, true, y).Next() : FlatRun(d);
    leftRun = {0, 0};
    if (rightRun.first < rightRun.second) leftRun = {2 * cx_ - rightRun.second + 1, 2 * cx_ - rightRun.first + 1};
  }

  // The right line's pixels of a flat spoke (D > 0) d rows from the centre: its steps
  // 0..dx whose rows round to d, half rows towards the centre going down and away from
  // it going up.
  TRun FlatRun(std::int64_t d) const {
    const std::int64_t lo = 2 * dx_ * d - dx_, hi = 2 * dx_ * d + dx_, m = 2 * d_;
    const std::int64_t first = down_ ? FloorDivOf(lo, m) + 1 : FloorDivOf(lo - 1, m) + 1;
    const std::int64_t end = down_ ? FloorDivOf(hi, m) + 1 : FloorDivOf(hi - 1, m) + 1;
    return {cx_ + std::max<std::int64_t>(first, 0), cx_ + std::min(end, dx_ + 1)};
  }
  // Where a sweep's run starts at this spoke, on a row the fill crosses d rows from the
  // centre, is found from floor((2dx * d + Offset()) / 2D): for a steep spoke that is its
  // right line pixel, for a flat one the last step before its run going down, or its last
  // step going up (TSpokeBounds).
  std::int64_t Offset() const { return steep_ ? d_ - 1 : down_ ? -dx_ : dx_ - 1; }
  std::int64_t Dx() const { return dx_; }
  std::int64_t D() const { return d_; }
  bool Steep() const { return steep_; }
  bool Down() const { return down_; }

 private:
  TPoint centre_, outer_;
  std::int64_t cx_, dx_, d_;
  bool steep_, down_;
  std::int64_t crossBottom_;
};

// Where the sweeps' runs start at each spoke, row after row: the first line pixel on the
// right below the centre and on the left above it, else one past the last. (A run then
// reaches the next spoke's.) For spoke k with N(d) = 2dx * d + offset and m = 2D, q =
// floor(N / m) and r = N - q * m follow d as it moves by one from row to row, four spokes
// at a time; a division per spoke only where a half of the fan starts. A steep spoke's
// line pixels are C.X + q on the right and C.X - q, or one less where r = m - 1, on the
// left; a flat spoke's run starts or ends at C.X + q + 1 within its steps 0..dx on the
// right, mirrored on the left. Lanes of spokes that do not cross the row hold anything.
class TSpokeBounds {
 public:
  void Reset(const std::vector<TFanSpoke>& spokes, int cx, int centreY) {
    cx_ = cx, centreY_ = centreY;
    spokes_ = &spokes;
    const std::size_t lanes = (spokes.size() + kLanes - 1) / kLanes * kLanes;
    for (std::vector<std::int32_t>* v : {&lanes_.Q, &lanes_.R, &lanes_.StepQ, &lanes_.StepR, &lanes_.M, &lanes_.Add,
                                         &lanes_.Lo, &lanes_.Hi, &lanes_.Edge, &lanes_.Right, &lanes_.Left})
      v->assign(lanes, 0);
    std::fill(lanes_.M.begin(), lanes_.M.end(), 1);  // inert lanes
    std::fill(lanes_.Edge.begin(), lanes_.Edge.end(), -1);
    lanes_.EdgeAny.assign(lanes / kLanes, 1);  // not known yet: looked at
    for (std::size_t k = 0; k < spokes.size(); ++k) {
      const TFanSpoke& spoke = spokes[k];
      if (spoke.D() == 0) continue;  // flat along the centre row: crosses none
      const std::int64_t m = 2 * spoke.D(), step = 2 * spoke.Dx();
      lanes_.M[k] = static_cast<std::int32_t>(m);
      lanes_.StepQ[k] = static_cast<std::int32_t>(step / m), lanes_.StepR[k] = static_cast<std::int32_t>(step % m);
      if (spoke.Steep()) {
        // The line pixel C.X + q on the right, one further out above the centre; unclamped.
        lanes_.Add[k] = cx + (spoke.Down() ? 0 : 1);
        lanes_.Lo[k] = std::numeric_limits<std::int32_t>::min(), lanes_.Hi[k] = std::numeric_limits<std::int32_t>::max();
        lanes_.Edge[k] = static_cast<std::int32_t>(m - 1);
      } else {
        // The run's end C.X + q + 1 within the line's steps C.X .. C.X + dx.
        lanes_.Add[k] = cx + 1;
        lanes_.Lo[k] = cx, lanes_.Hi[k] = static_cast<std::int32_t>(cx + spoke.Dx() + 1);
      }
    }
    // Spokes below the centre come first.
    auto down = [](const TFanSpoke& s) { return s.Down(); };
    down_ = static_cast<int>(std::partition_point(spokes.begin(), spokes.end(), down) - spokes.begin());
  }

  // Forgets the last row: the next is one to start with.
  void Restart() { row_ = std::numeric_limits<int>::min(); }
  // Moves on to row y, the row after the last one or any row to start with.
  // Only spokes whose fills cross the row are followed: `outerBelow` outer points lie
  // below it, and their spokes cross it from the centre on, the others above it.
  void To(int y, int outerBelow) {
    const bool below = y >= centreY_;
    const int first = below ? 0 : outerBelow;
    const int end = below ? std::min(outerBelow, down_) : static_cast<int>(spokes_->size());
    const std::int64_t d = std::abs(std::int64_t{y} - centreY_);
    const bool afresh = y != row_ + 1 || (below && y == centreY_);
    if (afresh) {
      Start(first, end, d);
    } else if (!below && first < first_) {
      Start(first, first_, d + 1);  // spokes that start crossing, as on the row before
    }
    Advance(first / kLanes * kLanes, end, afresh ? 0 : below ? 1 : -1);
    row_ = y, first_ = first;
  }

  // Spoke k's bound on the right (side 0) or on the left (side 1) at [k].
  const std::int32_t* Side(int side) const { return side == 0 ? lanes_.Right.data() : lanes_.Left.data(); }
  // Nonzero at [k / 8] where spokes k / 8 * 8 .. + 7 may hold a left bound of 2 * C.X minus
  // the right one; zero where none does.
  const std::uint8_t* EdgeGroups() const { return lanes_.EdgeAny.data(); }

 private:
  static constexpr int kLanes = 8;

  // q and r of spokes first..end - 1 at d, by division.
  void Start(int first, int end, std::int64_t d) {
    for (int k = first; k < end; ++k) {
      const TFanSpoke& spoke = (*spokes_)[k];
      if (spoke.D() == 0) continue;
      const std::int64_t n = 2 * spoke.Dx() * d + spoke.Offset(), m = 2 * spoke.D();
      const std::int64_t q = FloorDivOf(n, m);
      lanes_.Q[k] = static_cast<std::int32_t>(q);  // beyond 32 bits only where the spoke crosses no row
      lanes_.R[k] = static_cast<std::int32_t>(n - q * m);
    }
  }
  void Advance(int first, int end, int move) { AdvanceLanes(lanes_, 2 * cx_ + 1, first, end, move); }

 public:
  // Per spoke, in lanes of eight: the followed quotient and remainder, their steps a row
  // and m; the right bound clamp(q + Add, Lo, Hi) (a steep spoke's line pixel, a flat
  // one's run end), and the left bound 2 * C.X + 1 minus it, one less where r = Edge (a
  // steep spoke's left line pixel when its crossing lies just short of a whole column).
  struct TLanes {
    std::vector<std::int32_t> Q, R, StepQ, StepR, M, Add, Lo, Hi, Edge;
    std::vector<std::int32_t> Right, Left;  // the bounds on the current row
    std::vector<std::uint8_t> EdgeAny;      // per lane of eight: r = Edge in any spoke
  };

 private:
  // Spokes first..end - 1 (and the rest of their lanes) taken one row further out
  // (`move` 1), one row nearer the centre (-1) or left (0), and their bounds from q and r.
  // Quotients run in unsigned lanes, which may wrap where unused; eight lanes a turn, on
  // AVX2 in one register.
  __attribute__((target_clones("avx2", "default"))) static void AdvanceLanes(TLanes& lanes, std::int32_t twoCxPlus1,
                                                                            int first, int end, int move);

  TLanes lanes_;
  int cx_ = 0, centreY_ = 0, row_ = 0, down_ = 0;
  int first_ = 0;  // the first spoke followed on the last row
  const std::vector<TFanSpoke>* spokes_ = nullptr;
};

// The clones' attribute stands on the definition too: clang takes a definition without it
// for a different function.
__attribute__((target_clones("avx2", "default"))) void TSpokeBounds::AdvanceLanes(
    TLanes& lanes, std::int32_t twoCxPlus1, int first, int end, int move) {
  typedef std::int32_t TInt8 __attribute__((vector_size(32)));
  typedef std::uint32_t TUInt8 __attribute__((vector_size(32)));
  TInt8 e;  // loaded through memcpy: the lanes need not be aligned
#define QTK_LANE_LOAD(v, i) (std::memcpy(&e, (v).data() + (i), sizeof e), e)
#define QTK_LANE_STORE(v, i, x) do { const TInt8 stored = (x); std::memcpy((v).data() + (i), &stored, sizeof stored); } while (0)
  const TUInt8 base = (TUInt8)(TInt8{} + twoCxPlus1);
  for (int i = first; i < end; i += kLanes) {
    TUInt8 q = (TUInt8)QTK_LANE_LOAD(lanes.Q, i);
    TInt8 r = QTK_LANE_LOAD(lanes.R, i);
    const TInt8 m = QTK_LANE_LOAD(lanes.M, i);
    if (move > 0) {
      r += QTK_LANE_LOAD(lanes.StepR, i);
      const TInt8 carry = r >= m;  // -1 or 0
      q += (TUInt8)QTK_LANE_LOAD(lanes.StepQ, i) - (TUInt8)carry;
      r -= m & carry;
    } else if (move < 0) {
      r -= QTK_LANE_LOAD(lanes.StepR, i);
      const TInt8 borrow = r < 0;
      q -= (TUInt8)QTK_LANE_LOAD(lanes.StepQ, i) - (TUInt8)borrow;
      r += m & borrow;
    }
    QTK_LANE_STORE(lanes.Q, i, (TInt8)q);
    QTK_LANE_STORE(lanes.R, i, r);
    TInt8 right = (TInt8)(q + (TUInt8)QTK_LANE_LOAD(lanes.Add, i));
    const TInt8 lo = QTK_LANE_LOAD(lanes.Lo, i), hi = QTK_LANE_LOAD(lanes.Hi, i);
    right = right > hi ? hi : right;
    right = right < lo ? lo : right;
    const TUInt8 edge = (TUInt8)(r == QTK_LANE_LOAD(lanes.Edge, i));  // -1 or 0
    QTK_LANE_STORE(lanes.Right, i, right);
    QTK_LANE_STORE(lanes.Left, i, (TInt8)(base - (TUInt8)right + edge));
    std::uint64_t words[4];
    std::memcpy(words, &edge, sizeof words);
    lanes.EdgeAny[i / kLanes] = (words[0] | words[1] | words[2] | words[3]) != 0;
  }
#undef QTK_LANE_LOAD
#undef QTK_LANE_STORE
}

// The spokes, chords and steps of the fan that touch one row.
struct TFanSteps {
  int K0, K1;          // spokes
  int C0, C1;          // chords
  int First, Last;     // steps drawn, then the last spoke
  int SweptA, SweptB;  // steps between two spokes that cross the row, away from the chords
  int Below;           // outer points below the row
};

// The outer points' rows fall from step to step, so the spokes, chords and steps that
// touch a row are runs of steps.
class TFanStepsByRow {
 public:
  explicit TFanStepsByRow(const std::vector<int>& rows)
      : rows_(rows), atOrBelow_(static_cast<int>(rows.size())), below_(atOrBelow_) {}

  // The steps of row y, for rows taken from top to bottom.
  TFanSteps At(int y, int centreY) {
    // Outer points at or below the row come first, those above it last.
    while (atOrBelow_ > 0 && rows_[atOrBelow_ - 1] < y) --atOrBelow_;
    while (below_ > 0 && rows_[below_ - 1] <= y) --below_;
    return Of(static_cast<int>(rows_.size()) - 1, y, centreY, atOrBelow_, below_);
  }

 private:
  static TFanSteps Of(int n, int y, int centreY, int atOrBelow, int below);

  const std::vector<int>& rows_;
  int atOrBelow_, below_;
};

TFanSteps TFanStepsByRow::Of(int n, int y, int centreY, int atOrBelow, int below) {
  TFanSteps s;
  s.Below = below;
  // Spokes span the rows between the centre and their outer point; chord i those
  // between outer points i and i + 1.
  s.K0 = y < centreY ? below : 0;
  s.K1 = y > centreY ? atOrBelow - 1 : n;
  s.C0 = std::max(below - 1, 0), s.C1 = std::min(atOrBelow - 1, n - 1);
  s.First = std::max(std::min(s.K0 - 1, s.C0), 0), s.Last = std::min(std::max(s.K1, s.C1), n - 1);
  // The fills of spokes below the centre cross the rows above their outer point, those
  // of spokes above it the rows from their outer point on.
  if (y >= centreY)
    s.SweptA = s.First, s.SweptB = std::min(s.Last, below - 2);
  else
    s.SweptA = std::max({s.First, s.C1 + 1, below}), s.SweptB = s.Last;
  return s;
}

// The fan on the current row: radial edges k to outer points k and chords i from outer
// point i to i + 1, on the right and the mirrored left. Most steps of a row lie between
// two spokes and are swept; the others, near the chords, are drawn one by one from the
// exact crossings and lines of their spokes and chords.
class TFanRow {
 public:
  // Sets the fan up for rows from clip.Top on. The lists keep their memory from the last
  // fan, since freeing them each paint makes the heap shrink and grow again.
  void Reset(TPoint centre, const std::vector<TPoint>& right, const std::vector<TPoint>& left, const TRect& clip) {
    n_ = static_cast<int>(right.size()) - 1;
    centreY_ = centre.Y;
    left_ = clip.Left, right_ = clip.Right;
    narrow_ = centre.X < 6 * n_;
    walkers_.clear();
    // The spokes stay while the fan does, as repeated paints of one size have it.
    if (centre != centre_ || right != outer_) {
      centre_ = centre, outer_ = right;
      spokes_.clear();
      for (int k = 0; k <= n_; ++k) spokes_.emplace_back(centre, right[k]);
      bounds_.Reset(spokes_, centre.X, centre.Y);
    }
    bounds_.Restart();
    // The fan's outer points mostly lie beyond the picture: chords above or below the
    // clip touch none of its rows, so only the chords from outer point i0 to i1 + 1 are
    // set up (their rows fall with i, a chord's line reaching its lower end's row), and
    // those wholly left or right of the clip only bound fills that the clip cuts anyway,
    // so they are not followed.
    chords_.resize(2 * static_cast<std::size_t>(n_));
    auto lowerRow = [&](int i) { return std::max(right[i].Y, right[i + 1].Y); };
    auto upperRow = [&](int i) { return std::min(right[i].Y, right[i + 1].Y); };
    const int i0 = static_cast<int>(std::partition_point(right.begin(), right.begin() + n_,
                                                         [&](const TPoint& p) { return upperRow(static_cast<int>(&p - right.data())) >= clip.Bottom; }) - right.begin());
    int i1 = i0;
    while (i1 < n_ && lowerRow(i1) >= clip.Top) ++i1;
    for (int i = i0; i < i1; ++i)
      for (int side : {0, 1}) {
        const TPoint p = (side == 0 ? right : left)[i], q = (side == 0 ? right : left)[i + 1];
        TChord chord{std::min(p.Y, q.Y), std::max(p.Y, q.Y), -1, kNoCrossing};
        if (std::min(p.X, q.X) >= clip.Right) {
          chord.Beyond = clip.Right;
        } else if (std::max(p.X, q.X) < clip.Left) {
          chord.Beyond = clip.Left;
        } else {
          chord.Walker = static_cast<int>(walkers_.size());
          walkers_.push_back({TEdgeCrossings(p, q, clip.Top), TLineRows(p, q, false, clip.Top)});
        }
        chords_[2 * static_cast<std::size_t>(i) + side] = chord;
      }
    // Sized only: each row sets the entries it reads (Start).
    x_.resize(2 * static_cast<std::size_t>(n_ + 1));
    runs_.resize(x_.size());
    chordX_.resize(chords_.size());
    chordRuns_.resize(chords_.size());
  }

  // The colours of n steps of `ramp`, kept while paints repeat them.
  const TPixel* Colors(const TColorRamp& ramp, int n) {
    if (ramp != ramp_ || n != colorSteps_) {
      for (int i = 0; i < n; ++i) colors_[i] = PixelOf(StepColor(ramp, i, n));
      ramp_ = ramp, colorSteps_ = n;
    }
    return colors_.data();
  }

  // Finds the crossings and lines of the spokes and chords that the steps drawn one by
  // one on row y need, and those that bound the sweep.
  void Start(int y, const TFanSteps& steps) {
    y_ = y, steps_ = steps;
    bounds_.To(y, steps.Below);
    auto place = [&](int k) {
      if (k >= steps.K0 && k <= steps.K1) {
        spokes_[k].At(y, x_[2 * k], x_[2 * k + 1], runs_[2 * k], runs_[2 * k + 1]);
        return;
      }
      x_[2 * k] = x_[2 * k + 1] = kNoCrossing;
      runs_[2 * k] = runs_[2 * k + 1] = {0, 0};
    };
    if (steps.SweptA > steps.SweptB) {
      for (int k = steps.First; k <= steps.Last + 1; ++k) place(k);
    } else {
      for (int k = steps.First; k <= steps.SweptA; ++k) place(k);
      for (int k = steps.SweptB; k <= steps.Last + 1; ++k) place(k);
    }
    place(n_);
    anyChord_ = false;
    for (int j = 2 * steps.C0; j <= 2 * steps.C1 + 1; ++j) {
      const TChord& chord = chords_[j];
      chordX_[j] = kNoCrossing;
      chordRuns_[j] = {0, 0};
      if (chord.Walker < 0) {
        if (y >= chord.Top && y < chord.Bottom) chordX_[j] = chord.Beyond, anyChord_ = true;
        continue;
      }
      TChordWalker& walker = walkers_[chord.Walker];
      if (y >= walker.Cross.Top() && y < walker.Cross.Bottom()) chordX_[j] = walker.Cross.Next(), anyChord_ = true;
      if (y >= walker.Line.Top() && y < walker.Line.Bottom()) chordRuns_[j] = walker.Line.Next(), anyChord_ = true;
    }
  }

  // The row's steps in their order, each with its fills, radial lines and chords, then
  // the last radial line in the last step's colour. The halves touch only on the centre
  // column, where the right half's pixels take the larger step (its fills start there,
  // its lines reach it wherever the left's do): so the left half is drawn first, then the
  // right half over it.
  void Draw(const TRowPainter& row, const TPixel* colors) {
    const int a = steps_.SweptA, b = steps_.SweptB;
    if (a <= b && DrawMirrored(row, a, b, colors)) return;
    for (int side : {1, 0}) {
      if (a > b) {
        for (int i = steps_.First; i <= steps_.Last; ++i) Step(row, i, side, colors[i]);
      } else {
        for (int i = steps_.First; i < a; ++i) Step(row, i, side, colors[i]);
        Sweep(row, side, a, b, colors);
        for (int i = b + 1; i <= steps_.Last; ++i) Step(row, i, side, colors[i]);
      }
      Lines(row, n_, side, colors[n_ - 1]);
    }
  }

 private:
  // Triangle i of a side (0 right, 1 left): its fill, its radial line and its chord.
  void Step(const TRowPainter& row, int i, int side, TPixel color) const {
    Fill(row, i, side, color);
    Lines(row, i, side, color);
  }
  // The pixels a side's sweep of triangles a..b writes: runs from x towards end (right
  // of x going right, left of it going left), the first of step From.
  struct TSweepRange {
    int From;
    std::int64_t X, End;
    bool Rightwards;
  };
  [[gnu::always_inline]] TSweepRange SweepRange(int side, int a, int b) {
    const std::int64_t left = left_, right = right_;
    const std::int32_t* bounds = bounds_.Side(side);
    auto bound = [&](int k) { return std::int64_t{bounds[k]}; };
    const std::int64_t next = x_[2 * (b + 1) + side];
    const TRun& last = runs_[2 * b + side];
    // Crossings move right from spoke to spoke on the right half below the centre and on
    // the left half above it.
    if ((side == 0) == (y_ >= centreY_)) {
      const std::int64_t end = std::clamp(std::max(next, last.second), left, right);
      const int from = bound(a) > left ? a : LastStepNear(a, b, hints_[side], [&](int k) { return bound(k) <= left; });
        return {from, std::max(bound(from), left), end, true};
    }
    const std::int64_t end = std::clamp(std::min(next, last.first), left, right);
    const int from = bound(a) < right ? a : LastStepNear(a, b, hints_[side], [&](int k) { return bound(k) >= right; });
    return {from, std::min(bound(from), right), end, false};
  }
  // The step whose colour a sweep of side `side` gives pixel p of its range: the first
  // of From..b - 1 whose run ends beyond p, else b.
  int SweptStep(int side, const TSweepRange& range, int b, std::int64_t p) const {
    const std::int32_t* ends = bounds_.Side(side) + 1;
    int lo = range.From, hi = b;  // the answer lies in lo..hi
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      const bool beyond = range.Rightwards ? ends[mid] > p : ends[mid] <= p;
      (beyond ? hi : lo) = beyond ? mid : mid + 1;
    }
    return lo;
  }
  // The row with its left sweep copied from the mirror of the right one (x <-> 2 C.X - x),
  // where the two halves' runs agree: the left bounds are 2 C.X + 1 minus the right ones
  // but at steep spokes whose left line pixel lies one further out (TSpokeBounds), which
  // change at most the pixel at that bound; pixels whose mirror lies outside the right
  // sweep are found one by one. The halves touch only on the centre column, which the
  // right half draws, so the left half is drawn left of it, and after the right one.
  // False, drawing nothing, where the mirror would leave more than a few pixels to find.
  bool DrawMirrored(const TRowPainter& row, int a, int b, const TPixel* colors) {
    const std::int64_t cx = centre_.X, twice = 2 * cx;  // pixel x mirrors pixel twice - x
    const TSweepRange leftRange = SweepRange(1, a, b);
    const std::int64_t l1 = leftRange.Rightwards ? leftRange.X : leftRange.End;
    const std::int64_t l2 = std::min(leftRange.Rightwards ? leftRange.End : leftRange.X, cx);
    if (l1 < l2 && (twice - (l2 - 1) < left_ || twice - l1 >= right_)) {
      // Mirrors outside the clip: worth it only for a column or so.
      const std::int64_t outside = std::max<std::int64_t>(0, left_ - (twice - (l2 - 1))) + std::max<std::int64_t>(0, twice - l1 - (right_ - 1));
      if (outside > 2) return false;
    }
    // The right half up to its sweep, which leaves the sweep's pixels its own.
    for (int i = steps_.First; i < a; ++i) Step(row, i, 0, colors[i]);
    const TSweepRange rightRange = SweepRange(0, a, b);
    Sweep(row, 0, a, b, colors);
    const std::int64_t r1 = rightRange.Rightwards ? rightRange.X : rightRange.End;
    const std::int64_t r2 = rightRange.Rightwards ? rightRange.End : rightRange.X;
    // The left sweep: mirrored where the mirror lies in the right sweep, found elsewhere.
    if (l1 < l2) {
      const std::int64_t m1 = std::max(l1, twice - (r2 - 1)), m2 = std::min(l2, twice - r1 + 1);
      auto find = [&](std::int64_t p1, std::int64_t p2) {
        for (std::int64_t p = p1; p < p2; ++p) row.At(p) = colors[SweptStep(1, leftRange, b, p)];
      };
      if (m1 < m2) {
        find(l1, m1);
        row.Mirror(m1, m2, twice);
        find(m2, l2);
        // The steep spokes whose left bound is one further out than the mirror's, in the
        // lanes of eight that the stepping found holding one: one a row or none, mostly.
        const std::int32_t *lefts = bounds_.Side(1), *rights = bounds_.Side(0);
        const std::uint32_t twice32 = static_cast<std::uint32_t>(twice);
        auto patch = [&](int k) {
          if (static_cast<std::uint32_t>(lefts[k]) + static_cast<std::uint32_t>(rights[k]) == twice32 &&
              lefts[k] >= m1 && lefts[k] < m2)
            row.At(lefts[k]) = colors[SweptStep(1, leftRange, b, lefts[k])];
        };
        const std::uint8_t* groups = bounds_.EdgeGroups();
        for (int g = a / 8; g <= b / 8; ++g)
          if (groups[g] != 0) [[unlikely]]
            for (int j = std::max(a, 8 * g); j <= std::min(b, 8 * g + 7); ++j) patch(j);
      } else {
        find(l1, l2);
      }
    }
    // The left half's steps before its sweep, which the sweep's pixels cover.
    const TRowPainter leftOfSweep = row.Within(left_, std::min(l1, cx));
    const TRowPainter rightOfSweep = row.Within(std::max(l1, l2), cx);
    for (int i = steps_.First; i < a; ++i) {
      Step(leftOfSweep, i, 1, colors[i]);
      Step(rightOfSweep, i, 1, colors[i]);
    }
    // Both halves' steps after their sweeps, and their last lines.
    for (int i = b + 1; i <= steps_.Last; ++i) Step(row, i, 0, colors[i]);
    Lines(row, n_, 0, colors[n_ - 1]);
    const TRowPainter leftHalf = row.Within(left_, cx);
    for (int i = b + 1; i <= steps_.Last; ++i) Step(leftHalf, i, 1, colors[i]);
    Lines(leftHalf, n_, 1, colors[n_ - 1]);
    return true;
  }
  // Triangles a..b of a side, each between its two spokes. On a row the spokes' crossings
  // lie on one side of the centre line and move one way from spoke to spoke, and each
  // spoke's line pixels reach its crossing from both sides: so a pixel takes the last
  // spoke whose line starts at or before it, seen along that way, and each step is one
  // run from its spoke's line to the next spoke's (`bound`). The last step ends where its
  // fill or line ends, whichever is further. A search skips the steps whose runs end
  // before the clip; the runs stop at the sweep's end.
  void Sweep(const TRowPainter& row, int side, int a, int b, const TPixel* colors) {
    const TSweepRange range = SweepRange(side, a, b);
    const std::int32_t* runEnds = bounds_.Side(side) + 1;
    if (range.Rightwards) {
      if (range.X >= range.End) return;
      if (narrow_)
        row.FillRuns<8, true>(range.X, range.End, runEnds, colors, range.From, b);
      else
        row.FillRuns<16, true>(range.X, range.End, runEnds, colors, range.From, b);
    } else {
      if (range.X <= range.End) return;
      if (narrow_)
        row.FillRunsBackwards<8, true>(range.X, range.End, runEnds, colors, range.From, b);
      else
        row.FillRunsBackwards<16, true>(range.X, range.End, runEnds, colors, range.From, b);
    }
  }
  // LastStep, walking from the answer on the row before (`hint`, then updated), which is
  // mostly the answer or next to it.
  template <class Pred>
  static int LastStepNear(int a, int b, int& hint, const Pred& before) {
    int k = std::clamp(hint, a, b);
    constexpr int kWalk = 4;
    for (int walked = 0; walked < kWalk; ++walked) {
      if (!before(k)) {
        if (k == a) return hint = a;
        --k;
      } else if (k < b && before(k + 1)) {
        ++k;
      } else {
        return hint = k;
      }
    }
    return hint = LastStep(a, b, before);
  }
  // The last step of a..b that `before` holds for, which holds for a run of first steps;
  // a when it holds for none.
  template <class Pred>
  static int LastStep(int a, int b, const Pred& before) {
    if (!before(a)) return a;
    int lo = a;  // before(lo); the answer lies in lo .. lo + length - 1
    // Halving by a length rather than by a test, so that only the data varies.
    for (int length = b + 1 - a; length > 1; length -= length / 2) {
      const int mid = lo + length / 2;
      lo = before(mid) ? mid : lo;
    }
    return lo;
  }
  // Triangle i of a side on the row, as the alternate rule fills it.
  void Fill(const TRowPainter& row, int i, int side, TPixel color) const {
    const std::int64_t a = x_[2 * i + side], b = x_[2 * i + 2 + side];
    if (anyChord_ && i >= steps_.C0 && i <= steps_.C1 && chordX_[2 * i + side] != kNoCrossing)
      FillWithChord(row, a, chordX_[2 * i + side], b, color);
    else if (a != kNoCrossing && b != kNoCrossing)
      row.Fill(std::min(a, b), std::max(a, b), color);
  }
  // The radial line to outer point k (both ends included) and the chord from it.
  void Lines(const TRowPainter& row, int k, int side, TPixel color) const {
    row.Line(runs_[2 * k + side].first, runs_[2 * k + side].second, color);
    if (anyChord_ && k >= steps_.C0 && k <= steps_.C1)
      row.Fill(chordRuns_[2 * k + side].first, chordRuns_[2 * k + side].second, color);
  }

  struct TChord {
    int Top, Bottom;      // rows the fill crosses
    int Walker;           // the walker following it, or -1
    std::int64_t Beyond;  // without a walker: a crossing on the chord's side of the clip
  };
  struct TChordWalker {
    TEdgeCrossings Cross;
    TLineRows Line;
  };

  static void FillWithChord(const TRowPainter& row, std::int64_t a, std::int64_t chord, std::int64_t b,
                            TPixel color) {
    // The run between the two smallest crossings; missing ones sort last.
    constexpr std::int64_t kMissing = std::numeric_limits<std::int64_t>::max();
    auto value = [](std::int64_t x) { return x == kNoCrossing ? kMissing : x; };
    a = value(a), chord = value(chord), b = value(b);
    const std::int64_t first = std::min({a, chord, b});
    const std::int64_t second = std::max(std::min(a, chord), std::min(std::max(a, chord), b));
    if (second != kMissing) row.Fill(first, second, color);
  }

  int n_ = 0, centreY_ = 0;
  TPoint centre_{};
  std::vector<TPoint> outer_;          // of the spokes, on the right
  std::int64_t left_ = 0, right_ = 0;  // the clip's columns
  int y_ = 0;                          // the current row
  std::vector<TFanSpoke> spokes_;
  std::vector<TChord> chords_;             // chord i of side s at 2i + s
  std::vector<TChordWalker> walkers_;      // of the chords that reach the clip's columns
  std::vector<std::int64_t> x_, chordX_;  // on the current row; spoke k of side s at 2k + s
  std::vector<TRun> runs_, chordRuns_;
  TSpokeBounds bounds_;  // where the sweeps' runs start
  TFanSteps steps_{};
  bool anyChord_ = false;
  bool narrow_ = false;  // runs mostly narrower than 8 pixels
  TColorRamp ramp_;
  int colorSteps_ = 0;
  std::array<TPixel, kMaxSteps> colors_{};
  int hints_[2] = {};  // the first step of each side's sweep on the row before
};

// The outer points of a fan and their mirrors left of the centre, with their rows (falling).
struct TFanPoints {
  int N = 0, R = -1;
  TPoint Centre;
  std::vector<TPoint> Right, Left;
  std::vector<int> Rows;
};

// Kept per thread: repeated paints of one size need the same points, and each costs a sine
// and a cosine.
const TFanPoints& FanPointsOf(int n, int r, TPoint centre) {
  thread_local TFanPoints points;
  if (points.N == n && points.R == r && points.Centre == centre) return points;
  points.N = n, points.R = r, points.Centre = centre;
  points.Right.resize(n + 1), points.Left.resize(n + 1), points.Rows.resize(n + 1);
  for (int k = 0; k <= n; ++k) {
    const TPoint p = FanPoint(k, n, r, centre);
    points.Right[k] = p;
    points.Left[k] = {centre.X - (p.X - centre.X), p.Y};
    points.Rows[k] = p.Y;
  }
  return points;
}

// Kept per thread for its memory; reached once per paint, since every use of a
// thread_local in a shared library's loop costs a call.
[[gnu::noinline]] TFanRow& FanRowOfThisThread() {
  thread_local TFanRow fan;
  return fan;
}

}  // namespace

// The fan drawn row by row. Step i's triangles draw their fill and then their outline:
// the radial line to outer point i, the chord, and the radial line to outer point i + 1,
// which step i + 1 draws again over it. So drawing per row, in step order, each step's
// fills, its radial lines (both ends included) and its chords gives the same pixels; the
// last radial line keeps the last step's colour. The outer points' rows fall from step to
// step, so the edges and chords that touch a row are a run of steps.
// `whiten` makes each row white just before it is drawn, while it is in the cache, and
// `finish` is called with each row once it is drawn. Rows of the grid `grid` are the grid
// colour alone, so they are left to the grid.
void RenderFan(const TPictureArea& area, const TColorRamp& ramp, int n, int w, int h, bool whiten, TGridMode grid,
               const TRowDone& finish) {
  const TRect& c = area.Clip();
  const TPoint centre{w / 2, h / 2};
  const int r = FanRadius(w, h);
  const TFanPoints& points = FanPointsOf(n, r, centre);
  TFanRow& fan = FanRowOfThisThread();
  const TPixel* colors = fan.Colors(ramp, n);
  fan.Reset(centre, points.Right, points.Left, c);
  TFanStepsByRow steps(points.Rows);
  for (int y = c.Top; y < c.Bottom; ++y) {
    fan.Start(y, steps.At(y, centre.Y));
    if (!IsGridRow(grid, y)) {
      if (whiten) area.WhitenRow(y);
      fan.Draw(TRowPainter(area, y), colors);
    }
    finish(y);
  }
}

}  // namespace qtk::gradient
