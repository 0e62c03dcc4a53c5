#include "calc/TaperLevels.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "calc/Extended.h"
#include "calc/NumberText.h"
#include "core/CellTable.h"
#include "core/DesignerState.h"
#include "core/TableLayout.h"

namespace zr7 {

namespace {

constexpr int kResultColumns = kSetCount;
constexpr Extended kScale = 90.0L;
constexpr Extended kTestDivisor = 22.5L;
constexpr int64_t kCeiling = 255;
// How many rows ahead the result cells are asked for.
constexpr int kRowsAhead = 6;

// The floors of the result columns 3 to 6; "Test" has none.
constexpr int64_t kFloor[4] = {1, 3, 3, 3};

constexpr std::string_view kNoGenerator[kResultColumns] = {"0", "0", "0", "0", "0"};

// The values of one generator row as read from its texts. Reading a text
// never fails, so a row may be read once and reused by every wire on the
// same TG; the faults (double stores, integer conversion) still happen at
// the step that meets them.
struct GeneratorValues {
    Extended level[kResultColumns];  // columns 3 to 7
    Extended factor;                 // column 2, only read with the filter on
};

void ReadGenerator(const CellTable& generators, int tg, bool filterCorrection, GeneratorValues& values)
{
    for (int i = 0; i < kResultColumns; ++i)
        values.level[i] = TextToRealOr(generators.Cell(kFirstSetColumn + i, tg), 0);
    values.factor = filterCorrection ? TextToRealOr(generators.Cell(kFilterFactorColumn, tg), 1) : 1;
}

// (factor x q) x 90, both products rounded to extended precision.
inline Extended ScaledProduct(double factor, double q)
{
    Extended product = static_cast<Extended>(factor) * static_cast<Extended>(q);
    product = product * kScale;
    return product;
}

// A TG with a divisor: every wire with the same pair has the same results.
struct WirePair {
    int32_t tg = 0;
    double divisor = 1;               // stored as a double and raised to 1
    std::exception_ptr divisorFault;  // a divisor text beyond the double range
};

// The wiring of a taper table as its texts read: per row the TG number and
// the index of the row's pair (rows without a TG have none). Reading the
// columns 1 and 2 of every row costs more than the rest of a run, and they
// change only when new wiring is loaded, so the reading is kept while the
// two columns' texts, the row count and the decimal separator stay the same,
// and with it an index of the wires by TG and what the last run left, for a
// run over the wires of one TG after a typed level.
class Wiring {
public:
    struct Wire {
        int32_t tg = 0;  // 0 or less: no generator
        uint32_t pair = 0;
    };

    // The last run on this wiring: whether it went to its end without a
    // fault, and what it read and left.
    struct CompletedRun {
        bool done = false;
        uint64_t generators = 0;  // the generator table's revision
        uint64_t taper = 0;       // the taper table's revision
        bool filterCorrection = false;
    };

    const std::vector<Wire>& Wires() const { return wires_; }
    const std::vector<WirePair>& Pairs() const { return pairs_; }
    CompletedRun& LastRun() { return lastRun_; }

    bool Reads(const CellTable& taper) const
    {
        return taper.RowCount() == rows_ && taper.ColumnRevision(kTgColumn) == tgRevision_ &&
               taper.ColumnRevision(kDivisorColumn) == divisorRevision_ && DecimalSeparator() == separator_;
    }

    void Update(const CellTable& taper)
    {
        if (Reads(taper))
            return;
        Read(taper);
        rows_ = taper.RowCount();
        tgRevision_ = taper.ColumnRevision(kTgColumn);
        divisorRevision_ = taper.ColumnRevision(kDivisorColumn);
        separator_ = DecimalSeparator();
    }

    // The rows of the wires on a TG, in ascending order. The index is made
    // when first asked for, so that a wiring only calculated in full never
    // pays for it.
    std::span<const int> RowsOf(int32_t tg)
    {
        if (!indexed_)
            MakeIndex();
        const auto found = std::lower_bound(indexTgs_.begin(), indexTgs_.end(), tg);
        if (found == indexTgs_.end() || *found != tg)
            return {};
        const auto i = static_cast<size_t>(found - indexTgs_.begin());
        return std::span<const int>(indexRows_).subspan(indexStarts_[i], indexStarts_[i + 1] - indexStarts_[i]);
    }

private:
    struct PairKey {
        int32_t tg;
        uint64_t divisorBits;
        bool operator==(const PairKey&) const = default;
    };
    struct PairHash {
        size_t operator()(const PairKey& key) const
        {
            return std::hash<uint64_t>()(key.divisorBits * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(key.tg));
        }
    };

    void Read(const CellTable& taper)
    {
        const int rows = taper.RowCount();
        wires_.assign(static_cast<size_t>(rows), Wire{});
        pairs_.clear();
        indexed_ = false;
        lastRun_ = CompletedRun{};
        std::unordered_map<PairKey, uint32_t, PairHash> pairIndex;
        for (int r = 1; r < rows; ++r) {
            Wire& wire = wires_[static_cast<size_t>(r)];
            wire.tg = TextToIntOr(taper.Cell(kTgColumn, r), 0);
            if (wire.tg <= 0)
                continue;
            WirePair pair;
            pair.tg = wire.tg;
            try {
                pair.divisor = TaperDivisor(taper.Cell(kDivisorColumn, r));
            } catch (...) {
                pair.divisor = std::numeric_limits<double>::infinity();
                pair.divisorFault = std::current_exception();
            }
            uint64_t bits;
            std::memcpy(&bits, &pair.divisor, sizeof bits);
            const auto [found, added] = pairIndex.try_emplace(PairKey{wire.tg, bits}, static_cast<uint32_t>(pairs_.size()));
            if (added)
                pairs_.push_back(std::move(pair));
            wire.pair = found->second;
        }
    }

    // In one pass down the wires, by way of their pairs: the TGs are those
    // of the pairs, far fewer than the wires.
    void MakeIndex()
    {
        indexTgs_.clear();
        for (const WirePair& pair : pairs_)
            indexTgs_.push_back(pair.tg);
        std::sort(indexTgs_.begin(), indexTgs_.end());
        indexTgs_.erase(std::unique(indexTgs_.begin(), indexTgs_.end()), indexTgs_.end());
        std::vector<uint32_t> slotOfPair(pairs_.size());
        for (size_t p = 0; p < pairs_.size(); ++p)
            slotOfPair[p] = static_cast<uint32_t>(
                std::lower_bound(indexTgs_.begin(), indexTgs_.end(), pairs_[p].tg) - indexTgs_.begin());

        // Counted, then each TG's rows placed after those of the TGs below.
        indexStarts_.assign(indexTgs_.size() + 1, 0);
        for (size_t r = 1; r < wires_.size(); ++r)
            if (wires_[r].tg > 0)
                ++indexStarts_[slotOfPair[wires_[r].pair] + 1];
        for (size_t i = 1; i < indexStarts_.size(); ++i)
            indexStarts_[i] += indexStarts_[i - 1];
        indexRows_.resize(indexStarts_.back());
        std::vector<size_t> next(indexStarts_.begin(), indexStarts_.end() - 1);
        for (size_t r = 1; r < wires_.size(); ++r)
            if (wires_[r].tg > 0)
                indexRows_[next[slotOfPair[wires_[r].pair]]++] = static_cast<int>(r);
        indexed_ = true;
    }

    std::vector<Wire> wires_;
    std::vector<WirePair> pairs_;
    // The TGs in ascending order; the rows of TG indexTgs_[i] are indexRows_
    // from indexStarts_[i] up to indexStarts_[i + 1].
    bool indexed_ = false;
    std::vector<int32_t> indexTgs_;
    std::vector<size_t> indexStarts_;
    std::vector<int> indexRows_;
    CompletedRun lastRun_;
    int rows_ = -1;
    uint64_t tgRevision_ = 0;
    uint64_t divisorRevision_ = 0;
    std::string separator_;
};

// The result texts of one pair in one run: as many columns as were worked
// out before a fault, and the fault.
struct PairResults {
    static constexpr size_t kTextSize = 12;  // a signed 32-bit integer

    uint64_t run = 0;
    int count = 0;
    std::exception_ptr fault;
    std::string_view texts[kResultColumns];
    char digits[kResultColumns][kTextSize];

    void Add(int64_t value)
    {
        char* const first = digits[count];
        const auto end = std::to_chars(first, first + kTextSize, value).ptr;
        texts[count] = std::string_view(first, static_cast<size_t>(end - first));
        ++count;
    }
};

// One run of the calculation: generator rows are read once per run, the
// results of a pair worked out once per run.
class Run {
public:
    Run(const CellTable& generators, bool filterCorrection, size_t pairCount)
        : generators_(generators), filterCorrection_(filterCorrection)
    {
        static uint64_t runs = 0;
        run_ = ++runs;
        // Rows of the generator table; TG numbers past its last row are read
        // from the cell store by each pair.
        values_.resize(static_cast<size_t>(generators.RowCount()));
        read_.assign(static_cast<size_t>(generators.RowCount()), false);
        if (results_.size() < pairCount)
            results_.resize(pairCount);
    }

    const PairResults& ResultsOf(uint32_t index, const WirePair& pair)
    {
        PairResults& results = results_[index];
        if (results.run != run_)
            WorkOut(pair, results);
        return results;
    }

private:
    const GeneratorValues& ValuesOf(int32_t tg)
    {
        if (static_cast<size_t>(tg) >= values_.size()) {
            ReadGenerator(generators_, tg, filterCorrection_, outside_);
            return outside_;
        }
        const auto index = static_cast<size_t>(tg);
        if (!read_[index]) {
            ReadGenerator(generators_, tg, filterCorrection_, values_[index]);
            read_[index] = true;
        }
        return values_[index];
    }

    // The steps of one wire, in order; a fault ends them where it arises.
    void WorkOut(const WirePair& pair, PairResults& results)
    {
        results.run = run_;
        results.count = 0;
        results.fault = nullptr;
        try {
            const GeneratorValues& g = ValuesOf(pair.tg);
            const double factor = filterCorrection_ ? StoreDouble(g.factor) : 1.0;
            if (pair.divisorFault)
                std::rethrow_exception(pair.divisorFault);
            const double divisor = pair.divisor;

            for (int i = 0; i < 4; ++i) {
                const double q = StoreDouble(g.level[i] / static_cast<Extended>(divisor));
                int64_t n = RoundHalfEven(ScaledProduct(factor, q));
                if (n > kCeiling)
                    n = kCeiling;
                if (n < kFloor[i])
                    n = kFloor[i];
                results.Add(n);
            }

            // "Test": the constant divisor 22.5, no floor or ceiling; the cell
            // is read back as a 32-bit integer, so a result beyond that range
            // is written as the nearest 32-bit bound.
            const double q = StoreDouble(g.level[4] / kTestDivisor);
            int64_t n = RoundHalfEven(ScaledProduct(factor, q));
            if (n > std::numeric_limits<int32_t>::max())
                n = std::numeric_limits<int32_t>::max();
            if (n < std::numeric_limits<int32_t>::min())
                n = std::numeric_limits<int32_t>::min();
            results.Add(n);
        } catch (...) {
            results.fault = std::current_exception();
        }
    }

    const CellTable& generators_;
    bool filterCorrection_;
    uint64_t run_;
    std::vector<GeneratorValues> values_;
    std::vector<bool> read_;
    GeneratorValues outside_{};
    // Kept from run to run, so that a run allocates nothing.
    static inline std::vector<PairResults> results_;
};

// The wirings of the taper tables calculated lately: the window's, and the
// copy that the "Listen" page calculates during a drag, each kept with its
// index and its last run while the other is calculated.
Wiring& WiringOf(const CellTable& taper)
{
    static Wiring wirings[2];
    static int latest = 0;
    for (int i = 0; i < 2; ++i) {
        if (wirings[i].Reads(taper)) {
            latest = i;
            return wirings[i];
        }
    }
    latest = 1 - latest;
    wirings[latest].Update(taper);
    return wirings[latest];
}

// Writes the results of the wire in row r; a fault ends the run there, the
// cells worked out before it written. Given a result column whose cell alone
// may have to change, the wire's others are known to hold their results and
// only that one is written, unless a fault arose.
inline void WriteWire(Run& run, const Wiring& wiring, CellTable& taper, int r, int onlyColumn = -1)
{
    const Wiring::Wire& wire = wiring.Wires()[static_cast<size_t>(r)];
    if (wire.tg <= 0) {
        // No generator: every result column, "Test" included, reads 0.
        taper.SetCells(kFirstSetColumn, r, kNoGenerator);
        return;
    }
    const PairResults& results = run.ResultsOf(wire.pair, wiring.Pairs()[wire.pair]);
    if (onlyColumn >= 0 && !results.fault) {
        taper.SetCell(onlyColumn, r, results.texts[onlyColumn - kFirstSetColumn]);
        return;
    }
    taper.SetCells(kFirstSetColumn, r, std::span(results.texts, static_cast<size_t>(results.count)));
    if (results.fault)
        std::rethrow_exception(results.fault);
}

void CalcAllWires(const CellTable& generators, CellTable& taper, bool filterCorrection, Wiring& wiring)
{
    const int rows = taper.RowCount();
    Wiring::CompletedRun& lastRun = wiring.LastRun();
    lastRun.done = false;
    Run run(generators, filterCorrection, wiring.Pairs().size());
    for (int r = 1; r < rows; ++r) {
        if (r + kRowsAhead < rows) {
            // The result cells some rows ahead are asked for early: on a large
            // table a run waits mostly for the memory that holds them (two
            // texts to a cache line).
            const auto ahead = reinterpret_cast<uintptr_t>(&taper.Cell(kFirstSetColumn, r + kRowsAhead));
            for (int i = 0; i < kResultColumns; i += 2)
                __builtin_prefetch(reinterpret_cast<const void*>(ahead + static_cast<uintptr_t>(i) * sizeof(std::string)));
        }
        WriteWire(run, wiring, taper, r);
    }
    lastRun = Wiring::CompletedRun{true, generators.Revision(), taper.Revision(), filterCorrection};
}

// Whether a run over the wires of the edited cell's TG alone writes what a
// run over all wires would: the last run went to its end without a fault
// and since then nothing it reads changed but that one cell. The other
// wires then get the results they hold, and none of them meets a fault
// before the first wire of the TG would.
bool OnlyTheCellChanged(const CellTable& generators, const CellTable& taper, bool filterCorrection,
                        const Wiring::CompletedRun& lastRun, int col, int row)
{
    if (!lastRun.done || taper.Revision() != lastRun.taper || filterCorrection != lastRun.filterCorrection)
        return false;
    if (generators.Revision() == lastRun.generators)
        return true;  // the cell already held the text
    const CellTable::CellChange& change = generators.LastChange();
    return change.Before == lastRun.generators && change.Col == col && change.Row == row;
}

}  // namespace

void CalcTaperLevels(const CellTable& generators, CellTable& taper, bool filterCorrection)
{
    if (taper.RowCount() <= 1)
        return;
    CalcAllWires(generators, taper, filterCorrection, WiringOf(taper));
}

bool CalcTaperLevelsAfterEdit(const CellTable& generators, CellTable& taper, bool filterCorrection, int col, int row)
{
    if (taper.RowCount() <= 1)
        return false;
    Wiring& wiring = WiringOf(taper);
    Wiring::CompletedRun& lastRun = wiring.LastRun();
    if (!OnlyTheCellChanged(generators, taper, filterCorrection, lastRun, col, row)) {
        CalcAllWires(generators, taper, filterCorrection, wiring);
        return false;
    }
    // Row n of the generator table is TG n. A level read by one result
    // column changes that column alone; a filter factor changes them all.
    const int onlyColumn = col >= kFirstSetColumn && col < kFirstSetColumn + kResultColumns ? col : -1;
    lastRun.done = false;
    Run run(generators, filterCorrection, wiring.Pairs().size());
    for (const int r : wiring.RowsOf(row))
        WriteWire(run, wiring, taper, r, onlyColumn);
    lastRun = Wiring::CompletedRun{true, generators.Revision(), taper.Revision(), filterCorrection};
    return true;
}

double TaperDivisor(const std::string& divisorText)
{
    const double divisor = StoreDouble(TextToRealOr(divisorText, 1));
    return 1 > divisor ? 1 : divisor;
}

double TaperForLevel(double level, double divisor, double factor, int set)
{
    const double divisorOfSet = set == kTestSet ? static_cast<double>(kTestDivisor) : divisor;
    return factor * (level / divisorOfSet) * static_cast<double>(kScale);
}

void CalcTaperLevels(DesignerState& state)
{
    CalcTaperLevels(state.GeneratorTable, state.TaperTable, state.CheckBoxFilterCorr.Checked());
}

bool CalcTaperLevelsAfterEdit(DesignerState& state, int col, int row)
{
    return CalcTaperLevelsAfterEdit(state.GeneratorTable, state.TaperTable, state.CheckBoxFilterCorr.Checked(), col, row);
}

}  // namespace zr7
